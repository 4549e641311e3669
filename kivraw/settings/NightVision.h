// Night vision: the program turns black and red to keep the observer's eyes
// dark-adapted. Only the program's own palette changes, never the desktop's.
#pragma once

#include <QObject>
#include <QPalette>
#include <array>
#include <cstdint>

namespace NightVision {

// The black and red palette of the program's windows.
QPalette NightPalette();

// Says that night vision was switched, for the windows that give parts of
// their own colours of their own (the rows of a table), which the program's
// palette does not reach.
class Switches : public QObject {
  Q_OBJECT
 signals:
  // After each switch, with NightVisionOn already in its new state.
  void Switched();
};
Switches& SwitchNotifier();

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
