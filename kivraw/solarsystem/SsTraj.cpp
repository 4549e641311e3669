#include "solarsystem/SsTraj.h"

#include <QApplication>
#include <QPointer>
#include <utility>

#include "settings/CommonDialogs.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/fmSsTraj.h"

namespace SsTraj {
namespace {

QPointer<fmSsTraj>& SsTrajWindow() { return WindowRegistry::Slot<fmSsTraj>(); }

// The program's own host and the one registered in front of it.
struct HostSlot {
  SsTrajHost program;
  SsTrajHost* registered = nullptr;
};

HostSlot& Slot() {
  static HostSlot slot;
  return slot;
}

}  // namespace

std::optional<double> SsTrajHost::PickDate(double startJd) {
  return Ephemeris::CurrentEphemerisHost().PickDate(startJd);
}

SsTrajHost* SetSsTrajHost(SsTrajHost* host) { return std::exchange(Slot().registered, host); }

SsTrajHost& CurrentSsTrajHost() {
  HostSlot& slot = Slot();
  return slot.registered ? *slot.registered : slot.program;
}

fmSsTraj* Window() { return SsTrajWindow(); }

fmSsTraj& Dialog() {
  if (!SsTrajWindow()) SsTrajWindow() = new fmSsTraj(nullptr);
  return *SsTrajWindow();
}

void ShowSsTraj() {
  QWidget* owner = CommonDialogs::MainWindowWidget();
  if (!owner) owner = QApplication::activeWindow();
  fmSsTraj& d = Dialog();
  if (owner && owner != &d) d.move(owner->frameGeometry().center() - QPoint(d.width() / 2, d.height() / 2));
  d.exec();
}

}  // namespace SsTraj
