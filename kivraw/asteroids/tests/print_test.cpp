// The asteroid and comet layer of the printed chart, on a recording printer:
// the colour rule, the places of symbols and labels, no tails, and the
// screen's identification points left alone.
#include <cmath>

#include "AsteroidTestSupport.h"
#include "asteroids/AcChart.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"

namespace {

using platform::printer::Recorder;
using ToolAC::AcRecord;
using Kind = Recorder::Kind;

class PrintedLayerTest : public actest::AsteroidTest {
 protected:
  void SetUp() override {
    AsteroidTest::SetUp();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    Tables::TwipsPerPixel = {15, 15};
    Global::ViewState() = Global::ViewStateRecord{};
    Global::ViewState().HalfWidth = 1;
    Global::ViewState().HalfHeight = 1;
    Print::PrintGeometry() = Print::PrintGeometryRecord{};
    Print::PrintGeometry().Scale = 5000;
    Print::PrintGeometry().CentreX = 6000;
    Print::PrintGeometry().CentreY = 8000;
    ToolAC::State().repository = std::make_unique<ToolAC::ACrepository>();
    SiteDate::Date() = ChartDate{1, 1, 2000, 12, 0, 0, 0.0};
    Param::Int(Param::Solsys_ac) = 1;
    Param::Int(Param::Solsys_paths) = 1;
    Param::Int(Param::Solsys_label_names) = 1;
    Param::Int(Param::Solsys_label_dates) = 1;
    Param::Int(Param::Solsys_traj_date_steps) = 1;
    // Every date moves the object by 0.1 to the right of its M.
    library_->position = [](int16_t, int16_t, const double* elements, float, float, int16_t, double jd,
                                     const ObservingSite*, double, double, double, double, int16_t, double,
                                     const char*, float* ra, float* dec, float* x, float* y, float* magnitude,
                                     double*) -> int16_t {
      *x = static_cast<float>(elements[ToolAC::kM] + (jd - 2451545.0) * 0.1);
      *y = 0;
      *ra = 1, *dec = 0.2f, *magnitude = 7;
      return 0;
    };
    library_->sun = [](double, const char*, double* ra, double* dec, double* distance) {
      *ra = 0, *dec = 0, *distance = 1;
      return true;
    };
  }
  // A record placed at chart x = `place`, with a trajectory of `dates` days
  // from the chart date when `dates` > 0.
  AcRecord& Add(bool asteroid, float place, int dates = 0) {
    auto& repository = *ToolAC::State().repository;
    repository.IncrementTable();
    AcRecord& r = repository.Table()[repository.Table().Count()];
    r = actest::MakeRecord(asteroid, asteroid ? "Vesta" : "Halley", 4);
    r.elements[ToolAC::kM] = place;
    r.x = place, r.y = 0;
    r.showPosition = 1;
    if (dates > 0) {
      r.showTrajectory = 1;
      r.trajectoryStart = 2451545.0;
      r.trajectoryEnd = 2451545.0 + dates;  // the end date itself is not drawn
      r.trajectorySteps = 1, r.trajectoryUnit = 3;
    }
    return r;
  }
  // What the layer printed.
  std::vector<Recorder::Op> Printed() {
    Recorder page;
    ToolAC::PrintObjects(page);
    return page.ops;
  }
  // The labels, without the one-letter texts of the printed symbols.
  static std::vector<Recorder::Op> Texts(const std::vector<Recorder::Op>& ops) {
    std::vector<Recorder::Op> texts;
    for (const auto& op : ops)
      if (op.kind == Kind::Text && op.text.size() > 1) texts.push_back(op);
    return texts;
  }
  float W() const { return static_cast<float>(Solsys::SolsysIcon(11).width()) * 15; }
  float H() const { return static_cast<float>(Solsys::SolsysIcon(11).height()) * 15; }
};

TEST_F(PrintedLayerTest, ColourPrintingUsesTheScreenColoursAndBlackOtherwise) {
  Add(true, -0.5f, 3);
  const int32_t asteroidLabel = Tables::ChartColors()[27], cometLabel = Tables::ChartColors()[28];
  const int32_t dates = Tables::ChartColors()[29];
  struct Row {
    int16_t colourPrinting;
    int32_t label, segment, date;
  };
  for (const Row& row : {Row{1, asteroidLabel, cometLabel, dates}, Row{0, 0, 0, 0}}) {
    SCOPED_TRACE(row.colourPrinting);
    Param::Int(Param::Color_printing) = row.colourPrinting;
    const auto ops = Printed();
    int segments = 0;
    for (const auto& op : ops) {
      // The trajectory's segments join points 0.1 apart on the chart.
      if (op.kind == Kind::Line && std::fabs(std::fabs(op.x2 - op.x1) - 500) < 0.5f && op.y1 == op.y2) {
        EXPECT_EQ(op.colour, row.segment);
        ++segments;
      }
    }
    EXPECT_EQ(segments, 2);
    const auto texts = Texts(ops);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) {
      const bool isDate = t.text.contains(QLatin1Char('/')) || t.text.contains(QLatin1Char(':'));
      EXPECT_EQ(t.colour, isDate ? row.date : row.label) << t.text.toStdString();
      EXPECT_EQ(t.fontName, Param::Txt(Param::Font_objects_name));
    }
  }
}

TEST_F(PrintedLayerTest, LabelsSitWhereThePaperWantsThem) {
  Add(true, -0.5f, 2);
  const float X0 = 6000 - 0.5f * 5000, Y = 8000;
  const auto texts = Texts(Printed());
  // Name beside the symbol, then per point: the date half an icon to the
  // right and a whole icon above, its time below it; the first point's name
  // on the left because dates are labelled.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, QStringLiteral("Vesta"));
  EXPECT_FLOAT_EQ(texts[0].x1, X0 + W());
  EXPECT_FLOAT_EQ(texts[0].y1, Y - H() / 2);
  EXPECT_EQ(texts[1].text, QStringLiteral("01/01/2000"));
  EXPECT_FLOAT_EQ(texts[1].x1, X0 + W() / 2);
  EXPECT_FLOAT_EQ(texts[1].y1, Y - H());
  EXPECT_EQ(texts[2].text, QStringLiteral("12:00:00"));
  EXPECT_FLOAT_EQ(texts[2].x1, X0 + W() / 2);
  EXPECT_GT(texts[2].y1, Y - H());
  EXPECT_EQ(texts[3].text, QStringLiteral("Vesta"));
  EXPECT_LT(texts[3].x1 + 1, X0 - W());
  EXPECT_FLOAT_EQ(texts[3].y1, Y - H() / 2);
}

TEST_F(PrintedLayerTest, CometsPrintWithoutTailsAndTheScreenPointsStay) {
  Add(false, 0.0f, 3);
  ToolAC::State().trajectoryPoints = {{1, 2451545.0, 7, 1, 0.2f, 0.0f, 0.0f}};
  Param::Int(Param::Solsys_comet_tail) = 0;
  const auto without = Printed();
  Param::Int(Param::Solsys_comet_tail) = 1;
  const auto with = Printed();
  ASSERT_EQ(with.size(), without.size());
  for (size_t i = 0; i < with.size(); ++i) {
    EXPECT_EQ(static_cast<int>(with[i].kind), static_cast<int>(without[i].kind));
    EXPECT_EQ(with[i].x1, without[i].x1);
    EXPECT_EQ(with[i].y1, without[i].y1);
  }
  ASSERT_EQ(ToolAC::State().trajectoryPoints.size(), 1u);
  EXPECT_EQ(ToolAC::State().trajectoryPoints[0].record, 1);
}

TEST_F(PrintedLayerTest, OnlyWhatTheSwitchesAndTheFrameAllow) {
  Add(true, 2.0f);  // outside the frame
  Add(true, 0.5f, 3);
  Param::Int(Param::Solsys_label_dates) = 0;
  Param::Int(Param::Solsys_paths) = 0;
  auto texts = Texts(Printed());
  ASSERT_EQ(texts.size(), 1u);  // the name of the one inside
  EXPECT_FLOAT_EQ(texts[0].x1, 6000 + 0.5f * 5000 + W());
  Param::Int(Param::Solsys_ac) = 0;
  Param::Int(Param::Solsys_paths) = 1;
  texts = Texts(Printed());
  ASSERT_EQ(texts.size(), 1u);  // the first point's name only
  EXPECT_FLOAT_EQ(texts[0].x1, 6000 + 0.5f * 5000 + W());
}

}  // namespace
