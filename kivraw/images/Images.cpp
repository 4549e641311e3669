// The entry points of the atlas windows and of the sky survey window.
#include "images/Atlas.h"
#include "images/Backimages.h"
#include "images/Picture.h"
#include "images/fmBrowseTavlo.h"
#include "images/fmDSS.h"
#include "objectinfo/AtlasImage.h"
#include "settings/EntryProbe.h"

namespace Atlas {

void ShowAtlasImageOfObject() {
  if (EntryProbe::Taken(QStringLiteral("ShowAtlasImageOfObject"))) return;
  Info::ShowAtlasImageOfObject();
}

void ShowBrowseTavlo() {
  if (EntryProbe::Taken(QStringLiteral("ShowBrowseTavlo"))) return;
  fmBrowseTavlo& window = fmBrowseTavlo::Instance();
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace Atlas

namespace Dss {

void ShowDss(int16_t autoMode) {
  if (EntryProbe::Taken(QStringLiteral("ShowDss %1").arg(autoMode))) return;
  Picture::DssAutoMode = autoMode;
  fmDSS& window = fmDSS::Instance();
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace Dss
