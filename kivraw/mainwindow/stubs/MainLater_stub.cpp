// Steps of the start-up and the exit whose modules are not built yet.
#include "mainwindow/MainLater.h"

namespace MainLater {
void GetWindowsVersion() {}
bool IsImageFileCommand() { return false; }
void ProcessCommandLine() {}
void SetAtlasImageFormat() {}
void SelectDefaultPrinter() {}
void LoadConstellationNames() {}
void BuildConstellationList() {}
void CheckCatalogDirectory() {}
void LoadPredefinedSites() {}
void InitSolarSystem() {}
void LoadHiddenToolWindows() {}
void LoadHiddenSearchWindows() {}
void OpenHandController() {}
void OpenFindWindow() {}
void OpenFieldWindow() {}
void OpenInfoWindow(bool) {}
void ApplyTooltips() {}
void LoadBackImageList() {}
void LoadExtendedObjectPositions() {}
void LoadExtendedObjectNames() {}
void HookMouseWheel(QWidget*) {}
void UnhookMouseWheel(bool) {}
void ToggleNightVision() {}
void UnloadToolWindows() {}
void DrawSolarSystemBodies() {}
bool ToolWindowVisible(int) { return false; }
void HideToolWindow(int) {}
void ShowToolWindow(int, bool) {}
}  // namespace MainLater
