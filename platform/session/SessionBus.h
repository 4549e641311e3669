// Whether the desktop's message bus can be reached at all, and leaving it
// alone while a window is made when it cannot.
//
// Qt's menu bar asks the session bus whether the desktop shows menus in a
// bar of its own. With no bus address in the environment and no bus socket
// in the user's runtime folder, the bus library starts dbus-launch to find
// or start a bus for the X display; where dbus-launch is not installed at
// all that start fails after forking the whole program and trying every
// folder of PATH — on each start, for an answer known beforehand (no bus,
// so no such menu bar). The bus's own "disabled:" address gives the same
// answer without the attempt.
#pragma once

#include <QByteArray>
#include <functional>

namespace platform::session {

// What the decision looks at: the environment's bus address (unset when
// `addressSet` is false), the runtime folder and PATH, and whether a file
// exists (a seam for tests).
struct BusEnvironment {
  bool addressSet = false;
  QByteArray runtimeFolder;  // XDG_RUNTIME_DIR, empty when unset
  QByteArray path;           // PATH, empty when unset
  std::function<bool(const QByteArray&)> exists;
};

// The process's own environment and file system.
BusEnvironment CurrentBusEnvironment();

// True only when the session bus certainly cannot be reached: no address
// given, no "bus" socket in the runtime folder, and no dbus-launch in the
// bus library's own folder (/usr/bin), /bin, /usr/local/bin or any PATH
// folder (an empty PATH entry being the current folder).
bool SessionBusUnreachable(const BusEnvironment& environment);

// While it lives, and only when the session bus cannot be reached, the bus
// address is "disabled:"; it is unset again at the end.
class NoBusAttempt {
 public:
  explicit NoBusAttempt(const BusEnvironment& environment);
  ~NoBusAttempt();
  NoBusAttempt(const NoBusAttempt&) = delete;
  NoBusAttempt& operator=(const NoBusAttempt&) = delete;

 private:
  bool set_ = false;
};

}  // namespace platform::session
