// The observation planner fmPlanner and the user catalogue list (helvo.ucl)
// with its dialog fmUserCatalogue.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace Draw {
class Picture;
}

namespace Planner {

class fmPlanner;

// fmPlanner shown modeless and without an owner; the first showing loads it.
void ShowPlanner();
// The loaded planner window, or nullptr.
fmPlanner* Window();
// fmUserCatalogue shown modal.
void ShowUserCatalogues();

// The user catalogues of helvo.ucl: the path of each, in the file's order.
std::vector<QString>& UserCatalogueList();
// UserCatalogue.LoadList: reads helvo.ucl into UserCatalogueList; false
// when it cannot be read or stops at a faulty line (the entries before it stay).
bool LoadUserCatalogueList();

// The chart's layer of planner marks: a yellow circle around every listed
// object while Plnr_display is 1, sized by the field class.
void DrawPlannerMarks(Draw::Picture& picture, int16_t fieldClass);

// Installs the chart's planner-mark layer and registers the commands of
// the planner and the user catalogue list.
void RegisterCommands();

}  // namespace Planner
