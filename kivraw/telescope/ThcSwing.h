// The meridian swing: the pier side, the supervision that notices the
// telescope leaving the meridian band on the wrong side, the swing itself
// and the watchdog that ends a swing whose mount stops answering or moving.
#pragma once

#include <QString>
#include <cstdint>

namespace Telescope {

// What the swing asks of the user. The base class is the program's own
// (the swing dialog and the reversal box); a host set in its place answers
// instead (tests, testsupport/ThcStandIn.h). The swing's message window is
// the hand controller window's (HandControllerView::ShowSwingMessage).
class SwingHost {
 public:
  virtual ~SwingHost() = default;
  // fmThcSwing shown modally: reads SwingDialogMode and SwingDirection,
  // writes PierSide (mode 1) or SwingCancelled (modes 2 and 3).
  virtual void AskSwingDialog();
  // The AudeCom reversal box (OK and Cancel): true for OK.
  virtual bool ConfirmReversal();
};
// Sets `host` (nullptr: the program's own) and returns the one set before.
SwingHost* SetSwingHost(SwingHost* host);
// The host set, or the program's own; never nullptr.
SwingHost& Swing();

// The supervision (code 304 with Thc_swing_on 1); hourAngle in radians.
void SwingSupervision(double hourAngle);
void StartSwing(double& ra, double& dec, int16_t manual);
// The watchdog of a swing under way, run by the clock tick.
void SwingWatchdog();
// Ends a swing under way: every move stopped, fmMessage hidden.
void AbortSwing();

// Limits of the watchdog (milliseconds, degrees).
constexpr int64_t kSwingSilenceMs = 5000;
constexpr int64_t kSwingStillMs = 30000;
constexpr double kSwingStillDegrees = 0.1;
constexpr int64_t kSwingLongestMs = 15 * 60 * 1000;

}  // namespace Telescope
