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
  // XCB_NONE and PointerRoot (1): no window has it. The root window, which
  // the focus falls back to as a focused window goes (revert-to-parent),
  // is no one's either.
  if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return 0UL;
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(connection)); s.rem; xcb_screen_next(&s)) {
    if (s.data->root == focus) return 0UL;
  }
  return static_cast<unsigned long>(focus);
#else
  return std::nullopt;
#endif
}

std::optional<bool> InAClientWindow(unsigned long id) {
#ifdef KIVRA_HAS_XCB
  xcb_connection_t* connection = x::Connection();
  if (!connection) return std::nullopt;
  const xcb_atom_t wmState = x::Atom(connection, "WM_STATE");
  if (wmState == XCB_ATOM_NONE) return std::nullopt;
  auto window = static_cast<xcb_window_t>(id);
  // Deep enough for any tree of windows a program makes.
  for (int level = 0; level < 64 && window != XCB_NONE; ++level) {
    xcb_get_property_reply_t* state = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    if (!state) return std::nullopt;
    const bool marked = state->type != XCB_ATOM_NONE;
    std::free(state);
    if (marked) return true;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return std::nullopt;
    const xcb_window_t parent = tree->parent, root = tree->root;
    std::free(tree);
    // A top-level window of no client: the window manager's own, or one it
    // does not manage.
    if (window == root || parent == root) return false;
    window = parent;
  }
  return false;
#else
  (void)id;
  return std::nullopt;
#endif
}

}  // namespace platform::windowsystem
