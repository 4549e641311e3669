#include "solarsystem/Visibility.h"

#include <QPointer>

#include "settings/EntryProbe.h"
#include "solarsystem/fmVisibility.h"

namespace Visibility {
namespace {

QPointer<fmVisibility>& Instance() {
  static QPointer<fmVisibility> window;
  return window;
}

}  // namespace

State& ModuleState() {
  static State state;
  return state;
}

fmVisibility* Window() { return Instance(); }

bool Shown() { return Instance() && Instance()->isVisible(); }

void ShowGraph() {
  if (EntryProbe::Taken(QStringLiteral("ShowVisibilityGraph"))) return;
  if (!Instance()) Instance() = new fmVisibility(nullptr);
  fmVisibility* w = Instance();
  if (w->isVisible()) {
    RefreshGraph();
  } else {
    ApplyLayout();
    ModuleState().redrawPending = -1;
    w->show();
    w->Activate();
  }
  w->raise();
  w->activateWindow();
}

void RefreshGraph() { GraphRepaint::Refresh(Instance().data(), ModuleState()); }

void ApplyLayout() {
  if (fmVisibility* w = Instance()) w->ApplyLayout();
}

}  // namespace Visibility
