// What the solar-system tool windows take from the main window's dialogs.
#include "mainwindow/Dialogs.h"
#include "mainwindow/Modules.h"
#include "solarsystem/Ephemeris.h"

namespace Modules {

void InstallSolarSystemHost() {
  Ephemeris::CurrentServices().pickDate = [](double startJd) -> std::optional<double> {
    DateTimePickerData().StartFromJulianDate = -1;
    DateTimePickerData().JulianDate = startJd;
    if (Dialogs::ShowDateTimePicker() != 0) return std::nullopt;
    return DateTimePickerData().JulianDate;
  };
}

}  // namespace Modules
