// The process priority through injected system calls.
#include <cerrno>

#include "support/TelescopeTestSupport.h"

namespace telescope_test {
namespace {

struct PriorityCase {
  const char* name;
  uint32_t processId, window, priorityClass;
  int niceBefore;
  bool refuse;       // setpriority fails (no capability)
  bool unreadable;   // getpriority fails (no such process)
  uint32_t result;
  int niceAfter;
};

TEST(ProcessPriority, ClassesMapToNiceValuesAndRefusalsAreReadBack) {
  const PriorityCase cases[] = {
      {"own process raised to high", 0, 0, 128, 0, false, false, 128, -10},
      {"refused: the normal class read back", 0, 0, 128, 0, true, false, 32, 0},
      {"already above high: not lowered", 0, 0, 128, -15, false, false, 128, -15},
      {"another process", 77, 0, 128, 0, false, false, 128, -10},
      {"no such process", 99, 0, 128, 0, false, true, 0, 0},
      {"a window names no process", 0, 5, 128, 0, false, false, 0, 0},
      {"back to normal", 0, 0, 32, -10, false, false, 32, 0},
  };
  for (const PriorityCase& c : cases) {
    SCOPED_TRACE(c.name);
    int nice = c.niceBefore;
    int changedPid = -1;
    testsupport::ProcessStandIn calls;
    calls.setNice = [&](int pid, int value) {
      // A refusal leaves nice as it was: the row asking for 128 with nice at 0 must therefore
      // report 32, the class read back, and not the class asked for.
      if (c.refuse) {
        errno = EACCES;
        return -1;
      }
      changedPid = pid;
      nice = value;
      return 0;
    };
    calls.getNice = [&](int, int* value) {
      if (c.unreadable) return -1;
      *value = nice;
      return 0;
    };
    calls.ownPid = [] { return 4242; };
    EXPECT_EQ(Process::SetProcessPriority(c.processId, c.window, c.priorityClass), c.result);
    EXPECT_EQ(nice, c.niceAfter);
    // A pid can be judged only where the value changed. Process id 0 must reach setNice as
    // ownPid's 4242, while 77 goes through as given.
    if (nice != c.niceBefore) {
      EXPECT_EQ(changedPid, c.processId ? static_cast<int>(c.processId) : 4242);
    }
  }
}

TEST(ProcessPriority, ASecondOpeningSetsTheSameClassAgain) {
  int nice = 0;
  testsupport::ProcessStandIn calls;
  calls.setNice = [&](int, int v) {
    nice = v;
    return 0;
  };
  calls.getNice = [&](int, int* v) {
    *v = nice;
    return 0;
  };
  calls.ownPid = [] { return 1; };
  // The second call finds the nice value the first one left and must still answer 128.
  EXPECT_EQ(Process::SetProcessPriority(0, 0, 128), 128u);
  EXPECT_EQ(Process::SetProcessPriority(0, 0, 128), 128u);
}

}  // namespace
}  // namespace telescope_test
