// Global::RecomputeChart for a 120 degree and a 20 degree view of Orion
// through the real library on the shipped sky data (data/), with the
// default settings: SAO stars to the automatic limit of the field, RNGC/IC
// objects, grid, constellation figures, horizon, Milky Way and the solar
// system. An iteration that shows a message stops the benchmark with an
// error, since it would time a chart without its content. A second pair
// of runs replaces the library with a fill of 13000 objects to measure the
// pipeline's own share with a full object list (the first run grows it
// once; the lists keep their capacity, as in the program).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "chart/ChartCompute.h"
#include "chart/ChartLists.h"
#include "chart/FieldHistory.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override {
    ++shown;
    return System::Answer::Ok;
  }
  int shown = 0;
};
SilentSink g_sink;

void Setup(int fieldDegrees) {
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
    SiteDate::Site() = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
    SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
    SiteDate::LocalSiderealTime() = 1.2;
    // The chart places the Sun, Moon and planets: the ephemeris range and the
    // ecliptic come from the catalogue folder, as at program start.
    Solsys::InitSolarSystem();
    initialised = true;
  }
  Global::AllocateChartLists();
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
  g_sink.shown = 0;
  for (auto _ : state) {
    Global::RecomputeChart(0);
    benchmark::DoNotOptimize(Global::GridPointList().count);
    // A chart that ends in a message box was timed without its content.
    if (g_sink.shown != 0) {
      state.SkipWithError("the chart computation showed a message");
      break;
    }
  }
  state.counters["objects"] = Global::ChartObjectList().count;
  state.counters["stars"] = Global::ChartStarCount();
  state.counters["grid_values"] = Global::GridPointList().count;
  state.counters["milky_way_values"] = Global::MilkyWayPointList().count;
  state.counters["calls"] = Global::LastComputeReport().calls;
}
BENCHMARK(BM_RecomputeChart)->Arg(120)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_RecomputeChartFullObjectList(benchmark::State& state) {
  Global::SetComputeObjectsPositions([](ChartParameters* p, ChartPaths*, double, double, const ObservingSite*,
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
    benchmark::DoNotOptimize(Global::ChartObjectList().count);
  }
  Global::SetComputeObjectsPositions({});
}
BENCHMARK(BM_RecomputeChartFullObjectList)->Arg(120)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
