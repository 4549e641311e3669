#include "solarsystem/Ephemeris.h"

#include <QFileDialog>
#include <QPointer>
#include <QPrinter>
#include <utility>

#include "printing/Print.h"
#include "settings/SettingTables.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/fmEphemeris.h"

namespace Ephemeris {
namespace {

QPointer<fmEphemeris>& EphemerisWindow() { return WindowRegistry::Slot<fmEphemeris>(); }

fmEphemeris* Loaded() {
  if (!EphemerisWindow()) EphemerisWindow() = new fmEphemeris(nullptr);
  return EphemerisWindow();
}

// The program's own host and the one registered in front of it.
struct HostSlot {
  EphemerisHost program;
  EphemerisHost* registered = nullptr;
};

HostSlot& Slot() {
  static HostSlot slot;
  return slot;
}

}  // namespace

std::optional<double> EphemerisHost::PickDate(double /*startJd*/) { return std::nullopt; }

QString EphemerisHost::ChooseSaveFile(const QString& filter) {
  return QFileDialog::getSaveFileName(nullptr, QString(), QString(), filter, nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

bool EphemerisHost::PageSetup() { return Print::ConfirmPageSetup(); }

std::unique_ptr<QPrinter> EphemerisHost::MakePrinter() { return Print::MakeListPrinter(); }

EphemerisHost* SetEphemerisHost(EphemerisHost* host) { return std::exchange(Slot().registered, host); }

EphemerisHost& CurrentEphemerisHost() {
  HostSlot& slot = Slot();
  return slot.registered ? *slot.registered : slot.program;
}

void LoadHidden() { Loaded(); }

fmEphemeris* Window() { return EphemerisWindow(); }

void ShowEphemeris() {
  fmEphemeris* w = Loaded();
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace Ephemeris
