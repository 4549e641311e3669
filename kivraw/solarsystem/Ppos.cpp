/*
 * Opens, redraws and lays out one planet positions window, kept in a registry slot and created on
 * demand. ShowPlanetPositions brings it forward, while ShowGraph also chooses between a redraw and
 * a fresh layout. Drawing requests meet in the shared ModuleState, and the dialogs are reached
 * through a host that can be replaced.
 */
#include "solarsystem/Ppos.h"

#include <QPointer>

#include "options/OptionsSubDialogs.h"
#include "settings/HostSlot.h"
#include "settings/SystemServices.h"
#include "settings/WindowOwner.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/fmPpos.h"
#include "solarsystem/fmPposOpt.h"

namespace Ppos {
namespace {

QPointer<fmPpos>& PposWindow() { return WindowRegistry::Slot<fmPpos>(); }

QPointer<fmPposOpt>& OptionsInstance() { return WindowRegistry::Slot<fmPposOpt>(); }

fmPpos& Loaded() {
  if (!PposWindow()) PposWindow() = new fmPpos(nullptr);
  return *PposWindow();
}

// The program's own host and the one registered in front of it.
Global::HostSlot<PposHost>& Slot() {
  static Global::HostSlot<PposHost> slot;
  return slot;
}

}  // namespace

// Built at the first call and kept when the window is destroyed, so a window created later finds
// the same state.
State& ModuleState() {
  static State state;
  return state;
}

bool PposHost::EditColours() { return Options::EditPlanetChartColors(PposWindow()); }

void PposHost::ShowOptions() {
  fmPposOpt& d = OptionsDialog();
  WindowOwner::OpenFrom(&d, Window());
  d.exec();
}

PposHost* SetPposHost(PposHost* host) { return Slot().Set(host); }

PposHost& CurrentPposHost() { return Slot().Current(); }

fmPpos* Window() { return PposWindow(); }

fmPposOpt& OptionsDialog() {
  if (!OptionsInstance()) OptionsInstance() = new fmPposOpt(nullptr);
  return *OptionsInstance();
}

void ShowPlanetPositions() {
  System::ShowInFront(&Loaded());
}

void ShowGraph() {
  fmPpos& w = Loaded();
  if (w.isVisible()) {
    RefreshGraph();
  } else {
    ApplyLayout();
    // Set before show(), so the mark is already there when the window gets its first paint;
    // ApplyLayout itself draws nothing.
    ModuleState().redrawPending = -1;
    w.show();
  }
  w.raise();
  w.activateWindow();
}

void RefreshGraph() { GraphRepaint::Refresh(PposWindow().data(), ModuleState()); }

void ApplyLayout() {
  if (fmPpos* w = PposWindow()) w->ApplyLayout();
}

}  // namespace Ppos
