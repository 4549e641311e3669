// The start's wait for the running mark (platform/session/RunningMark.h)
// while Reset changes the settings, or while another process keeps the
// mark's file locked alone: without it the program showed nothing at all
// for as long as the lock was kept.
//
// Someone at the screen sees a small window saying what the start waits
// for, with Cancel; the wait lasts at most its bound, and a wait that runs
// out tells why the program does not start and what to do. An unattended
// run (no window system) waits the same bound by sleeping and tells the
// same through the installed message sink. The wait runs in `main` before
// any window, timer or queued call of the program exists: its event loop
// can run nothing of the program's own.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>

#include "platform/session/RunningMark.h"

namespace MainWindow {

// The wait for the mark's file `markFile`, at most `bound`, in a window
// when `attended`. False when the user cancelled (nothing told) or the
// bound ran out (told: 5929).
platform::session::MarkWait StartMarkWait(std::filesystem::path markFile, bool attended,
                                          std::chrono::milliseconds bound = platform::session::kStartMarkWait);

// The object names of the wait's window and of its label that shows the
// mark file's path, for tests that look for them.
inline constexpr const char* kStartWaitName = "startWaitBox";
inline constexpr const char* kStartWaitPathName = "startWaitPath";

// The lines `path` is shown in, none wider than `width` pixels in `metrics`
// (but a single letter): broken after a '/' where one is on the line,
// else, for a name wider than a line (a name may have 255 bytes), between
// two of its letters (grapheme clusters, never inside one). Joined they are
// `path` again; a path is a single word to the toolkit's line breaking, so
// that a label left to break it grew with the path beyond the screen.
QStringList PathLines(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace MainWindow
