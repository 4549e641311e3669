// Stand-ins until the module exists; its owner deletes this file.
#include "mainwindow/MainLater.h"

namespace MainLater {
void GetWindowsVersion() {}
bool IsImageFileCommand() { return false; }
void ProcessCommandLine() {}
void SelectDefaultPrinter() {}
void InitSolarSystem() {}
void LoadBackImageList() {}
void HookMouseWheel(QWidget*) {}
void UnhookMouseWheel(bool) {}
void ToggleNightVision() {}
void DrawSolarSystemBodies() {}
}  // namespace MainLater
