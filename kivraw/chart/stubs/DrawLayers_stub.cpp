// Chart layers whose modules are not built yet: each draws nothing.
#include "chart/DrawLayers.h"

namespace Draw {
// These definitions let callers link while leaving the picture untouched. A program may hold just
// one definition of each function, so this file cannot be linked together with another that
// defines the same ones.
void DrawBackgroundImages(Picture&) {}
void DrawChartOutline(Picture&) {}
void DrawHorizonAndGround(Picture&, int32_t) {}
void DrawGridLines(Picture&) {}
void DrawConstellationFigures(Picture&) {}
void DrawEcliptic(Picture&) {}
void DrawMeridian(Picture&) {}
void DrawConstellationBoundary(Picture&, bool) {}
void DrawFieldBorder(Picture&) {}
void DrawFieldCircle(Picture&) {}
void DrawPlannerMarks(Picture&, int16_t) {}
void PrepareDeepSkyLayer(Picture&) {}
void DrawExtendedObjects(Picture&, int32_t) {}
void DrawDeepSkyObjects(Picture&, int16_t, int32_t) {}
// Agrees with the empty DrawGridLabels below: there are no labels to draw.
bool HasGridLabels() { return false; }
void DrawGridLabels(Picture&) {}
void DrawCompassPointLabels(Picture&) {}
void DrawConstellationNames(Picture&) {}
}  // namespace Draw

namespace ExtObj {
void DrawMilkyWay(Draw::Picture&, int32_t) {}
}  // namespace ExtObj

namespace ToolAC {
int16_t DrawObjects(Draw::Picture&) { return 0; }
}  // namespace ToolAC

namespace Solsys {
void DrawSolarSystemPaths(Draw::Picture&) {}
// False comes back with the reference arguments unwritten, so callers must test the result before
// reading them.
bool BodyPosition(int, double&, double&, QString&) { return false; }
}  // namespace Solsys
