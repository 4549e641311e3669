// The printed chart as a PDF file, read back with poppler-utils: vector
// output with embedded fonts, star discs where the page geometry puts them,
// every text inside the page.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>
#include <cmath>

#include "chart/Solsys.h"
#include "chart/tests/SkyScenes.h"
#include "printing/tests/PrintTestSupport.h"

namespace printtest {
namespace {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool HasPoppler() {
  for (const char* tool : {"pdftoppm", "pdfimages", "pdffonts", "pdftotext"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) return false;
  return true;
}

// Centroid (pixels) of the disc-grey pixels within `radius` of (x, y).
QPointF DiscCentre(const QImage& page, double x, double y, int radius) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int py = static_cast<int>(y) - radius; py <= static_cast<int>(y) + radius; ++py) {
    for (int px = static_cast<int>(x) - radius; px <= static_cast<int>(x) + radius; ++px) {
      if (px < 0 || py < 0 || px >= page.width() || py >= page.height()) continue;
      const QColor c = page.pixelColor(px, py);
      if (std::abs(c.red() - 72) < 12 && std::abs(c.green() - 72) < 12 && std::abs(c.blue() - 72) < 12) {
        sx += px;
        sy += py;
        ++n;
      }
    }
  }
  return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

class PdfTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    picture.resize(600, 600);
    if (!skyscenes::HasSkyData(data)) GTEST_SKIP() << "no catalogue data in " << data.toStdString();
    if (!HasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    // The ephemeris range of this test's settings, not of the last test's.
    Param::Txt(Param::Catalog_path) = data;
    Solsys::InitSolarSystem();
  }
  // Prints the chart into the file `pdf` through the Qt printer, the page
  // setup confirmed.
  void PrintPdf(const QString& pdf) {
    QFile::remove(pdf);
    Print::SetPageSource([pdf]() -> std::shared_ptr<platform::printer::Printer> {
      return std::make_shared<platform::printer::QtPrinter>(QString(), pdf);
    });
    ConfirmPageSetup();
    Print::PrintMap(&picture);
  }
  // The page of `pdf` rendered at `dpi` into `base`.png.
  static QImage Render(const QString& pdf, const QString& base, int dpi) {
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
  }
  // The Orion chart a user prints: 5h35m, -5 degrees, a field of 30 degrees.
  static void ComputeOrion30(const QString& data) {
    skyscenes::Compute(skyscenes::Scene::M42Field, data, 9000, 9000);
    skyscenes::SetFieldView(5, 35, 0, 5, 0, 0, true, 30);
    View::ApplyViewSettings();
    Global::ComputeChartObjects();
    Global::ComputeChartScale(9000, 9000);
  }
  const QString data = skyscenes::DataFolder();
  QWidget picture;
};

TEST_F(PdfTest, OrionPrintsAsVectorsAtTheExactScale) {
  skyscenes::Compute(skyscenes::Scene::Orion60, data, 9000, 9000);
  Param::Int(Param::Solsys_planetary_pos) = 1;
  Param::Int(Param::Solsys_display) = 1;
  Param::Int(Param::Solsys_paths) = 1;
  Param::Int(Param::Meridian_displayed) = 1;
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,0,1,0,0,0,0");  // Saturn, in Gemini
  Param::Dbl(Param::Sstraj_from) = 2453250.5;
  Param::Dbl(Param::Sstraj_to) = 2453450.5;
  Param::Int(Param::Sstraj_step) = 10;
  Param::Int(Param::Sstraj_step_type) = 3;
  Param::Txt(Param::Page_setup_text0) = QStringLiteral("Orion, 60 degrees");
  Solsys::InitSolarSystem();
  Solsys::ComputeSolarSystem();

  for (int16_t colour : {1, 0}) {
    SCOPED_TRACE(colour);
    Param::Int(Param::Color_printing) = colour;
    const QString base = QStringLiteral(KIVRA_BUILD_DIR "/printed_orion_%1").arg(colour ? "colour" : "mono");
    const QString pdf = base + QStringLiteral(".pdf");
    PrintPdf(pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(Messages().empty());

    // Vectors only, and the texts' fonts embedded.
    const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join(QLatin1Char('\n')).toStdString();  // the two header lines
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral(" yes "))) << fonts.toStdString();

    // Every text lies inside the page.
    const QString words = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const auto pm = pageRe.match(words);
    ASSERT_TRUE(pm.hasMatch());
    const double pw = pm.captured(1).toDouble(), ph = pm.captured(2).toDouble();
    const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)<"));
    int count = 0;
    for (auto it = wordRe.globalMatch(words); it.hasNext();) {
      const auto m = it.next();
      ++count;
      EXPECT_GE(m.captured(1).toDouble(), -0.5) << m.captured(5).toStdString();
      EXPECT_LE(m.captured(3).toDouble(), pw + 0.5) << m.captured(5).toStdString();
      EXPECT_GE(m.captured(2).toDouble(), -0.5) << m.captured(5).toStdString();
      EXPECT_LE(m.captured(4).toDouble(), ph + 0.5) << m.captured(5).toStdString();
    }
    EXPECT_GT(count, 20);
    EXPECT_TRUE(words.contains(QStringLiteral("Orion,")));

    const QImage page = Render(pdf, base, 300);
    ASSERT_FALSE(page.isNull());
    if (colour) continue;

    // The two largest star discs: their distance on paper is their
    // chart-plane distance times the printed scale.
    const auto& list = Global::ChartObjectList();
    std::vector<const DrawnObject*> stars;
    for (int i = 0; i < list.count; ++i)
      if (list.items[static_cast<size_t>(i)].kind == 0) stars.push_back(&list.items[static_cast<size_t>(i)]);
    ASSERT_GE(stars.size(), 2u);
    std::partial_sort(stars.begin(), stars.begin() + 2, stars.end(),
                      [](const DrawnObject* a, const DrawnObject* b) { return a->size1 > b->size1; });
    const double dotsPerTwip = 300.0 / 1440.0;
    QPointF found[2];
    for (int k = 0; k < 2; ++k) {
      const double x = Print::PageX(stars[static_cast<size_t>(k)]->x) * dotsPerTwip;
      const double y = Print::PageY(stars[static_cast<size_t>(k)]->y) * dotsPerTwip;
      found[k] = DiscCentre(page, x, y, 25);
      ASSERT_GE(found[k].x(), 0) << k;
    }
    const double expectedMm = std::hypot(stars[0]->x - stars[1]->x, stars[0]->y - stars[1]->y) *
                              Print::PrintGeometry().Scale / 1440.0 * 25.4;
    const double foundMm = std::hypot(found[0].x() - found[1].x(), found[0].y() - found[1].y()) / 300.0 * 25.4;
    EXPECT_NEAR(foundMm, expectedMm, 0.5);
  }
}

// The views of the screen tests, and the Orion chart a user prints: each
// printed to a PDF file without a single box, the named outline in the
// field printed with its label. Every extended object the printed chart
// meets is one the screen draws silently; a box per object would hold the
// print at each until the user closes it.
struct PrintedView {
  const char* name;
  skyscenes::Scene scene;
  bool orion30;              // the Orion chart of 30 degrees instead of the scene
  const char* outlineLabel;  // a named extended object's label; nullptr: none in the field
};
const PrintedView kPrintedViews[] = {
    {"southern horizon, 90 degrees", skyscenes::Scene::Horizon90, false, "Rosette Nebulae"},
    {"Orion, 60 degrees", skyscenes::Scene::Orion60, false, "Rosette Nebulae"},
    {"M 42, 2 degrees, drawn as its outline", skyscenes::Scene::M42Field, false, nullptr},
    {"Orion at 5h35m -5 degrees, 30 degrees", skyscenes::Scene::M42Field, true, "Rosette Nebulae"},
};

TEST_F(PdfTest, TheScreenViewsPrintWithoutABox) {
  for (const PrintedView& row : kPrintedViews) {
    SCOPED_TRACE(row.name);
    sink.boxes.clear();
    if (row.orion30) {
      ComputeOrion30(data);
    } else {
      skyscenes::Compute(row.scene, data, 9000, 9000);
    }
    const QString pdf = QStringLiteral(KIVRA_BUILD_DIR "/printed_view.pdf");
    PrintPdf(pdf);
    EXPECT_TRUE(QFile::exists(pdf));
    for (const System::MessageBox& b : sink.boxes) ADD_FAILURE() << b.text.toStdString();
    if (row.outlineLabel) {
      const QString words = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
      EXPECT_TRUE(words.contains(QLatin1String(row.outlineLabel)));
    }
  }
}

// How the frame's line looks on a page rendered at `dpi`: along each edge,
// the longest run (mm) where no dark dot lies within a dot of the line, and
// the dark dots in the band just outside the frame, where only white belongs.
struct EdgeScan {
  const char* edge;
  double longestGapMm = 0;
  int darkOutside = 0;
};
bool Dark(const QImage& page, int x, int y) {
  if (x < 0 || y < 0 || x >= page.width() || y >= page.height()) return false;
  return qGray(page.pixel(x, y)) < 160;
}
std::vector<EdgeScan> ScanFrame(const QImage& page, double dpi) {
  const Print::PrintGeometryRecord& g = Print::PrintGeometry();
  const double k = dpi / 1440.0;
  const int left = static_cast<int>(std::lround((g.CentreX - g.HalfWidth) * k));
  const int right = static_cast<int>(std::lround((g.CentreX + g.HalfWidth) * k));
  const int top = static_cast<int>(std::lround((g.CentreY - g.HalfHeight) * k));
  const int bottom = static_cast<int>(std::lround((g.CentreY + g.HalfHeight) * k));
  constexpr int kNear = 2;         // dots either side of the line's computed place
  const int band = static_cast<int>(dpi * 5 / 25.4);  // 5 mm outside the frame
  struct Edge {
    const char* name;
    bool vertical;
    int line, from, to, outward;
  };
  const Edge edges[] = {{"top", false, top, left, right, -1},
                        {"bottom", false, bottom, left, right, 1},
                        {"left", true, left, top, bottom, -1},
                        {"right", true, right, top, bottom, 1}};
  std::vector<EdgeScan> scans;
  for (const Edge& e : edges) {
    EdgeScan s{e.name};
    int gap = 0, longest = 0;
    for (int along = e.from; along <= e.to; ++along) {
      bool dark = false;
      for (int across = e.line - kNear; across <= e.line + kNear && !dark; ++across)
        dark = e.vertical ? Dark(page, across, along) : Dark(page, along, across);
      gap = dark ? 0 : gap + 1;
      longest = std::max(longest, gap);
      for (int d = kNear + 1; d <= band; ++d) {
        const int across = e.line + e.outward * d;
        s.darkOutside += e.vertical ? Dark(page, across, along) : Dark(page, along, across);
      }
    }
    s.longestGapMm = longest / dpi * 25.4;
    scans.push_back(s);
  }
  return scans;
}

// The Orion chart has stars, deep-sky symbols with a white fill and labels
// across all four edges of its frame: the frame's line stays whole on the
// page, and nothing of the chart reaches past it.
TEST_F(PdfTest, TheFrameLineIsWholeOnAllFourEdges) {
  ComputeOrion30(data);
  constexpr int kDpi = 300;
  for (int16_t colour : {0, 1}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Param::Int(Param::Color_printing) = colour;
    const QString base = QStringLiteral(KIVRA_BUILD_DIR "/printed_frame_%1").arg(colour ? "colour" : "mono");
    const QString pdf = base + QStringLiteral(".pdf");
    PrintPdf(pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    const QImage page = Render(pdf, base, kDpi);
    ASSERT_FALSE(page.isNull());
    for (const EdgeScan& s : ScanFrame(page, kDpi)) {
      EXPECT_EQ(s.longestGapMm, 0) << s.edge;
      EXPECT_EQ(s.darkOutside, 0) << s.edge;
    }
  }
}

}  // namespace
}  // namespace printtest
