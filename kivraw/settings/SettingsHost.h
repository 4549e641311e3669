// What the settings layer needs of the main window. The main window
// registers itself with SetSettingsHost; without a host (tests, Reset) every
// request is a no-op.
#pragma once

namespace Global {

class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  // A configuration was loaded: the main window's start-up runs again so
  // that every table and window follows the new settings.
  virtual void RunStartupAgain() {}
  // The program was started to show an image: the main window stays hidden.
  virtual void HideMainWindow() {}
};

// Registers the main window (nullptr when it goes away); returns the previous host.
SettingsHost* SetSettingsHost(SettingsHost* host);
// The registered host, or a do-nothing host; never nullptr.
SettingsHost& Settings();

}  // namespace Global
