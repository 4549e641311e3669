/*
 * Turns the Sun, the Moon, the picture size and the field of view into a sky colour, a star size
 * shift and a field class, and converts an azimuth or a picture point into a direction.
 * SkyColourIndex yields the number that SkyIndexColour maps to a colour; the other functions stand
 * alone. Angles are radians, and field limits are narrowed to float before they are compared.
 */
#include "chart/DrawUtil.h"

#include <cmath>

#include "helvo.h"
#include "settings/Util.h"

namespace DrawUtil {

namespace {
// The main program's pi, as its settings and thresholds were computed with.
using Util::kPi;
constexpr double kTwoPi = 6.28318530718;

// The field is a float, so a limit left in double could fall on the wrong side of a field set to
// that same angle.
float Threshold(double angle) { return static_cast<float>(angle); }
}  // namespace

// Indexes 255 and 256 give the same blue; 300 gives green 44 with blue 255.
int32_t SkyIndexColour(int32_t index) {
  if (index <= 0) return 0;
  if (index <= 255) return 65536 * index;
  if (index <= 511) return 256 * (index - 256) + 65536 * 255;
  return 256 * 255 + 65536 * 255;
}

int32_t SkyColourIndex(double sunAltitude, bool moonOn, double moonAltitude, double moonIlluminated,
                       int32_t day, int32_t night) {
  int32_t i;
  if (sunAltitude >= 0) {
    i = day;
  } else if (sunAltitude <= -D2R(18)) {
    i = night;
  } else {
    // With day 400, night 0 and the Sun 9 degrees down, the share is 0.5 and the index 200.
    const double depression = R2D(-sunAltitude);
    // Half to even, as the program's integer conversions round.
    i = night + static_cast<int32_t>(std::nearbyint((1.0 - depression / 18.0) * (day - night)));
  }
  if (moonOn && moonAltitude > 0) {
    // In that example a half-lit Moon adds 0.4 * 0.5 * 400 = 80, giving 280.
    i += static_cast<int32_t>(std::nearbyint(0.4 * moonIlluminated * (day - night)));
    if (i > day) i = day;
  }
  return i;
}

int16_t StarSizeShift(float width, float height, const SizeShiftInputs& in) {
  const float f = in.field;
  if (in.displayStars != 0 && in.saoFallback == 0) {
    // These are 0.25, 0.5, 1, 2, 3 and 6 degrees. A field equal to a limit takes the next column,
    // and the seventh column serves all wider fields.
    const float limits[6] = {Threshold(kPi / 720), Threshold(kPi / 360), Threshold(kPi / 180),
                             Threshold(kPi / 90),  Threshold(kPi / 60),  Threshold(kPi / 30)};
    const int16_t* row = nullptr;
    static constexpr int16_t kGsc[7] = {5, 5, 4, 3, 2, 1, 0};
    static constexpr int16_t kUsno[7] = {10, 9, 8, 7, 0, 0, 0};
    static constexpr int16_t kUcac[7] = {6, 5, 4, 3, 2, 2, 2};
    switch (in.starDatabase) {
      case 2:
      case 4: row = kGsc; break;
      case 3: row = kUsno; break;
      case 12:
      case 15: row = kUcac; break;
      default: break;
    }
    if (row) {
      for (int k = 0; k < 6; ++k) {
        if (f < limits[k]) return row[k];
      }
      return row[6];
    }
  }
  const float area = width * height;
  int16_t s;
  if (area < 5e6f) {
    s = -3;
  } else if (area < 1e7f) {
    s = -2;
  } else if (area < 2e7f) {
    s = -1;
  } else {
    s = 0;
  }
  if (in.chartStarCount < 100) s += 1;
  if (f > Threshold(kPi / 3)) {
    s -= 4;
  } else if (f > Threshold(kPi / 4)) {
    s -= 3;
  } else if (f > Threshold(kPi / 8)) {
    s -= 2;
  } else if (f > Threshold(kPi / 18)) {
    s -= 1;
  }
  if (!(in.aspect > 1.0f && in.fullFieldVisible != 1)) s -= 1;
  return s;
}

int16_t FieldClass(float width, float height, float field) {
  // The area matters only up to a field of 20 degrees; beyond that the field alone sets the class.
  int16_t c = 0;
  if (width * height < 3e7f) c = 1;
  if (field > Threshold(kPi / 2)) {
    c = 3;
  } else if (field > Threshold(5 * kPi / 18)) {
    c = 2;
  } else if (field > Threshold(kPi / 9)) {
    c = 1;
  }
  return c;
}

bool SyntheticFieldAllows(int16_t synthFieldVal, float field) {
  double limit;
  switch (synthFieldVal) {
    case 0: limit = kPi / 3; break;
    case 1: limit = kPi / 6; break;
    case 2: limit = kPi / 18; break;
    case 3: limit = kPi / 36; break;
    case 4: limit = kPi / 180; break;
    case 5: limit = kPi / 360; break;
    default: return false;
  }
  return Threshold(limit) >= field;
}

QString AzimuthIconText(double azimuth) {
  int a = static_cast<int>(NearestInt(R2D(azimuth)));
  if (a >= 360) a = 0;
  return QString::number(a) + QChar(0x00B0);
}

double ScreenDirection(float cx, float cy, float x, float y) {
  const double halfPi = kPi / 2;
  double l;
  // Here y grows downwards, so this is the upper half. Each quadrant adds its starting angle to an
  // arctangent of positive lengths: a point equally far left and up gives 45 + 90 = 135 degrees.
  if (y < cy) {
    if (x > cx) {
      l = std::atan((cy - y) / static_cast<double>(x - cx));
    } else if (x == cx) {
      l = halfPi;
    } else {
      l = std::atan((cx - x) / static_cast<double>(cy - y)) + halfPi;
    }
  } else if (y == cy) {
    l = x >= cx ? 0.0 : kPi;
  } else {
    if (x < cx) {
      l = std::atan((y - cy) / static_cast<double>(cx - x)) + kPi;
    } else if (x == cx) {
      l = 3 * halfPi;
    } else {
      l = std::atan((x - cx) / static_cast<double>(y - cy)) + 3 * halfPi;
    }
  }
  while (l >= kTwoPi) l -= kTwoPi;
  while (l < 0) l += kTwoPi;
  return l;
}

}  // namespace DrawUtil
