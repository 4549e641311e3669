// The visibility graph: the altitude of the identified object and of chosen
// bodies over the night of the chart date.
#pragma once

#include <array>
#include <cstdint>

#include "solarsystem/GraphRepaint.h"

class fmVisibility;

namespace Visibility {

// Visibility.ShowGraph: fmVisibility shown on IdentifiedObject.
void ShowGraph();
// Marks the graph for redrawing and repaints it, unless the window is
// setting up its controls; nothing while the window is not loaded.
void RefreshGraph();
// Hides the window and lays it out from its design, enlarged by 3400 x
// 1700 twips while Visibility_expand is 1.
void ApplyLayout();
// The loaded window, or nullptr.
fmVisibility* Window();
// Whether the window is loaded and shown (the site and date hooks ask).
bool Shown();

// The module's state for the whole run (with the graph's repaint state).
struct State : GraphRepaint::State {
  // The window as designed, twips: width, height; top of fraSolarSystem,
  // fraMarks, fraDisplay; left of the same; top and left of
  // cmdVisibilityClose; width and height of picVisibility; left and top of
  // picMoonPhase.
  std::array<float, 14> baseLayout{};
};
State& ModuleState();

}  // namespace Visibility
