// The observation planner fmPlanner and the user catalogue list (helvo.ucl)
// with its dialog fmUserCatalogue.
#pragma once

#include <QString>
#include <vector>

namespace Planner {

// fmPlanner shown modeless.
void ShowPlanner();
// fmUserCatalogue shown modal.
void ShowUserCatalogues();

// The user catalogues of helvo.ucl: the path of each.
inline std::vector<QString> UserCatalogueList;
// Reads helvo.ucl into UserCatalogueList; false when it cannot be read.
bool LoadUserCatalogueList();

// Installs the chart's planner-mark layer and registers the commands of the
// planner and the user catalogue list.
void RegisterCommands();

}  // namespace Planner
