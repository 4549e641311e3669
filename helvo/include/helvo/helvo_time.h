/*
 * Helvo: calendar and sidereal time.
 *
 * Julian days count from noon. Dates before 1582 October 15 are Julian
 * calendar dates, later ones Gregorian (J. Meeus, Astronomical Algorithms,
 * ch. 7). Sidereal times are radians in 0..2 pi.
 */
#ifndef HELVO_TIME_H
#define HELVO_TIME_H

#include "helvo_api.h"
#include "helvo_records.h"

/* Julian day of a date and time; negative or zero time parts are ignored. */
HELVO_EXPORT double Date2JulianDay(const ChartDate* date);
/* Julian day of a date and time; every time part that is not 0 counts,
 * negative ones included. */
HELVO_EXPORT double JulianDay(const ChartDate* date);
/* Calendar date of a Julian day into *date (spare bytes untouched). With
 * roundSeconds not 0 a seconds fraction of 0.5 or more rounds up, carrying
 * into minutes, hours, day, month and year. The result carries no
 * information. */
HELVO_EXPORT int16_t JulianDay2Date(double jd, int16_t roundSeconds, ChartDate* date);
/* Days in a month (1..12) of a year (Gregorian leap rule for every year). */
HELVO_EXPORT int16_t DaysInMonth(int16_t month, int16_t year);
/* 365 or 366. */
HELVO_EXPORT int16_t DaysInYear(int16_t year);
/* Converts between legal (zone) time and universal time at the site:
 * direction 1 writes *ut from *legal, any other direction writes *legal from
 * *ut. The record read is not changed. Returns 0. */
HELVO_EXPORT int16_t Legal2UT(ChartDate* legal, ChartDate* ut, const ObservingSite* site,
                              int16_t direction, int16_t roundSeconds);
/* Local mean sidereal time of a universal date at the site, radians. */
HELVO_EXPORT double SideralTime(const ChartDate* ut, const ObservingSite* site);
/* Greenwich mean sidereal time at the instant given, radians. */
HELVO_EXPORT double SideralTimeG0(const ChartDate* ut);

#endif
