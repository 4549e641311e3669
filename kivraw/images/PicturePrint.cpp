// Printing a picture window's image: one page, the picture at its corner.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "images/Picture.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/SystemServices.h"

namespace Picture {

// Runs page setup, picks a printer or a PDF file, then draws one page. Each printer error after
// the setup ends in fail, so the document is dropped and the status goes back to 1.
void PrintPicture(const QImage& picture, float width, float height) {
  using namespace platform::printer;
  PictureHost& host = CurrentPictureHost();
  // Preset to -1, so a page setup that returns true and leaves the mode alone counts as a
  // go-ahead; a false return becomes 0 and ends here.
  Print::PageSetupMode() = -1;
  if (!host.PageSetup()) Print::PageSetupMode() = 0;
  if (Print::PageSetupMode() == 0) return;
  QString pdf = host.PrintFile();
  if (pdf.isEmpty() && InstalledPrinters().isEmpty()) {
    // No printer: the page goes into a PDF file the user names.
    CommonDialogs::FileRequest request;
    request.save = true;
    request.confirmOverwrite = true;
    request.filters = {QStringLiteral("PDF (*.pdf)")};
    pdf = CommonDialogs::ChooseFile(request);
    if (pdf.isEmpty()) return;
  }
  // With a PDF path the printer name stays empty, so only one of the two is given.
  QtPrinter page(pdf.isEmpty() ? System::CurrentPrinterName() : QString(), pdf);
  const auto fail = [&page](int16_t message) {
    page.KillDoc();
    // The first two steps can fail before the wait cursor is set, hence the test.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    System::ShowMessage(message, 0);
    System::ShowStatus(1);
  };
  try {
    page.SetColorMode(Param::Int(Param::Color_printing) == 1 ? kColorColour : kColorMonochrome);
  } catch (const PrinterError&) {
    fail(302);
    return;
  }
  try {
    page.SetPaperSize(Param::Int(Param::Paper_size));
  } catch (const PrinterError&) {
    fail(303);
    return;
  }
  try {
    page.SetOrientation(Param::Int(Param::Orientation_map_portrait) == 1 ? kPortrait : kLandscape);
    page.SetPrintQuality(kQualityHigh);
    System::ShowStatus(16);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter* painter = page.Painter();
    // Thrown so that a missing painter takes the same way out as a printer error.
    if (!painter) throw PrinterError("no painter");
    // The picture is stretched to width by height, whatever its own pixel size.
    painter->drawImage(QRectF(0, 0, width, height), picture);
    page.EndDoc();
  } catch (const PrinterError&) {
    fail(302);
    return;
  }
  QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
}

}  // namespace Picture
