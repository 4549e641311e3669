// An X server with a window manager (openbox, mutter or xfwm4) managing its
// screen, started for the tests that watch the program's windows under a
// real window manager.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <utility>

namespace contracttest {

// One X server (Xvfb, on a display number it picks itself among the free
// ones) with a window manager managing its screen, and a D-Bus session bus of
// their own for a window manager that reads its settings through one.
//
// Each prints into a file of its own, read only for a failure message: a
// pipe the test does not drain while it waits for its inner run would stop
// the program once full. The window manager runs with a home and
// configuration folders of its own and no session manager, so that neither
// the user's settings nor a desktop session around the test changes it, and
// every program ends with the test even when it is killed.
class WindowManagedDisplay {
 public:
  WindowManagedDisplay() = default;
  WindowManagedDisplay(const WindowManagedDisplay&) = delete;
  WindowManagedDisplay& operator=(const WindowManagedDisplay&) = delete;
  // Stops the window manager, then the bus and the X server.
  ~WindowManagedDisplay();

  // Starts the X server (given 90 s to name its display), the bus where the
  // window manager wants one, and the window manager on the display (given
  // `limitMs` to manage the screen). A start that fails (a program that ends, or one that does not
  // come up in time) is given up, both programs stopped, and tried once more
  // with a fresh server. Whether the display is up; Failures() says what
  // went wrong in each start that failed.
  [[nodiscard]] bool Start(int limitMs);

  // The environment of a program to run on the display: the caller's own,
  // with DISPLAY naming this one.
  QProcessEnvironment Environment() const;

  // The window manager's process, for a test that holds it (SIGSTOP) to
  // make its answers late; 0 when none runs.
  qint64 WindowManagerPid() const { return wm_ ? wm_->processId() : 0; }

  // One paragraph per start that failed: what failed, whether each program
  // was still running then (or how it ended), and what each printed.
  // Empty when the first start succeeded.
  QString Failures() const { return failures_.join(QStringLiteral("\n")); }

  // How the window manager, the bus and the X server stand now (running, or
  // how they ended) and what each has printed.
  QString Report() const;

  // A window manager to start: its name in the messages, its program and
  // arguments, whether it is given a session bus, and the settings it reads
  // through GSettings (the text of GLib's keyfile backend, its folder
  // private to the start; empty: the schemas' defaults).
  struct WindowManager {
    QString name;
    QString program;
    QStringList arguments;
    bool sessionBus = false;
    QByteArray gsettings{};
  };
  // The window managers the tests run under, by name: openbox, mutter (as an
  // X11 window manager, with its own defaults) and xfwm4; mutter-gnome
  // (mutter as GNOME Shell sets it: modal dialogs attached to the window they
  // are transient for), which the box tables that minimise the program run
  // under too; kwin_x11, metacity and marco, which the box tables run under
  // by hand where they are installed. std::nullopt for another name.
  static std::optional<WindowManager> Known(const QString& name);
  static QStringList KnownNames();

  // The window manager to start: openbox by default, else another, or a
  // program that stands in for one in a test of this class.
  void SetWindowManager(WindowManager wm) { windowManager_ = std::move(wm); }

 private:
  // One start; false with `failure` saying why.
  bool StartOnce(int limitMs, QString* failure);
  void Stop();

  std::optional<WindowManager> windowManager_;
  std::unique_ptr<QTemporaryDir> scratch_;
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> bus_;
  std::unique_ptr<QProcess> wm_;
  QString display_;
  QStringList failures_;
};

}  // namespace contracttest
