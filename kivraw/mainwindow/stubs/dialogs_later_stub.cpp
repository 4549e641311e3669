// Stand-ins until the printing and system-version modules exist.
#include <QSysInfo>

#include "mainwindow/PrintLater.h"
#include "mainwindow/fmAbout.h"

namespace PrintLater {
int PrintMapCalls = 0;
int PageSetupCalls = 0;
void PrintMap(QWidget*) { ++PrintMapCalls; }
void ShowPageSetup(int16_t) { ++PageSetupCalls; }
}  // namespace PrintLater

namespace AboutBox {
QStringList SystemVersionTexts() {
  return {QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QString(), QString()};
}
}  // namespace AboutBox
