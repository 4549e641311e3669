// The pad's state machine, the release procedures and the emergency stop.
#include "telescope/ThcPad.h"

#include <functional>
#include <utility>

#include "settings/SettingTables.h"
#include "telescope/Lx200TDS.h"
#include "telescope/Telescope.h"
#include "telescope/ThcView.h"

namespace Telescope {
namespace {

// Releases button n: when it is requested, it is no longer, at once.
void Release(int n) {
  if (Requested(n) == 1) {
    Requested(n) = 0;
    ApplyButtonStates();
  }
}

void ReleaseAxes() {
  for (int n = kAlphaMinus; n <= kDeltaPlusLock; ++n) Release(n);
}

void Picture(int button, bool on) { SetButtonPicture(button, on ? -1 : 0); }

// A start the driver refused, or could not take while another call waited:
// the button and its lock go back up, and the user hears it.
bool StartRefused(int n) {
  if (LastCommandTaken()) return false;
  for (int b : {n, n + 1}) {
    Requested(b) = 0;
    Applied(b) = 0;
    Picture(b, false);
  }
  if (auto* view = WindowView()) view->Beep();
  return true;
}

// The tracking-off an Alpha move gave, as the driver reported it; and a
// release that waits for that report to know whether tracking must be
// switched on again (an off that never went out left the mount tracking).
enum class MoveOff { None, Pending, CarriedOut, NotCarriedOut };
MoveOff moveOff = MoveOff::None;
bool restoreWhenOffEnds = false;
// The next tracking-off of the pad is an Alpha move's.
bool offForMove = false;

// Tracking shown on again without a command: the mount kept it.
void ShowTrackingKept() {
  Requested(kTracking) = 1;
  Applied(kTracking) = 1;
  Picture(kTracking, true);
  TelescopeState().AlphaMoveMask |= 0x01;
}

void RestoreTrackingAfterMove() {
  if (moveOff == MoveOff::NotCarriedOut) {
    ShowTrackingKept();
    return;
  }
  Requested(kTracking) = 1;
  ApplyButtonStates();
}

void MoveOffEnded(bool carriedOut) {
  moveOff = carriedOut ? MoveOff::CarriedOut : MoveOff::NotCarriedOut;
  if (!std::exchange(restoreWhenOffEnds, false)) return;
  RestoreTrackingAfterMove();
}

// Alpha buttons: a move suspends tracking (when the program controls it)
// until the move ends.
void ApplyAlpha(int n) {
  auto& t = TelescopeState();
  const int other = n == kAlphaMinus ? kAlphaPlus : kAlphaMinus;
  const int16_t code = n == kAlphaMinus ? 5 : 4;
  if (Requested(n) == 1) {
    Release(other);
    Release(other + 1);
    if (Requested(kTracking) == 1 && t.TrackingControllable == -1) {
      offForMove = true;
      Release(kTracking);
      offForMove = false;
      t.TrackingSuspended = -1;
    } else if (restoreWhenOffEnds) {
      // Pressed again before the last move's tracking-off was reported:
      // this move holds tracking off in its turn.
      restoreWhenOffEnds = false;
      moveOff = MoveOff::Pending;
      SwitchTrackingOffForMove(MoveOffEnded);
      t.TrackingSuspended = -1;
    }
    Picture(n, true);
    ExecuteCommand(code, 1, Param::Lng(Param::Control_mode_alpha));
    if (StartRefused(n) && t.TrackingSuspended == -1) {
      t.TrackingSuspended = 0;
      Requested(kTracking) = 1;
      ApplyButtonStates();
    }
  } else {
    ExecuteCommand(code, 0, 0);
    Picture(n, false);
    Release(n + 1);
    if (Requested(other) != 1 && t.TrackingSuspended == -1 && t.TrackingControllable == -1) {
      t.TrackingSuspended = 0;
      // Whether the move's tracking-off went out is not known yet: decided
      // when the driver reports it.
      if (moveOff == MoveOff::Pending) {
        restoreWhenOffEnds = true;
      } else {
        RestoreTrackingAfterMove();
      }
    }
  }
}

// Delta and focus buttons: opposite directions cancel, tracking untouched.
void ApplyPair(int n, int first, int16_t firstCode, int16_t secondCode, int32_t speed) {
  const int other = n == first ? first + 2 : first;
  const int16_t code = n == first ? firstCode : secondCode;
  if (Requested(n) == 1) {
    Release(other);
    Release(other + 1);
    Picture(n, true);
    ExecuteCommand(code, 1, speed);
    StartRefused(n);
  } else {
    ExecuteCommand(code, 0, 0);
    Picture(n, false);
    Release(n + 1);
  }
}

// A tracking-off whose read waits until the stops that follow it have gone
// out, and the depth of ApplyButtonStates' nested calls.
bool trackingReadPending = false;
int applyDepth = 0;

// One change of ApplyButtonStates (below).
void ApplyOneButton();

// The tracking button after a tracking command: the mount's tracking as
// read back (`read`), refused or not; where it cannot be read, on only when
// the driver took a tracking-on.
void ShowTracking(bool askedOn, int16_t read) {
  const bool on = read < 0 ? askedOn && LastCommandTaken() : read == 1;
  if (askedOn && !on) {
    if (auto* view = WindowView()) view->Beep();
  }
  Requested(kTracking) = on ? 1 : 0;
  Applied(kTracking) = on ? 1 : 0;
  Picture(kTracking, on);
}

bool MoveGuardRefuses() {
  if (Param::Int(Param::Thc_allow_moves) != 1 && Requested(kTracking) != 0) {
    if (auto* view = WindowView()) view->Beep();
    return true;
  }
  return false;
}

}  // namespace

int16_t& Requested(int button) { return TelescopeState().ButtonRequested.at(static_cast<size_t>(button - 1)); }
int16_t& Applied(int button) { return TelescopeState().ButtonApplied.at(static_cast<size_t>(button - 1)); }

void SetButtonPicture(int button, int16_t onFlag) {
  if (button < 1 || button > kHandControllerButtons) return;
  if (auto* view = WindowView()) view->ShowPadButton(button, onFlag == -1);
}

void InitControllerButtons() {
  for (int n = 1; n <= kHandControllerButtons; ++n) SetButtonPicture(n, 0);
}

void ResetButtonStates() {
  for (int n = 1; n <= kHandControllerButtons; ++n) {
    Requested(n) = 0;
    Applied(n) = 0;
    SetButtonPicture(n, 0);
  }
  TelescopeState().TrackingSuspended = 0;
  restoreWhenOffEnds = false;
}

namespace {

// Reads the mount's tracking back after the commands given so far and
// tells `show`, unless a tracking command was given after this reading was
// asked for: that one's own reading is the one the pad shows.
void ReadTrackingUnlessStale(const std::function<void(int16_t)>& show) {
  const uint32_t given = TrackingCommandsGiven();
  ReadTrackingBack([given, show](int16_t read) {
    if (TrackingCommandsGiven() == given) show(read);
  });
}

}  // namespace

void ApplyButtonStates() {
  ++applyDepth;
  ApplyOneButton();
  if (--applyDepth == 0 && trackingReadPending) {
    trackingReadPending = false;
    ReadTrackingUnlessStale([](int16_t read) {
      if (read == 1) ShowTracking(false, 1);
    });
  }
}

namespace {

void ApplyOneButton() {
  int n = 0;
  for (int i = 1; i <= kHandControllerButtons; ++i) {
    if (Requested(i) != Applied(i)) {
      n = i;
      break;
    }
  }
  if (n == 0) return;
  Applied(n) = Requested(n);
  auto& t = TelescopeState();
  switch (n) {
    case kTracking:
      if (Requested(n) == 1) {
        Picture(n, true);
        if (Param::Int(Param::Thc_stop_moves) == 1 || t.TrackingSuspended == -1) ReleaseAxes();
        t.TrackingSuspended = 0;
        ExecuteCommand(1, 1, 0);
        // Tracking the mount did not take (refused, or its park state
        // unreadable) is not shown as on, unless the mount tracks all the same.
        ReadTrackingUnlessStale([](int16_t read) { ShowTracking(true, read); });
      } else {
        Picture(n, false);
        if (offForMove) {
          moveOff = MoveOff::Pending;
          SwitchTrackingOffForMove(MoveOffEnded);
        } else {
          ExecuteCommand(1, 0, 0);
        }
        // A tracking-off the mount did not carry out shows tracking again,
        // once the releases that go with it have been sent.
        trackingReadPending = true;
      }
      return;
    case kStop:
      Requested(kStop) = 0;
      Applied(kStop) = 0;
      Release(kTracking);
      ReleaseAxes();
      return;
    case kAlphaMinus:
    case kAlphaPlus: ApplyAlpha(n); return;
    case kDeltaMinus:
    case kDeltaPlus: ApplyPair(n, kDeltaMinus, 3, 2, Param::Lng(Param::Control_mode_delta)); return;
    case kFocusIntra:
    case kFocusExtra: ApplyPair(n, kFocusIntra, 10, 11, Param::Lng(Param::Thc_focus_speed)); return;
    default:  // the locks hold the button before them
      Picture(n, Requested(n) == 1);
      Requested(n - 1) = Requested(n) == 1 ? 1 : 0;
      ApplyButtonStates();
      return;
  }
}

}  // namespace

void StartNotCarriedOut(int16_t code) {
  const int n = code == 5 ? kAlphaMinus : code == 4 ? kAlphaPlus : code == 3 ? kDeltaMinus : kDeltaPlus;
  // Released meanwhile: its stop has gone out already.
  if (Requested(n) != 1) return;
  auto& t = TelescopeState();
  const bool alpha = code == 4 || code == 5;
  for (int b : {n, n + 1}) {
    Requested(b) = 0;
    Applied(b) = 0;
    Picture(b, false);
  }
  if (auto* view = WindowView()) view->Beep();
  if (alpha && t.TrackingSuspended == -1) {
    t.TrackingSuspended = 0;
    Requested(kTracking) = 1;
    ApplyButtonStates();
  }
}

void ReleaseAlphaButtons(int16_t withTracking) {
  auto& t = TelescopeState();
  t.TrackingSuspended = 0;
  // Whoever releases decides about tracking now, not a move's late report.
  restoreWhenOffEnds = false;
  if (withTracking == -1 && t.TrackingControllable == -1) {
    Requested(kTracking) = 0;
    ApplyButtonStates();
  }
  Requested(kAlphaMinus) = 0;
  ApplyButtonStates();
  Requested(kAlphaPlus) = 0;
  ApplyButtonStates();
}

void ReleaseDeltaButtons() {
  Requested(kDeltaMinus) = 0;
  ApplyButtonStates();
  Requested(kDeltaPlus) = 0;
  ApplyButtonStates();
}

void ReleaseMoveButtons(int16_t withTracking) {
  ReleaseAlphaButtons(withTracking);
  ReleaseDeltaButtons();
}

void ReleaseFocusButtons() {
  Requested(kFocusIntra) = 0;
  ApplyButtonStates();
  Requested(kFocusExtra) = 0;
  ApplyButtonStates();
}

void StopSlew() { ExecuteCommand(1401, 0, 0); }

void EmergencyStop() {
  if (auto* view = WindowView()) view->SetPadBusy(true);
  ExecuteCommand(801, 0, 0);
  ResetButtonStates();
  StopSlew();
  for (int16_t code : {4, 5, 1, 2, 3, 10, 11}) ExecuteCommand(code, 0, 0);
  // The ASCOM focuser's halt (a serial focuser stops with 10 and 11).
  if (Param::Int(Param::Telescope_type) == 2) ExecuteCommand(13, 0, 0);
  // Tracking the mount kept through the stops stays shown.
  ReadTrackingUnlessStale([](int16_t read) {
    if (read == 1) ShowTracking(false, 1);
  });
  if (Param::Int(Param::Telescope_type) == 1) Lx200TDS::DrainActionQueue();
  ExecuteCommand(801, 1, 0);
  if (auto* view = WindowView()) view->SetPadBusy(false);
}

void EnableHandController(int16_t lockFlag, int16_t allFlag) {
  if (allFlag == -1) Param::Int(Param::Ungear) = 0;
  if (auto* view = WindowView()) view->EnableControls(lockFlag, allFlag);
}

void PressDirection(int button) {
  const bool focus = button == kFocusIntra || button == kFocusExtra;
  if (!focus && MoveGuardRefuses()) return;
  Requested(button) = 1;
  ApplyButtonStates();
}

void ReleaseDirection(int button) {
  Requested(button) = 0;
  ApplyButtonStates();
}

void ClickLock(int button) {
  const bool focus = button == kFocusIntraLock || button == kFocusExtraLock;
  if (!focus && MoveGuardRefuses()) return;
  Requested(button) = Requested(button) != 1 ? 1 : 0;
  ApplyButtonStates();
}

void PressTracking() {
  if (TelescopeState().TrackingControllable != -1) return;
  Requested(kTracking) = 1;
  ApplyButtonStates();
}

void PressStop() {
  SetButtonPicture(kStop, -1);
  Requested(kStop) = 1;
  ApplyButtonStates();
}

}  // namespace Telescope
