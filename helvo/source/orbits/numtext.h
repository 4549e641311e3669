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

// What a numeric field of an element file holds.
enum class FieldValue { kNumber, kBlank, kDamaged };

// The field rule of every element reader: a number is the whole field.
// Blanks may stand around it; the number itself is an optional sign and
// digits with at most one point, at least one digit, and nothing else: no
// letter, no blank inside, no second number run into it. kBlank for a field
// that holds nothing but blanks (the reader decides whether a value may be
// missing); kDamaged for anything else, with *value untouched in both cases.
// A field that is only cut short or shifted would otherwise read as a sound
// but wrong element ("0.59x630" as 0.59, "0.96650312.1408408" as 0.966503).
FieldValue WholeNumber(std::string_view field, double* value);

// WholeNumber for the parts of a date that are whole numbers: true for a
// number without a point, false for a blank field or anything else.
bool WholeInteger(std::string_view field, double* value);

// The fields of a delimited line (the TheSky format, the program's own
// element text), one after another. A field ends at the separator or at
// the line's end; nothing is skipped, so a field left empty ("||") cannot
// shift every later field into the place of another.
class DelimitedFields {
 public:
  enum class Next { kField, kEmpty, kEnd };
  DelimitedFields(std::string_view line, char separator) : rest_(line), separator_(separator) {}
  // kField with *field set; kEmpty for an empty field before a separator or
  // at the line's start; kEnd when the line holds no more field (a
  // separator that ends the line opens none).
  Next Take(std::string_view* field);

 private:
  std::string_view rest_;
  char separator_;
  bool done_ = false;
};

// The same for columns first..last (counted from 1) of a fixed-column line,
// whose neighbouring columns must be blank where the line has them: those
// are the format's separators, and a value that spills into them ran into
// the next field.
FieldValue ColumnNumber(std::string_view line, int first, int last, double* value);

// Whether the columns first - 1 and last + 1 of a fixed-column line are
// blank, or lie outside the line.
bool BlankAround(std::string_view line, int first, int last);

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
