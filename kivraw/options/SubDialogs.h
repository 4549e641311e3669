// The sub-dialogs as the options dialog's buttons open them, on the
// dialog's own working state (options/OptionsSubDialogs.h has the windows).
#pragma once

class QWidget;

namespace Options {

// Each opened from `opener` (nullptr: the main window), which owns it.
// fmColors on the working chart colours (ColorSetSelector 1).
void ShowColorSetup(QWidget* opener = nullptr);
// fmMapFonts: ShowMapFonts in options/OptionsSubDialogs.h.
// fmOptionsStarMag and fmOptionsDeepskyMag, the automatic magnitude tables.
void ShowStarMagnitudeTable(QWidget* opener = nullptr);
void ShowDeepSkyMagnitudeTable(QWidget* opener = nullptr);
// fmOptionsStarAdvanced and fmOptionsDeepSkyAdvanced.
void ShowStarAdvanced(QWidget* opener = nullptr);
void ShowDeepSkyAdvanced(QWidget* opener = nullptr);

}  // namespace Options
