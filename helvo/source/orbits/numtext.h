// Locale-independent number text for the element and catalogue formats:
// the C conversions (atof, printf "%f") follow the user's locale, which would
// turn "2.5" into 2 under a comma locale, so files are read and written
// through std::from_chars / std::to_chars only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace helvo {

// The standard decimal conversion of a field: leading blanks and tabs
// skipped, an optional sign, then the longest prefix that reads as a number
// (digits, one point, an exponent); a text that does not start as a number
// gives 0.
double DecimalValue(std::string_view text);

// The field test of IsNumberField (blanks around, one sign, digits with one
// point, nothing else; an empty or blank field passes) and, for a field that
// passes, the value DecimalValue gives it, in one pass over the text. False,
// with *value untouched, for a field that fails the test. The text ends at
// its end or at a NUL, as the C string the field test reads would.
bool NumberFieldValue(std::string_view field, double* value);

// As DecimalValue for whole numbers; the digits after a point are ignored.
// Values beyond the int32 range are clamped (use ParseInt32 where the range
// matters).
int32_t IntegerValue(std::string_view text);

// Reads an optionally signed run of decimal digits (leading blanks skipped,
// nothing else around it) into *value. False when the text is not such a
// number or does not fit 32 bits.
bool ParseInt32(std::string_view text, int32_t* value);

// The value with `decimals` digits after the point, as printf("%.*f") in the
// C locale writes it ("-1000.00", "0.50000000").
std::string FixedText(double value, int decimals);

// The slice of columns first..last (counted from 1) of a line; the part
// beyond the line's end is missing, so the slice may be shorter or empty.
std::string_view Columns(std::string_view line, int first, int last);

}  // namespace helvo
