// What the solar-system tool windows take from the main window's dialogs.
#include "mainwindow/Dialogs.h"
#include "mainwindow/Modules.h"
#include "solarsystem/Ephemeris.h"

namespace Modules {

namespace {

// The ephemeris window's calendars open the main window's date picker.
class MainEphemerisHost final : public Ephemeris::EphemerisHost {
 public:
  std::optional<double> PickDate(double startJd) override {
    DateTimePickerData().StartFromJulianDate = -1;
    DateTimePickerData().JulianDate = startJd;
    DateTimePickerData().SiteLegalTime = 0;  // Julian days of universal time
    if (Dialogs::ShowDateTimePicker() != 0) return std::nullopt;
    return DateTimePickerData().JulianDate;
  }
};

}  // namespace

void InstallSolarSystemHost() {
  static MainEphemerisHost host;
  Ephemeris::SetEphemerisHost(&host);
}

}  // namespace Modules
