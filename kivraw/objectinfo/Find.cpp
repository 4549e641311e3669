#include "objectinfo/Find.h"

#include "settings/EntryProbe.h"

namespace Find {

void ShowFind() {
  if (EntryProbe::Taken(QStringLiteral("ShowFind"))) return;
}

}  // namespace Find
