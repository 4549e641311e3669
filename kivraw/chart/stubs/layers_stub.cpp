// Stand-ins until the module exists; its owner deletes this file.
#include "chart/DrawLayers.h"
#include "chart/LaterIssues.h"

namespace Draw {
void DrawChartOutline(Picture&) {}
void DrawHorizonAndGround(Picture&, int32_t) {}
void DrawGridLines(Picture&) {}
void DrawConstellationFigures(Picture&) {}
void DrawEcliptic(Picture&) {}
void DrawMeridian(Picture&) {}
void DrawConstellationBoundary(Picture&, bool) {}
void DrawFieldBorder(Picture&) {}
void DrawFieldCircle(Picture&) {}
void PrepareDeepSkyLayer(Picture&) {}
void DrawExtendedObjects(Picture&, int32_t) {}
void DrawDeepSkyObjects(Picture&, int16_t, int32_t) {}
bool HasGridLabels() { return false; }
void DrawGridLabels(Picture&) {}
void DrawCompassPointLabels(Picture&) {}
void DrawConstellationNames(Picture&) {}
}  // namespace Draw

namespace ExtObj {
void DrawMilkyWay(Draw::Picture&, int32_t) {}
int16_t IsExtendedObject(const QString& /*name*/) { return 0; }
void DrawExtendedObject(const Draw::Canvas& /*canvas*/, const QString& /*name*/, QRgb /*outline*/,
                        QRgb /*fill*/, QRgb /*background*/, const QString& /*label*/) {}
}  // namespace ExtObj
