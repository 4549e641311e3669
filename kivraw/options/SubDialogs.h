// The sub-dialogs as the options dialog's buttons open them, on the
// dialog's own working state (options/OptionsSubDialogs.h has the windows).
#pragma once

namespace Options {

// fmColors on the working chart colours (ColorSetSelector 1).
void ShowColorSetup();
// fmMapFonts: ShowMapFonts in options/OptionsSubDialogs.h.
// fmOptionsStarMag and fmOptionsDeepskyMag, the automatic magnitude tables.
void ShowStarMagnitudeTable();
void ShowDeepSkyMagnitudeTable();
// fmOptionsStarAdvanced and fmOptionsDeepSkyAdvanced.
void ShowStarAdvanced();
void ShowDeepSkyAdvanced();

}  // namespace Options
