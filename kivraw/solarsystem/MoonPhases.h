// The Moon phase calendar.
#pragma once

class fmMoonPhases;

namespace MoonPhases {

// fmMoonPhases shown modeless (loaded the first time, centred on the main
// window): a month of Moon phases.
void ShowMoonPhases();
// The loaded window, or nullptr.
fmMoonPhases* Window();

}  // namespace MoonPhases
