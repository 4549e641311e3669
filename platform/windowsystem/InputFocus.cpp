#include "platform/windowsystem/InputFocus.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>) && defined(KIVRA_LINKS_XCB)
#define KIVRA_HAS_XCB 1
#include <xcb/xcb.h>
#endif

namespace platform::windowsystem {

std::optional<unsigned long> InputFocus() {
#ifdef KIVRA_HAS_XCB
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (!reply) return std::nullopt;
  const xcb_window_t focus = reply->focus;
  std::free(reply);
  // XCB_NONE and PointerRoot (1): no window has it.
  if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return 0UL;
  return static_cast<unsigned long>(focus);
#else
  return std::nullopt;
#endif
}

}  // namespace platform::windowsystem
