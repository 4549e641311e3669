// Telescope control: the telescope's state as the rest of the program reads
// it, the hand controller and the telescope windows, and the moves the chart
// asks for.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "settings/System.h"
#include "telescope/TelescopeState.h"

class QWidget;

namespace Telescope {

// The arguments a command carries to a driver.
struct TelescopeCommandArgs {
  int16_t OnOff = -1;  // 1 start or on, 0 stop or off, -1 not used
  int32_t Speed = -1;  // moves: 2 centring, 4 pointing, 8 moving; focus: 1 slow, 2 fast
  // Tracking switched off (code 1, OnOff 0) for the Alpha move given next:
  // it goes out in its turn just before that move, and a stop of the move
  // given before either went out cancels both.
  bool withMove = false;
};

// Every telescope command: writes the action message, keeps the move masks,
// exchanges the reversed directions and hands the command to the driver of
// Telescope_type (1 serial, 2 ASCOM, other values none). Commands given
// during a pause of the serial driver run when it is over.
void ExecuteCommand(int16_t code, int16_t onOff, int32_t speed);
// The same, `ended` hearing whether the driver carried the command out once
// it has: within the call for the serial driver and for what the ASCOM
// driver does at once, later for a command that went to a device's request
// sequence. A caller that goes on from a command goes on from there, never
// from the call's return. A command no driver gets ends carried out.
void ExecuteCommand(int16_t code, int16_t onOff, int32_t speed, std::function<void(bool carriedOut)> ended);
// Tracking switched off for the Alpha move the pad gives next (see
// TelescopeCommandArgs::withMove); `ended` hears whether the driver carried
// it out. Logged only once carried out.
void SwitchTrackingOffForMove(std::function<void(bool carriedOut)> ended);
// Tracking commands (code 1) given so far: a reading of the mount's
// tracking taken for one of them is stale once a later one was given.
uint32_t TrackingCommandsGiven();
// The result of the last driver call (1 done, 0 not connected or failed),
// kept for diagnostics; -1 before any.
int16_t LastDriverResult();
// False when the driver of the last ExecuteCommand refused or failed it
// (true when no driver was called): a pad button whose start was not
// taken does not stay shown as running.
bool LastCommandTaken();
// Reads the mount's tracking back after a tracking command (code 1), taken
// or refused, keeps the tracking bit of AlphaMoveMask to it and tells
// `read`: 1 on, 0 off, -1 when the driver cannot tell (the serial
// controllers; the ASCOM driver when the read fails). The read is a request
// of its own, after the commands given before it: at once for the serial
// controllers, once the mount has answered for the ASCOM driver.
void ReadTrackingBack(const std::function<void(int16_t)>& read);

// The log: action messages (the user's commands) and debug lines (the
// serial exchange) go to the message list and, when enabled, the trace file.
void LogActionMessage(const QString& text);

// True while something of the mount runs as far as the program knows: a move
// of either axis or of the focuser, a goto, or a meridian swing.
bool MountMoving();
// A box of telescope control. While the hand controller is shown and the
// mount moves (or `mayStillMove`: a stop that was not confirmed), a modal box
// would stand between the user and the emergency stop: the text goes to the
// message list with a beep instead, and the stop button and the "s" key keep
// working. Otherwise the box is shown as usual.
void ShowKeepingTheStop(const System::MessageBox& box, bool mayStillMove = false);
void LogDebugLine(const QString& text);
void WriteTraceLine(const QString& text);
// Opens Thc_debug_trace_file anew (closing one already open) when
// Thc_debug_trace_in_file is 1; restarts the time stamps in any case.
void OpenTraceFile();
void CloseTraceFile();
// The last position across runs: Thc_alpha_pos, Thc_rightasc_pos, Thc_delta_pos.
void SaveLastPosition();
void LoadLastPosition();

// Synchronises the telescope on (ra, dec) radians.
void CalibrateOn(float ra, float dec);
// Slews the telescope to (ra, dec) radians.
void SlewTo(float ra, float dec);
// Copies (ra, dec) into the hand controller's coordinate fields.
void FillCalibrationFields(float ra, float dec);
// fmThc.cmdConnect.Click.
void Connect();
// The end of a connection attempt, whoever began it (`connected`: made):
// a slew or a calibration asked for while not connected goes on from here,
// or is given up with a failed attempt, whose driver told the user why.
void ConnectionEnded(bool connected);
// A connection attempt under way (serial or ASCOM): a second one would
// only begin it again.
bool ConnectionUnderWay();
// "Go to Telescope Position": the chart centred on the telescope. Not
// connected, the connection is made first and the chart is centred on the
// first position that connection reads; nothing when no position comes.
void GoToTelescopePosition();
// A refresh of the telescope's position (code 304): a centring still owed
// is carried out once the position is known.
void CentreOnTelescopeIfOwed();
// The connection the owed centring waited for failed or was let go of.
void ForgetCentringOnTelescope();
void StartManualSwing();
// fmThc shown modeless, topmost when Thc_on_top is 1.
void ShowHandController();
// fmThcOptions shown modal, owned by `opener` (nullptr: the main window).
void ShowTelescopeOptions(QWidget* opener = nullptr);
// fmTrackingTest shown modeless.
void ShowTrackingTest();
// fmThcSetup shown modeless (the hand controller's Setup button).
void ShowTelescopeSetup();
// fmThcTracking shown modal (the hand controller's Tracking... button).
void ShowSiderealSpeedShift();
// TelescopeRefPoints.LoadReferenceStars / the list emptied.
void LoadReferenceStars();
void ClearReferenceStars();

// The telescope's places are the chart's frame (J2000); its sidereal time,
// TelescopeState.LocalSiderealTime, is the clock's local mean one. These
// take a place to the mean equator and equinox of the clock's date, where
// that sidereal time belongs, and back (radians).
// The hour angle of (ra, dec), in (-pi, pi].
double HourAngleOf(double ra, double dec);
// The right ascension at declination `dec` whose hour angle is `hourAngle`,
// the inverse of HourAngleOf; 0..2 pi.
double RightAscensionAtHourAngle(double hourAngle, double dec);
// Azimuth and altitude of (ra, dec) at the sidereal time `siderealTime`.
void HorizontalOf(double ra, double dec, double siderealTime, double& azimuth, double& altitude);

// Installs the chart's reference-star step and registers the commands of
// the Telescope menu.
void RegisterCommands();

}  // namespace Telescope
