#include "FramedDisplay.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <signal.h>
#include <sys/prctl.h>

namespace contracttest {

namespace {

constexpr int kServerMs = 90000;  // the X server names its display (a loaded two-core machine)
constexpr int kXpropMs = 30000;  // one xprop run to its end
constexpr int kStopMs = 10000;   // a program asked to end has ended
constexpr int kPollMs = 100;     // between two looks at the root window
constexpr qint64 kPrintedTail = 6000;  // what of a program's output a message quotes, from its end

constexpr char kServerLog[] = "xvfb.log";
constexpr char kWindowManagerLog[] = "openbox.log";

// Run in the started program before it runs: a test killed at its time limit
// takes the X server and the window manager with it.
void EndWithTheTest() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

// Whether a window manager manages the screen of the display `env` names:
// it names its check window on the root window once it does.
bool Managed(const QProcessEnvironment& env) {
  QProcess xprop;
  xprop.setProcessEnvironment(env);
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  if (!xprop.waitForFinished(kXpropMs)) {
    xprop.kill();
    xprop.waitForFinished(kStopMs);
    return false;
  }
  return xprop.exitStatus() == QProcess::NormalExit && xprop.exitCode() == 0 &&
         xprop.readAllStandardOutput().contains('#');
}

// Whether `p` has ended. QProcess learns of a child's end only inside one of
// its waits or the event loop, neither of which runs here otherwise: its
// state() alone would say "running" for a program long gone.
bool Ended(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return true;
  p.waitForFinished(0);
  return p.state() == QProcess::NotRunning;
}

void StopProgram(QProcess& p) {
  if (Ended(p)) return;
  p.terminate();
  if (!p.waitForFinished(kStopMs)) {
    p.kill();
    p.waitForFinished(kStopMs);
  }
}

// How `p` stands: still running, or how it ended.
QString Standing(QProcess* p, const QString& name) {
  if (!p) return name + QStringLiteral(" was not started");
  if (!Ended(*p)) return QStringLiteral("%1 is still running (pid %2)").arg(name).arg(p->processId());
  if (p->error() == QProcess::FailedToStart)
    return QStringLiteral("%1 did not start: %2").arg(name, p->errorString());
  if (p->exitStatus() == QProcess::CrashExit) return QStringLiteral("%1 ended by a signal").arg(name);
  return QStringLiteral("%1 ended with exit code %2").arg(name).arg(p->exitCode());
}

// What a program printed into `path` (its end, when long).
QString Printed(const QString& path, const QString& name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return name + QStringLiteral(" printed nothing");
  if (file.size() > kPrintedTail) file.seek(file.size() - kPrintedTail);
  const QString text = QString::fromLocal8Bit(file.readAll()).trimmed();
  if (text.isEmpty()) return name + QStringLiteral(" printed nothing");
  return QStringLiteral("%1 printed:\n%2").arg(name, text);
}

}  // namespace

WindowManagedDisplay::~WindowManagedDisplay() { Stop(); }

bool WindowManagedDisplay::Start(int limitMs) {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    QString failure;
    if (StartOnce(limitMs, &failure)) return true;
    failures_ << QStringLiteral("Start %1%2: %3.\n%4")
                     .arg(attempt)
                     .arg(display_.isEmpty() ? QString() : QStringLiteral(" on display ") + display_, failure, Report());
    Stop();
  }
  return false;
}

QProcessEnvironment WindowManagedDisplay::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  return env;
}

bool WindowManagedDisplay::StartOnce(int limitMs, QString* failure) {
  display_.clear();
  scratch_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kivra-framed-display-XXXXXX"));
  if (!scratch_->isValid()) {
    *failure = QStringLiteral("no folder for the programs' output: ") + scratch_->errorString();
    return false;
  }
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  server_ = std::make_unique<QProcess>();
  server_->setStandardErrorFile(scratch_->filePath(QLatin1String(kServerLog)));
  server_->setChildProcessModifier(EndWithTheTest);
  // The server picks a free display and names it on its output once it
  // takes clients. Without -noreset it starts afresh, its keymap compiled
  // again, whenever its last client leaves: each look at the root window
  // before openbox is connected would cost a whole new start of the server
  // (a second and more on a busy machine), with openbox connecting amid them.
  server_->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QByteArray number;
  QElapsedTimer waited;
  waited.start();
  while (!number.contains('\n') && waited.elapsed() < kServerMs && !Ended(*server_)) {
    server_->waitForReadyRead(200);
    number += server_->readAllStandardOutput();
  }
  if (!number.contains('\n')) {
    *failure = Ended(*server_) ? QStringLiteral("the X server ended before it named its display")
                               : QStringLiteral("the X server did not name its display within %1 s").arg(kServerMs / 1000);
    return false;
  }
  display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

  // Openbox reads its settings from the home and configuration folders it is
  // given and registers with a session manager it finds: a folder of its own
  // and none, so that it starts the same everywhere.
  QProcessEnvironment env = Environment();
  for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    const QString path = scratch_->filePath(QString::fromLatin1(folder).toLower());
    QDir().mkpath(path);
    env.insert(QString::fromLatin1(folder), path);
  }
  env.remove(QStringLiteral("SESSION_MANAGER"));
  const WindowManager wm = windowManager_.value_or(
      WindowManager{QStandardPaths::findExecutable(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")}});
  wm_ = std::make_unique<QProcess>();
  wm_->setProcessEnvironment(env);
  wm_->setProcessChannelMode(QProcess::MergedChannels);
  wm_->setStandardOutputFile(scratch_->filePath(QLatin1String(kWindowManagerLog)));
  wm_->setChildProcessModifier(EndWithTheTest);
  wm_->start(wm.program, wm.arguments);
  waited.restart();
  for (;;) {
    if (Managed(env)) return true;
    if (Ended(*wm_)) {
      *failure = QStringLiteral("openbox ended before it managed the screen");
      return false;
    }
    if (Ended(*server_)) {
      *failure = QStringLiteral("the X server ended before openbox managed the screen");
      return false;
    }
    if (waited.elapsed() >= limitMs) {
      *failure = QStringLiteral("openbox did not manage the screen within %1 s (no _NET_SUPPORTING_WM_CHECK on the root window)")
                     .arg(limitMs / 1000);
      return false;
    }
    // The pause notices openbox's end at once.
    wm_->waitForFinished(kPollMs);
  }
}

QString WindowManagedDisplay::Report() const {
  const QString dir = scratch_ ? scratch_->path() : QString();
  return QStringList{Standing(wm_.get(), QStringLiteral("openbox")),
                     Printed(dir + QLatin1Char('/') + QLatin1String(kWindowManagerLog), QStringLiteral("openbox")),
                     Standing(server_.get(), QStringLiteral("the X server")),
                     Printed(dir + QLatin1Char('/') + QLatin1String(kServerLog), QStringLiteral("the X server"))}
      .join(QStringLiteral("\n"));
}

void WindowManagedDisplay::Stop() {
  if (wm_) StopProgram(*wm_);
  if (server_) StopProgram(*server_);
  wm_.reset();
  server_.reset();
}

}  // namespace contracttest
