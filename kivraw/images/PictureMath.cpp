/*
 * Computes where things go in the picture window and which values its histogram shows, from plain
 * numbers in and plain results out. The functions keep no state, so the caller holds zoom,
 * positions and range and passes them in each time. Zoom and wheel steps yield a wanted position;
 * LayoutImageWindow then decides on the bars, derives their ranges and clamps the position into
 * them. Rounding goes through RoundEven, so a change there shifts positions, ranges and pixel
 * readouts together.
 */
#include "images/PictureMath.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace Picture {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double value) {
  // nearbyint rounds in the current mode, which the program never leaves
  // from round-to-nearest-even.
  const double r = std::nearbyint(value);
  // The limits come before the cast because converting a double outside the int32_t range is
  // undefined.
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

int16_t Saturate16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

// For 6000 twips zoomed, 3000 visible and 15 per pixel, max is 200, the large change 20 and the
// small one 4. Short ranges keep steps of 1, so a bar can still move.
ScrollRange ScrollRangeFor(float zoomed, float visible, float twipsPerPixel) {
  ScrollRange range;
  const double distance = (static_cast<double>(zoomed) - visible) / twipsPerPixel;
  // A picture smaller than the view gives a negative distance, which becomes 0.
  range.max = distance > kMaxScroll ? kMaxScroll : std::max(0, RoundEven(distance));
  range.largeChange = range.max < 10 ? 1 : range.max / 10;
  range.smallChange = range.max < 50 ? 1 : range.max / 50;
  return range;
}

float CaptionAllowance(const PictureFrame& frame) { return frame.windowsXp ? 216.0f : 120.0f; }

PictureLayout FitImageWindow(const PictureFrame& f, float memWidth, float memHeight) {
  PictureLayout out;
  const float z = 1;
  out.vbar = z * memHeight > f.maxHeight;
  // Both tests are needed: where maxWidth is below minWidth, a picture up to minWidth still gets
  // no bar.
  out.hbar = z * memWidth > f.minWidth && z * memWidth > f.maxWidth;
  if (out.hbar) {
    out.picWidth = f.maxWidth;
    out.hRange = ScrollRangeFor(z * memWidth, out.picWidth, f.tx);
  } else {
    out.picWidth = z * memWidth;
  }
  if (out.vbar) {
    // The bar counts towards the minimum width. With minWidth 3000, picLeft 0 and a bar of 255, a
    // 2800 picture gives 3175, while a 2700 one falls back to 3120.
    out.windowWidth = f.vsbWidth + out.picWidth >= f.minWidth ? out.picWidth + f.picLeft + f.vsbWidth + 120
                                                               : f.minWidth + f.picLeft + 120;
    out.vsbLeft = out.picWidth + f.picLeft;
    out.picHeight = f.maxHeight;
    out.vRange = ScrollRangeFor(z * memHeight, out.picHeight, f.ty);
  } else {
    out.windowWidth = out.picWidth >= f.minWidth ? out.picWidth + f.picLeft + 120 : f.minWidth + f.picLeft + 120;
    out.picHeight = z * memHeight;
  }
  // LayoutImageWindow subtracts the same allowance and 300 again, so the two must change together.
  out.windowHeight = out.picHeight + f.picTop + CaptionAllowance(f) + 300;
  if (out.hbar) {
    out.windowHeight += f.hsbHeight;
    out.hsbTop = out.picHeight + f.picTop;
  }
  return out;
}

PictureLayout LayoutImageWindow(const PictureFrame& f, float windowWidth, float windowHeight, float memWidth,
                                float memHeight, float zoom, int h, int v) {
  PictureLayout out;
  out.windowWidth = windowWidth;
  out.windowHeight = windowHeight;
  const float zh = zoom * memHeight, zw = zoom * memWidth;
  const float ah = windowHeight - f.picTop - CaptionAllowance(f) - 300;
  const float ah2 = ah - f.hsbHeight;
  const float aw = windowWidth - f.picLeft - 120;
  const float aw2 = aw - f.vsbWidth;
  // Each bar narrows the room for the other. With a full area of 3000 x 2000 and bars of 255, a
  // 3200 x 1900 picture needs the horizontal bar, which leaves 1745 of height and so brings the
  // vertical one too; at 3200 x 1700 the horizontal bar is enough.
  out.vbar = zh > ah2 && (zh > ah || zw > aw2);
  out.hbar = zw > aw2 && (zw > aw || zh > ah2);
  if (out.vbar) {
    out.picHeight = out.hbar ? ah2 : ah;
  } else {
    v = 0;
    out.picHeight = zh;
  }
  if (out.hbar) {
    out.picWidth = out.vbar ? aw2 : aw;
  } else {
    h = 0;
    out.picWidth = zw;
  }
  const auto clampTo = [](int wanted, int max) { return wanted < 0 ? 0 : (wanted > max ? max : wanted); };
  if (out.vbar) {
    out.vsbLeft = out.picWidth + f.picLeft;
    out.vRange = ScrollRangeFor(zh, out.picHeight, f.ty);
    // Clamped after the range is known, since a smaller zoom or a larger window can shorten it
    // below the wanted position.
    out.v = clampTo(v, out.vRange.max);
  }
  if (out.hbar) {
    out.hsbTop = out.picHeight + f.picTop;
    out.hRange = ScrollRangeFor(zw, out.picWidth, f.tx);
    out.h = clampTo(h, out.hRange.max);
  }
  return out;
}

namespace {

int ClampPosition(double value) { return std::clamp(RoundEven(value), 0, kMaxScroll); }

}  // namespace

// Keeps the picture point at the middle of the view in place. With h 100 and 400 pixels visible,
// zooming in gives (100 + 200) * 1.2 - 200 = 160, and zooming out again returns to 100.
ZoomStep ZoomFor(int key, float zoom, int h, int v, float visibleX, float visibleY) {
  ZoomStep step;
  step.zoom = zoom;
  step.h = h;
  step.v = v;
  const float hx = visibleX / 2, hy = visibleY / 2;
  if (key == kKeyZoomIn) {
    // The limit is tested before the step, so the zoom can still reach 24. Beyond it the step
    // comes back unchanged with `acted` false.
    if (zoom > 20) return step;
    step.zoom = zoom * kZoomStep;
    step.h = ClampPosition((h + hx) * kZoomStep - hx);
    step.v = ClampPosition((v + hy) * kZoomStep - hy);
  } else if (key == kKeyZoomOut) {
    if (zoom < 0.05f) return step;
    step.zoom = zoom / kZoomStep;
    step.h = ClampPosition((h + hx) / kZoomStep - hx);
    step.v = ClampPosition((v + hy) / kZoomStep - hy);
  } else if (key == kKeyZoomOne) {
    step.zoom = 1;
    // A second press at zoom 1 goes to the top left corner; the first only returns to zoom 1 about
    // the middle.
    if (zoom == 1.0f) {
      step.h = 0;
      step.v = 0;
    } else {
      step.h = ClampPosition((h + hx) / zoom - hx);
      step.v = ClampPosition((v + hy) / zoom - hy);
    }
  } else {
    return step;
  }
  step.acted = true;
  return step;
}

// `keys` is compared as a whole, not bit by bit: Shift and Ctrl together (12) do nothing.
WheelAction WheelActionFor(int keys, int delta) {
  switch (keys) {
    case 0:
      if (delta < 0) return WheelAction::ZoomIn;
      if (delta > 0) return WheelAction::ZoomOut;
      return WheelAction::None;
    case 4:
      return WheelAction::ScrollH;
    case 8:
      return WheelAction::ScrollV;
    case 16:
      return WheelAction::ZoomOne;
    default:
      return WheelAction::None;
  }
}

int WheelScroll(int position, int max, float visibleTwips, float twipsPerPixel, int delta) {
  const int step = RoundEven(visibleTwips / twipsPerPixel / 10.0f);
  if (delta > 0) return std::min(position + step, max);
  if (delta < 0) return std::max(position - step, 0);
  return position;
}

PixelPlace PixelUnder(float X, float Y, int h, int v, float tx, float ty, float zoom, int16_t kind, int width,
                      int height) {
  PixelPlace place;
  // Scroll pixels become twips, are added to the cursor's twips, and the zoom is taken out: h 30,
  // X 150, zoom 2 and tx 15 give (225 + 75) / 15 = column 20.
  const int column = RoundEven((h * tx / zoom + X / zoom) / tx);
  const int row = RoundEven((v * ty / zoom + Y / zoom) / ty);
  int y = 0;
  if (Is16Bit(kind)) {
    // These images count rows from the bottom, so with a height of 100 the top row on screen is y
    // 99.
    y = height - 1 - row;
  } else if (kind != kKindNone) {
    y = row;
  }
  if (column >= 0 && column < width && y >= 0 && y < height) {
    place.inside = true;
    place.x = column;
    place.y = y;
  }
  return place;
}

PopupPlace TitlePopup(float originX, float originY, float X, float Y, float labelWidth, float labelHeight,
                      float screenWidth, float screenHeight, float px, float py) {
  PopupPlace p;
  p.left = originX + X + 5 * px;
  p.top = originY + Y + 44 * py;
  p.width = labelWidth + 4 * px;
  p.height = labelHeight + 2 * py;
  // An overhanging popup is moved back, not narrowed; at the bottom a strip of 32 pixels stays
  // free.
  if (p.left + p.width > screenWidth) p.left = screenWidth - p.width;
  if (p.top + p.height > screenHeight - 32 * py) p.top = screenHeight - p.height - 32 * py;
  return p;
}

void FitIntoField(float w, float h, float fw, float fh, float& fieldX, float& fieldY) {
  // The tighter side decides: a 200 x 100 image in a 3 x 1 field becomes 2 x 1, and in a 1 x 1
  // field 1 x 0.5. Heights and widths must not be 0.
  if (fw / fh > w / h) {
    fieldX = fh * w / h;
    fieldY = fh;
  } else {
    fieldX = fw;
    fieldY = fw * h / w;
  }
}

// Inside the plot the left button narrows the range about the clicked value and another button
// widens it about its middle; beside the plot a click shifts it by two thirds of its width. `out`
// is written only when true is returned.
bool HistogramClick(const HistogramRange& r, float x, float y, bool leftButton, HistogramRange& out) {
  int32_t low = 0, width = 0;
  if (x >= kPlotLeft && x <= kPlotRight && y >= kPlotTop && y <= kPlotBottom) {
    const float f = (x - kPlotLeft) / (kPlotRight - kPlotLeft);
    if (leftButton) {
      const int32_t c = RoundEven(static_cast<float>(r.width) * f);
      // A fifth of the range, but at least 330. A click in the middle of 0..32767 gives centre
      // 16384, width 6553 and the new range 13108..19661.
      width = std::max(RoundEven(r.width / 5.0), 330);
      low = RoundEven(c + r.low - width / 2.0);
    } else {
      width = 5 * r.width;
      if (width > 32767) {
        width = 32767;
        low = 0;
      } else {
        // 10000..11000 widens to 8000..13000.
        low = RoundEven(r.width / 2.0 + r.low - width / 2.0);
      }
    }
    // Stopping at 32766 keeps high above low; near the top the range is cut at 32767 and its width
    // worked out anew.
    low = std::clamp(low, 0, 32766);
    const int32_t high = std::min(low + width, 32767);
    out = {low, high, high - low};
    return true;
  }
  if (x < kPlotLeft && y >= kPlotTop) {
    // 6000..9000 moves to 4000..7000; at 0 it stops with its width unchanged.
    low = std::max(RoundEven(r.low - 2.0 * r.width / 3.0), 0);
    out = {low, low + r.width, r.width};
    return true;
  }
  if (x > kPlotRight && y >= kPlotTop) {
    low = std::min(RoundEven(r.low + 2.0 * r.width / 3.0), 32767 - r.width);
    out = {low, low + r.width, r.width};
    return true;
  }
  return false;
}

// No clamping: an x outside the plot gives a value outside the range.
int32_t HistogramValueAt(const HistogramRange& r, float x) {
  return RoundEven(r.width * (x - kPlotLeft) / (kPlotRight - kPlotLeft)) + r.low;
}

void AutoThresholdsFor(int16_t background, int16_t& low, int16_t& high) {
  low = background;
  // Doubled in 32 bits before saturating: 1000 gives 1000/2000, and 20000 gives 20000/32767.
  high = background < 16384 ? Saturate16(2 * static_cast<int32_t>(background)) : int16_t{32767};
}

}  // namespace Picture
