// The ASCOM telescope's reads (its position, the setup values) and the
// setup writes, as steps of units of the telescope's request sequence.
#include <QDateTime>
#include <QTimeZone>
#include <cmath>

#include "helvo/helvo_angles.h"
#include "settings/Sexagesimal.h"
#include "settings/SiteDate.h"
#include "settings/Util.h"
#include "telescope/AscomStops.h"
#include "telescope/Telescope.h"
#include "telescope/Timing.h"

namespace Ascom {

using platform::ascom::AlpacaError;
using platform::ascom::FormFields;
using platform::ascom::FormNumber;

// Named, not anonymous: the coroutines below keep these in their frames.
namespace queries {

// Carries seconds and minutes of 60 into the next unit; 24 hours become 0.
void CarryHms(int16_t& h, int16_t& m, int16_t& s) {
  const Sexagesimal::Parts p = Sexagesimal::Carry({h, m, s}, 24);
  h = static_cast<int16_t>(p.units);
  m = static_cast<int16_t>(p.minutes);
  s = static_cast<int16_t>(p.seconds);
}

// Hours, minutes and whole seconds of an angle, the seconds rounded and
// carried into the minutes and hours.
void RoundedHms(double rad, int16_t& h, int16_t& m, int16_t& s) {
  double sec = 0;
  R2Hms(rad, &h, &m, &sec);
  s = static_cast<int16_t>(NearestInt(sec));
  CarryHms(h, m, s);
}

// The Alpaca date text of the setup date and time (UTC).
QString AlpacaDateText(const Telescope::SetupValuesRecord& v) {
  const QDate date(v.year, v.month, v.day);
  const QTime time(v.hours, v.minutes, v.seconds);
  if (!date.isValid() || !time.isValid()) throw AlpacaError("bad date");
  return QDateTime(date, time, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

Task<QDateTime> ReadUtcDate(Unit& u) {
  const QJsonValue v = co_await u.Get(Scope(), QStringLiteral("utcdate"));
  QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
  if (!t.isValid()) throw AlpacaError("bad date");
  co_return t.toUTC();
}

struct Dms {
  int16_t degrees = 0, minutes = 0;
  double seconds = 0;
  int16_t minusZero = 0;
};
Dms Split(double deg) {
  Dms d;
  d.minusZero = D2Dms(deg, 0, &d.degrees, &d.minutes, &d.seconds);
  return d;
}

// Sign -1 for a negative angle (south, below the horizon), else 1; the
// degrees made positive.
int16_t SignOf(Dms& d) {
  if (d.degrees < 0) {
    d.degrees = static_cast<int16_t>(-d.degrees);
    return -1;
  }
  return d.minusZero ? -1 : 1;
}

}  // namespace queries

using namespace queries;

Task<> QueryRightAscension(Unit& u) {
  auto& t = Telescope::TelescopeState();
  const double ra = Util::HoursToRadians(co_await u.GetDouble(Scope(), QStringLiteral("rightascension")));
  int16_t h = 0, m = 0, s = 0;
  RoundedHms(ra, h, m, s);
  t.RightAscensionH = h;
  t.RightAscensionM = m;
  t.RightAscensionS = s;
  t.RightAscensionRad = Hms2R(h, m, s);
  t.PositionSiderealTime = t.LocalSiderealTime;
  t.PositionReplyMs = Telescope::Timing::NowMs();
  const double hourAngle = Telescope::HourAngleOf(ra, t.DeclinationRad > -1000 ? t.DeclinationRad : 0.0);
  int16_t hh = 0, hm = 0, hs = 0;
  RoundedHms(hourAngle, hh, hm, hs);
  t.HourAngleH = hh;
  t.HourAngleM = hm;
  t.HourAngleS = hs;
}

Task<> QueryDeclination(Unit& u) {
  auto& t = Telescope::TelescopeState();
  Dms d = Split(co_await u.GetDouble(Scope(), QStringLiteral("declination")));
  // Written as 59, never carried, so that the degrees and minutes (and a minus
  // zero's sign) stay those of the driver's value.
  const auto s = static_cast<int16_t>(Sexagesimal::ClampSeconds(static_cast<int>(std::nearbyint(d.seconds))));
  int16_t minus = 0;
  if (d.degrees < 0) {
    minus = 1;
    d.degrees = static_cast<int16_t>(-d.degrees);
  } else {
    minus = d.minusZero ? 1 : 0;
  }
  t.DeclinationNegative = minus;
  t.DeclinationD = d.degrees;
  t.DeclinationM = d.minutes;
  t.DeclinationS = s;
  t.DeclinationRad = Dms2R(minus, d.degrees, d.minutes, s);
}

Task<> SetupQuery(Unit& u, int16_t code) {
  auto& r = Telescope::TelescopeState().SetupReadings;
  switch (code) {
    case 501: {
      const QDate d = (co_await ReadUtcDate(u)).date();
      int year = d.year();
      if (year >= 1000) year -= 100 * (year / 100);
      r.date = {static_cast<int16_t>(d.day()), static_cast<int16_t>(d.month()), static_cast<int16_t>(year)};
      co_return;
    }
    case 502: {
      const QTime tm = (co_await ReadUtcDate(u)).time();
      r.localTime = {static_cast<int16_t>(tm.hour()), static_cast<int16_t>(tm.minute()),
                     static_cast<int16_t>(tm.second())};
      co_return;
    }
    case 503:
      Util::DecimalToDms(co_await u.GetDouble(Scope(), QStringLiteral("siderealtime")), r.siderealTime.hours,
                         r.siderealTime.minutes, r.siderealTime.seconds);
      co_return;
    case 504: {
      Dms d = Split(co_await u.GetDouble(Scope(), QStringLiteral("sitelatitude")));
      r.latitude.sign = SignOf(d);
      r.latitude.degrees = d.degrees;
      r.latitude.minutes = d.minutes;
      co_return;
    }
    case 505: {
      // The driver counts east positive, the program west positive.
      Dms d = Split(co_await u.GetDouble(Scope(), QStringLiteral("sitelongitude")));
      r.longitude.sign = static_cast<int16_t>(-SignOf(d));
      r.longitude.degrees = d.degrees;
      r.longitude.minutes = d.minutes;
      co_return;
    }
    case 507: {
      const Dms d = Split(co_await u.GetDouble(Scope(), QStringLiteral("azimuth")));
      r.azimuth = {1, d.degrees, d.minutes, static_cast<int16_t>(std::trunc(d.seconds))};
      co_return;
    }
    case 508: {
      Dms d = Split(co_await u.GetDouble(Scope(), QStringLiteral("altitude")));
      r.altitude.sign = SignOf(d);
      r.altitude.degrees = d.degrees;
      r.altitude.minutes = d.minutes;
      r.altitude.seconds = static_cast<int16_t>(std::trunc(d.seconds));
      co_return;
    }
    case 509: r.elevation = co_await u.GetDouble(Scope(), QStringLiteral("siteelevation")); co_return;
    default: co_return;
  }
}

Task<> SetupWrite(Unit& u, int16_t code) {
  // The forms are built apart: GCC 12 takes no braced list inside a co_await.
  if (code == 601 || code == 602) {
    const FormFields date{{QStringLiteral("UTCDate"), AlpacaDateText(Telescope::TelescopeState().SetupValues)}};
    co_await u.Put(Scope(), QStringLiteral("utcdate"), date);
    co_return;
  }
  const ObservingSite site = SiteDate::Site();
  const FormFields latitude{{QStringLiteral("SiteLatitude"), FormNumber(R2D(site.latitude))}};
  co_await u.Put(Scope(), QStringLiteral("sitelatitude"), latitude);
  const FormFields longitude{{QStringLiteral("SiteLongitude"), FormNumber(-R2D(site.longitude))}};
  co_await u.Put(Scope(), QStringLiteral("sitelongitude"), longitude);
  const FormFields elevation{{QStringLiteral("SiteElevation"), QString::number(static_cast<int16_t>(site.altitude))}};
  co_await u.Put(Scope(), QStringLiteral("siteelevation"), elevation);
}

}  // namespace Ascom
