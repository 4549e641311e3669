// Draw::DrawChart on a 1200 x 800 pixel back buffer for a full-sky (180
// degree) view with 9000 stars and a 20 degree view with 1500 stars, and in
// the same run a plain QPainter loop that draws the same primitives: the
// cleared sky, one outlined disc per star, the star labels, the frame mask
// bands, the map icon and the catalogue legend. The counter "ratio" is the
// renderer's time over the plain loop's (goal: at most 1.3).
//
// The chart lists are filled here (stars spread uniformly over the frame,
// size classes weighted towards faint stars as on a real chart), so the run
// does not depend on catalogue files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <random>
#include <vector>

#include "chart/ChartCompute.h"
#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/Labels.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

constexpr int kWidthPx = 1200, kHeightPx = 800;
constexpr float kTwips = 15;

class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override { return System::Answer::Ok; }
};

void Setup(int fieldDegrees, int stars) {
  static bool initialised = false;
  static SilentSink sink;
  if (!initialised) {
    Param::SettingEnvironment env;
    env.localDate = QDate(2024, 1, 15);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent";
    env.writableData = "/nonexistent";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    System::SetMessageSink(&sink);
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    SiteDate::Site() = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
    SiteDate::Date() = ChartDate{15, 1, 2024, 21, 0, 0, 0.0};
    SiteDate::LocalSiderealTime() = 1.2;
    Global::AllocateChartLists();
    initialised = true;
  }
  using namespace Param;
  // Only the layers that exist in both loops: stars with labels, the mask,
  // the map icon and the star legend; a fixed sky colour.
  for (IntegerSetting s : {Bcm_active, Display_horizon, Milkyway_displayed, Grid_displayed, Constellation_displayed,
                           Solsys_ecliptic, Meridian_displayed, Constellation_boundaries_displayed, Field_border,
                           Field_circle, Plnr_display, Display_deepsky, Solsys_paths, Solsys_ac,
                           Constellation_names_displayed, Dso_database_name, SynthDisplay}) {
    Int(s) = 0;
  }
  Int(Stars_label_names) = 1;
  Int(Star_database_name) = 1;
  Int(Display_stars) = 1;
  // GSC stars: their labels are their designations. (An SAO label looks its
  // star up in the catalogue first, which is no drawing work.)
  Int(Star_database) = 2;
  Int(Map_field) = 1;
  Int(Ra_h) = 5, Int(Ra_m) = 35, Int(Ra_s) = 0;
  Int(De_d) = 0, Int(De_m) = 0, Int(De_s) = 0, Int(De_negzero) = 0;
  Int(Field_x_d) = Int(Field_y_d) = static_cast<int16_t>(fieldDegrees);
  Int(Field_x_m) = Int(Field_x_s) = Int(Field_y_m) = Int(Field_y_s) = 0;
  View::ApplyViewSettings();
  Global::ComputeChartScale(kWidthPx * kTwips, kHeightPx * kTwips);

  std::mt19937 random(2024);
  std::uniform_real_distribution<float> ux(-Global::ViewState().HalfWidth, Global::ViewState().HalfWidth);
  std::uniform_real_distribution<float> uy(-Global::ViewState().HalfHeight, Global::ViewState().HalfHeight);
  std::geometric_distribution<int> faint(0.25);
  std::uniform_int_distribution<int> colour(1, 9);
  auto& list = Global::ChartObjectList();
  list.count = 0;
  for (int i = 0; i < stars && i < static_cast<int>(list.items.size()); ++i) {
    DrawnObject o{};
    o.x = ux(random);
    o.y = uy(random);
    o.kind = 0;
    o.source = 2;
    o.size1 = static_cast<int16_t>(std::max(1, 25 - faint(random)));
    o.size2 = static_cast<int16_t>(colour(random));
    o.magnitude = 6.0f - o.size1 / 4.0f;
    std::snprintf(o.name, sizeof o.name, "GSC %d", 100000 + i);
    list.items[static_cast<size_t>(list.count++)] = o;
  }
  Global::ChartStarCount() = static_cast<int16_t>(std::min<int>(list.count, 32767));
}

// What DrawChart draws, with QPainter and nothing else.
struct PlainChart {
  struct Disc {
    QPointF centre;
    double radius;
    QColor fill;
  };
  struct Label {
    QPointF at;
    QString text;
  };
  std::vector<Disc> discs;
  std::vector<Label> labels;
  QImage icon{32, 32, QImage::Format_RGB32};

  void Prepare() {
    discs.clear();
    labels.clear();
    const int16_t shift = static_cast<int16_t>(Draw::ComputeStarSizeShift(kWidthPx * kTwips, kHeightPx * kTwips) +
                                               Param::Int(Param::SizeShift));
    const int16_t limit = Info::StarLabelLimit(kWidthPx * kTwips, kHeightPx * kTwips);
    const auto& list = Global::ChartObjectList();
    for (int i = 0; i < list.count; ++i) {
      const DrawnObject& o = list.items[static_cast<size_t>(i)];
      const float x = Global::PictureX(o.x), y = Global::PictureY(o.y);
      if (!(x >= 0 && x <= kWidthPx * kTwips && y >= 0 && y <= kHeightPx * kTwips)) continue;
      const int c = std::clamp(o.size1 + shift, 1, 25);
      discs.push_back({QPointF(std::lround(x / kTwips), std::lround(y / kTwips)),
                       Tables::StarDiscRadius()[static_cast<size_t>(c)] / kTwips,
                       Tables::ToQColor(Tables::ChartColors()[12])});
      if (o.size1 >= limit) labels.push_back({QPointF(std::lround(x / kTwips) + 12, std::lround(y / kTwips) - 5),
                                              Info::ObjectLabelText(o)});
    }
    icon.fill(Qt::black);
  }

  void Draw(QImage& image) const {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.fillRect(image.rect(), QColor(0, 0, 0));
    const QPen black(Qt::black, 1);
    for (const Disc& d : discs) {
      p.setPen(black);
      p.setBrush(d.fill);
      p.drawEllipse(d.centre, d.radius, d.radius);
    }
    p.setBrush(Qt::NoBrush);
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    const double ascent = QFontMetricsF(font, &image).ascent();
    p.setPen(Qt::yellow);
    for (const Label& l : labels) p.drawText(l.at + QPointF(0, ascent), l.text);
    for (const QRect& band : {QRect(0, 0, kWidthPx, 0), QRect(kWidthPx, 0, 0, kHeightPx)}) p.fillRect(band, Qt::black);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(0, 0, icon);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawLine(15, 15, 25, 5);
    p.fillRect(QRect(kWidthPx - 30, 0, 24, 12), QColor(128, 128, 128));
    p.setPen(QColor(255, 255, 102));
    p.drawText(QPointF(kWidthPx - 28, ascent), QStringLiteral("GSC"));
  }
};

void BM_DrawChart(benchmark::State& state) {
  Setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QImage image(kWidthPx, kHeightPx, QImage::Format_RGB32);
  Draw::PictureState pictureState;
  PlainChart plain;
  plain.Prepare();
  double drawSeconds = 0, plainSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto start = Clock::now();
    const Draw::DrawReport report = Draw::DrawChart(image, pictureState, kTwips, kTwips);
    benchmark::DoNotOptimize(report);
    drawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    start = Clock::now();
    plain.Draw(image);
    plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["discs"] = static_cast<double>(plain.discs.size());
  state.counters["labels"] = static_cast<double>(plain.labels.size());
  state.counters["drawchart_ms"] = drawSeconds / iterations * 1000;
  state.counters["plain_ms"] = plainSeconds / iterations * 1000;
  state.counters["ratio"] = plainSeconds > 0 ? drawSeconds / plainSeconds : 0;
}
BENCHMARK(BM_DrawChart)->Args({180, 9000})->Args({20, 1500})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
