// A logout, a shutdown or a closed terminal (SIGTERM, SIGHUP) ends the
// program as File > Exit does: the telescope stopped and let go of within
// the exit's own bounds, the tool windows unloaded, the settings saved. The
// exit runs from the event loop, never inside the signal handler; one asked
// for during the start-up waits until the start-up is over, so that the
// settings saved are never those of a half-made start.
#pragma once

#include "platform/session/EndSignals.h"

class fmMainWindow;

namespace MainWindow {

class SessionEnd {
 public:
  // Catches the signals from now on; `window` outlives this object.
  explicit SessionEnd(fmMainWindow& window);
  // The start-up is over: an end asked for during it is carried out as soon
  // as the event loop runs, the later ones at once.
  void StartUpOver();
  bool Catching() const { return signals_.Catching(); }

 private:
  void EndAsked();
  fmMainWindow& window_;
  bool startUpOver_ = false;
  bool asked_ = false;
  platform::session::EndSignals signals_;
};

}  // namespace MainWindow
