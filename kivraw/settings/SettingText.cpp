/*
 * Converts setting texts to numbers and numbers to setting texts. Reading goes through
 * ParseNumber, which validates the text and gives a double; the typed readers then round or
 * range-check that double before narrowing it, and a refusal at either stage comes back as
 * nullopt. The floating-point writers share ToText and differ in their digit count. No state is
 * kept between calls.
 */
#include "settings/SettingText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Param {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Shortest text of `value` with `digits` significant digits, the exponent
// written as the program has always written it ("E+07").
std::string ToText(double value, int digits) {
  // Negative zero compares equal too, so it is written "0" and not "-0".
  if (value == 0.0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string text(buf, res.ptr);
  auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  char sign = '+';
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    sign = exponent[0];
    exponent.erase(0, 1);
  }
  if (exponent.size() < 2) exponent = std::string(2 - exponent.size(), '0') + exponent;
  return mantissa + "E" + sign + exponent;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  if (s[0] == '+') s.erase(0, 1);
  if (s.empty() || s[0] == '+') return std::nullopt;
  // One decimal separator, either mark.
  size_t marks = 0;
  for (char& c : s) {
    if (c == ',') c = '.';
    if (c == '.') ++marks;
  }
  if (marks > 1) return std::nullopt;
  // Keeps out "inf" and "nan", which from_chars would accept.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
          c == 'E'))
      return std::nullopt;
  double value = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // Stopping early counts as failure: "12-3" passes the character filter but is read only up to
  // "12".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int16_t> TextToInteger(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) return std::nullopt;
  double r = std::nearbyint(*v);  // half to even in the default rounding mode
  // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
  // and fails.
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> TextToLong(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) return std::nullopt;
  double r = std::nearbyint(*v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<float> TextToSingle(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) return std::nullopt;
  // Tested before the cast, because converting a double outside float's range is undefined.
  if (std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<double> TextToDouble(std::string_view text) { return ParseNumber(text); }

std::string IntegerToText(int64_t value) { return std::to_string(value); }

// Seven digits hide the widening: 0.1f is about 0.10000000149 as a double and comes out as "0.1".
std::string SingleToText(float value) { return ToText(static_cast<double>(value), 7); }

std::string DoubleToText(double value) { return ToText(value, 15); }

}  // namespace Param
