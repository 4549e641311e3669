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
constexpr char kBusLog[] = "dbus.log";
constexpr char kWindowManagerLog[] = "window-manager.log";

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

std::optional<WindowManagedDisplay::WindowManager> WindowManagedDisplay::Known(const QString& name) {
  const auto found = [](const char* program) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    return path.isEmpty() ? QString::fromLatin1(program) : path;
  };
  if (name == QLatin1String("openbox"))
    return WindowManager{name, found("openbox"), {QStringLiteral("--sm-disable")}};
  // GNOME's window manager as an X11 one, as GNOME on Xorg runs it. It asks
  // the session bus for the desktop's services (all absent here, which it
  // takes in its stride).
  if (name == QLatin1String("mutter"))
    return WindowManager{name, found("mutter"),
                         {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")},
                         true};
  // GNOME Shell sets mutter's attach-modal-dialogs: a modal dialog is
  // fastened to the window it is transient for, placed on it, moved and
  // minimised with it, and never minimised alone.
  if (name == QLatin1String("mutter-gnome"))
    return WindowManager{name, found("mutter"),
                         {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")},
                         true, QByteArrayLiteral("[org/gnome/mutter]\nattach-modal-dialogs=true\n")};
  // Xfce's: it reads its settings from the Xfconf service, which the bus
  // starts; without a bus it ends at once. Its compositor off: it changes
  // nothing in the stacking or the focus, and costs a loaded machine dearly.
  if (name == QLatin1String("xfwm4"))
    return WindowManager{name, found("xfwm4"),
                         {QStringLiteral("--replace"), QStringLiteral("--compositor=off"),
                          QStringLiteral("--sm-client-disable")},
                         true};
  // KDE's, GNOME Flashback's and MATE's, for runs by hand (not installed by
  // the README's commands; marco needs MATE's settings schemas too).
  if (name == QLatin1String("kwin_x11") || name == QLatin1String("metacity") || name == QLatin1String("marco"))
    return WindowManager{name, found(name.toLatin1().constData()), {QStringLiteral("--replace")}, true};
  return std::nullopt;
}

QStringList WindowManagedDisplay::KnownNames() {
  return {QStringLiteral("openbox"), QStringLiteral("mutter"), QStringLiteral("xfwm4")};
}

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
  // Kept for a run by hand that needs the window manager's whole log (its
  // debug topics), not the end the report shows.
  if (qEnvironmentVariableIsSet("KIVRA_KEEP_DISPLAY_LOGS")) scratch_->setAutoRemove(false);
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
  // before the window manager is connected would cost a whole new start of the server
  // (a second and more on a busy machine), with the window manager connecting amid them.
  // Without -r a key the tests type is repeated by the server when its
  // release comes later than the repeat delay (660 ms), which a loaded
  // machine reaches: "7" typed into a box became "77".
  server_->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-r"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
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

  // The window manager reads its settings from the home and configuration
  // folders it is given and registers with a session manager it finds: a
  // folder of its own and none, so that it starts the same everywhere.
  const WindowManager wm = windowManager_.value_or(*Known(QStringLiteral("openbox")));
  QProcessEnvironment env = Environment();
  for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    const QString path = scratch_->filePath(QString::fromLatin1(folder).toLower());
    QDir().mkpath(path);
    env.insert(QString::fromLatin1(folder), path);
  }
  if (!wm.gsettings.isEmpty()) {
    // GLib's keyfile backend reads $XDG_CONFIG_HOME/glib-2.0/settings/keyfile.
    const QString folder = scratch_->filePath(QStringLiteral("xdg_config_home/glib-2.0/settings"));
    QFile keyfile(folder + QStringLiteral("/keyfile"));
    if (!QDir().mkpath(folder) || !keyfile.open(QIODevice::WriteOnly) || keyfile.write(wm.gsettings) != wm.gsettings.size()) {
      *failure = QStringLiteral("the window manager's settings were not written: ") + keyfile.errorString();
      return false;
    }
    keyfile.close();
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
  }
  env.remove(QStringLiteral("SESSION_MANAGER"));
  // Nor does it reach the accessibility bus of a desktop around the test.
  env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  if (wm.sessionBus) {
    // A bus of its own, which names its address on its output once it
    // takes clients; the services the window manager asks for (its
    // settings) are started by it.
    bus_ = std::make_unique<QProcess>();
    bus_->setProcessEnvironment(env);
    bus_->setStandardErrorFile(scratch_->filePath(QLatin1String(kBusLog)));
    bus_->setChildProcessModifier(EndWithTheTest);
    bus_->start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                 QStringLiteral("--print-address=1")});
    QByteArray address;
    waited.restart();
    while (!address.contains('\n') && waited.elapsed() < kServerMs && !Ended(*bus_)) {
      bus_->waitForReadyRead(200);
      address += bus_->readAllStandardOutput();
    }
    if (!address.contains('\n')) {
      *failure = Ended(*bus_) ? QStringLiteral("the session bus ended before it named its address")
                              : QStringLiteral("the session bus did not name its address within %1 s").arg(kServerMs / 1000);
      return false;
    }
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(address.trimmed()));
  }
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
      *failure = QStringLiteral("%1 ended before it managed the screen").arg(wm.name);
      return false;
    }
    if (Ended(*server_)) {
      *failure = QStringLiteral("the X server ended before %1 managed the screen").arg(wm.name);
      return false;
    }
    if (waited.elapsed() >= limitMs) {
      *failure = QStringLiteral("%1 did not manage the screen within %2 s (no _NET_SUPPORTING_WM_CHECK on the root window)")
                     .arg(wm.name)
                     .arg(limitMs / 1000);
      return false;
    }
    // The pause notices the window manager's end at once.
    wm_->waitForFinished(kPollMs);
  }
}

QString WindowManagedDisplay::Report() const {
  const QString dir = scratch_ ? scratch_->path() : QString();
  const auto log = [&dir](const char* name) { return dir + QLatin1Char('/') + QLatin1String(name); };
  const QString wm = windowManager_ ? windowManager_->name : QStringLiteral("openbox");
  QStringList report{Standing(wm_.get(), wm), Printed(log(kWindowManagerLog), wm)};
  if (scratch_ && !scratch_->autoRemove()) report << QStringLiteral("the whole logs are kept in ") + dir;
  if (bus_) {
    report << Standing(bus_.get(), QStringLiteral("the session bus"))
           << Printed(log(kBusLog), QStringLiteral("the session bus"));
  }
  report << Standing(server_.get(), QStringLiteral("the X server")) << Printed(log(kServerLog), QStringLiteral("the X server"));
  return report.join(QStringLiteral("\n"));
}

void WindowManagedDisplay::Stop() {
  if (wm_) StopProgram(*wm_);
  if (bus_) StopProgram(*bus_);
  if (server_) StopProgram(*server_);
  wm_.reset();
  bus_.reset();
  server_.reset();
}

}  // namespace contracttest
