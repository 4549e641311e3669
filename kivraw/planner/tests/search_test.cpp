// The planner search: zone checks, limits, the solar-system search with the
// asteroid and comet table, and the deep-sky search through the library.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "PlannerTestSupport.h"
#include "chart/ChartTables.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_time.h"
#include "settings/PlaceOfDate.h"
#include "chart/Solsys.h"
#include "planner/Planner.h"
#include "telescope/Telescope.h"
#include "testsupport/AwkwardFolders.h"
#include "testsupport/MainWindowStandIn.h"

namespace {

using namespace plannertest;
using Planner::PlannerResults;
using Planner::RunSearch;
using Param::Int;
using Param::Sng;

// Runs the planner search from its settings to the shared result list. The tests set Param values,
// call ComputeSearchZone, FillDeepSkyCriteria or RunSearch, then look at PlannerResults, the
// message boxes, the pressed buttons and the count of table saves. Solar system searches read body
// positions planted by the fixture and, for asteroids and comets, a replaced position function;
// deep-sky searches go through a replaceable library call or the real catalogue. RunSearch returns
// 0 when the search went through, even with a full list, and -1 when it was refused or failed.
// This constant is one minute of arc in radians.
constexpr double kArcMinute = 3.141592654 / 180 / 60;

// Gives each test a known sky: body i has magnitude i, apart from the Sun, and a place derived
// from i. State outside the fixture, such as the field markers, is reset because the zone checks
// depend on it.
class PlannerSearchTest : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    // With the whole sky searched no zone is checked, so tests that are not about zones need no
    // valid centre or diameter.
    Int(Param::Plnr_search_everywhere) = 1;
    // A fresh telescope record has no position, which the zone test relies on for message 5494;
    // the zero marker sizes serve message 5497 in the same way.
    Telescope::TelescopeState() = Telescope::TelescopeStateRecord{};
    Tables::FieldMarkers().SizeX = {0, 0, 0};
    auto& b = Solsys::SolarSystemBodies();
    for (int i = 0; i < Solsys::kBodyCount; ++i) {
      b.RA[i] = 0.3 * i;
      b.Dec[i] = 0.05 * i - 0.2;
      b.Magnitude[i] = i;  // the Sun's own -26.74 below
      Tables::SolarSystemBodyNames()[static_cast<size_t>(i)] = Messages::Text(385 + i);
    }
    b.Magnitude[0] = -26.74;
  }
  void TearDown() override {
    Tables::FieldMarkers().SizeX = {0, 0, 0};
    PlannerTest::TearDown();
  }
  // The asteroid and comet table of `kinds` (true asteroid), each placed by
  // its index: RA 0.1 x index, Dec 0, magnitude 10 + index.
  void UseAcTable(const std::vector<bool>& kinds) {
    // The table is counted from 1, so the record just added is the one at Count(). Each starts
    // with showPosition 1, so a test can tell a flag the search cleared from one it never touched.
    auto& repository = ToolAC::State().repository;
    repository = std::make_unique<ToolAC::ACrepository>();
    for (size_t i = 0; i < kinds.size(); ++i) {
      repository->IncrementTable();
      ToolAC::AcRecord& r = repository->Table()[repository->Table().Count()];
      r.inUse = 1;
      r.asteroid = kinds[i] ? 1 : 0;
      ToolAC::SetName(&r, QStringLiteral("Object %1").arg(i + 1));
      // The index is stored in the kM element because the position function below gets the
      // elements and not the record; it works out place and magnitude from it. Object 3 gets RA
      // 0.3 and magnitude 13.
      r.elements[ToolAC::kM] = static_cast<double>(i + 1);
      r.showPosition = 1;  // as an earlier search left it
    }
    // The function captures the fixture and so may be called only while the fixture lives. It
    // counts the calls before it looks at failPosition, so failed calls are counted too.
    library_->position = [this](int16_t, int16_t, const double elements[9], float, float, int16_t, double,
                                        const ObservingSite*, double, double, double, double, int16_t, double,
                                        const char*, float* ra, float* dec, float* x, float* y, float* magnitude,
                                        double* distance) -> int16_t {
      ++positionCalls;
      if (failPosition) return -1;
      *ra = static_cast<float>(0.1 * elements[ToolAC::kM]);
      *dec = 0;
      *x = *y = 0.5f;
      *magnitude = static_cast<float>(10 + elements[ToolAC::kM]);
      *distance = 2;
      return 0;
    };
  }
  // Returns the showPosition flags in table order, so entry 0 of the vector belongs to record 1.
  std::vector<int> ShownFlags() const {
    std::vector<int> flags;
    const auto& table = ToolAC::State().repository->Table();
    for (int32_t i = 1; i <= table.Count(); ++i) flags.push_back(table[i].showPosition);
    return flags;
  }
  void SolarSystem(bool planets, bool asteroids, bool comets) {
    Int(Param::Plnr_object_type) = 0;
    Int(Param::Plnr_solsys_planets) = planets;
    Int(Param::Plnr_solsys_asteroids) = asteroids;
    Int(Param::Plnr_solsys_comets) = comets;
  }
  int positionCalls = 0;
  bool failPosition = false;
};

TEST_F(PlannerSearchTest, TypedZoneValuesAreCheckedOnlyWhenTheZoneIsUsed) {
  // A centre option of 0 takes the chart's centre, 1 the telescope and any other the typed values;
  // the diameter options are 0 for the chart's field, 1 for the field marker and any other for the
  // typed value. Typed declinations reach 90 0 0 exactly, and typed diameters lie above 0 and
  // below 200 degrees, so 199 59 59 passes. Minutes and seconds of 60 are refused.
  struct Case {
    int16_t everywhere, centre, h, m, s, d, dm, ds, negZero, diam, vd, vm, vs;
    int message;  // 0: accepted
  } cases[] = {
      {1, 2, 24, 99, 99, 95, 99, 99, 0, 2, 200, 99, 99, 0},
      {0, 2, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5495},
      {0, 2, 23, 59, 60, 0, 0, 0, 0, 0, 0, 0, 0, 5495},
      {0, 2, 0, 0, 0, 90, 0, 1, 0, 0, 0, 0, 0, 5496},
      {0, 2, 0, 0, 0, -90, 1, 0, 0, 0, 0, 0, 0, 5496},
      {0, 2, 0, 0, 0, 91, 0, 0, 0, 0, 0, 0, 0, 5496},
      {0, 2, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 7, 0, 0, 0, -91, 0, 0, 0, 0, 0, 0, 0, 5496},  // another centre option counts as the typed one
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 5498},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 200, 0, 0, 5498},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 60, 0, 5498},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 199, 59, 59, 0},
      {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5494},   // no telescope position
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5497},   // no field marker
  };
  for (const Case& c : cases) {
    Int(Param::Plnr_search_everywhere) = c.everywhere;
    Int(Param::Plnr_search_center) = c.centre;
    Int(Param::Plnr_search_ra_h) = c.h, Int(Param::Plnr_search_ra_m) = c.m, Int(Param::Plnr_search_ra_s) = c.s;
    Int(Param::Plnr_search_de_d) = c.d, Int(Param::Plnr_search_de_m) = c.dm, Int(Param::Plnr_search_de_s) = c.ds;
    Int(Param::Plnr_search_de_neg_zero) = c.negZero;
    Int(Param::Plnr_search_diam) = c.diam;
    Int(Param::Plnr_search_diam_d) = c.vd, Int(Param::Plnr_search_diam_m) = c.vm, Int(Param::Plnr_search_diam_s) = c.vs;
    // The boxes add up over the cases, so they are cleared for the check below that a refusal
    // shows exactly one.
    answers.boxes.clear();
    Planner::SearchZone zone;
    EXPECT_EQ(Planner::ComputeSearchZone(zone), c.message == 0) << c.message << " h " << c.h << " d " << c.d;
    if (c.message == 0) {
      EXPECT_TRUE(answers.boxes.empty());
    } else {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_TRUE(answers.Showed(c.message)) << c.message;
      EXPECT_EQ(answers.boxes[0].icon, System::Icon::Warning);
    }
  }
}

TEST_F(PlannerSearchTest, ZoneCentresAndDiameters) {
  Int(Param::Plnr_search_everywhere) = 0;
  Int(Param::Plnr_search_center) = 2;
  // An integer cannot hold minus zero degrees, so a flag carries the sign: with 30 minutes the
  // declination is -0 30, whatever the degrees field says.
  Int(Param::Plnr_search_de_neg_zero) = 1;
  Int(Param::Plnr_search_de_d) = 5;  // ignored with the minus-zero flag
  Int(Param::Plnr_search_de_m) = 30;
  Int(Param::Plnr_search_ra_h) = 6;
  Int(Param::Plnr_search_diam) = 2;
  Int(Param::Plnr_search_diam_d) = 10;
  Planner::SearchZone zone;
  ASSERT_TRUE(Planner::ComputeSearchZone(zone));
  EXPECT_NEAR(zone.dec, -30 * kArcMinute, 1e-6);
  EXPECT_NEAR(zone.ra, 3.141592654 / 2, 1e-6);
  EXPECT_NEAR(zone.diameter, 600 * kArcMinute, 1e-6);

  Int(Param::Plnr_search_de_neg_zero) = 0;
  // The minutes follow the sign of the degrees: -45 and 30 mean -45 30, or -2730 minutes of arc,
  // and not -44 30.
  Int(Param::Plnr_search_de_d) = -45;
  ASSERT_TRUE(Planner::ComputeSearchZone(zone));
  EXPECT_NEAR(zone.dec, -(45 * 60 + 30) * kArcMinute, 1e-6);

  Int(Param::Plnr_search_center) = 1;
  Telescope::TelescopeState().RightAscensionRad = 1.5;
  Telescope::TelescopeState().DeclinationRad = 0.25;
  Int(Param::Plnr_search_diam) = 1;
  // The largest of the three markers sets the diameter, here 0.03.
  Tables::FieldMarkers().SizeX = {0.01f, 0.03f, -1.0f};
  ASSERT_TRUE(Planner::ComputeSearchZone(zone));
  EXPECT_FLOAT_EQ(zone.ra, 1.5f);
  EXPECT_FLOAT_EQ(zone.diameter, 0.03f);

  Int(Param::Plnr_search_center) = 0;
  Int(Param::Plnr_search_diam) = 0;
  Global::ViewState().CentreRA = 2.0f;
  Global::ViewState().CentreDec = -0.5f;
  // With the chart's field chosen, the larger of width and height becomes the diameter, here 0.3.
  Global::ViewState().FieldWidth = 0.2f;
  Global::ViewState().FieldHeight = 0.3f;
  ASSERT_TRUE(Planner::ComputeSearchZone(zone));
  EXPECT_FLOAT_EQ(zone.ra, 2.0f);
  EXPECT_FLOAT_EQ(zone.diameter, 0.3f);
}

TEST_F(PlannerSearchTest, SolarSystemLimitsAreInclusiveAndDoNotWrap) {
  SolarSystem(true, false, false);
  // 1000 stands for an unused magnitude limit and -1000 for an unused azimuth limit. Both ends
  // count as inside, so 5 to 5 finds Saturn, whose magnitude is 5. A minimum above the maximum
  // finds nothing, and this holds for azimuth too: 300 to 60 does not run through north.
  struct Case {
    float magMin, magMax, azMin, azMax;
    std::vector<std::string> names;
  } cases[] = {
      {-26, 1000, -1000, -1000, {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Moon"}},
      {-25, 1000, -1000, -1000, {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Moon"}},
      {1000, -26, -1000, -1000, {"Sun"}},
      {5.0f, 5.0f, -1000, -1000, {"Saturn"}},
      {6, 5, -1000, -1000, {}},
      {1000, 1000, 300, 60, {}},
  };
  for (const Case& c : cases) {
    Sng(Param::Plnr_mag_min) = c.magMin, Sng(Param::Plnr_mag_max) = c.magMax;
    Sng(Param::Plnr_pos_az_min) = c.azMin, Sng(Param::Plnr_pos_az_max) = c.azMax;
    ASSERT_EQ(RunSearch(), 0);
    EXPECT_EQ(Names(), c.names) << c.magMin << " " << c.magMax << " " << c.azMin;
  }
  Sng(Param::Plnr_mag_min) = Sng(Param::Plnr_mag_max) = 1000;
  Sng(Param::Plnr_pos_az_min) = Sng(Param::Plnr_pos_az_max) = -1000;
  ASSERT_EQ(RunSearch(), 0);
  // This refers into the shared list, so everything read through it comes before the next
  // RunSearch.
  const PlannerEntry& sun = PlannerResults().entries[0];
  // The Sun's -26.74 loses its fraction and is not rounded to -27. That is why a minimum of -26
  // still finds it in the cases above and -25 does not.
  EXPECT_EQ(sun.magnitude, -26.0f);
  EXPECT_EQ(sun.kind, 22);
  // The Sun's J2000 chart place taken to the date before it meets the
  // sidereal time.
  const PlaceOfDate::Horizontal h = PlaceOfDate::HorizontalOfJ2000(
      sun.ra, sun.dec, Date2JulianDay(&SiteDate::Date()), SiteDate::LocalSiderealTime(), SiteDate::Site());
  const double alt = h.altitude;
  EXPECT_NEAR(sun.azimuth, h.azimuth, 1e-6);
  EXPECT_NEAR(sun.altitude, alt, 1e-6);
  // An altitude window keeps exactly the bodies within it.
  Sng(Param::Plnr_pos_alt_min) = static_cast<float>(R2D(alt));
  Sng(Param::Plnr_pos_alt_max) = static_cast<float>(R2D(alt)) + 0.0001f;
  ASSERT_EQ(RunSearch(), 0);
  for (int32_t i = 0; i < PlannerResults().count; ++i)
    EXPECT_GE(PlannerResults().entries[static_cast<size_t>(i)].altitude, static_cast<float>(D2R(Sng(Param::Plnr_pos_alt_min))));
}

TEST_F(PlannerSearchTest, LayerQuestionsOfTheSolarSystemSearch) {
  SolarSystem(true, false, false);
  Int(Param::Solsys_planetary_pos) = 0;
  Solsys::LoadEphemerisRange();
  Int(Param::Solsys_display) = 0;
  answers.answer = System::Answer::No;
  // An old entry is planted to show that a refused solar system search leaves the list empty and
  // not as it was.
  SetResults({Entry("old", 8, 1)});
  EXPECT_EQ(RunSearch(), -1);
  EXPECT_EQ(PlannerResults().count, 0);
  EXPECT_TRUE(answers.Showed(5524));
  EXPECT_EQ(Int(Param::Solsys_display), 0);

  // Yes switches the layer on, both in the setting and through the button, and the search then
  // goes on to find all ten bodies.
  answers.answer = System::Answer::Yes;
  EXPECT_EQ(RunSearch(), 0);
  EXPECT_EQ(Int(Param::Solsys_display), 1);
  EXPECT_EQ(pressed, QStringList{"solsys"});
  EXPECT_EQ(moonShown, 1);
  EXPECT_EQ(PlannerResults().count, 10);
}

TEST_F(PlannerSearchTest, SearchPressesTheMainWindowsButtonAndShowsItsMoonPicture) {
  QWidget main;
  auto* solsys = new QToolButton(&main);
  // The widgets carry the object names of the main window's own button and moon picture, by which
  // they can be found.
  solsys->setObjectName(QStringLiteral("solsys"));
  solsys->setCheckable(true);
  auto* moon = new QLabel(&main);
  moon->setObjectName(QStringLiteral("picMoonPhase"));
  main.show();
  // A child widget counts as visible in Qt only when its parents are shown, so the window is shown
  // first. The label is then hidden, and only the search can make it visible again.
  moon->hide();
  // The main window in front of the stand-in's recording.
  const testsupport::MainWindowStandIn standIn(main);
  SolarSystem(true, false, false);
  Int(Param::Solsys_planetary_pos) = 0;
  Solsys::LoadEphemerisRange();
  Int(Param::Solsys_display) = 0;
  answers.answer = System::Answer::Yes;
  ASSERT_EQ(RunSearch(), 0);
  EXPECT_TRUE(solsys->isChecked());
  EXPECT_TRUE(moon->isVisible());
}

TEST_F(PlannerSearchTest, AsteroidsWantedWithAnEmptyTableStillSearchThePlanets) {
  // The empty table brings an information box and not a failure: the planets are still listed, and
  // the table is not saved.
  SolarSystem(true, true, false);
  EXPECT_EQ(RunSearch(), 0);
  EXPECT_TRUE(answers.Showed(5514));
  EXPECT_EQ(answers.boxes.front().icon, System::Icon::Information);
  EXPECT_EQ(answers.boxes.front().title, Messages::Text(5480));
  EXPECT_EQ(PlannerResults().count, 10);
  EXPECT_EQ(acSaves, 0);
}

TEST_F(PlannerSearchTest, AsteroidAndCometSearchFlagsExactlyTheFoundOnesAndSavesOnce) {
  UseAcTable({true, false, true, false, true});
  SolarSystem(false, true, false);
  // The limit includes its end, so object 4 with magnitude 14 passes it and object 5 with 15 does
  // not. Object 4 is missing from the first search only because it is a comet.
  Sng(Param::Plnr_mag_max) = 14.0f;  // objects 1 to 4 by magnitude; asteroids only: 1 and 3
  ASSERT_EQ(RunSearch(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Object 1", "Object 3"}));
  EXPECT_EQ(PlannerResults().entries[0].kind, 5);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 0, 1, 0, 0}));
  EXPECT_EQ(acSaves, 1);
  EXPECT_FLOAT_EQ(ToolAC::State().repository->Table()[3].magnitude, 13.0f);
  // Only the three asteroids had their position computed; the two comets were skipped before the
  // call.
  EXPECT_EQ(positionCalls, 3);

  SolarSystem(false, false, true);
  // Switching to comets clears the flags of the asteroids found before, so the table shows the
  // latest search and not a sum of both.
  ASSERT_EQ(RunSearch(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Object 2", "Object 4"}));
  EXPECT_EQ(PlannerResults().entries[0].kind, 6);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(acSaves, 2);

  // Without asteroids and comets the table and its file are left alone.
  SolarSystem(true, false, false);
  ASSERT_EQ(RunSearch(), 0);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(acSaves, 2);
}

TEST_F(PlannerSearchTest, AsteroidLayerQuestionAndFailures) {
  UseAcTable({true, true});
  SolarSystem(true, true, false);
  Int(Param::Solsys_ac) = 0;
  // This question takes its answer from reply, while the planets' layer question takes
  // answers.answer. Cancel ends the search after the planets were listed but before the table is
  // touched, so both flags stay 1.
  reply = System::Answer::Cancel;
  EXPECT_EQ(RunSearch(), -1);
  EXPECT_EQ(PlannerResults().count, 10);  // the planets found before the question
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 1}));
  EXPECT_EQ(acSaves, 0);

  // No is not a refusal here: the layer stays off, yet both asteroids join the ten planets, which
  // makes 12.
  reply = System::Answer::No;
  EXPECT_EQ(RunSearch(), 0);
  EXPECT_EQ(Int(Param::Solsys_ac), 0);
  EXPECT_EQ(PlannerResults().count, 12);
  reply = System::Answer::Yes;
  EXPECT_EQ(RunSearch(), 0);
  EXPECT_EQ(Int(Param::Solsys_ac), 1);
  EXPECT_TRUE(pressed.contains("ac"));

  // The layer is on after the Yes above, so no question comes first and the failure of the
  // position function is what ends the search. The table is not saved then.
  failPosition = true;
  const int saves = acSaves;
  answers.boxes.clear();
  EXPECT_EQ(RunSearch(), -1);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, Messages::Text(573));
  EXPECT_TRUE(answers.Showed(891));
  EXPECT_EQ(acSaves, saves);
}

TEST_F(PlannerSearchTest, TheTwoThousandFirstObjectStopsTheSearch) {
  // Ten planets and 1995 asteroids make 2005 candidates for 2000 places, so the first 1990
  // asteroids fit and the last entry is object 1990. Overflow still returns 0.
  UseAcTable(std::vector<bool>(1995, true));
  SolarSystem(true, true, false);
  EXPECT_EQ(RunSearch(), 0);
  EXPECT_EQ(PlannerResults().count, 2000);
  EXPECT_TRUE(answers.Showed(5499));
  EXPECT_EQ(acSaves, 0);  // the database is not written after the overflow
  EXPECT_EQ(Planner::EntryName(PlannerResults().entries[1999]).trimmed(), QStringLiteral("Object 1990"));
  // The record's 48-character name fills the entry as it is.
  EXPECT_EQ(Planner::EntryName(PlannerResults().entries[10]).size(), 48);
}

TEST_F(PlannerSearchTest, DeepSkyCriteriaFromTheSettings) {
  Int(Param::Plnr_object_type) = 1;
  // Only the value 1 switches a kind on; 2 and -1 are set here to show that they count as off.
  // That leaves galaxies, globular clusters and the cn setting, which fill places 8, 11 and 16 of
  // the kind flags.
  Int(Param::Plnr_deepsky_g) = 1, Int(Param::Plnr_deepsky_dn) = 0, Int(Param::Plnr_deepsky_pn) = 2;
  Int(Param::Plnr_deepsky_oc) = -1, Int(Param::Plnr_deepsky_gc) = 1, Int(Param::Plnr_deepsky_cn) = 1;
  Sng(Param::Plnr_size_min) = 2, Sng(Param::Plnr_size_max) = -1000;
  Sng(Param::Plnr_pos_alt_min) = 10;
  Int(Param::Plnr_mag_wo) = 0, Int(Param::Plnr_mag_type) = 1, Int(Param::Plnr_size_wo) = 1;
  Param::Txt(Param::Catalog_path) = QStringLiteral("/data/cat");
  PlannerCriteria c;
  Planner::FillDeepSkyCriteria(c, Planner::SearchZone{1, 0.5f, 0.2f});
  EXPECT_EQ(std::string(c.catalogFolder), "/data/cat");
  // The folder takes bytes 0 to 8 and its terminator byte 9; blanks follow from byte 10.
  EXPECT_EQ(std::string(c.catalogFolder + 10, 117), std::string(117, ' '));
  EXPECT_EQ(c.maxEntries, 2000);
  std::vector<int> kinds(c.kinds, c.kinds + 23);
  std::vector<int> expected(23, 0);
  expected[8] = expected[11] = expected[16] = 1;
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(c.zoneRa, 1.0f);
  EXPECT_EQ(c.zoneDiameter, 0.2f);
  EXPECT_EQ(c.sizeMin, 2.0f);
  EXPECT_EQ(c.sizeMax, -1000.0f);
  // Limits in use are turned from degrees into radians, while an unused one passes through as
  // -1000, since a converted sentinel would no longer be recognised.
  EXPECT_NEAR(c.altitudeMin, D2R(10), 1e-6);
  EXPECT_EQ(c.azimuthMin, -1000.0f);
  EXPECT_EQ(c.requireMagnitude, 0);
  EXPECT_EQ(c.photographic, 1);
  EXPECT_EQ(c.requireSize, 1);
}

// The catalogue folder reaches the search beside the record, whatever its
// length; the record's field holds it only when it fits. A folder of 128
// bytes or more was refused with "at most 127 characters" and nothing was
// searched.
TEST_F(PlannerSearchTest, DeepSkySearchTakesTheCatalogueFolderWhateverItsLength) {
  Int(Param::Plnr_object_type) = 1;
  struct Case {
    const char* name;
    QString folder;
    bool inTheField;
  };
  // The field holds 128 bytes with the terminator, so 127 is the longest folder that fits. The
  // Cyrillic case has only 201 characters but 400 bytes, 1 + 199 x 2 + 1, as the length counts in
  // the encoded form.
  const Case kCases[] = {
      {"127 bytes", QStringLiteral("/") + QString(126, QLatin1Char('d')), true},
      {"128 bytes", QStringLiteral("/") + QString(127, QLatin1Char('d')), false},
      {"400 bytes, Cyrillic", QStringLiteral("/") + QString(199, QChar(0x0416)) + QStringLiteral("x"), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Param::Txt(Param::Catalog_path) = c.folder;
    QByteArray searched, field;
    Planner::SetRngcicSearch([&](const char* folder, const PlannerCriteria* criteria, PlannerEntry*, int32_t* count,
                                 int16_t*) -> int16_t {
      // Both texts are copied during the call, so the checks below do not depend on how long the
      // search keeps its folder and criteria. Reading the field as a C string stops at the
      // terminator, so a folder that did not fit reads as empty.
      searched = folder;
      field = QByteArray(criteria->catalogFolder);
      *count = 0;
      return 0;
    });
    EXPECT_EQ(RunSearch(), 0);
    EXPECT_EQ(searched, QFile::encodeName(c.folder));
    EXPECT_EQ(field, c.inTheField ? QFile::encodeName(c.folder) : QByteArray());
  }
}

TEST_F(PlannerSearchTest, DeepSkyLayerQuestionsAndLibraryFailures) {
  Int(Param::Plnr_object_type) = 1;
  int16_t result = 0, message = 0;
  // The function holds result and message by reference, so the test steers later searches by
  // changing them. On a failure other than 5499 it leaves the count alone.
  Planner::SetRngcicSearch([&](const char*, const PlannerCriteria*, PlannerEntry*, int32_t* count, int16_t* m) -> int16_t {
    if (result == 0 || message == 5499) *count = message == 5499 ? 2000 : 3;
    *m = message;
    return result;
  });
  // The question depends on what is missing: 5511 when the layer is off and the database is not
  // 11, 5512 for the database alone, 5513 for the layer alone, and none when both are right. Yes
  // sets both, No searches with the settings as they are, and Cancel returns -1.
  struct Question {
    int16_t display, database;
    System::Answer reply;
    int asked;
    int16_t displayAfter, databaseAfter;
    int16_t searchResult;
  } questionCases[] = {
      {0, 1, System::Answer::Yes, 5511, 1, 11, 0},   {0, 1, System::Answer::No, 5511, 0, 1, 0},
      {0, 1, System::Answer::Cancel, 5511, 0, 1, -1}, {1, 2, System::Answer::Yes, 5512, 1, 11, 0},
      {0, 11, System::Answer::Yes, 5513, 1, 11, 0},   {1, 11, System::Answer::Cancel, 0, 1, 11, 0},
  };
  for (const Question& q : questionCases) {
    Int(Param::Display_deepsky) = q.display;
    Int(Param::Deepsky_database) = q.database;
    questions.clear();
    pressed.clear();
    reply = q.reply;
    EXPECT_EQ(RunSearch(), q.searchResult) << q.asked;
    EXPECT_EQ(questions.size(), q.asked ? 1 : 0);
    if (q.asked) {
      EXPECT_EQ(questions[0], Messages::Text(q.asked));
    }
    EXPECT_EQ(Int(Param::Display_deepsky), q.displayAfter);
    EXPECT_EQ(Int(Param::Deepsky_database), q.databaseAfter);
    // The button may be pressed only when the layer really goes from off to on; a press in the
    // 5512 case would switch it off.
    EXPECT_EQ(pressed.contains("deepSky"), q.displayAfter == 1 && q.display == 0);
  }
  // The last case above left the layer on and the database at 11, so no question comes before
  // these searches. Failure with message 5499 means a full list, which RunSearch treats as a
  // success with 2000 entries.
  result = -1, message = 5499;
  EXPECT_EQ(RunSearch(), 0);
  EXPECT_EQ(PlannerResults().count, 2000);
  EXPECT_TRUE(answers.Showed(5499));
  message = 969;
  answers.boxes.clear();
  // Unlike a refused solar system search, a failed deep-sky search leaves the earlier list in
  // place.
  SetResults({Entry("kept", 8, 1)});
  EXPECT_EQ(RunSearch(), -1);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].icon, System::Icon::Error);
  EXPECT_EQ(PlannerResults().count, 1);
}

// The library's selection is the same from the data folder and from a link
// to it whose path outgrows the record's 128-byte field: a catalogue folder
// "~/Документи/Астрономія/Каталоги зірок і туманностей" of 129 bytes.
TEST_F(PlannerSearchTest, DeepSkySearchOnTheDefaultDataFromALongFolder) {
  Int(Param::Plnr_object_type) = 1;
  Int(Param::Display_deepsky) = 1;
  Int(Param::Deepsky_database) = 11;
  Sng(Param::Plnr_mag_max) = 8.0f;
  // The link needs an absolute target, because a relative one would be resolved from the folder
  // the link lies in.
  const QString data = QFileInfo(Param::Txt(Param::Catalog_path)).canonicalFilePath();
  ASSERT_EQ(RunSearch(), 0);
  const int32_t fromData = PlannerResults().count;
  // Without a fair number of objects, the equal counts below could hold for two empty searches.
  ASSERT_GT(fromData, 20);
  QTemporaryDir temp(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(temp.isValid());
  // 129 bytes lies just past the record's field and 400 far past it. The parent folders are made
  // first, since a path this long can span several of them.
  for (const int bytes : {129, 400}) {
    SCOPED_TRACE(bytes);
    const QString link =
        testsupport::PathOfBytes(temp.path() + QStringLiteral("/%1").arg(bytes), bytes, QString(QChar(0x0416)));
    ASSERT_EQ(QFile::encodeName(link).size(), bytes);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(data, link));
    Param::Txt(Param::Catalog_path) = link;
    answers.boxes.clear();
    ASSERT_EQ(RunSearch(), 0);
    EXPECT_TRUE(answers.boxes.empty()) << (answers.boxes.empty() ? "" : answers.boxes[0].text.toStdString());
    EXPECT_EQ(PlannerResults().count, fromData);
  }
}

// The library's own selection on the RNGC/IC catalogue of the data folder.
TEST_F(PlannerSearchTest, DeepSkySearchOnTheDefaultData) {
  Int(Param::Plnr_object_type) = 1;
  Int(Param::Display_deepsky) = 1;
  Int(Param::Deepsky_database) = 11;
  Sng(Param::Plnr_mag_max) = 8.0f;
  ASSERT_EQ(RunSearch(), 0);
  ASSERT_GT(PlannerResults().count, 20);
  for (int32_t i = 0; i < PlannerResults().count; ++i) {
    const PlannerEntry& e = PlannerResults().entries[static_cast<size_t>(i)];
    // An object without a magnitude carries 1000, so this also shows that a maximum keeps such
    // objects out.
    EXPECT_LE(e.magnitude, 8.0f);
    EXPECT_TRUE(e.kind == 8 || e.kind == 10 || e.kind == 11 || e.kind == 12 || e.kind == 14 || e.kind == 16) << e.kind;
  }
  Sng(Param::Plnr_mag_min) = 9.0f;  // a minimum above the maximum
  ASSERT_EQ(RunSearch(), 0);
  EXPECT_EQ(PlannerResults().count, 0);

  PlannerCriteria c;
  // The minimum goes back to unused; left at 9 above the maximum of 8, it would empty every result
  // below and hide the effect of the kind flags.
  Sng(Param::Plnr_mag_min) = 1000;
  Planner::FillDeepSkyCriteria(c, Planner::SearchZone{});
  // The room matches the 2000 that FillDeepSkyCriteria writes as the most entries the library may
  // return.
  std::vector<PlannerEntry> entries(2000);
  for (int16_t flag : {2, -1, 0}) {
    for (int16_t& k : c.kinds) k = flag;
    // Starting from -5 shows that the library writes the count itself, even when it finds nothing.
    int32_t count = -5;
    int16_t message = 0;
    EXPECT_EQ(ComputePlannerRngcic(&c, entries.data(), &count, &message), 0);
    EXPECT_EQ(count, 0) << flag;
  }
  // The loop ended with all flags at 0, so galaxies are now the only kind wanted. The azimuth
  // window from 300 to 60 degrees still finds none, as the library does not wrap through north
  // either.
  c.kinds[8] = 1;
  c.azimuthMin = static_cast<float>(D2R(300));
  c.azimuthMax = static_cast<float>(D2R(60));
  int32_t count = -5;
  int16_t message = 0;
  EXPECT_EQ(ComputePlannerRngcic(&c, entries.data(), &count, &message), 0);
  EXPECT_EQ(count, 0);
}

}  // namespace
