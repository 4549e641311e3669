/*
 * Gathers conversions for texts, fixed-size fields, angles and curves. Floating-point texts are
 * read through ParseDouble and ParseSingle, so the tests, the conversions and ValidateSingleText
 * agree on what a number is, while integers have a stricter digit check. The int16_t text checks
 * answer -1 for yes and 0 for no. Functions that write a char field zero it first, so no old bytes
 * remain behind a shorter text.
 */
#include "settings/Util.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/FileText.h"
#include "platform/text/cp1252.h"
#include "settings/SiteDate.h"
#include "settings/System.h"

namespace Util {
namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The user's locale first, then "." as the decimal point, so a value the
// program itself wrote always reads back.
bool ParseDouble(const QString& text, double& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  value = QLocale().toDouble(t, &ok);
  // Under a locale with a decimal comma the first try refuses "1.5" and this one reads it.
  if (!ok) value = QLocale::c().toDouble(t, &ok);
  // Qt also accepts words such as "inf" and "nan", which are no use as values here.
  return ok && std::isfinite(value);
}

bool ParseSingle(const QString& text, float& value) {
  double d = 0;
  if (!ParseDouble(text, d)) return false;
  // Checked before the cast, which is undefined for a value outside the float range: "1e39" is a
  // double text but not a single text.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(d);
  return true;
}

}  // namespace

// Blanks are not trimmed and length is not limited, so a text that passes may still be too large
// for an int. A lone sign is refused.
int16_t IsIntegerText(const QString& text) {
  if (text.isEmpty()) return 0;
  qsizetype i = 0;
  if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) i = 1;
  if (i == text.size()) return 0;
  for (; i < text.size(); ++i) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return 0;
  }
  return -1;
}

int16_t IsDoubleText(const QString& text) {
  double v = 0;
  return ParseDouble(text, v) ? -1 : 0;
}

int16_t IsSingleText(const QString& text) {
  float v = 0;
  return ParseSingle(text, v) ? -1 : 0;
}

double TextToDouble(const QString& text) {
  double v = 0;
  // The result decides, not v, which a failed parse may have overwritten.
  return ParseDouble(text, v) ? v : 0.0;
}

float TextToSingle(const QString& text) {
  float v = 0;
  return ParseSingle(text, v) ? v : 0.0f;
}

int16_t ValidateIntegerText(const QString& text, int16_t emptyMessage, int16_t notNumberMessage,
                            int16_t rangeMessage, int16_t minimum, int16_t maximum) {
  if (text.isEmpty()) {
    System::ShowMessage(emptyMessage, 0);
    return 0;
  }
  if (IsIntegerText(text) == 0) {
    System::ShowMessage(notNumberMessage, 0);
    return 0;
  }
  bool ok = false;
  const int value = text.toInt(&ok);  // digits and a sign only: no locale involved
  // The text is known to be digits by now, so a failed toInt means too many of them and is
  // reported as out of range.
  if (!ok || value < -32768 || value > 32767 || value < minimum || value > maximum) {
    System::ShowMessage(rangeMessage, 0);
    return 0;
  }
  return -1;
}

int16_t ValidateSingleText(const QString& text, int16_t emptyMessage, int16_t notNumberMessage,
                           int16_t rangeMessage, float minimum, float maximum) {
  if (text.isEmpty()) {
    System::ShowMessage(emptyMessage, 0);
    return 0;
  }
  // A value beyond the single range is "not a number" here, as IsSingleText says.
  float value = 0;
  if (!ParseSingle(text, value)) {
    System::ShowMessage(notNumberMessage, 0);
    return 0;
  }
  if (value < minimum || value > maximum) {
    System::ShowMessage(rangeMessage, 0);
    return 0;
  }
  return -1;
}

int16_t IsNonZero(int16_t value) { return value != 0 ? 1 : 0; }

// Pieces count from 1, with an empty text at index 0, and the last index is returned. "a,,b" split
// at "," gives "", "a", "", "b" and 3; an empty text gives one empty piece and 1.
int16_t SplitString(QStringList& pieces, const QString& text, const QString& separator, int16_t trimFlag) {
  // The old list is dropped here, so text and separator must not be elements of it.
  pieces = QStringList{QString()};
  // An empty separator would be found again at the same place without end.
  if (separator.isEmpty()) {
    pieces.append(trimFlag == -1 ? TrimLeadingSpaces(text) : text);
    return 1;
  }
  qsizetype start = 0;
  while (true) {
    const qsizetype at = text.indexOf(separator, start, Qt::CaseSensitive);
    const QString piece = text.mid(start, at < 0 ? -1 : at - start);
    pieces.append(trimFlag == -1 ? TrimLeadingSpaces(piece) : piece);
    if (at < 0) break;
    start = at + separator.size();
  }
  return static_cast<int16_t>(pieces.size() - 1);
}

QString DropLeadingSpace(const QString& text) {
  return !text.isEmpty() && text[0] == QLatin1Char(' ') ? text.mid(1) : text;
}

QString TrimLeadingSpaces(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.mid(i);
}

QString TrimTrailingSpaces(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.left(n);
}

// A longer text comes back uncut.
QString PadRight(const QString& text, int16_t width) {
  return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

QString ZeroPadTwo(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString CutAtNul(const QString& text) {
  const qsizetype at = text.indexOf(QChar(0));
  return at < 0 ? text : text.left(at);
}

QString StripTrailingBackslash(const QString& path) {
  // The root folder keeps its only separator.
  if (path == QLatin1String("/")) return path;
  if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return path.left(path.size() - 1);
  return path;
}

// A text longer than n bytes is cut, and one that fills them all leaves no closing zero.
void TextToBytes(const QString& text, char* bytes, int16_t n) {
  if (n <= 0) return;
  std::memset(bytes, 0, static_cast<size_t>(n));
  const std::string ansi = platform::Utf8ToCp1252(text.toStdString());
  std::memcpy(bytes, ansi.data(), std::min(ansi.size(), static_cast<size_t>(n)));
}

// Takes all n bytes without stopping at a zero, so the buffer must hold that many.
QString BytesToText(const char* bytes, int16_t n) {
  if (n <= 0) return {};
  const std::string utf8 = platform::Cp1252ToUtf8(std::string_view(bytes, static_cast<size_t>(n)));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString UserFieldText(const char* field, std::size_t capacity) {
  // strnlen stops at the capacity, so a completely filled field without a closing zero is still
  // read within its bounds.
  return platform::FileTextOf(QByteArrayView(field, static_cast<qsizetype>(strnlen(field, capacity))));
}

bool CopyToField(const QString& text, char* field, std::size_t capacity) {
  if (capacity == 0) return false;
  std::memset(field, 0, capacity);
  const std::string bytes = platform::Utf8ToCp1252(text.toStdString());
  // One byte is kept for the closing zero: a capacity of 8 takes 7 bytes, counted after the
  // conversion. A longer text is refused rather than cut, and the field stays all zeros.
  if (bytes.size() > capacity - 1) return false;
  std::memcpy(field, bytes.data(), bytes.size());
  return true;
}

// Paths use the file system's encoding, not cp1252 as other texts do, so write and read them with
// CopyPathToField and PathFromField.
QByteArray LibraryPath(const QString& path) { return QFile::encodeName(path); }

bool CopyPathToField(const QString& path, char* field, std::size_t capacity) {
  if (capacity == 0) return false;
  std::memset(field, 0, capacity);
  const QByteArray bytes = LibraryPath(path);
  if (static_cast<std::size_t>(bytes.size()) > capacity - 1) return false;
  std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

QString PathFromField(const char* field, std::size_t capacity) {
  return QFile::decodeName(QByteArray(field, static_cast<qsizetype>(strnlen(field, capacity))));
}

// The result lies from 0 up to but not including a full turn: -1 becomes about 5.283.
double NormalizeAngle2Pi(double angle) {
  // Taking turns off an infinite value leaves it infinite, so the loops below would not end.
  if (!std::isfinite(angle)) return angle;
  // Whole turns at once: a huge input must not spin one turn at a time.
  if (std::fabs(angle) > 1000 * kTwoPi) angle -= std::floor(angle / kTwoPi) * kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  while (angle < 0) angle += kTwoPi;
  return angle;
}

// The result lies above -pi and up to pi itself, so -pi becomes pi and 4 becomes about -2.283.
double NormalizeAngleSigned(double angle) {
  if (!std::isfinite(angle)) return angle;
  if (std::fabs(angle) > 1000 * kTwoPi) angle -= std::floor(angle / kTwoPi) * kTwoPi;
  while (angle > kPi) angle -= kTwoPi;
  while (angle <= -kPi) angle += kTwoPi;
  return angle;
}

double AngularDifference(double a, double b) {
  const double d = std::fabs(b - a);
  return d > kPi ? std::fabs(d - kTwoPi) : d;
}

// Rounds down, so only the units carry a sign: -1.25 gives -2, 45, 0. DmsToDecimal turns that
// back, while SignedDmsToDecimal expects -1, 15, 0 for the same value. Seconds are cut, not
// rounded.
void DecimalToDms(double value, int16_t& units, int16_t& minutes, int16_t& seconds) {
  const double u = std::floor(value);
  const double m = std::floor((value - u) * 60);
  const double s = std::floor(((value - u) * 60 - m) * 60);
  units = static_cast<int16_t>(u);
  minutes = static_cast<int16_t>(m);
  seconds = static_cast<int16_t>(s);
}

double DmsToDecimal(int16_t units, int16_t minutes, int16_t seconds) {
  return units + minutes / 60.0 + seconds / 3600.0;
}

double SignedDmsToDecimal(int16_t units, int16_t minutes, int16_t seconds) {
  // The sign comes from the units alone, so units of 0 count as positive.
  if (units < 0) return units - minutes / 60.0 - seconds / 3600.0;
  return units + minutes / 60.0 + seconds / 3600.0;
}

double HoursToRadians(double hours) { return hours * kPi / 12; }

// The limits keep the divisor from being 0 at 1 and -1, and take in a sum that rounding pushed
// slightly beyond them.
double ArcSin(double x) {
  if (x >= 1) return kHalfPi;
  if (x <= -1) return -kHalfPi;
  return std::atan(x / std::sqrt(1 - x * x));
}

// Meant for 0h, where jd + 1.5 is whole. For 2451544.5 the remainder by 7 is 6, a Saturday;
// Sunday's 0 is given as 7. Adding 0.5 before the floor absorbs the error of the division.
int16_t WeekdayFromJulianDay(double jd) {
  const double q = (jd + 1.5) / 7;
  const double w = std::floor((q - std::floor(q)) * 7 + 0.5);
  return static_cast<int16_t>(w == 0 ? 7 : w);
}

void EquatorialToHorizontal(double hourAngle, double declination, double latitude, double& azimuth,
                            double& altitude) {
  if (std::fabs(declination) >= kHalfPi) {
    // At the poles the tangent has no usable value, so the azimuth is fixed at 0.
    azimuth = 0;
  } else {
    const double g = std::cos(hourAngle) * std::sin(latitude) - std::tan(declination) * std::cos(latitude);
    // atan2 takes the quadrant from the signs of sin H and g, and gives
    // +-half pi for g = 0.
    double a = std::atan2(std::sin(hourAngle), g) + kPi;
    // atan2 can give pi itself, which makes a full turn here and folds to 0. Due south, with H = 0
    // and g above 0, comes out as pi, so azimuth counts from north through east.
    if (a >= kTwoPi) a -= kTwoPi;
    if (a < 0) a += kTwoPi;
    azimuth = a;
  }
  altitude = ArcSin(std::cos(hourAngle) * std::cos(declination) * std::cos(latitude) +
                    std::sin(declination) * std::sin(latitude));
}

void EquatorialToHorizontal(double hourAngle, double declination, double& azimuth, double& altitude) {
  EquatorialToHorizontal(hourAngle, declination, SiteDate::Site().latitude, azimuth, altitude);
}

// The two end points come before the two control points in the argument list, unlike the order
// along the curve. A t of 0 gives the first end and 1 the other.
int16_t BezierPoint(float x0, float y0, float x3, float y3, float x1, float y1, float x2, float y2, float t,
                    float& x, float& y) {
  const float u = 1.0f - t;
  const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * t * t * u, d = t * t * t;
  x = a * x0 + b * x1 + c * x2 + d * x3;
  y = a * y0 + b * y1 + c * y2 + d * y3;
  return -1;
}

// Gives the control points for the stretch from point 1 to point 2; points 0 and 3 only set the
// slopes. Each lies halfway between the middle of the stretch and its end point moved along by f.
// For x of 0, 1, 2, 3 and f = 0 they are 1.25 and 1.75.
int16_t BezierControlPoints(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                            float& c1x, float& c1y, float& c2x, float& c2y, float f) {
  const float mx = (x1 + x2) / 2.0f, my = (y1 + y2) / 2.0f;
  c1x = ((x1 + (x1 - x0) * f / 2.0f) + mx) / 2.0f;
  c1y = ((y1 + (y1 - y0) * f / 2.0f) + my) / 2.0f;
  c2x = (mx + (x2 + (x2 - x3) * f / 2.0f)) / 2.0f;
  c2y = (my + (y2 + (y2 - y3) * f / 2.0f)) / 2.0f;
  return -1;
}

}  // namespace Util
