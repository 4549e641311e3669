// The window-free arithmetic of the picture window and the image
// information window: scroll ranges, fit and layout, zoom, wheel, readout,
// lay-under fitting, histogram range and automatic thresholds.
#include <gtest/gtest.h>

#include <cmath>

#include "images/PictureMath.h"

namespace {

using namespace Picture;

// Checks the picture window's arithmetic as plain functions, with tables of inputs and worked
// results and no window open. Lengths on the screen are mostly in twips at 15 to the pixel, while
// scroll positions and image coordinates are in pixels. Many cases sit on a limit, because results
// are rounded half to even and held inside the 16-bit range. The fit and layout tests share the
// screen described by Frame(), and the others stand alone.
TEST(ScrollRange, MaxAndChangesFollowTheDistance) {
  struct Case {
    const char* name;
    float zoomed, visible, t;
    int max, large, small;
  };
  // The maximum is the hidden distance in pixels, and the changes are a tenth and a fiftieth of
  // it, cut to whole numbers and at least 1. For 120 that gives 12 and 2.4 -> 2; for 9 both would
  // be 0 and become 1. A distance of 40000 - 100 = 39900 pixels is limited to 32767, whose parts
  // are 3276 and 655.
  const Case kCases[] = {
      {"Max 9: both changes 1", 100 * 15 + 9 * 15, 100 * 15, 15, 9, 1, 1},
      {"Max 120: a tenth and a fiftieth", 220 * 15, 100 * 15, 15, 120, 12, 2},
      {"half a pixel rounds to even (2.5 -> 2)", 37.5f, 0, 15, 2, 1, 1},
      {"overflow gives 32767", 40000.0f * 15, 100 * 15, 15, 32767, 3276, 655},
      {"Max 50: small change 1", 150 * 15, 100 * 15, 15, 50, 5, 1},
  };
  for (const auto& c : kCases) {
    const ScrollRange r = ScrollRangeFor(c.zoomed, c.visible, c.t);
    EXPECT_EQ(r.max, c.max) << c.name;
    EXPECT_EQ(r.largeChange, c.large) << c.name;
    EXPECT_EQ(r.smallChange, c.small) << c.name;
  }
}

// Describes a screen of 1024 x 768 pixels at 15 twips each. The picture may take up to 11520 x
// 8064 twips, and the window's minimum width comes to 9015.
PictureFrame Frame() {
  PictureFrame f;
  f.maxWidth = 0.75f * 1024 * 15;
  f.maxHeight = 0.7f * 768 * 15;
  f.minWidth = 7920 + 1035 + 60;
  return f;
}

TEST(FitImageWindow, BarsAndWindowSize) {
  struct Case {
    const char* name;
    float memW, memH;
    bool xp;
    bool hbar, vbar;
    float picW, picH, winW, winH;
  };
  const PictureFrame f = Frame();
  // A picture of 300 pixels is 4500 twips wide, below the minimum of 9015, so the window is 9135
  // wide with its border of 120 while the picture area stays at 4500. A bar adds 255 twips across
  // its own direction. The tall case adds nothing to the width, because 4500 + 255 still fits into
  // the minimum.
  const Case kCases[] = {
      {"narrow picture: window of the minimum width", 300 * 15, 200 * 15, false, false, false, 300 * 15, 200 * 15,
       f.minWidth + 120, 200 * 15 + 840 + 120 + 300},
      {"the same on Windows XP is 96 twips higher", 300 * 15, 200 * 15, true, false, false, 300 * 15, 200 * 15,
       f.minWidth + 120, 200 * 15 + 840 + 216 + 300},
      {"wide and tall picture: both bars", 2000 * 15, 2000 * 15, false, true, true, f.maxWidth, f.maxHeight,
       f.maxWidth + 255 + 120, f.maxHeight + 840 + 120 + 300 + 255},
      {"tall picture: vertical bar only", 300 * 15, 2000 * 15, false, false, true, 300 * 15, f.maxHeight,
       f.minWidth + 120, f.maxHeight + 840 + 120 + 300},
  };
  for (const auto& c : kCases) {
    // Works on a copy, so the Windows XP flag of one case does not reach the next.
    PictureFrame frame = f;
    frame.windowsXp = c.xp;
    const PictureLayout l = FitImageWindow(frame, c.memW, c.memH);
    EXPECT_EQ(l.hbar, c.hbar) << c.name;
    EXPECT_EQ(l.vbar, c.vbar) << c.name;
    EXPECT_FLOAT_EQ(l.picWidth, c.picW) << c.name;
    EXPECT_FLOAT_EQ(l.picHeight, c.picH) << c.name;
    EXPECT_FLOAT_EQ(l.windowWidth, c.winW) << c.name;
    EXPECT_FLOAT_EQ(l.windowHeight, c.winH) << c.name;
  }
}

TEST(LayoutImageWindow, TheFittedWindowLaysOutAsTheFitAndClampsPositions) {
  const PictureFrame f = Frame();
  // 30000 x 22500 twips exceed the frame's 11520 x 8064 both ways, so the fit has both bars and
  // there is a scroll range to clamp against.
  const float memW = 2000 * 15, memH = 1500 * 15;
  const PictureLayout fit = FitImageWindow(f, memW, memH);
  // Giving the fitted window size back at zoom 1 has to reproduce the fit. If the two functions
  // disagreed about a border or a bar, the picture would change size on the first layout after
  // opening.
  const PictureLayout l = LayoutImageWindow(f, fit.windowWidth, fit.windowHeight, memW, memH, 1, 99999, -5);
  EXPECT_EQ(l.hbar, fit.hbar);
  EXPECT_EQ(l.vbar, fit.vbar);
  EXPECT_FLOAT_EQ(l.picWidth, fit.picWidth);
  EXPECT_FLOAT_EQ(l.picHeight, fit.picHeight);
  EXPECT_EQ(l.h, l.hRange.max);  // beyond the range: the maximum
  EXPECT_EQ(l.v, 0);             // negative: 0
  // A picture that fits drops both bars and its positions.
  const PictureLayout small = LayoutImageWindow(f, fit.windowWidth, fit.windowHeight, memW, memH, 0.1f, 50, 50);
  EXPECT_FALSE(small.hbar);
  EXPECT_FALSE(small.vbar);
  EXPECT_EQ(small.h, 0);
  EXPECT_EQ(small.v, 0);
  EXPECT_FLOAT_EQ(small.picWidth, 0.1f * memW);
}

TEST(Zoom, SeventeenStepsEachWayFromOne) {
  float zoom = 1;
  int presses = 0;
  for (;;) {
    const ZoomStep s = ZoomFor(kKeyZoomIn, zoom, 0, 0, 400, 300);
    // The loop ends when the key is refused, so the test also depends on the zoom having a limit
    // in each direction.
    if (!s.acted) break;
    zoom = s.zoom;
    ++presses;
  }
  // Step 17 starts from 1.2^16, about 18.49, and is still taken; the next would start from 22.19
  // and is refused. The limit is tested before the step, so the zoom can end above it.
  EXPECT_EQ(presses, 17);
  EXPECT_NEAR(zoom, std::pow(1.2, 17), 0.01);  // about 22.19
  zoom = 1;
  presses = 0;
  for (;;) {
    const ZoomStep s = ZoomFor(kKeyZoomOut, zoom, 0, 0, 400, 300);
    if (!s.acted) break;
    zoom = s.zoom;
    ++presses;
  }
  EXPECT_EQ(presses, 17);
  // The same downwards: 1.2^-16 is about 0.054 and still allows a step, while 1.2^-17, about
  // 0.045, does not.
  EXPECT_NEAR(zoom, 0.045, 0.0005);
}

TEST(Zoom, PositionsKeepTheCentreAndStayInRange) {
  struct Case {
    const char* name;
    int key;
    float zoom;
    int h, v;
    float vx, vy;
    float zoomAfter;
    int hAfter, vAfter;
  };
  // The point in the middle of the visible area keeps its place: add half the area, scale by the
  // change of zoom, take the half off again. Zooming out from 1.2 gives (160 + 200) / 1.2 - 200 =
  // 100. G from 2 gives (600 + 200) / 2 - 200 = 200 across and (300 + 150) / 2 - 150 = 75 down.
  // From zoom 10, (32000 + 200) x 1.2 - 200 = 38440 is limited to 32767.
  const Case kCases[] = {
      // (100 + 200) x 1.2f - 200 = 160.0000143 -> 160; (50 + 150) x 1.2f - 150 = 90.0000095 -> 90
      {"zoom in from 1", kKeyZoomIn, 1, 100, 50, 400, 300, 1.2f, 160, 90},
      {"zoom out from 1.2", kKeyZoomOut, 1.2f, 160, 90, 400, 300, 1.0f, 100, 50},
      // (0 + 200) / 2 - 200 = -100: limited to 0
      {"G from 2 near the corner", kKeyZoomOne, 2, 0, 0, 400, 300, 1, 0, 0},
      {"G from 2", kKeyZoomOne, 2, 600, 300, 400, 300, 1, 200, 75},
      {"G at exactly 1 scrolls to the corner", kKeyZoomOne, 1, 600, 300, 400, 300, 1, 0, 0},
      {"positions above 32767 are limited", kKeyZoomIn, 10, 32000, 32000, 400, 300, 12.0f, 32767, 32767},
      // (0 + 5) x 1.2f - 5 = 1.0000002 -> 1; half of a 5-pixel area
      {"an odd area", kKeyZoomIn, 1, 0, 0, 10, 10, 1.2f, 1, 1},
  };
  for (const auto& c : kCases) {
    const ZoomStep s = ZoomFor(c.key, c.zoom, c.h, c.v, c.vx, c.vy);
    EXPECT_TRUE(s.acted) << c.name;
    EXPECT_NEAR(s.zoom, c.zoomAfter, 1e-5) << c.name;
    EXPECT_EQ(s.h, c.hAfter) << c.name;
    EXPECT_EQ(s.v, c.vAfter) << c.name;
  }
  // Just beyond each limit the key does nothing, and neither does a key that is not one of the
  // zoom keys.
  EXPECT_FALSE(ZoomFor(kKeyZoomIn, 20.5f, 0, 0, 10, 10).acted);
  EXPECT_FALSE(ZoomFor(kKeyZoomOut, 0.049f, 0, 0, 10, 10).acted);
  EXPECT_FALSE(ZoomFor(65, 1, 0, 0, 10, 10).acted);
}

TEST(Wheel, KeyStatesAndScrollSteps) {
  struct Case {
    int keys, delta;
    WheelAction action;
  };
  // The key state is a sum of bits: 4 for Shift, 8 for Ctrl and 16 for the middle button. One of
  // them alone picks an action, and two together pick none. Without keys the sign of the wheel's
  // movement chooses the direction, and a movement of 0 does nothing.
  const Case kActions[] = {
      {0, -120, WheelAction::ZoomIn},  {0, 120, WheelAction::ZoomOut}, {0, 0, WheelAction::None},
      {4, 120, WheelAction::ScrollH},  {8, -120, WheelAction::ScrollV}, {16, 120, WheelAction::ZoomOne},
      {12, 120, WheelAction::None},  // Shift + Ctrl
      {20, 120, WheelAction::None},  // Shift + middle button
  };
  for (const auto& c : kActions) {
    EXPECT_EQ(WheelActionFor(c.keys, c.delta), c.action) << c.keys << " " << c.delta;
  }
  // A tenth of a 400-pixel area is 40 pixels, never past 0 or the maximum.
  EXPECT_EQ(WheelScroll(100, 500, 400 * 15, 15, 120), 140);
  // 480 + 40 = 520 stops at the maximum of 500; below, 30 - 40 = -10 stops at 0.
  EXPECT_EQ(WheelScroll(480, 500, 400 * 15, 15, 120), 500);
  EXPECT_EQ(WheelScroll(100, 500, 400 * 15, 15, -120), 60);
  EXPECT_EQ(WheelScroll(30, 500, 400 * 15, 15, -120), 0);
}

TEST(PixelReadout, RowsCountFromTheBottomFor16BitImagesOnly) {
  struct Case {
    const char* name;
    int16_t kind;
    float X, Y;
    int h, v;
    float zoom;
    bool inside;
    int x, y;
  };
  // A 50 x 100 picture at zoom 1; the bottom screen row of the image is row 99.
  const Case kCases[] = {
      {"PIC, bottom row", kKindPic, 10 * 15, 99 * 15, 0, 0, 1, true, 10, 0},
      {"PIC, top row", kKindPic, 10 * 15, 0, 0, 0, 1, true, 10, 99},
      {"GIF, bottom row", kKindGif, 10 * 15, 99 * 15, 0, 0, 1, true, 10, 99},
      {"FITS, scrolled and zoomed", kKindFits, 10 * 15, 10 * 15, 20, 40, 2, true, 15, 74},
      {"right of the picture", kKindPic, 50 * 15, 0, 0, 0, 1, false, 0, 0},
      {"empty window", kKindNone, 0, 0, 0, 0, 1, false, 0, 0},
  };
  for (const auto& c : kCases) {
    const int w = c.kind == kKindNone ? 0 : 50, h = c.kind == kKindNone ? 0 : 100;
    const PixelPlace p = PixelUnder(c.X, c.Y, c.h, c.v, 15, 15, c.zoom, c.kind, w, h);
    EXPECT_EQ(p.inside, c.inside) << c.name;
    // Outside the picture the coordinates are not compared, so the zeros in those rows of the
    // table promise nothing.
    if (c.inside) {
      EXPECT_EQ(p.x, c.x) << c.name;
      EXPECT_EQ(p.y, c.y) << c.name;
    }
  }
}

TEST(TitlePopup, BesideTheCursorAndKeptOnTheScreen) {
  // The popup is 60 twips wider and 30 higher than its text of 900 x 200.
  const PopupPlace p = TitlePopup(1000, 2000, 300, 600, 900, 200, 15360, 11520, 15, 15);
  EXPECT_FLOAT_EQ(p.left, 1000 + 300 + 75);
  EXPECT_FLOAT_EQ(p.top, 2000 + 600 + 660);
  EXPECT_FLOAT_EQ(p.width, 960);
  EXPECT_FLOAT_EQ(p.height, 230);
  // Beside the cursor it would start at 15000 + 300 + 75 = 15375, beyond the screen's 15360, so it
  // is moved back until its right edge touches the screen's. At the bottom 480 twips are kept
  // free.
  const PopupPlace edge = TitlePopup(15000, 11000, 300, 300, 900, 200, 15360, 11520, 15, 15);
  EXPECT_FLOAT_EQ(edge.left, 15360 - 960);
  EXPECT_FLOAT_EQ(edge.top, 11520 - 230 - 480);
}

TEST(LayUnder, TheImageKeepsItsProportionsInTheField) {
  struct Case {
    const char* name;
    float w, h, fw, fh, x, y;
  };
  // The side that runs out first sets the scale. The image of 200 x 100 fills the width of 0.1 and
  // takes half of that, 0.05, in height.
  const Case kCases[] = {
      {"square image, field twice as wide", 100, 100, 0.2f, 0.1f, 0.1f, 0.1f},
      {"square image, field twice as high", 100, 100, 0.1f, 0.2f, 0.1f, 0.1f},
      {"wide image in a square field", 200, 100, 0.1f, 0.1f, 0.1f, 0.05f},
  };
  for (const auto& c : kCases) {
    float x = 0, y = 0;
    FitIntoField(c.w, c.h, c.fw, c.fh, x, y);
    EXPECT_FLOAT_EQ(x, c.x) << c.name;
    EXPECT_FLOAT_EQ(y, c.y) << c.name;
  }
}

TEST(HistogramRange, ClicksZoomAndShift) {
  struct Case {
    const char* name;
    HistogramRange before;
    float x, y;
    bool left;
    bool acted;
    HistogramRange after;
  };
  const float middle = kPlotLeft + (kPlotRight - kPlotLeft) / 2;
  // A left click divides the width by five and a right click multiplies it by five, around the
  // clicked value. 400 / 5 = 80 is raised to 330, so 1200 gives 1035..1365; 8250 x 5 = 41250
  // exceeds the scale and opens it whole. A click left of the plot moves the range down by two
  // thirds of its width: 20000 - 4369 = 15631. Moves stop at 0 and 32767 with the width kept, so
  // near the top the range becomes 26214..32767.
  const Case kCases[] = {
      // c = 16383.5 -> 16384 (even), W' = 6553.4 -> 6553, L' = 13107.5 -> 13108
      {"left click in the middle of the first histogram", {0, 32767, 32767}, middle, 800, true, true,
       {13108, 19661, 6553}},
      {"zoom in never goes below 330", {1000, 1400, 400}, middle, 800, true, true, {1035, 1365, 330}},
      {"right click on 8250 opens the whole range", {10000, 18250, 8250}, middle, 800, false, true,
       {0, 32767, 32767}},
      {"right click keeps the middle", {10000, 11000, 1000}, middle, 800, false, true, {8000, 13000, 5000}},
      {"left of the plot from 1000", {1000, 7553, 6553}, 100, 800, true, true, {0, 6553, 6553}},
      {"left of the plot, below it", {20000, 26553, 6553}, 100, 1800, true, true, {15631, 22184, 6553}},
      {"right of the plot near the top", {25000, 31553, 6553}, 4100, 800, true, true, {26214, 32767, 6553}},
      {"above the plot", {0, 32767, 32767}, middle, 100, true, false, {}},
  };
  for (const auto& c : kCases) {
    HistogramRange out;
    EXPECT_EQ(HistogramClick(c.before, c.x, c.y, c.left, out), c.acted) << c.name;
    // A refused click promises nothing about the output range, so it is not compared.
    if (!c.acted) continue;
    EXPECT_EQ(out.low, c.after.low) << c.name;
    EXPECT_EQ(out.high, c.after.high) << c.name;
    EXPECT_EQ(out.width, c.after.width) << c.name;
  }
  // Repeated left clicks: 32767, 6553, 1311, 330, 330.
  HistogramRange r;
  std::vector<int32_t> widths{r.width};
  for (int i = 0; i < 4; ++i) {
    // The result is the next click's input: 6553 / 5 = 1310.6 gives 1311, and 1311 / 5 = 262.2 is
    // raised to the smallest width, 330.
    HistogramClick(r, middle, 800, true, r);
    widths.push_back(r.width);
  }
  EXPECT_EQ(widths, (std::vector<int32_t>{32767, 6553, 1311, 330, 330}));
  // The middle is 16383.5 and rounds to the even 16384. The second check shows that the left edge
  // gives the low end of a range that does not start at 0.
  EXPECT_EQ(HistogramValueAt({0, 32767, 32767}, middle), 16384);
  EXPECT_EQ(HistogramValueAt({1000, 2000, 1000}, kPlotLeft), 1000);
}

TEST(AutoThresholds, FromTheBackgroundLevel) {
  struct Case {
    int16_t background, low, high;
  };
  // The high threshold is twice the background, held inside 16 bits. 16383 gives 32766 and still
  // fits; 16384 would give 32768 and becomes 32767. On the negative side -16384 doubles to exactly
  // -32768, the lowest value, and anything beyond stays there.
  const Case kCases[] = {
      {20000, 20000, 32767}, {16384, 16384, 32767}, {16383, 16383, 32766}, {100, 100, 200},
      {-16384, -16384, -32768}, {-20000, -20000, -32768},  // saturates instead of wrapping
  };
  for (const auto& c : kCases) {
    int16_t low = 0, high = 0;
    AutoThresholdsFor(c.background, low, high);
    EXPECT_EQ(low, c.low) << c.background;
    EXPECT_EQ(high, c.high) << c.background;
  }
}

}  // namespace
