// The chart's layers. The frame (DrawChart) decides when each runs; the
// layers of modules above the chart are in chart/ModuleLayers.h.
#pragma once

#include <QString>
#include <cstdint>

#include "chart/DrawPicture.h"

namespace Draw {
// The outline of the chart frame.
void DrawChartOutline(Picture& picture);
// Horizon line, compass point positions, ground fill and the horizon marks.
void DrawHorizonAndGround(Picture& picture, int32_t skyColour);
// Coordinate grid lines; collects the grid labels for DrawGridLabels.
void DrawGridLines(Picture& picture);
void DrawConstellationFigures(Picture& picture);
void DrawEcliptic(Picture& picture);
void DrawMeridian(Picture& picture);
// The boundary, and the shading outside it when `fillOutside`.
void DrawConstellationBoundary(Picture& picture, bool fillOutside);
void DrawFieldBorder(Picture& picture);
void DrawFieldCircle(Picture& picture);
// The deep-sky label font and limit and DeepSkyDrawBounds.
void PrepareDeepSkyLayer(Picture& picture);
void DrawExtendedObjects(Picture& picture, int32_t skyColour);
void DrawDeepSkyObjects(Picture& picture, int16_t fieldClass, int32_t skyColour);
// Whether the grid layer left labels to print.
bool HasGridLabels();
void DrawGridLabels(Picture& picture);
void DrawCompassPointLabels(Picture& picture);
void DrawConstellationNames(Picture& picture);
}  // namespace Draw

namespace ExtObj {
// The Milky Way outline from MilkyWayPointList, filled against the sky colour.
void DrawMilkyWay(Draw::Picture& picture, int32_t skyColour);
}  // namespace ExtObj

namespace Solsys {
// Trajectories of the Sun, Moon and planets.
void DrawSolarSystemPaths(Draw::Picture& picture);
// Position and name of solar-system body `body` (0 Sun .. 9 Moon); false
// while the solar system has not been computed.
bool BodyPosition(int body, double& ra, double& dec, QString& name);
}  // namespace Solsys
