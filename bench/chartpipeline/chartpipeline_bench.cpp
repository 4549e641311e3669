// Global::RecomputeChart for a 120 degree and a 20 degree view through the
// real library. Until the default catalogue data exists, the catalogue
// folder is empty: the run covers the request, the grid, horizon and
// constellation lines, the list bookkeeping, scale, legend and invalidation.
// A second pair of runs replaces the library with a fill of 13000 objects
// to measure the pipeline's own share with a full object list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "chart/ChartCompute.h"
#include "chart/ChartLists.h"
#include "chart/FieldHistory.h"
#include "chart/View.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"

namespace {

class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override { return System::Answer::Ok; }
};

void Setup(int fieldDegrees) {
  static bool initialised = false;
  static SilentSink sink;
  if (!initialised) {
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent";
    env.writableData = "/nonexistent";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    System::SetMessageSink(&sink);
    SiteDate::Site() = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
    SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
    SiteDate::LocalSiderealTime() = 1.2;
    Global::AllocateChartLists();
    initialised = true;
  }
  using namespace Param;
  Int(Ra_h) = 5, Int(Ra_m) = 35, Int(Ra_s) = 0;
  Int(De_d) = 0, Int(De_m) = 0, Int(De_s) = 0, Int(De_negzero) = 0;
  Int(Field_x_d) = Int(Field_y_d) = static_cast<int16_t>(fieldDegrees);
  Int(Field_x_m) = Int(Field_x_s) = Int(Field_y_m) = Int(Field_y_s) = 0;
  View::ApplyViewSettings();
  Global::ResetFieldHistory();
}

void BM_RecomputeChart(benchmark::State& state) {
  Global::SetComputeObjectsPositions({});
  Setup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Global::RecomputeChart(0);
    benchmark::DoNotOptimize(Global::GridPointList.count);
  }
  state.counters["grid_values"] = Global::GridPointList.count;
}
BENCHMARK(BM_RecomputeChart)->Arg(120)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_RecomputeChartFullObjectList(benchmark::State& state) {
  Global::SetComputeObjectsPositions([](ChartParameters* p, double, double, const ObservingSite*,
                                        DrawnObject* o, double*, double*, double*, double*) {
    if (p->objectCapacity <= 13000) {
      p->messageNumber = 109;
      return int16_t{-1};
    }
    for (int i = 0; i < 13000; ++i) o[i].kind = 0;
    p->starCount = p->objectCount = 13000;
    return int16_t{0};
  });
  Setup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Global::RecomputeChart(0);
    benchmark::DoNotOptimize(Global::ChartObjectList.count);
  }
  Global::SetComputeObjectsPositions({});
}
BENCHMARK(BM_RecomputeChartFullObjectList)->Arg(120)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
