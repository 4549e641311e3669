// Switching night vision on and off: the chart's colour tables, the program's
// palette and the main window's legend colours.
#pragma once

class QWidget;

namespace NightVision {

// Switches night vision to the other state: application palette, legend
// colours of `mainWindow` (found by object name; nullptr: none), chart
// colours, coloured SAO stars, the "starsBw" button and NightVisionMenuItem;
// then invalidates the chart.
void ToggleNightVision(QWidget* mainWindow);

}  // namespace NightVision
