// SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal) turned into
// a request that the event loop hears, so that the program can end the way
// its own Exit does instead of where the signal found it.
//
// The handler only writes one byte to a pipe (write(2) is async-signal-safe
// and keeps errno as it was); a QSocketNotifier on the other end reads it on
// the thread that made the object, inside whichever event loop runs there,
// and calls `requested` once, with the first signal's number. Signals that
// follow are read and dropped: the end is under way and keeps its own
// bounds; SIGKILL stays the way to cut it short.
//
// The handler also sets a flag that any thread may read at once: a long
// step that turns no event loop (and so cannot hear the request until it
// has ended) looks at it to stop early.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::session {

class EndSignals {
 public:
  // Catches SIGTERM and SIGHUP from now on, except one the process was
  // started with ignored (nohup), which stays ignored. One object at a
  // time: a second one made while another lives catches nothing
  // (Catching() false).
  explicit EndSignals(std::function<void(int signal)> requested);
  // Gives both signals back the handling they had before.
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
  bool Catching() const { return catching_; }
  // True from the moment a caught signal came, before the event loop has
  // heard it, until the catching object is gone; never for a signal left
  // ignored. Lock-free: safe from any thread and inside a signal handler.
  static bool Requested();

 private:
  void Drain();
  std::function<void(int)> requested_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int readFd_ = -1;
  bool catching_ = false;
  bool told_ = false;
};

}  // namespace platform::session
