/*
 * Turns mouse presses, wheel turns and modifier keys on the chart into actions, factors and sizes,
 * and composes the popup and legend texts. ShiftMask packs the modifiers into the bits that
 * DispatchPress and KeyFactor read, while the zoom functions work on frame sides and field angles
 * in radians. Names come from the lookups handed over in NameSources, each tested before its call.
 * The functions keep no state between calls; the one exception is WheelAccumulator, which carries
 * part of a wheel step over to the next event.
 */
#include "mainwindow/ChartInput.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "chart/Labels.h"
#include "chart/View.h"
#include "settings/Sexagesimal.h"
#include "settings/Util.h"

namespace ChartInput {

namespace {
// The program's value of pi: the thresholds below are compared in single
// precision, so they must be the values the settings were written with.
using Util::kPi;
// Gives pi / divisor as a field angle in radians: 36 means 5°, 180 means 1°.
constexpr float Threshold(double divisor) { return static_cast<float>(kPi / divisor); }
const QChar kDegreeSign(0x00B0);
const QChar kSecondsMark('"');

QString NameOf(const DrawnObject& o) { return Info::DrawnObjectName(o); }

// The whole number a text begins with (blanks first skipped), 0 when none.
int32_t LeadingInteger(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  // The 0 set here is the result when no digits lead the text or the number does not fit, since
  // from_chars then leaves the value untouched. "123 B" gives 123.
  int32_t value = 0;
  std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
  return value;
}

// The capacity bounds the scan, so a buffer filled to its end without a NUL is read no further
// than its size.
QString CutAtNul(const char* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != '\0') ++n;
  return QString::fromLatin1(text, static_cast<int>(n));
}

QString DegMinSec(const DecDetailsLp& d) {
  return TwoDigits(d.degrees) + kDegreeSign + TwoDigits(d.minutes) + QLatin1Char('\'') + TwoDigits(d.seconds) +
         kSecondsMark;
}

// An integer cannot hold -0, so the minus of -0° 30' comes from the minusZero flag. From -1° on
// TwoDigits writes the minus itself, and adding one here would double it.
QString AltitudeSign(const DecDetailsLp& alt) {
  return alt.minusZero != 0 && alt.degrees == 0 ? QStringLiteral("-") : QString();
}

// Tries the proper name first, then the Bayer letter, then the Flamsteed number, and falls back on
// the catalogue name.
std::optional<QString> SaoText(const DrawnObject& object, const NameSources& s) {
  const QString name = NameOf(object);
  SaoInfoRecord record{};
  char proper[32] = {};
  // The star's number is read from the fifth character of the name on. A missing lookup or a
  // result other than 0 leaves the catalogue name.
  if (!s.infoSao || s.infoSao(LeadingInteger(name.mid(4)), &record, proper) != 0) return name;
  const QString genitive = record.constellation >= 0 && s.genitive ? s.genitive(record.constellation) : QString();
  const QString properName = CutAtNul(proper, sizeof proper);
  if (!properName.isEmpty()) return properName;
  // A star without a constellation or a designation is shown by its
  // catalogue name rather than leaving the previous object's text.
  if (record.constellation < 0) return name;
  if (record.bayer >= 0) {
    const QString g = s.greek ? s.greek(record.bayer) : QString();
    // A negative component means none; 0 counts as a component and is written.
    if (record.bayerComponent >= 0) {
      return g + QLatin1Char(' ') + QString::number(record.bayerComponent) + QLatin1Char(' ') + genitive;
    }
    return g + QLatin1Char(' ') + genitive;
  }
  // Flamsteed numbers start at 1: a 0 of an older file means none.
  if (record.flamsteed >= 1 && record.flamsteed <= 999) {
    return QString::number(record.flamsteed) + QLatin1Char(' ') + genitive;
  }
  return name;
}
}  // namespace

int16_t ShiftMask(Qt::KeyboardModifiers modifiers) {
  int16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= 1;
  if (modifiers & Qt::ControlModifier) mask |= 2;
  if (modifiers & Qt::AltModifier) mask |= 4;
  return mask;
}

// The mask is compared as a whole, so a combination not listed takes the default: Shift+Alt (5)
// with button 1 zooms in, and Ctrl (2) with button 2 opens the chart menu.
PressKind DispatchPress(int button, int16_t shift) {
  if (button == 1) {
    switch (shift) {
      case 1: return PressKind::NamePopup;
      case 3: return PressKind::AzAltPopup;
      case 4: return PressKind::DistanceLine;
      case 2: return PressKind::ZoomOut;
      default: return PressKind::ZoomIn;
    }
  }
  if (button == 2) {
    if (shift == 1) return PressKind::CatalogueMenu;
    if (shift == 4) return PressKind::CentreAtPoint;
    return PressKind::ChartMenu;
  }
  return PressKind::None;
}

// The size must be set before the edges are tested, because both tests use it. With a screen 1000
// wide, tx 1 and a label 180 wide, the popup is 184 wide and a left of 900 moves back to 816. A
// strip of 32 ty stays free at the bottom.
PopupRect ClampPopup(PopupRect r, float labelWidth, float labelHeight, float screenWidth, float screenHeight,
                     float tx, float ty) {
  r.width = labelWidth + 4 * tx;
  r.height = labelHeight + 2 * ty;
  if (r.left + r.width > screenWidth) r.left = screenWidth - r.width;
  if (r.top + r.height > screenHeight - 32 * ty) r.top = screenHeight - r.height - 32 * ty;
  return r;
}

PopupRect PlacePopup(float picLeft, float picTop, float winLeft, float winTop, float x, float y, float k,
                     float labelWidth, float labelHeight, float screenWidth, float screenHeight, float tx,
                     float ty) {
  PopupRect r;
  r.left = picLeft + winLeft + x + 5 * tx;
  r.top = picTop + winTop + y + k * ty;
  return ClampPopup(r, labelWidth, labelHeight, screenWidth, screenHeight, tx, ty);
}

// The width is a minimum and the minus stands outside it: 5 gives "05", -5 gives "-05", 123 stays
// "123".
QString TwoDigits(int n) {
  if (n < 0) return QLatin1Char('-') + QString::number(-n).rightJustified(2, QLatin1Char('0'));
  return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// to_chars writes the shortest digits that read back as the same float, so 6.1f gives "6.1" and
// not the longer digits of its double value. It always writes a point, which is then replaced by
// the locale's decimal sign.
QString MagnitudeText(float magnitude) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  QString text = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
  return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

double RoundHalfEven(double v) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::nearbyint(v);
}

// The object's source selects the form of the text. Without a value there is no text for the
// object, whereas an empty string is what a missing body, satellite or message lookup contributes.
std::optional<QString> NamePopupText(const DrawnObject& object, const NameSources& s) {
  const QString name = NameOf(object);
  const QString mag = MagnitudeText(object.magnitude);
  switch (object.source) {
    case 1:
      return SaoText(object, s);
    case 2:
      // Four leading blanks mark a name without a number to show, so the magnitude stands alone.
      if (name.startsWith(QLatin1String("    "))) return QStringLiteral("GSC (") + mag + QLatin1Char(')');
      return QStringLiteral("GSC ") + name.mid(5) + QStringLiteral(" (") + mag + QLatin1Char(')');
    case 3:
      return (s.message ? s.message(335) : QString()) + QStringLiteral(" (") + mag + QLatin1Char(')');
    case 4:
    case 12:
    case 15:
      return name + QStringLiteral(" (") + mag + QLatin1Char(')');
    case 5:
    case 6:
    case 11:
      return name;
    case 7:
    case 10:
      return s.bodyName ? s.bodyName(object.size1) : QString();
    case 8:
    case 9: {
      QString acName;
      int32_t number = 0;
      // Here the object's position is the key of the record. The record's name goes before its
      // number, and a number below 1 counts as none.
      if (!s.acRecord || !s.acRecord(object.position, &acName, &number)) return std::nullopt;
      if (!acName.isEmpty()) return acName;
      if (number >= 1) return QString::number(number);
      return std::nullopt;
    }
    case 13:
      return s.satelliteName ? s.satelliteName(object.size1) : QString();
    case 14:
      return s.userCatalogueText ? s.userCatalogueText(object) : name;
    default:
      return std::nullopt;
  }
}

// Up to a larger field side of 5° the seconds are written. Above it they are cut off, not rounded:
// 12° 34' 56" becomes 12° 34'.
QString AzAltPopupText(const DecDetailsLp& az, const DecDetailsLp& alt, float largerField) {
  const QString sign = AltitudeSign(alt);
  if (largerField <= Threshold(36)) {
    return QStringLiteral("Az = ") + TwoDigits(az.degrees) + kDegreeSign + QLatin1Char(' ') + TwoDigits(az.minutes) +
           QStringLiteral("' ") + TwoDigits(az.seconds) + kSecondsMark + QStringLiteral(" / ") +
           QStringLiteral("Alt = ") + sign + TwoDigits(alt.degrees) + kDegreeSign + QLatin1Char(' ') +
           TwoDigits(alt.minutes) + QStringLiteral("' ") + TwoDigits(alt.seconds) + kSecondsMark;
  }
  return QStringLiteral("Az = ") + TwoDigits(az.degrees) + kDegreeSign + QLatin1Char(' ') + TwoDigits(az.minutes) +
         QStringLiteral("' ") + QStringLiteral(" / ") + QStringLiteral("Alt = ") + sign + TwoDigits(alt.degrees) +
         kDegreeSign + QLatin1Char(' ') + TwoDigits(alt.minutes) + QStringLiteral("' ");
}

QString DistanceText(const DecDetailsLp& d, float fieldWidth, float fieldHeight) {
  const QString head =
      TwoDigits(d.degrees) + kDegreeSign + QLatin1Char(' ') + TwoDigits(d.minutes) + QStringLiteral("' ");
  if (fieldWidth > Threshold(36) || fieldHeight > Threshold(36)) return head;
  return head + TwoDigits(d.seconds) + kSecondsMark;
}

// Uses the same 5° test as DistanceText, so the zero text has the same parts as the distances that
// replace it.
QString DistanceInitialText(float fieldWidth, float fieldHeight) {
  if (fieldWidth > Threshold(36) || fieldHeight > Threshold(36))
    return QStringLiteral("00") + kDegreeSign + QStringLiteral(" 00'");
  return QStringLiteral("00") + kDegreeSign + QStringLiteral(" 00' 00") + kSecondsMark;
}

// dx and dy are the sides of the zoom frame, and the larger must be above 0, as it is a divisor.
// When the field is not square, the longer side sets the factor and the other follows the frame's
// shape. With dx 100, dy 50, halfWidth 200 and fw 0.4, k is 0.25: zooming in gives 0.1 by 0.05,
// zooming out 1.6 by 0.8, before the limits.
void ZoomField(float dx, float dy, bool zoomOut, bool fieldSquare, float fw, float fh, float halfWidth,
               float halfHeight, float pictureWidth, float pictureHeight, float* width, float* height) {
  float w = 0;
  float h = 0;
  if (!fieldSquare) {
    if (dx > dy) {
      const float k = dx / (2 * halfWidth);
      w = zoomOut ? fw / k : fw * k;
      h = dy * w / dx;
    } else {
      const float k = dy / (2 * halfHeight);
      h = zoomOut ? fh / k : fh * k;
      w = dx * h / dy;
    }
  } else {
    // The side that fills the larger share of the picture decides: 100 of 400 across and 150 of
    // 300 down give k = 0.5.
    const float k = std::max(dx / pictureWidth, dy / pictureHeight);
    w = zoomOut ? fw / k : fw * k;
    h = fw;
  }
  // The limits act on width and height separately, so a field that meets one of them can lose the
  // frame's proportions.
  const float largest = View::MaximumFieldSide();
  const float smallest = View::MinimumFieldSide();
  if (w > largest) w = largest;
  if (w < smallest) w = smallest;
  if (h < smallest) h = smallest;
  if (h > largest) h = largest;
  *width = w;
  *height = h;
}

// Both distances must be small for a click; a long, flat drag is still a frame.
bool ZoomIsClick(float anchorX, float anchorY, float x, float y, float tx, float ty) {
  return std::fabs(anchorX - x) <= 3 * tx && std::fabs(anchorY - y) <= 3 * ty;
}

// One side of almost no extent is enough here, unlike in ZoomIsClick, because such a frame has no
// usable area.
bool ZoomFrameCollapsed(float anchorX, float anchorY, int32_t releaseX, int32_t releaseY, float tx, float ty) {
  return std::fabs(anchorX - static_cast<float>(releaseX)) <= tx ||
         std::fabs(anchorY - static_cast<float>(releaseY)) <= ty;
}

// The release may lie outside the picture, so it is brought into 0 to extent before rounding.
int32_t ClampRelease(float v, float extent) {
  const float c = v > extent ? extent : (v < 0 ? 0.0f : v);
  return static_cast<int32_t>(std::lround(c));
}

// Halves round away from zero: anchor 10 and release 13 give 11.5, hence 12.
int32_t RoundedMiddle(float anchor, int32_t release) {
  return static_cast<int32_t>(std::lround((static_cast<double>(anchor) + release) / 2));
}

// The smaller field side sets how coarsely the seconds are written. Right ascension goes in steps
// of 30, 10 or 5 s above 8°, 4° and 1°; declination in steps of 60, 30, 10 or 5" above 2°, 50',
// 20' and 5'. Below these a step of 0 leaves the seconds as they are. The tests must run from the
// largest limit down, as the first match wins.
QString RaDecLegendText(const ObjectCoordinates& c, float fw, float fh) {
  const float f = std::min(fw, fh);
  int raStep = 0;
  if (f > Threshold(22.5)) {
    raStep = 30;
  } else if (f > Threshold(45)) {
    raStep = 10;
  } else if (f > Threshold(180)) {
    raStep = 5;
  }
  int decStep = 0;
  if (f > Threshold(90)) {
    decStep = 60;
  } else if (f > Threshold(216)) {
    decStep = 30;
  } else if (f > Threshold(540)) {
    decStep = 10;
  } else if (f > Threshold(2160)) {
    decStep = 5;
  }
  Sexagesimal::Parts ra{c.hours, c.minutes, c.seconds};
  if (raStep != 0) {
    // Rounding can reach 60, so the carry has to follow: with a step of 30, 45 s is 1.5 steps,
    // goes to the even 2 and becomes 60 s, while 15 s is 0.5 steps and becomes 0.
    ra.seconds = static_cast<int>(RoundHalfEven(static_cast<double>(ra.seconds) / raStep)) * raStep;
    ra = Sexagesimal::Carry(ra, 24);
  }
  const int h = ra.units, m = ra.minutes, s = ra.seconds;
  Sexagesimal::Parts dec{c.degrees, c.arcMinutes, c.arcSeconds, c.minusZero != 0};
  if (decStep != 0) {
    dec.seconds = static_cast<int>(RoundHalfEven(static_cast<double>(dec.seconds) / decStep)) * decStep;
    dec = Sexagesimal::Carry(dec);
  }
  const int d = dec.units, am = dec.minutes, as = dec.seconds;
  QString sign;
  // The sign is chosen from the degrees after the carry, which may have left 0. Negative degrees
  // get blanks alone, since TwoDigits writes their minus.
  if (d == 0 && c.minusZero != 0) {
    sign = QStringLiteral("  -");
  } else if (d >= 0) {
    sign = QStringLiteral("  +");
  } else {
    sign = QStringLiteral("  ");
  }
  return TwoDigits(h) + QLatin1Char('h') + TwoDigits(m) + QLatin1Char('m') + TwoDigits(s) + QLatin1Char('s') + sign +
         TwoDigits(d) + kDegreeSign + TwoDigits(am) + QLatin1Char('\'') + TwoDigits(as) + kSecondsMark;
}

QString AzAltLegendText(const DecDetailsLp& az, const DecDetailsLp& alt, float largerField) {
  const QString sign = AltitudeSign(alt);
  if (largerField <= Threshold(36)) return DegMinSec(az) + QStringLiteral("  ") + sign + DegMinSec(alt);
  // Above 5° the seconds are written as 00 rather than left out, so the legend keeps its form:
  // 12°34'56" becomes 12°34'00".
  const auto noSeconds = [](const DecDetailsLp& d) {
    return TwoDigits(d.degrees) + kDegreeSign + TwoDigits(d.minutes) + QStringLiteral("'00") + kSecondsMark;
  };
  return noSeconds(az) + QStringLiteral("  ") + sign + noSeconds(alt);
}

float KeyFactor(int16_t shift) {
  const bool s = (shift & 1) != 0;
  const bool c = (shift & 2) != 0;
  // The pair must be tested before the single keys, or Ctrl+Shift would give 0.1. Alt counts when
  // pressed alone; Shift+Alt gives 0.5.
  if (c && s) return 0.01f;
  if (c) return 0.1f;
  if (s) return 0.5f;
  if (shift == 4) return 2.0f;
  return 1.0f;
}

// These bits differ from those of ShiftMask: 1 and 2 are mouse buttons here, and Shift is 4, Ctrl
// 8. The two masks must not be exchanged.
int16_t WheelKeyState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  int16_t state = 0;
  if (buttons & Qt::LeftButton) state |= 1;
  if (buttons & Qt::RightButton) state |= 2;
  if (modifiers & Qt::ShiftModifier) state |= 4;
  if (modifiers & Qt::ControlModifier) state |= 8;
  if (buttons & Qt::MiddleButton) state |= 16;
  return state;
}

// With Alt held, Qt can report a vertical wheel as horizontal movement. The x value is used when y
// is 0, so a real vertical turn keeps priority.
int WheelDelta(QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
  if (angleDelta.y() == 0 && (modifiers & Qt::AltModifier)) return angleDelta.x();
  return angleDelta.y();
}

// Qt reports 120 for one notch, and fine wheels send less. Three events of 50 return 0, 0 and 1
// and leave 30. Division truncates toward zero, so -130 returns -1 and leaves -10.
int WheelAccumulator::Add(int delta) {
  rest_ += delta;
  const int steps = rest_ / 120;
  rest_ -= steps * 120;
  return steps;
}

// Limits from 1000 up stand for no limit in the lamp functions below, so a step that would land
// there gives no value: 999.5 cannot go up.
std::optional<float> MagnitudeStep(float current, bool plus) {
  const float next = plus ? current + 0.5f : current - 0.5f;
  if (next >= 1000.0f) return std::nullopt;
  return next;
}

// The order sets the priority: stars switched off hide the other states, then comes the missing
// limit, then the automatic flag, which is set when it is -1.
StarLamp StarLampState(int16_t displayStars, float starLimit, int16_t starAutomatic) {
  if (displayStars != 1) return {4, false};
  if (starLimit >= 1000.0f) return {1, true};
  if (starAutomatic != -1) return {2, true};
  return {3, false};
}

int DeepSkyLampPicture(int16_t displayDeepsky, float deepSkyLimit, int16_t messierOnly, int16_t kindFilterActive,
                       int16_t autoDsFilter, int16_t deepSkyAutomatic) {
  if (displayDeepsky != 1) return 4;
  // Must come before the plain test of the limit, which would otherwise answer 1 and hide an
  // active Messier or kind filter.
  if (deepSkyLimit >= 1000.0f && (messierOnly > 0 || kindFilterActive == 1)) return 5;
  if (deepSkyLimit >= 1000.0f) return 1;
  // Picture 3 needs both automatic settings, with their different values for set: 1 for the filter
  // and -1 for the limit.
  if (autoDsFilter != 1 || deepSkyAutomatic != -1) return 2;
  return 3;
}

}  // namespace ChartInput
