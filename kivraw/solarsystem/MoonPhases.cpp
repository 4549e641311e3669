#include "solarsystem/MoonPhases.h"

#include "settings/EntryProbe.h"

namespace MoonPhases {

void ShowMoonPhases() {
  if (EntryProbe::Taken(QStringLiteral("ShowMoonPhases"))) return;
}

}  // namespace MoonPhases
