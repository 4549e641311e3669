/*
 * Keeps a slot for each tool window: a flag, and the pointer and function that close it. Windows
 * report through ToolWindowLoaded and ToolWindowUnloaded, and at exit UnloadToolWindows takes the
 * slots in a fixed order through Unload.
 */
#include "settings/ToolWindows.h"

namespace Global {
namespace {

// The QPointer turns null if the window is destroyed without reporting it.
struct Entry {
  QPointer<QWidget> window;
  std::function<void()> unload;
};

// The module's state, for the whole run.
struct ToolWindowState {
  std::array<int16_t, kToolWindowCount> loadedFlags{};  // -1 while loaded
  std::array<Entry, kToolWindowCount> entries;         // what UnloadToolWindows closes
};

ToolWindowState& ToolWindowModule() {
  static ToolWindowState state;
  return state;
}

std::array<Entry, kToolWindowCount>& Entries() { return ToolWindowModule().entries; }

// The enum value is the array position, so kToolWindowCount has to grow with ToolWindow.
size_t Index(ToolWindow w) { return static_cast<size_t>(w); }

void Unload(ToolWindow w, bool onlyWhenVisible) {
  if (!IsToolWindowLoaded(w)) return;
  // A copy: a window's unloading records itself unloaded, which clears its
  // entry, the unload function running at the time included.
  const Entry e = Entries()[Index(w)];
  // A hidden window returns here with its flag still -1.
  if (onlyWhenVisible && !(e.window && e.window->isVisible())) return;
  if (e.unload) {
    e.unload();
  } else if (e.window) {
    e.window->close();
  }
  // A window that did not report its own unloading is recorded here; for one that did, clearing
  // the slot again changes nothing.
  ToolWindowUnloaded(w);
}

}  // namespace

std::array<int16_t, kToolWindowCount>& ToolWindowLoadedFlags() { return ToolWindowModule().loadedFlags; }

void ToolWindowLoaded(ToolWindow which, QWidget* window, std::function<void()> unload) {
  ToolWindowLoadedFlags()[Index(which)] = -1;
  Entries()[Index(which)] = Entry{window, std::move(unload)};
}

void ToolWindowUnloaded(ToolWindow which) {
  ToolWindowLoadedFlags()[Index(which)] = 0;
  Entries()[Index(which)] = Entry{};
}

bool IsToolWindowLoaded(ToolWindow which) { return ToolWindowLoadedFlags()[Index(which)] == -1; }

// Also null when the flag is set but the window has since been destroyed.
QWidget* LoadedToolWindow(ToolWindow which) {
  return IsToolWindowLoaded(which) ? Entries()[Index(which)].window.data() : nullptr;
}

void UnloadToolWindows() {
  Unload(ToolWindow::Find, true);
  Unload(ToolWindow::ToolAC, false);
  for (ToolWindow w : {ToolWindow::Field, ToolWindow::Info, ToolWindow::Visibility, ToolWindow::Ppos})
    Unload(w, true);
  for (ToolWindow w : {ToolWindow::TavloPicture, ToolWindow::Ephemeris, ToolWindow::Thc}) Unload(w, false);
  Unload(ToolWindow::Planner, true);
}

}  // namespace Global
