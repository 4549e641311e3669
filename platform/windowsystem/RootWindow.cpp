/*
 * Finds a window's root by asking the X server for its geometry, whose reply names the root as
 * well.
 */
#include "platform/windowsystem/RootWindow.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>) && defined(KIVRA_LINKS_XCB)
// Needs the toolkit's xcb support, the header and a build that links the library; lacking one,
// RootOf gives std::nullopt.
#define KIVRA_HAS_XCB 1
#include <xcb/xcb.h>
#endif

namespace platform::windowsystem {

std::optional<unsigned long> RootOf([[maybe_unused]] unsigned long window) {
#ifdef KIVRA_HAS_XCB
  // The platform is checked before the native interface is asked for, and id 0 names no window.
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || window == 0) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window)), nullptr);
  if (!reply) return std::nullopt;
  const xcb_window_t root = reply->root;
  std::free(reply);
  return static_cast<unsigned long>(root);
#else
  return std::nullopt;
#endif
}

}  // namespace platform::windowsystem
