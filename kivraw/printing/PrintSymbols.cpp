// The page geometry, the colour rule of the printed layers and the printed
// symbols of bodies, asteroids, comets and deep-sky kinds.
#include <algorithm>

#include "chart/ChartTables.h"
#include "chart/ViewState.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/PrintLayers.h"
#include "settings/SettingTables.h"

namespace Print {

namespace {
using Param::Int;

// Rgb puts red in the lowest byte, so kOrange below is 255 + 256 * 128 = 33023.
constexpr int32_t kBlue = Rgb(0, 0, 128), kGreen = Rgb(0, 128, 0), kRed = Rgb(128, 0, 0);
constexpr int32_t kMagenta = Rgb(128, 0, 128), kOlive = Rgb(128, 128, 0), kLightRed = Rgb(255, 0, 0);
constexpr int32_t kLightGreen = Rgb(0, 255, 0), kLightMagenta = Rgb(255, 0, 255), kYellow = Rgb(255, 255, 0);
constexpr int32_t kOrange = Rgb(255, 128, 0);

// Inner fill of the colour body symbols, by code 1..10.
constexpr int32_t kBodyFill[11] = {0,          kYellow,     kLightGrey, kGreen, kLightRed, kRed,
                                   kLightMagenta, kLightGreen, kBlue,   kOlive, kWhite};
// Indexed by the same code as kBodyFill, with slot 0 as filler. Case matters: "S" and "s", "M" and
// "m" are different bodies.
const char* const kBodyLetter[11] = {"", "S", "m", "V", "M", "J", "s", "U", "N", "P", "Mo"};

// Draws the basic shapes round one centre on the page. Sizes come in pixels and are multiplied by
// px; the fill and font settings a shape makes stay set on the page afterwards.
struct Symbol {
  Printer& P;
  float x, y, px;  // px: twips of one pixel

  void Letter(const QString& text, int32_t circleColour, float radius) {
    // The font must be set before the text is measured, or the letter would be centred by the size
    // of another font.
    P.SetFont(QStringLiteral("Arial"), PrintGeometry().QualityFlag == -1 ? 9.0f : 7.0f, true, false);
    P.ForeColor = kBlack;
    P.CurrentX = x - P.TextWidth(text) / 2;
    P.CurrentY = y - P.TextHeight(text) / 2;
    P.Print(text);
    // The ring is drawn after the letter, so it must be unfilled or it would cover it.
    P.FillStyle = platform::printer::kFillTransparent;
    P.Circle(x, y, radius * px, circleColour);
  }
  void Cross(float d, int32_t colour) {
    d *= px;
    P.Line(x - d, y - d, x + d, y + d, colour);
    P.Line(x + d, y - d, x - d, y + d, colour);
  }
  void Disc(float r, int16_t fillStyle, int32_t fill, int32_t outline, double aspect = 1.0) {
    P.FillStyle = fillStyle;
    P.FillColor = fill;
    P.Circle(x, y, r * px, outline, aspect);
  }
  // The outer disc has to come first: both are solid, and the larger would hide the smaller.
  void DoubleDisc(float outerR, int32_t outerFill, int32_t outerLine, float innerR, int32_t innerFill,
                  int32_t innerLine) {
    P.FillStyle = platform::printer::kFillSolid;
    P.FillColor = outerFill;
    P.Circle(x, y, outerR * px, outerLine);
    P.FillColor = innerFill;
    P.Circle(x, y, innerR * px, innerLine);
  }
  // d is half the side, so a value of 6 gives a box 12 pixels wide.
  void Square(float d, int16_t fillStyle, int32_t fill, int32_t outline) {
    P.FillStyle = fillStyle;
    P.FillColor = fill;
    d *= px;
    P.Box(x - d, y - d, x + d, y + d, outline);
  }
};

// Only codes 1 to 10 depend on sizeMode; 11 to 14 keep one size, and other codes draw nothing.
// Code 4 in a mode other than 2 is a light red disc in a white one in colour, and the letter "M"
// in a ring in black.
void BodySymbol(Symbol& s, int16_t sizeMode, int16_t code) {
  const bool colour = Int(Param::Color_printing) == 1;
  const bool contrast = Int(Param::Color_max_contrast) == 1;
  const bool small = sizeMode == 2;
  if (code >= 1 && code <= 10) {
    if (colour) {
      s.DoubleDisc(small ? 4 : 6, kWhite, kBlack, small ? 2 : 3, kBodyFill[code], kBlack);
    } else if (small) {
      s.DoubleDisc(4, kWhite, kBlack, 2, kDarkGrey, kBlack);
    } else {
      // Code 10 has a two-letter text and so gets the wider ring.
      s.Letter(QString::fromLatin1(kBodyLetter[code]), kBlack, code == 10 ? 8 : 6);
    }
  } else if (code == 11 || code == 12) {
    const int32_t circle = colour ? (code == 11 ? kGreen : kRed) : kBlack;
    s.Letter(code == 11 ? QStringLiteral("a") : QStringLiteral("c"), circle, 6);
  } else if (code == 13 || code == 14) {
    if (colour) {
      s.DoubleDisc(4, kWhite, code == 13 ? kGreen : kRed, 2, kWhite, kOrange);
    } else {
      // Without colour, codes 13 and 14 look the same.
      s.DoubleDisc(4, kWhite, kBlack, 2, kWhite, contrast ? kBlack : kDarkGrey);
    }
  }
}

void DeepSkySymbol(Symbol& s, int16_t sizeMode, int16_t kind) {
  using namespace platform::printer;
  const bool colour = Int(Param::Color_printing) == 1;
  const bool contrast = Int(Param::Color_max_contrast) == 1;
  // Mode 4 picks the big size, 3 the medium one and any other mode the small one; kind 10 thus
  // gets a radius of 7, 5 or 3 pixels.
  const int n = sizeMode == 4 ? 0 : sizeMode == 3 ? 1 : 2;
  auto size = [n](float big, float medium, float small) { return n == 0 ? big : n == 1 ? medium : small; };
  const int32_t mono = contrast ? kBlack : kDarkGrey;
  // Outline colours go through here, so black printing replaces them all with one tone, chosen by
  // the contrast setting.
  auto pick = [colour, mono](int32_t c) { return colour ? c : mono; };
  switch (kind) {
    case 8: s.Disc(size(6, 4, 3), kFillSolid, kWhite, pick(kLightRed), 0.6); break;
    case 9: {
      const int32_t inner = colour ? kLightRed : (contrast ? kDarkGrey : kLightGrey);
      const int32_t line = pick(kLightRed);
      s.DoubleDisc(size(8, 6, 4), kWhite, line, size(6, 4, 2), inner, line);
      break;
    }
    case 10: s.Disc(size(7, 5, 3), kFillSolid, kWhite, pick(kLightMagenta)); break;
    case 11: {
      const int32_t fill = colour ? kLightMagenta : (contrast ? kDarkGrey : kLightGrey);
      s.Disc(size(7, 5, 3), kFillVertical, fill, pick(kMagenta));
      break;
    }
    case 12: s.Square(size(6, 4, 3), kFillSolid, kWhite, pick(kGreen)); break;
    case 13: s.Square(size(6, 4, 3), kFillSolid, kLightGrey, pick(kGreen)); break;
    case 14:
      // The white disc goes over the cross and leaves four arms. At the big size they run from 5
      // pixels out to about 9.9, the half diagonal of the cross.
      s.Cross(size(7, 5, 4), pick(kGreen));
      s.Disc(size(5, 3, 2), kFillSolid, kWhite, pick(kGreen));
      break;
    case 15:
      s.Disc(size(5, 3, 2), kFillSolid, kWhite, pick(kLightMagenta));
      // The square follows the disc and is transparent, so the disc stays visible inside it.
      s.Square(size(6, 4, 3), kFillTransparent, kWhite, pick(kGreen));
      break;
    case 16:
      s.Disc(size(5, 3, 2), kFillSolid, kWhite, pick(kLightRed), 0.6);
      s.Square(size(6, 4, 3), kFillTransparent, kWhite, pick(kGreen));
      break;
    default:
      // These kinds share one small cross; kinds outside the listed ranges leave the page
      // untouched.
      if ((kind >= 1 && kind <= 7) || (kind >= 17 && kind <= 21)) s.Cross(size(4, 3, 2), pick(kBlue));
      break;
  }
}

}  // namespace

// Fits the field into the page less an eighth of each side, keeping the field's proportions. Scale
// ends up as half the longer field side. The work is done on a copy, so a false result leaves the
// stored geometry as it was.
bool ComputePrintScale(float W, float H) {
  PrintGeometryRecord g = PrintGeometry();
  if (Int(Param::Field_square) == 1) {
    const float m = std::min(W, H);
    // A page of 8000 by 12000 gives (8000 - 1000) / 2 = 3500 for all three.
    g.Scale = g.HalfWidth = g.HalfHeight = (m - m / 8) / 2;
  } else {
    const float fw = Global::ViewState().FieldWidth, fh = Global::ViewState().FieldHeight;
    // The division by zero of a zero page or field height is a printing error.
    if (fh == 0 || H == 0) return false;
    const float f = fw / fh, gp = W / H;
    const float Mw = W - W / 8, Mh = H - H / 8;
    // The field is relatively wider than the page, so the width is the limit. On 8000 by 12000 a
    // field of 30 by 20 has f = 1.5 against 0.67: the half width is 3500 and the half height 3500
    // / 1.5 = 2333.
    if (f >= gp) {
      g.HalfWidth = Mw / 2;
      if (fw > fh) {
        g.Scale = g.HalfWidth;
        g.HalfHeight = g.Scale / f;
      } else {
        g.Scale = g.HalfHeight = Mw / (2 * f);
      }
    } else {
      // Here the height is the limit. On the same page a field of 10 by 20 gives a half height of
      // 5250 and a half width of 2625.
      g.HalfHeight = Mh / 2;
      if (fw > fh) {
        g.Scale = g.HalfWidth = Mh * f / 2;
      } else {
        g.Scale = g.HalfHeight;
        g.HalfWidth = g.Scale * f;
      }
    }
  }
  // The negated test catches NaN as well as zero and negative values.
  for (float* v : {&g.Scale, &g.HalfWidth, &g.HalfHeight})
    if (!(*v > 0)) *v = 1;
  // The centre lies a fortieth of the page left of and above the middle: 4000 - 200 = 3800 for a
  // width of 8000.
  g.CentreX = W / 2 - W / 40;
  g.CentreY = H / 2 - H / 40;
  PrintGeometry() = g;
  return true;
}

bool ColourPrinting() { return Int(Param::Color_printing) == 1; }

// The entry is used as an index without a range check, so callers must pass one that exists in the
// table.
int32_t LayerColour(int entry) {
  return ColourPrinting() ? Tables::ChartColors()[static_cast<size_t>(entry)] : kBlack;
}

// Differs from LayerColour in black printing, where the grid stays light grey unless maximum
// contrast is set.
int32_t GridColour() {
  if (ColourPrinting()) return Int(Param::Color_autocolor) == 1 ? kLightGrey : Tables::ChartColors()[8];
  return Int(Param::Color_max_contrast) == 1 ? kBlack : kLightGrey;
}

// Takes x and y as the symbol's centre in page twips. The horizontal pixel size serves both
// directions, which keeps squares square. A family other than 1 or 2 draws nothing, though
// DrawStyle is still set.
void PrintObjectSymbol(Printer& page, int family, int16_t sizeMode, int16_t code, float x, float y) {
  page.DrawStyle = platform::printer::kDrawSolid;
  Symbol s{page, x, y, Tables::TwipsPerPixel.x};
  if (family == 1) {
    BodySymbol(s, sizeMode, code);
  } else if (family == 2) {
    DeepSkySymbol(s, sizeMode, code);
  }
}

}  // namespace Print
