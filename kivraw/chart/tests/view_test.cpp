// View validation and changes, automatic limits, field history and the
// inverting markers.
#include <cmath>
#include <limits>

#include "chart/ChartCompute.h"
#include "chart/Limits.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "helvo.h"
#include "settings/SiteDate.h"
#include "testdata/horizon_of_date/reference_places.h"
#include "ChartTestSupport.h"

namespace {

using charttest::ChartTest;
// Angles in these tests are written in degrees and turned into the radians that the view state,
// `SetView` and the automatic limits take.
constexpr double kPi = 3.14159265359;
float Deg(double d) { return static_cast<float>(d * kPi / 180); }

// Puts a stub in place of the computation of object positions. It reports no objects and only
// counts its calls, so a test can tell whether a view change led to a new computation or was
// turned down before it.
class ViewTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The stub captures `this`, so it is usable only while the fixture lives. An object count of 0
    // leaves the chart without objects, whatever view the test sets.
    Global::SetComputeObjectsPositions(
        [this](ChartParameters* p, ChartPaths*, double, double, const ObservingSite*, DrawnObject*, double*,
               double*, double*, double*) {
          ++computations;
          p->objectCount = 0;
          return int16_t{0};
        });
  }
  void TearDown() override {
    // Removed before the base class tears down: a stub left installed would write to the counter
    // of a destroyed fixture when a later test computes a chart.
    Global::SetComputeObjectsPositions({});
    ChartTest::TearDown();
  }
  // Runs on through the whole test. A test with several steps takes the value before a step and
  // compares it afterwards.
  int computations = 0;
};

struct ValidationCase {
  const char* name;
  int raH, raM, raS, deD, deM, deS, fxD, fxM, fxS;
  int16_t message;  // 0: valid
};
// Both ends of the allowed field belong to it: 200 0 0 and 0 0 30 pass, while 200 0 1 and 0 0 29
// fail. The upper limit has two messages, 13 when the degrees alone are too many (201) and 16 when
// the seconds push 200 degrees over. Right ascension stops at 23 59 59, so 24 0 0 is refused and
// not wrapped to 0.
const ValidationCase kValidationCases[] = {
    {"200 degrees exactly", 1, 0, 0, 0, 0, 0, 200, 0, 0, 0},
    {"200 degrees and a second", 1, 0, 0, 0, 0, 0, 200, 0, 1, 16},
    {"201 degrees", 1, 0, 0, 0, 0, 0, 201, 0, 0, 13},
    {"29 arc seconds", 1, 0, 0, 0, 0, 0, 0, 0, 29, 45},
    {"30 arc seconds", 1, 0, 0, 0, 0, 0, 0, 0, 30, 0},
    {"zero field", 1, 0, 0, 0, 0, 0, 0, 0, 0, 17},
    {"RA 24 h", 24, 0, 0, 0, 0, 0, 1, 0, 0, 7},
    {"RA 23 59 59", 23, 59, 59, 0, 0, 0, 1, 0, 0, 0},
    {"RA minutes 60", 1, 60, 0, 0, 0, 0, 1, 0, 0, 8},
    {"Dec 91", 1, 0, 0, 91, 0, 0, 1, 0, 0, 10},
    {"Dec seconds -1", 1, 0, 0, 10, 0, -1, 1, 0, 0, 12},
    {"field minutes 60", 1, 0, 0, 0, 0, 0, 1, 60, 0, 14},
};

TEST_F(ViewTest, ValidationMessages) {
  for (const ValidationCase& c : kValidationCases) {
    SCOPED_TRACE(c.name);
    // Each case expects exactly one box, so the box of the case before must go first.
    sink.boxes.clear();
    // The height stays at a valid 1 degree, so only the columns of the table can cause a refusal.
    charttest::SetViewSettings(c.raH, c.raM, c.raS, c.deD, c.deM, c.deS, c.fxD, c.fxM, c.fxS, 1, 0, 0);
    // -1 means the settings were accepted and the view was set, 0 that they were refused.
    const int16_t result = View::ApplyViewSettings();
    if (c.message == 0) {
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(sink.boxes.empty());
    } else {
      EXPECT_EQ(result, 0);
      // An assertion that ends the test, because the lines below read the first box and would go
      // past the end of an empty list.
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(c.message, 0).text);
      EXPECT_EQ(sink.boxes[0].icon, System::Icon::Warning);
    }
  }
}

TEST_F(ViewTest, GeometryOfTheView) {
  charttest::SetViewSettings(6, 0, 0, 0, 30, 0, 2, 0, 0, 1, 0, 0);
  // The sign of the declination is kept in its own flag, because 0 degrees cannot carry a minus: 0
  // 30 0 with the flag set is -0.5 degrees.
  Param::Int(Param::De_negzero) = 1;
  Param::Int(Param::Map_symmetry_H) = 1;
  Param::Int(Param::Map_symmetry_V) = 0;
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  const Global::ViewStateRecord& v = Global::ViewState();
  EXPECT_NEAR(v.CentreDec, -0.5 * 3.141592654 / 180, 1e-7);
  // The larger side of the field gets a half size of 1 and the other side its share of it. A field
  // 2 degrees wide and 1 high gives 1 and 0.5; the field 1 wide and 2 high further down gives 0.5
  // and 1.
  EXPECT_FLOAT_EQ(v.HalfWidth, 1.0f);
  EXPECT_NEAR(v.HalfHeight, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(v.FieldLarger, v.FieldWidth);
  // The horizontal mirror alone gives 1. With the vertical mirror added below, the horizontal one
  // still being set, the value is 3.
  EXPECT_EQ(v.Mirror, 1);
  Param::Int(Param::Map_symmetry_V) = 1;
  charttest::SetViewSettings(6, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  EXPECT_NEAR(Global::ViewState().HalfWidth, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(Global::ViewState().HalfHeight, 1.0f);
  EXPECT_EQ(Global::ViewState().Mirror, 3);
}

// Mended: a rejected view used to leave the centre changed while the lists
// kept the old chart.
TEST_F(ViewTest, RejectedViewLeavesViewStateWhole) {
  charttest::SetViewSettings(6, 0, 0, 10, 0, 0, 5, 0, 0, 5, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  // A copy, not a reference: `ViewState()` returns the live record, and a reference would follow
  // any change and make the comparisons below pass for nothing.
  const Global::ViewStateRecord before = Global::ViewState();
  const double azBefore = Param::Dbl(Param::Az);
  charttest::SetViewSettings(12, 0, 0, 40, 0, 0, 0, 0, 10, 5, 0, 0);  // field too small
  EXPECT_EQ(View::ApplyViewSettings(), 0);
  // Compared exactly, without a tolerance, since a refused view must not write these values at
  // all, not even a recomputed equal of them.
  EXPECT_EQ(Global::ViewState().CentreRA, before.CentreRA);
  EXPECT_EQ(Global::ViewState().CentreDec, before.CentreDec);
  EXPECT_EQ(Global::ViewState().FieldWidth, before.FieldWidth);
  EXPECT_EQ(Param::Dbl(Param::Az), azBefore);
  // The settings keep the rejected values for the field dialog.
  EXPECT_EQ(Param::Int(Param::Ra_h), 12);
}

// Mended: the start-up fallback set only the centre and the field, and left
// the projection field at 0 from no view at all, so the chart drawn next
// projected every object to infinity (deep-sky ellipses of no finite size
// or angle, drawn for minutes). After the fallback the view is the one the
// same settings give through the ordinary validation, whatever view came
// before it.
TEST_F(ViewTest, StartUpFallbackGivesTheWholeView) {
  struct FallbackCase {
    const char* name;
    int16_t mapField;
    float rotation;  // degrees, Map_field_rotation
    int16_t mirrorH, mirrorV;
  };
  // The rows differ in what the fallback has to take from the settings: the rotation and both
  // mirrors in a field view, and the horizon view, where `Map_field` is 0.
  const FallbackCase kCases[] = {
      {"upright field", 1, 0, 0, 0},
      {"rotated and mirrored field", 1, 30, 1, 1},
      {"horizon view", 0, 0, 0, 0},
  };
  // The fallback has to give the same result from both states. The empty record shows that no
  // member is left unset, and the filled one, with its 60 degree field, rotation 2 and both
  // mirrors, that no member is carried over.
  const Global::ViewStateRecord kPrevious[] = {
      Global::ViewStateRecord{},  // the program's start: no view yet
      Global::ViewStateRecord{1, 0.5f, Deg(60), Deg(30), Deg(60), 1, 0.5f, 2.0f, 3},
  };
  for (const FallbackCase& c : kCases) {
    for (const Global::ViewStateRecord& previous : kPrevious) {
      SCOPED_TRACE(testing::Message() << c.name << ", previous field " << previous.FieldLarger);
      Param::Int(Param::Map_field) = c.mapField;
      Param::Sng(Param::Map_field_rotation) = c.rotation;
      Param::Int(Param::Map_symmetry_H) = c.mirrorH;
      Param::Int(Param::Map_symmetry_V) = c.mirrorV;
      // What ordinary validation makes of the fallback's settings.
      charttest::SetViewSettings(0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0);
      ASSERT_EQ(View::ApplyViewSettings(), -1);
      // Taken as a copy, because the live record is overwritten a few lines below.
      const Global::ViewStateRecord expected = Global::ViewState();

      // The stored view of a session that ended on a rejected centre.
      charttest::SetViewSettings(12, 0, 0, 99, 0, 0, 60, 0, 0, 60, 0, 0);
      // Set after the expected view was computed, as the validation above has filled the live
      // record with the very values the test looks for.
      Global::ViewState() = previous;
      // Cleared so that the check on `Alt` below can only pass if `ResetView` computed the
      // horizontal place of its own centre.
      Param::Dbl(Param::Az) = Param::Dbl(Param::Alt) = 0;
      sink.boxes.clear();
      // Declination 99 is out of range, so the validation refuses the settings and shows its box.
      // The fallback that follows must get through without adding a second one.
      ASSERT_EQ(View::ApplyViewSettings(), 0);
      Global::ResetView();
      EXPECT_EQ(sink.boxes.size(), 1u) << "only the rejected value's box";

      const Global::ViewStateRecord& v = Global::ViewState();
      EXPECT_EQ(v.CentreRA, expected.CentreRA);
      EXPECT_EQ(v.CentreDec, expected.CentreDec);
      EXPECT_EQ(v.FieldWidth, expected.FieldWidth);
      EXPECT_EQ(v.FieldHeight, expected.FieldHeight);
      EXPECT_EQ(v.FieldLarger, expected.FieldLarger);
      EXPECT_EQ(v.HalfWidth, expected.HalfWidth);
      EXPECT_EQ(v.HalfHeight, expected.HalfHeight);
      EXPECT_EQ(v.Rotation, expected.Rotation);
      EXPECT_EQ(v.Mirror, expected.Mirror);
      EXPECT_NE(Param::Dbl(Param::Alt), 0.0) << "Az and Alt of the fallback's centre";
      // The settings are replaced along with the view: declination 99 becomes 0 and the 60 degree
      // field becomes 1.
      EXPECT_EQ(Param::Int(Param::De_d), 0);
      EXPECT_EQ(Param::Int(Param::Field_x_d), 1);

      // An object beside the centre lands on the chart, not at infinity.
      double x = 0, y = 0;
      // The object lies about 0.14 degrees from the centre of a 1 degree field, so it stays inside
      // the chart however the view is turned or mirrored.
      Equa2XY(Deg(0.1), Deg(0.1), v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &x, &y);
      EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1 && std::fabs(y) < 1) << x << ", " << y;
    }
  }
}

TEST_F(ViewTest, SetViewRecomputesOrOpensTheFieldDialog) {
  charttest::SetViewSettings(6, 0, 0, 10, 0, 0, 5, 0, 0, 5, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  // An unchanged field keeps its stored seconds exactly.
  Param::Int(Param::Field_x_s) = 0;
  // The view's own values are handed back, so the settings must come out as they went in, without
  // a drift from the way through radians and back.
  View::SetView(Global::ViewState().CentreRA, Global::ViewState().CentreDec, Global::ViewState().FieldWidth,
                Global::ViewState().FieldHeight);
  // The one computation is that of `SetView`. `ApplyViewSettings` only validates the settings and
  // fills the view, which is why the history tests below call `ComputeChartObjects` themselves.
  EXPECT_EQ(computations, 1);
  EXPECT_EQ(Param::Int(Param::Field_x_d), 5);
  EXPECT_EQ(Param::Int(Param::Ra_h), 6);
  EXPECT_EQ(Param::Int(Param::De_d), 10);

  // 0.001 degrees is 3.6 arc seconds, under the smallest field of 30. The refusal shows the box of
  // message 45 and leaves the count of computations at 1.
  View::SetView(Global::ViewState().CentreRA, Global::ViewState().CentreDec, Deg(0.001), Deg(0.001));
  EXPECT_EQ(computations, 1);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(45, 0).text);
}

// A value that is not a number passes every range test by failing it, and a
// NaN turned into degrees, minutes and seconds became an arbitrary stored
// view (a 120 degree chart at +45 became a 30" chart at +83). Whatever path
// hands such a value to the view, the view and its settings stay as they were.
TEST_F(ViewTest, ValuesThatAreNotNumbersNeverReachTheView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct NotANumberCase {
    const char* name;
    float ra, dec, width, height;  // NaN in a row: any of the four
  };
  const float ra = Deg(90), dec = Deg(45), side = Deg(120);
  // Each of the four arguments is hit, and infinities stand beside NaN because a test for NaN
  // alone would let them through.
  const NotANumberCase kCases[] = {
      {"centre RA NaN", nan, dec, side, side},
      {"centre Dec NaN", ra, nan, side, side},
      {"width NaN (a frame of 0 x 0)", ra, dec, nan, nan},
      {"height NaN", ra, dec, side, nan},
      {"width infinite (zoom out by a frame of 0)", ra, dec, inf, side},
      {"height minus infinity", ra, dec, side, -inf},
      {"centre RA infinite", inf, dec, side, side},
  };
  for (const NotANumberCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, so that a value that slips through in one case cannot spoil the
    // starting view of the next.
    charttest::SetViewSettings(6, 0, 0, 45, 0, 0, 120, 0, 0, 120, 0, 0);
    ASSERT_EQ(View::ApplyViewSettings(), -1);
    const Global::ViewStateRecord before = Global::ViewState();
    // Both counters run on over the cases, so each case is measured from its own start.
    const int computed = computations, beeps = host.beeps;
    View::SetView(c.ra, c.dec, c.width, c.height);
    EXPECT_EQ(Global::ViewState().CentreRA, before.CentreRA);
    EXPECT_EQ(Global::ViewState().CentreDec, before.CentreDec);
    EXPECT_EQ(Global::ViewState().FieldWidth, before.FieldWidth);
    EXPECT_EQ(Global::ViewState().FieldHeight, before.FieldHeight);
    EXPECT_EQ(Param::Int(Param::Ra_h), 6);
    EXPECT_EQ(Param::Int(Param::De_d), 45);
    EXPECT_EQ(Param::Int(Param::Field_x_d), 120);
    EXPECT_EQ(Param::Int(Param::Field_y_d), 120);
    EXPECT_EQ(computations, computed);
    // This refusal is told by a single beep and no message box, unlike a field out of range, which
    // is a number that can be named in a message.
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_TRUE(sink.boxes.empty());
  }
  // The rotation of a field view comes from its setting.
  charttest::SetViewSettings(6, 0, 0, 45, 0, 0, 120, 0, 0, 120, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  const float rotation = Global::ViewState().Rotation;
  // Selects the field view, in which the rotation is read from `Map_field_rotation`. Only then can
  // the NaN set on the next line reach the validation.
  Param::Int(Param::Map_field) = 1;
  Param::Sng(Param::Map_field_rotation) = nan;
  EXPECT_EQ(View::ApplyViewSettings(), 0);
  EXPECT_EQ(Global::ViewState().Rotation, rotation);
  // A horizontal direction that gives no centre leaves the centre.
  const float centreRa = Global::ViewState().CentreRA;
  // A NaN azimuth gives no place on the sky. Both the view and the stored right ascension are
  // checked, since the centre passes through the settings on its way to the view.
  View::CenterOnHorizontal(std::nan(""), 0.5);
  EXPECT_EQ(Global::ViewState().CentreRA, centreRa);
  EXPECT_EQ(Param::Int(Param::Ra_h), 6);
}

TEST_F(ViewTest, ZoomLimitsAndBeeps) {
  // A step changes the field by 1 plus this factor, here 1.5: zooming in divides, so 3 degrees
  // become 2, and zooming out multiplies.
  Param::Sng(Param::Zoom_factor) = 0.5f;
  charttest::SetViewSettings(6, 0, 0, 10, 0, 0, 3, 0, 0, 3, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  View::Zoom(-1);
  EXPECT_EQ(Param::Int(Param::Field_x_d), 2);
  EXPECT_EQ(Param::Int(Param::Field_x_m), 0);
  EXPECT_EQ(host.beeps, 0);

  charttest::SetViewSettings(6, 0, 0, 10, 0, 0, 150, 0, 0, 150, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  // 150 times 1.5 would be 225 degrees. The field stops at the limit of 200 and a beep tells that
  // the step was cut short.
  View::Zoom(1);
  EXPECT_EQ(Param::Int(Param::Field_x_d), 200);
  EXPECT_EQ(host.beeps, 1);

  charttest::SetViewSettings(6, 0, 0, 10, 0, 0, 0, 0, 30, 0, 0, 30);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  const int before = computations;
  // 30 arc seconds divided by 1.5 would be 20, below the smallest field. Here the step is refused
  // and not cut short: there is a beep but no new computation. The beep count of 2 includes the
  // one from zooming out.
  View::Zoom(-1);
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(computations, before);
}

// The values follow `atan2` with the first argument as the numerator: (1, 1) gives 45 degrees, (1,
// -1) gives 135 and (-1, -1) gives -135. The exception is (0, 0), where a quarter turn is expected
// and `std::atan2` would give 0.
TEST_F(ViewTest, HorizonRotationTowardZenith) {
  EXPECT_FLOAT_EQ(View::RotationTowardZenith(0, 0), 1.5707964f);
  EXPECT_FLOAT_EQ(View::RotationTowardZenith(-1, 0), static_cast<float>(-1.570796326795));
  EXPECT_FLOAT_EQ(View::RotationTowardZenith(0, -1), 3.1415927f);
  EXPECT_NEAR(View::RotationTowardZenith(1, 1), kPi / 4, 1e-6);
  EXPECT_NEAR(View::RotationTowardZenith(1, -1), 3 * kPi / 4, 1e-6);
  EXPECT_NEAR(View::RotationTowardZenith(-1, -1), -3 * kPi / 4, 1e-6);
}

// The arc between two places, radians.
double Arc(double ra1, double dec1, double ra2, double dec2) {
  const double a = std::sin((dec2 - dec1) / 2), b = std::sin((ra2 - ra1) / 2);
  return 2 * std::asin(std::sqrt(a * a + std::cos(dec1) * std::cos(dec2) * b * b));
}

// The zenith view (its key and its menu command), the horizon view's keys
// and the horizontal centring of the horizon view (arrows, date steps) put
// the centre on the true direction of the chart's date, and the view reads
// it back. The directions' J2000 places: python3-ephem, pressure 0
// (testdata/horizon_of_date).
TEST_F(ViewTest, ViewsCentredByAzimuthAndAltitudeTakeThePlaceOfTheDate) {
  constexpr double kArcsecond = kPi / 648000;
  // The field for the views opened by command, stored in radians. The altitude of 0.75 degrees in
  // the horizon case depends on it, so a change here needs other reference places.
  Param::Sng(Param::Global_field_value) = Deg(3);
  for (const horizon_of_date::SkyPoint& k : horizon_of_date::kSkyPoints) {
    SCOPED_TRACE(k.name);
    SiteDate::Site() = horizon_of_date::SiteOf(k.site);
    SiteDate::Date() = k.ut;
    // Depends on both the date and the site, so it is computed after the two are set. With the
    // value of the case before, azimuth and altitude would lead to another place on the sky.
    SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
    // The altitude of the reference point picks the way to the view: 90 goes through the zenith
    // command, 0.75 through the horizon view and any other through the centring. The exact
    // comparison works because both numbers have an exact binary form.
    if (k.altitudeDeg == 90) {
      View::ShowZenithView();
    } else if (k.altitudeDeg == 0.75) {
      // The "s" key: a quarter of the 3 degree field above the south point.
      View::HorizonDirection() = 0;
      View::ShowHorizonView();
    } else {
      // This path only supplies the centre, and `ApplyViewSettings` then builds the view from the
      // settings. The two commands above are used without that call.
      View::CenterOnHorizontal(k.azimuthDeg * kPi / 180, k.altitudeDeg * kPi / 180);
      ASSERT_EQ(View::ApplyViewSettings(), -1);
    }
    // The centre passes through the settings, kept to whole seconds of time
    // and of arc: up to 7.5" off.
    const Global::ViewStateRecord& v = Global::ViewState();
    // A second of time is 15 arc seconds, so rounding to whole seconds moves the centre by up to
    // 7.5 in right ascension. Half an arc second in declination adds almost nothing to the arc,
    // which stays within 8.
    EXPECT_NEAR(Arc(v.CentreRA, v.CentreDec, k.ra2000Deg * kPi / 180, k.dec2000Deg * kPi / 180), 0,
                8 * kArcsecond);
    EXPECT_NEAR(Param::Dbl(Param::Alt), k.altitudeDeg * kPi / 180, 8 * kArcsecond);
  }
}

// Values: the default tables "5.7,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11" and "12,13,14,15".
struct StarLimitCase {
  const char* name;
  float field;
  int16_t database;
  float limit;
  int16_t automatic;
};
// Entries are counted from 1: entry 2 of the star list is 6, entry 8 is 9 and entry 12 is 13. A
// threshold belongs to the narrower range, so 150 degrees exactly takes entry 2 and the next
// larger float takes entry 1. Below that the star database decides as well: at 12 degrees GSC
// still finds an entry where SAO falls back to the manual limit.
const StarLimitCase kStarLimitCases[] = {
    {"150 degrees exactly takes entry 2", static_cast<float>(15.70796326795 / 6), 1, 6, -1},
    {"just above 150 takes entry 1", std::nextafter(static_cast<float>(15.70796326795 / 6), 10.0f), 1, 5.7f, -1},
    {"20 degrees, entry 8", Deg(20), 1, 9, -1},
    {"20 degrees with GSC, entry 8", Deg(20), 2, 9, -1},
    {"12 degrees with GSC, entry 9", static_cast<float>(kPi / 15), 2, 10, -1},
    {"12 degrees with SAO, manual", static_cast<float>(kPi / 15), 1, 1000, 0},
    {"11 degrees with Tycho-2, entry 14", Deg(11), 4, 11, -1},
    {"13 degrees with Tycho-2, entry 13", Deg(13), 4, 10, -1},
    {"2 degrees with USNO, manual", Deg(2), 3, 1000, 0},
    {"4 degrees with UCAC2, entry 12", Deg(4), 15, 13, -1},
};

TEST_F(ViewTest, AutomaticStarLimitAtThresholds) {
  for (const StarLimitCase& c : kStarLimitCases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Star_database) = c.database;
    EXPECT_FLOAT_EQ(Global::AutoStarMagnitude(c.field), c.limit);
    // The flag is written by the call just above, so it has to be read after it and tells about
    // that call only.
    EXPECT_EQ(Global::ChartLimitingMagnitudes().StarLimitAutomatic, c.automatic);
  }
  Param::Txt(Param::Automag_star) = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
  Param::Int(Param::Star_database) = 1;
  // The list has 13 values, one short of the 14 in the default, and is not used at all. Its first
  // entry would have given 1 for a field of 170 degrees.
  EXPECT_FLOAT_EQ(Global::AutoStarMagnitude(Deg(170)), 5.5f);
}

TEST_F(ViewTest, AutomaticDeepSkyLimit) {
  Param::Int(Param::Auto_DS_filter) = 1;
  // The default deep-sky list has four entries: 45 degrees takes the fourth, 15, and 150 degrees
  // exactly takes the second, 13. As with the stars, the threshold belongs to the narrower range.
  // At 20 degrees no entry applies and the flag goes back to 0.
  EXPECT_FLOAT_EQ(Global::AutoDeepSkyMagnitude(Deg(45)), 15.0f);
  EXPECT_EQ(Global::ChartLimitingMagnitudes().DeepSkyLimitAutomatic, -1);
  EXPECT_FLOAT_EQ(Global::AutoDeepSkyMagnitude(Deg(20)), 1000.0f);
  EXPECT_EQ(Global::ChartLimitingMagnitudes().DeepSkyLimitAutomatic, 0);
  EXPECT_FLOAT_EQ(Global::AutoDeepSkyMagnitude(static_cast<float>(15.70796326795 / 6)), 13.0f);
  Param::Txt(Param::Automag_deepsky) = QStringLiteral("1,2,3,4,5");
  Param::Sng(Param::Deepsky_mag_filter) = 11.5f;
  // Five values in place of four make the list unusable, so the manual filter of 11.5 is returned
  // even though the automatic limit is switched on.
  EXPECT_FLOAT_EQ(Global::AutoDeepSkyMagnitude(Deg(100)), 11.5f);
  EXPECT_EQ(Global::ChartLimitingMagnitudes().DeepSkyLimitAutomatic, 0);
}

// Leading blanks are skipped, reading stops at the first character that cannot continue the
// number, and a text without a number gives 0. A comma ends the number, whatever the locale takes
// as its decimal sign, so "6,5" is 6.
TEST(LeadingNumber, ReadsThePointWhateverTheLocale) {
  EXPECT_DOUBLE_EQ(Global::LeadingNumber(QStringLiteral(" 6.5")), 6.5);
  EXPECT_DOUBLE_EQ(Global::LeadingNumber(QStringLiteral("12abc")), 12);
  EXPECT_DOUBLE_EQ(Global::LeadingNumber(QStringLiteral("x")), 0);
  EXPECT_DOUBLE_EQ(Global::LeadingNumber(QStringLiteral("6,5")), 6);
}

// Drives the history directly, without computing charts. Only the right ascension changes from
// view to view, so it alone tells which view an entry holds.
class HistoryTest : public ViewTest {
 protected:
  // Records a view with centre RA `n` (a marker for the entry).
  void Record(int n) {
    Global::ViewState().CentreRA = static_cast<float>(n);
    Global::PushFieldHistory();
  }
  // Entry 1 is the newest view. The list itself starts at 0, so `i` has to be at least 1: 0 would
  // wrap round to a huge index.
  float Entry(int i) const { return Global::FieldHistory().EntryRA[static_cast<size_t>(i - 1)]; }
};

TEST_F(HistoryTest, RecordingAndWalking) {
  Record(1);
  EXPECT_EQ(Entry(1), 1);
  EXPECT_FALSE(host.previousEnabled);
  EXPECT_FALSE(host.nextEnabled);
  Record(2);
  EXPECT_TRUE(host.previousEnabled);
  EXPECT_FALSE(host.nextEnabled);
  // The history holds 20 views, newest first. After 25 recordings the five oldest are gone, which
  // leaves 25 in entry 1 and 25 - 19 = 6 in entry 20.
  for (int n = 3; n <= 25; ++n) Record(n);
  EXPECT_EQ(Entry(1), 25);
  EXPECT_EQ(Entry(20), 6);
}

TEST_F(HistoryTest, NewViewAfterSteppingBackDropsTheNewerOnes) {
  for (int n = 1; n <= 5; ++n) Record(n);
  // Mode 2 makes the next recording a step back: the position moves on by one and the view is not
  // stored, so the 0 never shows up in the list. It is set before each step because it holds for
  // one recording only.
  Global::FieldHistory().Mode = 2;
  Record(0);
  Global::FieldHistory().Mode = 2;
  Record(0);
  EXPECT_EQ(Global::FieldHistory().Position, 3);
  EXPECT_TRUE(host.nextEnabled);
  // The list was 5, 4, 3, 2, 1 with position 3 on view 3. An ordinary recording drops 5 and 4,
  // which are newer than the position, and puts 9 in front: 9, 3, 2, 1, with the places behind
  // marked empty.
  Record(9);
  EXPECT_EQ(Entry(1), 9);
  EXPECT_EQ(Entry(2), 3);
  EXPECT_EQ(Entry(3), 2);
  EXPECT_EQ(Entry(4), 1);
  EXPECT_EQ(Entry(5), Global::kEmptyEntry);
  EXPECT_EQ(Global::FieldHistory().Position, 1);
  EXPECT_FALSE(host.nextEnabled);
}

TEST_F(HistoryTest, FullHistoryAndOneStepBack) {
  for (int n = 1; n <= 20; ++n) Record(n);
  Global::FieldHistory().Mode = 2, Record(0);
  Global::FieldHistory().Mode = 2, Record(0);
  // Two steps back from a full list stand on 18. Recording 99 drops 20 and 19 and gives 99, 18, 17
  // down to 1, which is 19 entries, so the last place must be emptied and not keep its old value.
  Record(99);
  EXPECT_EQ(Entry(2), 18);
  EXPECT_EQ(Entry(19), 1);
  EXPECT_EQ(Entry(20), Global::kEmptyEntry);

  // A step back of only one is the smallest case: the position is 2, so recording 50 drops 99
  // alone and 18 stays in entry 2.
  Global::FieldHistory().Mode = 2, Record(0);
  EXPECT_EQ(Global::FieldHistory().Position, 2);
  Record(50);
  EXPECT_EQ(Entry(1), 50);
  EXPECT_EQ(Entry(2), 18);
}

TEST_F(HistoryTest, PreviousFieldCommandWalksThroughSetView) {
  charttest::SetViewSettings(6, 0, 0, 10, 0, 0, 5, 0, 0, 5, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  // Computing the chart is what records the view in the history, so each of the two views needs
  // its own call before there is anything to step back to.
  Global::ComputeChartObjects();
  charttest::SetViewSettings(8, 0, 0, 20, 0, 0, 5, 0, 0, 5, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  Global::ComputeChartObjects();
  Global::StepPreviousField();
  EXPECT_EQ(Global::FieldHistory().Position, 2);
  EXPECT_EQ(Param::Int(Param::Ra_h), 6);
  EXPECT_FALSE(host.previousEnabled);  // the oldest recorded view
  EXPECT_TRUE(host.nextEnabled);
  // Stepping moves the position within the list and stores nothing new, so the 8 h view is still
  // there to return to.
  Global::StepNextField();
  EXPECT_EQ(Global::FieldHistory().Position, 1);
  EXPECT_EQ(Param::Int(Param::Ra_h), 8);
}

// The host's image has one plain colour, so a pixel left over from a marker shows when the image
// is compared with the clean copy.
class MarkerTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    host.image = QImage(200, 150, QImage::Format_RGB32);
    host.image.fill(QColor(10, 20, 60));
    host.arrow = QImage(8, 6, QImage::Format_RGB32);
    host.arrow.fill(QColor(255, 255, 255));
    host.target = QImage(10, 10, QImage::Format_RGB32);
    host.target.fill(QColor(0, 255, 0));
    // The marker state is global and would survive from an earlier test. If it did, the first
    // drawing would try to erase a marker that this new image never had.
    Global::InvalidateChart();
    // A copy of the untouched image, taken after the fill and before any marker is drawn.
    clean = host.image.copy();
  }
  QImage clean;
};

TEST_F(MarkerTest, ArrowDrawnTwiceLeavesTheImageIdentical) {
  Global::DrawArrowMarker(300, 300);  // 20, 20 pixels
  EXPECT_NE(host.image, clean);
  // The marker is combined with the image by exclusive or: white over (10, 20, 60) gives (245,
  // 235, 195). Doing it again restores the original colours, which is how a marker is erased
  // without keeping what lay beneath it.
  EXPECT_EQ(host.image.pixel(20, 20), qRgb(255 ^ 10, 255 ^ 20, 255 ^ 60));
  Global::DrawArrowMarker(300, 300);
  EXPECT_EQ(host.image, clean);
  // Drawing at the same place switches the arrow on and off, so the third call shows it again.
  Global::DrawArrowMarker(300, 300);
  EXPECT_NE(host.image, clean);
}

TEST_F(MarkerTest, MovingTheArrowLeavesOneArrow) {
  Global::DrawArrowMarker(300, 300);
  // Positions are in twips, 15 to the pixel, so this is pixel 100, 60. The call first takes the
  // arrow away from its old place.
  Global::DrawArrowMarker(1500, 900);
  EXPECT_EQ(host.image.pixel(20, 20), clean.pixel(20, 20));
  EXPECT_EQ(host.image.pixel(100, 60), qRgb(255 ^ 10, 255 ^ 20, 255 ^ 60));
  Global::DrawArrowMarker(1500, 900);
  EXPECT_EQ(host.image, clean);
}

TEST_F(MarkerTest, TargetIsCentredAndHidden) {
  Global::DrawTargetMarker(0, 1500, 1500);  // centre pixel 100, 100
  EXPECT_EQ(Global::TargetMarker().Shown, -1);
  // The target of 10 by 10 pixels around pixel 100 covers 95 to 104, so 94 and 105 on either side
  // of it must be untouched.
  EXPECT_NE(host.image.pixel(95, 95), clean.pixel(95, 95));
  EXPECT_EQ(host.image.pixel(94, 94), clean.pixel(94, 94));
  EXPECT_EQ(host.image.pixel(105, 105), clean.pixel(105, 105));
  // With -1 the target is erased where it was painted, at 1500, and the new position is only
  // remembered, not painted.
  Global::DrawTargetMarker(-1, 600, 600);
  EXPECT_EQ(host.image, clean);
  EXPECT_EQ(Global::TargetMarker().Shown, 0);
  EXPECT_EQ(Global::TargetMarker().x, 600);
  Global::DrawTargetMarker(0, 900, 900);
  EXPECT_NE(host.image.pixel(60, 60), clean.pixel(60, 60));
  // Pixel 40 is the position remembered while the target was hidden. Nothing was painted there, so
  // showing the target elsewhere must not try to erase it: the exclusive or would paint a target
  // instead.
  EXPECT_EQ(host.image.pixel(40, 40), clean.pixel(40, 40));
}

TEST_F(MarkerTest, InvalidateForgetsMarkers) {
  Global::DrawArrowMarker(300, 300);
  Global::InvalidateChart();
  EXPECT_EQ(Global::ArrowMarker().x, Global::kNoMarker);
  EXPECT_EQ(Global::ChartRedrawPending(), -1);
  const QImage withArrow = host.image.copy();
  Global::DrawArrowMarker(600, 600);  // paints only at the new place
  // The old arrow stays in the image, because after `InvalidateChart` its place is forgotten.
  // Erasing it on a freshly drawn chart would paint an arrow there.
  EXPECT_EQ(host.image.pixel(20, 20), withArrow.pixel(20, 20));
}

}  // namespace
