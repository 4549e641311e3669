// The month and year lists of the Moon phase and planet position windows.
#pragma once

#include <cstdint>

class QComboBox;

namespace SolarSystemTools {

// Fills `months` with the twelve month names and `years` with the whole years
// of the ephemeris file, then selects the stored `month` (the chart date's
// when it is no month) and `year` (else the chart date's, else the first
// listed), storing what was chosen. Filling emits no change.
void FillMonthAndYearLists(QComboBox* months, QComboBox* years, int16_t& month, int16_t& year);

}  // namespace SolarSystemTools
