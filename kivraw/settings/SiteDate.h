// The observing site, the chart date and the predefined sites.
//
// The records live here for the whole run at one address (the library keeps a
// reference to the site). The pure parts (date stepping, the site caption,
// reading helvo.loc) take everything they need as arguments so they can be
// tested alone.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "helvo/helvo_records.h"

namespace SiteDate {

// One reading of the clock: the date and time at the observing site (the
// universal time shifted by the site's zone and summer time, whatever zone
// the computer is set to) and the universal date and time of the same instant.
struct ClockReading {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;           // the site's legal time
  int utcYear = 0, utcMonth = 0, utcDay = 0, utcHour = 0, utcMinute = 0, utcSecond = 0;
};
using Clock = std::function<ClockReading()>;
// Replaces the whole reading (tests); an empty function restores the computer clock.
void SetClock(Clock clock);
// Replaces only the instant the computer clock gives (tests); an empty
// function restores the system time.
void SetClockInstant(std::function<QDateTime()> instant);
ClockReading ReadClock();

// "Now" for every caller, from one reading of the clock: the universal date
// and time and the site's legal date and time of the same instant, whole
// seconds. Neither depends on the zone the computer is set to, nor on
// Date_local_time (which says how the clock would be read, while the system
// clock counts universal time exactly): the chart's clock mode, leaving it
// with a date step, the date picker's "Now", the fixed date's "Current" and
// the telescope's date all name the same instant.
struct Now {
  ChartDate universal;
  ChartDate legal;
};
Now ClockNow();

ObservingSite& Site();
ChartDate& Date();
double& LocalSiderealTime();

// The six date settings as one value.
struct DateFields {
  int day, month, year, hours, minutes;
  double seconds;
};
using DaysInMonthFn = int (*)(int month, int year);
// Carries each unit once, from seconds up; the day last, against the length
// of its month (31 January + 1 month = 3 March).
void NormalizeDate(DateFields& d, DaysInMonthFn daysInMonth);
// One step of `increment` (0 second .. 7 year; others only normalise).
void StepDate(DateFields& d, int increment, bool forward, DaysInMonthFn daysInMonth);

// The site caption for a user-defined site: -2°23'0" / +48°50'24".
QString UserSiteCaption(int longitudeEast, int longitudeDeg, int longitudeMin, double longitudeSec,
                        int latitudeSouth, int latitudeDeg, int latitudeMin, double latitudeSec);

struct PredefinedSite {
  QString name, region;
  int16_t latitudeDegrees = 0, latitudeMinutes = 0;
  double latitudeSeconds = 0;
  int16_t northFlag = 0;  // -1 north, 0 south
  int16_t longitudeDegrees = 0, longitudeMinutes = 0;
  double longitudeSeconds = 0;
  int16_t eastFlag = 0;   // -1 east, 0 west
  int16_t altitude = 0;   // metres
  double timeZone = 0;    // hours
};
constexpr int kMaxPredefinedSites = 512;

// What reading helvo.loc gave: the sites and the boxes to show, in order.
struct SiteFileResult {
  std::vector<PredefinedSite> sites;
  struct Problem {
    int16_t message;  // 420 or 421
    int line;         // for 421
  };
  std::vector<Problem> problems;
};
// Reads the lines of helvo.loc (Windows-1252 bytes, LF or CR LF).
SiteFileResult ParsePredefinedSites(const QByteArray& content);

}  // namespace SiteDate
