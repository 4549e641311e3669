// Night vision: the program turns black and red to keep the observer's eyes
// dark-adapted. Only the program's own palette changes, never the desktop's.
#pragma once

#include <QPalette>
#include <array>
#include <cstdint>

namespace NightVision {

// The black and red palette of the program's windows.
QPalette NightPalette();

// The module's state as others see it: -1 while night vision is on
// (chart/NightVisionToggle.h switches it), else 0.
int16_t& NightVisionOn();

// Kept when night vision turns on: the user's own chart colours and
// coloured-star choice.
void RememberDayValues(const std::array<int32_t, 40>& chartColours, int16_t coloredSaoStars);

// The day values while night vision is on (what a save must store); false
// when it is off.
bool DayValues(std::array<int32_t, 40>& chartColours, int16_t& coloredSaoStars);

}  // namespace NightVision
