#include "telescope/Ascom.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <utility>

#include "helvo/helvo_angles.h"
#include "settings/HostSlot.h"
#include "settings/Sexagesimal.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/AscomStops.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"
#include "telescope/Timing.h"
#include "telescope/fmAscomChooser.h"

namespace Ascom {
namespace {

using platform::ascom::AlpacaError;
using platform::ascom::FormBool;
using platform::ascom::FormNumber;

const QColor kLightRed(255, 0, 0);
const QColor kLightGreen(0, 255, 0);
const QColor kGrey(192, 192, 192);

// A command the driver refused (its own words follow), and the driver saying
// the mount is not connected on its side.
constexpr int16_t kRefusedMessage = 5943;
constexpr int16_t kNotConnectedMessage = 5944;
// The longest driver text shown: the text comes from the device.
constexpr int kDriverTextShown = 200;
// A device left by an ended attempt gets this long to answer each call.
constexpr int kLetGoMs = 1000;

void ParkColour(const QColor& c) {
  State().parkColour = c;
  if (auto* view = Telescope::WindowView()) view->SetParkStatusColour(c);
}

void FocusStop(bool enabled) {
  State().focusStopEnabled = enabled;
  if (auto* view = Telescope::WindowView()) view->SetFocusStopEnabled(enabled);
}

void AscomBusyPointer(bool busy) {
  if (auto* view = Telescope::WindowView()) view->SetBusyPointer(busy);
}

// The driver's boxes never stand between the user and the stop while the
// mount moves (Telescope::ShowKeepingTheStop).
void WarnAscom(int16_t id) { Telescope::ShowKeepingTheStop(System::ComposeMessage(id, 0)); }
void Error(int16_t id) { Telescope::ShowKeepingTheStop(System::ComposeMessage(id, -1)); }

void DebugLine(int16_t id) {
  if (Param::Int(Param::Thc_debug_mode) == 1) {
    Telescope::LogDebugLine(QStringLiteral("ASCOM     ****** ") + Messages::Text(id));
  }
}

}  // namespace

Device& Scope() {
  if (!State().AscomTelescope) throw AlpacaError("no telescope");
  return *State().AscomTelescope;
}

bool Parked() {
  return State().AscomParkManaged == -1 && Scope().GetBool(QStringLiteral("atpark"));
}

namespace {

Device& Focuser() {
  if (!State().AscomFocuser) throw AlpacaError("no focuser");
  return *State().AscomFocuser;
}

std::unique_ptr<Device> Create(const QString& identifier, const QString& type) {
  const auto id = platform::ascom::ParseDeviceId(identifier);
  if (!id) throw AlpacaError("bad identifier");
  return std::make_unique<Device>(*id, type);
}

// Disconnects and drops what the driver holds; failures are dropped too,
// since the objects go away in any case.
void ReleaseObjects() {
  auto& s = State();
  if (s.AscomTelescope) {
    try {
      s.AscomTelescope->PutBool(QStringLiteral("connected"), QStringLiteral("Connected"), false);
    } catch (const AlpacaError&) {
    }
    s.AscomTelescope.reset();
  }
  if (s.AscomFocuser) {
    try {
      s.AscomFocuser->PutBool(QStringLiteral("connected"), QStringLiteral("Connected"), false);
    } catch (const AlpacaError&) {
    }
    s.AscomFocuser.reset();
  }
}

// Tells the user why the driver did not carry out a command.
void ShowRefusal(const AlpacaError& e) {
  if (e.ErrorNumber() == platform::ascom::kNotConnected) {
    WarnAscom(kNotConnectedMessage);
  } else if (e.ErrorNumber() != 0) {
    Telescope::ShowKeepingTheStop(System::ComposeMessageWithText(
        kRefusedMessage, QString::fromStdString(e.what()).left(kDriverTextShown), 0));
  } else {
    WarnAscom(5179);
  }
}

double RateOf(bool delta, int32_t speed, bool& known) {
  known = true;
  const bool mini = Param::Int(Param::Control_centering_mini) == 1;
  switch (speed) {
    case 2:
      return Param::Dbl(delta ? (mini ? Param::Ascom_rate_de_c_m : Param::Ascom_rate_de_c)
                              : (mini ? Param::Ascom_rate_ra_c_m : Param::Ascom_rate_ra_c));
    case 4: return Param::Dbl(delta ? Param::Ascom_rate_de_p : Param::Ascom_rate_ra_p);
    case 8: return Param::Dbl(delta ? Param::Ascom_rate_de_m : Param::Ascom_rate_ra_m);
    default: known = false; return 0;
  }
}

// Carries seconds and minutes of 60 into the next unit; 24 hours become 0.
void CarryHms(int16_t& h, int16_t& m, int16_t& s) {
  const Sexagesimal::Parts p = Sexagesimal::Carry({h, m, s}, 24);
  h = static_cast<int16_t>(p.units);
  m = static_cast<int16_t>(p.minutes);
  s = static_cast<int16_t>(p.seconds);
}

// The Alpaca date text of the setup date and time (UTC).
QString AlpacaDateText(const Telescope::SetupValuesRecord& v) {
  const QDate date(v.year, v.month, v.day);
  const QTime time(v.hours, v.minutes, v.seconds);
  if (!date.isValid() || !time.isValid()) throw AlpacaError("bad date");
  return QDateTime(date, time, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime ReadUtcDate() {
  QDateTime t = QDateTime::fromString(Scope().Get(QStringLiteral("utcdate")).toString(), Qt::ISODateWithMs);
  if (!t.isValid()) throw AlpacaError("bad date");
  return t.toUTC();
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

// The user ended the attempt: what was created is let go of (a device that
// hangs is not waited for long) and the attempt ends with its message.
int16_t EndAttemptByUser() {
  State().connectionCancelled = false;
  auto& limits = platform::ascom::CallTimeouts();
  const platform::ascom::Timeouts saved = limits;
  limits.normalMs = std::min(limits.normalMs, kLetGoMs);
  ReleaseObjects();
  limits = saved;
  Telescope::Thc().AddMessage(Messages::Text(5947));
  return 0;
}

int16_t Connect() {
  auto& s = State();
  auto& t = Telescope::TelescopeState();
  struct Attempt {
    Attempt() {
      State().connecting = true;
      State().connectionCancelled = false;
    }
    ~Attempt() {
      State().connecting = false;
      State().connectionCancelled = false;
    }
  } attempt;
  // A second connection never loses hold of the first mount; what it owed
  // that mount the user gave up with it.
  ReleaseObjects();
  ForgetOwedStops();
  ++State().connection;
  const QString scopeId = Param::Txt(Param::Ascom_scope_driver_id);
  if (scopeId.isEmpty()) {
    WarnAscom(5732);
    return 0;
  }
  Telescope::LogActionMessage(Messages::Text(5733));
  DebugLine(5799);
  try {
    s.AscomTelescope = Create(scopeId, QStringLiteral("telescope"));
    s.AscomTelescope->PutBool(QStringLiteral("connected"), QStringLiteral("Connected"), true);
  } catch (const AlpacaError&) {
    if (State().connectionCancelled) return EndAttemptByUser();
    WarnAscom(5731);
    Telescope::LogActionMessage(Messages::Text(5734));
    return 0;
  }
  Telescope::LogActionMessage(Messages::Text(5735));
  try {
    if (Param::Int(Param::Ascom_manage_parking) == 1) {
      if (Scope().GetBool(QStringLiteral("canpark"))) {
        s.AscomParkManaged = -1;
        ParkColour(Scope().GetBool(QStringLiteral("atpark")) ? kLightRed : kLightGreen);
      } else {
        s.AscomParkManaged = 0;
        ParkColour(kGrey);
      }
    } else {
      s.AscomParkManaged = 0;
      ParkColour(kGrey);
    }
  } catch (const AlpacaError&) {
  }
  if (State().connectionCancelled) return EndAttemptByUser();
  t.TrackingControllable = Param::Int(Param::Ascom_manage_sideral_tracking) == 1 ? -1 : 0;
  bool trackingOn = false;
  try {
    trackingOn = t.TrackingControllable == -1 && Scope().GetBool(QStringLiteral("cansettracking")) &&
                 Scope().GetBool(QStringLiteral("tracking"));
  } catch (const AlpacaError&) {
  }
  if (State().connectionCancelled) return EndAttemptByUser();
  LX200::SetPositionRequests(-1);
  Telescope::Thc().StartContactWatch();
  if (trackingOn) {
    t.ButtonRequested[kTrackingButton] = 1;
    Pad().ApplyButtonStates();
  }
  if (Param::Int(Param::Ascom_use_focuser) != 1) return 1;
  const QString focuserId = Param::Txt(Param::Ascom_focuser_driver_id);
  if (focuserId.isEmpty()) {
    WarnAscom(5802);
    return 0;
  }
  Telescope::LogActionMessage(Messages::Text(5803));
  DebugLine(5799);
  try {
    s.AscomFocuser = Create(focuserId, QStringLiteral("focuser"));
    s.AscomFocuser->PutBool(QStringLiteral("connected"), QStringLiteral("Connected"), true);
  } catch (const AlpacaError&) {
    if (State().connectionCancelled) return EndAttemptByUser();
    WarnAscom(5731);
    Telescope::LogActionMessage(Messages::Text(5804));
    return 0;
  }
  try {
    Focuser().Put(QStringLiteral("halt"));
    FocusStop(true);
    t.FocusZeroAvailable = -1;
  } catch (const AlpacaError&) {
    FocusStop(false);
    t.FocusZeroAvailable = 0;
  }
  if (State().connectionCancelled) return EndAttemptByUser();
  Telescope::LogActionMessage(Messages::Text(5735));
  return 1;
}

int16_t Disconnect() {
  Telescope::LogActionMessage(Messages::Text(5865));
  LX200::SetPositionRequests(0);
  // A Disconnect is a stop: no command under way starts anything after it.
  ++State().stopsGiven[0];
  FocuserSequence().GiveStop();
  State().heldPresses.clear();
  // What the mount did not confirm goes out once more while it listens.
  if (State().AscomTelescope) SendOwedStops(0);
  // A focuser left moving would go on once the program lets go of it.
  if (State().AscomFocuser) SendStop(QStringLiteral("halt"), [] { Focuser().Put(QStringLiteral("halt")); });
  if (State().AscomTelescope) StopUnsettledStarts();
  // The objects held go whatever the settings say now: a configuration
  // file may have emptied the identifier while the mount was connected.
  const bool held = State().AscomTelescope || State().AscomFocuser;
  ReleaseObjects();
  ForgetOwedStops();
  if (Param::Txt(Param::Ascom_scope_driver_id).isEmpty() && !held) return 0;
  return 1;
}

int16_t Tracking(int16_t onOff) {
  if (onOff != 1) {
    if (Telescope::TelescopeState().TrackingControllable != -1) return 1;
    return SendStop(QStringLiteral("tracking"), [] {
      try {
        Scope().PutBool(QStringLiteral("tracking"), QStringLiteral("Tracking"), false);
      } catch (const AlpacaError& e) {
        // A driver that cannot switch tracking has nothing to stop here.
        if (e.ErrorNumber() != platform::ascom::kNotImplemented) throw;
      }
    });
  }
  if (Parked()) {
    if (onOff == 1) WarnAscom(5774);
    return 0;
  }
  if (Telescope::TelescopeState().TrackingControllable == -1) {
    if (Scope().GetBool(QStringLiteral("cansettracking"))) {
      Scope().PutBool(QStringLiteral("tracking"), QStringLiteral("Tracking"), onOff == 1);
    } else {
      WarnAscom(5737);
    }
  }
  return 1;
}

int16_t Move(int16_t code, const Telescope::TelescopeCommandArgs& args) {
  const bool delta = code == 2 || code == 3;
  const int axis = delta ? 1 : 0;
  if (args.OnOff != 1) return StopAxis(axis);
  // A stop given while the read below waits cancels the start.
  const uint32_t stopsGiven = State().stopsGiven[0];
  const bool parked = Parked();
  if (State().stopsGiven[0] != stopsGiven) return 0;
  if (parked) {
    WarnAscom(5774);
    return 0;
  }
  bool known = false;
  const double rate = RateOf(delta, args.Speed, known);
  if (!known) return 1;
  if (rate < 0) {
    // Both axes warn: a silent Delta button would look like a broken mount.
    WarnAscom(5765);
    return 1;
  }
  const uint32_t stopsBefore = State().stopsAsked[static_cast<size_t>(axis)];
  const Device device = Scope();
  try {
    MoveAxis(axis, code == 2 || code == 4 ? rate : -rate);
  } catch (const AlpacaError& e) {
    // A start without an answer may still reach the mount: it is stopped,
    // and stopped again if the mount carries it out later still.
    WatchLateMotion(e, device, axis);
    if (e.ErrorNumber() == 0) StopAxis(axis);
    throw;
  }
  // The user stopped this axis while the start waited for a slow driver:
  // no start may outlive the stop the user gave.
  if (State().stopsAsked[static_cast<size_t>(axis)] != stopsBefore) {
    StopAxis(axis);
    return 0;
  }
  return 1;
}

int16_t ParkOrUnpark() {
  auto& s = State();
  uint32_t stopsGiven = s.stopsGiven[0];
  if (s.AscomParkManaged != -1) {
    WarnAscom(5791);
    return 1;
  }
  if (!Scope().GetBool(QStringLiteral("canpark"))) {
    WarnAscom(5771);
    ParkColour(kGrey);
    s.AscomParkManaged = 0;
    return 1;
  }
  if (Scope().GetBool(QStringLiteral("atpark"))) {
    Scope().Put(QStringLiteral("unpark"));
    ParkColour(kLightGreen);
    System::ShowInformation(5772);
    return 1;
  }
  // A stop given while the reads waited cancels the park; the park's own
  // stops come before it.
  if (s.stopsGiven[0] != stopsGiven) return 0;
  Pad().EmergencyStop();
  stopsGiven = s.stopsGiven[0];
  System::ShowInformation(5773);
  if (s.stopsGiven[0] != stopsGiven) return 0;
  AscomBusyPointer(true);
  try {
    Scope().Put(QStringLiteral("park"), {}, true);
  } catch (const AlpacaError&) {
    AscomBusyPointer(false);
    throw;
  }
  AscomBusyPointer(false);
  ParkColour(kLightRed);
  return 1;
}

int16_t Calibrate() {
  auto& t = Telescope::TelescopeState();
  if (!Scope().GetBool(QStringLiteral("cansync"))) {
    WarnAscom(5738);
    return 0;
  }
  if (Parked()) {
    WarnAscom(5739);
    return 0;
  }
  if (t.TrackingControllable == -1 && !Scope().GetBool(QStringLiteral("tracking"))) {
    System::MessageBox box;
    box.title = Messages::Text(5741);
    box.text = Messages::Text(5740);
    box.icon = System::Icon::Warning;
    box.buttons = System::Buttons::YesNo;
    box.defaultNo = true;
    if (System::Show(box) != System::Answer::Yes) return 0;
    t.ButtonRequested[kTrackingButton] = 1;
    Pad().ApplyButtonStates();
  }
  const double ra = Util::DmsToDecimal(static_cast<int16_t>(Param::Int(Param::Thc_calibr_alpha_h)),
                                       static_cast<int16_t>(Param::Int(Param::Thc_calibr_alpha_m)),
                                       static_cast<int16_t>(Param::Int(Param::Thc_calibr_alpha_s)));
  double dec = Util::SignedDmsToDecimal(static_cast<int16_t>(Param::Int(Param::Thc_calibr_delta_d)),
                                        static_cast<int16_t>(Param::Int(Param::Thc_calibr_delta_m)),
                                        static_cast<int16_t>(Param::Int(Param::Thc_calibr_delta_s)));
  if (Param::Int(Param::Thc_calibr_delta_neg_zero) > 0) dec = -dec;
  Scope().Put(QStringLiteral("synctocoordinates"),
              {{QStringLiteral("RightAscension"), FormNumber(ra)}, {QStringLiteral("Declination"), FormNumber(dec)}});
  return 1;
}

int16_t Slew(int16_t onOff) {
  if (onOff != 1) {
    // Unknown (the read failed): the abort goes out all the same.
    bool canSlewAsync = true;
    try {
      canSlewAsync = Scope().GetBool(QStringLiteral("canslewasync"));
    } catch (const AlpacaError&) {
    }
    if (!canSlewAsync) return 1;
    return SendStop(QStringLiteral("abortslew"), [] { Scope().Put(QStringLiteral("abortslew")); });
  }
  // A stop given while a read below waits ends the goto there: nothing
  // more is asked, the goto never goes out.
  const uint32_t stopsGiven = State().stopsGiven[0];
  const auto stopped = [stopsGiven] { return State().stopsGiven[0] != stopsGiven; };
  const bool canSlew = Scope().GetBool(QStringLiteral("canslew"));
  if (stopped()) return 0;
  if (!canSlew) {
    WarnAscom(5768);
    return 0;
  }
  const bool canSlewAsync = Scope().GetBool(QStringLiteral("canslewasync"));
  if (stopped()) return 0;
  const bool parked = Parked();
  if (stopped()) return 0;
  if (parked) {
    WarnAscom(5739);
    return 0;
  }
  const double ra = Util::DmsToDecimal(static_cast<int16_t>(Param::Int(Param::Slew_alpha_h)),
                                       static_cast<int16_t>(Param::Int(Param::Slew_alpha_m)),
                                       static_cast<int16_t>(Param::Int(Param::Slew_alpha_s)));
  double dec = Util::SignedDmsToDecimal(static_cast<int16_t>(Param::Int(Param::Slew_delta_d)),
                                        static_cast<int16_t>(Param::Int(Param::Slew_delta_m)),
                                        static_cast<int16_t>(Param::Int(Param::Slew_delta_s)));
  if (Param::Int(Param::Slew_delta_neg_zero) > 0) dec = -dec;
  const platform::ascom::FormFields target{{QStringLiteral("RightAscension"), FormNumber(ra)},
                                           {QStringLiteral("Declination"), FormNumber(dec)}};
  if (canSlewAsync) {
    const Device device = Scope();
    try {
      Scope().Put(QStringLiteral("slewtocoordinatesasync"), target);
    } catch (const AlpacaError& e) {
      // Told as failed: a goto the mount starts later is aborted.
      WatchLateMotion(e, device, kGotoMotion);
      throw;
    }
    // The mount slews on its own from now on: watched as a motion.
    Telescope::SlewStarted();
  } else {
    // The call returns once the mount is there; it slews meanwhile (the
    // stops get through).
    Telescope::SlewStarted();
    try {
      Scope().Put(QStringLiteral("slewtocoordinates"), target, true);
    } catch (const AlpacaError&) {
      Telescope::SlewRefused();
      throw;
    }
    Telescope::SlewEnded();
  }
  return 1;
}

void QueryRightAscension() {
  auto& t = Telescope::TelescopeState();
  const double ra = Util::HoursToRadians(Scope().GetDouble(QStringLiteral("rightascension")));
  int16_t h = 0, m = 0;
  double sec = 0;
  R2Hms(ra, &h, &m, &sec);
  auto s = static_cast<int16_t>(NearestInt(sec));
  CarryHms(h, m, s);
  t.RightAscensionH = h;
  t.RightAscensionM = m;
  t.RightAscensionS = s;
  t.RightAscensionRad = Hms2R(h, m, s);
  t.PositionSiderealTime = t.LocalSiderealTime;
  t.PositionReplyMs = Telescope::Timing::NowMs();
  const double hourAngle = Telescope::HourAngleOf(ra, t.DeclinationRad > -1000 ? t.DeclinationRad : 0.0);
  int16_t hh = 0, hm = 0;
  double hsec = 0;
  R2Hms(hourAngle, &hh, &hm, &hsec);
  auto hs = static_cast<int16_t>(NearestInt(hsec));
  CarryHms(hh, hm, hs);
  t.HourAngleH = hh;
  t.HourAngleM = hm;
  t.HourAngleS = hs;
}

void QueryDeclination() {
  auto& t = Telescope::TelescopeState();
  Dms d = Split(Scope().GetDouble(QStringLiteral("declination")));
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

void SetupQuery(int16_t code) {
  auto& r = Telescope::TelescopeState().SetupReadings;
  switch (code) {
    case 501: {
      const QDate d = ReadUtcDate().date();
      int year = d.year();
      if (year >= 1000) year -= 100 * (year / 100);
      r.date = {static_cast<int16_t>(d.day()), static_cast<int16_t>(d.month()), static_cast<int16_t>(year)};
      return;
    }
    case 502: {
      const QTime tm = ReadUtcDate().time();
      r.localTime = {static_cast<int16_t>(tm.hour()), static_cast<int16_t>(tm.minute()),
                     static_cast<int16_t>(tm.second())};
      return;
    }
    case 503:
      Util::DecimalToDms(Scope().GetDouble(QStringLiteral("siderealtime")), r.siderealTime.hours,
                         r.siderealTime.minutes, r.siderealTime.seconds);
      return;
    case 504: {
      Dms d = Split(Scope().GetDouble(QStringLiteral("sitelatitude")));
      r.latitude.sign = SignOf(d);
      r.latitude.degrees = d.degrees;
      r.latitude.minutes = d.minutes;
      return;
    }
    case 505: {
      // The driver counts east positive, the program west positive.
      Dms d = Split(Scope().GetDouble(QStringLiteral("sitelongitude")));
      r.longitude.sign = static_cast<int16_t>(-SignOf(d));
      r.longitude.degrees = d.degrees;
      r.longitude.minutes = d.minutes;
      return;
    }
    case 507: {
      const Dms d = Split(Scope().GetDouble(QStringLiteral("azimuth")));
      r.azimuth = {1, d.degrees, d.minutes, static_cast<int16_t>(std::trunc(d.seconds))};
      return;
    }
    case 508: {
      Dms d = Split(Scope().GetDouble(QStringLiteral("altitude")));
      r.altitude.sign = SignOf(d);
      r.altitude.degrees = d.degrees;
      r.altitude.minutes = d.minutes;
      r.altitude.seconds = static_cast<int16_t>(std::trunc(d.seconds));
      return;
    }
    case 509: r.elevation = Scope().GetDouble(QStringLiteral("siteelevation")); return;
    default: return;
  }
}

void SetupWrite(int16_t code) {
  if (code == 601 || code == 602) {
    Scope().Put(QStringLiteral("utcdate"),
                {{QStringLiteral("UTCDate"), AlpacaDateText(Telescope::TelescopeState().SetupValues)}});
    return;
  }
  const ObservingSite& site = SiteDate::Site();
  Scope().Put(QStringLiteral("sitelatitude"), {{QStringLiteral("SiteLatitude"), FormNumber(R2D(site.latitude))}});
  Scope().Put(QStringLiteral("sitelongitude"),
              {{QStringLiteral("SiteLongitude"), FormNumber(-R2D(site.longitude))}});
  Scope().Put(QStringLiteral("siteelevation"),
              {{QStringLiteral("SiteElevation"), QString::number(static_cast<int16_t>(site.altitude))}});
}

void DefaultApplyButtonStates() {
  auto& t = Telescope::TelescopeState();
  if (t.ButtonRequested[kTrackingButton] == t.ButtonApplied[kTrackingButton]) return;
  t.ButtonApplied[kTrackingButton] = t.ButtonRequested[kTrackingButton];
  Telescope::ExecuteCommand(1, t.ButtonRequested[kTrackingButton] == 1 ? 1 : 0, -1);
}

void DefaultEmergencyStop() {
  auto& t = Telescope::TelescopeState();
  Telescope::ExecuteCommand(801, 0, -1);
  t.ButtonRequested.fill(0);
  t.ButtonApplied.fill(0);
  for (int16_t code : {1401, 4, 5, 1, 2, 3, 10, 11, 13}) Telescope::ExecuteCommand(code, 0, -1);
  Telescope::ExecuteCommand(801, 1, -1);
}

// While a call waits the program paints and takes the user's actions; of
// telescope control only the stops get through, each as a request of its own.
void WaitWhileCalling() {
  struct Waiting {
    Waiting() { ++State().waiting; }
    ~Waiting() { --State().waiting; }
  } waiting;
  Telescope::Timing::ProcessEvents();
  // The user ended the connection attempt: the call is cut here rather than
  // waited out to its time-out.
  if (State().connecting && State().connectionCancelled) throw AlpacaError("connection ended by the user");
}

bool LetThroughWhileWaiting(int16_t code, const Telescope::TelescopeCommandArgs& args) {
  if (code >= 1 && code <= 5) return args.OnOff != 1;
  if (code == 1401) return args.OnOff != 1;
  return code == 13 || code == 801;
}

}  // namespace

AscomState& State() {
  static AscomState state;
  return state;
}

void PadHost::ApplyButtonStates() { DefaultApplyButtonStates(); }
void PadHost::EmergencyStop() { DefaultEmergencyStop(); }

namespace {

Global::HostSlot<PadHost>& PadHostSlot() {
  static Global::HostSlot<PadHost> slot;
  return slot;
}

}  // namespace

PadHost* SetPadHost(PadHost* host) { return PadHostSlot().Set(host); }

PadHost& Pad() { return PadHostSlot().Current(); }

QColor ParkStatusColour() { return State().parkColour; }
bool FocusStopEnabled() { return State().focusStopEnabled; }

int16_t IsAscomAvailable() { return -1; }

int16_t ReadTracking() {
  // A tracking-on held back until the wait is over has not reached the
  // mount yet: its read comes when it is sent.
  if (State().trackingAfterWait || !State().AscomTelescope) return -1;
  if (Telescope::TelescopeState().TrackingControllable != -1) return -1;
  try {
    return Scope().GetBool(QStringLiteral("tracking")) ? 1 : 0;
  } catch (const AlpacaError&) {
    return -1;
  }
}

bool CallWaiting() { return State().waiting > 0; }

bool Connecting() { return State().connecting; }
void CancelConnection() {
  if (State().connecting) State().connectionCancelled = true;
}

void SetChooser(Chooser chooser) { State().chooser = std::move(chooser); }

void ChooseTelescopeDriver() {
  const Chooser& choose = State().chooser ? State().chooser : Chooser(Telescope::ChooseAlpacaDevice);
  const QString chosen = choose(QStringLiteral("Telescope"), Param::Txt(Param::Ascom_scope_driver_id));
  if (!chosen.isEmpty()) Param::Txt(Param::Ascom_scope_driver_id) = chosen;
}

void ChooseFocuserDriver() {
  const Chooser& choose = State().chooser ? State().chooser : Chooser(Telescope::ChooseAlpacaDevice);
  const QString chosen = choose(QStringLiteral("Focuser"), Param::Txt(Param::Ascom_focuser_driver_id));
  if (!chosen.isEmpty()) Param::Txt(Param::Ascom_focuser_driver_id) = chosen;
}

namespace {

int16_t Dispatch(int16_t code, const Telescope::TelescopeCommandArgs& args) {
  try {
    switch (code) {
      case 1: return Tracking(args.OnOff);
      case 2:
      case 3:
      case 4:
      case 5: return Move(code, args);
      case 301: QueryRightAscension(); return 1;
      case 302: QueryDeclination(); return 1;
      case 501:
      case 502:
      case 503:
      case 504:
      case 505:
      case 507:
      case 508:
      case 509: SetupQuery(code); return 1;
      case 601:
      case 602:
      case 603: SetupWrite(code); return 1;
      case 801:
        if (args.OnOff == 1) LX200::SetPositionRequests(-1);
        if (args.OnOff == 0) LX200::SetPositionRequests(0);
        return 1;
      case 901: return ParkOrUnpark();
      case 1001: return Calibrate();
      case 1101: return Connect();
      case 1102: return Disconnect();
      case 1401: return Slew(args.OnOff);
      default: return 1;
    }
  } catch (const AlpacaError& e) {
    // The actions the user asked for are told when refused; a failed
    // position or setup read is the display's to tell (no box per tick).
    const bool action = ((code >= 1 && code <= 5) && args.OnOff == 1) || code == 12 || code == 901 ||
                        code == 1001 || (code == 1401 && args.OnOff == 1);
    // With a Disconnect pending the box waits until it is carried out.
    if (action && State().disconnectPending) {
      State().refusalAfterDisconnect = e;
    } else if (action) {
      ShowRefusal(e);
    }
    return 0;
  }
}

// The tracking-on held back by a wait goes out now; the pad shows tracking
// only when the mount took it.
void SendTrackingAfterWait() {
  State().trackingAfterWait = false;
  auto& t = Telescope::TelescopeState();
  if (t.ButtonApplied[kTrackingButton] != 1) return;
  if (Dispatch(1, {1, -1}) == 1) return;
  t.ButtonRequested[kTrackingButton] = 0;
  t.ButtonApplied[kTrackingButton] = 0;
  Telescope::SetButtonPicture(Telescope::kTracking, 0);
}

}  // namespace

namespace {
int16_t CarryOut(int16_t code, const Telescope::TelescopeCommandArgs& args);
}  // namespace

int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args) { return Submit(code, args, {}); }

int16_t Submit(int16_t code, const Telescope::TelescopeCommandArgs& args, std::function<void(int16_t)> ended) {
  if (code == 12 || code == 13 || code == 305) return SubmitFocuserCommand(code, std::move(ended));
  const int16_t result = CarryOut(code, args);
  if (ended) ended(result);
  return result;
}

bool Idle() { return FocuserSequence().Idle() && FocuserSequence().StopsRunning() == 0; }

namespace {

int16_t CarryOut(int16_t code, const Telescope::TelescopeCommandArgs& args) {
  if (!platform::ascom::WaitHook()) platform::ascom::WaitHook() = WaitWhileCalling;
  if (code == 1 && args.OnOff != 1) State().trackingAfterWait = false;
  if (code == 1102 && State().disconnectPending) return 1;
  if (code == 1102 && State().waiting > 0) {
    // The call waiting is below this one: the Disconnect is carried out once
    // it has ended, never dropped.
    State().disconnectPending = true;
    StartLateWatch();
    return 1;
  }
  if (State().waiting > 0 && !LetThroughWhileWaiting(code, args)) {
    // The release of a move asks for tracking again while the start still
    // waits: it goes out once the wait is over (the pad shows it on).
    if (code == 1 && args.OnOff == 1) {
      State().trackingAfterWait = true;
      return 1;
    }
    // A command the user gave while only a position read waits: carried
    // out after the read.
    const bool start = ((code >= 2 && code <= 5) || code == 1401) && args.OnOff == 1;
    if ((start || code == 1001) && State().actionsDispatching == 0 && !State().disconnectPending) {
      State().heldPresses.push_back({code, args.OnOff, args.Speed, State().stopsGiven[0]});
      StartLateWatch();
      return 1;
    }
    return 0;
  }
  const bool stop = LetThroughWhileWaiting(code, args) || (code == 1 && args.OnOff != 1);
  // The stops the mount did not confirm go before anything else asked of
  // it; while they fail, only stops go out.
  if (code != 1101 && code != 1102 && code != 801 && !SendOwedStops(0) && !stop) return 0;
  // A motion of the program's own: what moves from now on is no late start's.
  const bool motion = ((code >= 2 && code <= 5) || code == 1401) ? args.OnOff == 1 : code == 901 || code == 1101;
  if (motion && State().AscomTelescope) EndWatchOfUnknownStarts();
  const bool read = code == 301 || code == 302 || (code >= 501 && code <= 509);
  ++State().dispatching;
  if (!read) ++State().actionsDispatching;
  const int16_t result = Dispatch(code, args);
  if (!read) --State().actionsDispatching;
  --State().dispatching;
  if (State().trackingAfterWait && State().waiting == 0) SendTrackingAfterWait();
  CarryOutPendingDisconnect();
  CarryOutHeldPresses();
  if (State().refusalAfterDisconnect && !State().disconnectPending && State().dispatching == 0) {
    const AlpacaError e = *State().refusalAfterDisconnect;
    State().refusalAfterDisconnect.reset();
    ShowRefusal(e);
  }
  return result;
}

}  // namespace

// The commands held while a read waited, once nothing waits any more: each
// goes out unless a stop of its device came after it; a move the driver does
// not carry out no longer shows pressed.
void CarryOutHeldPresses() {
  auto& s = State();
  while (!s.heldPresses.empty() && s.waiting == 0 && s.dispatching == 0 && !s.lateWatchRunning) {
    const HeldPress press = s.heldPresses.front();
    s.heldPresses.erase(s.heldPresses.begin());
    // A stop came after it: the pad shows it released already.
    if (press.stopsGiven != s.stopsGiven[0]) continue;
    if (ExecuteCommand(press.code, {press.onOff, press.speed}) == 1) continue;
    if (press.code == 4 || press.code == 5) Telescope::ReleaseAlphaButtons(0);
    if (press.code == 2 || press.code == 3) Telescope::ReleaseDeltaButtons();
  }
}

bool DisconnectPending() { return State().disconnectPending; }

// Once nothing waits any more: no call, no command, not the watch inside one
// of its own calls.
void CarryOutPendingDisconnect() {
  if (!State().disconnectPending || State().waiting > 0 || State().dispatching > 0 || State().lateWatchRunning) return;
  ++State().dispatching;
  Dispatch(1102, {});
  --State().dispatching;
  State().disconnectPending = false;
  if (auto* view = Telescope::WindowView()) view->DisconnectEnded();
}


void Reset() {
  FocuserSequence().Drop();
  State() = AscomState{};
  StopLateWatch();
  platform::ascom::WaitHook() = {};
  PadHostSlot().Set(nullptr);
}

}  // namespace Ascom
