#include "solarsystem/Ephemeris.h"

#include <QFileDialog>
#include <QPointer>
#include <QPrinter>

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

Services DefaultServices() {
  Services s;
  s.chooseSaveFile = [](const QString& filter) {
    return QFileDialog::getSaveFileName(nullptr, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };
  s.pageSetup = [] { return Print::ConfirmPageSetup(); };
  s.makePrinter = [] { return Print::MakeListPrinter(); };
  return s;
}

}  // namespace

Services& CurrentServices() {
  static Services services = DefaultServices();
  return services;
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
