// The clock and the waits of telescope control, in one place so that tests
// can replace them and never sleep.
//
// The program's own: the steady clock, QCoreApplication::processEvents and,
// for the pauses, System::Wait. Every timed wait of the serial driver is a
// loop that first processes pending events and then reads the clock.
//
// A pause means that nothing of telescope control runs inside it: while one
// lasts, the queue tick and the position tick do nothing (they run at their
// next period) and commands given meanwhile wait until it is over.
#pragma once

#include <cstdint>
#include <functional>

namespace Telescope::Timing {

struct Services {
  std::function<int64_t()> milliseconds;    // a steady clock
  std::function<void()> processEvents;      // one round of pending events
  std::function<void(int32_t ms)> pause;    // returns after ms milliseconds
};

// Replaces the services; members left empty take the program's own.
void Install(Services services);
// The program's own services again.
void Restore();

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
// Runs `work` after the current pause (at once when none is running).
void AfterPause(std::function<void()> work);

}  // namespace Telescope::Timing
