// The page geometry and the printed symbols, through the recording printer.
#include "printing/tests/PrintTestSupport.h"

namespace printtest {
namespace {

// ComputePrintScale reads the field set by View and the square setting in Param, and leaves its
// result in the shared record behind PrintGeometry(). Both inputs must therefore be set before the
// call, and the record read after it.
class GeometryTest : public PrintTest {};

// One page and field with the geometry expected for it. In the first row 11900 / 8 = 1487.5 twips
// of the width stay free, so the scale is 10412.5 / 2 = 5206.25. The centre moves from the middle
// by a fortieth of each side, 297.5 and 421, to 5652.5 and 7999.
struct GeometryCase {
  const char* name;
  int16_t fieldSquare;
  float fieldW, fieldH;  // degrees
  float W, H;            // page twips
  // The scale equals the half extent of the larger field side: 20 by 10 degrees expects 5206.25
  // for scale and halfW, and 2603.125 for halfH.
  float scale, halfW, halfH, cx, cy;
};
// A4 at 595 x 842 points is 11900 x 16840 twips.
const GeometryCase kGeometry[] = {
    {"square field on A4 portrait: 7/8 of the width, 1/40 up and left", 1, 10, 10, 11900, 16840,
     (11900 - 11900 / 8.0f) / 2, (11900 - 11900 / 8.0f) / 2, (11900 - 11900 / 8.0f) / 2, 11900 / 2.0f - 297.5f,
     16840 / 2.0f - 421},
    {"twice as wide on portrait: the width decides", 0, 20, 10, 11900, 16840, 11900 * 7 / 16.0f,
     11900 * 7 / 16.0f, 11900 * 7 / 32.0f, 11900 / 2.0f - 297.5f, 16840 / 2.0f - 421},
    {"twice as high on landscape: the height decides", 0, 10, 20, 16840, 11900, 11900 * 7 / 16.0f,
     11900 * 7 / 32.0f, 11900 * 7 / 16.0f, 16840 / 2.0f - 421, 11900 / 2.0f - 297.5f},
    {"page of size 0", 1, 10, 10, 0, 0, 1, 1, 1, 0, 0},
};

TEST_F(GeometryTest, FitsTheChartToThePage) {
  for (const GeometryCase& c : kGeometry) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Field_square) = c.fieldSquare;
    View(c.fieldW, c.fieldH);
    ASSERT_TRUE(Print::ComputePrintScale(c.W, c.H));
    const Print::PrintGeometryRecord& g = Print::PrintGeometry();
    EXPECT_NEAR(g.Scale, c.scale, 0.01);
    EXPECT_NEAR(g.HalfWidth, c.halfW, 0.01);
    EXPECT_NEAR(g.HalfHeight, c.halfH, 0.01);
    EXPECT_NEAR(g.CentreX, c.cx, 0.01);
    EXPECT_NEAR(g.CentreY, c.cy, 0.01);
  }
}

TEST_F(GeometryTest, AZeroFieldHeightIsAPrintingError) {
  Param::Int(Param::Field_square) = 0;
  View(10, 0);
  EXPECT_FALSE(Print::ComputePrintScale(11900, 16840));
  // With the field valid again, only the page height of 0 can make the second call fail.
  View(10, 10);
  EXPECT_FALSE(Print::ComputePrintScale(11900, 0));
}

class SymbolTest : public PrintTest {
 protected:
  // Draws one symbol at (5000, 6000) on a fresh recorder. The recorder dies on return, so its
  // final pen style and font size are kept in the two members below, which hold the values of the
  // latest call only.
  std::vector<Op> Draw(int family, int16_t size, int16_t code) {
    Recorder r;
    // Starting from a dotted pen shows whether PrintObjectSymbol itself switches to a solid one.
    r.DrawStyle = platform::printer::kDrawDotted;
    Print::PrintObjectSymbol(r, family, size, code, 5000, 6000);
    lastDrawStyle = r.DrawStyle;
    lastFont = r.FontSize();
    return r.ops;
  }
  int16_t lastDrawStyle = 0;
  float lastFont = 0;
};

constexpr int32_t kWhite = 0xFFFFFF, kDark = Print::kDarkGrey;

// One expected circle. The fill colour is compared only when fillStyle is 0; radius, outline and
// aspect are compared for every circle.
struct CircleExpect {
  float r;  // pixels
  int16_t fillStyle;
  int32_t fill, outline;
  double aspect;
};
// The settings and arguments of one symbol, then the primitives it must leave. The circles are
// listed in drawing order, since they are compared index by index.
struct SymbolCase {
  const char* name;
  int16_t colour, contrast;
  int family;
  int16_t size, code;
  const char* letter;  // nullptr: none
  int lines;           // lines of a cross
  std::vector<CircleExpect> circles;
  int boxes;
};
// Neighbouring rows differ in few inputs to pin down one choice. Code 10 turns from a letter into
// two discs when size goes from 1 to 2, while code 11 keeps its letter at size 2. Code 15 draws in
// family 2 but nothing in family 1.
const SymbolCase kSymbols[] = {
    {"Moon monochrome normal: Mo in a circle of 8", 0, 0, 1, 1, 10, "Mo", 0, {{8, 1, 0, 0, 1}}, 0},
    {"Moon monochrome small: double disc B", 0, 0, 1, 2, 10, nullptr, 0, {{4, 0, kWhite, 0, 1}, {2, 0, kDark, 0, 1}}, 0},
    {"Mars colour small: white 4, light red 2", 1, 0, 1, 2, 4, nullptr, 0,
     {{4, 0, kWhite, 0, 1}, {2, 0, Print::Rgb(255, 0, 0), 0, 1}}, 0},
    {"asteroid small is still a letter", 0, 0, 1, 2, 11, "a", 0, {{6, 1, 0, 0, 1}}, 0},
    {"asteroid point monochrome: inner outline dark grey", 0, 0, 1, 1, 13, nullptr, 0,
     {{4, 0, kWhite, 0, 1}, {2, 0, kWhite, kDark, 1}}, 0},
    {"asteroid point maximum contrast: inner outline black", 0, 1, 1, 2, 13, nullptr, 0,
     {{4, 0, kWhite, 0, 1}, {2, 0, kWhite, 0, 1}}, 0},
    {"planetary nebula large: cross of 7 under a white disc of 5", 1, 0, 2, 4, 14, nullptr, 2,
     {{5, 0, kWhite, Print::Rgb(0, 128, 0), 1}}, 0},
    {"open cluster and nebula: disc, then transparent square", 1, 0, 2, 4, 15, nullptr, 0,
     {{5, 0, kWhite, Print::Rgb(255, 0, 255), 1}}, 1},
    {"galaxy large monochrome: ellipse of 6", 0, 0, 2, 4, 8, nullptr, 0, {{6, 0, kWhite, kDark, 0.6}}, 0},
    {"asteroid kind: a cross", 0, 0, 2, 2, 5, nullptr, 2, {}, 0},
    {"unknown kind: a cross", 0, 0, 2, 0, 21, nullptr, 2, {}, 0},
    {"kind 22: nothing", 1, 0, 2, 4, 22, nullptr, 0, {}, 0},
    {"family 3: nothing", 1, 0, 3, 4, 8, nullptr, 0, {}, 0},
    {"family 1 code 15: nothing", 1, 0, 1, 1, 15, nullptr, 0, {}, 0},
};

TEST_F(SymbolTest, DrawsThePrimitivesOfEachCode) {
  for (const SymbolCase& c : kSymbols) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Color_printing) = c.colour;
    Param::Int(Param::Color_max_contrast) = c.contrast;
    const std::vector<Op> ops = Draw(c.family, c.size, c.code);
    EXPECT_EQ(lastDrawStyle, platform::printer::kDrawSolid);
    const std::vector<Op> texts = OfKind(ops, Kind::Text);
    if (c.letter) {
      // Stops the test before texts[0] is read from an empty list; the remaining rows are then not
      // run.
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].text, QString::fromLatin1(c.letter));
      EXPECT_EQ(texts[0].colour, 0);
      EXPECT_EQ(texts[0].fontName, QStringLiteral("Arial"));
      EXPECT_TRUE(texts[0].bold);
    } else {
      EXPECT_TRUE(texts.empty());
    }
    EXPECT_EQ(static_cast<int>(OfKind(ops, Kind::Line).size()), c.lines);
    EXPECT_EQ(static_cast<int>(OfKind(ops, Kind::Box).size()), c.boxes);
    const std::vector<Op> circles = OfKind(ops, Kind::Circle);
    ASSERT_EQ(circles.size(), c.circles.size());
    for (size_t k = 0; k < circles.size(); ++k) {
      // The table gives pixels and the recorder holds page units, so the radius is multiplied by
      // tx.
      EXPECT_NEAR(circles[k].r, c.circles[k].r * tx, 0.01) << k;
      EXPECT_EQ(circles[k].fillStyle, c.circles[k].fillStyle) << k;
      if (c.circles[k].fillStyle == 0) {
        EXPECT_EQ(circles[k].fillColor, c.circles[k].fill) << k;
      }
      EXPECT_EQ(circles[k].colour, c.circles[k].outline) << k;
      EXPECT_DOUBLE_EQ(circles[k].aspect, c.circles[k].aspect) << k;
      EXPECT_FLOAT_EQ(circles[k].x1, 5000);
      EXPECT_FLOAT_EQ(circles[k].y1, 6000);
    }
    if (c.boxes) {
      const std::vector<Op> boxes = OfKind(ops, Kind::Box);
      EXPECT_EQ(boxes[0].fillStyle, platform::printer::kFillTransparent);
      // The square comes after the disc, so the disc stays visible inside it.
      EXPECT_EQ(ops.back().kind, Kind::Box);
    }
    // Where a symbol has both a cross and a disc, the lines must come first, so that the white
    // disc covers the middle of the cross.
    if (c.lines && !c.circles.empty()) {
      EXPECT_EQ(ops.front().kind, Kind::Line);
    }
  }
}

// The same symbol is drawn with two values of QualityFlag: -1 gives a letter of size 9 and 0 one
// of size 7.
TEST_F(SymbolTest, LettersFollowThePrinterQuality) {
  Param::Int(Param::Color_printing) = 0;
  Print::PrintGeometry().QualityFlag = -1;
  Draw(1, 1, 1);
  EXPECT_FLOAT_EQ(lastFont, 9);
  Print::PrintGeometry().QualityFlag = 0;
  const std::vector<Op> ops = Draw(1, 1, 1);
  EXPECT_FLOAT_EQ(lastFont, 7);
  // The circle keeps its radius.
  EXPECT_NEAR(OfKind(ops, Kind::Circle)[0].r, 6 * tx, 0.01);
  // The letter is centred on the point.
  const Op t = OfKind(ops, Kind::Text)[0];
  Recorder probe;
  // The probe needs exactly the font of the second drawing, size 7 and bold, or the measured width
  // and height would not match the letter's.
  probe.SetFont(QStringLiteral("Arial"), 7, true, false);
  // The text position is a corner, so a centred letter starts half its width and half its height
  // before the point.
  EXPECT_NEAR(t.x1, 5000 - probe.TextWidth(QStringLiteral("S")) / 2, 0.01);
  EXPECT_NEAR(t.y1, 6000 - probe.TextHeight(QStringLiteral("S")) / 2, 0.01);
}

}  // namespace
}  // namespace printtest
