// Internal time routines beside the exports of helvo_time.h.
#pragma once

namespace helvo {

// Julian centuries of 36525 days from J2000.0 (JD 2451545.0).
double JulianCenturies(double jd);

// The Julian days of the first and the last instant a ChartDate can hold
// (year -32768 January 1, 0 h and year 32767 December 31, 24 h).
double FirstDateJulianDay();
double LastDateJulianDay();

// True for a finite Julian day that a ChartDate can hold: the bound of every
// day read from a file or a caller before it reaches a table or a date.
bool PlausibleJulianDay(double jd);

}  // namespace helvo
