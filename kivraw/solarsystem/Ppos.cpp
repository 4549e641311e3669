#include "solarsystem/Ppos.h"

#include "settings/EntryProbe.h"

namespace Ppos {

void ShowPlanetPositions() {
  if (EntryProbe::Taken(QStringLiteral("ShowPlanetPositions"))) return;
}

}  // namespace Ppos
