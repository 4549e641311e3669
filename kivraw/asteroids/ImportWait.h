// Waiting for an import's parse while the windows keep answering: the parse
// runs on a worker thread; the window's thread turns its event loop, and a
// modal progress box counts the records read so far and offers Cancel.
// The table is touched only after the wait, on the window's thread, and only
// when the parse ended (never when it was cancelled).
#pragma once

#include <optional>

#include "asteroids/ElementFiles.h"

class QWidget;

namespace ToolAC {

// Runs `job` on a worker thread and waits for it, with the progress box over
// `parent` (shown when the parse lasts longer than a moment; until then user
// input waits in the queue) showing `count`. Nothing when the user
// cancelled (or the program is ending): the caller then tells the parse to
// stop, and it ends on the worker at its next record.
std::optional<ParseOutcome> WaitForParse(QWidget* parent, ParseJob job, ParseCount count);

// WaitForParse as an ElementStore's waiter.
ParseWaiter ProgressWaiter(QWidget* parent, bool* cancelled = nullptr);

// Waits for a parse that a cancelled import left running (one worker at a
// time). Called before every parse and at exit.
void FinishCancelledParse();

}  // namespace ToolAC
