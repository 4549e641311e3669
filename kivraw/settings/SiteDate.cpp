#include "settings/SiteDate.h"

#include <QDateTime>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/cp1252.h"
#include "settings/SettingText.h"

namespace SiteDate {
namespace {

Clock& TheClock() {
  static Clock clock;
  return clock;
}

std::function<QDateTime()>& TheInstant() {
  static std::function<QDateTime()> instant;
  return instant;
}

// Reads a number as the old BASIC Val did: blanks ignored, reading stops at
// the first character that cannot continue the number, nothing readable is 0.
double LenientNumber(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ' && c != '\t') s.push_back(c);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  std::string number = s.substr(0, i);
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  double value = 0;
  auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  return res.ec == std::errc() ? value : 0.0;
}

// A "whole number" field: nothing when it does not convert.
std::optional<int16_t> WholeNumber(std::string_view field) { return Param::TextToInteger(field); }

enum class Angle { Ok, BadLetter, Failed };

// "48°50'24"N": degrees before the degree sign, minutes before the quote,
// seconds before the double quote, then the hemisphere letter.
Angle ReadAngle(std::string_view f, char positive, char negative, int16_t& deg, int16_t& min, double& sec,
                int16_t& flag) {
  const size_t d = f.find('\xB0'), m = f.find('\''), s = f.find('"');
  if (d == f.npos || m == f.npos || s == f.npos || !(d < m && m < s)) return Angle::Failed;
  auto degrees = WholeNumber(f.substr(0, d));
  auto minutes = WholeNumber(f.substr(d + 1, m - d - 1));
  if (!degrees || !minutes) return Angle::Failed;
  deg = *degrees;
  min = *minutes;
  sec = LenientNumber(f.substr(m + 1, s - m - 1));
  if (s + 1 >= f.size()) return Angle::BadLetter;
  const char letter = f[s + 1];
  if (letter == positive) {
    flag = -1;
  } else if (letter == negative) {
    flag = 0;
  } else {
    return Angle::BadLetter;
  }
  return Angle::Ok;
}

}  // namespace

void SetClock(Clock clock) { TheClock() = std::move(clock); }

void SetClockInstant(std::function<QDateTime()> instant) { TheInstant() = std::move(instant); }

ClockReading ReadClock() {
  if (TheClock()) return TheClock()();
  // The system clock counts universal time exactly; the computer's own zone
  // says nothing about the observing site, so the site's legal time is
  // derived from the site's zone and summer time.
  const QDateTime utc = (TheInstant() ? TheInstant()() : QDateTime::currentDateTimeUtc()).toUTC();
  const qint64 zoneSeconds = std::llround(Site().timeZone * 3600.0);
  const QDateTime legal = utc.addSecs(zoneSeconds);
  ClockReading r;
  r.year = legal.date().year(), r.month = legal.date().month(), r.day = legal.date().day();
  r.hour = legal.time().hour(), r.minute = legal.time().minute(), r.second = legal.time().second();
  r.utcYear = utc.date().year(), r.utcMonth = utc.date().month(), r.utcDay = utc.date().day();
  r.utcHour = utc.time().hour(), r.utcMinute = utc.time().minute(), r.utcSecond = utc.time().second();
  return r;
}

Now ClockNow() {
  const ClockReading r = ReadClock();
  const auto date = [](int year, int month, int day, int hour, int minute, int second) {
    ChartDate d{};
    d.year = static_cast<int16_t>(year);
    d.month = static_cast<int16_t>(month);
    d.day = static_cast<int16_t>(day);
    d.hour = static_cast<int16_t>(hour);
    d.minute = static_cast<int16_t>(minute);
    d.seconds = second;
    return d;
  };
  return Now{date(r.utcYear, r.utcMonth, r.utcDay, r.utcHour, r.utcMinute, r.utcSecond),
             date(r.year, r.month, r.day, r.hour, r.minute, r.second)};
}

ObservingSite& Site() {
  static ObservingSite site{};
  return site;
}

ChartDate& Date() {
  static ChartDate date{};
  return date;
}

double& LocalSiderealTime() {
  static double lst = 0;
  return lst;
}

void NormalizeDate(DateFields& d, DaysInMonthFn daysInMonth) {
  if (d.seconds >= 60) {
    d.seconds -= 60;
    d.minutes += 1;
  } else if (d.seconds < 0) {
    d.seconds += 60;
    d.minutes -= 1;
  }
  if (d.minutes >= 60) {
    d.minutes -= 60;
    d.hours += 1;
  } else if (d.minutes < 0) {
    d.minutes += 60;
    d.hours -= 1;
  }
  if (d.hours > 23) {
    d.hours -= 24;
    d.day += 1;
  } else if (d.hours < 0) {
    d.hours += 24;
    d.day -= 1;
  }
  if (d.month > 12) {
    d.month -= 12;
    d.year += 1;
  } else if (d.month < 1) {
    d.month += 12;
    d.year -= 1;
  }
  const int length = daysInMonth(d.month, d.year);
  if (d.day > length) {
    d.day -= length;
    if (++d.month > 12) {
      d.month = 1;
      d.year += 1;
    }
  } else if (d.day < 1) {
    if (--d.month < 1) {
      d.month = 12;
      d.year -= 1;
    }
    d.day += daysInMonth(d.month, d.year);
  }
}

void StepDate(DateFields& d, int increment, bool forward, DaysInMonthFn daysInMonth) {
  const int s = forward ? 1 : -1;
  switch (increment) {
    case 0: d.seconds += s; break;
    case 1: d.minutes += s; break;
    case 2: d.hours += s; break;
    case 3: d.day += s; break;
    case 4:
      d.hours += 23 * s;
      d.minutes += 56 * s;
      d.seconds += 4 * s;
      break;
    case 5: d.day += 7 * s; break;
    case 6: d.month += s; break;
    case 7: d.year += s; break;
    default: break;
  }
  NormalizeDate(d, daysInMonth);
}

QString UserSiteCaption(int longitudeEast, int longitudeDeg, int longitudeMin, double longitudeSec,
                        int latitudeSouth, int latitudeDeg, int latitudeMin, double latitudeSec) {
  auto part = [](bool negative, int deg, int min, double sec) {
    return QString(negative ? "-" : "+") + QString::number(deg) + QChar(0xB0) + QString::number(min) + "'" +
           QString::fromStdString(Param::DoubleToText(sec)) + "\"";
  };
  return part(longitudeEast > 0, longitudeDeg, longitudeMin, longitudeSec) + " / " +
         part(latitudeSouth > 0, latitudeDeg, latitudeMin, latitudeSec);
}

// Read through views of the content: the 512 lines of the shipped file are
// read at every start, and copying each line and field cost more than the
// reading itself.
SiteFileResult ParsePredefinedSites(const QByteArray& content) {
  SiteFileResult result;
  const std::string_view text(content.constData(), static_cast<size_t>(content.size()));
  int lineNumber = 0;
  // Lines end at LF; text after the last LF is a line, the end after it is not.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == text.npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') continue;
    if (static_cast<int>(result.sites.size()) == kMaxPredefinedSites) {
      result.problems.push_back({420, lineNumber});
      break;
    }
    // The fields between commas, each without its leading blanks.
    std::array<std::string_view, 6> fields;
    size_t fieldCount = 0;
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      std::string_view field = line.substr(from, comma == line.npos ? line.npos : comma - from);
      while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
      if (fieldCount < fields.size()) fields[fieldCount] = field;
      ++fieldCount;
      if (comma == line.npos) break;
      from = comma + 1;
    }
    if (fieldCount != fields.size()) {
      result.problems.push_back({421, lineNumber});
      continue;
    }
    PredefinedSite site;
    site.name = QString::fromStdString(platform::Cp1252ToUtf8(fields[0]));
    site.region = QString::fromStdString(platform::Cp1252ToUtf8(fields[1]));
    // A wrong hemisphere letter drops the line and reading goes on; a
    // number or mark that cannot be read stops the reading.
    bool stop = false, drop = false;
    for (int f = 2; f <= 3 && !stop && !drop; ++f) {
      const Angle a = f == 2 ? ReadAngle(fields[2], 'N', 'S', site.latitudeDegrees, site.latitudeMinutes,
                                         site.latitudeSeconds, site.northFlag)
                             : ReadAngle(fields[3], 'E', 'W', site.longitudeDegrees, site.longitudeMinutes,
                                         site.longitudeSeconds, site.eastFlag);
      stop = a == Angle::Failed;
      drop = a == Angle::BadLetter;
    }
    if (drop) {
      result.problems.push_back({421, lineNumber});
      continue;
    }
    const auto altitude = stop ? std::nullopt : WholeNumber(fields[4]);
    if (stop || !altitude || fields[5].size() < 3) {
      result.problems.push_back({421, lineNumber});
      break;  // reading stops; the sites before stay
    }
    site.altitude = *altitude;
    site.timeZone = LenientNumber(fields[5].substr(3));
    result.sites.push_back(std::move(site));
  }
  return result;
}

}  // namespace SiteDate
