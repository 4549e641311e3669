// Print.PrintMap of a 120 degree and a 20 degree view around Orion into a
// PDF file, and a plain loop that draws the same discs, lines and labels
// into a QPdfWriter, in the same run, both writing into a temporary folder.
// The sky data are the project's data/ (or KIVRA_SKY_DATA); without them the
// benchmark fails.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "SkyScenes.h"
#include "chart/View.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/fmPageSetup.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

// Answers a message box with Ok at once, so that no message can hold up a run waiting for a user.
class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override { return System::Answer::Ok; }
};

// Fills the global chart state from fixed date, site and screen values, so that both benchmarks
// print the same sky. Without sky data it returns false before touching that state. Each call
// overwrites the last one's field.
bool Prepare(int fieldDegrees) {
  const QString data = skyscenes::DataFolder();
  if (!skyscenes::HasSkyData(data)) return false;
  // Static because the sink is registered by address and must outlive this call.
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
  // Fifteen units to a pixel of the 900 x 675 picture printed later: 13500 by 10125.
  constexpr float kW = 900 * 15.0f, kH = 675 * 15.0f;
  skyscenes::Compute(skyscenes::Scene::Orion60, data, kW, kH);
  // Both axes get the requested field after the scene is computed; the calls below then renew the
  // view, the object list and the scale for it.
  Param::Int(Param::Field_x_d) = Param::Int(Param::Field_y_d) = static_cast<int16_t>(fieldDegrees);
  View::ApplyViewSettings();
  Global::ComputeChartObjects();
  Global::ComputeChartScale(kW, kH);
  platform::printer::SetInstalledPrintersSource([] { return QStringList(); });
  Print::SetRepaint([] {});
  return true;
}

void PrintOnce(QWidget& picture, const QString& pdf) {
  // The path is captured by value, since the source stays set after PrintOnce returns.
  Print::SetPageSource([pdf]() -> std::shared_ptr<platform::printer::Printer> {
    return std::make_shared<platform::printer::QtPrinter>(QString(), pdf);
  });
  // Queued before PrintMap, because the shot fires only once an event loop runs; it then accepts
  // the page setup form if that is loaded.
  QTimer::singleShot(0, [] {
    if (fmPageSetup* d = fmPageSetup::Loaded()) d->cmdPaperSizeOkClick();
  });
  Print::PrintMap(&picture);
}

void BM_PrintMap(benchmark::State& state) {
  if (!Prepare(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no sky data");
    return;
  }
  QTemporaryDir folder;
  if (!folder.isValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  QWidget picture;
  picture.resize(900, 675);
  const QString pdf = folder.filePath(QStringLiteral("printmap.pdf"));
  // Each round overwrites the same file, so pdf_bytes is the size of the last one, read while the
  // temporary folder still exists.
  for (auto _ : state) PrintOnce(picture, pdf);
  state.counters["objects"] = Global::ChartObjectList().count;
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
}

// The primitives of one recorded print, drawn with plain QPainter calls.
void BM_PlainPdf(benchmark::State& state) {
  if (!Prepare(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no sky data");
    return;
  }
  QWidget picture;
  picture.resize(900, 675);
  // Held here as well as by the page source, so that the operations can be replayed after PrintMap
  // returns. The recording itself is not timed.
  auto recorder = std::make_shared<platform::printer::Recorder>();
  Print::SetPageSource([recorder]() -> std::shared_ptr<platform::printer::Printer> { return recorder; });
  QTimer::singleShot(0, [] {
    if (fmPageSetup* d = fmPageSetup::Loaded()) d->cmdPaperSizeOkClick();
  });
  Print::PrintMap(&picture);
  QTemporaryDir folder;
  if (!folder.isValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const QString pdf = folder.filePath(QStringLiteral("plain.pdf"));
  using Kind = platform::printer::Recorder::Kind;
  for (auto _ : state) {
    // Writer and painter live for one iteration. The painter, declared later, is destroyed first,
    // so finishing the PDF falls inside the timed work.
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(1200);
    QPainter p(&writer);
    // Maps 1440 recorded units to 1200 dots, one inch at this resolution; the 160 unit font below
    // thus comes out at 8 points.
    p.scale(1200 / 1440.0, 1200 / 1440.0);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    p.setPen(pen);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(160);
    p.setFont(font);
    for (const auto& op : recorder->ops) {
      switch (op.kind) {
        case Kind::Line: p.drawLine(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)); break;
        case Kind::Circle:
          p.setBrush(op.fillStyle == 0 ? QBrush(QColor(72, 72, 72)) : QBrush(Qt::NoBrush));
          p.drawEllipse(QPointF(op.x1, op.y1), op.r, op.r * op.aspect);
          break;
        case Kind::Box:
        case Kind::BoxFilled: p.drawRect(QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2))); break;
        // drawText places the baseline, so the text is moved down by 120, three quarters of the
        // font's pixel size.
        case Kind::Text: p.drawText(QPointF(op.x1, op.y1 + 120), op.text); break;
        default: break;
      }
    }
  }
  // Counts all recorded operations, including the kinds the switch passes over.
  state.counters["primitives"] = static_cast<double>(recorder->ops.size());
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
}

BENCHMARK(BM_PrintMap)->Arg(120)->Arg(20)->ArgNames({"field"})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainPdf)->Arg(120)->Arg(20)->ArgNames({"field"})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("KIVRA_TEST_DATA")) qputenv("KIVRA_TEST_DATA", KIVRA_SOURCE_DIR);
  QApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
