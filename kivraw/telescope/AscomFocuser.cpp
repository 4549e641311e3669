// The ASCOM focuser's commands as units of the focuser's request sequence
// (AscomSequence.h): its Go, its position read and its stop (the halt).
#include <cmath>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/AscomSequence.h"
#include "telescope/AscomStops.h"
#include "telescope/Telescope.h"
#include "telescope/ThcView.h"

namespace Ascom {

using platform::ascom::AlpacaError;

namespace {

constexpr int16_t kFocuserStopFailedMessage = 5940;

void FocuserError(int16_t id) { Telescope::ShowKeepingTheStop(System::ComposeMessage(id, -1)); }
void FocuserWarning(int16_t id) { Telescope::ShowKeepingTheStop(System::ComposeMessage(id, 0)); }

// The halt sent on `u`; a parked mount's refusal means it is at rest, as
// for the telescope's stops. Taken, refused in words, or without a reply.
enum class HaltOutcome { Taken, Refused, NoReply };

Task<HaltOutcome> TryHalt(Unit& u, Device focuser) {
  bool answered = false;
  try {
    co_await u.Put(focuser, QStringLiteral("halt"));
    co_return HaltOutcome::Taken;
  } catch (const AlpacaError& e) {
    if (e.ErrorNumber() == platform::ascom::kInvalidWhileParked) co_return HaltOutcome::Taken;
    answered = e.Answered();
  }
  try {
    if (State().AscomParkManaged == -1 && State().AscomTelescope) {
      const Device scope = *State().AscomTelescope;
      if (co_await u.GetBool(scope, QStringLiteral("atpark"))) co_return HaltOutcome::Taken;
    }
  } catch (const AlpacaError&) {
  }
  co_return answered ? HaltOutcome::Refused : HaltOutcome::NoReply;
}

const QString& HaltName() {
  static const QString name = QStringLiteral("halt");
  return name;
}

// The halt taken: no longer owed, no longer shown as a fault.
void HaltConfirmed() {
  State().owedStops.remove(HaltName());
  if (State().unconfirmedStops.remove(HaltName()) && State().unconfirmedStops.isEmpty()) {
    if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(false);
  }
}

// The owed halt sent again before anything else is asked of the focuser;
// true when it is owed no longer.
Task<bool> SendOwedHalt(Unit& u) {
  if (!State().owedStops.contains(HaltName()) || !State().AscomFocuser) co_return true;
  const HaltOutcome outcome = co_await TryHalt(u, *State().AscomFocuser);
  if (outcome == HaltOutcome::NoReply) co_return false;
  // Answered: no longer owed; refused in words, still unconfirmed.
  State().owedStops.remove(HaltName());
  if (outcome == HaltOutcome::Taken) HaltConfirmed();
  co_return true;
}

Task<int16_t> FocusStopUnit(Unit& u) {
  if (!State().AscomFocuser) {
    // As a stop without a focuser: the call fails, and the user is told.
    State().unconfirmedStops.insert(HaltName());
    if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(true);
    Telescope::ShowKeepingTheStop(System::ComposeMessage(kFocuserStopFailedMessage, 0), true);
    co_return 0;
  }
  const Device focuser = *State().AscomFocuser;
  const HaltOutcome outcome = co_await TryHalt(u, focuser);
  if (outcome == HaltOutcome::Taken) {
    HaltConfirmed();
    co_return 1;
  }
  // The focuser may still move: the fault stays in sight, and a halt it
  // never answered is owed until it does.
  State().unconfirmedStops.insert(HaltName());
  if (outcome == HaltOutcome::NoReply) {
    State().owedStops.insert(HaltName(), {1, [d = Device(focuser)]() mutable { d.Put(QStringLiteral("halt")); }});
  }
  if (auto* view = Telescope::WindowView()) view->ShowStopUnconfirmed(true);
  Telescope::ShowKeepingTheStop(System::ComposeMessage(kFocuserStopFailedMessage, 0), true);
  co_return 0;
}

// Checks the target against what the focuser can do, then moves it. A stop
// given while a read waits ends the command there (the sequence cancels the
// next request).
Task<int16_t> FocusGoToUnit(Unit& u) {
  if (!co_await SendOwedHalt(u)) co_return 0;
  const int32_t target = Param::Lng(Param::Thc_focus_value);
  try {
    if (!State().AscomFocuser) throw AlpacaError("no focuser");
    const Device f = *State().AscomFocuser;
    if (co_await u.GetBool(f, QStringLiteral("ismoving"))) {
      FocuserWarning(5813);
      co_return 1;
    }
    const double maxIncrement = co_await u.GetDouble(f, QStringLiteral("maxincrement"));
    bool allowed = true;
    if (co_await u.GetBool(f, QStringLiteral("absolute"))) {
      const double position = co_await u.GetDouble(f, QStringLiteral("position"));
      if (std::fabs(position - target) > maxIncrement) {
        FocuserError(5807);
        allowed = false;
      }
      const double maxStep = co_await u.GetDouble(f, QStringLiteral("maxstep"));
      if (target > maxStep) {
        FocuserError(5809);
        allowed = false;
      }
      if (target < 0) {
        FocuserError(5810);
        allowed = false;
      }
    } else if (std::fabs(static_cast<double>(target)) > maxIncrement) {
      FocuserError(5808);
      allowed = false;
    }
    if (allowed) {
      platform::ascom::FormFields form;
      form << qMakePair(QStringLiteral("Position"), QString::number(target));
      co_await u.Put(f, QStringLiteral("move"), form);
    }
  } catch (const AlpacaError&) {
  }
  co_return 1;
}

Task<int16_t> QueryFocusUnit(Unit& u) {
  if (!co_await SendOwedHalt(u)) co_return 0;
  try {
    if (!State().AscomFocuser) throw AlpacaError("no focuser");
    const Device f = *State().AscomFocuser;
    const bool absolute = co_await u.GetBool(f, QStringLiteral("absolute"));
    Telescope::TelescopeState().FocusPosition =
        absolute ? static_cast<int32_t>(co_await u.GetDouble(f, QStringLiteral("position"))) : 0;
  } catch (const AlpacaError&) {
  }
  co_return 1;
}

}  // namespace

Sequence& FocuserSequence() {
  static Sequence* sequence = new Sequence;
  return *sequence;
}

int16_t SubmitFocuserCommand(int16_t code, Ended ended) {
  const auto now = [&ended](int16_t result) {
    if (ended) ended(result);
    return result;
  };
  if (Param::Int(Param::Ascom_use_focuser) != 1) return now(1);
  switch (code) {
    case 13: FocuserSequence().Stop(FocusStopUnit, std::move(ended)); return 1;
    case 12: FocuserSequence().Add(FocusGoToUnit, std::move(ended)); return 1;
    case 305:
      // A position read already waiting answers for this one too.
      if (!FocuserSequence().Idle()) return now(1);
      FocuserSequence().Add(QueryFocusUnit, std::move(ended), false);
      return 1;
    default: return now(1);
  }
}

}  // namespace Ascom
