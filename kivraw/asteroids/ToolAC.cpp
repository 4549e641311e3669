#include "asteroids/ToolAC.h"

#include "chart/ModuleLayers.h"
#include "settings/CommandLineTargets.h"
#include "settings/Commands.h"
#include "settings/EntryProbe.h"

namespace ToolAC {

std::vector<AcRecord>& AcTable() {
  static std::vector<AcRecord> table;
  return table;
}

void ComputeChartPositions() {}

int16_t DrawObjects(Draw::Picture& /*picture*/) { return 0; }

void ShowToolAC() {
  if (EntryProbe::Taken(QStringLiteral("ShowToolAC"))) return;
}

void ShowToolACUpdate() {
  if (EntryProbe::Taken(QStringLiteral("ShowToolACUpdate"))) return;
}

void RunUpdateAndExit() {
  if (EntryProbe::Taken(QStringLiteral("RunUpdateAndExit"))) return;
}

void RegisterCommands() {
  Draw::ModuleLayers().computeAsteroidsAndComets = ComputeChartPositions;
  Draw::ModuleLayers().drawAsteroidsAndComets = DrawObjects;
  CommandLine::Targets().runOrbitalElementsUpdate = RunUpdateAndExit;
  Commands::Register(QStringLiteral("ToolACMenuItem"), [](const Commands::Context&) { ShowToolAC(); });
}

}  // namespace ToolAC
