/*
 * Creates the one ephemeris window when it is first needed and gives it the services it asks of
 * its surroundings. ShowEphemeris and LoadHidden both go through Loaded, so they share one window,
 * while Window only looks and may return null. The base EphemerisHost answers with the program's
 * own dialogs and printer until SetEphemerisHost puts another host in front.
 */
#include "solarsystem/Ephemeris.h"

#include <QPointer>
#include <QPrinter>

#include "printing/Print.h"
#include "settings/CommonDialogs.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/SystemServices.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/fmEphemeris.h"

namespace Ephemeris {
namespace {

QPointer<fmEphemeris>& EphemerisWindow() { return WindowRegistry::Slot<fmEphemeris>(); }

fmEphemeris* Loaded() {
  // The slot is a QPointer, so it reads null again once the window has been deleted, and the next
  // call builds a new one.
  if (!EphemerisWindow()) EphemerisWindow() = new fmEphemeris(nullptr);
  return EphemerisWindow();
}

// The program's own host and the one registered in front of it.
Global::HostSlot<EphemerisHost>& Slot() {
  static Global::HostSlot<EphemerisHost> slot;
  return slot;
}

}  // namespace

std::optional<double> EphemerisHost::PickDate(double /*startJd*/) { return std::nullopt; }

QString EphemerisHost::ChooseSaveFile(const QString& filter) {
  CommonDialogs::FileRequest request;
  request.save = true;
  request.filters = QStringList{filter};
  return CommonDialogs::ChooseFile(request);
}

bool EphemerisHost::PageSetup() { return Print::ConfirmPageSetup(); }

std::unique_ptr<QPrinter> EphemerisHost::MakePrinter() { return Print::MakeListPrinter(); }

EphemerisHost* SetEphemerisHost(EphemerisHost* host) { return Slot().Set(host); }

EphemerisHost& CurrentEphemerisHost() { return Slot().Current(); }

void LoadHidden() { Loaded(); }

fmEphemeris* Window() { return EphemerisWindow(); }

void ShowEphemeris() {
  System::ShowInFront(Loaded());
}

}  // namespace Ephemeris
