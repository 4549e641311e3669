/*
 * Creates the window held in the registry's slot at the first request and brings it forward on
 * each; the slot is a QPointer, so a destroyed window reads as null and the next request builds
 * and places a new one.
 */
#include "solarsystem/MoonPhases.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include "settings/CommonDialogs.h"
#include "settings/SystemServices.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/fmMoonPhases.h"

namespace MoonPhases {
namespace {

QPointer<fmMoonPhases>& MoonPhasesWindow() { return WindowRegistry::Slot<fmMoonPhases>(); }

}  // namespace

fmMoonPhases* Window() { return MoonPhasesWindow(); }

void ShowMoonPhases() {
  if (!MoonPhasesWindow()) {
    QWidget* owner = CommonDialogs::MainWindowWidget();
    if (!owner) owner = QApplication::activeWindow();
    MoonPhasesWindow() = new fmMoonPhases(nullptr);
    fmMoonPhases* w = MoonPhasesWindow();
    // Centred on the window it was opened from, at its first showing only.
    QRect around = owner ? owner->frameGeometry() : QRect();
    if (around.isEmpty())
      if (QScreen* screen = QApplication::primaryScreen()) around = screen->availableGeometry();
    // For a 400 x 300 window and a centre of (800, 450) the top left corner goes to (600, 300).
    if (!around.isEmpty()) w->move(around.center() - QPoint(w->width() / 2, w->height() / 2));
  }
  System::ShowInFront(MoonPhasesWindow());
}

}  // namespace MoonPhases
