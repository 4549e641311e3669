// Which tool windows are loaded, and their closing at exit.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

namespace Global {

enum class ToolWindow {
  Find,          // fmFind
  ToolAC,        // fmToolAC
  Field,         // fmField
  Info,          // fmInfo
  Visibility,    // fmVisibility
  Ppos,          // fmPpos
  TavloPicture,  // fmTavlopicture
  Ephemeris,     // fmEphemeris
  Thc,           // fmThc
  Planner,       // fmPlanner
};
constexpr int kToolWindowCount = 10;

// -1 while the window is loaded, in the order of ToolWindow (the module's
// state as others see it; the windows themselves are kept in ToolWindows.cpp).
std::array<int16_t, kToolWindowCount>& ToolWindowLoadedFlags();

// A tool window calls this when it loads: its flag becomes -1 and `unload`
// (default: close the window, which runs its own closing and records its
// state) is what UnloadToolWindows will call.
void ToolWindowLoaded(ToolWindow which, QWidget* window, std::function<void()> unload = {});
// ... and this when it unloads.
void ToolWindowUnloaded(ToolWindow which);
bool IsToolWindowLoaded(ToolWindow which);
// The window of a loaded tool window; nullptr when it is not loaded.
QWidget* LoadedToolWindow(ToolWindow which);

// At exit, after night vision is off and before the settings are gathered:
// Find, Field, Info, Visibility, Ppos and Planner are unloaded when loaded and
// visible; ToolAC, TavloPicture, Ephemeris and Thc whenever loaded. A loaded
// but hidden window of the first kind is left to end with the program.
void UnloadToolWindows();

}  // namespace Global
