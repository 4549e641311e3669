// The ASCOM driver as telescope control calls it (Telescope_type 2): a
// telescope and, optionally, a focuser served over Alpaca, driven member by
// member. Every call is synchronous and ends within its time-out.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ascom/Alpaca.h"

namespace Telescope {
struct TelescopeCommandArgs;
}

namespace Ascom {

using Device = platform::ascom::AlpacaDevice;

// The driver objects and the park flag; they live for the whole run.
struct AscomState {
  std::unique_ptr<Device> AscomTelescope;         // created by 1101, released by 1102
  std::unique_ptr<Device> AscomFocuser;           // created by 1101 when Ascom_use_focuser is 1
  std::unique_ptr<Device> AscomOptionsTelescope;  // only while the ASCOM options are shown
  int16_t AscomParkManaged = 0;                   // -1: parking goes through the driver
};
AscomState& State();

// What the driver asks of the hand controller's pad: the tracking button's
// state applied and the emergency stop. The base class is the driver's own,
// sending the commands through the command interface; the hand controller
// window sets its pad here while it is loaded. The park status shape, the
// focuser's stop button and the hourglass are the window's
// (Telescope::WindowView()).
class PadHost {
 public:
  virtual ~PadHost() = default;
  virtual void ApplyButtonStates();  // Telescope.ApplyButtonStates
  virtual void EmergencyStop();      // Telescope.EmergencyStop
};
// Sets `host` (nullptr: the driver's own) and returns the one set before.
PadHost* SetPadHost(PadHost* host);
// The host set, or the driver's own; never nullptr.
PadHost& Pad();
// The last colour given to the park status shape (grey at the start).
QColor ParkStatusColour();
bool FocusStopEnabled();

// The tracking entry of ButtonRequested and ButtonApplied: the pad's
// button 1, stored from index 0 as the pad stores all its buttons.
constexpr int kTrackingButton = 0;

// The client is built in: always -1 (true).
int16_t IsAscomAvailable();

// Picks a device through `choose` (the chooser dialog: current identifier
// in, chosen one out, "" on Cancel) and stores a non-empty answer.
using Chooser = std::function<QString(const QString& deviceType, const QString& current)>;
void SetChooser(Chooser chooser);
void ChooseTelescopeDriver();
void ChooseFocuserDriver();

// True while a connection (1101) is under way. CancelConnection (the user's
// Disconnect meanwhile) ends it: the call waiting is cut at once instead of
// running to its time-out, what was created is let go of, and the
// connection fails with the message that the user ended it.
bool Connecting();
void CancelConnection();

// 1 done, 0 refused or failed; shows its own messages.
int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args);

// The mount's Tracking as the telescope driver reads it now, also while
// another call waits (as the stops are sent): 1 on, 0 off, -1 unknown (no
// telescope, tracking not switched through the driver, a tracking-on held
// back until a wait is over, or the read failed). Shows nothing.
int16_t ReadTracking();

// True while a driver call waits for its answer: the program can ask the
// mount nothing else meanwhile but the stops.
bool CallWaiting();

// The module state back to its start (tests): objects released without a
// request, flags 0, the pad and the chooser the driver's own.
void Reset();

}  // namespace Ascom
