/*
 * Turns text fields into numbers and numbers back into text, with two levels of strictness. The
 * lenient path reads the longest number at the start of a text and falls back to 0; the clamping
 * integer reader builds on it. The strict path wants the whole field to be one number, and the
 * fixed-column reader adds a check of the neighbouring columns. Only the delimited-line splitter
 * keeps state between calls. Slices are views into the caller's text, which must outlive them.
 */
#include "orbits/numtext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace helvo {

namespace {

// Length of the prefix of `text` that reads as an unsigned decimal number
// with an optional point and exponent; 0 when there is no digit.
size_t NumberPrefix(std::string_view text) {
  size_t i = 0;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; digits = true; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; digits = true; }
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t expStart = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    // The exponent counts only once it has a digit: "2.5e+" gives length 3, so the number before
    // it still reads as 2.5.
    if (j > expStart) i = j;
  }
  return i;
}

std::string_view SkipLeadingBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i);
}

}  // namespace

double DecimalValue(std::string_view text) {
  text = SkipLeadingBlanks(text);
  bool negative = false;
  // std::from_chars takes no plus sign, so the sign is handled here. Just one is removed: "--5"
  // leaves "-5", which has no number prefix and gives 0.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const size_t n = NumberPrefix(text);
  if (n == 0) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + n, value);
  if (result.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

bool NumberFieldValue(std::string_view field, double* value) {
  bool sign = false, negative = false;
  bool started = false;  // a digit or the point was seen
  bool point = false;
  bool trailing = false;    // a blank after the number
  bool signApart = false;   // a blank between the sign and the number
  size_t first = 0, last = 0;  // the digits and the point
  for (size_t i = 0; i < field.size() && field[i] != '\0'; ++i) {
    const char c = field[i];
    if (c == ' ') {
      if (started) {
        trailing = true;
      } else if (sign) {
        signApart = true;
      }
    } else if (c == '.' || (c >= '0' && c <= '9')) {
      if (trailing || (c == '.' && point)) return false;
      if (c == '.') point = true;
      // The span leaves out blanks and sign: for " -12.5 " first is 2 and last is 6, which is
      // "12.5".
      if (!started) first = i;
      started = true;
      last = i + 1;
    } else if (c == '+' || c == '-') {
      if (sign || started) return false;
      sign = true;
      negative = c == '-';
    } else {
      return false;
    }
  }
  // What DecimalValue reads: nothing after a sign set apart by a blank, and
  // 0 for a field with no digit ("", ".", "-") or beyond the double range.
  double parsed = 0.0;
  if (started && !signApart) {
    double read = 0.0;
    const auto result = std::from_chars(field.data() + first, field.data() + last, read, std::chars_format::fixed);
    if (result.ec == std::errc()) parsed = negative ? -read : read;
  }
  *value = parsed;
  return true;
}

FieldValue WholeNumber(std::string_view field, double* value) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return FieldValue::kBlank;
  bool negative = false;
  if (field[i] == '+' || field[i] == '-') {
    negative = field[i] == '-';
    ++i;
  }
  const size_t start = i;
  bool digit = false, point = false;
  // Stops at the first blank; whatever follows the blanks after it makes the field damaged. "12
  // 34" stops at 2, skips to 3 and fails, as 3 is not the size 5.
  for (; i < field.size() && field[i] != ' '; ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return FieldValue::kDamaged;
    }
  }
  const size_t end = i;
  while (i < field.size() && field[i] == ' ') ++i;
  if (!digit || i != field.size()) return FieldValue::kDamaged;
  double read = 0.0;
  const auto result = std::from_chars(field.data() + start, field.data() + end, read, std::chars_format::fixed);
  // Only a number beyond the range of a double is left: no element has it.
  if (result.ec != std::errc() || result.ptr != field.data() + end) return FieldValue::kDamaged;
  *value = negative ? -read : read;
  return FieldValue::kNumber;
}

bool WholeInteger(std::string_view field, double* value) {
  // The point is looked for first, so "31." is refused before *value can be written.
  return field.find('.') == std::string_view::npos && WholeNumber(field, value) == FieldValue::kNumber;
}

DelimitedFields::Next DelimitedFields::Take(std::string_view* field) {
  if (done_ || rest_.empty()) return Next::kEnd;
  const size_t separator = rest_.find(separator_);
  // Nothing is consumed here, so a further call reports the same empty field again; the caller has
  // to stop.
  if (separator == 0) return Next::kEmpty;
  if (separator == std::string_view::npos) {
    *field = rest_;
    // rest_ still holds the last field, so this flag is what makes the next call return kEnd.
    done_ = true;
  } else {
    *field = rest_.substr(0, separator);
    rest_.remove_prefix(separator + 1);
  }
  return Next::kField;
}

bool BlankAround(std::string_view line, int first, int last) {
  const auto blank = [line](int column) {
    // The test for columns below 1 must come first: column - 1 would wrap to a huge index in the
    // cast.
    return column < 1 || static_cast<size_t>(column) > line.size() || line[static_cast<size_t>(column - 1)] == ' ';
  };
  return blank(first - 1) && blank(last + 1);
}

FieldValue ColumnNumber(std::string_view line, int first, int last, double* value) {
  if (!BlankAround(line, first, last)) return FieldValue::kDamaged;
  return WholeNumber(Columns(line, first, last), value);
}

int32_t IntegerValue(std::string_view text) {
  const double value = std::trunc(DecimalValue(text));
  // Clamped before the cast, since converting a double outside the int32 range is undefined: "3e9"
  // gives 2147483647.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool ParseInt32(std::string_view text, int32_t* value) {
  text = SkipLeadingBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int32_t parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Requiring the end pointer refuses leftovers such as "12a", where from_chars alone would
  // succeed with 12.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  *value = parsed;
  return true;
}

std::string FixedText(double value, int decimals) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  // std::to_chars writes no terminating NUL, so result.ptr marks the end.
  return std::string(buffer, result.ptr);
}

std::string_view Columns(std::string_view line, int first, int last) {
  const size_t start = static_cast<size_t>(first - 1);
  // substr throws when the start lies past the end, hence this test; a count that is too long is
  // merely cut.
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(last - first + 1));
}

}  // namespace helvo
