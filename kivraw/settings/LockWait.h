// The program's side of the locks that copies of the program share over a
// file they all write (platform/registry/FileLock.h): the wait for another
// copy's lock, shown to the user, and what a save that took no lock tells.
//
// The wait is a box of the program (WindowOwner::BoxStanding) with a Cancel
// button, whose own event loop runs while a timer asks for the lock without
// blocking: the windows repaint, the telescope's sequence goes on from its
// timers and the hand controller's red stop answers, as under any box, and
// every other command waits behind the box. The program's end never runs
// inside it: asked to end, the program cancels it as its Cancel does
// (System::EndNestedLoops), and the save that waited fails and says so.
// Where no box may stand (inside a box-free step, once the program is
// ending, off the windows' thread, with no window system) the wait sleeps
// between tries and turns no event loop.
#pragma once

#include <QString>
#include <filesystem>

#include "platform/registry/FileLock.h"
#include "platform/registry/Registry.h"
#include "settings/System.h"

namespace System {

// While it lives, waits for a lock another copy holds are the box above
// (installed as the process's LockWaiter); the previous waiter afterwards.
class LockWaitBox {
 public:
  LockWaitBox();
  ~LockWaitBox();
  LockWaitBox(const LockWaitBox&) = delete;
  LockWaitBox& operator=(const LockWaitBox&) = delete;
  // The box's object name, for tests that look for it.
  static constexpr const char* kObjectName = "lockWaitBox";

 private:
  platform::registry::LockWaiter* previous_ = nullptr;
};

// Why `file` was not written when its lock was not taken: another copy held
// it (6027), or the lock itself failed (6026) with its cause: a lock file
// this user may only read on a file system that locks only files open for
// writing (6029), else the lock file and the system's error. The file
// follows the first line.
QString LockFailureText(const platform::registry::LockFailure& failure, const QString& file);
// The box of that failure (warning icon).
MessageBox ComposeLockFailure(const platform::registry::LockFailure& failure, const QString& file);

// Said at the exit when the settings could not be written to `store`: the
// session's changes are lost and the settings file keeps what it held. For
// want of the lock, 6024 with the lock's cause; otherwise a full or
// read-only disc, 6025.
// When the folder could not be made (a file in its place, a home that
// cannot be written), 6015 with that folder and the system's reason.
void TellSettingsNotSaved(const platform::registry::Store& store);

// "<path>: <the system's reason for error>".
QString ReasonText(const QString& path, int error);
// The folder that could not be made and the system's reason.
QString FolderFailureText(const platform::FolderFailure& failure);
// Why the last change of `store` failed, on one or more lines: the folder
// that could not be made, the lock's failure, or the hive file and the
// system's reason of its write; empty when it did not fail for any of these.
QString StoreFailureText(const platform::registry::Store& store);

}  // namespace System
