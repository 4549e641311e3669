// The clock and the waits of telescope control, in one place so that tests
// can stand in for them and never sleep.
//
// The program's own (the base class TimingHost): the steady clock,
// QCoreApplication::processEvents and, for the pauses, System::Wait. A host
// registered with SetTimingHost (test support, see
// testsupport/TelescopeSystemStandIn.h) answers instead. Every timed wait of the serial driver is a
// loop that first processes pending events and then reads the clock.
//
// A pause means that nothing of telescope control runs inside it: while one
// lasts, the queue tick and the position tick do nothing (they run at their
// next period) and commands given meanwhile wait until it is over. The
// program's events do run inside it, as in every round of events: neither
// is ever started inside a step of a device's sequence (System::BoxFreeStep,
// a breach told whichever host answers); the ASCOM driver waits with a
// pause of its sequence instead (Ascom::Unit::Pause).
#pragma once

#include <cstdint>
#include <functional>

namespace Telescope::Timing {

class TimingHost {
 public:
  virtual ~TimingHost() = default;
  // A steady clock in milliseconds.
  virtual int64_t Milliseconds();
  // One round of pending events (without an application only the rest of
  // half a millisecond that keeps a wait loop from spinning the processor).
  virtual void ProcessEvents();
  // Returns after `ms` milliseconds: System::Wait.
  virtual void Pause(int32_t ms);
  // Runs `work` from the event loop `ms` milliseconds from now: a timer.
  virtual void Later(int32_t ms, std::function<void()> work);
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
TimingHost* SetTimingHost(TimingHost* host);
// The registered host, else the program's own; never a null reference.
TimingHost& CurrentTimingHost();

int64_t NowMs();
void ProcessEvents();
// Waits `ms` milliseconds processing events, or until `done` returns true
// (tested after each round of events). Returns true when `done` ended it.
bool WaitUntil(int32_t ms, const std::function<bool()>& done = {});
// The pause of the serial driver: `ms` milliseconds during which no
// telescope work runs. Commands deferred meanwhile run when the outermost
// pause ends.
void Pause(int32_t ms);
bool InPause();
// A wait that processes no event here: `work` runs from the event loop `ms`
// milliseconds from now on the telescope's clock (a pause of a device's
// sequence; fake time passes it at once).
void Later(int32_t ms, std::function<void()> work);
// Runs `work` after the current pause (at once when none is running).
void AfterPause(std::function<void()> work);

}  // namespace Telescope::Timing
