// Waiting for an import's parse while the windows keep answering: the parse
// runs on a worker thread; the window's thread turns its event loop, and a
// modal progress box counts the records written so far and offers Cancel.
// The table is touched only after the wait, on the window's thread, and only
// when the parse ended (never when it was cancelled).
#pragma once

#include <filesystem>
#include <optional>

#include "asteroids/ElementFiles.h"

class QWidget;

namespace ToolAC {

// Runs `job` on a worker thread and waits for it, with the progress box over
// `parent` (shown when the parse lasts longer than a moment; until then user
// input waits in the queue). `output` is the parser's output file, whose size
// gives the count shown. Nothing when the user cancelled: the parse then
// finishes on its own and `discard` runs on the worker right after it.
std::optional<ParseOutcome> WaitForParse(QWidget* parent, const std::filesystem::path& output, ParseJob job,
                                         std::function<void()> discard);

// WaitForParse as an ElementStore's waiter.
ParseWaiter ProgressWaiter(QWidget* parent, const std::filesystem::path& output, bool* cancelled = nullptr);

// Waits for a parse that a cancelled import left running (its output file is
// the next import's too). Called before every parse and at exit.
void FinishCancelledParse();

}  // namespace ToolAC
