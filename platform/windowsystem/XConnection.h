// The toolkit's own connection to the X server, for the window-system
// layer's requests of its own. Internal to platform/windowsystem.
#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>) && defined(KIVRA_LINKS_XCB)
#define KIVRA_HAS_XCB 1
#include <xcb/xcb.h>

namespace platform::windowsystem::x {

// The connection the toolkit holds; nullptr where the program does not run
// on an X server.
inline xcb_connection_t* Connection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The atom named `name`, made if the server has none yet; XCB_ATOM_NONE
// where the server did not answer. An atom lasts as long as the server, and
// the program holds one connection to it: each is asked for once, not at
// every placing or focus that needs it. The user-interface thread only.
inline xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  static QHash<QByteArray, xcb_atom_t> known;
  const QByteArray text(name);
  if (const auto found = known.constFind(text); found != known.cend()) return *found;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(text.size()), text.constData()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  if (atom != XCB_ATOM_NONE) known.insert(text, atom);
  return atom;
}

}  // namespace platform::windowsystem::x

#endif
