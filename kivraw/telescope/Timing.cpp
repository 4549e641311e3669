#include "telescope/Timing.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <vector>

#include "settings/HostSlot.h"
#include "settings/ProgramEnd.h"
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

TimingHost* SetTimingHost(TimingHost* host) { return Slot().Set(host); }

TimingHost& CurrentTimingHost() { return Slot().Current(); }

int64_t NowMs() { return CurrentTimingHost().Milliseconds(); }

void ProcessEvents() { CurrentTimingHost().ProcessEvents(); }

bool WaitUntil(int32_t ms, const std::function<bool()>& done) {
  const int64_t start = NowMs();
  while (true) {
    ProcessEvents();
    if (done && done()) return true;
    if (NowMs() - start >= ms) return false;
  }
}

void Pause(int32_t ms) {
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

void AfterPause(std::function<void()> work) {
  if (pauseDepth == 0) {
    work();
  } else {
    Deferred().push_back(std::move(work));
  }
}

}  // namespace Telescope::Timing
