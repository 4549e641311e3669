/*
 * Runs the trajectories dialog modally, with one instance kept in the registry's slot and its date
 * picking passed through a replaceable host.
 */
#include "solarsystem/SsTraj.h"

#include <QApplication>
#include <QPointer>

#include "settings/CommonDialogs.h"
#include "settings/HostSlot.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/fmSsTraj.h"

namespace SsTraj {
namespace {

QPointer<fmSsTraj>& SsTrajWindow() { return WindowRegistry::Slot<fmSsTraj>(); }

// The program's own host and the one registered in front of it.
Global::HostSlot<SsTrajHost>& Slot() {
  static Global::HostSlot<SsTrajHost> slot;
  return slot;
}

}  // namespace

// The ephemeris host is looked up at each call, so one registered there later also serves this
// dialog.
std::optional<double> SsTrajHost::PickDate(double startJd) {
  return Ephemeris::CurrentEphemerisHost().PickDate(startJd);
}

SsTrajHost* SetSsTrajHost(SsTrajHost* host) { return Slot().Set(host); }

SsTrajHost& CurrentSsTrajHost() { return Slot().Current(); }

fmSsTraj* Window() { return SsTrajWindow(); }

fmSsTraj& Dialog() {
  if (!SsTrajWindow()) SsTrajWindow() = new fmSsTraj(nullptr);
  return *SsTrajWindow();
}

void ShowSsTraj() {
  QWidget* owner = CommonDialogs::MainWindowWidget();
  if (!owner) owner = QApplication::activeWindow();
  fmSsTraj& d = Dialog();
  // Placed anew at every opening. Without a main window the active window may be the dialog
  // itself, which must not be centred on its own frame.
  if (owner && owner != &d) d.move(owner->frameGeometry().center() - QPoint(d.width() / 2, d.height() / 2));
  d.exec();
}

}  // namespace SsTraj
