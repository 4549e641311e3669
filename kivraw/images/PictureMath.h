// The arithmetic of the picture window without a window: scroll ranges, the
// fit and the layout of the picture area, zoom steps, the pixel readout, the
// title popup's place, the lay-under fitting and the histogram's range.
// Lengths are twips unless a name says pixels; scroll positions are screen
// pixels of the zoomed picture, 0..32767.
#pragma once

#include <cstdint>

namespace Picture {

// Nearest integer, halves to even (the rounding of every position here).
int32_t RoundEven(double value);
// `value` limited to the 16-bit range.
int16_t Saturate16(int32_t value);

// The single-precision zoom factor of one step.
constexpr float kZoomStep = 1.2f;
constexpr int kMaxScroll = 32767;

struct ScrollRange {
  int max = 0;
  int largeChange = 1;
  int smallChange = 1;
};
// Range of a bar for the zoomed size `zoomed`, the visible size `visible`
// (twips) and `twipsPerPixel`; Max is 32767 when the distance is larger.
ScrollRange ScrollRangeFor(float zoomed, float visible, float twipsPerPixel);

// The fixed parts of the window that the fit and the layout work with.
struct PictureFrame {
  float picLeft = 0, picTop = 840;  // picImage's place
  float vsbWidth = 255, hsbHeight = 255;
  float maxWidth = 0, maxHeight = 0, minWidth = 0;  // PictureMaxWidth, PictureMaxHeight, PictureMinWidth
  float tx = 15, ty = 15;
  bool windowsXp = false;  // 216 twips of caption instead of 120
};
float CaptionAllowance(const PictureFrame& frame);

struct PictureLayout {
  bool vbar = false, hbar = false;
  float picWidth = 0, picHeight = 0;  // picImage
  float windowWidth = 0, windowHeight = 0;
  float vsbLeft = 0, hsbTop = 0;
  ScrollRange hRange, vRange;
  int h = 0, v = 0;  // scroll positions
};

// Picture.FitImageWindow: zoom 1, positions 0, window fitted to the whole
// picture of `memWidth` x `memHeight` twips.
PictureLayout FitImageWindow(const PictureFrame& frame, float memWidth, float memHeight);
// Picture.LayoutImageWindow: the picture area in a window of `windowWidth` x
// `windowHeight` at `zoom`, positions wanted `h`, `v` clamped into the ranges.
PictureLayout LayoutImageWindow(const PictureFrame& frame, float windowWidth, float windowHeight,
                                float memWidth, float memHeight, float zoom, int h, int v);

// Keys of the zoom (the key codes the window's key handler receives).
constexpr int kKeyZoomIn = 114;   // F3
constexpr int kKeyZoomOut = 115;  // F4
constexpr int kKeyZoomOne = 71;   // G
struct ZoomStep {
  bool acted = false;
  float zoom = 1;
  int h = 0, v = 0;  // rounded, 0..32767 (the layout clamps them further)
};
// The zoom of `key` from `zoom` with the positions h, v and the visible
// area of `visibleX` x `visibleY` screen pixels.
ZoomStep ZoomFor(int key, float zoom, int h, int v, float visibleX, float visibleY);

// What the wheel asks for: keys 0 zoom, 4 Shift horizontal, 8 Ctrl vertical,
// 16 middle button zoom 1; anything else nothing.
enum class WheelAction { None, ZoomIn, ZoomOut, ZoomOne, ScrollH, ScrollV };
WheelAction WheelActionFor(int keys, int delta);
// A scroll position after a Shift or Ctrl wheel step: a tenth of the visible
// size in pixels, towards the maximum for a positive delta, else towards 0.
int WheelScroll(int position, int max, float visibleTwips, float twipsPerPixel, int delta);

// Image kinds as the readout sees them.
constexpr int16_t kKindNone = 0, kKindPic = 1, kKindGif = 2, kKindBmp = 3, kKindFits = 4, kKindJpeg = 5;
inline bool Is16Bit(int16_t kind) { return kind == kKindPic || kind == kKindFits; }

struct PixelPlace {
  bool inside = false;
  int x = 0, y = 0;  // image coordinates (16-bit images count rows from the bottom)
};
// The image pixel under (X, Y) twips of the picture area.
PixelPlace PixelUnder(float X, float Y, int h, int v, float tx, float ty, float zoom, int16_t kind, int width,
                      int height);

struct PopupPlace {
  float left = 0, top = 0, width = 0, height = 0;
};
// The title popup beside the cursor at (X, Y) in the picture area, kept on
// the screen. `origin*` is the picture area's top-left on the screen (twips).
PopupPlace TitlePopup(float originX, float originY, float X, float Y, float labelWidth, float labelHeight,
                      float screenWidth, float screenHeight, float px, float py);

// The lay-under fitting: the image of w x h pixels kept in proportion inside
// the chart field fw x fh (radians).
void FitIntoField(float w, float h, float fw, float fh, float& fieldX, float& fieldY);

// The histogram's value range.
struct HistogramRange {
  int32_t low = 0, high = 32767, width = 32767;
};
// The plot area of the histogram control (twips of the control).
constexpr float kPlotLeft = 270, kPlotRight = 4020, kPlotTop = 275, kPlotBottom = 1500;
// The new range after a click at (x, y) with `leftButton`; false when the
// click changes nothing.
bool HistogramClick(const HistogramRange& range, float x, float y, bool leftButton, HistogramRange& out);
// The value under x inside the plot.
int32_t HistogramValueAt(const HistogramRange& range, float x);

// Automatic thresholds from a background level: low b, high 2 b below 16384
// (saturated at -32768 for levels below -16384), else 32767.
void AutoThresholdsFor(int16_t background, int16_t& low, int16_t& high);

}  // namespace Picture
