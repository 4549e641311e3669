#include "solarsystem/SsTraj.h"

#include <QApplication>
#include <QPointer>

#include "settings/MainServices.h"
#include "settings/CommonDialogs.h"
#include "settings/WindowRegistry.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/fmSsTraj.h"

namespace SsTraj {
namespace {

QPointer<fmSsTraj>& SsTrajWindow() { return WindowRegistry::Slot<fmSsTraj>(); }

}  // namespace

Services& CurrentServices() {
  static Services services{
      [](double startJd) -> std::optional<double> {
        return Ephemeris::CurrentEphemerisHost().PickDate(startJd);
      },
      [] { Global::MainWindowServices().SetMainButton("solsyspaths", true); }};
  return services;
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
