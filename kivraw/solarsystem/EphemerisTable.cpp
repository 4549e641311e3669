/*
 * Computes the rows of the ephemeris table, body by body and step by step, and formats their cells
 * as text. Compute hands the request to a Generator, whose Run checks the input, fixes the number
 * of steps and then, for each row, gets the place from PlaceAt, refreshes the day's rise, transit
 * and set through DayEvents when the date changes, and lets StepRow write the cells. The
 * astronomical positions come through the two functions of Library, where zero means success. A
 * failed position ends the run with a message and the rows made so far.
 */
#include "solarsystem/EphemerisTable.h"

#include <cmath>

#include "helvo.h"
#include "settings/PlaceOfDate.h"
#include "settings/Sexagesimal.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace EphemerisTable {
namespace {

// The table's own circle constants (the library keeps its own for D2R/R2D).
using Util::kPi;
constexpr double kTwoPi = 6.28318530718;

constexpr int16_t kNoObject = 823, kBadDates = 824, kToNotAfterFrom = 825, kOutsideInterval = 826,
                  kNotPerformed = 827, kTooManySteps = 828, kNotAllSteps = 829, kPositionsFailed = 830,
                  kStopped = 831, kAsteroidFailed = 865, kCometFailed = 866;
constexpr int16_t kWarning = 0, kError = -1;
constexpr int kSun = 0, kMoon = 9;

// The dashes for rise, set and transit are padded to the width of the times they replace, six
// characters for 00h00m and nine for 00h00m00s, so that later columns stay in line.
const QString kNoMagnitude = QStringLiteral("-    ");
const QString kSunPhase = QStringLiteral("-   ");
const QString kNoRiseSet = QStringLiteral("-     ");
const QString kNoTransit = QStringLiteral("-        ");

using Util::ZeroPadTwo;

QString PadLeft(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

// The seconds with the pattern "00.00", "00.0" or "00" of `decimals` 0, 1, 2.
int Places(int decimals) { return decimals == 0 ? 2 : decimals == 2 ? 0 : 1; }

// The width counts two digits, the separator and the decimals: with one place 5.2 is four wide and
// becomes 05.2. Padding uses the locale's own zero digit to match the number.
QString SecondsText(double seconds, int places, const QLocale& locale) {
  QString text = locale.toString(seconds, 'f', places);
  const int width = places == 0 ? 2 : 3 + places;
  return text.rightJustified(width, locale.zeroDigit().at(0));
}

// True when `seconds` would be written as 60 with `places` decimals.
bool ReadsSixty(double seconds, int places) {
  // It rounds as the text will: with one place 59.96 becomes 600 / 10 and reads 60, while 59.94
  // becomes 599 / 10 and does not.
  const double scale = std::pow(10.0, places);
  return std::round(seconds * scale) / scale >= 60.0;
}

ChartDate DateOf(double jd) {
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  return d;
}

double SiderealTimeAt(double jd, const ObservingSite& site) {
  ChartDate d = DateOf(jd);
  return SideralTime(&d, &site);
}

// The positions of one instant for every body of the table.
struct Place {
  double ra = 0, dec = 0, distance = 0, lit = 0, diameter = 0, magnitude = 0;
};

// Holds references to the request, the context and the library, so all three must outlive the run.
// Its other members carry state from one row to the next: the last library positions and the
// events of the current body's day.
class Generator {
 public:
  Generator(const Request& request, const Context& context, const Library& library)
      : request_(request), context_(context), library_(library) {}

  Result Run();

 private:
  bool Chosen(int body) const {
    if (body == kAsteroid) return request_.asteroid;
    if (body == kComet) return request_.comet;
    return request_.bodies[static_cast<size_t>(body)];
  }
  bool Checks(double& from, double& to);
  // Geocentric place of `body` at `jdUt`; false when the library failed.
  // `ofDate` forces the equinox of the date, which the hour angles of the
  // day's events need whatever equinox the table shows.
  bool PlaceAt(int body, double jdUt, Place& place, bool ofDate = false);
  void Topocentric(const Place& geo, double lst, double& ra, double& dec) const {
    Parallax(&context_.site, geo.distance, lst, geo.ra, geo.dec, &ra, &dec);
  }
  bool DayEvents(int body, const ChartDate& rowDate, double jd0);
  void MoonTests(const ChartDate& rowDate);
  Row StepRow(int body, const ChartDate& rowDate, const Place& place, double ra, double dec) const;
  void Fail(int body) const;

  const Request& request_;
  const Context& context_;
  const Library& library_;
  // The library's arrays live through the run: a failed call leaves the last
  // positions in place, which the Moon's tests rely on.
  double ra_[10] = {}, dec_[10] = {}, lit_[10] = {}, diameter_[10] = {}, magnitude_[10] = {}, distance_[10] = {};
  int16_t j2000_ = 1;
  int places_ = 1;
  // The day's events of the current body.
  int16_t lastDay_ = -1, lastMonth_ = -1, lastYear_ = -1;
  // As StepRow reads it, 0 means that all three events exist and 1 that there is a transit without
  // rise or set; any other value leaves three dashes.
  int16_t status_ = 0;
  double rise_ = 0, transit_ = 0, set_ = 0;
  bool riseInvalid_ = false, transitInvalid_ = false, setInvalid_ = false;
};

// Shows a warning and returns false at the first test that fails. `from` and `to` are set once
// both texts have proved to be numbers, and hold Julian days in the table's own time.
bool Generator::Checks(double& from, double& to) {
  bool any = false;
  for (int b = 0; b < 12; ++b) any = any || Chosen(b);
  if (!any) {
    System::ShowTwoMessages(kNoObject, kNotPerformed, kWarning);
    return false;
  }
  if (!Util::IsDoubleText(request_.fromText) || !Util::IsDoubleText(request_.toText)) {
    System::ShowTwoMessages(kBadDates, kNotPerformed, kWarning);
    return false;
  }
  from = Util::TextToDouble(request_.fromText);
  to = Util::TextToDouble(request_.toText);
  // Written as a negation so that equal dates are refused and a value that is not a number is too.
  if (!(to > from)) {
    System::ShowTwoMessages(kToNotAfterFrom, kNotPerformed, kWarning);
    return false;
  }
  const int16_t y1 = DateOf(from).year, y2 = DateOf(to).year;
  if (y1 < context_.firstYear || y1 > context_.lastYear || y2 < context_.firstYear || y2 > context_.lastYear) {
    System::ShowMessageAroundText(kOutsideInterval,
                                  QStringLiteral("%1 / %2").arg(context_.firstYear).arg(context_.lastYear),
                                  kNotPerformed, kWarning);
    return false;
  }
  return true;
}

// The asteroid and the comet are computed singly from their elements, with phase and diameter left
// at 0, and do not touch the member arrays. For the others one library call fills the arrays for
// all ten bodies, and `body` is the index of the entry copied out.
bool Generator::PlaceAt(int body, double jdUt, Place& place, bool ofDate) {
  if (body == kAsteroid || body == kComet) {
    const ChosenObject& o = body == kAsteroid ? request_.asteroidObject : request_.cometObject;
    float ra = 0, dec = 0, mag = 0;
    double distance = 0;
    if (library_.minorBody(o.record, jdUt, context_, &ra, &dec, &mag, &distance) != 0) return false;
    place = {ra, dec, distance, 0, 0, mag};
    // The elements give J2000 places; the equinox of the date as the
    // planets' rows have it.
    if (ofDate || j2000_ == 0) PlaceOfDate::MeanOfDate(ra, dec, jdUt, place.ra, place.dec);
    return true;
  }
  if (library_.planets(context_.fileKind, context_.firstJd, context_.lastJd, jdUt, context_.path.constData(),
                       ofDate ? int16_t{0} : j2000_,
                       ra_, dec_, lit_, diameter_, magnitude_, distance_) != 0)
    return false;
  place = {ra_[body], dec_[body], distance_[body], lit_[body], diameter_[body], magnitude_[body]};
  return true;
}

// The standard altitudes of RiseSet (the Moon's +0.002182 rad among them)
// are those of geocentric places: the Moon's horizontal parallax is already
// allowed for, so it is given the geocentric places, as every other body.
bool Generator::DayEvents(int body, const ChartDate& rowDate, double jd0) {
  Place p0, before, after;
  // RiseSet interpolates between the places at 0h of the day before, the day itself and the day
  // after, so all three are needed, and all for the equinox of the date.
  if (!PlaceAt(body, jd0, p0, true) || !PlaceAt(body, jd0 - 1, before, true) || !PlaceAt(body, jd0 + 1, after, true))
    return false;
  ChartDate day = rowDate;
  day.hour = day.minute = 0;
  day.seconds = 0;
  RiseSet(static_cast<int16_t>(body), &context_.site, &day, before.ra, before.dec, p0.ra, p0.dec, after.ra,
          after.dec, &status_, &rise_, &transit_, &set_);
  // The date is remembered after success, so that Run can reuse these events for further rows of
  // the same day.
  lastDay_ = rowDate.day;
  lastMonth_ = rowDate.month;
  lastYear_ = rowDate.year;
  riseInvalid_ = transitInvalid_ = setInvalid_ = false;
  if (body == kMoon) MoonTests(rowDate);
  return true;
}

// The Moon's events can fall on the next or the previous day, where the
// interpolation of one day's places does not hold; an event whose instant
// does not put the Moon at the horizon (or the meridian) is not shown.
void Generator::MoonTests(const ChartDate& rowDate) {
  // Turns an event's angle into a clock time on the row's date, a full turn being 24 hours, and
  // loads the Moon's place for it into the member arrays. The callers read ra_ and dec_ from
  // there, not the local Place.
  auto instant = [&](double angle, ChartDate& at) {
    int16_t h = 0, m = 0;
    double s = 0;
    R2Hms(angle, &h, &m, &s);
    at = rowDate;
    at.hour = h;
    at.minute = m;
    at.seconds = s;
    Place ignored;
    PlaceAt(kMoon, Date2JulianDay(&at), ignored, true);  // a failure keeps the last places
  };
  auto altitude = [&](double angle) {
    ChartDate at{};
    instant(angle, at);
    double az = 0, alt = 0;
    Equa2Horiz(ra_[kMoon], dec_[kMoon], SideralTime(&at, &context_.site), &context_.site, &az, &alt);
    return alt;
  };
  // The limit of 0.05 rad is about 2.9 degrees of altitude or, for the transit below, about 11
  // minutes of hour angle.
  riseInvalid_ = std::fabs(altitude(rise_)) > 0.05;
  setInvalid_ = std::fabs(altitude(set_)) > 0.05;
  ChartDate at{};
  instant(transit_, at);
  // The hour angle is the sidereal time less the right ascension, and is zero when the Moon is on
  // the meridian.
  const double hourAngle = Util::NormalizeAngleSigned(SideralTime(&at, &context_.site) - ra_[kMoon]);
  transitInvalid_ = std::fabs(hourAngle) > 0.05;
}

// The rise, transit and set cells come from the members, so DayEvents must already have run for
// this body and date. `ra` and `dec` are passed apart from `place` because they may be the
// topocentric ones.
Row Generator::StepRow(int body, const ChartDate& rowDate, const Place& place, double ra, double dec) const {
  const QLocale& loc = context_.locale;
  Row row;
  auto& c = row.cells;
  c[0] = DateCellText(rowDate);
  c[1] = RightAscensionText(ra, request_.decimals, loc);
  c[2] = DeclinationText(dec, request_.decimals, loc);
  const bool minor = body == kAsteroid || body == kComet;
  // For an asteroid or comet, a magnitude of -1000 or less means that there is none to show.
  if (body == kSun || (minor && place.magnitude <= -1000)) {
    c[3] = kNoMagnitude;
  } else {
    // The plus sign is added by hand because the locale writes only the minus: 4.5 becomes +4.5,
    // padded to five characters.
    const double mag = place.magnitude;
    c[3] = PadLeft((mag >= 0 ? QStringLiteral("+") : QString()) + loc.toString(mag, 'f', 1), 5);
  }
  if (body == kSun)
    c[4] = kSunPhase;
  else if (minor)
    c[4] = kNoMagnitude;
  else
    c[4] = PadLeft(loc.toString(place.lit, 'f', 2), 4);
  // Diameters are turned from radians into arc minutes (180 * 60 = 10800) for the Sun and Moon,
  // and into arc seconds (180 * 3600 = 648000) for the planets. A diameter of 0.0093 rad reads
  // 32.0'.
  if (minor)
    c[5] = kNoMagnitude;
  else if (body == kSun || body == kMoon)
    c[5] = PadLeft(loc.toString(place.diameter * 10800 / kPi, 'f', 1) + QLatin1Char('\''), 5);
  else
    c[5] = PadLeft(loc.toString(place.diameter * 648000 / kPi, 'f', 1) + QLatin1Char('"'), 5);

  // The events are held in universal time, and the zone in hours is added just for display.
  const double tz = request_.localTime ? context_.site.timeZone : 0;
  auto shownTime = [&](double t) { return request_.localTime ? ToLocalDayAngle(t, tz) : t; };
  if (status_ == 0) {
    c[6] = riseInvalid_ ? kNoRiseSet : RiseSetText(shownTime(rise_));
    c[7] = transitInvalid_ ? kNoTransit : TransitText(shownTime(transit_));
    c[8] = setInvalid_ ? kNoRiseSet : RiseSetText(shownTime(set_));
  } else {
    c[6] = c[8] = kNoRiseSet;
    c[7] = status_ == 1 && !transitInvalid_ ? TransitText(shownTime(transit_)) : kNoTransit;
  }
  return row;
}

void Generator::Fail(int body) const {
  const int16_t first = body == kAsteroid ? kAsteroidFailed : body == kComet ? kCometFailed : kPositionsFailed;
  System::ShowTwoMessages(first, kStopped, kError);
}

// Runs the whole table. A refused request returns before any row is made. After that the outcome
// stands at Stopped until the last body is done, so an early return on a failed position needs no
// further step.
Result Generator::Run() {
  Result result;
  double from = 0, to = 0;
  if (!Checks(from, to)) return result;

  const QString countText = request_.stepText.trimmed();
  // An empty or unreadable step counts as 0, and an unknown unit gives 0 days; the test below
  // refuses both along with negative steps.
  const double count = countText.isEmpty() ? 0 : countText.toDouble();
  const double step = count * StepUnitDays(request_.unit);
  if (!(step > 0)) {
    System::ShowTwoMessages(kZeroStepMessage, kNotPerformed, kWarning);
    return result;
  }
  const double quotient = std::nearbyint((to - from) / step);  // half to even
  int n = kMaxRowsPerBody;
  // The comparison is made on the double, before the cast, because a tiny step over a long
  // interval could give a quotient too large for an int. Beyond the limit the user is warned and
  // the table is still made, with the greatest number of rows allowed.
  if (quotient + 1 > kMaxRowsPerBody) {
    System::ShowTwoMessages(kTooManySteps, kNotAllSteps, kWarning);
  } else {
    n = static_cast<int>(quotient) + 1;
  }

  int chosen = 0;
  for (int b : kBodyOrder) chosen += Chosen(b) ? 1 : 0;
  j2000_ = request_.j2000 ? 1 : 0;
  result.stepCount = n;
  // One title row and, for each chosen body, a caption and n steps: two bodies with five steps
  // give 1 + 2 * 6 = 13.
  result.gridRows = 1 + chosen * (n + 1);
  result.tableDecimals = static_cast<int16_t>(request_.decimals >= 0 && request_.decimals <= 2 ? request_.decimals : 1);
  places_ = Places(result.tableDecimals);
  result.outcome = Outcome::Stopped;

  for (int body : kBodyOrder) {
    if (!Chosen(body)) continue;
    // The first cell stays empty, the same pattern by which the text file tells a caption from a
    // data row.
    Row header;
    header.header = true;
    header.cells[1] = body == kAsteroid ? request_.asteroidObject.name
                      : body == kComet  ? request_.cometObject.name
                                        : context_.bodyNames.value(body);
    result.rows.push_back(header);
    // No real date matches -1, so the first row of each body computes its own events. Without this
    // a body starting on the date where the last one ended would show that body's times.
    lastDay_ = lastMonth_ = lastYear_ = -1;
    double jd = from;
    for (int written = 0; written < n; ++written) {
      const ChartDate rowDate = DateOf(jd);
      ChartDate midnight = rowDate;
      midnight.hour = midnight.minute = 0;
      midnight.seconds = 0;
      const double jd0 = Date2JulianDay(&midnight);
      // `jd` runs in the time the table shows; positions need universal time. With a zone of +2 a
      // row for 12:00 is computed for 10:00.
      const double ut = request_.localTime ? jd - context_.site.timeZone / 24 : jd;
      Place place;
      if (!PlaceAt(body, ut, place)) {
        Fail(body);
        return result;
      }
      double ra = place.ra, dec = place.dec;
      double topoRa = 0, topoDec = 0;
      Topocentric(place, SiderealTimeAt(ut, context_.site), topoRa, topoDec);
      if (request_.topocentric) {
        ra = topoRa;
        dec = topoDec;
      }
      // Events hold for a whole date, so hourly rows compute them once a day rather than 24 times.
      if (rowDate.day != lastDay_ || rowDate.month != lastMonth_ || rowDate.year != lastYear_) {
        if (!DayEvents(body, rowDate, jd0)) {
          Fail(body);
          return result;
        }
        // The day's events leave the last call's places in the arrays; the
        // row keeps its own.
      }
      result.rows.push_back(StepRow(body, rowDate, place, ra, dec));
      jd += step;
      // n is an upper limit, since the quotient may have been rounded up. For 11 days in steps of
      // 4, 2.75 gives n = 4, but after the rows at 0, 4 and 8 the next would be at 12, and the
      // loop ends with three.
      if (jd > to) break;
    }
  }
  result.outcome = Outcome::Finished;
  return result;
}

}  // namespace

// Months and years are fixed lengths, not calendar ones: a step of one year from 1 January of a
// leap year lands on 31 December. An unknown unit gives 0, which Run refuses as a zero step.
double StepUnitDays(int unit) {
  switch (unit) {
    case 0: return 1.0 / 86400;
    case 1: return 1.0 / 1440;
    case 2: return 1.0 / 24;
    case 3: return 1;
    case 4: return 7;
    case 5: return 30.41;
    case 6: return 365;
    default: return 0;
  }
}

// Wraps the real library calls in the two signatures that Generator uses. Only the return code is
// passed on; the library's message number and the x and y of a minor body are dropped.
Library DefaultLibrary() {
  Library lib;
  lib.planets = [](int16_t kind, double first, double last, double jd, const char* path, int16_t j2000, double ra[10],
                   double dec[10], double lit[10], double diameter[10], double magnitude[10], double distance[10]) {
    int16_t message = 0;
    return EphemerisBdLEquatorial(kind, first, last, -1, jd, path, j2000, ra, dec, lit, diameter, magnitude, distance,
                                  &message);
  };
  lib.minorBody = [](const AcRecord& r, double jd, const Context& c, float* ra, float* dec, float* magnitude,
                     double* distance) {
    // The elements are passed by position, so their order here must stay as the library expects
    // it.
    const double elements[9] = {r.meanAnomaly, r.semiMajorAxis, r.perihelion, r.eccentricity, r.argPerihelion,
                                r.node,        r.inclination,   r.perihelionTime, r.epoch};
    float x = 0, y = 0;
    return ComputeACObjectPosition(r.isAsteroid, 0, elements, r.h, r.g, r.magnitudeLaw, jd, &c.site, c.centreRa,
                                   c.centreDec, c.field, c.rotation, c.mirror, c.sunDistance, c.path.constData(), ra,
                                   dec, &x, &y, magnitude, distance);
  };
  return lib;
}

// A new Generator for each call keeps no positions or dates from an earlier table.
Result Compute(const Request& request, const Context& context, const Library& library) {
  return Generator(request, context, library).Run();
}

QString RightAscensionText(double ra, int decimals, const QLocale& locale) {
  RaDetailsHp r{};
  r.ra = static_cast<float>(ra);
  ComputeRADetailsHp(&r);
  const int places = Places(decimals);
  // The seconds carry when their text would read 60.
  const bool sixty = ReadsSixty(r.seconds, places);
  // The 60 goes to Carry and the text gets 0 in its place: with one decimal 5h12m59.97s is written
  // 05h13m00.0s.
  const Sexagesimal::Parts p = Sexagesimal::Carry({r.hours, r.minutes, sixty ? 60 : 0}, 24);
  return ZeroPadTwo(p.units) + QLatin1Char('h') + ZeroPadTwo(p.minutes) + QLatin1Char('m') +
         SecondsText(sixty ? 0.0 : r.seconds, places, locale) + QLatin1Char('s');
}

QString DeclinationText(double dec, int decimals, const QLocale& locale) {
  DecDetailsHp d{};
  d.dec = static_cast<float>(dec);
  ComputeDEDetailsHp(&d);
  const int places = Places(decimals);
  // The sign is found apart from the degrees, because a declination such as -0°12' has 0 whole
  // degrees and a zero cannot carry the minus; the library flags that case in minusZero.
  const bool negative = d.minusZero == 1 || d.degrees < 0;
  const bool sixty = ReadsSixty(d.seconds, places);
  const Sexagesimal::Parts p = Sexagesimal::Carry({std::abs(d.degrees), d.minutes, sixty ? 60 : 0});
  return QLatin1Char(negative ? '-' : '+') + ZeroPadTwo(p.units) + QChar(0x00B0) + ZeroPadTwo(p.minutes) +
         QLatin1Char('\'') + SecondsText(sixty ? 0.0 : d.seconds, places, locale) + QLatin1Char('"');
}

// Rounds to the minute, with exactly 30 seconds going down: 10h59m45s becomes 11h00m. The last
// minute of the day is left alone, so 23h59m40s reads 23h59m and never 24h00m.
QString RiseSetText(double angle) {
  int16_t h = 0, m = 0;
  double s = 0;
  R2Hms(angle, &h, &m, &s);
  if (s > 30 && !(h == 23 && m == 59)) {
    if (++m == 60) {
      m = 0;
      ++h;
    }
  }
  return ZeroPadTwo(h) + QLatin1Char('h') + ZeroPadTwo(m) + QLatin1Char('m');
}

// Rounds to the second without carrying: 10h59m59.7s reads 10h59m59s, not 11h00m00s.
QString TransitText(double angle) {
  int16_t h = 0, m = 0;
  double s = 0;
  R2Hms(angle, &h, &m, &s);
  // Written as 59: a transit time stays within its minute and its day.
  const int whole = Sexagesimal::ClampSeconds(static_cast<int>(NearestInt(s)));
  return ZeroPadTwo(h) + QLatin1Char('h') + ZeroPadTwo(m) + QLatin1Char('m') + ZeroPadTwo(whole) + QLatin1Char('s');
}

// An hour of zone is π / 12 of a turn. One correction brings the sum back into the day as long as
// `angle` is within one turn and the zone under 24 hours: 23h with a zone of +2 becomes 1h.
double ToLocalDayAngle(double angle, double tz) {
  double t = angle + tz * kPi / 12;
  if (t >= kTwoPi)
    t -= kTwoPi;
  else if (t < 0)
    t += kTwoPi;
  return t;
}

// Seconds are cut, not rounded, so 12.7 reads 12. The added 1e-6 keeps a value such as 29.9999999,
// left by the conversion from a Julian day, from reading 29.
QString DateCellText(const ChartDate& date) {
  return QString::number(date.year) + QLatin1Char('-') + ZeroPadTwo(date.month) + QLatin1Char('-') +
         ZeroPadTwo(date.day) + QStringLiteral(" / ") + ZeroPadTwo(date.hour) + QLatin1Char(':') +
         ZeroPadTwo(date.minute) + QLatin1Char(':') + ZeroPadTwo(static_cast<int>(std::floor(date.seconds + 1e-6)));
}

}  // namespace EphemerisTable
