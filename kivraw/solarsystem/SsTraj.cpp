#include "solarsystem/SsTraj.h"

#include "settings/EntryProbe.h"

namespace SsTraj {

void ShowSsTraj() {
  if (EntryProbe::Taken(QStringLiteral("ShowSsTraj"))) return;
}

}  // namespace SsTraj
