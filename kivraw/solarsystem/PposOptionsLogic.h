// The checks of the planet positions options dialog, without the window:
// each group of boxes gives a message number (0: accepted) and the values
// to store.
#pragma once

#include <QString>
#include <cstdint>

namespace PposOptionsLogic {

// Message 5159 "Changes will be ignored.", under every group's own message.
constexpr int16_t kChangesIgnored = 5159;

struct Azimuths {
  int16_t message = 0;  // 5155 not integers, 5156 minimum, 5157 maximum, 5158 maximum not above minimum
  int16_t min = 0, max = 0;
};
Azimuths CheckAzimuths(const QString& minText, const QString& maxText);

struct Value {
  int16_t message = 0;
  int16_t value = 0;
};
// The maximum altitude chosen in its list: 5160 not an integer, 5161 outside 30..90.
Value CheckMaxAltitude(const QString& text);
// A shift of the night's beginning (5162, 5163) or end (5164, 5165): 0..120 minutes.
Value CheckShift(const QString& text, int16_t notIntegerMessage, int16_t rangeMessage);

// The list entry of a stored maximum altitude: 30 the first .. 90 the
// seventh; any other value the entry "90".
int AltitudeEntry(int16_t stored);
// The enlargement option of a stored Ppos_view_size: 0, 1, 2; any other 1.
int ViewSizeOption(int16_t stored);

}  // namespace PposOptionsLogic
