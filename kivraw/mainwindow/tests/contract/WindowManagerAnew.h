// The window manager started anew while the program's windows are up, as a
// desktop does (KDE restarting kwin, GNOME on Xorg restarting its shell,
// Xfce's xfwm4 --replace): the new one manages windows it never saw mapped,
// and knows of them only what their properties say.
#pragma once

#include <QProcess>
#include <QString>

namespace contracttest::framed {

// The running window manager (its process named by kWindowManagerVariable)
// replaced by a new one: the same program with the same arguments,
// environment and folder, asked to take over the screen (ICCCM's WM_Sn
// selection; --replace), which the running one gives up as it ends. The new
// one ends with the holder's life, or with the test.
class WindowManagerAnew {
 public:
  WindowManagerAnew() = default;
  ~WindowManagerAnew();
  WindowManagerAnew(const WindowManagerAnew&) = delete;
  WindowManagerAnew& operator=(const WindowManagerAnew&) = delete;

  // Starts the new window manager; whether, within `ms`, the running one
  // has ended, the new one running. The windows are framed again once the
  // new one manages them. `failure` says what went wrong otherwise.
  [[nodiscard]] bool Start(int ms, QString* failure);

 private:
  QProcess process_;
};

}  // namespace contracttest::framed
