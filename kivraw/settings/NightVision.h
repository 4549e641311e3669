// Night vision: the program turns black and red to keep the observer's eyes
// dark-adapted. Only the program's own palette changes, never the desktop's.
#pragma once

#include <QPalette>
#include <array>
#include <cstdint>

class QWidget;

namespace NightVision {

// The black and red palette of the program's windows.
QPalette NightPalette();

// Switches night vision to the other state: application palette, legend
// colours of `mainWindow`, chart colours, coloured SAO stars, the "starsBw"
// button and NightVisionMenuItem; then invalidates the chart.
void ToggleNightVision(QWidget* mainWindow);

// The day values while night vision is on (what a save must store); false
// when it is off.
bool DayValues(std::array<int32_t, 40>& chartColours, int16_t& coloredSaoStars);

}  // namespace NightVision
