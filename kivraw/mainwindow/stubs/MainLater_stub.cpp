// Steps of the start-up and the exit whose modules come with later work.
#include "mainwindow/MainLater.h"

namespace MainLater {
void SetAtlasImageFormat() {}
void LoadHiddenToolWindows() {}
void LoadHiddenSearchWindows() {}
void OpenHandController() {}
void OpenFindWindow() {}
void OpenInfoWindow(bool) {}
bool ToolWindowVisible(int) { return false; }
void HideToolWindow(int) {}
void ShowToolWindow(int, bool) {}
}  // namespace MainLater
