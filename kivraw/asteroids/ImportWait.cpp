#include "asteroids/ImportWait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <memory>
#include <mutex>
#include <thread>

#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"

namespace ToolAC {
namespace {

constexpr int kPollMs = 40;        // how often the count is read
constexpr int kShowAfterMs = 250;  // a short parse ends before any box appears

// What the worker and the window's thread share.
struct ParseState {
  std::mutex mutex;
  bool done = false;
  ParseOutcome outcome;
  // The waiting thread's event loop, woken by the worker as it ends so that
  // the end is taken at once, not at the next tick; null once nobody waits
  // (a cancelled parse may end after the application).
  QAbstractEventDispatcher* waiter = nullptr;
};

// The one worker: a new parse waits for a cancelled one. Joined at exit, so
// no parse is cut off midway.
struct Worker {
  std::thread thread;
  ~Worker() {
    if (thread.joinable()) thread.join();
  }
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

// Places the box centred on the window that asked before anything shows it
// (its own timer or the wait): left to the window manager, a box shown
// while the import dialog was going away once stood at the screen's
// top-left corner.
void PlaceOver(QProgressDialog& box, QWidget* asker) {
  QWidget* window = asker != nullptr ? asker->window() : nullptr;
  if (window == nullptr || !window->isVisible()) return;
  box.adjustSize();
  box.move(window->frameGeometry().center() - QPoint(box.width() / 2, box.height() / 2));
}

}  // namespace

void FinishCancelledParse() {
  Worker& worker = TheWorker();
  if (worker.thread.joinable()) worker.thread.join();
}

std::optional<ParseOutcome> WaitForParse(QWidget* parent, ParseJob job, ParseCount count) {
  FinishCancelledParse();
  auto state = std::make_shared<ParseState>();
  state->waiter = QAbstractEventDispatcher::instance();
  TheWorker().thread = std::thread([state, job = std::move(job)]() mutable {
    const ParseOutcome outcome = job();
    job = nullptr;  // what a cancelled parse read goes now, not at the next import
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->outcome = outcome;
    if (state->waiter) state->waiter->wakeUp();
  });

  QProgressDialog box(parent);
  box.setObjectName(QStringLiteral("importProgress"));
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(Messages::Text(550));
  box.setCancelButtonText(Messages::Text(297));
  box.setRange(0, 0);  // the length of a parse is not known: a moving bar
  box.setAutoClose(false);
  box.setAutoReset(false);
  box.setMinimumDuration(kShowAfterMs);  // the box's own timer shows it then
  box.setLabelText(Messages::Text(578));
  PlaceOver(box, parent);
  bool cancelRequested = false;
  QObject::connect(&box, &QProgressDialog::canceled, [&] { cancelRequested = true; });

  // The pointer may be the hourglass of the caller; the box needs the arrow.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  QTimer tick;  // wakes the loop to read the count and look for the end
  tick.start(kPollMs);
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  // The program's end waits until this loop has returned: it deletes the
  // window this box belongs to.
  const System::PumpingWait pumping;
  std::optional<ParseOutcome> result;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->done) {
        result = state->outcome;
        break;
      }
      // The program ending by itself cancels as the box's Cancel does.
      if (cancelRequested || box.wasCanceled() || System::ProgramEnding()) break;
    }
    if (!box.isVisible() && clock.elapsed() >= kShowAfterMs) box.show();
    if (box.isVisible()) {
      box.setLabelText(Messages::Text(578) + QStringLiteral("\n") + Messages::Text(5995) +
                       QString::number(count ? count() : 0));
    }
    // Until the box is up (and makes the other windows modal-blocked), user
    // input stays queued; paints, timers and the window manager are served.
    loop.processEvents(box.isVisible() ? QEventLoop::WaitForMoreEvents
                                       : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->waiter = nullptr;
  }
  QApplication::restoreOverrideCursor();
  // The window the box stood over is the active one again at once: the
  // window manager's activation comes later, and the messages that follow
  // (a format error, the list's length) would stand over the main window.
  if (box.isVisible()) {
    box.hide();
    QWidget* window = parent != nullptr ? parent->window() : nullptr;
    if (window != nullptr && window->isVisible()) QApplication::setActiveWindow(window);
  }
  if (result) FinishCancelledParse();  // the worker has ended: reap it now
  return result;
}

ParseWaiter ProgressWaiter(QWidget* parent, bool* cancelled) {
  return [parent, cancelled](ParseJob job, ParseCount count) {
    std::optional<ParseOutcome> outcome = WaitForParse(parent, std::move(job), std::move(count));
    if (cancelled) *cancelled = !outcome;
    return outcome;
  };
}

}  // namespace ToolAC
