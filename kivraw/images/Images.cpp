// The entry points of the image windows that are still to be built.
#include "images/Atlas.h"
#include "images/Backimages.h"
#include "settings/EntryProbe.h"

namespace Atlas {

void ShowAtlasImageOfObject() {
  if (EntryProbe::Taken(QStringLiteral("ShowAtlasImageOfObject"))) return;
}

void ShowBrowseTavlo() {
  if (EntryProbe::Taken(QStringLiteral("ShowBrowseTavlo"))) return;
}

}  // namespace Atlas

namespace Dss {

void ShowDss(int16_t autoMode) {
  if (EntryProbe::Taken(QStringLiteral("ShowDss %1").arg(autoMode))) return;
}

}  // namespace Dss
