// The one way up from the subsystems to the main window: the shared date
// picker, the toolbar buttons, menu check marks and legend pictures kept in
// step with the settings, and the window that owns boxes and dialogs. The
// main window implements it and registers itself; without it (tests, Reset,
// the start-up before the window exists) every request is a no-op, every
// picker is cancelled and boxes have no owner. The options dialog keeps its
// own host (options/OptionsHost.h) for what only it asks.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace Global {

// The block the date and time picker reads and fills.
struct PickedDateTime {
  int16_t day = 1, month = 1, year = 2000, hour = 0, minute = 0;
  double seconds = 0;
  // The fields are the site's legal time (a fixed date typed as local
  // time), not universal time: the picker's "Now" gives the same form.
  bool siteLegalTime = false;
  // The window the picker is opened from, which owns it (nullptr: the main window).
  QWidget* opener = nullptr;
};

class MainServices {
 public:
  virtual ~MainServices() = default;
  // Date and time picker started from `value`; false when cancelled.
  virtual bool PickDateTime(PickedDateTime& /*value*/) { return false; }
  // tbMain button `key` pressed or released, without running its command.
  virtual void SetMainButton(const char* /*key*/, bool /*pressed*/) {}
  // tbSecondary button `key` ("hSym", "vSym") enabled or disabled.
  virtual void SetSecondaryButtonEnabled(const char* /*key*/, bool /*enabled*/) {}
  // The rotation box txtRot: enabled with `text` (field map) or disabled and empty.
  virtual void SetRotationBox(bool /*fieldMap*/, const QString& /*text*/) {}
  // Check mark of a menu item, set without running its command.
  virtual void SetMenuChecked(const char* /*item*/, bool /*checked*/) {}
  // The legend row's Moon phase picture shown or hidden.
  virtual void ShowMoonPhase(bool /*shown*/) {}
  // The window that owns the program's boxes and dialogs (nullptr: none).
  virtual QWidget* Owner() { return nullptr; }
};

// Registers the main window (nullptr when it goes away); returns the previous one.
MainServices* SetMainServices(MainServices* services);
// The registered main window, or a do-nothing stand-in; never nullptr.
MainServices& MainWindowServices();

}  // namespace Global
