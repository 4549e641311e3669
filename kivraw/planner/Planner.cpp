#include "planner/Planner.h"

#include "settings/Commands.h"
#include "settings/EntryProbe.h"

namespace Planner {

void ShowPlanner() {
  if (EntryProbe::Taken(QStringLiteral("ShowPlanner"))) return;
}

void ShowUserCatalogues() {
  if (EntryProbe::Taken(QStringLiteral("ShowUserCatalogues"))) return;
}

bool LoadUserCatalogueList() {
  if (const auto answer = EntryProbe::Taken(QStringLiteral("LoadUserCatalogueList"))) return *answer;
  return false;
}

void RegisterCommands() {
  using Commands::Context;
  Commands::Register(QStringLiteral("ObservationPlannerMenuItem"), [](const Context&) { ShowPlanner(); });
  Commands::Register(QStringLiteral("UserCatalogueListMenuItem"), [](const Context&) { ShowUserCatalogues(); });
}

}  // namespace Planner
