// The printed deep-sky forms, outlines, field markers and bodies, drawn on
// the recording printer with the page geometry of an A4 landscape page.
#include <cmath>

#include "chart/ChartLists.h"
#include "chart/ExtObj.h"
#include "chart/Solsys.h"
#include "helvo.h"
#include "settings/SiteDate.h"
#include "printing/tests/PrintTestSupport.h"

namespace printtest {
namespace {

// Radians in one degree; the field marker sizes below are given in radians.
constexpr double kDeg = 3.14159265358979323846 / 180;

// Prepares a chart and its page geometry, and offers the helpers that turn chart positions into
// page positions. Page() has to run first in a test, because X0(), Y0() and Radius() read the
// geometry and view it sets. A second call replaces both but keeps what was already recorded.
class LayerTest : public PrintTest {
 protected:
  void Page(float widthDeg, float heightDeg) {
    View(widthDeg, heightDeg);
    Param::Int(Param::Field_square) = widthDeg == heightDeg ? 1 : 0;
    // ASSERT_TRUE returns only from this helper, so after a failure here the calling test still
    // goes on with the old geometry.
    ASSERT_TRUE(Print::ComputePrintScale(16840, 11900));
    // The library's last chart: the projection ComputeObjectCoordinates inverts.
    const Global::ViewStateRecord& v = Global::ViewState();
    ChartParameters p{};
    p.centreRa = v.CentreRA;
    p.centreDec = v.CentreDec;
    p.field = v.FieldLarger;
    p.halfWidth = v.HalfWidth;
    p.halfHeight = v.HalfHeight;
    p.aspect = 1;
    // The capacities belong to the buffers below: ten objects, and list offsets that lie ten
    // apart. They have to be changed together.
    p.objectCapacity = 10;
    p.gridCapacity = p.constellationCapacity = p.horizonCapacity = p.milkyWayCapacity = 10;
    p.messageNumber = -1;
    std::vector<DrawnObject> objects(10);
    std::vector<double> lists(50);
    // The buffers are dropped on return. The call is made for the projection the library
    // remembers, which must match the view just set.
    ComputeObjectsPositions(&p, 0, 2000, &SiteDate::Site(), objects.data(), lists.data(), lists.data() + 10,
                            lists.data() + 20, lists.data() + 30);
  }
  // Collects everything a test prints, so a test with several drawings clears ops between them.
  Recorder page;
  // Bounds wide enough that no object on the page is left out by them.
  const Draw::DrawBounds everywhere{-1e9f, 1e9f, -1e9f, 1e9f};
  float X0() const { return Print::PageX(0); }
  float Y0() const { return Print::PageY(0); }
  // The page radius of half a size (tenths of an arc minute) at the centre.
  float Radius(int16_t size) const {
    const Global::ViewStateRecord& v = Global::ViewState();
    double x = 0, y = 0;
    Equa2XY(0, D2R(size / 10.0 / 120.0), v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &x, &y);
    return static_cast<float>(std::hypot(Print::PageX(x) - X0(), Print::PageY(y) - Y0()));
  }
};

// The 3 before the name is the symbol mode. It wins over the known sizes 300 and 100, which would
// otherwise call for an ellipse, and leaves a single dot of one pixel radius.
TEST_F(LayerTest, SymbolModeThreeGivesDotsOnly) {
  Page(100, 100);
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 8, 300, 100, 30, 3, QStringLiteral("NGC 1"), everywhere);
  ASSERT_EQ(page.ops.size(), 1u);
  EXPECT_EQ(page.ops[0].kind, Kind::Circle);
  EXPECT_FLOAT_EQ(page.ops[0].r, tx);
  EXPECT_EQ(page.ops[0].fillStyle, platform::printer::kFillSolid);
}

// Both sizes are 0, so the fixed symbol of kind 8 appears: radius 6 pixels and aspect 0.6,
// whatever the field.
TEST_F(LayerTest, UnknownSizesGiveTheKindsSymbol) {
  Page(10, 10);
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 8, 0, 0, -1, 0, QStringLiteral("NGC 1"), everywhere);
  const std::vector<Op> circles = OfKind(page.ops, Kind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_FLOAT_EQ(circles[0].r, 6 * tx);
  EXPECT_DOUBLE_EQ(circles[0].aspect, 0.6);
}

// Size 30 is 3 arc minutes: a twentieth of a 1 degree field, but only a six-hundredth of a 30
// degree one. The second size of 0 makes the shape a circle instead of an ellipse.
TEST_F(LayerTest, AKnownSizeGivesAHatchedCircleOrASymbolWhenSmall) {
  Page(1, 1);
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 10, 30, 0, -1, 0, QStringLiteral("NGC 2"), everywhere);
  const std::vector<Op> circles = OfKind(page.ops, Kind::Circle);
  // The outline is recorded first and the hatched circle second; the checks below rely on that
  // order.
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(circles[0].r, Radius(30), 0.01);
  EXPECT_EQ(circles[0].colour, Print::kHatchGrey);
  EXPECT_EQ(circles[1].fillStyle, platform::printer::kFillDownwardDiagonal);
  EXPECT_EQ(circles[1].fillColor, Print::kHatchGrey);
  EXPECT_EQ(OfKind(page.ops, Kind::Line).size(), 2u);  // the centre cross
  // At 30 degrees the same object is far below 5 pixels: its symbol.
  page.ops.clear();
  Page(30, 30);
  // Checks the premise of this half: if the true radius reached 5 pixels, the symbol would not be
  // expected.
  ASSERT_LT(Radius(30), 5 * tx);
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 10, 30, 0, -1, 0, QStringLiteral("NGC 2"), everywhere);
  ASSERT_EQ(OfKind(page.ops, Kind::Circle).size(), 1u);
  EXPECT_FLOAT_EQ(OfKind(page.ops, Kind::Circle)[0].r, 7 * tx);
  // Outside the drawing bounds nothing is printed, not even the symbol.
  page.ops.clear();
  // The chart centre lies thousands of twips away from this one-unit square.
  const Draw::DrawBounds none{0, 1, 0, 1};
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 10, 30, 0, -1, 0, QStringLiteral("NGC 2"), none);
  EXPECT_TRUE(page.ops.empty());
}

// Half extents of the lines' end points around the centre.
QSizeF Extent(const std::vector<Op>& ops, float x, float y) {
  // Without any line both extents stay 0.
  double w = 0, h = 0;
  for (const Op& o : ops) {
    // The hatched fill is recorded as a polygon and is left out, so only the outline is measured.
    if (o.kind != Kind::Line) continue;
    // Both ends count, and the larger distance wins: a line from x - 3 to x + 5 gives a half width
    // of 5.
    w = std::max({w, std::fabs(static_cast<double>(o.x1 - x)), std::fabs(static_cast<double>(o.x2 - x))});
    h = std::max({h, std::fabs(static_cast<double>(o.y1 - y)), std::fabs(static_cast<double>(o.y2 - y))});
  }
  return QSizeF(w, h);
}

// A position angle of -1 means unknown: the long axis then lies across the page and the hatching
// is light grey. Angle 0 turns the long axis upright and uses the hatch grey. The outline consists
// of straight pieces, hence the tolerance of two pixels.
TEST_F(LayerTest, EllipsesFollowThePositionAngle) {
  Page(1, 1);
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 8, 50, 20, -1, 0, QStringLiteral("NGC 3"), everywhere);
  const QSizeF unknown = Extent(page.ops, X0(), Y0());
  EXPECT_NEAR(unknown.width(), Radius(50), 2 * tx);
  EXPECT_NEAR(unknown.height(), Radius(20), 2 * tx);
  const std::vector<Op> fills = OfKind(page.ops, Kind::Polygon);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].fillColor, Print::kLightGrey);
  EXPECT_EQ(fills[0].fillStyle, platform::printer::kFillDownwardDiagonal);
  // Otherwise the first ellipse would still count in the extents of the second.
  page.ops.clear();
  Print::PrintDeepSkySymbol(page, X0(), Y0(), 0, 0, 8, 50, 20, 0, 0, QStringLiteral("NGC 3"), everywhere);
  const QSizeF north = Extent(page.ops, X0(), Y0());
  EXPECT_NEAR(north.height(), Radius(50), 2 * tx);
  EXPECT_NEAR(north.width(), Radius(20), 2 * tx);
  EXPECT_EQ(OfKind(page.ops, Kind::Polygon)[0].fillColor, Print::kHatchGrey);
}

TEST_F(LayerTest, EllipseStepsGrowWithTheSize) {
  // Half axis and expected step, both in pixels: a half axis of 50 is drawn in steps of 4.
  const struct {
    float a;
    float du;
  } rows[] = {{8, 1}, {50, 4}, {100, 6}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.a);
    Recorder p;
    Print::PrintRotatedEllipse(p, 5000, 5000, r.a * tx, r.a * tx / 2, 0, 0);
    ASSERT_FALSE(p.ops.empty());
    // The step is read from the horizontal run of the first outline piece.
    EXPECT_NEAR(p.ops[0].x2 - p.ops[0].x1, r.du * tx, 0.01);
  }
}

TEST_F(LayerTest, MessierMarksAreLightGreyInColourToo) {
  Page(10, 10);
  Param::Int(Param::Color_printing) = 1;
  Param::Int(Param::Deepsky_messier_marks) = 1;
  // With labels off and one object in the list, the last circle recorded is the Messier mark,
  // drawn after the object's own symbol.
  Param::Int(Param::Deepsky_label_names) = 0;
  DrawnObject o{};
  o.kind = 10;
  o.code = 45;
  std::strcpy(o.name, "M 45");
  Global::ChartObjectList().items[0] = o;
  Global::ChartObjectList().count = 1;
  Print::PrintContext c;
  c.W = 16840;
  c.H = 11900;
  c.pictureW = c.pictureH = 9000;
  Print::PrintDeepSkyLayer(page, c);
  const Op mark = OfKind(page.ops, Kind::Circle).back();
  EXPECT_FLOAT_EQ(mark.r, 12 * tx);
  EXPECT_EQ(mark.colour, Print::kLightGrey);
}

TEST_F(LayerTest, CurveStepsByTheLargerField) {
  // The limit itself belongs to the coarse side: exactly 60 degrees gives 5 steps, and the next
  // smaller float already gives 10 and 7. The cast matters, as the functions are tested at
  // neighbouring float values.
  const float sixty = static_cast<float>(3.14159265359 / 3);
  EXPECT_EQ(ExtObj::MilkyWaySteps(sixty), 5);
  EXPECT_EQ(ExtObj::ExtendedObjectSteps(sixty), 5);
  const float below = std::nextafter(sixty, 0.0f);
  EXPECT_EQ(ExtObj::MilkyWaySteps(below), 10);
  EXPECT_EQ(ExtObj::ExtendedObjectSteps(below), 7);
}

TEST_F(LayerTest, ATwoPointMilkyWayIsAStraightLine) {
  Page(40, 40);
  // Two points, (0.1, 0.1) and (0.3, 0.2), form one segment of n pieces. The two negative values
  // at the end add no piece.
  Global::MilkyWayPointList().values = {0.1, 0.1, 0.3, 0.2, -1000, -2000};
  Global::MilkyWayPointList().count = 6;
  Print::PrintMilkyWay(page);
  const int n = ExtObj::MilkyWaySteps(Global::ViewState().FieldLarger);
  ASSERT_EQ(static_cast<int>(page.ops.size()), n);
  for (const Op& o : page.ops) {
    // Every piece lies on the line through both points.
    const double cross = (o.x2 - Print::PageX(0.1)) * (Print::PageY(0.2) - Print::PageY(0.1)) -
                         (o.y2 - Print::PageY(0.1)) * (Print::PageX(0.3) - Print::PageX(0.1));
    // The cross product is 0 for an end point on the line and otherwise grows with its distance
    // times the segment length. Up to 5000 is accepted, which on a segment of 1000 twips is 5
    // twips off the line.
    EXPECT_NEAR(cross / 1e4, 0, 0.5);
  }
}

TEST_F(LayerTest, ExtendedObjectContours) {
  Page(40, 40);
  const int n = ExtObj::ExtendedObjectSteps(Global::ViewState().FieldLarger);
  // One leading value and four points make 9 values. The outline is closed by the printing code:
  // four points give 4 * n pieces, not the 3 * n of an open curve.
  const double four[] = {-1001, 0.1, 0.1, 0.2, 0.1, 0.2, 0.2, 0.1, 0.2};
  EXPECT_TRUE(Print::PrintOutlineValues(page, four, 9, 0));
  EXPECT_EQ(static_cast<int>(page.ops.size()), 4 * n);
  page.ops.clear();
  // Three points are too few: the call returns false, draws nothing and sends message 5849. The
  // list compared below holds just that one, so the valid outline before it must have sent none.
  const double three[] = {-1001, 0.1, 0.1, 0.2, 0.1, 0.2, 0.2};
  EXPECT_FALSE(Print::PrintOutlineValues(page, three, 7, 0));
  EXPECT_TRUE(page.ops.empty());
  EXPECT_EQ(Messages(), std::vector<int>{5849});
  // Parts outside the frame are not drawn.
  const double across[] = {-1004, 0.9, 0.1, 1.4, 0.1, 1.4, 0.3, 0.9, 0.3};
  EXPECT_TRUE(Print::PrintOutlineValues(page, across, 9, 0));
  // Without this check the loop below would pass on an empty drawing.
  ASSERT_FALSE(page.ops.empty());
  const float right = Print::PrintGeometry().CentreX + Print::PrintGeometry().HalfWidth;
  for (const Op& o : page.ops) EXPECT_LE(std::max(o.x1, o.x2), right + 0.01);
}

TEST_F(LayerTest, FieldMarkersThatFitArePrinted) {
  Page(2, 1.5);
  Draw::FieldMarkerSet& m = Tables::FieldMarkers();
  // The set is shared program state, so it is reset before the sizes are filled in.
  m = Draw::FieldMarkerSet{};
  m.SizeX = {static_cast<float>(3 * kDeg), static_cast<float>(3 * kDeg), static_cast<float>(0.5 * kDeg)};
  // A height of 0 makes marker 3 a circle of the given width.
  m.SizeY = {static_cast<float>(0.5 * kDeg), static_cast<float>(2 * kDeg), 0};
  Print::PrintFieldMarkers(page);
  // Marker 1 (3 x 0.5) fits by its height; marker 2 (3 x 2) fits by neither; marker 3 a circle.
  EXPECT_EQ(OfKind(page.ops, Kind::Box).size(), 1u);
  EXPECT_EQ(OfKind(page.ops, Kind::Circle).size(), 1u);
  // Its height of 0 does not count as fitting: a circle is judged by its width, here 2.5 against a
  // field of 2 degrees.
  m.SizeX[2] = static_cast<float>(2.5 * kDeg);  // an eyepiece wider than the field
  page.ops.clear();
  Print::PrintFieldMarkers(page);
  EXPECT_TRUE(OfKind(page.ops, Kind::Circle).empty());
}

// A turned rectangle is drawn as four lines and an upright one as a box. At 30 degrees only marker
// 1 changes to lines; at -30 both markers stay boxes.
TEST_F(LayerTest, CameraRotationTurnsOnlyMarkerOne) {
  Page(2, 2);
  Draw::FieldMarkerSet& m = Tables::FieldMarkers();
  m = Draw::FieldMarkerSet{};
  m.SizeX = {static_cast<float>(1 * kDeg), static_cast<float>(0.8 * kDeg), 0};
  m.SizeY = {static_cast<float>(0.5 * kDeg), static_cast<float>(0.4 * kDeg), 0};
  const struct {
    float rot;
    size_t lines, boxes;
  } rows[] = {{30, 4, 1}, {-30, 0, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.rot);
    Param::Sng(Param::Fm_ccd_rot) = r.rot;
    page.ops.clear();
    Print::PrintFieldMarkers(page);
    EXPECT_EQ(OfKind(page.ops, Kind::Line).size(), r.lines);
    EXPECT_EQ(OfKind(page.ops, Kind::Box).size(), r.boxes);
  }
  // A circle as marker 1 takes no guiding camera.
  Param::Int(Param::Fm_guide) = 1;
  m.SizeY[0] = 0;
  m.GuideSizeX = m.GuideSizeY = static_cast<float>(0.2 * kDeg);
  // A width of 0 switches marker 2 off although its height is still set, so the single operation
  // expected below is the circle of marker 1.
  m.SizeX[1] = 0;
  page.ops.clear();
  Print::PrintFieldMarkers(page);
  EXPECT_EQ(page.ops.size(), 1u);
}

class BodyTest : public LayerTest {
 protected:
  // Clears the shared body data, then gives all ten bodies the same diameter, so that differences
  // between them in the tests come from the body and the field alone.
  void SetUp() override {
    LayerTest::SetUp();
    Solsys::SolarSystemBodies() = {};
    Solsys::InitSolarSystem();
    for (int b = 0; b < 10; ++b) Solsys::SolarSystemBodies().ApparentDiameter[b] = 0.001;
  }
};

// Each row lists the bodies that get a disc at that field width. Narrowing the field only adds
// bodies: 0 and 9 at 15 degrees, 2 at 1.5 and 4 at 0.9.
TEST_F(BodyTest, DiscsByTheFieldWidth) {
  const struct {
    float field;
    std::vector<int> discs;
  } rows[] = {{30, {}}, {15, {0, 9}}, {1.5, {0, 2, 9}}, {0.9, {0, 2, 4, 9}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    Page(r.field, r.field);
    std::vector<int> discs;
    for (int b = 0; b < 10; ++b) {
      Recorder p;
      // A return value of -1 reports that a disc was printed.
      if (Print::PrintPlanetDisc(p, b, X0(), Y0()) == -1) discs.push_back(b);
    }
    EXPECT_EQ(discs, r.discs);
  }
}

// The disc is filled in one colour and pies cover the rest in the other. At 0.5 one pie is enough;
// at 1.0 and 0.0 a second pie of aspect 1 completes the cover, white over dark or dark over white.
TEST_F(BodyTest, MoonPhases) {
  const int32_t dark = Print::kLightGrey;
  const struct {
    double f;
    int32_t disc, cover;
    size_t pies;
    double aspect;
  } rows[] = {{1.0, dark, 0xFFFFFF, 2, 1.0}, {0.0, 0xFFFFFF, dark, 2, 1.0}, {0.5, 0xFFFFFF, dark, 1, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.f);
    Recorder p;
    Print::PrintMoonPhase(p, 5000, 5000, 300, r.f, true, dark);
    const std::vector<Op> circles = OfKind(p.ops, Kind::Circle), pies = OfKind(p.ops, Kind::Pie);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].fillColor, r.disc);
    EXPECT_EQ(circles[1].fillStyle, platform::printer::kFillTransparent);
    ASSERT_EQ(pies.size(), r.pies);
    for (const Op& pie : pies) EXPECT_EQ(pie.fillColor, r.cover);
    // The aspect in the 0.5 row is not compared, as there is no second pie.
    if (r.pies == 2) {
      EXPECT_DOUBLE_EQ(pies[1].aspect, r.aspect);
    }
  }
}

TEST_F(BodyTest, MonochromeDiscsAndLabelColours) {
  Page(15, 15);
  for (int16_t contrast : {0, 1}) {
    Param::Int(Param::Color_max_contrast) = contrast;
    Recorder p;
    Print::PrintPlanetDisc(p, Solsys::kSun, X0(), Y0());
    EXPECT_EQ(OfKind(p.ops, Kind::Circle)[0].fillColor, contrast ? Print::kDarkGrey : Print::kLightGrey);
  }
  // Maximum contrast is still 1 here, left by the last pass of the loop.
  Param::Int(Param::Color_printing) = 1;
  Param::Int(Param::Color_autocolor) = 1;
  Param::Int(Param::Solsys_label_names) = 1;
  // A yellow chart colour makes the check meaningful: the label must come out black all the same.
  Tables::ChartColors()[24] = Print::Rgb(255, 255, 0);
  Recorder p;
  Print::PrintBodyImage(p, 3, X0(), Y0());
  ASSERT_FALSE(OfKind(p.ops, Kind::Text).empty());
  EXPECT_EQ(OfKind(p.ops, Kind::Text).back().colour, 0);
}

}  // namespace
}  // namespace printtest
