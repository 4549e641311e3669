// The ephemeris window and its tables.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class fmEphemeris;

namespace Ephemeris {

// fmEphemeris shown modeless: ephemeris tables of the Sun, Moon, planets, an asteroid or a comet.
void ShowEphemeris();
// Loads the window hidden (start-up, after the asteroid tool filled its table).
void LoadHidden();
// The loaded window, or nullptr.
fmEphemeris* Window();

// What the window needs of the windows around it. Each has a working
// default; the main window installs its own date picker, and tests answer
// every one of them without a modal window.
struct Services {
  // The calendar: the Julian day chosen from `startJd`, or nothing after
  // Cancel. Default: none (the calendar pictures keep the box as it is).
  std::function<std::optional<double>(double startJd)> pickDate;
  // The save dialog with `filter`: the chosen path, empty after Cancel. It
  // asks no overwrite question of its own. Default: QFileDialog.
  std::function<QString(const QString& filter)> chooseSaveFile;
  // The page setup in printing mode: true to print. Default: the printing
  // subsystem's page setup.
  std::function<bool()> pageSetup;
  // The printer the table goes to; nullptr when the user cancelled. Default:
  // the printer chosen in the page setup or, when none is installed, the PDF
  // file the user names.
  std::function<std::unique_ptr<QPrinter>()> makePrinter;
};
Services& CurrentServices();

}  // namespace Ephemeris
