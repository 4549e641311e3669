// The layers of the printed chart, in the order the print draws them, and
// what they share during one print. Every layer draws on the page it is
// given and places chart-plane points with PrintGeometry.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "chart/ChartStyle.h"
#include "helvo/helvo_records.h"

namespace platform::printer {
class Printer;
}

namespace Print {

using platform::printer::Printer;

constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr int32_t kDarkGrey = Rgb(72, 72, 72);
constexpr int32_t kLightGrey = Rgb(192, 192, 192);
constexpr int32_t kHatchGrey = Rgb(64, 64, 64);

// What the layers of one print share.
struct PrintContext {
  float W = 0, H = 0;               // page, whole twips
  float tx = 15, ty = 15;           // twips of a screen pixel
  float pictureW = 0, pictureH = 0; // the chart picture box, screen twips
  int16_t starShift = 0;
  // The grid label table: at most 64 labels, in the order the lines found them.
  struct GridLabel {
    double x = 0, y = 0;
    int16_t side = 0;  // -1 for the kinds -1002 and -1004
    QString text;
  };
  std::vector<GridLabel> gridLabels;
  // The compass label table: page x, y of each name, x -1000 when none.
  std::array<double, 8> compassX{}, compassY{};
  bool constellationFiguresWalked = false;
};
constexpr int kPrintGridLabelCapacity = 64;

// The colour rule: the ChartColors entry in colour printing, else black.
bool ColourPrinting();
int32_t LayerColour(int entry);
// Grid line colour (also the border of the grid label boxes).
int32_t GridColour();

// ---- inline layers --------------------------------------------------------------
// The chart frame on the page (twips).
QRectF FrameRect();
void PrintFrame(Printer& P);
void CollectCompassPositions(Printer& P, PrintContext& c);
void PrintGridLines(Printer& P, PrintContext& c);
void PrintConstellationFigures(Printer& P, PrintContext& c);
// 1.0 at a field of 5 degrees or less, 0.25 to 30 degrees, else 0.125.
float MarginFactor(float fieldWidth);
void PrintEcliptic(Printer& P, const PrintContext& c);
void PrintMeridian(Printer& P, const PrintContext& c);
void PrintConstellationBoundaries(Printer& P, PrintContext& c);
void PrintMask(Printer& P, const PrintContext& c);
void PrintFieldRectangle(Printer& P);
void PrintFieldCircle(Printer& P);
// 0..3 for the picture's area (square twips) and the larger field.
int16_t SymbolModeFor(double pictureArea, float largerField);
// The bounds for sized deep-sky forms from a surface of w x h twips.
Draw::DrawBounds DrawBoundsFor(float largerField, float w, float h);
void PrintExtendedObjectsLayer(Printer& P, const PrintContext& c);
void PrintDeepSkyLayer(Printer& P, const PrintContext& c);
int32_t StarFillColour(const DrawnObject& o);
void PrintStars(Printer& P, const PrintContext& c);
void PrintGridLabels(Printer& P, const PrintContext& c);
void PrintCompassLabels(Printer& P, const PrintContext& c);
void PrintConstellationNames(Printer& P);
// "03-21-2004  22:05:09" for the chart date.
QString DateLineText(const ChartDate& date);
void PrintDateLine(Printer& P);
void PrintUserText(Printer& P);

// ---- deep sky ----------------------------------------------------------------------
void PrintDeepSkySymbol(Printer& P, float x, float y, float ra, float dec, int16_t kind, int16_t size1,
                        int16_t size2, int16_t angle, int16_t mode, const QString& name,
                        const Draw::DrawBounds& bounds);
// The outline of an ellipse as four chains of lines; returns the closed
// outline the chains make (for its fill).
QPolygonF PrintRotatedEllipse(Printer& P, float x, float y, float a, float b, double angle, int32_t colour);

// ---- outlines ----------------------------------------------------------------------
void PrintMilkyWay(Printer& P);
void PrintExtendedObject(Printer& P, const QString& name, int32_t colour, const QString& label);
// Draws the outline held in `values` (the library's buffer): false when the
// sequence is malformed (message shown).
bool PrintOutlineValues(Printer& P, const double* values, int count, int32_t colour);

// ---- field markers, horizon and bodies ----------------------------------------------
void PrintFieldMarkers(Printer& P);
void PrintHorizon(Printer& P);
void PrintSolarSystem(Printer& P);
int16_t PrintPlanetDisc(Printer& P, int body, float x, float y);
void PrintBodyImage(Printer& P, int body, float x, float y);
// The Moon's phase on the page: full disc, half disc and half terminator.
void PrintMoonPhase(Printer& P, float x, float y, float r, double f, bool waxing, int32_t dark);

}  // namespace Print
