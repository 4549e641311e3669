// The solar-system trajectories dialog.
#pragma once

namespace SsTraj {

// fmSsTraj shown modal: the Sun, Moon and planet trajectories the chart draws.
void ShowSsTraj();

}  // namespace SsTraj
