// The printer layer's Qt back end: paper codes, orientation, the page in
// whole twips, and an abandoned document's file removed.
#include <QFile>

#include "printing/tests/PrintTestSupport.h"

namespace printtest {
namespace {

using platform::printer::QtPrinter;

struct PaperCase {
  const char* name;
  int16_t code, orientation;
  float W, H;  // twips, 20 to the point
};
// Sides are rounded to whole points before becoming twips: A4 is 595 x 842 points, so 595 * 20 =
// 11900 and 842 * 20 = 16840. Landscape swaps the two.
const PaperCase kPaper[] = {
    {"A4 portrait", 9, platform::printer::kPortrait, 11900, 16840},
    {"A4 landscape", 9, platform::printer::kLandscape, 16840, 11900},
    {"letter", 1, platform::printer::kPortrait, 12240, 15840},
    {"A3", 8, platform::printer::kPortrait, 16840, 23820},  // 842 x 1191 points
};

TEST(PrinterLayer, PaperCodesGiveTheSheetInWholeTwips) {
  const QString pdf = QStringLiteral(KIVRA_BUILD_DIR "/printer_layer_paper.pdf");
  for (const PaperCase& c : kPaper) {
    SCOPED_TRACE(c.name);
    QtPrinter printer(QString(), pdf);
    printer.SetPaperSize(c.code);
    printer.SetOrientation(c.orientation);
    EXPECT_FLOAT_EQ(printer.Width(), c.W);
    EXPECT_FLOAT_EQ(printer.Height(), c.H);
    // EXPECT_FLOAT_EQ tolerates a tiny difference; this line doesn't, so a fraction of a twip
    // fails.
    EXPECT_EQ(printer.Width(), std::floor(printer.Width()));
  }
}

TEST(PrinterLayer, ACodeOutsideTheListIsRefused) {
  // The valid codes run from 1 to 41, so 0 and 42 are the nearest ones outside.
  for (int16_t code : {0, 42, -1}) {
    SCOPED_TRACE(code);
    QtPrinter printer(QString(), QStringLiteral(KIVRA_BUILD_DIR "/printer_layer_refused.pdf"));
    EXPECT_THROW(printer.SetPaperSize(code), platform::printer::PrinterError);
    // The recorder must refuse the same codes, or tests using it would accept paper that the Qt
    // printer rejects.
    Recorder recorder;
    EXPECT_THROW(recorder.SetPaperSize(code), platform::printer::PrinterError);
  }
}

TEST(PrinterLayer, AnAbandonedDocumentLeavesNoFile) {
  const QString pdf = QStringLiteral(KIVRA_BUILD_DIR "/printer_layer_abandoned.pdf");
  QFile::remove(pdf);
  {
    // The block destroys the printer before the file is looked for, so its destructor can't bring
    // the file back unnoticed.
    QtPrinter printer(QString(), pdf);
    printer.SetPaperSize(9);
    printer.Line(0, 0, 1000, 1000, 0);
    printer.KillDoc();
  }
  EXPECT_FALSE(QFile::exists(pdf));
  {
    // The same path finished with EndDoc does leave a file, which shows that KillDoc was the
    // reason for its absence above.
    QtPrinter printer(QString(), pdf);
    printer.SetPaperSize(9);
    EXPECT_GT(printer.PrintQuality(), 300);  // high resolution
    printer.FillStyle = platform::printer::kFillDownwardDiagonal;
    printer.Circle(5000, 5000, 1000, 0, 1.0);
    printer.EndDoc();
  }
  EXPECT_TRUE(QFile::exists(pdf));
}

}  // namespace
}  // namespace printtest
