// Files the start-up reads anyway, read ahead on a thread of their own.
//
// The first text the main window lays out (a box of its toolbar) makes Qt
// fill its font list, and Qt asks fontconfig for it: fontconfig then reads
// and parses its configuration files (some seventy XML files on a Debian
// desktop) and maps its font caches, the largest single step of the start.
// Nothing of it needs the application object, so it is started at the very
// beginning of main() and overlaps the start of the application and the
// making of the menus; the window waits for it right before its first text
// instead of reading the configuration again. The thread then reads the
// message table, which the window needs a little later.
//
// Safe whenever either is needed earlier than that. fontconfig installs its
// configuration with an atomic compare-and-swap (FcInit on two threads at
// once both load, one result is kept and the other freed), so a text laid
// out before the wait only repeats the work, it never sees half of it. The
// message table is a function-local static: a text asked for while the
// thread reads it waits for that reading (C++'s initialisation of statics
// is thread-safe), one asked for before the thread gets to it reads it
// itself and the thread then finds it read. Qt's widgets and fonts are not
// touched by the thread.
#pragma once

#include <functional>
#include <thread>

namespace StartupPreload {

// Starts the reading when made; waits for the end of all of it when it
// goes away. At most one exists at a time (main() holds it).
class Reading {
 public:
  Reading();
  // `fonts` and `afterwards` stand for the two readings (tests give ones
  // they can observe); AwaitFontConfiguration waits for `fonts` only.
  Reading(std::function<void()> fonts, std::function<void()> afterwards);
  ~Reading();
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  std::thread thread_;
};

// Returns once the font configuration's reading started by a Reading is
// over; at once when none is under way. Called before the first text is
// laid out.
void AwaitFontConfiguration();

}  // namespace StartupPreload
