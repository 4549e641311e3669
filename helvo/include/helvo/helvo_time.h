/*
 * Helvo: calendar and sidereal time.
 *
 * Julian days count from noon (midnights end in .5). Dates before 1582
 * October 15 are Julian-calendar dates, later ones Gregorian (J. Meeus,
 * Astronomical Algorithms, ch. 7); years are astronomical (year 0 = 1 BC).
 * Sidereal times are radians in 0..2 pi. No export fails; records are read
 * and written at the offsets of ChartDate and ObservingSite only (the spare
 * bytes are never touched).
 */
#ifndef HELVO_TIME_H
#define HELVO_TIME_H

#include "helvo_api.h"
#include "helvo_records.h"

/* Julian day of a date and time.
 * date: in, day, month 1..12, year, hour, minute, seconds (any time scale;
 *   the result is on the same scale). Time parts of 0 or below are ignored.
 * Returns the Julian day. */
HELVO_EXPORT double Date2JulianDay(const ChartDate* date);

/* As Date2JulianDay, but every time part that is not 0 counts, negative
 * ones included (hour -1 takes an hour off). */
HELVO_EXPORT double JulianDay(const ChartDate* date);

/* Calendar date of a Julian day.
 * jd: in, Julian day (negative ones too: the years before -4712).
 * roundSeconds: in, not 0 = a seconds fraction of 0.5 or more rounds up to
 *   the next whole second; a smaller one is left as it is.
 * date: out, day, month, year, hour, minute and seconds (seconds not
 *   rounded otherwise), a date of the Julian calendar before day 2299161
 *   (1582 October 15) and of the Gregorian from it; 60 s carries into
 *   minutes, hours and the next day of that calendar.
 *   A day before year -32768 or after year 32767 saturates at the first
 *   or last instant of that range (the last second is never rounded into
 *   year 32768).
 * Returns 0, or -1 for a jd that is not a number (date all zero). */
HELVO_EXPORT int16_t JulianDay2Date(double jd, int16_t roundSeconds, ChartDate* date);

/* Days in a month.
 * month: in, 1..12; year: in (Gregorian leap rule for every year).
 * Returns 28..31, or 0 for a month outside 1..12. */
HELVO_EXPORT int16_t DaysInMonth(int16_t month, int16_t year);

/* Days in a year (Gregorian leap rule): 365 or 366. */
HELVO_EXPORT int16_t DaysInYear(int16_t year);

/* Converts between legal (zone) time and universal time at a site.
 * legal: in for direction 1, else out; the site's legal date and time.
 * ut: out for direction 1, else in; universal time.
 * site: in, timeZone read (hours, legal = UT + timeZone).
 * direction: in, 1 = legal to UT, any other value = UT to legal.
 * roundSeconds: in, as for JulianDay2Date.
 * The record read is not changed. Returns 0, or -1 when the date read or
 * the zone is not a number (the record written all zero). */
HELVO_EXPORT int16_t Legal2UT(ChartDate* legal, ChartDate* ut, const ObservingSite* site,
                              int16_t direction, int16_t roundSeconds);

/* Local mean sidereal time (Meeus eq. 12.4).
 * ut: in, universal time.
 * site: in, longitude read (radians, positive west).
 * Returns radians, 0..2 pi. */
HELVO_EXPORT double SideralTime(const ChartDate* ut, const ObservingSite* site);

/* Greenwich mean sidereal time at the instant given (callers pass 0 h 0 m
 * 0 s for the value at 0 h UT).
 * ut: in, universal time.
 * Returns radians, 0..2 pi. */
HELVO_EXPORT double SideralTimeG0(const ChartDate* ut);

#endif
