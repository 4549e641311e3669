// The rules of the trajectories dialog that need no window: the stored body
// set, the Julian-day boxes and the ranges of "M" and "Y".
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace TrajectorySettings {

// A stored body set: exactly ten pieces, a body ticked by a piece of exactly
// "1" (any other piece leaves it unticked); another count ticks none.
std::array<bool, 10> BodyTicks(const QString& text);
QString BodyText(const std::array<bool, 10>& ticks);

// A stored Julian day as its box shows it (the user's locale, no group separators).
QString NumberText(double value);
// A range box accepts an empty text or any number (negative ones too).
bool IsRangeText(const QString& text);
// The date shown above a range box: none for an empty box or "0".
QString RangeDateText(const QString& text);
// What OK stores for a range box: its number, or 0 when it holds none.
double StoredJd(const QString& text);
// The unit list's position for a stored unit: 0..6, else none (-1).
int UnitPosition(int16_t stored);

// "M": the first and the last day of the month at 0 h; "Y" (`nextYear`):
// from the first day of the month to the last day of the same month a
// year later, by that year's leap rule.
struct Range {
  double from = 0, to = 0;
};
Range MonthRange(int year, int month, bool nextYear);

}  // namespace TrajectorySettings
