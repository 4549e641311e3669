// The whole chart drawing (every layer, from computed lists) for the 90
// degree horizon view, the 60 degree Orion chart and the 2 degree M 42
// field on a 900 x 675 pixel picture. Needs the default sky data
// (KIVRA_SKY_DATA, else the project's data/); without it the run fails.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "SkyScenes.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override { return System::Answer::Ok; }
};

void BM_DrawChart(benchmark::State& state) {
  const QString data = skyscenes::DataFolder();
  if (!skyscenes::HasSkyData(data)) {
    state.SkipWithError("no sky data");
    return;
  }
  static SilentSink sink;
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
  Tables::InitConstantTables(96, 96, 1920, 1080);
  Tables::ChartColors() = Tables::DefaultChartColors();
  Global::AllocateChartLists();
  constexpr int kW = 900, kH = 675;
  skyscenes::Compute(static_cast<skyscenes::Scene>(state.range(0)), data, kW * Tables::TwipsPerPixel.x,
                     kH * Tables::TwipsPerPixel.y);
  Draw::PictureState pictureState;
  for (auto _ : state) {
    QImage image = skyscenes::Draw(kW, kH, pictureState);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["objects"] = Global::ChartObjectList().count;
}
BENCHMARK(BM_DrawChart)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"scene"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("KIVRA_TEST_DATA")) qputenv("KIVRA_TEST_DATA", KIVRA_SOURCE_DIR);
  QGuiApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
