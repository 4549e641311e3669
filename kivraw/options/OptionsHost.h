// What the options dialog, and only it, needs of the main window above it:
// the menu items and toolbar buttons it keeps in step with the settings, the
// legend changes of a square field, the wheel forwarding and the shared
// pickers. Other subsystems go up through Global::MainWindowServices().
// Without a host (tests, start-up before the window exists) every request is
// a no-op and every picker is cancelled.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "settings/MainServices.h"

class QWidget;

namespace Options {

// The block the date and time picker reads and fills (the main window's
// shared picker).
using PickedDateTime = Global::PickedDateTime;

class Host {
 public:
  virtual ~Host() = default;
  // Check mark of a menu item of the main window, set without running its command.
  virtual void SetMenuChecked(const char* /*item*/, bool /*checked*/) {}
  // tbMain button `key` pressed or released; enabled or disabled.
  virtual void SetMainButton(const char* /*key*/, bool /*pressed*/) {}
  virtual void SetMainButtonEnabled(const char* /*key*/, bool /*enabled*/) {}
  // tbSecondary button `key` ("hSym", "vSym").
  virtual void SetSecondaryButton(const char* /*key*/, bool /*pressed*/) {}
  virtual void SetSecondaryButtonEnabled(const char* /*key*/, bool /*enabled*/) {}
  // The "gridType" button menu: the entry of the current type (0
  // equatorial "gridTypeE", 1 azimuthal "gridTypeA") disabled, the other enabled.
  virtual void SetGridTypeEntries(int16_t /*gridType*/) {}
  // The rotation box txtRot: enabled with `text` (field map) or disabled and empty.
  virtual void SetRotationBox(bool /*fieldMap*/, const QString& /*text*/) {}
  // The Moon phase picture shown or hidden; hidden also stops the fast-planet timer.
  virtual void SetSolarSystemShown(bool /*shown*/) {}
  // Field_square changed: the legend row arranged again with one field size
  // (square) or the width and height box.
  virtual void SquareFieldChanged(bool /*square*/) {}
  // The tool tips of the legend row and both toolbars, by Display_tooltips_help.
  virtual void ApplyMainTooltips() {}
  // The wheel forwarding of the main window and the picture window.
  virtual void SetWheelForwarding(bool /*on*/) {}
  // Folder picker started at `start`; empty when cancelled.
  virtual QString PickFolder(const QString& /*start*/) { return {}; }
  // Open-file dialog with `filters` (the first chosen) started at `start`; empty when cancelled.
  virtual QString PickFile(const QStringList& /*filters*/, const QString& /*start*/) { return {}; }
  // Date and time picker started from `value`; false when cancelled.
  virtual bool PickDateTime(PickedDateTime& /*value*/) { return false; }
  // The window the dialog is centred on (nullptr: the screen).
  virtual QWidget* Owner() { return nullptr; }
};

// Registers the main window's host (nullptr when it goes away); returns the previous one.
Host* SetHost(Host* host);
// The registered host, or a do-nothing host; never nullptr.
Host& CurrentHost();

}  // namespace Options
