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

void FocuserError(int16_t id) { Telescope::ShowKeepingTheStop(System::ComposeMessage(id, -1)); }
void FocuserWarning(int16_t id) { Telescope::ShowKeepingTheStop(System::ComposeMessage(id, 0)); }

Task<int16_t> FocusStopUnit(Unit& u) {
  std::optional<Device> focuser;
  if (State().AscomFocuser) focuser = *State().AscomFocuser;
  const StopRequest halt{focuser, QStringLiteral("halt"), {}};
  co_return co_await SendStop(u, QStringLiteral("halt"), halt);
}

// Checks the target against what the focuser can do, then moves it. A stop
// given while a read waits ends the command there (the sequence cancels the
// next request).
Task<int16_t> FocusGoToUnit(Unit& u) {
  if (!co_await SendOwedStops(u, 1)) co_return 0;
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
  if (!co_await SendOwedStops(u, 1)) co_return 0;
  try {
    if (!State().AscomFocuser) throw AlpacaError("no focuser");
    const Device f = *State().AscomFocuser;
    const bool absolute = co_await u.GetBool(f, QStringLiteral("absolute"));
    // Awaited apart: GCC 12 lowers a co_await inside ?: wrongly.
    double position = 0;
    if (absolute) position = co_await u.GetDouble(f, QStringLiteral("position"));
    Telescope::TelescopeState().FocusPosition = static_cast<int32_t>(position);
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
