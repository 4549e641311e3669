// Chart printing: the printed chart, the page setup dialog that every print
// command shows first, the page geometry and the printed symbols.
//
// Page positions are twips from the sheet's top-left corner, y downwards.
// Colours are Windows RGB values (red in the lowest byte).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace platform::printer {
class Printer;
}

namespace Print {

// ---- the print protocol ------------------------------------------------------

// -1 while a print command waits for confirmation (and after OK), 0 after
// Cancel: the command prints only when it is not 0 once the dialog returns.
int16_t& PageSetupMode();

// Print.PrintMap: the page setup in printing mode, then the printed chart
// of `picMap` (its size sets the star sizes, symbol mode and label limits).
void PrintMap(QWidget* picMap);
// fmPageSetup shown modal; `mode` 0 changes the page settings without printing.
void ShowPageSetup(int16_t mode);

// Registers PrintMap and ShowPageSetup as module entries (settings/Entries.h).
// Called once by the main window's start.
void RegisterCommands();

// The printer a print draws on: by default the installed printer chosen in
// the page setup, or a PDF file when no printer is installed. Tests install
// their own (a recorder, or a PDF file); an empty function restores the default.
using PageSource = std::function<std::shared_ptr<platform::printer::Printer>()>;
void SetPageSource(PageSource source);
// Asks where the PDF file goes when no printer is installed (empty: cancelled).
using PdfPathChooser = std::function<QString()>;
void SetPdfPathChooser(PdfPathChooser chooser);
// The page setup in printing mode, the first step of every print: true
// when the user confirmed it, false after Cancel or the title-bar close.
bool ConfirmPageSetup();
// The file a print without an installed printer writes: asked through the
// PDF chooser, ".pdf" added to a name typed without extension. Empty when
// the user cancelled.
QString AskPdfPath();
// The printer of a printed list (ephemeris, planner): the installed printer
// chosen in the page setup or, with none installed, a PDF file asked with
// AskPdfPath. nullptr when the user cancelled that question.
std::unique_ptr<QPrinter> MakeListPrinter();
// After a print into a PDF file: says which file was written.
void ConfirmPdfWritten(const QString& path);
// Runs while the page is drawn, where the main window and its picture are
// repainted (no pending events are processed: nothing may change the chart
// lists in the middle of a page). Installed by the main window.
void SetRepaint(std::function<void()> repaint);

// The printer font dialog, answerable by tests.
struct FontChoice {
  QString name;
  float size = 8;
  bool bold = false, italic = false;
};
class FontChooser {
 public:
  virtual ~FontChooser() = default;
  // Starts on `current`; false when the user cancels.
  virtual bool Choose(FontChoice& current) = 0;
};
// Installs `chooser` (nullptr: the program's QFontDialog); returns the previous one.
FontChooser* SetFontChooser(FontChooser* chooser);
FontChooser& CurrentFontChooser();

// ---- page geometry and symbols -------------------------------------------------

// Where the chart lies on the page: X = CentreX + x * Scale, Y = CentreY -
// y * Scale for a chart-plane point (x, y). Kept after a print.
struct PrintGeometryRecord {
  float Scale = 1;       // twips per chart-plane unit
  float HalfWidth = 1;   // half width of the chart frame, twips
  float HalfHeight = 1;  // half height of the chart frame, twips
  float CentreX = 0;     // twips
  float CentreY = 0;
  int16_t QualityFlag = 0;  // -1 when the printer prints above 300 dpi
};
PrintGeometryRecord& PrintGeometry();

inline float PageX(double x) { return static_cast<float>(PrintGeometry().CentreX + static_cast<float>(x) * PrintGeometry().Scale); }
inline float PageY(double y) { return static_cast<float>(PrintGeometry().CentreY - static_cast<float>(y) * PrintGeometry().Scale); }

// Fits the chart of ViewState to a page of `width` x `height` twips. False
// when Field_square is 0 and the page or field height is 0 (a division by
// zero; PrintGeometry is then unchanged).
bool ComputePrintScale(float width, float height);

// One fixed-size symbol centred on (x, y): family 1 solar-system bodies,
// asteroids and comets (codes 1..14), family 2 deep-sky kinds (code = kind).
// Size mode: family 1 tells 2 (small) from the rest; family 2 tells 4 and 3
// from the rest.
void PrintObjectSymbol(platform::printer::Printer& page, int family, int16_t sizeMode, int16_t code, float x,
                       float y);

}  // namespace Print
