#include "platform/session/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

namespace platform::session {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};

// The pipe's writing end while an object catches, else -1: all the handler
// may look at.
std::atomic<int> g_endSignalWriteFd{-1};
// Set by the handler of a caught signal; read from any thread.
std::atomic<bool> g_endSignalRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch a lock-free atomic");
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");
struct sigaction g_previousEndActions[2];
// Which of the signals this run catches: one the caller ignored is left so.
bool g_endSignalCaught[2] = {false, false};

extern "C" void WriteEndSignal(int signal) {
  const int saved = errno;
  const int fd = g_endSignalWriteFd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    g_endSignalRequested.store(true, std::memory_order_relaxed);
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request: the byte can be lost.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void(int signal)> requested) : requested_(std::move(requested)) {
  if (g_endSignalWriteFd.load() >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  g_endSignalRequested.store(false);
  g_endSignalWriteFd.store(fds[1]);
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });
  struct sigaction action = {};
  action.sa_handler = WriteEndSignal;
  sigemptyset(&action.sa_mask);
  // A system call the signal interrupts goes on: the program itself decides
  // when to end.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    // Started under nohup (SIGHUP ignored) or by a caller that ignores
    // SIGTERM: the caller's choice stands, as a shell's ignored signals stay
    // ignored in what it starts.
    g_endSignalCaught[i] = false;
    if (::sigaction(kEndSignals[i], nullptr, &g_previousEndActions[i]) != 0) continue;
    if (!(g_previousEndActions[i].sa_flags & SA_SIGINFO) && g_previousEndActions[i].sa_handler == SIG_IGN) continue;
    g_endSignalCaught[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
  }
  catching_ = true;
}

EndSignals::~EndSignals() {
  if (!catching_) return;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    if (g_endSignalCaught[i]) ::sigaction(kEndSignals[i], &g_previousEndActions[i], nullptr);
    g_endSignalCaught[i] = false;
  }
  notifier_.reset();
  const int writeFd = g_endSignalWriteFd.exchange(-1);
  ::close(writeFd);
  ::close(readFd_);
  g_endSignalRequested.store(false);
}

bool EndSignals::Requested() { return g_endSignalRequested.load(std::memory_order_relaxed); }

void EndSignals::Drain() {
  unsigned char bytes[64];
  int first = 0;
  for (;;) {
    const ssize_t n = ::read(readFd_, bytes, sizeof bytes);
    if (n > 0) {
      if (first == 0) first = bytes[0];
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (first == 0 || told_) return;
  told_ = true;
  if (requested_) requested_(first);
}

}  // namespace platform::session
