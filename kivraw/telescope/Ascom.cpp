#include "telescope/Ascom.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/AscomMessages.h"
#include "telescope/AscomPark.h"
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
using platform::ascom::FormFields;
using platform::ascom::FormNumber;

// The longest driver text shown: the text comes from the device.
constexpr int kDriverTextShown = 200;
// A device left by an ended attempt gets this long to answer each call.
constexpr int kLetGoMs = 1000;

void DebugLine(int16_t id) {
  if (Param::Int(Param::Thc_debug_mode) == 1) {
    Telescope::LogDebugLine(QStringLiteral("ASCOM     ****** ") + Messages::Text(id));
  }
}

}  // namespace

void ParkColour(const QColor& c) {
  State().parkColour = c;
  if (auto* view = Telescope::WindowView()) view->SetParkStatusColour(c);
}

void AscomBusyPointer(bool busy) {
  if (auto* view = Telescope::WindowView()) view->SetBusyPointer(busy);
}

// The driver's boxes never stand between the user and the stop while the
// mount moves (Telescope::ShowKeepingTheStop), nor hold the device's
// sequence: they wait until the command's unit has ended.
void WarnAscom(const Unit& u, int16_t id) { TellAfterUnit(u, System::ComposeMessage(id, 0)); }

Device& Scope() {
  if (!State().AscomTelescope) throw AlpacaError("no telescope");
  return *State().AscomTelescope;
}

Task<bool> Parked(Unit& u) {
  if (State().AscomParkManaged != -1) co_return false;
  const bool parked = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
  // However the mount came to be parked, the light shows it.
  if (parked) ParkColour(kParkedColour);
  co_return parked;
}

Sequence& TelescopeSequence() {
  static Sequence* sequence = new Sequence;
  return *sequence;
}

namespace {

void FocusStop(bool enabled) {
  State().focusStopEnabled = enabled;
  if (auto* view = Telescope::WindowView()) view->SetFocusStopEnabled(enabled);
}

std::optional<Device> ScopeIfAny() {
  if (!State().AscomTelescope) return std::nullopt;
  return *State().AscomTelescope;
}

std::unique_ptr<Device> Create(const QString& identifier, const QString& type) {
  const auto id = platform::ascom::ParseDeviceId(identifier);
  if (!id) throw AlpacaError("bad identifier");
  return std::make_unique<Device>(*id, type);
}

// Lets go of `held` (the telescope or the focuser): once every stop sent to
// it, from either device's sequence, has been answered or has timed out, it
// is dropped, so that nothing more goes to it (a stop given from now on
// finds no device), and its Connected=False goes out last. A failure is
// dropped too, since the object goes away in any case.
Task<> LetGo(Unit& u, std::unique_ptr<Device>& held, Sequence& itsStops) {
  if (!held) co_return;
  co_await u.Pause(0, itsStops);
  if (!held) co_return;
  const Device device = *held;
  held.reset();
  LettingGoOf(device);
  try {
    co_await u.PutBool(device, QStringLiteral("connected"), QStringLiteral("Connected"), false);
  } catch (const AlpacaError&) {
  }
}

// Disconnects and drops what the driver holds.
Task<> ReleaseObjects(Unit& u) {
  co_await LetGo(u, State().AscomTelescope, TelescopeSequence());
  co_await LetGo(u, State().AscomFocuser, FocuserSequence());
}

// Shown once the command's unit has ended.
void ShowRefusal(const AlpacaError& e) {
  if (e.ErrorNumber() == platform::ascom::kNotConnected) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(kNotConnectedMessage, 0));
  } else if (e.ErrorNumber() != 0) {
    Telescope::ShowKeepingTheStop(System::ComposeMessageWithText(
        kRefusedMessage, QString::fromStdString(e.what()).left(kDriverTextShown), 0));
  } else {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5179, 0));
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


// The user ended the attempt: what was created is let go of (a device that
// hangs is not waited for long) and the attempt ends with its message.
Task<int16_t> EndAttemptByUser(Unit& u) {
  State().connectionCancelled = false;
  u.CapTimeouts(kLetGoMs);
  co_await ReleaseObjects(u);
  u.CapTimeouts(0);
  Telescope::Thc().AddMessage(Messages::Text(5947));
  co_return 0;
}

// The first steps of a connection: the telescope created and connected; 0
// when it failed (told), -1 when the user ended the attempt.
Task<int16_t> ConnectTelescope(Unit& u) {
  auto& s = State();
  bool failed = false;
  try {
    s.AscomTelescope = Create(Param::Txt(Param::Ascom_scope_driver_id), QStringLiteral("telescope"));
    HeldAgain(*s.AscomTelescope);
    co_await u.PutBool(*s.AscomTelescope, QStringLiteral("connected"), QStringLiteral("Connected"), true);
  } catch (const AlpacaError&) {
    failed = true;
  }
  if (!failed) co_return 1;
  if (s.connectionCancelled) co_return -1;
  WarnAscom(u, 5731);
  Telescope::LogActionMessage(Messages::Text(5734));
  co_return 0;
}

Task<> ReadParkManagement(Unit& u) {
  auto& s = State();
  try {
    if (Param::Int(Param::Ascom_manage_parking) == 1) {
      const bool canPark = co_await u.GetBool(Scope(), QStringLiteral("canpark"));
      if (canPark) {
        s.AscomParkManaged = -1;
        const bool atPark = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
        ParkColour(atPark ? kParkedColour : kUnparkedColour);
        if (!atPark) co_await TakeUpParkLeftGoing(u);
      } else {
        s.AscomParkManaged = 0;
        ParkColour(kNoParkColour);
      }
    } else {
      s.AscomParkManaged = 0;
      ParkColour(kNoParkColour);
    }
  } catch (const AlpacaError&) {
  }
}

Task<bool> ReadTrackingOn(Unit& u) {
  try {
    if (Telescope::TelescopeState().TrackingControllable != -1) co_return false;
    const bool canSet = co_await u.GetBool(Scope(), QStringLiteral("cansettracking"));
    if (!canSet) co_return false;
    co_return co_await u.GetBool(Scope(), QStringLiteral("tracking"));
  } catch (const AlpacaError&) {
  }
  co_return false;
}

// The focuser's connection: 1 connected, 0 failed (told), -1 ended by the user.
Task<int16_t> ConnectFocuser(Unit& u) {
  auto& s = State();
  auto& t = Telescope::TelescopeState();
  const QString focuserId = Param::Txt(Param::Ascom_focuser_driver_id);
  if (focuserId.isEmpty()) {
    WarnAscom(u, 5802);
    co_return 0;
  }
  Telescope::LogActionMessage(Messages::Text(5803));
  DebugLine(5799);
  bool failed = false;
  try {
    s.AscomFocuser = Create(focuserId, QStringLiteral("focuser"));
    HeldAgain(*s.AscomFocuser);
    co_await u.PutBool(*s.AscomFocuser, QStringLiteral("connected"), QStringLiteral("Connected"), true);
  } catch (const AlpacaError&) {
    failed = true;
  }
  if (failed) {
    if (s.connectionCancelled) co_return -1;
    WarnAscom(u, 5731);
    Telescope::LogActionMessage(Messages::Text(5804));
    co_return 0;
  }
  bool halted = true;
  try {
    co_await u.Put(*s.AscomFocuser, QStringLiteral("halt"));
  } catch (const AlpacaError&) {
    halted = false;
  }
  FocusStop(halted);
  t.FocusZeroAvailable = halted ? -1 : 0;
  co_return 1;
}

Task<int16_t> Connect(Unit& u) {
  auto& s = State();
  auto& t = Telescope::TelescopeState();
  // A second connection never loses hold of the first mount; what it owed
  // that mount the user gave up with it.
  co_await ReleaseObjects(u);
  ForgetOwedStops();
  ++s.connection;
  s.canSlewAsync.reset();
  if (Param::Txt(Param::Ascom_scope_driver_id).isEmpty()) {
    WarnAscom(u, 5732);
    co_return 0;
  }
  Telescope::LogActionMessage(Messages::Text(5733));
  DebugLine(5799);
  const int16_t scope = co_await ConnectTelescope(u);
  if (scope == -1) co_return co_await EndAttemptByUser(u);
  if (scope == 0) co_return 0;
  Telescope::LogActionMessage(Messages::Text(5735));
  co_await ReadParkManagement(u);
  if (s.connectionCancelled) co_return co_await EndAttemptByUser(u);
  t.TrackingControllable = Param::Int(Param::Ascom_manage_sideral_tracking) == 1 ? -1 : 0;
  const bool trackingOn = co_await ReadTrackingOn(u);
  if (s.connectionCancelled) co_return co_await EndAttemptByUser(u);
  LX200::SwitchPositionRequests(-1);
  Telescope::Thc().StartContactWatch();
  if (trackingOn) {
    t.ButtonRequested[kTrackingButton] = 1;
    Pad().ApplyButtonStates();
  }
  if (Param::Int(Param::Ascom_use_focuser) != 1) co_return 1;
  const int16_t focuser = co_await ConnectFocuser(u);
  if (focuser == -1 || s.connectionCancelled) co_return co_await EndAttemptByUser(u);
  if (focuser == 0) co_return 0;
  Telescope::LogActionMessage(Messages::Text(5735));
  co_return 1;
}

Task<int16_t> Disconnect(Unit& u) {
  Telescope::LogActionMessage(Messages::Text(5865));
  State().disconnectBegun = true;
  State().disconnectPastItsStops = false;
  // The pause after the position requests is the sequence's: a pause of the
  // program would run what was posted meanwhile (a unit's end, its box)
  // inside this step.
  LX200::SwitchPositionRequests(0);
  co_await u.PauseBesideStops(LX200::kPositionRequestsOffPauseMs);
  LX200::TracePause(LX200::kPositionRequestsOffPauseMs);
  // What the mount did not confirm goes out once more while it listens.
  if (State().AscomTelescope) co_await SendOwedStops(u, 0, true);
  // A focuser left moving would go on once the program lets go of it.
  if (State().AscomFocuser) {
    const StopRequest halt{*State().AscomFocuser, QStringLiteral("halt"), {}};
    if (ProgramEnds()) {
      // The end leaves its Disconnect one call's time: the halt goes out
      // beside the telescope's Connected=False, and the focuser is let go
      // of once the halt has ended (LetGo waits for the focuser's stops).
      TellingCommand told =
          Telling([halt](Unit& beside) { return SendStop(beside, QStringLiteral("halt"), halt); }, {}, {});
      FocuserSequence().Beside(std::move(told.command), std::move(told.ended));
    } else {
      co_await SendStop(u, QStringLiteral("halt"), halt);
    }
  }
  if (State().AscomTelescope) co_await StopUnsettledStarts(u);
  // A start carried out late is stopped again while its device listens: once
  // the program has let go of it, the driver would refuse the stop.
  co_await AwaitStartsBeforeLettingGo(u);
  // The objects held go whatever the settings say now: a configuration
  // file may have emptied the identifier while the mount was connected.
  const bool held = State().AscomTelescope || State().AscomFocuser;
  State().disconnectPastItsStops = true;
  co_await ReleaseObjects(u);
  State().disconnectPastItsStops = false;
  State().disconnectBegun = false;
  ForgetOwedStops();
  if (Param::Txt(Param::Ascom_scope_driver_id).isEmpty() && !held) co_return 0;
  co_return 1;
}

// Tracking commands given, counted from 1 (`trackingGiven`), and whether
// the last one switched tracking on: a tracking-off goes out at once beside
// the stops, a tracking-on in its turn, so the mount keeps the last one
// given only if a tracking-on given before an off never overtakes it.
uint32_t trackingGiven = 0;
bool lastTrackingOn = false;

uint32_t GiveTracking(bool on) {
  lastTrackingOn = on;
  return ++trackingGiven;
}

Task<int16_t> TrackingOff(Unit& u) {
  if (Telescope::TelescopeState().TrackingControllable != -1) co_return 1;
  // A driver that cannot switch tracking has nothing to stop here.
  const StopRequest off{ScopeIfAny(), QStringLiteral("tracking"), {{QStringLiteral("Tracking"), FormBool(false)}}, true};
  const int16_t done = co_await SendStop(u, QStringLiteral("tracking"), off);
  // Not confirmed: sent again, as the stops are, before anything else is
  // asked of the mount, until it answers (the light follows it).
  if (done == 0 && off.target && State().unconfirmedStops.contains(QStringLiteral("tracking"))) {
    State().owedStops.insert(QStringLiteral("tracking"),
                             {0, off.target, off.member, off.form, QDeadlineTimer(kOwedStopEveryMs)});
  }
  co_return done;
}

// `order`: the count of tracking commands when this one was given.
Task<int16_t> Tracking(Unit& u, int16_t onOff, uint32_t order, bool withMove = false) {
  // A move's tracking-off goes only while its move may still go out.
  if (onOff != 1 && withMove && u.Overtaken()) co_return 0;
  if (onOff != 1) co_return co_await TrackingOff(u);
  // A tracking command given since decides: this one never goes out.
  if (order != trackingGiven) co_return 0;
  const bool parked = co_await Parked(u);
  if (parked) {
    WarnAscom(u, 5774);
    co_return 0;
  }
  if (Telescope::TelescopeState().TrackingControllable == -1) {
    const bool canSet = co_await u.GetBool(Scope(), QStringLiteral("cansettracking"));
    if (order != trackingGiven) co_return 0;
    if (canSet) {
      FormFields on;
      on << qMakePair(QStringLiteral("Tracking"), FormBool(true));
      co_await u.PutStart(Scope(), QStringLiteral("tracking"), on);
      // Switched off while this went out: the off may have reached the
      // mount first, so it goes again, last.
      if (order != trackingGiven && !lastTrackingOn) {
        co_await TrackingOff(u);
        co_return 0;
      }
    } else {
      WarnAscom(u, 5737);
    }
  }
  co_return 1;
}

Task<int16_t> Move(Unit& u, int16_t code, Telescope::TelescopeCommandArgs args) {
  const bool delta = code == 2 || code == 3;
  const int axis = delta ? 1 : 0;
  if (args.OnOff != 1) co_return co_await StopAxis(u, axis);
  // A stop given while the read below waits cancels the start.
  const bool parked = co_await Parked(u);
  if (u.Overtaken()) co_return 0;
  if (parked) {
    WarnAscom(u, 5774);
    co_return 0;
  }
  bool known = false;
  const double rate = RateOf(delta, args.Speed, known);
  if (!known) co_return 1;
  if (rate < 0) {
    // Both axes warn: a silent Delta button would look like a broken mount.
    WarnAscom(u, 5765);
    co_return 1;
  }
  const uint32_t stopsBefore = State().stopsAsked[static_cast<size_t>(axis)];
  const Device device = Scope();
  const FormFields form = MoveAxisForm(axis, code == 2 || code == 4 ? rate : -rate);
  std::optional<AlpacaError> failed;
  try {
    co_await u.PutStart(device, QStringLiteral("moveaxis"), form);
  } catch (const AlpacaError& e) {
    failed = e;
  }
  if (failed) {
    // A start without an answer may still reach the mount: it is stopped,
    // and stopped again if the mount carries it out later still (watched
    // whether its call goes on or its connection closed without a reply).
    WatchLateMotion(*failed, device, axis);
    if (failed->ErrorNumber() == 0) co_await StopAxis(u, axis);
    throw *failed;
  }
  // The user stopped this axis while the start waited for a slow driver:
  // no start may outlive the stop the user gave.
  if (State().stopsAsked[static_cast<size_t>(axis)] != stopsBefore) {
    co_await StopAxis(u, axis);
    co_return 0;
  }
  co_return 1;
}

// The synchronisation on the calibration star.
Task<int16_t> Synchronise(Unit& u) {
  const double ra = Util::DmsToDecimal(static_cast<int16_t>(Param::Int(Param::Thc_calibr_alpha_h)),
                                       static_cast<int16_t>(Param::Int(Param::Thc_calibr_alpha_m)),
                                       static_cast<int16_t>(Param::Int(Param::Thc_calibr_alpha_s)));
  double dec = Util::SignedDmsToDecimal(static_cast<int16_t>(Param::Int(Param::Thc_calibr_delta_d)),
                                        static_cast<int16_t>(Param::Int(Param::Thc_calibr_delta_m)),
                                        static_cast<int16_t>(Param::Int(Param::Thc_calibr_delta_s)));
  if (Param::Int(Param::Thc_calibr_delta_neg_zero) > 0) dec = -dec;
  const FormFields target{{QStringLiteral("RightAscension"), FormNumber(ra)},
                          {QStringLiteral("Declination"), FormNumber(dec)}};
  co_await u.PutStart(Scope(), QStringLiteral("synctocoordinates"), target);
  co_return 1;
}

// Calibration once the user said Yes: tracking switched on first, in the
// same unit as the synchronisation, since a mount may refuse to synchronise
// while it does not track. The pad then shows it on (and asks for it once
// more, which changes nothing on the mount).
Task<int16_t> CalibrateWithTrackingOn(Unit& u) {
  const int16_t on = co_await Tracking(u, 1, GiveTracking(true));
  if (on != 1) co_return 0;
  Telescope::TelescopeState().ButtonRequested[kTrackingButton] = 1;
  Pad().ApplyButtonStates();
  co_return co_await Synchronise(u);
}

// The question, asked once the reads' unit has ended.
void CalibrateOnceAnswered(Ended ended) {
  System::MessageBox box;
  box.title = Messages::Text(5741);
  box.text = Messages::Text(5740);
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::YesNo;
  box.defaultNo = true;
  System::Ask(box, [ended](System::Answer answer) {
    // A Disconnect given meanwhile lets go of the mount: nothing more goes
    // to it (its requests would find no telescope). Nor does anything once
    // the program is ending.
    if (answer != System::Answer::Yes || !State().AscomTelescope || DisconnectPending() || ProgramEnds()) {
      if (ended) ended(0);
      return;
    }
    QueueRestOfCommand(CalibrateWithTrackingOn, ended);
  });
}

Task<int16_t> Calibrate(Unit& u) {
  auto& t = Telescope::TelescopeState();
  const bool canSync = co_await u.GetBool(Scope(), QStringLiteral("cansync"));
  if (!canSync) {
    WarnAscom(u, 5738);
    co_return 0;
  }
  const bool parked = co_await Parked(u);
  if (parked) {
    WarnAscom(u, 5739);
    co_return 0;
  }
  // Awaited apart: GCC 12 lowers a co_await inside && wrongly.
  bool tracking = true;
  if (t.TrackingControllable == -1) tracking = co_await u.GetBool(Scope(), QStringLiteral("tracking"));
  if (!tracking) {
    // The question waits for this unit's end; the rest is a unit of its own.
    ThenAfterUnit(u, CalibrateOnceAnswered);
    co_return 1;
  }
  co_return co_await Synchronise(u);
}

Task<int16_t> Slew(Unit& u, int16_t onOff) {
  if (onOff != 1) {
    // The abort asks the mount nothing first: a goto slews on while a read
    // waits. The capability a goto of this connection read decides; unknown
    // (another client's goto, or none yet), the abort goes out all the same,
    // and a mount that cannot abort refusing it has nothing to stop.
    if (State().canSlewAsync == false) co_return 1;
    const StopRequest abort{ScopeIfAny(), QStringLiteral("abortslew"), {}, true};
    co_return co_await SendStop(u, QStringLiteral("abortslew"), abort);
  }
  // A stop given while a read below waits ends the goto there: nothing
  // more is asked, the goto never goes out.
  const bool canSlew = co_await u.GetBool(Scope(), QStringLiteral("canslew"));
  if (u.Overtaken()) co_return 0;
  if (!canSlew) {
    WarnAscom(u, 5768);
    co_return 0;
  }
  const bool canSlewAsync = co_await u.GetBool(Scope(), QStringLiteral("canslewasync"));
  // A device's capabilities hold while it stays connected: the abort uses it.
  State().canSlewAsync = canSlewAsync;
  const bool parked = co_await Parked(u);
  if (u.Overtaken()) co_return 0;
  if (parked) {
    WarnAscom(u, 5739);
    co_return 0;
  }
  const double ra = Util::DmsToDecimal(static_cast<int16_t>(Param::Int(Param::Slew_alpha_h)),
                                       static_cast<int16_t>(Param::Int(Param::Slew_alpha_m)),
                                       static_cast<int16_t>(Param::Int(Param::Slew_alpha_s)));
  double dec = Util::SignedDmsToDecimal(static_cast<int16_t>(Param::Int(Param::Slew_delta_d)),
                                        static_cast<int16_t>(Param::Int(Param::Slew_delta_m)),
                                        static_cast<int16_t>(Param::Int(Param::Slew_delta_s)));
  if (Param::Int(Param::Slew_delta_neg_zero) > 0) dec = -dec;
  const FormFields target{{QStringLiteral("RightAscension"), FormNumber(ra)},
                          {QStringLiteral("Declination"), FormNumber(dec)}};
  std::optional<AlpacaError> failed;
  if (canSlewAsync) {
    const Device device = Scope();
    const uint32_t abortsBefore = State().abortsAsked;
    try {
      co_await u.PutStart(device, QStringLiteral("slewtocoordinatesasync"), target);
    } catch (const AlpacaError& e) {
      failed = e;
    }
    if (failed) {
      // Told as failed: a goto the mount starts later is aborted, whether
      // its call goes on or its connection closed without a reply.
      WatchLateMotion(*failed, device, kGotoMotion);
      throw *failed;
    }
    // The user stopped while the goto waited for its answer, and the mount
    // took the stop first (it answers several connections at once): no
    // goto may outlive the stop the user gave.
    if (State().abortsAsked != abortsBefore) {
      const StopRequest abort{device, QStringLiteral("abortslew"), {}};
      co_await SendStop(u, QStringLiteral("abortslew"), abort);
      co_return 0;
    }
    // The mount slews on its own from now on: watched as a motion.
    Telescope::SlewStarted();
    co_return 1;
  }
  // The call returns once the mount is there; it slews meanwhile (the
  // stops go out beside it).
  Telescope::SlewStarted();
  try {
    co_await u.PutStart(Scope(), QStringLiteral("slewtocoordinates"), target, true);
  } catch (const AlpacaError& e) {
    failed = e;
  } catch (const Cancelled&) {
    Telescope::SlewRefused();
    throw;
  }
  if (failed) {
    Telescope::SlewRefused();
    throw *failed;
  }
  Telescope::SlewEnded();
  co_return 1;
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

// The actions the user asked for are told when refused; a failed position
// or setup read is the display's to tell (no box per tick).
bool IsAction(int16_t code, const Telescope::TelescopeCommandArgs& args) {
  return ((code >= 1 && code <= 5) && args.OnOff == 1) || code == 901 || code == 1001 ||
         (code == 1401 && args.OnOff == 1);
}

bool IsRead(int16_t code) { return code == 301 || code == 302 || (code >= 501 && code <= 509); }

// The commands that ask the mount something; the others are carried out
// at once.
bool AsksTheMount(int16_t code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 5:
    case 301: case 302:
    case 501: case 502: case 503: case 504: case 505: case 507: case 508: case 509:
    case 601: case 602: case 603:
    case 901: case 1001: case 1101: case 1102: case 1401: return true;
    default: return false;
  }
}

// The refusal of an action the user gave, told once its unit has ended.
using Refusal = std::shared_ptr<std::optional<AlpacaError>>;

Task<int16_t> Dispatch(Unit& u, int16_t code, Telescope::TelescopeCommandArgs args, Refusal refusal,
                       uint32_t order) {
  std::optional<AlpacaError> failed;
  try {
    switch (code) {
      case 1: co_return co_await Tracking(u, args.OnOff, order, args.withMove);
      case 2:
      case 3:
      case 4:
      case 5: co_return co_await Move(u, code, args);
      case 301: co_await QueryRightAscension(u); co_return 1;
      case 302: co_await QueryDeclination(u); co_return 1;
      case 601:
      case 602:
      case 603: co_await SetupWrite(u, code); co_return 1;
      case 901: co_return co_await ParkOrUnpark(u);
      case 1001: co_return co_await Calibrate(u);
      case 1101: co_return co_await Connect(u);
      case 1102: co_return co_await Disconnect(u);
      case 1401: co_return co_await Slew(u, args.OnOff);
      default:
        if (code >= 501 && code <= 509) {
          co_await SetupQuery(u, code);
          co_return 1;
        }
        co_return 1;
    }
  } catch (const AlpacaError& e) {
    failed = e;
  }
  // A position read that ran into its time-out got no reply: the contact
  // watch counts it as silence, however long the mount keeps it.
  if ((code == 301 || code == 302) && failed->Late()) Telescope::Thc().PositionReadTimedOut();
  // The box is not shown from within the unit: while it waits for the user
  // the device's sequence goes on (a late start is still watched and
  // stopped).
  if (IsAction(code, args)) *refusal = *failed;
  co_return 0;
}

void TellRefusal(std::optional<AlpacaError>& refusal) {
  if (!refusal) return;
  // With a Disconnect waiting its turn the box waits until it is carried
  // out.
  if (State().disconnectsQueued > 0) {
    State().refusalAfterDisconnect = *refusal;
  } else {
    ShowRefusal(*refusal);
  }
  refusal.reset();
}

// A command of the telescope: the stops the mount did not confirm go before
// anything else asked of it; while they fail, only stops go out.
Task<int16_t> CommandUnit(Unit& u, int16_t code, Telescope::TelescopeCommandArgs args, bool stop, Refusal refusal,
                          uint32_t order) {
  // The end's stops are the owed ones given again: the owed sent first once
  // more would hold the end's Disconnect behind them.
  // Tracking switched off goes out as the stops do.
  const bool stopping = stop || (code == 1 && args.OnOff != 1);
  if (code != 1101 && code != 1102 && !(stopping && ProgramEnds())) {
    // Awaited apart: GCC 12 lowers a co_await inside && wrongly.
    const bool owedNoMore = co_await SendOwedStops(u, 0);
    if (!owedNoMore && !stopping) co_return 0;
  }
  co_return co_await Dispatch(u, code, args, refusal, order);
}

void TellRefusalAfterDisconnect() {
  if (!State().refusalAfterDisconnect || State().disconnectsQueued > 0) return;
  const AlpacaError e = *State().refusalAfterDisconnect;
  State().refusalAfterDisconnect.reset();
  ShowRefusal(e);
}

// Queues an action of the user's (or a read, `read`) in the telescope's
// sequence: once its unit has ended, `ended` hears its result, then its
// boxes and last its refusal are shown. `besideRead`: see Sequence::Add.
void QueueAction(Command command, const Refusal& refusal, bool read, bool action, Ended ended,
                 bool besideRead = false) {
  if (action) ++State().actionsUnderWay;
  TellingCommand told = Telling(
      std::move(command),
      [action](int16_t) {
        if (action) --State().actionsUnderWay;
      },
      std::move(ended), [refusal](int16_t) { TellRefusal(*refusal); });
  TelescopeSequence().Add(std::move(told.command), std::move(told.ended), !read, read, besideRead);
}

// The rest of a command after its question, as a unit of its own.
Task<int16_t> RestUnit(Unit& u, Task<int16_t> (*rest)(Unit&), Refusal refusal, bool afterConfirmedStops) {
  if (afterConfirmedStops) {
    // The stops it follows got no reply: it does not go out, and they are
    // not sent again ahead of it (its caller tells).
    const auto& owed = State().owedStops;
    if (std::any_of(owed.begin(), owed.end(), [](const OwedStop& o) { return o.device == 0; })) co_return 0;
  } else {
    const bool owedNoMore = co_await SendOwedStops(u, 0);
    if (!owedNoMore) co_return 0;
  }
  std::optional<AlpacaError> failed;
  try {
    co_return co_await rest(u);
  } catch (const AlpacaError& e) {
    failed = e;
  }
  *refusal = *failed;
  co_return 0;
}

}  // namespace

void QueueRestOfCommand(Task<int16_t> (*rest)(Unit&), Ended ended, bool afterConfirmedStops) {
  const auto refusal = std::make_shared<std::optional<AlpacaError>>();
  QueueAction([rest, refusal, afterConfirmedStops](Unit& u) { return RestUnit(u, rest, refusal, afterConfirmedStops); },
              refusal, false, true, std::move(ended));
}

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

void ReadTracking(std::function<void(int16_t)> read) {
  if (!State().AscomTelescope || Telescope::TelescopeState().TrackingControllable != -1) {
    read(-1);
    return;
  }
  TellingCommand told = Telling(
      [](Unit& u) -> Task<int16_t> {
        try {
          const bool on = co_await u.GetBool(Scope(), QStringLiteral("tracking"));
          co_return on ? 1 : 0;
        } catch (const AlpacaError&) {
        }
        co_return -1;
      },
      {}, [read](int16_t r) { read(r); });
  TelescopeSequence().Add(std::move(told.command), std::move(told.ended), false);
}

bool Busy() { return !TelescopeSequence().Idle(); }

bool Idle() {
  return TelescopeSequence().Idle() && TelescopeSequence().StopsRunning() == 0 && FocuserSequence().Idle() &&
         FocuserSequence().StopsRunning() == 0 && !UnitEndsPending();
}

bool Connecting() { return State().connecting; }
void CancelConnection() {
  if (!State().connecting) return;
  State().connectionCancelled = true;
  // The request waiting is cut here rather than waited out to its time-out.
  TelescopeSequence().CutRequest(AlpacaError("connection ended by the user"));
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

int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args) { return Submit(code, args, {}); }

int16_t Submit(int16_t code, const Telescope::TelescopeCommandArgs& args, std::function<void(int16_t)> ended) {
  if (code == 12 || code == 13 || code == 305) return SubmitFocuserCommand(code, std::move(ended));
  const auto now = [&ended](int16_t result) {
    if (ended) ended(result);
    return result;
  };
  if (code == 801) {
    // Without a pause: the position reads wait in the sequence and give way
    // to the stops, and a pause would run what was posted meanwhile (a box)
    // before the emergency stop's stops are given.
    if (args.OnOff == 1 || args.OnOff == 0) LX200::SwitchPositionRequests(args.OnOff == 1 ? -1 : 0);
    return now(1);
  }
  if (!AsksTheMount(code)) return now(1);
  auto& sequence = TelescopeSequence();
  // A motion of the program's own: what moves from now on is no late start's.
  const bool motion = ((code >= 2 && code <= 5) || code == 1401) ? args.OnOff == 1 : code == 901 || code == 1101;
  if (motion && State().AscomTelescope) EndWatchOfUnknownStarts();
  if (motion) ParkSuperseded();
  const bool stop = ((code >= 2 && code <= 5) || code == 1401) && args.OnOff != 1;
  if (stop || code == 1102) ParkStopGiven(stop);
  const auto refusal = std::make_shared<std::optional<AlpacaError>>();
  const uint32_t order = code == 1 ? GiveTracking(args.OnOff == 1) : 0;
  const Command command = [code, args, stop, refusal, order](Unit& u) {
    return CommandUnit(u, code, args, stop, refusal, order);
  };
  if (stop) {
    // Counted when given: a goto answered after it is stopped again.
    if (code == 1401) ++State().abortsAsked;
    TellingCommand told = Telling(command, {}, std::move(ended));
    sequence.Stop(std::move(told.command), std::move(told.ended));
    return 1;
  }
  // Tracking switched off goes out with the stops, cancelling nothing; for
  // an Alpha move, in its turn just before the move (cancelled with it).
  if (code == 1 && args.OnOff != 1 && !args.withMove) {
    TellingCommand told = Telling(command, {}, std::move(ended));
    sequence.Beside(std::move(told.command), std::move(told.ended));
    return 1;
  }
  if (code == 1102) {
    // A Disconnect is a stop on both devices, carried out in its turn.
    if (State().disconnectsQueued > 0) return now(1);
    ++State().disconnectsQueued;
    sequence.GiveStop();
    FocuserSequence().GiveStop();
    auto within = std::make_shared<bool>(true);
    auto endedWithin = std::make_shared<bool>(true);
    TellingCommand told = Telling(
        command,
        [within, endedWithin](int16_t) {
          --State().disconnectsQueued;
          *endedWithin = *within;
        },
        [ended, endedWithin](int16_t result) {
          if (ended) ended(result);
          // Carried out after this call returned: the window hears of it.
          if (!*endedWithin) {
            if (auto* view = Telescope::WindowView()) view->DisconnectEnded();
          }
          TellRefusalAfterDisconnect();
        });
    sequence.Add(std::move(told.command), std::move(told.ended), false);
    *within = false;
    return 1;
  }
  if (code == 1101) {
    State().connecting = true;
    State().connectionCancelled = false;
    TellingCommand told = Telling(
        command,
        [](int16_t) {
          State().connecting = false;
          State().connectionCancelled = false;
        },
        std::move(ended));
    sequence.Add(std::move(told.command), std::move(told.ended), false);
    return 1;
  }
  // While an action of the telescope's is queued or under way, a command of
  // the user's other than a stop is refused, as the mount cannot be asked
  // two things at once; behind reads only, it waits its turn. Tracking
  // switched on goes out after what is under way, and holds nothing back:
  // the program itself switches it on just before a goto or a calibration,
  // which then follow it in the sequence.
  const bool read = IsRead(code);
  if (code != 1 && (State().actionsUnderWay > 0 || State().disconnectsQueued > 0)) return now(0);
  // A press, and the tracking-off its Alpha move gives, never wait for a
  // position read under way: on a slow link the read would outlast a short
  // press, whose release would then cancel its start.
  const bool press = (code >= 2 && code <= 5 && args.OnOff == 1) || (code == 1 && args.withMove);
  QueueAction(command, refusal, read, !read && code != 1, std::move(ended), press);
  return 1;
}

bool DisconnectPending() { return State().disconnectsQueued > 0; }

void Reset() {
  TelescopeSequence().Drop();
  FocuserSequence().Drop();
  ForgetUnitEnds();
  State() = AscomState{};
  StopLateWatch();
  PadHostSlot().Set(nullptr);
}

}  // namespace Ascom
