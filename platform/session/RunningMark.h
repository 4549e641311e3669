// Whether Kivraw is running, for Reset: a change of the settings key that a
// running program would write over at its exit must not be made then.
//
// Kivraw holds a shared advisory lock (flock) on the file "kivraw.running"
// in the registry's root folder for its whole run; several running programs
// hold it together. Reset asks for the exclusive lock on the same file,
// without waiting: refused while any program holds the shared one. A
// program that starts while Reset holds the exclusive lock waits for it,
// within a bound, and does not start when it is not let go. The
// system drops a lock when its process ends, crash included, so a file left
// behind marks nothing; the file itself is never removed (a removal would
// race with a program taking it).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace platform::session {

inline constexpr const char* kRunningMarkName = "kivraw.running";

// How long a start waits for the mark while another process holds it
// alone: Reset holds it while it changes the key, at most the settings
// file's own wait (30 s) and the change; anything longer is a process that
// keeps it.
inline constexpr std::chrono::milliseconds kStartMarkWait{60000};

// How a start waits for the mark that another process holds alone: calls
// `tryLock` (which never blocks) until it gives true, and then gives true;
// false when the wait ended first (its bound, or the user gave it up),
// having told the user why where it was not the user's choice.
using MarkWait = std::function<bool(const std::function<bool()>& tryLock)>;
// The wait without a window: tries, sleeping between them, for at most
// kStartMarkWait.
bool WaitForMarkBySleeping(const std::function<bool()>& tryLock);

// Opens the mark's file as open(2) does: a descriptor, or -1 with errno set.
// Tests give one that fails as the file of another user would.
using MarkOpen = int (*)(const char* path, int flags, mode_t mode);
int OpenMarkFile(const char* path, int flags, mode_t mode);

// Held by Kivraw from start to end. `folder` (the registry root) is created
// readable by the user only when missing. The file is opened for reading
// only, which is all a lock needs, and created when missing: a mark left by
// a run under another user, which this one may not write, still marks it.
// When the file can be neither opened nor made the program runs unmarked
// (Held() false): it cannot be told apart then, and the settings it would
// write could not be written either. While Reset changes the key (or any
// process holds the file's lock alone) the mark is waited for by `wait`;
// a wait that ends first leaves the mark not held and WaitedInVain() true:
// the program must not start then, as the key may be changing under it.
class RunningMark {
 public:
  explicit RunningMark(const std::filesystem::path& folder, MarkOpen openFile = OpenMarkFile,
                       const MarkWait& wait = WaitForMarkBySleeping);
  ~RunningMark();
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;
  bool Held() const { return fd_ >= 0; }
  bool WaitedInVain() const { return waitedInVain_; }

 private:
  int fd_ = -1;
  bool waitedInVain_ = false;
};

// Held by Reset while it changes the settings key: the exclusive lock on
// the mark's file, opened for writing where this user may (NFS grants an
// exclusive lock only then). Waits for nothing: a
// program that starts meanwhile waits for the key's change to end, at the
// start of its run, before it reads its settings.
class SoleUse {
 public:
  enum class State {
    Sole,     // no program is running; none can start until this ends
    Running,  // a program holds its mark: change nothing
    Unknown,  // the mark's file can be neither opened nor made (no folder)
  };
  explicit SoleUse(const std::filesystem::path& folder, MarkOpen openFile = OpenMarkFile);
  ~SoleUse();
  SoleUse(const SoleUse&) = delete;
  SoleUse& operator=(const SoleUse&) = delete;
  State Result() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unknown;
};

}  // namespace platform::session
