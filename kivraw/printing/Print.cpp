#include "printing/Print.h"

#include "settings/EntryProbe.h"

namespace Print {

void PrintMap(QWidget* /*picMap*/) {
  if (EntryProbe::Taken(QStringLiteral("PrintMap"))) return;
}

void ShowPageSetup(int16_t mode) {
  if (EntryProbe::Taken(QStringLiteral("ShowPageSetup %1").arg(mode))) return;
}

}  // namespace Print
