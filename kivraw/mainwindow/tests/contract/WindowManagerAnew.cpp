#include "WindowManagerAnew.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <signal.h>
#include <sys/prctl.h>

#include "WindowManagerFixture.h"

namespace contracttest::framed {

namespace {

// What /proc says of the process `pid`: a file of its, whole.
QByteArray ProcFile(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the process `pid` still runs: it exists and is no zombie (the
// window manager is the outer run's child, which reaps it only at its end).
bool Running(qint64 pid) {
  const QByteArray stat = ProcFile(pid, "stat");
  const int close = stat.lastIndexOf(')');
  return close > 0 && stat.size() > close + 2 && stat.at(close + 2) != 'Z';
}

}  // namespace

WindowManagerAnew::~WindowManagerAnew() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) process_.kill();
  process_.waitForFinished(10000);
}

bool WindowManagerAnew::Start(int ms, QString* failure) {
  const qint64 pid = qEnvironmentVariableIntValue(kWindowManagerVariable);
  const QByteArrayList command = ProcFile(pid, "cmdline").split('\0');
  if (pid <= 0 || command.isEmpty() || command.first().isEmpty()) {
    *failure = QStringLiteral("no window manager runs to be replaced");
    return false;
  }
  QStringList arguments;
  for (qsizetype i = 1; i < command.size(); ++i) {
    if (!command[i].isEmpty()) arguments << QString::fromLocal8Bit(command[i]);
  }
  if (!arguments.contains(QStringLiteral("--replace"))) arguments << QStringLiteral("--replace");
  QProcessEnvironment env;
  for (const QByteArray& entry : ProcFile(pid, "environ").split('\0')) {
    const int equals = entry.indexOf('=');
    if (equals > 0) env.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
  }
  process_.setProcessEnvironment(env);
  process_.setWorkingDirectory(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)));
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process_.start(QString::fromLocal8Bit(command.first()), arguments);
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    // Its windows handed back to the root window as it ends, until the
    // new one frames them.
    if (!Running(pid) && process_.state() == QProcess::Running) return true;
    if (process_.state() == QProcess::NotRunning) {
      *failure = QStringLiteral("the new window manager ended: %1").arg(process_.errorString());
      return false;
    }
    if (waited.elapsed() >= ms) {
      *failure = QStringLiteral("the running window manager did not end within %1 s").arg(ms / 1000);
      return false;
    }
    process_.waitForFinished(100);
  }
}

}  // namespace contracttest::framed
