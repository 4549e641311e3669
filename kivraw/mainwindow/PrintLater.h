// The printing subsystem as the main window's commands call it. Stand-ins
// (mainwindow/stubs/dialogs_later_stub.cpp) count their calls until the
// printing module replaces them.
#pragma once

#include <cstdint>

class QWidget;

namespace PrintLater {
// Print.PrintMap: page setup in printing mode, then the printed chart.
void PrintMap(QWidget* picMap);
// fmPageSetup shown modal; `mode` 0 changes the page settings without printing.
void ShowPageSetup(int16_t mode);
// Calls so far (read by tests while the stand-ins are in place).
extern int PrintMapCalls;
extern int PageSetupCalls;
}  // namespace PrintLater
