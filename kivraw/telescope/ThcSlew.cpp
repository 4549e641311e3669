// Slew and calibration: the targets go to the drivers through two groups of
// settings, rounded to whole seconds with their carries.
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "helvo/helvo_angles.h"
#include "settings/SettingTables.h"
#include "settings/Sexagesimal.h"
#include "settings/Util.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"
#include "telescope/Lx200TDS.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"
#include "telescope/Timing.h"

namespace Telescope {
namespace {

// A value typed or stored as a half second comes back from radians a hair
// below it; the slack lets the tie go up as it should.
constexpr double kTieSlack = 1e-7;

// The leading number of a text, to the nearest whole (half to even); a text
// without one counts as 0.
int16_t WholeValue(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = kNumber.match(text);
  if (!m.hasMatch()) return 0;
  const double v = std::nearbyint(m.captured(0).trimmed().toDouble());
  return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, v)));
}

// The hour text asks for a negative value: a negative number or "-0".
bool NegativeHours(const QString& h) {
  return WholeValue(h) < 0 || Util::DropLeadingSpace(h) == QStringLiteral("-0") ||
         Util::DropLeadingSpace(h).trimmed().startsWith(QLatin1Char('-'));
}

// The right ascension that typed Alpha fields stand for in hour-angle mode,
// with the typed Delta fields' declination.
double RightAscensionOfHourAngle(const QString& h, const QString& m, const QString& s, const QString& d,
                                 const QString& dm, const QString& ds) {
  const bool negative = NegativeHours(h);
  double ha = Hms2R(static_cast<int16_t>(std::abs(WholeValue(h))), WholeValue(m), WholeValue(s));
  if (negative) ha = -ha;
  const QString degrees = Util::DropLeadingSpace(d);
  const int16_t whole = WholeValue(degrees);
  const int16_t minus = whole < 0 || degrees == QStringLiteral("-0") ? 1 : 0;
  const double dec = Dms2R(minus, static_cast<int16_t>(std::abs(whole)), WholeValue(dm), WholeValue(ds));
  return RightAscensionAtHourAngle(ha, dec);
}

void SlewToConnected(float ra, float dec);
void CalibrateOnConnected(float ra, float dec);

// The goto under watch: its target and the last movement the replies showed.
struct SlewWatch {
  bool running = false;
  double ra = 0, dec = 0;
  int64_t startMs = 0;
  int64_t lastReplyMs = 0;
  double stillRa = 0, stillDec = 0;
  int64_t stillSinceMs = 0;
} slewWatch, slewWatchBefore;

double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

void StoreSlewAlpha(const RoundedHms& a) {
  Param::Int(Param::Slew_alpha_h) = a.h;
  Param::Int(Param::Slew_alpha_m) = a.m;
  Param::Int(Param::Slew_alpha_s) = a.s;
}

// Steps shared by a slew to a position and from the fields: the question
// while a move runs, the release of the pad, tracking on, the goto.
void StartSlew() {
  auto& t = TelescopeState();
  if (((t.AlphaMoveMask | t.DeltaMoveMask) & 0x30) != 0) {
    // A modal question must not stand between the user and the stop while
    // an axis runs: the held moves stop first (sent at once), then the slew
    // is asked for; No leaves the mount at rest.
    ReleaseMoveButtons(0);
    if (Param::Int(Param::Telescope_type) == 1) Lx200TDS::DrainActionQueue();
    auto* view = WindowView();
    if (!view || !view->AskYesNo(5349, 5350)) return;
  }
  if (t.TrackingSuspended == -1) t.TrackingSuspended = 0;
  ReleaseMoveButtons(0);
  if (t.TrackingControllable == -1) {
    Requested(kTracking) = 1;
    ApplyButtonStates();
  }
  ExecuteCommand(1401, 1, 0);
}

// What a slew or a calibration asked for while not connected does once the
// connection is made: the last one asked for (it holds its own target).
std::function<void()>& AfterConnection() {
  static std::function<void()> after;
  return after;
}

// Connected: `then` at once. Otherwise the connection is made first and
// `then` follows once it is: the ASCOM driver makes it from its request
// sequence, after this call has returned.
void ConnectedOrConnect(std::function<void()> then) {
  if (TelescopeState().Connected != 0) return then();
  AfterConnection() = std::move(then);
  if (!ConnectionUnderWay()) Connect();
}

}  // namespace

void SlewStarted() {
  auto& w = slewWatch;
  const auto& t = TelescopeState();
  // A goto the mount refuses leaves the one under way (if any) running.
  slewWatchBefore = w;
  w.running = true;
  w.ra = Hms2R(static_cast<int16_t>(Param::Int(Param::Slew_alpha_h)), static_cast<int16_t>(Param::Int(Param::Slew_alpha_m)),
               static_cast<int16_t>(Param::Int(Param::Slew_alpha_s)));
  const int16_t d = static_cast<int16_t>(Param::Int(Param::Slew_delta_d));
  const int16_t minus = d < 0 || Param::Int(Param::Slew_delta_neg_zero) > 0 ? 1 : 0;
  w.dec = Dms2R(minus, static_cast<int16_t>(std::abs(d)), static_cast<int16_t>(Param::Int(Param::Slew_delta_m)),
                static_cast<int16_t>(Param::Int(Param::Slew_delta_s)));
  w.startMs = Timing::NowMs();
  // Only replies taken after the start tell about this goto.
  w.lastReplyMs = t.PositionReplyMs;
  w.stillRa = t.RightAscensionRad;
  w.stillDec = t.DeclinationRad;
  w.stillSinceMs = w.startMs;
}

void SlewEnded() {
  slewWatch.running = false;
  slewWatchBefore.running = false;
}

void SlewRefused() { slewWatch = slewWatchBefore; }

bool SlewRunning() {
  auto& w = slewWatch;
  if (!w.running) return false;
  const auto& t = TelescopeState();
  if (Timing::NowMs() - w.startMs >= kSlewLongestMs) return w.running = false;
  if (t.PositionReplyMs == w.lastReplyMs || t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) return true;
  // A reply taken since the last look.
  w.lastReplyMs = t.PositionReplyMs;
  if (Separation(t.RightAscensionRad, t.DeclinationRad, w.ra, w.dec) <= D2R(kSlewAtTargetArcmin / 60.0)) {
    return w.running = false;
  }
  if (w.stillRa <= -1000 || w.stillDec <= -1000 ||
      Separation(t.RightAscensionRad, t.DeclinationRad, w.stillRa, w.stillDec) >= D2R(kSlewStillDegrees)) {
    w.stillRa = t.RightAscensionRad;
    w.stillDec = t.DeclinationRad;
    w.stillSinceMs = t.PositionReplyMs;
    return true;
  }
  if (t.PositionReplyMs - w.stillSinceMs >= kSlewStillMs) return w.running = false;
  return true;
}

RoundedHms RoundRightAscension(double ra) {
  int16_t h = 0, m = 0;
  double seconds = 0;
  R2Hms(ra, &h, &m, &seconds);
  const Sexagesimal::Parts p =
      Sexagesimal::Carry({h, m, static_cast<int>(NearestInt(seconds + kTieSlack))}, 24);
  return {static_cast<int16_t>(p.units), static_cast<int16_t>(p.minutes), static_cast<int16_t>(p.seconds)};
}

RoundedDms RoundDeclination(double dec) {
  RoundedDms r;
  double seconds = 0;
  r.negZero = R2Dms(dec, 0, &r.d, &r.m, &seconds);
  r.s = static_cast<int16_t>(NearestInt(seconds + kTieSlack));
  if (r.s >= 60) {
    r.s = 0;
    ++r.m;
  }
  // Not the shared carry: the stored target keeps a minus zero's flag, which
  // gives the sign of the degrees counted up from zero (-0 59 59.7 is stored
  // as the flag with 1 degree).
  if (r.m >= 60) {
    r.m = 0;
    r.d = static_cast<int16_t>(r.d >= 0 ? r.d + 1 : r.d - 1);
  }
  if (r.d >= 90) {
    r.d = 90;
    r.m = r.s = 0;
  } else if (r.d <= -90) {
    r.d = -90;
    r.m = r.s = 0;
  }
  return r;
}

bool ConnectionUnderWay() {
  return LX200::SerialConnecting() == -1 || (Param::Int(Param::Telescope_type) == 2 && Ascom::Connecting());
}

void ConnectionEnded(bool connected) {
  if (!connected) ForgetCentringOnTelescope();
  auto then = std::exchange(AfterConnection(), {});
  if (connected && then) then();
}

void SlewTo(float ra, float dec) {
  ConnectedOrConnect([ra, dec] { SlewToConnected(ra, dec); });
}

namespace {

void SlewToConnected(float ra, float dec) {
  StoreSlewAlpha(RoundRightAscension(ra));
  const RoundedDms d = RoundDeclination(dec);
  Param::Int(Param::Slew_delta_neg_zero) = d.negZero;
  Param::Int(Param::Slew_delta_d) = d.d;
  Param::Int(Param::Slew_delta_m) = d.m;
  Param::Int(Param::Slew_delta_s) = d.s;
  StartSlew();
}

void CalibrateOnConnected(float ra, float dec) {
  const RoundedHms a = RoundRightAscension(ra);
  const RoundedDms d = RoundDeclination(dec);
  Param::Int(Param::Thc_calibr_alpha_h) = a.h;
  Param::Int(Param::Thc_calibr_alpha_m) = a.m;
  Param::Int(Param::Thc_calibr_alpha_s) = a.s;
  Param::Int(Param::Thc_calibr_delta_neg_zero) = d.negZero;
  Param::Int(Param::Thc_calibr_delta_d) = d.d;
  Param::Int(Param::Thc_calibr_delta_m) = d.m;
  Param::Int(Param::Thc_calibr_delta_s) = d.s;
  ExecuteCommand(1001, 0, 0);
}

}  // namespace

void SlewFromFields(const QString& h, const QString& m, const QString& s, const QString& d, const QString& dm,
                    const QString& ds) {
  // The fields hold an hour angle in hour-angle mode: it is turned into the
  // right ascension the telescope must reach, as a calibration does.
  if (Param::Int(Param::Thc_calibr_alpha_ra) == 0) {
    StoreSlewAlpha(RoundRightAscension(RightAscensionOfHourAngle(h, m, s, d, dm, ds)));
  } else {
    StoreSlewAlpha({WholeValue(h), WholeValue(m), WholeValue(s)});
  }
  const QString degrees = Util::DropLeadingSpace(d);
  Param::Int(Param::Slew_delta_neg_zero) = degrees == QStringLiteral("-0") ? 1 : 0;
  Param::Int(Param::Slew_delta_d) = WholeValue(degrees);
  Param::Int(Param::Slew_delta_m) = WholeValue(dm);
  Param::Int(Param::Slew_delta_s) = WholeValue(ds);
  StartSlew();
}

void CalibrateOn(float ra, float dec) {
  ConnectedOrConnect([ra, dec] { CalibrateOnConnected(ra, dec); });
}

void CalibrateFromFields(const QString& h, const QString& m, const QString& s, const QString& d,
                         const QString& dm, const QString& ds) {
  RoundedHms a{WholeValue(h), WholeValue(m), WholeValue(s)};
  if (Param::Int(Param::Thc_calibr_alpha_ra) != 0) {
    if (Param::Int(Param::Thc_alpha_12) == 1 && NegativeHours(h)) {
      const double hours = 24.0 - Util::DmsToDecimal(static_cast<int16_t>(std::abs(a.h)), a.m, a.s);
      Util::DecimalToDms(hours, a.h, a.m, a.s);
    }
  } else {
    a = RoundRightAscension(RightAscensionOfHourAngle(h, m, s, d, dm, ds));
  }
  Param::Int(Param::Thc_calibr_alpha_h) = a.h;
  Param::Int(Param::Thc_calibr_alpha_m) = a.m;
  Param::Int(Param::Thc_calibr_alpha_s) = a.s;
  const QString degrees = Util::DropLeadingSpace(d);
  Param::Int(Param::Thc_calibr_delta_neg_zero) = degrees == QStringLiteral("-0") ? 1 : 0;
  Param::Int(Param::Thc_calibr_delta_d) = WholeValue(degrees);
  Param::Int(Param::Thc_calibr_delta_m) = WholeValue(dm);
  Param::Int(Param::Thc_calibr_delta_s) = WholeValue(ds);
  ExecuteCommand(1001, 0, 0);
}

std::array<QString, 6> CalibrationTexts(double ra, double dec) {
  const bool hourAngle = Param::Int(Param::Thc_calibr_alpha_ra) == 0;
  const double alpha = hourAngle ? HourAngleOf(ra, dec) : ra;
  RoundedHms a = RoundRightAscension(alpha);
  QString sign;
  if (hourAngle && Param::Int(Param::Thc_alpha_12) == 1 && (a.h > 12 || (a.h == 12 && (a.m > 0 || a.s > 0)))) {
    Util::DecimalToDms(24.0 - Util::DmsToDecimal(a.h, a.m, a.s), a.h, a.m, a.s);
    sign = QStringLiteral("-");
  }
  int16_t d = 0, m = 0;
  double seconds = 0;
  const bool minusZero = R2Dms(dec, 0, &d, &m, &seconds) == 1;
  bool negative = minusZero || d < 0;
  const Sexagesimal::Parts p =
      Sexagesimal::Carry({d, m, static_cast<int>(NearestInt(seconds + kTieSlack)), minusZero});
  d = static_cast<int16_t>(p.units);
  m = static_cast<int16_t>(p.minutes);
  auto s = static_cast<int16_t>(p.seconds);
  if (d > 89) {
    d = 90;
    m = 0;
    s = 0;
  } else if (d <= -90) {
    d = -90;
    m = 0;
    s = 0;
  }
  negative = negative && d <= 0;
  const QString degrees = negative && d == 0 ? QStringLiteral("-0") : QString::number(d);
  return {sign + QString::number(a.h), QString::number(a.m), QString::number(a.s),
          degrees,                     QString::number(m),   QString::number(s)};
}

void FillCalibrationFields(float ra, float dec) {
  if (auto* view = WindowView()) view->FillCoordinateFields(CalibrationTexts(ra, dec));
}

}  // namespace Telescope
