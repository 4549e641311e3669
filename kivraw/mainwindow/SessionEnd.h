// A logout, a shutdown or a closed terminal (SIGTERM, SIGHUP) ends the
// program as File > Exit does: the telescope stopped and let go of within
// the exit's own bounds, the tool windows unloaded, the settings saved.
//
// The exit runs from the top-level event loop, never inside the signal
// handler nor inside a nested loop (a box, a dialog, an import's or a
// transfer's wait), whose windows the exit would delete under it: the
// signal first ends every nested loop as its Cancel does (System::
// EndNestedLoops), and the exit follows once control is back at the top.
// From the signal on no box waits for an answer. One asked for during the
// start-up ends what the start-up shows (the Welcome window) and waits for
// the start-up's end, so that the settings saved are never those of a
// half-made start.
#pragma once

#include <QTimer>

#include "platform/session/EndSignals.h"

class fmMainWindow;

namespace MainWindow {

class SessionEnd {
 public:
  // Catches the signals from now on; `window` outlives this object.
  explicit SessionEnd(fmMainWindow& window);
  // The start-up is over: an end asked for during it is carried out as soon
  // as the top-level event loop runs, the later ones once the nested loops
  // under way have ended.
  void StartUpOver();
  bool Catching() const { return signals_.Catching(); }

 private:
  void EndAsked();
  void Tick();
  fmMainWindow& window_;
  bool startUpOver_ = false;
  bool asked_ = false;
  // Asks the nested loops to end again and again (a window opened while the
  // first ones closed) until control is back at the top-level loop.
  QTimer ticker_;
  platform::session::EndSignals signals_;
};

}  // namespace MainWindow
