// The header text that the image library writes for a FITS file (one card a
// line: the keyword in columns 1 to 8, "= " in 9 and 10, the value from 11).
#pragma once

#include <QString>
#include <cstdint>

namespace Fits {

// Fits.ReadFitsKeyword: the numeric value of `keyword` (any case) in the
// header text file at `path`. -1 when found with a value (`value` written),
// 0 otherwise (`value` untouched); messages 5063 (cannot open) and 5064
// (read failure), each followed by the path.
int16_t ReadFitsKeyword(const QString& path, const QString& keyword, double& value);

// The number a value text begins with (its longest numeric start; 0 when none).
double LeadingNumber(const QString& text);

}  // namespace Fits
