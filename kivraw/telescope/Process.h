// The priority of a process, in the priority classes the telescope code
// speaks (128 high, 32 normal). On Linux a class is a nice value:
//   256 realtime -20, 128 high -10, 32768 above normal -5, 32 normal 0,
//   16384 below normal 5, 64 idle 19.
// Raising the priority needs the capability to lower nice values; without
// it the request is refused silently and the process keeps its value.
#pragma once

#include <cstdint>
#include <functional>

namespace Process {

constexpr uint32_t kHighPriorityClass = 128;
constexpr uint32_t kNormalPriorityClass = 32;

// The system calls used, replaceable by tests. Both return 0 on success and
// -1 on failure, as setpriority and getpriority(2) do.
struct SystemCalls {
  std::function<int(int pid, int nice)> setNice;
  std::function<int(int pid, int* nice)> getNice;
  std::function<int()> ownPid;
};
// Empty members take the system's own.
void InstallSystemCalls(SystemCalls calls);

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
