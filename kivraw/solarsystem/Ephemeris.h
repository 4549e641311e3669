// The ephemeris window and its tables.
#pragma once

#include <QString>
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

// What the window needs of the windows around it. The base class does what
// the program does without a main window; the main window registers its date
// picker with SetEphemerisHost (mainwindow/SolarSystemHost.cpp), and a test's
// stand-in (testsupport/SolarSystemStandIn.h) goes in front of either.
class EphemerisHost {
 public:
  virtual ~EphemerisHost() = default;
  // The calendar: the Julian day chosen from `startJd`, or nothing after
  // Cancel. Here none: the calendar pictures keep the box as it is.
  virtual std::optional<double> PickDate(double startJd);
  // The save dialog with `filter`: the chosen path, empty after Cancel. It
  // asks no overwrite question of its own. QFileDialog.
  virtual QString ChooseSaveFile(const QString& filter);
  // The page setup in printing mode: true to print. The printing
  // subsystem's page setup.
  virtual bool PageSetup();
  // The printer the table goes to; nullptr when the user cancelled. The
  // printer chosen in the page setup or, when none is installed, the PDF
  // file the user names.
  virtual std::unique_ptr<QPrinter> MakePrinter();
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
EphemerisHost* SetEphemerisHost(EphemerisHost* host);
// The registered host, else the program's own; never a null reference.
EphemerisHost& CurrentEphemerisHost();

}  // namespace Ephemeris
