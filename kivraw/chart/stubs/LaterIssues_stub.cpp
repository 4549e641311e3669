// Stand-ins for modules that are not built yet; each is removed when its
// module exists.
#include "chart/LaterIssues.h"

namespace Solsys {
void ComputeSolarSystem() {}
void ResetPlanetMarkers() {}
void ClearSatellitePoints() {}
}  // namespace Solsys

namespace ToolAC {
void ComputeChartPositions() {}
}  // namespace ToolAC

namespace FieldDialog {
void ShowFieldDialog(bool /*onTop*/) {}
}  // namespace FieldDialog

namespace ExtObj {
int16_t IsExtendedObject(const QString& /*name*/) { return 0; }
void DrawExtendedObject(const Draw::Canvas& /*canvas*/, const QString& /*name*/, QRgb /*outline*/,
                        QRgb /*fill*/, QRgb /*background*/, const QString& /*label*/) {}
}  // namespace ExtObj

namespace CatalogCheck {
bool ReportCatalogFileErrors() { return true; }
}  // namespace CatalogCheck

namespace Telescope {
void ForEachReferenceStar(const std::function<void(double, double, const QString&)>& /*draw*/) {}
}  // namespace Telescope
