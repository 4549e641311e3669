// The entry points of the atlas windows and of the sky survey window.
#include "images/Atlas.h"
#include "images/Backimages.h"
#include "images/Picture.h"
#include "images/fmBrowseTavlo.h"
#include "images/fmDSS.h"
#include "objectinfo/AtlasImage.h"
#include "settings/CatalogChecks.h"
#include "settings/System.h"
#include "settings/SystemServices.h"

namespace Atlas {

void ShowAtlasImageOfObject() {
  Info::ShowAtlasImageOfObject();
}

void ShowBrowseTavlo() {
  // Nothing to browse without the atlas: say so rather than fail on each list.
  if (!Global::AtlasInstalled()) {
    System::ShowMessage(Global::kAtlasNotInstalled, 0);
    return;
  }
  System::ShowInFront(&fmBrowseTavlo::Instance());
}

}  // namespace Atlas

namespace Dss {

void ShowDss(int16_t autoMode) {
  Picture::DssAutoMode() = autoMode;
  System::ShowInFront(&fmDSS::Instance());
}

}  // namespace Dss
