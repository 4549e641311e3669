// The hand controller's pad as telescope commands: the fourteen buttons'
// state machine, the release procedures and the emergency stop. They reach
// the window (pictures, enabled controls, the busy pointer, the beep, the
// coordinate fields, the slew question) through WindowView() (ThcView.h).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace Telescope {

// The buttons of the pad, numbered as ButtonRequested (1-based).
enum HandControllerButton : int {
  kTracking = 1,
  kStop = 2,
  kAlphaMinus = 3,
  kAlphaMinusLock = 4,
  kAlphaPlus = 5,
  kAlphaPlusLock = 6,
  kDeltaMinus = 7,
  kDeltaMinusLock = 8,
  kDeltaPlus = 9,
  kDeltaPlusLock = 10,
  kFocusIntra = 11,
  kFocusIntraLock = 12,
  kFocusExtra = 13,
  kFocusExtraLock = 14,
};

// Requested and applied state of button n (1..14).
int16_t& Requested(int button);
int16_t& Applied(int button);

void InitControllerButtons();
void SetButtonPicture(int button, int16_t onFlag);
void ResetButtonStates();
void ApplyButtonStates();
// A move start (`code` 2 to 5, the direction asked for) that the driver
// took and the mount then refused or did not answer: its button and lock go
// back up with a beep, and tracking suspended for it comes back.
void StartNotCarriedOut(int16_t code);
void ReleaseAlphaButtons(int16_t withTracking);
void ReleaseDeltaButtons();
void ReleaseMoveButtons(int16_t withTracking);
// The focus buttons and their locks released: a latched focus move stopped.
void ReleaseFocusButtons();
void EmergencyStop();
void EnableHandController(int16_t lockFlag, int16_t allFlag);
// Command 1401 off.
void StopSlew();

// The pad's own handlers (what the window's controls do).
// A direction button pressed (3, 5, 7, 9, 11, 13) or released.
void PressDirection(int button);
void ReleaseDirection(int button);
// A lock clicked (4, 6, 8, 10, 12, 14).
void ClickLock(int button);
void PressTracking();
void PressStop();

// Slew and calibration (the targets travel through the settings).
struct RoundedHms {
  int16_t h = 0, m = 0, s = 0;
};
struct RoundedDms {
  int16_t negZero = 0, d = 0, m = 0, s = 0;
};
RoundedHms RoundRightAscension(double ra);
RoundedDms RoundDeclination(double dec);
void SlewFromFields(const QString& h, const QString& m, const QString& s, const QString& d, const QString& dm,
                    const QString& ds);
void CalibrateFromFields(const QString& h, const QString& m, const QString& s, const QString& d,
                         const QString& dm, const QString& ds);
// The six texts that FillCalibrationFields writes.
std::array<QString, 6> CalibrationTexts(double ra, double dec);

// A goto counts as motion of the mount (MountMoving) from the moment its
// driver sends it (SlewStarted) until it is stopped or refused, the position
// replies show the mount at its target or standing still, or it has run
// longer than any goto takes. The mount itself does not say when a goto ends.
void SlewStarted();
void SlewEnded();
// The mount refused the goto just started: the goto before it, if one was
// still under way, is watched again (the mount goes on with it).
void SlewRefused();
bool SlewRunning();
// The limits of the watch over a goto.
constexpr double kSlewAtTargetArcmin = 3;   // as close counts as arrived (a short reply's step)
constexpr int64_t kSlewStillMs = 10000;     // replies this long without movement: at rest
constexpr double kSlewStillDegrees = 0.1;   // less than this is no movement (drift included)
constexpr int64_t kSlewLongestMs = 5 * 60 * 1000;

}  // namespace Telescope
