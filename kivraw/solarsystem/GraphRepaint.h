// The repaint rule of the two graph windows (planet positions, visibility):
// a paint draws the graph only after its module marked it pending, and a
// refresh asked while the window sets its controls is left to the window.
#pragma once

#include <cstdint>

namespace GraphRepaint {

struct State {
  int16_t redrawPending = 0;  // -1: the next paint draws the graph
  int16_t settingUp = 0;      // -1 while the window loads or sets its controls
};

// Marks the graph pending and paints `window` at once (its FormPaint);
// nothing without a window or while it sets its controls.
template <typename Window>
void Refresh(Window* window, State& state) {
  if (!window || state.settingUp == -1) return;
  state.redrawPending = -1;
  window->FormPaint();
}

// The window's paint: `draw` runs for a pending graph only, which is then
// drawn.
template <typename Draw>
void Paint(State& state, Draw&& draw) {
  if (state.redrawPending != -1) return;
  draw();
  state.redrawPending = 0;
}

// A resized window draws its graph anew at its next paint.
template <typename Window>
void Resized(Window& window, State& state) {
  state.redrawPending = -1;
  window.update();
}

}  // namespace GraphRepaint
