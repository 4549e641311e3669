// Test support: stands in for what telescope control asks of the system.
// TimingStandIn answers the clock, the rounds of events and the pauses
// (Telescope::Timing::CurrentTimingHost()), so that a test runs in fake time
// and never sleeps; ProcessStandIn answers the process priority calls
// (Process::CurrentProcessHost()). A test sets the calls it wants to answer
// or see; every other call does what the program does. While a stand-in
// lives it is the registered host.
#pragma once

#include <cstdint>
#include <functional>

#include "telescope/Process.h"
#include "telescope/Timing.h"

namespace testsupport {

class TimingStandIn final : public Telescope::Timing::TimingHost {
 public:
  std::function<int64_t()> milliseconds;
  std::function<void()> processEvents;
  std::function<void(int32_t ms)> pause;
  std::function<void(int32_t ms, std::function<void()> work)> later;

  TimingStandIn() : previousHost_(Telescope::Timing::SetTimingHost(this)) {}
  ~TimingStandIn() override { Telescope::Timing::SetTimingHost(previousHost_); }
  TimingStandIn(const TimingStandIn&) = delete;
  TimingStandIn& operator=(const TimingStandIn&) = delete;

  int64_t Milliseconds() override { return milliseconds ? milliseconds() : TimingHost::Milliseconds(); }
  void ProcessEvents() override {
    if (processEvents) processEvents();
    else TimingHost::ProcessEvents();
  }
  void Pause(int32_t ms) override {
    if (pause) pause(ms);
    else TimingHost::Pause(ms);
  }
  void Later(int32_t ms, std::function<void()> work) override {
    if (later) later(ms, std::move(work));
    else TimingHost::Later(ms, std::move(work));
  }

 private:
  Telescope::Timing::TimingHost* previousHost_;
};

class ProcessStandIn final : public Process::ProcessHost {
 public:
  std::function<int(int pid, int nice)> setNice;
  std::function<int(int pid, int* nice)> getNice;
  std::function<int()> ownPid;

  ProcessStandIn() : previousHost_(Process::SetProcessHost(this)) {}
  ~ProcessStandIn() override { Process::SetProcessHost(previousHost_); }
  ProcessStandIn(const ProcessStandIn&) = delete;
  ProcessStandIn& operator=(const ProcessStandIn&) = delete;

  int SetNice(int pid, int nice) override { return setNice ? setNice(pid, nice) : ProcessHost::SetNice(pid, nice); }
  int GetNice(int pid, int* nice) override { return getNice ? getNice(pid, nice) : ProcessHost::GetNice(pid, nice); }
  int OwnPid() override { return ownPid ? ownPid() : ProcessHost::OwnPid(); }

 private:
  Process::ProcessHost* previousHost_;
};

}  // namespace testsupport
