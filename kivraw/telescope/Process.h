// The priority of a process, in the priority classes the telescope code
// speaks (128 high, 32 normal). On Linux a class is a nice value:
//   256 realtime -20, 128 high -10, 32768 above normal -5, 32 normal 0,
//   16384 below normal 5, 64 idle 19.
// Raising the priority needs the capability to lower nice values; without
// it the request is refused silently and the process keeps its value.
#pragma once

#include <cstdint>

namespace Process {

constexpr uint32_t kHighPriorityClass = 128;
constexpr uint32_t kNormalPriorityClass = 32;

// The system calls used. The base class makes them; a host registered with
// SetProcessHost (test support, see testsupport/TelescopeSystemStandIn.h)
// answers instead. SetNice and GetNice return 0 on success and -1 on
// failure, as setpriority and getpriority(2) do.
class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  // setpriority(2) of process `pid`.
  virtual int SetNice(int pid, int nice);
  // getpriority(2) of process `pid` into `nice`.
  virtual int GetNice(int pid, int* nice);
  // getpid(2).
  virtual int OwnPid();
};
// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
ProcessHost* SetProcessHost(ProcessHost* host);
// The registered host, else the program's own; never a null reference.
ProcessHost& CurrentProcessHost();

// Sets the class of process `processId` (0: the program's own) and returns
// the class it runs in afterwards: the class whose nice value it has or a
// lower one (so 128 for nice -10 or lower), 32 for nice 0, 0 when the
// process cannot be read. A window handle names no process here: with a
// handle and no id nothing changes and 0 is returned.
uint32_t SetProcessPriority(uint32_t processId, uint32_t windowHandle, uint32_t priorityClass);

// The nice value of a class (0 for an unknown class).
int NiceOfClass(uint32_t priorityClass);
// The class of a nice value.
uint32_t ClassOfNice(int nice);

}  // namespace Process
