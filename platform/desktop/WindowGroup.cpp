#include "platform/desktop/WindowGroup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

namespace platform::desktop {

namespace {

QPointer<QWindow>& GroupOwner() {
  static QPointer<QWindow> owner;
  return owner;
}

// Before the platform integration goes with the application: a foreign
// window released after it would reach a closed connection.
void ReleaseGroupOwner() { delete GroupOwner().data(); }

}  // namespace

QWindow* ProgramGroupOwner() {
  if (GroupOwner()) return GroupOwner();
  if (!qGuiApp) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  // The display's first screen: Qt opens the display on its default screen,
  // and the program's windows are all on it.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
  if (!screen) return nullptr;
  GroupOwner() = QWindow::fromWinId(screen->root);
  if (GroupOwner()) qAddPostRoutine(ReleaseGroupOwner);
  return GroupOwner();
}

}  // namespace platform::desktop
