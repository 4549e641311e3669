#include "options/Options.h"

#include "settings/EntryProbe.h"

namespace Options {

void ShowOptions(int16_t startTab) {
  if (EntryProbe::Taken(QStringLiteral("ShowOptions %1").arg(startTab))) return;
}

}  // namespace Options
