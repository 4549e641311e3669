// The Options dialog's sub-dialogs, each shown modally: the colour setup,
// the automatic magnitude tables, the advanced catalogue options and the map
// fonts. They store their own settings when confirmed; what the Options
// dialog must redo afterwards comes back through the flags it passes
// (-1: needed; a sub-dialog never clears them).
#pragma once

#include <array>
#include <cstdint>

#include "chart/ChartTables.h"

class QWidget;

// Each sub-dialog opened from `opener` (nullptr: the main window) belongs to
// it and is centred on it.

namespace Options {

// Which colour set fmColors edits: 1 the chart's colours, 2 the planet
// positions graph's. Set by the caller just before the dialog is shown.
int16_t& ColorSetSelector();
// The working copy of set 2, owned by the planet positions window.
std::array<int32_t, Tables::kPlanetChartColorCount>& WorkingPlanetChartColors();

// "Color Setup...": fmColors on set 1, editing `workingChartColors` (the
// Options dialog's copy of ChartColors). The sky background settings are
// stored by the dialog itself; `redrawNeeded` becomes -1 when the sky
// background management was touched.
void ShowColorSetup(std::array<int32_t, Tables::kChartColorCount>& workingChartColors, int16_t& redrawNeeded,
                    QWidget* opener = nullptr);

// "Colors..." of the planet positions window: PlanetChartColors copied into
// WorkingPlanetChartColors, fmColors on set 2, and when any entry differs
// afterwards all 18 copied back. True then: the caller redraws its graph.
bool EditPlanetChartColors(QWidget* opener = nullptr);

// "&Filter Setup" of the Stars and Deep Sky tabs: Automag_star and
// Automag_deepsky; `recomputeNeeded` becomes -1 on every successful OK.
void ShowStarMagnitudeFilter(int16_t& recomputeNeeded, QWidget* opener = nullptr);
void ShowDeepSkyMagnitudeFilter(int16_t& recomputeNeeded, QWidget* opener = nullptr);

// "Advanced Options..." of the Stars and Deep Sky tabs; `recomputeNeeded`
// becomes -1 only when OK changed a stored value.
void ShowStarAdvancedOptions(int16_t& recomputeNeeded, QWidget* opener = nullptr);
void ShowDeepSkyAdvancedOptions(int16_t& recomputeNeeded, QWidget* opener = nullptr);

// "Fonts...": fmMapFonts. Every choice is stored at once; the chart reads
// the fonts at its next redraw, so nothing is flagged.
void ShowMapFonts(QWidget* opener = nullptr);

}  // namespace Options
