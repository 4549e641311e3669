// Telescope control: the telescope's state as the rest of the program reads
// it, the hand controller and the telescope windows, and the moves the chart
// asks for.
#pragma once

#include <cstdint>

namespace Telescope {

// The telescope's state as the chart commands read it.
struct TelescopeStateRecord {
  int16_t Connected = 0;  // -1 while a telescope is connected
  double Ra = -1000;      // radians; -1000 or less: no position reported
  double Dec = -1000;
};
inline TelescopeStateRecord TelescopeState;

// 0 asks the telescope options dialog to load its controls from the
// settings when it is next shown.
inline int16_t ThcOptionsLoaded = 0;

// Synchronises the telescope on (ra, dec) radians.
void CalibrateOn(float ra, float dec);
// Slews the telescope to (ra, dec) radians.
void SlewTo(float ra, float dec);
// Copies (ra, dec) into the hand controller's coordinate fields.
void FillCalibrationFields(float ra, float dec);
// fmThc.cmdConnect.Click.
void Connect();
void StartManualSwing();
// fmThc shown modeless, topmost when Thc_on_top is 1.
void ShowHandController();
// fmThcOptions shown modal.
void ShowTelescopeOptions();
// fmTrackingTest shown modeless.
void ShowTrackingTest();
// TelescopeRefPoints.LoadReferenceStars / the list emptied.
void LoadReferenceStars();
void ClearReferenceStars();

// Installs the chart's reference-star step and registers the commands of
// the Telescope menu.
void RegisterCommands();

}  // namespace Telescope
