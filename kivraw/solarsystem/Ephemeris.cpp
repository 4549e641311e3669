#include "solarsystem/Ephemeris.h"

#include "settings/EntryProbe.h"

namespace Ephemeris {

void ShowEphemeris() {
  if (EntryProbe::Taken(QStringLiteral("ShowEphemeris"))) return;
}

}  // namespace Ephemeris
