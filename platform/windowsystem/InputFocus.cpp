#include "platform/windowsystem/InputFocus.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>

#include "platform/windowsystem/XConnection.h"

namespace platform::windowsystem {

std::optional<unsigned long> InputFocus() {
#ifdef KIVRA_HAS_XCB
  xcb_connection_t* connection = x::Connection();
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
