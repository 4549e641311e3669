// The state of one opening of the options dialog, shared with its
// sub-dialogs. Elsewhere the flags are also called OptionsDisplayChanged
// (redrawNeeded), OptionsChartDataChanged (recomputeNeeded) and the colours
// WorkingChartColors; the azimuth flag AzimuthEdited is the dialog's own.
#pragma once

#include <array>
#include <cstdint>

#include "chart/ChartTables.h"

namespace Options {

struct OptionsState {
  // -1 once the controls hold the settings of this opening; the next
  // activation then keeps the user's edits (coming back from a sub-dialog).
  int16_t loaded = 0;
  // The tab to show at the next opening (0..6), -1 the tab shown last.
  int16_t startTab = -1;
  // -1: the chart must be redrawn / recomputed at OK; the sub-dialogs set them.
  int16_t redrawNeeded = 0;
  int16_t recomputeNeeded = 0;
  // -1 when OK changed the view (square field, map type, rotation, azimuth, symmetry).
  int16_t viewChanged = 0;
  // The chart colours as edited in this opening; OK copies them into ChartColors.
  std::array<int32_t, Tables::kChartColorCount> workingColors{};
  // 1 makes the colour dialog edit ChartColors (through workingColors), 2 PlanetChartColors.
  int16_t colorSetSelector = 1;
};

OptionsState& State();

}  // namespace Options
