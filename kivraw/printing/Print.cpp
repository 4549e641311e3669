// The chart print: page setup, printer set-up, geometry, every layer in its
// order, the date line and the user's text, and the end of the document.
#include "printing/Print.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <climits>
#include <numbers>

#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/DrawPicture.h"
#include "chart/ModuleLayers.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "platform/printer/Printer.h"
#include "printing/PrintLayers.h"
#include "printing/fmPageSetup.h"
#include "settings/CommonDialogs.h"
#include "settings/Entries.h"
#include "settings/FileNames.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"

namespace Print {

namespace {
using namespace platform::printer;

PageSource& Source() {
  static PageSource source;
  return source;
}
PdfPathChooser& PdfChooser() {
  static PdfPathChooser chooser;
  return chooser;
}
std::function<void()>& Repaint() {
  static std::function<void()> repaint;
  return repaint;
}

bool On(Param::IntegerSetting s) { return Param::Int(s) == 1; }

// The title of the print's own boxes and the text saying where a PDF went.
constexpr int kPrintTitle = 3;
constexpr int kPdfWrittenMessage = 5922;

// Why a print ended early: the message of its range (0: none).
struct PrintFailure {
  int16_t message;
};

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

// The printer, or the PDF file (`pdfPath`) the user names when none is
// installed; nullptr when he cancels.
std::unique_ptr<Printer> DefaultPage(QString* pdfPath) {
  if (!InstalledPrinters().isEmpty()) return std::make_unique<QtPrinter>(System::CurrentPrinterName(), QString());
  *pdfPath = AskPdfPath();
  if (pdfPath->isEmpty()) return nullptr;
  return std::make_unique<QtPrinter>(QString(), *pdfPath);
}

// The page in the main window and its picture are repainted; pending events
// are not processed, so no handler changes the lists being printed.
void RepaintWindow(QWidget* picMap) {
  if (Repaint()) {
    Repaint()();
  } else if (picMap) {
    picMap->window()->repaint();
    picMap->repaint();
  }
}

bool BothFields() {
  const Global::ViewStateRecord& v = Global::ViewState();
  return v.FieldWidth > static_cast<float>(std::numbers::pi / 360) &&
         v.FieldHeight > static_cast<float>(std::numbers::pi / 360);
}

void PrintPaths(Printer& P) {
  QPainter* painter = P.Painter();
  if (!painter) return;
  Draw::PictureState state;
  Draw::Picture page(*painter, state, P.Width(), P.Height());
  Solsys::PrintSurface surface;
  surface.scale = PrintGeometry().Scale;
  surface.centreX = PrintGeometry().CentreX;
  surface.centreY = PrintGeometry().CentreY;
  surface.pointSymbol = [&P, &page](int body, float x, float y) {
    PrintObjectSymbol(P, 1, 2, static_cast<int16_t>(body + 1), x, y);
    // The symbol set the painter's pen and brush behind the picture's back.
    page.painter();
  };
  Solsys::PrintSolarSystemPaths(page, surface);
}

// The layers of the page, in drawing order. Throws PrintFailure.
void PrintLayers(Printer& P, PrintContext& c, QWidget* picMap) {
  P.FillStyle = kFillTransparent;
  P.DrawStyle = kDrawSolid;
  try {
    PrintFrame(P);  // the first drawing opens the document
  } catch (const PrinterError&) {
    throw PrintFailure{872};
  }
  RepaintWindow(picMap);
  const bool both = BothFields();
  if (On(Param::Display_horizon) && both) {
    PrintHorizon(P);
    CollectCompassPositions(P, c);
  }
  if (On(Param::Milkyway_displayed) && both) PrintMilkyWay(P);
  PrintFieldMarkers(P);
  if (On(Param::Grid_displayed)) PrintGridLines(P, c);
  if (On(Param::Grid_displayed) && Param::Int(Param::Grid_type) == 1 && On(Param::Display_horizon) && both)
    PrintHorizon(P);
  if (On(Param::Constellation_displayed) && both) PrintConstellationFigures(P, c);
  if (On(Param::Solsys_ecliptic) && both) PrintEcliptic(P, c);
  if (On(Param::Meridian_displayed) && both) PrintMeridian(P, c);
  if (On(Param::Constellation_boundaries_displayed) && both) PrintConstellationBoundaries(P, c);
  PrintMask(P, c);
  if (On(Param::Field_border)) PrintFieldRectangle(P);
  if (On(Param::Field_square) && On(Param::Field_circle)) PrintFieldCircle(P);
  // Symbols and labels are cut at the frame: past it is the page's margin,
  // and a symbol filled white across the frame would erase its line.
  P.SetClip(FrameRect());
  if (On(Param::Display_deepsky)) PrintExtendedObjectsLayer(P, c);
  PrintDeepSkyLayer(P, c);
  PrintStars(P, c);
  if (On(Param::Solsys_ac) || On(Param::Solsys_paths)) {
    if (const auto& print = Draw::ModuleLayers().printAsteroidsAndComets) print(P);
  }
  if (On(Param::Solsys_paths)) PrintPaths(P);
  if (On(Param::Grid_displayed) && !c.gridLabels.empty()) PrintGridLabels(P, c);
  PrintCompassLabels(P, c);
  if (On(Param::Constellation_names_displayed)) PrintConstellationNames(P);
  if (On(Param::Solsys_display)) PrintSolarSystem(P);
  if (On(Param::Print_datetime)) PrintDateLine(P);
  PrintUserText(P);
  P.SetClip(QRectF());
  // The frame's line once more, over the inner halves of what was cut at it.
  PrintFrame(P);
  if (On(Param::Field_border)) PrintFieldRectangle(P);
}

// Night vision is for the screen: a page (or the PDF file standing for one)
// is read later by daylight, so it is printed with the day's chart colours
// and star colours, which night vision keeps aside while it is on.
class DayColours {
 public:
  DayColours() : shown_(Tables::ChartColors()), shownSao_(Param::Int(Param::Colored_SAO_stars)) {
    std::array<int32_t, Tables::kChartColorCount> day{};
    int16_t daySao = 0;
    swapped_ = NightVision::DayValues(day, daySao);
    if (!swapped_) return;
    Tables::ChartColors() = day;
    Param::Int(Param::Colored_SAO_stars) = daySao;
  }
  ~DayColours() {
    if (!swapped_) return;
    Tables::ChartColors() = shown_;
    Param::Int(Param::Colored_SAO_stars) = shownSao_;
  }
  DayColours(const DayColours&) = delete;
  DayColours& operator=(const DayColours&) = delete;

 private:
  std::array<int32_t, Tables::kChartColorCount> shown_;
  int16_t shownSao_;
  bool swapped_ = false;
};

// Steps 2 to 10 on `P`. Throws PrintFailure.
void PrintPage(Printer& P, QWidget* picMap) {
  const DayColours dayColours;
  try {
    P.SetColorMode(On(Param::Color_printing) ? kColorColour : kColorMonochrome);
  } catch (const PrinterError&) {
    throw PrintFailure{302};
  }
  try {
    P.SetPaperSize(Param::Int(Param::Paper_size));
  } catch (const PrinterError&) {
    throw PrintFailure{303};
  }
  try {
    P.SetOrientation(On(Param::Orientation_map_portrait) ? kPortrait : kLandscape);
    PrintGeometry().QualityFlag = P.PrintQuality() > 300 ? -1 : 0;
    P.SetPrintQuality(kQualityHigh);
  } catch (const PrinterError&) {
    throw PrintFailure{302};
  }
  PrintContext c;
  c.W = std::floor(P.Width());
  c.H = std::floor(P.Height());
  c.tx = Tables::TwipsPerPixel.x;
  c.ty = Tables::TwipsPerPixel.y;
  c.compassX.fill(-1000);
  c.compassY.fill(-1000);
  P.HatchSpacing = 8 * c.tx;
  if (!ComputePrintScale(c.W, c.H)) throw PrintFailure{302};

  System::ShowStatus(16);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RepaintWindow(picMap);

  if (picMap) {
    c.pictureW = static_cast<float>(picMap->width() * c.tx);
    c.pictureH = static_cast<float>(picMap->height() * c.ty);
  } else {
    c.pictureW = static_cast<float>(Global::ChartScale().CentreX * 2);
    c.pictureH = static_cast<float>(Global::ChartScale().CentreY * 2);
  }
  const int32_t shift = static_cast<int32_t>(Draw::ComputeStarSizeShift(c.pictureW, c.pictureH)) +
                        static_cast<int32_t>(Param::Int(Param::SizeShift));
  if (shift < INT16_MIN || shift > INT16_MAX) throw PrintFailure{302};
  c.starShift = static_cast<int16_t>(shift);

  try {
    PrintLayers(P, c, picMap);
    P.EndDoc();
  } catch (const PrinterError&) {
    throw PrintFailure{302};
  }
}

}  // namespace

bool ConfirmPageSetup() {
  PageSetupMode() = -1;
  ShowPageSetup(-1);
  return PageSetupMode() != 0;
}

QString AskPdfPath() {
  const QString typed = PdfChooser() ? PdfChooser()()
                                     : CommonDialogs::AskFileName(QApplication::activeWindow(), true,
                                                                  Messages::Text(871), QString(), kPdfFilter);
  return FileNames::WithFilterExtension(typed, kPdfFilter);
}

std::unique_ptr<QPrinter> MakeListPrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (InstalledPrinters().isEmpty()) {
    const QString path = AskPdfPath();
    if (path.isEmpty()) return nullptr;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
  } else {
    System::SelectDefaultPrinter();
    const QString name = System::CurrentPrinterName();
    if (!name.isEmpty()) printer->setPrinterName(name);
  }
  return printer;
}

void ConfirmPdfWritten(const QString& path) {
  System::MessageBox box;
  box.title = Messages::Text(kPrintTitle);
  box.text = Messages::Text(kPdfWrittenMessage) + QStringLiteral("\n") + path;
  box.icon = System::Icon::Information;
  System::Show(box);
}

void SetPageSource(PageSource source) { Source() = std::move(source); }
void SetPdfPathChooser(PdfPathChooser chooser) { PdfChooser() = std::move(chooser); }
void SetRepaint(std::function<void()> repaint) { Repaint() = std::move(repaint); }

void PrintMap(QWidget* picMap) {
  PageSetupMode() = -1;
  fmPageSetup::ShowModal(-1);
  if (PageSetupMode() == 0) return;

  QString pdfPath;
  std::shared_ptr<Printer> page = Source() ? Source()() : DefaultPage(&pdfPath);
  if (!page) return;
  const QPointer<QWidget> picture(picMap);
  try {
    PrintPage(*page, picture);
  } catch (const PrintFailure& failure) {
    // A document that a failure leaves open is abandoned (a partial PDF removed).
    page->KillDoc();
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (failure.message != 0) System::ShowMessage(failure.message, 0);
    System::ShowStatus(1);
    return;
  }
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
  if (!pdfPath.isEmpty()) ConfirmPdfWritten(pdfPath);
}

void ShowPageSetup(int16_t mode) {
  PageSetupMode() = mode;
  fmPageSetup::ShowModal(mode);
}

void RegisterCommands() {
  Commands::RegisterEntry(Entries::PrintMap, PrintMap);
  Commands::RegisterEntry(Entries::ShowPageSetup, ShowPageSetup);
}

}  // namespace Print

namespace Print {
namespace {

// The module's state, in one place for the whole run (Print.h says what
// each part holds).
struct PrintState {
  int16_t pageSetupMode = 0;
  PrintGeometryRecord printGeometry;
};

PrintState& PrintModule() {
  static PrintState state;
  return state;
}

}  // namespace

int16_t& PageSetupMode() { return PrintModule().pageSetupMode; }
PrintGeometryRecord& PrintGeometry() { return PrintModule().printGeometry; }

}  // namespace Print
