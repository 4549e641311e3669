// The sub-dialogs that the options dialog opens from its buttons. Until the
// windows exist these entries report the call and open nothing.
#pragma once

namespace Options {

// fmColors on the working chart colours (ColorSetSelector 1).
void ShowColorSetup();
// fmMapFonts.
void ShowMapFonts();
// fmOptionsStarMag and fmOptionsDeepskyMag, the automatic magnitude tables.
void ShowStarMagnitudeTable();
void ShowDeepSkyMagnitudeTable();
// fmOptionsStarAdvanced and fmOptionsDeepSkyAdvanced.
void ShowStarAdvanced();
void ShowDeepSkyAdvanced();

}  // namespace Options
