// Stand-ins until the module exists; its owner deletes this file.
#include "chart/DrawLayers.h"
#include "chart/LaterIssues.h"

namespace Draw {
void DrawBackgroundImages(Picture&) {}
void DrawPlannerMarks(Picture&, int16_t) {}
}  // namespace Draw

namespace ToolAC {
void ComputeChartPositions() {}
int16_t DrawObjects(Draw::Picture&) { return 0; }
}  // namespace ToolAC

namespace Telescope {
void ForEachReferenceStar(const std::function<void(double, double, const QString&)>& /*draw*/) {}
}  // namespace Telescope
