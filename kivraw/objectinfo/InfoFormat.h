// The number, angle and time texts of the information window. Pure
// functions: nothing here reads a window or the library's state.
//
// Decimal numbers use the separator of the user's locale; the seconds of an
// angle are rounded to what is shown before anything carries, so no text
// reads 60 seconds or 60 minutes.
#pragma once

#include <QString>
#include <cstdint>

#include "helvo/helvo_records.h"

namespace Info {

// A single in its shortest form with at most seven significant digits (the
// exponent form for large and tiny magnitudes), the locale's separator.
QString GeneralNumber(float value);
// `value` rounded to `decimals` with exactly that many decimals, no grouping.
QString FixedNumber(double value, int decimals);
// At least two digits with a leading zero; negative values keep their "-".
QString TwoDigits(int value);

// "05h 34m 32s": whole seconds as the library rounded and carried them.
QString RaText(int hours, int minutes, int seconds);
// "05h 34m 31.94s": seconds rounded to hundredths, then carried (24 h is 0 h).
QString RaTextHp(int hours, int minutes, float seconds);
// "+05° 03' 07"": sign, two-digit degrees, minutes and whole seconds. The sign
// is "-" for a minus-zero value, "+" above 0°, none otherwise (negative
// degrees bring their own "-").
QString DecText(int16_t minusZero, int degrees, int minutes, int seconds);
// The same with the seconds rounded to hundredths and carried away from 0°.
QString DecTextHp(int16_t minusZero, int degrees, int minutes, float seconds);
// An angle of R2Dms (seconds unrounded) in the form of DecText: the seconds
// rounded to whole, 60 carried into the minutes and the degrees away from
// zero; for an azimuth 360° reads 0°.
QString HorizontalAngleText(int16_t minusZero, int degrees, int minutes, double seconds, bool azimuth);
// The hour angle (radians, any turn) as "+01h 02m 03s", at most 12 hours.
QString HourAngleText(double hourAngle);

// A time of day given as an angle (2 pi = 24 h) rounded to the minute
// ("05h13m"); 23h59m never becomes 24h00m.
QString TimeOfDayText(double angle);
// "01/01/2000 12:00:00": the day, month, year (not padded) and time, the
// seconds rounded to whole.
QString DateTimeText(const ChartDate& date);

}  // namespace Info
