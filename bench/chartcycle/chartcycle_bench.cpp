// The whole chart cycle as the program runs it after a view change: the view
// set from the settings, the chart lists computed (Global::RecomputeChart
// through the real library on the shipped data/), and the chart painted into
// a 1200 x 800 picture (Draw::DrawChart), with the default layers, the solar
// system, and SAO stars labelled with their names (each label looks its star
// up in helvo.sao).
//
// Counters on each cycle row, measured in the same run:
// - "ratio": the cycle's time over the sum of the lists-only time (view set
//   and lists) and the draw-only time (painting the same lists again);
//   goal at most 1.1;
// - "label_ratio": the cycle with SAO labels over the same cycle without
//   star labels; goal at most 1.2 for the whole sky.
// Times are the thread's processor time. An iteration that shows a message
// stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <time.h>

#include <algorithm>
#include <functional>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartLists.h"
#include "chart/DrawChart.h"
#include "chart/FieldHistory.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "chart/ChartTables.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

constexpr int kWidthPx = 1200, kHeightPx = 800;
constexpr float kTwips = 15;

class CountingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override {
    ++shown;
    return System::Answer::Ok;
  }
  int shown = 0;
};
CountingSink g_sink;

// The chart picture's size, as the main window reports it.
class PictureHost : public Global::ChartHost {
 public:
  QSizeF ChartSizeTwips() const override { return {kWidthPx * kTwips, kHeightPx * kTwips}; }
};
PictureHost g_host;

void Setup(int fieldDegrees, bool labels) {
  static bool initialised = false;
  if (!initialised) {
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = KIVRA_SOURCE_DATA_DIR;
    env.writableData = "/nonexistent";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    // The user's own catalogues would make the figures differ from machine to machine.
    Param::Int(Param::Display_user_catalogues) = 0;
    System::SetMessageSink(&g_sink);
    Global::SetChartHost(&g_host);
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    SiteDate::Site() = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
    SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
    SiteDate::LocalSiderealTime() = 1.2;
    Solsys::InitSolarSystem();
    initialised = true;
  }
  Global::AllocateChartLists();
  using namespace Param;
  Int(Star_database) = 1;  // SAO
  Int(Star_database_name) = 1;
  Int(Stars_label_names) = labels ? 1 : 0;
  Int(Ra_h) = 5, Int(Ra_m) = 35, Int(Ra_s) = 0;
  Int(De_d) = 0, Int(De_m) = 0, Int(De_s) = 0, Int(De_negzero) = 0;
  Int(Field_x_d) = Int(Field_y_d) = static_cast<int16_t>(fieldDegrees);
  Int(Field_x_m) = Int(Field_x_s) = Int(Field_y_m) = Int(Field_y_s) = 0;
  Global::ResetFieldHistory();
}

struct Cycle {
  QImage image{kWidthPx, kHeightPx, QImage::Format_RGB32};
  Draw::PictureState picture;

  void Lists() {
    View::ApplyViewSettings();
    Global::RecomputeChart(0);
  }
  void Paint() {
    const Draw::DrawReport report = Draw::DrawChart(image, picture, kTwips, kTwips);
    benchmark::DoNotOptimize(report);
  }
  void Whole() {
    Lists();
    Paint();
  }
};

// The thread's processor time: the machine is shared, and the work reads
// only files the page cache holds, so waiting is not part of what is timed.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double SecondsPer(int repeats, const std::function<void()>& work) {
  const double start = CpuSeconds();
  for (int i = 0; i < repeats; ++i) work();
  return (CpuSeconds() - start) / repeats;
}

void BM_ChartCycle(benchmark::State& state) {
  const int field = static_cast<int>(state.range(0));
  Cycle cycle;
  Setup(field, true);
  g_sink.shown = 0;
  double cycleSeconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    cycle.Whole();
    cycleSeconds += CpuSeconds() - start;
    ++runs;
    if (g_sink.shown != 0) {
      state.SkipWithError("the chart cycle showed a message");
      return;
    }
  }
  const double perCycle = cycleSeconds / static_cast<double>(runs);
  const int repeats = static_cast<int>(std::max<int64_t>(5, runs / 2));
  const double lists = SecondsPer(repeats, [&] { cycle.Lists(); });
  const double paint = SecondsPer(repeats, [&] { cycle.Paint(); });
  const int stars = Global::ChartStarCount();
  const int objects = Global::ChartObjectList().count;
  Setup(field, false);
  const double unlabelled = SecondsPer(repeats, [&] { cycle.Whole(); });
  Setup(field, true);
  if (g_sink.shown != 0) {
    state.SkipWithError("the chart cycle showed a message");
    return;
  }
  state.counters["stars"] = stars;
  state.counters["objects"] = objects;
  state.counters["cycle_ms"] = perCycle * 1e3;
  state.counters["lists_ms"] = lists * 1e3;
  state.counters["draw_ms"] = paint * 1e3;
  state.counters["ratio"] = perCycle / (lists + paint);
  state.counters["unlabelled_ms"] = unlabelled * 1e3;
  state.counters["label_ratio"] = perCycle / unlabelled;
}
// Orion at 60 degrees, and the whole sky.
BENCHMARK(BM_ChartCycle)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
