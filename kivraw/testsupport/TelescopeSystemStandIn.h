// Test support: stands in for what telescope control asks of the system.
// ProcessStandIn answers the process priority calls
// (Process::CurrentProcessHost()). A test sets the calls it wants to answer
// or see; every other call does what the program does. While a stand-in
// lives it is the registered host.
#pragma once

#include <functional>

#include "telescope/Process.h"

namespace testsupport {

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
