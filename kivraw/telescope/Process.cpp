#include "telescope/Process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "settings/HostSlot.h"

namespace Process {
namespace {

Global::HostSlot<ProcessHost>& Slot() {
  static Global::HostSlot<ProcessHost> slot;
  return slot;
}

}  // namespace

int ProcessHost::SetNice(int pid, int nice) { return ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), nice); }

int ProcessHost::GetNice(int pid, int* nice) {
  errno = 0;
  const int value = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
  if (value == -1 && errno != 0) return -1;
  *nice = value;
  return 0;
}

int ProcessHost::OwnPid() { return static_cast<int>(::getpid()); }

ProcessHost* SetProcessHost(ProcessHost* host) { return Slot().Set(host); }

ProcessHost& CurrentProcessHost() { return Slot().Current(); }

int NiceOfClass(uint32_t priorityClass) {
  switch (priorityClass) {
    case 256: return -20;
    case 128: return -10;
    case 32768: return -5;
    case 16384: return 5;
    case 64: return 19;
    default: return 0;
  }
}

uint32_t ClassOfNice(int nice) {
  // Running at the high value or above it counts as the high class.
  if (nice <= -10) return 128;
  if (nice < 0) return 32768;
  if (nice == 0) return 32;
  if (nice < 19) return 16384;
  return 64;
}

uint32_t SetProcessPriority(uint32_t processId, uint32_t windowHandle, uint32_t priorityClass) {
  if (processId == 0 && windowHandle != 0) return 0;
  ProcessHost& host = CurrentProcessHost();
  const int pid = processId != 0 ? static_cast<int>(processId) : host.OwnPid();
  int before = 0;
  if (host.GetNice(pid, &before) != 0) return 0;
  const int wanted = NiceOfClass(priorityClass);
  const bool known = priorityClass == 32 || wanted != 0;
  // Best effort: a refusal (no capability) leaves the value as it was.
  // A raise never becomes a lowering: a process already above the class asked
  // for keeps its value.
  const bool raiseOnly = priorityClass == 128 || priorityClass == 256;
  if (known && (wanted < before || (wanted > before && !raiseOnly))) host.SetNice(pid, wanted);
  int after = 0;
  if (host.GetNice(pid, &after) != 0) return 0;
  return ClassOfNice(after);
}

}  // namespace Process
