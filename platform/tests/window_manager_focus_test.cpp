// Whether the window manager's focus on a window came with the window's
// showing, from the two server times alone (milliseconds on a 32-bit clock,
// X11 protocol: TIMESTAMP wraps around after about 49.7 days).
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/windowsystem/WindowManagerFocus.h"

namespace {

struct ShowingCase {
  const char* name;
  unsigned long focusTime;
  std::optional<unsigned long> shownAt;
  bool withShowing;
};

const ShowingCase kShowingCases[] = {
    // openbox bringing a window back for a taskbar: it takes its time, then
    // shows the window (WM_STATE) a millisecond later, then focuses it.
    {"focus time taken before the showing", 643078, 643079, true},
    {"focus time in the showing's own millisecond", 643079, 643079, true},
    // A click once the window is there: openbox focuses it at the press's time.
    {"a click 1 ms after the showing", 643080, 643079, false},
    {"a click 0.45 s after the showing", 645790, 645341, false},
    {"a focus at the time of an earlier showing", 1000, 900, false},
    // The clock wraps: a time just past it is later than one just before it.
    {"showing just before the wrap, focus just after it", 5, 0xFFFFFFF0UL, false},
    {"focus just before the wrap, showing just after it", 0xFFFFFFF0UL, 5, true},
    // CurrentTime: the window manager gave no time, nothing to go by.
    {"no time given with the focus", 0, 643079, false},
    {"no showing read", 643078, std::nullopt, false},
};

TEST(WindowManagerFocus, AFocusCameWithTheShowingWhenItsTimeIsNoLaterThanTheShowing) {
  for (const ShowingCase& c : kShowingCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::windowsystem::CameWithShowing(c.focusTime, c.shownAt), c.withShowing);
  }
}

// The later of two times, across the clock's wrap, and either way round.
TEST(WindowManagerFocus, TheLaterServerTimeIsTheLaterAcrossTheWrap) {
  struct Case {
    const char* name;
    unsigned long a, b, later;
  };
  const Case kCases[] = {
      {"a press, then a property change 2 ms on", 643079, 643081, 643081},
      {"the same, given the other way round", 643081, 643079, 643081},
      {"the same time twice", 1000, 1000, 1000},
      {"just before the wrap, then just after it", 0xFFFFFFF0UL, 5, 5},
      {"just after the wrap, then just before it", 5, 0xFFFFFFF0UL, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::windowsystem::LaterServerTime(c.a, c.b), c.later);
  }
}

}  // namespace

// The window manager's answer to one of the waits on it answers that wait
// and those asked before it, never one asked after it: the program may have
// asked it something between the two (a click let through, then the box
// asked for again), which it has not handled yet.
TEST(WindowManagerFocus, AnAnswerAnswersItsOwnWaitAndThoseBeforeIt) {
  struct Case {
    const char* name;
    std::vector<unsigned long> waiting;
    unsigned long answerFor;
    std::size_t answered;
  };
  const Case kCases[] = {
      {"the first of three waits answered", {0x400011, 0x400012, 0x400013}, 0x400011, 1},
      {"the second, the first's answer lost", {0x400011, 0x400012, 0x400013}, 0x400012, 2},
      {"the last answers every one", {0x400011, 0x400012, 0x400013}, 0x400013, 3},
      {"a single wait", {0x400011}, 0x400011, 1},
      {"an answer for a wait answered already", {0x400012, 0x400013}, 0x400011, 0},
      {"nothing waiting", {}, 0x400011, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::windowsystem::AnsweredBy(c.waiting, c.answerFor), c.answered);
  }
}
