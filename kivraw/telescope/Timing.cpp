#include "telescope/Timing.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <vector>

#include "settings/SystemServices.h"

namespace Telescope::Timing {
namespace {

Services& Current() {
  static Services services;
  return services;
}
int pauseDepth = 0;
std::vector<std::function<void()>>& Deferred() {
  static std::vector<std::function<void()>> work;
  return work;
}

}  // namespace

void Install(Services services) { Current() = std::move(services); }
void Restore() { Current() = Services{}; }

int64_t NowMs() {
  if (Current().milliseconds) return Current().milliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ProcessEvents() {
  if (Current().processEvents) {
    Current().processEvents();
  } else if (QCoreApplication::instance()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The controller needs milliseconds to answer: do not spin the processor.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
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
  ++pauseDepth;
  if (Current().pause) {
    Current().pause(ms);
  } else {
    System::Wait(ms);
  }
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
