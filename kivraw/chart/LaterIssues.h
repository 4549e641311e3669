// Calls from the chart pipeline into parts of the program that are not
// built yet. Each does nothing until its own module replaces the stub in
// chart/stubs/.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "chart/ChartStyle.h"

namespace Solsys {
// Positions of the Sun, Moon and planets for the new chart.
void ComputeSolarSystem();
// Forgets the inverting body icons drawn over the chart.
void ResetPlanetMarkers();
// Empties SatellitePoints before a computation.
void ClearSatellitePoints();
}  // namespace Solsys

namespace ToolAC {
// Positions of the asteroids and comets for the new chart.
void ComputeChartPositions();
}  // namespace ToolAC

namespace FieldDialog {
// -1 asks the field dialog to load its boxes from the view settings when it
// is next activated.
inline int16_t FieldDialogRefresh = 0;
// Shows fmField modeless, topmost when `onTop` (Field_on_top).
void ShowFieldDialog(bool onTop);
// The view check accepted the view settings: the field dialog's Close will
// put these back.
void ViewAccepted();
}  // namespace FieldDialog

namespace ExtObj {
// -1 when `name` is one of the extended objects loaded at start-up, else 0.
int16_t IsExtendedObject(const QString& name);
// The outline of an extended object, hatched where its data says.
void DrawExtendedObject(const Draw::Canvas& canvas, const QString& name, QRgb outline, QRgb fill,
                        QRgb background, const QString& label);
}  // namespace ExtObj

namespace CatalogCheck {
// ReportCatalogFileErrors: false while the start-up check found the
// catalogue folder missing, so that unreadable SAO zone files stay silent.
bool ReportCatalogFileErrors();
}  // namespace CatalogCheck

namespace Telescope {
// Calls `draw` for each reference star of the telescope alignment (RA, Dec
// radians, name). None until telescope control exists.
void ForEachReferenceStar(const std::function<void(double ra, double dec, const QString& name)>& draw);
}  // namespace Telescope
