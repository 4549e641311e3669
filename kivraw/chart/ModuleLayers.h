// The chart steps and layers that modules above the chart provide: the
// asteroids and comets (on the screen and on the printed page), the
// background images, the planner marks and the telescope's reference stars. Each module installs its own at start-up; a
// step nobody installed does nothing, so the chart runs on its own in tests.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "chart/DrawPicture.h"

namespace platform::printer {
class Printer;
}

namespace Draw {

using ReferenceStarVisitor = std::function<void(double ra, double dec, const QString& name)>;

struct ModuleLayerSet {
  // ToolAC.ComputeChartPositions: places of the shown asteroids and comets
  // for the new chart.
  std::function<void()> computeAsteroidsAndComets;
  // ToolAC.DrawObjects: the asteroid and comet layer.
  std::function<int16_t(Picture& picture)> drawAsteroidsAndComets;
  // ToolAC.PrintObjects: the same layer on the printed page.
  std::function<void(platform::printer::Printer& page)> printAsteroidsAndComets;
  // Background images under the chart (field view only).
  std::function<void(Picture& picture)> drawBackgroundImages;
  // The marks of the observation planner's objects.
  std::function<void(Picture& picture, int16_t fieldClass)> drawPlannerMarks;
  // Calls the visitor for each reference star of the telescope alignment
  // (RA, Dec radians, name).
  std::function<void(const ReferenceStarVisitor& visit)> forEachReferenceStar;
};

// The installed steps; modules assign their members.
ModuleLayerSet& ModuleLayers();

}  // namespace Draw
