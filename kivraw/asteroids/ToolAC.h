// The asteroid and comet tools: the user's database of orbital elements,
// their places and layer on the chart, the tool window fmToolAC and the
// orbital elements update fmToolACupdate.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/DrawPicture.h"
#include "helvo/helvo_orbits.h"

namespace ToolAC {

// AcTable: the records of the user's asteroid and comet database in database
// order; record index i (from 1) is element i - 1. Other windows read it
// (the ephemeris lists and computation, the visibility label).
std::vector<AcRecord>& AcTable();

// Set to -1 each time the tool window rebuilds its lists; the ephemeris
// window refills its own asteroid and comet lists while they are set.
struct AcListChangedFlags {
  int16_t asteroids = 0;
  int16_t comets = 0;
};
inline AcListChangedFlags AcListChanged;

// Places of the shown asteroids and comets for the new chart; nothing while
// the table is empty.
void ComputeChartPositions();
// The asteroid and comet layer of the chart: icons, labels, tails and
// trajectories. Returns 0.
int16_t DrawObjects(Draw::Picture& picture);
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
