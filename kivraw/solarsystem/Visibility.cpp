/*
 * Keeps one visibility-graph window, made on first demand and held by a guarded pointer: once the
 * window is deleted, the calls here find none and ShowGraph makes a new one.
 */
#include "solarsystem/Visibility.h"

#include <QPointer>

#include "settings/WindowRegistry.h"
#include "solarsystem/fmVisibility.h"

namespace Visibility {
namespace {

QPointer<fmVisibility>& VisibilityWindow() { return WindowRegistry::Slot<fmVisibility>(); }

}  // namespace

State& ModuleState() {
  static State state;
  return state;
}

fmVisibility* Window() { return VisibilityWindow(); }

bool Shown() { return VisibilityWindow() && VisibilityWindow()->isVisible(); }

void ShowGraph() {
  if (!VisibilityWindow()) VisibilityWindow() = new fmVisibility(nullptr);
  fmVisibility* w = VisibilityWindow();
  if (w->isVisible()) {
    RefreshGraph();
  } else {
    ApplyLayout();
    // Set before show(), so the flag already stands when the window first paints.
    ModuleState().redrawPending = -1;
    w->show();
    w->Activate();
  }
  w->raise();
  w->activateWindow();
}

void RefreshGraph() { GraphRepaint::Refresh(VisibilityWindow().data(), ModuleState()); }

void ApplyLayout() {
  if (fmVisibility* w = VisibilityWindow()) w->ApplyLayout();
}

}  // namespace Visibility
