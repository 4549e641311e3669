// Stand-ins until the printing module exists.
#include "mainwindow/PrintLater.h"

namespace PrintLater {
int PrintMapCalls = 0;
int PageSetupCalls = 0;
void PrintMap(QWidget*) { ++PrintMapCalls; }
void ShowPageSetup(int16_t) { ++PageSetupCalls; }
}  // namespace PrintLater
