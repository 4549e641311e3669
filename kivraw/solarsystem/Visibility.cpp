#include "solarsystem/Visibility.h"

#include "settings/EntryProbe.h"

namespace Visibility {

void ShowGraph() {
  if (EntryProbe::Taken(QStringLiteral("ShowVisibilityGraph"))) return;
}

void RefreshGraph() {}

}  // namespace Visibility
