// The meridian swing.
#include "telescope/ThcSwing.h"

#include <cmath>
#include <utility>

#include "helvo/helvo_angles.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"
#include "telescope/Timing.h"
#include "telescope/fmThcSwing.h"

namespace Telescope {
namespace {

// Follows the telescope's distance from the meridian and carries a swing to the other pier side
// through to its end. Control hangs on the shared SwingState: 0 and -1 are idle, 1 and 2 mean
// inside the meridian band, 3 is a swing under way. SwingSupervision steps that state and calls
// StartSwing when the band is left on the wrong side; StartManualSwing joins at the same place.
// From then on the supervision stops each axis near its target, while SwingWatchdog may end the
// swing through AbortSwing.
constexpr double kHalfPi = 1.570796326795;

// The watchdog's references; times move on by the time a question was open,
// since the mount stands still then.
struct Watch {
  int64_t startMs = 0;
  int64_t stillSinceMs = 0;
  double stillRa = 0, stillDec = 0;
  int64_t lastReplyMs = 0;  // the reply time seen, or the start
  int64_t repliedAtMs = 0;  // when it was seen to change
} watch;

void StartWatch() {
  const int64_t now = Timing::NowMs();
  const auto& t = TelescopeState();
  // The silence is counted from now, not from the last reply, which may already be old when the
  // swing begins.
  watch = {now, now, t.RightAscensionRad, t.DeclinationRad, t.PositionReplyMs, now};
}

// Runs a modal question without counting its time against the swing.
template <typename F>
auto Paused(F&& question) {
  const int64_t before = Timing::NowMs();
  auto answer = question();
  const int64_t spent = Timing::NowMs() - before;
  // lastReplyMs is not moved: it is a copy of PositionReplyMs, compared only for change.
  watch.startMs += spent;
  watch.stillSinceMs += spent;
  watch.repliedAtMs += spent;
  return answer;
}

void AskDialog() {
  // Paused keeps the answer in a variable, which cannot be void, hence the unused 0.
  Paused([] {
    Swing().AskSwingDialog();
    return 0;
  });
}

bool ConfirmReversal() {
  return Paused([] { return Swing().ConfirmReversal(); });
}

void SwingMessage(const QString& text) {
  if (auto* view = WindowView()) view->ShowSwingMessage(text);
}

// The swing's two moves at moving speed: the Delta move once the driver has
// carried out the Alpha one (the mount is asked one thing at a time). A move
// the driver did not carry out ends the swing: the driver has told why.
void StartSwingMoves(int16_t alphaCode, int16_t deltaCode) {
  ExecuteCommand(alphaCode, 1, 8, [deltaCode](bool alphaCarriedOut) {
    // The answer may come after the swing has ended; then the Delta move must not start.
    if (TelescopeState().SwingState != 3) return;
    if (!alphaCarriedOut) return AbortSwing();
    ExecuteCommand(deltaCode, 1, 8, [](bool deltaCarriedOut) {
      if (TelescopeState().SwingState == 3 && !deltaCarriedOut) AbortSwing();
    });
  });
}

}  // namespace

void SwingHost::AskSwingDialog() { fmThcSwing::Ask(); }

bool SwingHost::ConfirmReversal() {
  System::MessageBox box{Messages::Text(5448), Messages::Text(5455) + QStringLiteral("\r\n") + Messages::Text(5456),
                         System::Icon::Warning, System::Buttons::OkCancel};
  return System::Show(box) == System::Answer::Ok;
}

namespace {

Global::HostSlot<SwingHost>& SwingHostSlot() {
  static Global::HostSlot<SwingHost> slot;
  return slot;
}

}  // namespace

SwingHost* SetSwingHost(SwingHost* host) { return SwingHostSlot().Set(host); }

SwingHost& Swing() { return SwingHostSlot().Current(); }

void SwingSupervision(double hourAngle) {
  auto& t = TelescopeState();
  // Folds the angle into a distance from the meridian on either side: 6.2 rad gives about 0.083.
  const double distance = hourAngle >= M_PI ? 2 * M_PI - hourAngle : hourAngle;
  if (t.PierSideKnown == 0) {
    t.PierSideKnown = -1;
    t.PierSide = hourAngle >= M_PI ? 1 : 2;
    if (distance < D2R(Param::Sng(Param::Thc_swing_strip))) {
      t.SwingDialogMode = 1;
      AskDialog();
    }
  }
  if (t.SwingState == 3) {
    if (t.SwingAlphaStopped == 0) {
      const double gap = Util::AngularDifference(t.SwingTargetRA, t.RightAscensionRad);
      // An automatic swing targets the position it starts from, so its gap begins near 0. The stop
      // is therefore armed only once the gap has passed 10 degrees: with gaps of 0, 11, 120 and
      // 1.9 degrees, 11 arms it, and 1.9, smaller than 120 and under 2, stops the axis.
      if (gap > D2R(10)) t.SwingAlphaAway = -1;
      if (t.SwingAlphaAway == -1 && gap < t.SwingLastAlphaGap && gap < D2R(2)) {
        ExecuteCommand(t.SwingDirection == 1 ? 4 : 5, 0, 0);
        t.SwingAlphaStopped = -1;
      }
      t.SwingLastAlphaGap = gap;
    }
    if (t.SwingDeltaStopped == 0) {
      if (Param::Int(Param::Lx200_type) == 3 && t.DeclinationRad > kHalfPi && t.SwingDeltaReversed == 0) {
        // Set before the box opens, so that a supervision call during the question does not ask
        // again.
        t.SwingDeltaReversed = -1;
        EmergencyStop();
        if (!ConfirmReversal()) {
          t.SwingState = 0;
          SwingMessage({});
          return;
        }
        // The same point of the sky written without passing the pole: right ascension turns by
        // half a circle and declination is mirrored at 90 degrees, so 300 and 95 degrees become
        // 120 and 85.
        float ra = static_cast<float>(t.RightAscensionRad + M_PI);
        if (ra > 6.2831855f) ra -= static_cast<float>(2 * M_PI);
        CalibrateOn(ra, static_cast<float>(kHalfPi - (t.DeclinationRad - kHalfPi)));
        // Past the pole the declination has to fall, so Delta restarts with the other code; the
        // stop below picks its code by SwingDeltaReversed to match.
        StartSwingMoves(t.SwingDirection == 1 ? 4 : 5, 3);
      }
      const double gap = std::fabs(t.SwingTargetDec - t.DeclinationRad);
      if (gap > D2R(2)) t.SwingDeltaAway = -1;
      if (t.SwingDeltaAway == -1 && gap < t.SwingLastDeltaGap && gap < D2R(2)) {
        ExecuteCommand(t.SwingDeltaReversed == -1 ? 3 : 2, 0, 0);
        t.SwingDeltaStopped = -1;
      }
      t.SwingLastDeltaGap = gap;
    }
    if (t.SwingAlphaStopped == -1 && t.SwingDeltaStopped == -1) {
      EmergencyStop();
      SwingMessage({});
      // Each axis was stopped within 2 degrees of its target; the slew covers the rest.
      SlewTo(static_cast<float>(t.SwingTargetRA), static_cast<float>(t.SwingTargetDec));
      t.SwingState = 0;
      t.PierSide = t.SwingNewPierSide;
    }
    return;
  }
  const double tolerance = D2R(Param::Sng(Param::Thc_swing_tolerance));
  if (distance < tolerance) {
    // 1 on entering the band, 2 while staying inside; either one arms the side check made on
    // leaving.
    t.SwingState = t.SwingState == -1 || t.SwingState == 0 ? 1 : 2;
  } else if (t.SwingState == 1 || t.SwingState == 2) {
    double ra = t.RightAscensionRad, dec = t.DeclinationRad;
    // Side 2 goes with hour angles below pi and side 1 with the others; only a mismatch needs a
    // swing.
    if (hourAngle < M_PI && t.PierSide == 1) {
      t.SwingDirection = 2;
      StartSwing(ra, dec, 0);
    } else if (hourAngle >= M_PI && t.PierSide == 2) {
      t.SwingDirection = 1;
      StartSwing(ra, dec, 0);
    } else {
      t.SwingState = 0;
    }
  } else {
    t.SwingState = 0;
  }
}

void StartSwing(double& ra, double& dec, int16_t manual) {
  auto& t = TelescopeState();
  EmergencyStop();
  t.SwingDialogMode = manual == -1 ? 3 : 2;
  // Only an answer of this question launches a swing: a window closed
  // without one cancels.
  t.SwingCancelled = -1;
  AskDialog();
  if (t.SwingCancelled == -1) {
    t.SwingState = 0;
    return;
  }
  SwingMessage(Messages::Text(t.SwingDirection == 1 ? 5443 : 5444));
  t.SwingState = 3;
  // Kept apart from PierSide until both axes have arrived, so an aborted swing leaves the old side
  // in force.
  t.SwingNewPierSide = t.SwingDirection == 1 ? 1 : 2;
  // Ready before the moves start: the ASCOM driver carries them out later,
  // the refreshes meanwhile already supervise the swing.
  t.SwingAlphaStopped = t.SwingDeltaStopped = 0;
  t.SwingLastAlphaGap = t.SwingLastDeltaGap = 0;
  t.SwingTargetRA = ra;
  t.SwingTargetDec = dec;
  t.SwingAlphaAway = t.SwingDeltaAway = t.SwingDeltaReversed = 0;
  StartWatch();
  StartSwingMoves(t.SwingDirection == 1 ? 4 : 5, 2);
}

void StartManualSwing() {
  auto& t = TelescopeState();
  if (t.Connected == 0) return System::ShowMessage(5792, 0);
  if (Param::Int(Param::Thc_swing_on) != 1) return System::ShowMessage(5793, 0);
  if (t.PierSideKnown != -1) return System::ShowMessage(5794, 0);
  if (t.SwingState != 0) return System::ShowMessage(5795, 0);
  if (t.PierSide == 1) t.SwingDirection = 2;
  if (t.PierSide == 2) t.SwingDirection = 1;
  // Mirrors the hour angle at the meridian: with a sidereal time of 100 degrees and a right
  // ascension of 80, h is 20 and the target 120, whose hour angle is -20.
  const double h = Util::NormalizeAngleSigned(t.PositionSiderealTime - t.RightAscensionRad);
  double ra = Util::NormalizeAngle2Pi(t.PositionSiderealTime + h);
  double dec = t.DeclinationRad;
  StartSwing(ra, dec, -1);
}

void AbortSwing() {
  EmergencyStop();
  // Leaving state 3 makes pending move callbacks and the watchdog do nothing. The next supervision
  // turns -1 into 1 or 0, and a manual swing is refused until it is 0.
  TelescopeState().SwingState = -1;
  SwingMessage({});
}

void SwingWatchdog() {
  const auto& t = TelescopeState();
  if (t.SwingState != 3) return;
  const int64_t now = Timing::NowMs();
  if (t.PositionReplyMs != watch.lastReplyMs) {
    watch.lastReplyMs = t.PositionReplyMs;
    watch.repliedAtMs = now;
  }
  // Measured from the last anchor, not from the last tick, so slow motion adds up: with steps of
  // 0.06 degrees the second one restarts the still time.
  const double moved = std::fmax(Util::AngularDifference(t.RightAscensionRad, watch.stillRa),
                                 std::fabs(t.DeclinationRad - watch.stillDec));
  if (moved >= D2R(kSwingStillDegrees)) {
    watch.stillSinceMs = now;
    watch.stillRa = t.RightAscensionRad;
    watch.stillDec = t.DeclinationRad;
  }
  int16_t reason = 0;
  // Silence is tested first, because without replies the known position stands still as well.
  if (now - watch.repliedAtMs >= kSwingSilenceMs) {
    reason = 5936;
  } else if (now - watch.stillSinceMs >= kSwingStillMs) {
    reason = 5937;
  } else if (now - watch.startMs >= kSwingLongestMs) {
    reason = 5938;
  }
  if (reason == 0) return;
  // The moves are stopped before the message, so the mount does not run on while it is read.
  AbortSwing();
  System::ShowMessage(reason, 0);
}

}  // namespace Telescope
