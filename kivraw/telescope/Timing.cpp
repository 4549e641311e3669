#include "telescope/Timing.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <thread>
#include <vector>

#include "settings/HostSlot.h"
#include "settings/ProgramEnd.h"
#include "settings/System.h"
#include "settings/SystemServices.h"

namespace Telescope::Timing {
namespace {

Global::HostSlot<TimingHost>& Slot() {
  static Global::HostSlot<TimingHost> slot;
  return slot;
}

int pauseDepth = 0;
std::vector<std::function<void()>>& Deferred() {
  static std::vector<std::function<void()>> work;
  return work;
}

}  // namespace

int64_t TimingHost::Milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TimingHost::ProcessEvents() {
  const System::PumpingWait pumping;
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  // The controller needs milliseconds to answer: do not spin the processor.
  std::this_thread::sleep_for(std::chrono::microseconds(500));
}

void TimingHost::Pause(int32_t ms) { System::Wait(ms); }

void TimingHost::Later(int32_t ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); }

TimingHost* SetTimingHost(TimingHost* host) { return Slot().Set(host); }

TimingHost& CurrentTimingHost() { return Slot().Current(); }

int64_t NowMs() { return CurrentTimingHost().Milliseconds(); }

// Whatever host answers, the program's would run what was posted meanwhile:
// inside a step of a device's sequence that is a breach (tests stand in for
// the waits with fake time, and are told all the same).
void ProcessEvents() {
  System::NestedLoopStarts(QStringLiteral("a round of events of telescope control"));
  CurrentTimingHost().ProcessEvents();
}

bool WaitUntil(int32_t ms, const std::function<bool()>& done) {
  const int64_t start = NowMs();
  while (true) {
    ProcessEvents();
    if (done && done()) return true;
    if (NowMs() - start >= ms) return false;
  }
}

void Pause(int32_t ms) {
  System::NestedLoopStarts(QStringLiteral("a pause of telescope control"));
  ++pauseDepth;
  CurrentTimingHost().Pause(ms);
  --pauseDepth;
  if (pauseDepth == 0) {
    while (!Deferred().empty()) {
      auto work = std::move(Deferred().front());
      Deferred().erase(Deferred().begin());
      work();
    }
  }
}

bool InPause() { return pauseDepth > 0; }

void Later(int32_t ms, std::function<void()> work) { CurrentTimingHost().Later(ms, std::move(work)); }

void AfterPause(std::function<void()> work) {
  if (pauseDepth == 0) {
    work();
  } else {
    Deferred().push_back(std::move(work));
  }
}

}  // namespace Telescope::Timing
