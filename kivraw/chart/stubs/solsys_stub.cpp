// Stand-ins until the module exists; its owner deletes this file.
#include "chart/DrawLayers.h"
#include "chart/LaterIssues.h"

namespace Solsys {
void ComputeSolarSystem() {}
void ResetPlanetMarkers() {}
void ClearSatellitePoints() {}
void DrawSolarSystemPaths(Draw::Picture&) {}
bool BodyPosition(int, double&, double&, QString&) { return false; }
}  // namespace Solsys
