// The planet positions graph and its window.
#pragma once

namespace Ppos {

// fmPpos shown modeless: a month of planet positions.
void ShowPlanetPositions();

}  // namespace Ppos
