// The Moon phase calendar.
#pragma once

namespace MoonPhases {

// fmMoonPhases shown modeless: a month of Moon phases.
void ShowMoonPhases();

}  // namespace MoonPhases
