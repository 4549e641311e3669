// The visible 1000 x 700 area of a 4096 x 4096 picture painted at zoom 22.19
// and 0.045, against QPainter drawing the same pixels from a prepared
// image; and the background image layer with eight 2048 x 2048 pictures in
// view, against QPainter drawing the eight turned pictures with the same
// placements; each pair timed in turn in one run, counter "ratio" (goals:
// 1.5 and 1.3 at most).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "SkyScenes.h"
#include "chart/DrawPicture.h"
#include "chart/ModuleLayers.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo/helvo_coordinates.h"
#include "images/Backimages.h"
#include "images/fmPicture.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

constexpr int kAreaW = 1000, kAreaH = 700;

const QImage& BigPicture() {
  static const QImage picture = [] {
    QImage p(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
      for (int x = 0; x < p.width(); ++x) line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    return p;
  }();
  return picture;
}

float ZoomOf(int64_t code) { return code == 0 ? 22.19f : 0.045f; }
// Far into the picture at the large zoom; the whole picture fits at the small one.
int HOf(int64_t code) { return code == 0 ? 30000 : 0; }
int VOf(int64_t code) { return code == 0 ? 20000 : 0; }

// The plain way to show the same part of the picture at the same zoom: the
// source rectangle under the area, scaled by QPainter into the area.
void PaintScaled(QPainter& p, const QImage& picture, float zoom, int hpos, int vpos, int areaW, int areaH) {
  const double left = std::floor(hpos / zoom), top = std::floor(vpos / zoom);
  const QRect source = QRect(static_cast<int>(left), static_cast<int>(top),
                             static_cast<int>(std::ceil((hpos + areaW) / zoom) - left),
                             static_cast<int>(std::ceil((vpos + areaH) / zoom) - top)) &
                       picture.rect();
  if (source.isEmpty()) return;
  const QRectF target(source.x() * zoom - hpos, source.y() * zoom - vpos, source.width() * zoom,
                      source.height() * zoom);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(target, picture, source);
}

// fmPicture::PaintVisible against the plain scaled draw, in turn; counter
// "ratio" (goal at most 1.5).
void BM_PaintVisible(benchmark::State& state) {
  const float zoom = ZoomOf(state.range(0));
  const int h = HOf(state.range(0)), v = VOf(state.range(0));
  QImage area(kAreaW, kAreaH, QImage::Format_RGB32);
  QImage plain(kAreaW, kAreaH, QImage::Format_RGB32);
  bench::Interleaved t;
  for (auto _ : state) {
    t.Measured([&] {
      QPainter p(&area);
      fmPicture::PaintVisible(p, BigPicture(), zoom, h, v, kAreaW, kAreaH);
    });
    t.Baseline([&] {
      QPainter p(&plain);
      PaintScaled(p, BigPicture(), zoom, h, v, kAreaW, kAreaH);
    });
  }
  t.Report(state, "ratio");
}
BENCHMARK(BM_PaintVisible)->Arg(0)->Arg(1)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMicrosecond);

struct LayerScene {
  QTemporaryDir dir;
  std::vector<QImage> turned;
  std::vector<QRect> places;

  LayerScene() {
    Param::SettingEnvironment env;
    env.writableData = dir.path().toStdString();
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    Param::Int(Param::Map_field) = 1;
    auto& v = Global::ViewState();
    v.CentreRA = 1;
    v.CentreDec = 0.3f;
    v.FieldWidth = v.FieldHeight = v.FieldLarger = static_cast<float>(20 * 3.14159265358979 / 180);
    auto& s = Global::ChartScale();
    s.Scale = s.HalfWidth = s.HalfHeight = 7500;
    s.CentreX = s.CentreY = 7500;
    auto& list = Backimages::BackImageList();
    list = {};
    for (int i = 0; i < 8; ++i) {
      QImage p(2048, 2048, QImage::Format_RGB32);
      p.fill(QColor::fromHsv(i * 40, 200, 200));
      const QString file = dir.path() + QStringLiteral("/img%1.bmp").arg(i);
      p.save(file, "BMP");
      auto& e = list.entries[list.count++];
      e.inUse = -1;
      e.imageFile = file;
      e.ra = 1 + (i - 4) * 0.02f;
      e.dec = 0.3f + (i % 3 - 1) * 0.02f;
      e.fieldX = e.fieldY = 0.1f;
      e.rotation = 0.1f * i;
      e.visible = 1;
      turned.push_back(Solsys::RotatePicture(p, false, false, Backimages::LayerAngle(0, 0, e.rotation), 0));
      double u = 0, w = 0;
      Equa2XY(e.ra, e.dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &u, &w);
      places.push_back(
          Backimages::LayerPlacement(e, v, s, s.CentreX + u * s.Scale, s.CentreY - w * s.Scale, 15, 15));
    }
  }
};

LayerScene& Scene() {
  static LayerScene scene;
  return scene;
}

// The background layer against QPainter drawing the eight turned pictures
// with the same placements (the layer turns each picture once and keeps
// it), in turn; counter "ratio" (goal at most 1.3).
void BM_BackgroundLayer(benchmark::State& state) {
  auto& scene = Scene();
  QImage chart(1000, 1000, QImage::Format_RGB32);
  QImage plain(1000, 1000, QImage::Format_RGB32);
  Draw::PictureState ps;
  {
    Draw::Picture warm(chart, ps, 15, 15);
    Backimages::DrawBackgroundImages(warm);
  }
  bench::Interleaved t;
  for (auto _ : state) {
    t.Measured([&] {
      Draw::Picture picture(chart, ps, 15, 15);
      Backimages::DrawBackgroundImages(picture);
    });
    t.Baseline([&] {
      QPainter p(&plain);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      for (size_t i = 0; i < scene.turned.size(); ++i) p.drawImage(scene.places[i], scene.turned[i]);
    });
  }
  t.Report(state, "ratio");
}
BENCHMARK(BM_BackgroundLayer)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMillisecond);

// A 20 degree chart around Orion with the eight pictures under it, against
// the same chart without them plus QPainter drawing the eight turned
// pictures with the same placements. Needs the default sky data.
class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override { return System::Answer::Ok; }
};

struct ChartScene {
  bool ready = false;
  QTemporaryDir dir;
  std::vector<QImage> turned;
  std::vector<QRect> places;
  static constexpr int kW = 900, kH = 675;

  ChartScene() {
    const QString data = skyscenes::DataFolder();
    if (!skyscenes::HasSkyData(data)) return;
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent";
    env.writableData = dir.path().toStdString();
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    static SilentSink sink;
    System::SetMessageSink(&sink);
    SiteDate::Site() = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
    SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
    SiteDate::LocalSiderealTime() = 1.2;
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    Global::AllocateChartLists();
    skyscenes::Compute(skyscenes::Scene::Orion60, data, kW * 15.0f, kH * 15.0f);
    Param::Int(Param::Field_x_d) = Param::Int(Param::Field_y_d) = 20;
    View::ApplyViewSettings();
    Global::ComputeChartObjects();
    Global::ComputeChartScale(kW * 15.0f, kH * 15.0f);
    const auto& v = Global::ViewState();
    const auto& s = Global::ChartScale();
    auto& list = Backimages::BackImageList();
    list = {};
    for (int i = 0; i < 8; ++i) {
      QImage p(2048, 2048, QImage::Format_RGB32);
      p.fill(QColor::fromHsv(i * 40, 200, 120));
      const QString file = dir.path() + QStringLiteral("/chart%1.bmp").arg(i);
      p.save(file, "BMP");
      auto& e = list.entries[list.count++];
      e.inUse = -1;
      e.imageFile = file;
      e.ra = v.CentreRA + (i - 4) * 0.03f;
      e.dec = v.CentreDec + (i % 3 - 1) * 0.03f;
      e.fieldX = e.fieldY = 0.08f;
      e.rotation = 0.1f * i;
      e.visible = 1;
      turned.push_back(Solsys::RotatePicture(p, false, false, Backimages::LayerAngle(0, v.Mirror, e.rotation), 0));
      double u = 0, w = 0;
      Equa2XY(e.ra, e.dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &u, &w);
      places.push_back(
          Backimages::LayerPlacement(e, v, s, s.CentreX + u * s.Scale, s.CentreY - w * s.Scale, 15, 15));
    }
    ready = true;
  }
};

ChartScene& Chart() {
  static ChartScene scene;
  return scene;
}

void BM_ChartWithBackgroundImages(benchmark::State& state) {
  if (!Chart().ready) {
    state.SkipWithError("no sky data");
    return;
  }
  Draw::ModuleLayers().drawBackgroundImages = Backimages::DrawBackgroundImages;
  Draw::PictureState ps;
  skyscenes::Draw(ChartScene::kW, ChartScene::kH, ps);  // decodes and turns the pictures once
  for (auto _ : state) {
    QImage image = skyscenes::Draw(ChartScene::kW, ChartScene::kH, ps);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ChartWithBackgroundImages)->Unit(benchmark::kMillisecond);

void BM_ChartPlusPreparedImages(benchmark::State& state) {
  auto& scene = Chart();
  if (!scene.ready) {
    state.SkipWithError("no sky data");
    return;
  }
  Draw::ModuleLayers().drawBackgroundImages = nullptr;
  Draw::PictureState ps;
  for (auto _ : state) {
    QImage image = skyscenes::Draw(ChartScene::kW, ChartScene::kH, ps);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (size_t i = 0; i < scene.turned.size(); ++i) p.drawImage(scene.places[i], scene.turned[i]);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ChartPlusPreparedImages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("KIVRA_TEST_DATA")) qputenv("KIVRA_TEST_DATA", KIVRA_SOURCE_DIR);
  QApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
