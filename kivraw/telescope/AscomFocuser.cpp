// The ASCOM focuser's commands as units of the focuser's request sequence
// (AscomSequence.h): its Go, its position read and its stop (the halt).
#include <cmath>
#include <optional>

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

// Shown once the command's unit has ended: a box never holds the sequence.
void FocuserError(const Unit& u, int16_t id) { TellAfterUnit(u, System::ComposeMessage(id, -1)); }
void FocuserWarning(const Unit& u, int16_t id) { TellAfterUnit(u, System::ComposeMessage(id, 0)); }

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
  const bool owedNoMore = co_await SendOwedStops(u, 1);
  if (!owedNoMore) co_return 0;
  const int32_t target = Param::Lng(Param::Thc_focus_value);
  try {
    if (!State().AscomFocuser) throw AlpacaError("no focuser");
    const Device f = *State().AscomFocuser;
    const bool moving = co_await u.GetBool(f, QStringLiteral("ismoving"));
    if (moving) {
      FocuserWarning(u, 5813);
      co_return 1;
    }
    const double maxIncrement = co_await u.GetDouble(f, QStringLiteral("maxincrement"));
    bool allowed = true;
    const bool absolute = co_await u.GetBool(f, QStringLiteral("absolute"));
    if (absolute) {
      const double position = co_await u.GetDouble(f, QStringLiteral("position"));
      if (std::fabs(position - target) > maxIncrement) {
        FocuserError(u, 5807);
        allowed = false;
      }
      const double maxStep = co_await u.GetDouble(f, QStringLiteral("maxstep"));
      if (target > maxStep) {
        FocuserError(u, 5809);
        allowed = false;
      }
      if (target < 0) {
        FocuserError(u, 5810);
        allowed = false;
      }
    } else if (std::fabs(static_cast<double>(target)) > maxIncrement) {
      FocuserError(u, 5808);
      allowed = false;
    }
    if (allowed) {
      platform::ascom::FormFields form;
      form << qMakePair(QStringLiteral("Position"), QString::number(target));
      const uint32_t haltsBefore = State().haltsAsked;
      std::optional<AlpacaError> failed;
      try {
        co_await u.PutStart(f, QStringLiteral("move"), form);
      } catch (const AlpacaError& e) {
        failed = e;
      }
      // Without an answer the focuser may still move: halted, and halted
      // again if it answers later still. Answered after a halt the user gave
      // meanwhile (the focuser took the halt first): halted again.
      const bool unknown = failed && !failed->Answered();
      if (unknown) WatchLateMotion(*failed, f, kFocuserMotion);
      if (unknown || (!failed && State().haltsAsked != haltsBefore)) {
        const StopRequest halt{f, QStringLiteral("halt"), {}};
        co_await SendStop(u, QStringLiteral("halt"), halt);
      }
    }
  } catch (const AlpacaError&) {
  }
  co_return 1;
}

Task<int16_t> QueryFocusUnit(Unit& u) {
  const bool owedNoMore = co_await SendOwedStops(u, 1);
  if (!owedNoMore) co_return 0;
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
    case 13: {
      // Counted when given: a move answered after it is halted again.
      ++State().haltsAsked;
      TellingCommand told = Telling(FocusStopUnit, {}, std::move(ended));
      FocuserSequence().Stop(std::move(told.command), std::move(told.ended));
      return 1;
    }
    case 12: {
      TellingCommand told = Telling(FocusGoToUnit, {}, std::move(ended));
      FocuserSequence().Add(std::move(told.command), std::move(told.ended));
      return 1;
    }
    case 305: {
      // A position read already waiting answers for this one too.
      if (!FocuserSequence().Idle()) return now(1);
      TellingCommand told = Telling(QueryFocusUnit, {}, std::move(ended));
      FocuserSequence().Add(std::move(told.command), std::move(told.ended), false);
      return 1;
    }
    default: return now(1);
  }
}

}  // namespace Ascom
