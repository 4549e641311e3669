// The print driver: the protocol with the page setup dialog, the failure
// ranges, the date line and the user's text, and the inline layers on a
// whole printed page, through the recording printer.
#include <QWidget>

#include "chart/ChartLists.h"
#include "chart/LayerState.h"
#include "helvo.h"
#include "printing/tests/PrintTestSupport.h"
#include "settings/Constellations.h"
#include "settings/NightVision.h"
#include "settings/SiteDate.h"
#include "testdata/horizon_of_date/reference_places.h"

namespace printtest {
namespace {

void SetList(Global::PointList& list, const std::vector<double>& values) {
  list.values = values;
  list.values.resize(std::max<size_t>(values.size(), 16));
  list.capacity = static_cast<int16_t>(list.values.size());
  list.count = static_cast<int16_t>(values.size());
}

class DriverTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    picture.resize(600, 400);
    View(30, 30);
    for (int16_t* s : {&Param::Int(Param::Grid_displayed), &Param::Int(Param::Display_horizon),
                       &Param::Int(Param::Milkyway_displayed), &Param::Int(Param::Solsys_display),
                       &Param::Int(Param::Constellation_names_displayed), &Param::Int(Param::Solsys_ac),
                       &Param::Int(Param::Solsys_paths), &Param::Int(Param::Meridian_displayed),
                       &Param::Int(Param::Solsys_ecliptic)})
      *s = 0;
    Global::ChartObjectList().count = 0;
  }
  // A grid line at (0.1, 0.1), constellation lines at (0.3, 0.3) and
  // (0.5, 0.5), the boundaries on, no date line.
  static void LineLayers() {
    Param::Int(Param::Grid_displayed) = 1;
    Param::Int(Param::Constellation_displayed) = 1;
    Param::Int(Param::Constellation_boundaries_displayed) = 1;
    Param::Int(Param::Print_datetime) = 0;
    SetList(Global::GridPointList(), {0.1, 0.1, 0.2, 0.1, -1000});
    SetList(Global::ConstellationPointList(), {0.3, 0.3, 0.4, 0.4, -2000, 0.5, 0.5, 0.6, 0.6});
  }
  // Prints with the dialog confirmed; the recorded page.
  const std::vector<Op>& Print() {
    ConfirmPageSetup();
    Print::PrintMap(&picture);
    static const std::vector<Op> kNone;
    return recorder ? recorder->ops : kNone;
  }
  QWidget picture;
};

TEST_F(DriverTest, CancelPrintsNothingAndLeavesTheStatusLine) {
  status.text = QStringLiteral("before");
  AnswerPageSetup([](fmPageSetup& d) { d.cmdPaperSizeCancelClick(); });
  Print::PrintMap(&picture);
  EXPECT_EQ(recorder, nullptr);
  EXPECT_EQ(status.text, QStringLiteral("before"));
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(DriverTest, ARefusedPaperSizeShows303AndReady) {
  refusedPaper = {9};
  const std::vector<Op>& ops = Print();
  EXPECT_TRUE(ops.empty());
  EXPECT_EQ(Messages(), std::vector<int>{303});
  EXPECT_EQ(status.text, Messages::Text(5));
  EXPECT_TRUE(recorder->killed);
  EXPECT_FALSE(recorder->ended);
}

TEST_F(DriverTest, AFailingFirstDrawingIsACancelledPrint) {
  Print::SetPageSource([this]() -> std::shared_ptr<platform::printer::Printer> {
    page = std::make_shared<Recorder>();
    page->beforeOp = [](const Op&) { throw platform::printer::PrinterError("offline"); };
    recorder = page.get();
    return page;
  });
  Print();
  EXPECT_EQ(Messages(), std::vector<int>{872});
  EXPECT_EQ(status.text, Messages::Text(5));
}

TEST_F(DriverTest, AFailureAfterTheFrameIsAnErrorWhilePrinting) {
  Print::SetPageSource([this]() -> std::shared_ptr<platform::printer::Printer> {
    page = std::make_shared<Recorder>();
    Recorder* self = page.get();
    page->beforeOp = [self](const Op&) {
      if (!self->ops.empty()) throw platform::printer::PrinterError("paper jam");
    };
    recorder = page.get();
    return page;
  });
  Print();
  EXPECT_EQ(Messages(), std::vector<int>{302});
  EXPECT_TRUE(recorder->killed);
}

TEST_F(DriverTest, TheDateLineSitsInTheFramesBottomRightCorner) {
  SiteDate::Date() = ChartDate{21, 3, 2004, 22, 5, 0, 9.4};
  EXPECT_EQ(Print::DateLineText(SiteDate::Date()), QStringLiteral("03-21-2004  22:05:09"));
  Param::Int(Param::Print_datetime) = 1;
  const std::vector<Op> ops = Print();
  const Op* t = Text(ops, QStringLiteral("03-21-2004  22:05:09"));
  ASSERT_NE(t, nullptr);
  const Print::PrintGeometryRecord& g = Print::PrintGeometry();
  Recorder probe;
  probe.SetFont(QStringLiteral("Arial"), 10, true, false);
  const float TW = probe.TextWidth(t->text), TH = probe.TextHeight(t->text);
  EXPECT_NEAR(t->x1, g.CentreX + g.HalfWidth - TW - 100.0f / 3, 0.1);
  EXPECT_NEAR(t->y1, g.CentreY + g.HalfHeight - TH - 100.0f / 3, 0.1);
  EXPECT_TRUE(recorder->ended);
  EXPECT_EQ(status.text, Messages::Text(5));
}

struct UserTextCase {
  const char* name;
  const char* line0;
  const char* line1;
  int16_t pos;
  bool right, top;
  bool twoLines;
};
const UserTextCase kUserText[] = {
    {"bottom left", "Orion", "", 0, false, false, false},
    {"top left", "Orion", "M 42", 1, false, true, true},
    {"position 5 is top right", "Orion", "", 5, true, true, false},
    {"only the second line: one-line box", "", "Winter sky", 2, true, true, false},
};

TEST_F(DriverTest, TheUserTextBoxTakesItsCorner) {
  Param::Int(Param::Print_datetime) = 0;
  for (const UserTextCase& c : kUserText) {
    SCOPED_TRACE(c.name);
    Param::Txt(Param::Page_setup_text0) = QString::fromLatin1(c.line0);
    Param::Txt(Param::Page_setup_text1) = QString::fromLatin1(c.line1);
    Param::Int(Param::Page_setup_text_pos) = c.pos;
    const std::vector<Op> ops = Print();
    const Print::PrintGeometryRecord& g = Print::PrintGeometry();
    const QString first = QString::fromLatin1(*c.line0 ? c.line0 : c.line1);
    const Op* t = Text(ops, first);
    ASSERT_NE(t, nullptr);
    // The box drawn just before its text (the frame comes again after it).
    const auto at = std::find_if(ops.begin(), ops.end(), [t](const Op& o) { return &o == t; });
    const auto box = *std::find_if(std::make_reverse_iterator(at), ops.rend(),
                                   [](const Op& o) { return o.kind == Kind::Box; });
    Recorder probe;
    probe.SetFont(QStringLiteral("Arial"), 9, true, false);
    const float w = probe.TextWidth(first), h1 = probe.TextHeight(first);
    const float h = c.twoLines ? 2 * h1 + 100.0f / 3 : h1;
    if (c.right) {
      EXPECT_NEAR(t->x1, g.CentreX + g.HalfWidth - w - 100, 0.1);
    } else {
      EXPECT_NEAR(t->x1, g.CentreX - g.HalfWidth + 100, 0.1);
    }
    EXPECT_NEAR(t->y1, c.top ? g.CentreY - g.HalfHeight + 100 : g.CentreY + g.HalfHeight - h - 100, 0.1);
    EXPECT_NEAR(box.y2 - box.y1, h + 200.0f / 3, 0.1);
    EXPECT_EQ(box.fillStyle, platform::printer::kFillSolid);
    EXPECT_EQ(box.fillColor, 0xFFFFFF);
    if (c.twoLines) {
      const Op* second = Text(ops, QString::fromLatin1(c.line1));
      ASSERT_NE(second, nullptr);
      EXPECT_NEAR(second->y1, t->y1 + h1 + 100.0f / 3, 0.1);
    }
  }
}

TEST_F(DriverTest, MonochromeColoursOfTheInlineLayers) {
  Param::Int(Param::Color_printing) = 0;
  Param::Int(Param::Color_max_contrast) = 0;
  LineLayers();
  const std::vector<Op> ops = Print();
  const Print::PrintGeometryRecord& g = Print::PrintGeometry();
  auto lineAt = [&](double x, double y) -> const Op* {
    for (const Op& o : ops)
      if (o.kind == Kind::Line && std::fabs(o.x1 - (g.CentreX + x * g.Scale)) < 1 &&
          std::fabs(o.y1 - (g.CentreY - y * g.Scale)) < 1)
        return &o;
    return nullptr;
  };
  ASSERT_NE(lineAt(0.1, 0.1), nullptr);
  EXPECT_EQ(lineAt(0.1, 0.1)->colour, Print::kLightGrey);
  ASSERT_NE(lineAt(0.3, 0.3), nullptr);
  EXPECT_EQ(lineAt(0.3, 0.3)->colour, 0);
  ASSERT_NE(lineAt(0.5, 0.5), nullptr);
  EXPECT_EQ(lineAt(0.5, 0.5)->colour, 0);
  EXPECT_EQ(ops.front().kind, Kind::Box);
  EXPECT_EQ(ops.front().colour, 0);
}

// The colours a page is drawn in, in drawing order.
std::vector<std::pair<int32_t, int32_t>> Colours(const std::vector<Op>& ops) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const Op& o : ops) out.emplace_back(o.colour, o.fillColor);
  return out;
}

// Night vision is for the screen: a page printed at night is read by
// daylight and takes the day's colours; the screen keeps the night's.
TEST_F(DriverTest, AColourPagePrintedAtNightTakesTheDayColours) {
  Param::Int(Param::Color_printing) = 1;
  LineLayers();
  const auto day = Colours(Print());
  ASSERT_FALSE(day.empty());

  // Night vision as its switch leaves the tables: the day's kept aside, the
  // night palette in force.
  NightVision::RememberDayValues(Tables::ChartColors(), Param::Int(Param::Colored_SAO_stars));
  Tables::ChartColors() = Tables::NightChartColors();
  NightVision::NightVisionOn() = -1;
  const auto night = Colours(Print());
  EXPECT_EQ(night, day);
  EXPECT_EQ(Tables::ChartColors(), Tables::NightChartColors()) << "the screen keeps the night palette";
  NightVision::NightVisionOn() = 0;
  Tables::ChartColors() = Tables::DefaultChartColors();
}

TEST_F(DriverTest, SeventyGridLabelsPrintSixtyFourAndThePage) {
  Param::Int(Param::Grid_displayed) = 1;
  std::vector<double> values;
  for (int k = 0; k < 70; ++k) {
    values.insert(values.end(), {-0.9 + k * 0.025, 0.0, -1001, k * 0.01, -1000});
  }
  SetList(Global::GridPointList(), values);
  const std::vector<Op> ops = Print();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(recorder->ended);
  int labels = 0;
  for (const Op& o : ops)
    if (o.kind == Kind::Text && o.text.contains(QLatin1Char('h'))) ++labels;
  EXPECT_EQ(labels, 64);
}

TEST_F(DriverTest, AGridAngleWithoutAPointOnThePageMakesNoLabel) {
  Param::Int(Param::Grid_displayed) = 1;
  // The line's points lie far off the page.
  SetList(Global::GridPointList(), {50, 50, 60, 60, -1001, 1.5, -1000});
  const std::vector<Op> ops = Print();
  EXPECT_EQ(Text(ops, QStringLiteral("5h43m46s")), nullptr);
  for (const Op& o : ops) EXPECT_FALSE(o.kind == Kind::Text && o.text.contains(QLatin1Char('h'))) << o.text.toStdString();
}

const double kEdgeMarkers[] = {-1001, -1002};  // a right ascension label, a declination label of the side kind

TEST_F(DriverTest, GridLabelsAnchoredBeyondTheFrameMoveInsideIt) {
  // The page is wider than the chart: a grid point near the page's right
  // edge lies in the white margin beyond the frame. Its label is not printed
  // there nor over the frame's line: its box ends one screen pixel inside.
  Param::Int(Param::Grid_displayed) = 1;
  for (const double marker : kEdgeMarkers) {
    SCOPED_TRACE(marker);
    const Print::PrintGeometryRecord g0 = [] {
      Print::ComputePrintScale(16837, 11905);
      return Print::PrintGeometry();
    }();
    ASSERT_LT(g0.CentreX + g0.HalfWidth, 16837 - 1000) << "the frame leaves a margin";
    const double x = (16837 - 20 - g0.CentreX) / g0.Scale;
    SetList(Global::GridPointList(), {x, 0.0, marker, 0.1, -1000});
    const std::vector<Op> ops = Print();
    std::vector<Op> texts = OfKind(ops, Kind::Text);
    ASSERT_FALSE(texts.empty());
    const Op& label = texts.front();
    Recorder probe;
    probe.SetFont(label.fontName, label.fontSize, label.bold, label.italic);
    const Print::PrintGeometryRecord& g = Print::PrintGeometry();
    EXPECT_NEAR(label.x1 + probe.TextWidth(label.text) + 25, g.CentreX + g.HalfWidth - Tables::TwipsPerPixel.y, 0.5);
  }
}

TEST_F(DriverTest, GridLabelBoxesStayInsideTheClosedFrame) {
  // Grid lines end on the frame's edges, where their labels are anchored: a
  // label's white box must never be laid over the frame's line.
  Param::Int(Param::Grid_displayed) = 1;
  Param::Int(Param::Print_datetime) = 0;  // its box sits on the frame's corner by design
  struct Case {
    const char* name;
    double x, y;  // chart-plane anchor of the label
    double marker, angle;
  };
  const Case kCases[] = {
      {"declination on the bottom edge", 0.2, -1.0, -1003, -0.349},  // -20 degrees
      {"right ascension on the bottom edge", -0.5, -1.0, -1001, 1.5},
      {"right ascension on the top edge", 0.3, 1.0, -1001, 1.2},
      {"declination of the side kind on the right edge", 1.0, 0.4, -1002, 0.2},
      {"declination on the left edge", -1.0, -0.2, -1003, 0.1},
      {"declination in the bottom-left corner", -1.0, -1.0, -1003, -0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetList(Global::GridPointList(), {c.x * 0.5, c.y * 0.5, c.x, c.y, c.marker, c.angle, -1000});
    const std::vector<Op> ops = Print();
    const Print::PrintGeometryRecord& g = Print::PrintGeometry();
    const float left = g.CentreX - g.HalfWidth, right = g.CentreX + g.HalfWidth;
    const float top = g.CentreY - g.HalfHeight, bottom = g.CentreY + g.HalfHeight;
    int labels = 0;
    for (const Op& o : OfKind(ops, Kind::Box)) {
      const bool frame = std::fabs(std::min(o.x1, o.x2) - left) < 0.5f && std::fabs(std::max(o.x1, o.x2) - right) < 0.5f;
      if (frame) continue;  // the frame and the field rectangle on it
      ++labels;
      EXPECT_GT(std::min(o.x1, o.x2), left);
      EXPECT_LT(std::max(o.x1, o.x2), right);
      EXPECT_GT(std::min(o.y1, o.y2), top);
      EXPECT_LT(std::max(o.y1, o.y2), bottom);
    }
    EXPECT_EQ(labels, 1);
  }
}

// A 3 degree view centred on the south point of the true horizon of the
// date: the printed "S" stands on the centre, within 1'. The point's J2000
// place: python3-ephem 4.1.4, pressure 0 (no refraction), testdata/horizon_of_date.
TEST_F(DriverTest, TheCompassPointIsPrintedOnTheHorizonOfTheDate) {
  constexpr double kDeg = 3.14159265358979 / 180;
  const horizon_of_date::SkyPoint& k = horizon_of_date::Point("Paris 2026-12-15 03:30 az 180 alt 0");
  SiteDate::Site() = horizon_of_date::SiteOf(k.site);
  SiteDate::Date() = k.ut;
  SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
  View(3, 3);
  Global::ViewState().CentreRA = static_cast<float>(k.ra2000Deg * kDeg);
  Global::ViewState().CentreDec = static_cast<float>(k.dec2000Deg * kDeg);
  Param::Int(Param::Display_horizon) = 1;
  Param::Int(Param::Print_datetime) = 0;
  const std::vector<Op> ops = Print();
  const Op* south = Text(ops, Tables::CompassPointNames()[4]);
  ASSERT_NE(south, nullptr);
  // One arc minute on the page: 1/60 degree of the 3 degree field, whose
  // half is one plane unit.
  const float minute = std::fabs(Print::PageY(1.0 / 90) - Print::PageY(0));
  EXPECT_NEAR(south->y1, Print::PageY(0), minute);
}

TEST_F(DriverTest, WithoutTheHorizonNoCompassPointIsPrinted) {
  Param::Int(Param::Display_horizon) = 0;
  const std::vector<Op> ops = Print();
  for (const QString& name : Tables::CompassPointNames()) EXPECT_EQ(Text(ops, name), nullptr);
}

TEST_F(DriverTest, AConstellationNameOutsideTheFrameIsNotPrinted) {
  Param::Int(Param::Constellation_names_displayed) = 1;
  Global::ConstellationLabelPositions().x.fill(5);
  Global::ConstellationLabelPositions().y.fill(5);
  Global::ConstellationLabelPositions().x[0] = 0.2f;
  Global::ConstellationLabelPositions().y[0] = 0.2f;
  Param::Int(Param::Print_datetime) = 0;
  const std::vector<Op> texts = OfKind(Print(), Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, Global::ConstellationListName(0));
  EXPECT_NEAR(texts[0].x1, Print::PageX(0.2), 0.01);
}

DrawnObject Star(float x, float y, int16_t size, int16_t colourClass) {
  DrawnObject o{};
  o.x = x;
  o.y = y;
  o.kind = 0;
  o.size1 = size;
  o.size2 = colourClass;
  o.magnitude = 3;
  return o;
}

TEST_F(DriverTest, StarDiscsTakeTheirClassAndColour) {
  Param::Int(Param::SizeShift) = 3;
  Param::Int(Param::Star_database) = 2;  // GSC, not fallen back
  Param::Int(Param::Stars_label_names) = 0;
  Global::SaoFallback() = 0;
  Global::ChartObjectList().items[0] = Star(0.1f, 0.1f, 25, 0);
  Global::ChartObjectList().items[1] = Star(-0.1f, 0.1f, 5, 1);  // a non-stellar object
  Global::ChartObjectList().count = 2;
  for (int16_t colour : {1, 0}) {
    SCOPED_TRACE(colour);
    Param::Int(Param::Color_printing) = colour;
    const std::vector<Op> ops = Print();
    std::vector<Op> discs;
    for (const Op& o : OfKind(ops, Kind::Circle))
      if (o.fillStyle == 0 && o.colour == 0) discs.push_back(o);
    ASSERT_GE(discs.size(), 2u);
    EXPECT_FLOAT_EQ(discs[0].r, Tables::StarDiscRadius()[25]);
    EXPECT_EQ(discs[1].fillColor, colour ? Tables::ChartColors()[13] : Print::kDarkGrey);
  }
}

// Stars and their labels across each edge of the frame, with the date line
// and the user's text: all of them cut at the frame, and the frame's line
// drawn over them at the end, uncut.
TEST_F(DriverTest, WhatCrossesTheFrameIsCutAtItAndTheFrameComesLast) {
  Param::Int(Param::Stars_label_names) = 1;
  Param::Int(Param::Print_datetime) = 1;
  Param::Txt(Param::Page_setup_text0) = QStringLiteral("Orion");
  const float edges[][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
  int n = 0;
  for (const auto& e : edges) Global::ChartObjectList().items[static_cast<size_t>(n++)] = Star(e[0], e[1], 25, 0);
  Global::ChartObjectList().count = static_cast<int16_t>(n);
  const std::vector<Op> ops = Print();
  const QRectF frame = Print::FrameRect();
  int cut = 0;
  for (const Op& o : ops) {
    if ((o.kind == Kind::Circle && o.fillStyle == platform::printer::kFillSolid) || o.kind == Kind::Text) {
      EXPECT_EQ(o.clip, frame) << (o.kind == Kind::Text ? o.text.toStdString() : "a disc");
      ++cut;
    }
  }
  EXPECT_EQ(cut, 4 + 4 + 2);  // discs, their labels, the date line and the user's text
  ASSERT_FALSE(ops.empty());
  const Op& last = ops.back();
  EXPECT_EQ(last.kind, Kind::Box);
  EXPECT_EQ(QRectF(QPointF(last.x1, last.y1), QPointF(last.x2, last.y2)).normalized(), frame);
  EXPECT_TRUE(last.clip.isEmpty());
}

TEST_F(DriverTest, ATimerIsNotRunWhileThePageIsDrawn) {
  int generations = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++generations; });
  auto previous = [this] {
    page = std::make_shared<Recorder>();
    recorder = page.get();
    return page;
  };
  // The timer starts once the dialog is gone, as a chart timer would run.
  Print::SetPageSource([&]() -> std::shared_ptr<platform::printer::Printer> {
    timer.start();
    return previous();
  });
  Print::SetRepaint(nullptr);
  Print();
  EXPECT_EQ(generations, 0);
  EXPECT_TRUE(recorder->ended);
}

}  // namespace
}  // namespace printtest
