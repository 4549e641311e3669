#include "asteroids/ImportWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "asteroids/AcRecord.h"
#include "settings/StringTable.h"

namespace ToolAC {
namespace {

constexpr int kPollMs = 40;        // how often the count is read and the end looked for
constexpr int kShowAfterMs = 250;  // a short parse ends before any box appears

// What the worker and the window's thread share.
struct ParseState {
  std::mutex mutex;
  bool done = false;
  bool cancelled = false;
  ParseOutcome outcome;
  std::function<void()> discard;
};

// The one worker: a new parse waits for a cancelled one, whose output file
// it would write too. Joined at exit, so no parse is cut off mid-write.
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

int32_t RecordsWritten(const std::filesystem::path& output) {
  struct stat st {};
  if (::stat(output.c_str(), &st) != 0) return 0;
  return static_cast<int32_t>(st.st_size / kAcRecordBytes);
}

}  // namespace

void FinishCancelledParse() {
  Worker& worker = TheWorker();
  if (worker.thread.joinable()) worker.thread.join();
}

std::optional<ParseOutcome> WaitForParse(QWidget* parent, const std::filesystem::path& output, ParseJob job,
                                         std::function<void()> discard) {
  FinishCancelledParse();
  auto state = std::make_shared<ParseState>();
  state->discard = std::move(discard);
  TheWorker().thread = std::thread([state, job = std::move(job)] {
    const ParseOutcome outcome = job();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->outcome = outcome;
    if (state->cancelled && state->discard) state->discard();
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
  bool cancelRequested = false;
  QObject::connect(&box, &QProgressDialog::canceled, [&] { cancelRequested = true; });

  // The pointer may be the hourglass of the caller; the box needs the arrow.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  QTimer tick;  // wakes the loop to read the count and look for the end
  tick.start(kPollMs);
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  std::optional<ParseOutcome> result;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->done) {
        result = state->outcome;
        break;
      }
      if (cancelRequested || box.wasCanceled()) {
        state->cancelled = true;  // the worker discards its output when it ends
        break;
      }
    }
    if (!box.isVisible() && clock.elapsed() >= kShowAfterMs) box.show();
    if (box.isVisible()) {
      box.setLabelText(Messages::Text(578) + QStringLiteral("\n") + Messages::Text(5995) +
                       QString::number(RecordsWritten(output)));
    }
    // Until the box is up (and makes the other windows modal-blocked), user
    // input stays queued; paints, timers and the window manager are served.
    loop.processEvents(box.isVisible() ? QEventLoop::WaitForMoreEvents
                                       : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
  QApplication::restoreOverrideCursor();
  if (result) FinishCancelledParse();  // the worker has ended: reap it now
  return result;
}

ParseWaiter ProgressWaiter(QWidget* parent, const std::filesystem::path& output, bool* cancelled) {
  return [parent, output, cancelled](ParseJob job, std::function<void()> discard) {
    std::optional<ParseOutcome> outcome = WaitForParse(parent, output, std::move(job), std::move(discard));
    if (cancelled) *cancelled = !outcome;
    return outcome;
  };
}

}  // namespace ToolAC
