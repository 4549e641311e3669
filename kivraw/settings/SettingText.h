// Conversions between setting values and their stored texts.
//
// Numbers are read with "." or "," as the decimal separator and always
// written with ".", so that stored settings and configuration files do not
// depend on the locale of the machine that wrote them. Nothing here reads the
// process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Param {

// The number in `text`: surrounding blanks ignored, an optional sign, digits
// with one decimal separator ("." or ","), an optional exponent. Nothing when
// the text is not such a number or is out of the double range.
std::optional<double> ParseNumber(std::string_view text);

// Integer settings round to the nearest integer, a half going to the even
// neighbour ("2.5" -> 2, "3.5" -> 4), and fail outside their type's range.
std::optional<int16_t> TextToInteger(std::string_view text);
std::optional<int32_t> TextToLong(std::string_view text);
// Nearest value of the type; fails outside its finite range.
std::optional<float> TextToSingle(std::string_view text);
std::optional<double> TextToDouble(std::string_view text);

std::string IntegerToText(int64_t value);
// At most 7 (Single) or 15 (Double) significant digits, no trailing zeros,
// "." as separator; magnitudes from 10^digits up or below 0.0001 take the
// exponent form "1.5E+20" / "1E-05".
std::string SingleToText(float value);
std::string DoubleToText(double value);

}  // namespace Param
