/*
 * Turns dialog text and stored settings into numbers, marker sizes, display strings and file
 * filters without touching a window. Field boxes are scanned for a leading number and may carry
 * trailing text, while the locale and whole-number readers refuse it. Stored preset lists go
 * through the whole-number reader, with -1 for a part that is not set. The settings are first
 * gathered into one input record, and the geometry then works from that record alone and gives
 * angles in radians. No state is kept between calls.
 */
#include "mainwindow/DialogLogic.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/Sexagesimal.h"

namespace DialogLogic {

namespace {

// Length of the longest leading number of `s`: sign, digits, one ".",
// digits, then an exponent only when it has digits.
size_t LeadingNumberLength(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
  }
  // Digits on either side of the dot count, so ".5" and "5." are numbers, while "-" and "." are
  // not.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // j looks ahead and i follows only if the exponent has digits: "12e+" gives length 2, "12e+3"
    // gives 5.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) { ++j; ++expDigits; }
    if (expDigits > 0) i = j;
  }
  return i;
}

// Parses a complete plain number ("." separator) into a double.
std::optional<double> ParsePlain(const std::string& s) {
  if (s.empty()) return std::nullopt;
  const char* begin = s.data();
  // from_chars takes a leading "-" but not a "+", so the plus is skipped here.
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  if (end != s.data() + s.size()) return std::nullopt;
  // from_chars leaves value unchanged in this case, so the result has to be made from the text.
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: its sign and size are enough.
    const bool negative = s[0] == '-';
    const bool tiny = s.find_first_of("eE") != std::string::npos && s.find("e-") != std::string::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// Degrees to radians through the library, which takes pi as 3.141592654.
double Rad(double degrees) { return D2R(degrees); }

// A preset sum: each part above 0 adds its term, rounded to single after each.
float PresetSum(int16_t d, int16_t m, int16_t s) {
  // A part of 0 or -1 (not set) adds nothing. 1, 30, -1 gives 1.5 degrees, about 0.02618 radians.
  // The divisors 60.0 and 3600.0 keep the division from being a whole-number one.
  float sum = 0;
  if (d > 0) sum = static_cast<float>(sum + Rad(d));
  if (m > 0) sum = static_cast<float>(sum + Rad(m / 60.0));
  if (s > 0) sum = static_cast<float>(sum + Rad(s / 3600.0));
  return sum;
}

// Infinity and NaN become 0, the size of an absent marker.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// The blanks must be dropped exactly as in ReadFieldBox, or a text could pass here and then read
// differently there. Characters outside ASCII become "?", which ends the number; cutting them to
// one byte could turn them into digits.
bool FieldBoxReads(const QString& text) {
  std::string s;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
    s.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
  }
  return s.empty() || LeadingNumberLength(s) > 0;
}

// Blanks inside the text go too, so "1 2" reads as 12; "12.4abc" reads as 12 and "1e3" as 1000.
int16_t ReadFieldBox(const QString& text) {
  std::string s;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
    s.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
  }
  const size_t n = LeadingNumberLength(s);
  if (n == 0) return 0;
  const auto value = ParsePlain(s.substr(0, n));
  if (!value) return 0;
  // Round half to even, as the program's other integer conversions do.
  const double r = std::nearbyint(*value);
  // The limits come before the cast, because converting a double outside the 16-bit range is
  // undefined. An infinity from ParsePlain ends here as well, and 70000 gives 32767.
  if (r >= 32767.0) return 32767;
  if (r <= -32768.0) return -32768;
  return static_cast<int16_t>(r);
}

int16_t NegativeZeroFlag(const QString& degreesText, int16_t degrees, int16_t minutes, int16_t seconds) {
  // An integer 0 cannot carry a sign, so the text is asked: "-0" with 30 minutes gives 1. "-5"
  // gives 0, since there the degrees hold the sign themselves.
  return degreesText.contains(QLatin1Char('-')) && degrees == 0 && (minutes != 0 || seconds != 0) ? 1 : 0;
}

std::optional<float> ReadLocaleNumber(const QString& text, const QLocale& locale) {
  bool ok = false;
  const double v = locale.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  // A finite double can still exceed single precision; it is refused here so that the cast below
  // stays in range.
  if (std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

std::optional<int16_t> ReadWholeNumber(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return std::nullopt;
  const char* begin = s.data();
  if (*begin == '+') ++begin;
  int value = 0;
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  // The whole text must be used up: "1.5" stops at the dot and is refused.
  if (ec != std::errc() || end != s.data() + s.size() || begin == end) return std::nullopt;
  // Reading into an int first lets 40000 be refused here instead of wrapping to a negative 16-bit
  // value.
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

QString ShortestText(float value, const QLocale& locale) {
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same float: 0.1f
  // gives "0.1", not the longer digits of its double value.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return QString();
  QString text = QString::fromLatin1(buf, static_cast<int>(end - buf));
  // to_chars ignores the locale, so its separator and sign are put in afterwards; a minus in an
  // exponent changes too.
  text.replace(QLatin1Char('.'), locale.decimalPoint());
  text.replace(QLatin1Char('-'), locale.negativeSign());
  return text;
}

std::vector<int16_t> ParsePresetList(const QString& text, int count) {
  // Starting from -1 covers both failures: "1,x,3" with count 3 gives 1, -1, 3, and "1,2" gives
  // three times -1. count must not be negative.
  std::vector<int16_t> values(static_cast<size_t>(count), -1);
  const QStringList items = text.split(QLatin1Char(','));
  if (items.size() != count) return values;
  for (int i = 0; i < count; ++i) {
    if (const auto v = ReadWholeNumber(items[i])) values[static_cast<size_t>(i)] = *v;
  }
  return values;
}

// ParsePresetList with the same count reads this text back to the same values.
QString FormatPresetList(const std::vector<int16_t>& values) {
  QStringList items;
  for (int16_t v : values) items << QString::number(v);
  return items.join(QLatin1Char(','));
}

// A type other than 0, 1 or 2 returns the set as constructed, with no marker filled in.
Draw::FieldMarkerSet ComputeFieldMarkers(const FieldMarkerInputs& in) {
  Draw::FieldMarkerSet fm;
  // Shared by eyepiece and finder: slot 0 is the circle computed from the optics, slots 1 and 2
  // are the two presets. focalToMm brings the focal length to the millimetres of efoc.
  const auto circles = [&](int16_t marker1, int16_t marker2, const QString& label1, float focal, float efoc,
                           float efield, float focalToMm, float barlowFactor, const std::array<int16_t, 6>& presets,
                           const QString& labelA, const QString& labelB) {
    if (marker1 == 1) {
      fm.Label[0] = label1;
      // The test also keeps zero out of the division. The label above is set even when no size can
      // be computed.
      if (focal > 0 && efoc > 0 && efield > 0) {
        // With a focal length of 2 m, an eyepiece of 25 mm and a factor of 2, the magnification is
        // 2 * 1000 / 25 * 2 = 160; an apparent field of 50 degrees then shows 50 / 160 = 0.3125
        // degrees.
        float magnification = static_cast<float>(focal * focalToMm / efoc);
        magnification = magnification * barlowFactor;
        fm.SizeX[0] = Finite(static_cast<float>(Rad(efield) / magnification));
      }
    }
    if (marker2 == 1) {
      for (int p = 0; p < 2; ++p) {
        // Each preset takes three values in a row: items 0 to 2 go to slot 1, items 3 to 5 to slot
        // 2.
        const int16_t d = presets[static_cast<size_t>(3 * p)], m = presets[static_cast<size_t>(3 * p + 1)],
                      s = presets[static_cast<size_t>(3 * p + 2)];
        if (d > 0 || m > 0 || s > 0) {
          fm.Label[static_cast<size_t>(1 + p)] = p == 0 ? labelA : labelB;
          fm.SizeX[static_cast<size_t>(1 + p)] = PresetSum(d, m, s);
        }
      }
    }
  };
  if (in.type == 0) {
    // The setting is a choice, not the factor: 0 means 1x, 1 means 2x and any other value 4x.
    const float barlow = in.barlow == 0 ? 1.0f : (in.barlow == 1 ? 2.0f : 4.0f);
    circles(in.eyepiece0, in.eyepiece1, in.eyepieceLabel1, in.eyepieceFoc, in.eyepieceEfoc, in.eyepieceEfield,
            1000.0f, barlow, in.eyepiecePresets, in.eyepieceLabel2a, in.eyepieceLabel2b);
  } else if (in.type == 1) {
    circles(in.finder0, in.finder1, in.finderLabel1, in.finderFoc, in.finderEfoc, in.finderEfield, 10.0f, 1.0f,
            in.finderPresets, in.finderLabel2a, in.finderLabel2b);
  } else if (in.type == 2) {
    if (in.ccd0 == 1) {
      fm.Label[0] = in.ccdLabel1;
      if (in.ccdFoc > 0 && in.ccdX > 0 && in.ccdY > 0) {
        // Twice the focal length in millimetres, so that 2 * atan(side / f2) is the full angle of
        // a side. A side of 36 mm at 1 m gives 2 * atan(36 / 2000), about 0.036 radians.
        const double f2 = 2000.0 * in.ccdFoc;
        const float sx = Finite(static_cast<float>(2 * std::atan(in.ccdX / f2)));
        const float sy = Finite(static_cast<float>(2 * std::atan(in.ccdY / f2)));
        // A rectangle needs both sides.
        if (sx > 0 && sy > 0) {
          fm.SizeX[0] = sx;
          fm.SizeY[0] = sy;
        }
        // An offset may be 0 but a guide size may not; if one value fails, all four guide fields
        // keep their defaults.
        if (in.guideDx >= 0 && in.guideDy >= 0 && in.guideX > 0 && in.guideY > 0) {
          fm.GuideOffsetX = static_cast<float>(std::atan(in.guideDx / f2));
          fm.GuideOffsetY = static_cast<float>(std::atan(in.guideDy / f2));
          fm.GuideSizeX = static_cast<float>(2 * std::atan(in.guideX / f2));
          fm.GuideSizeY = static_cast<float>(2 * std::atan(in.guideY / f2));
        }
      }
    }
    if (in.ccd1 == 1) {
      for (int p = 0; p < 2; ++p) {
        // Six values per preset, degrees, minutes and seconds of the width and then of the height;
        // the second height starts at item 9.
        const auto at = [&](int i) { return in.ccdPresets[static_cast<size_t>(6 * p + i)]; };
        const bool width = at(0) > 0 || at(1) > 0 || at(2) > 0;
        const bool height = at(3) > 0 || at(4) > 0 || at(5) > 0;
        if (width && height) {
          fm.Label[static_cast<size_t>(1 + p)] = p == 0 ? in.ccdLabel2a : in.ccdLabel2b;
          fm.SizeX[static_cast<size_t>(1 + p)] = PresetSum(at(0), at(1), at(2));
          fm.SizeY[static_cast<size_t>(1 + p)] = PresetSum(at(3), at(4), at(5));
        }
      }
    }
  }
  return fm;
}

FieldMarkerInputs FieldMarkerInputsFromSettings() {
  using namespace Param;
  FieldMarkerInputs in;
  in.type = Int(Fm_type);
  in.eyepiece0 = Int(Fm_eyepiece_0);
  in.eyepiece1 = Int(Fm_eyepiece_1);
  in.finder0 = Int(Fm_finder_0);
  in.finder1 = Int(Fm_finder_1);
  in.ccd0 = Int(Fm_ccd_0);
  in.ccd1 = Int(Fm_ccd_1);
  in.barlow = Int(Fm_barlow);
  in.eyepieceFoc = Sng(Fm_eyepiece_foc);
  in.eyepieceEfoc = Sng(Fm_eyepiece_efoc);
  in.eyepieceEfield = Sng(Fm_eyepiece_efield);
  in.finderFoc = Sng(Fm_finder_foc);
  in.finderEfoc = Sng(Fm_finder_efoc);
  in.finderEfield = Sng(Fm_finder_efield);
  in.ccdFoc = Sng(Fm_ccd_foc);
  in.ccdX = Sng(Fm_ccd_x);
  in.ccdY = Sng(Fm_ccd_y);
  in.guideDx = Sng(Fm_ccd_g_d_x);
  in.guideDy = Sng(Fm_ccd_g_d_y);
  in.guideX = Sng(Fm_ccd_g_x);
  in.guideY = Sng(Fm_ccd_g_y);
  in.eyepieceLabel1 = Txt(Fm_eyepiece_label1);
  in.eyepieceLabel2a = Txt(Fm_eyepiece_label2a);
  in.eyepieceLabel2b = Txt(Fm_eyepiece_label2b);
  in.finderLabel1 = Txt(Fm_finder_label1);
  in.finderLabel2a = Txt(Fm_finder_label2a);
  in.finderLabel2b = Txt(Fm_finder_label2b);
  in.ccdLabel1 = Txt(Fm_ccd_label1);
  in.ccdLabel2a = Txt(Fm_ccd_label2a);
  in.ccdLabel2b = Txt(Fm_ccd_label2b);
  // The array's own size is the expected count, 6 or 12, so a stored list of another length fills
  // the array with -1 and its presets stay off.
  const auto copy = [](const QString& text, auto& target) {
    const auto v = ParsePresetList(text, static_cast<int>(target.size()));
    for (size_t i = 0; i < target.size(); ++i) target[i] = v[i];
  };
  copy(Txt(Fm_eyepiece_dms), in.eyepiecePresets);
  copy(Txt(Fm_finder_dms), in.finderPresets);
  copy(Txt(Fm_ccd_dms), in.ccdPresets);
  return in;
}

int PickerSecondsEntry(double seconds) {
  // Written as a negation so that NaN gives 0 too, not only negative values.
  if (!(seconds >= 0)) return 0;
  // The list's last entry is 59: a time is picked within its minute.
  return Sexagesimal::ClampSeconds(static_cast<int>(std::nearbyint(seconds)));
}

QString VersionText(int version) {
  const QString digits = QString::number(version);
  // Fewer than three digits cannot fill the three groups, so 42 stays "42".
  if (digits.size() < 3) return digits;
  // A three-digit number has one digit left after the first two; taking two would repeat the
  // middle one, "2.0.09" for 209.
  const QString tail = digits.size() == 3 ? digits.right(1) : digits.right(2);
  return digits.left(1) + QLatin1Char('.') + digits.mid(1, 1) + QLatin1Char('.') + tail;
}

QStringList QtFileFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts come in pairs of name and pattern; a last name without a pattern is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1].trimmed();
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    QString name = parts[i];
    // The name often repeats the pattern in brackets; it is cut at the last "(" so that the
    // pattern appears once in "Name (*.ccf)".
    const int open = name.lastIndexOf(QLatin1Char('('));
    if (open >= 0) name = name.left(open).trimmed();
    out << name + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return out;
}

QString DirectoryPart(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash);
}

int LongestPrefixEntry(const QStringList& roots, const QString& folder) {
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < roots.size(); ++i) {
    const QString& r = roots[i];
    // The character after the prefix must be a "/", so "/home/an" does not match "/home/anna". The
    // size test comes first, so that folder[r.size()] exists.
    const bool prefix = folder == r || r == QLatin1String("/") ||
                        (folder.startsWith(r) && folder.size() > r.size() &&
                         (r.endsWith(QLatin1Char('/')) || folder[r.size()] == QLatin1Char('/')));
    // A folder that does not start with "/" matches nothing. Of equal entries the first wins,
    // because only a longer one replaces it.
    if (folder.startsWith(QLatin1Char('/')) && prefix && r.size() > bestLength) {
      best = i;
      bestLength = r.size();
    }
  }
  return best;
}

}  // namespace DialogLogic
