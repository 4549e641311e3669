// The asteroid and comet tools: the user's database of orbital elements,
// their places and layer on the chart, the tool window fmToolAC and the
// orbital elements update fmToolACupdate.
#pragma once

#include <cstdint>

#include "chart/DrawPicture.h"

namespace platform::printer {
class Printer;
}

namespace ToolAC {

// Places of the shown asteroids and comets for the new chart; nothing while
// the table is empty.
void ComputeChartPositions();
// The asteroid and comet layer of the chart: icons, labels, tails and
// trajectories. Returns 0.
int16_t DrawObjects(Draw::Picture& picture);
// The asteroid and comet layer of the printed chart on `page`, placed with
// Print::PrintGeometry: symbols, names, trajectories and date labels.
void PrintObjects(platform::printer::Printer& page);
// fmToolAC shown modeless.
void ShowToolAC();
// fmToolACupdate shown modeless.
void ShowToolACUpdate();
// The "/update_orbel" command line: the update dialog's whole update, then
// the program ends saving the settings.
void RunUpdateAndExit();

// Installs the chart steps and the command-line entry of this folder and
// registers its commands.
void RegisterCommands();

}  // namespace ToolAC
