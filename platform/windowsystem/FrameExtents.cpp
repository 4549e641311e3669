/*
 * Asks the X server about one window through blocking request and reply pairs on the connection
 * from x::Connection, and moves a withdrawn window when its place is off. PutBackWhereLeft relies
 * on PlaceOnTheServer to learn whether a move is needed, while FrameExtents falls back on the root
 * window's list of supported atoms when the window itself carries no usable answer. The functions
 * here keep no state between calls. Each reply is freed on every path, and a missing reply counts
 * as no answer.
 */
#include "platform/windowsystem/FrameExtents.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>

#include "platform/windowsystem/XConnection.h"

namespace platform::windowsystem {

#ifdef KIVRA_HAS_XCB

namespace {

using x::Atom;

// Whether the window manager of the screen whose root is `root` lists `atom`
// in _NET_SUPPORTED.
bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
  if (supported == XCB_ATOM_NONE) return false;
  bool found = false;
  // The offset counts 32-bit units, as the request does, so the number of atoms read is added as
  // it is. With 1500 atoms the first reply holds 1024 and leaves 1904 bytes, and the second starts
  // at 1024 and brings the last 476.
  for (std::uint32_t offset = 0;;) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, offset, 1024), nullptr);
    // A root without the property answers with type none and format 0, so it ends here as not
    // found.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) {
      std::free(reply);
      return found;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == atom;
    const bool more = reply->bytes_after > 0;
    offset += static_cast<std::uint32_t>(count);
    std::free(reply);
    if (found || !more) return found;
  }
}

}  // namespace

std::optional<FrameSides> FrameExtents(unsigned long window) {
  xcb_connection_t* connection = x::Connection();
  if (!connection) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  std::optional<FrameSides> sides;
  // Four 32-bit values make 16 bytes; a shorter or differently typed property is treated as not
  // said, so values[3] is never read past the end.
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(reply) == 16) {
    // Left, right, top, bottom.
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    sides = FrameSides{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                       static_cast<int>(values[3])};
  }
  std::free(reply);
  if (sides) return sides;
  // Not said (yet): a window manager that says it for every window it
  // frames has not framed this one yet; one that never says leaves the
  // reckoning to the toolkit.
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  // The window's own root is looked up because each screen has its own root and list. A window
  // that is gone gives no geometry, hence std::nullopt rather than zero sides.
  const xcb_window_t root = geometry ? geometry->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
  std::free(geometry);
  if (root == XCB_WINDOW_NONE || !Supports(connection, root, extents)) return std::nullopt;
  return FrameSides{};
}

std::optional<ScreenPoint> PlaceOnTheServer(unsigned long window) {
  xcb_connection_t* connection = x::Connection();
  if (!connection) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  const xcb_window_t root = geometry ? geometry->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
  std::free(geometry);
  if (root == XCB_WINDOW_NONE) return std::nullopt;
  // The window's origin is translated to the root because the geometry's x and y are relative to
  // the parent, which may be a frame.
  xcb_translate_coordinates_reply_t* place =
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
  std::optional<ScreenPoint> at;
  if (place) at = ScreenPoint{place->dst_x, place->dst_y};
  std::free(place);
  return at;
}

bool PutBackWhereLeft(unsigned long window, ScreenPoint client) {
  xcb_connection_t* connection = x::Connection();
  if (!connection) return false;
  const auto id = static_cast<xcb_window_t>(window);
  // Withdrawn: unmapped, and a child of the root window again.
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
  // A failed reply counts as not unmapped, so a window that cannot be checked is never moved.
  const bool unmapped = attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
  std::free(attributes);
  if (!unmapped) return false;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
  const bool onTheRoot = tree && tree->parent == tree->root;
  std::free(tree);
  if (!onTheRoot) return false;
  // WM_SIZE_HINTS: flags, then 17 more values, the window's gravity last;
  // flag PWinGravity (1 << 9) says it is given.
  constexpr std::uint32_t kWinGravityGiven = 1u << 9;
  xcb_get_property_reply_t* hints = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
  bool staticGravity = false;
  if (hints && hints->format == 32 && hints->type == XCB_ATOM_WM_SIZE_HINTS &&
      xcb_get_property_value_length(hints) >= 18 * 4) {
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(hints));
    // The gravity value means something only with its flag set; without the flag the window is
    // left alone.
    staticGravity = (values[0] & kWinGravityGiven) != 0 && values[17] == XCB_GRAVITY_STATIC;
  }
  std::free(hints);
  if (!staticGravity) return false;
  const std::optional<ScreenPoint> at = PlaceOnTheServer(window);
  if (!at || *at == client) return false;
  // Sent on the toolkit's connection, ahead of its request to map the
  // window: the window manager has the move first.
  const std::uint32_t place[] = {static_cast<std::uint32_t>(client.x), static_cast<std::uint32_t>(client.y)};
  // The coordinates are relative to the parent, which the check above found to be the root, so
  // screen coordinates fit. A negative one survives the unsigned cast: -5 goes out as 0xFFFFFFFB,
  // and the server reads its low 16 bits as -5.
  xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(connection);
  // True means the request was sent; no reply is awaited to confirm the move.
  return true;
}

#else

// Without KIVRA_HAS_XCB the three functions give the same answers as when there is no connection,
// so callers need no case of their own.
std::optional<FrameSides> FrameExtents(unsigned long) { return std::nullopt; }

bool PutBackWhereLeft(unsigned long, ScreenPoint) { return false; }

std::optional<ScreenPoint> PlaceOnTheServer(unsigned long) { return std::nullopt; }

#endif

}  // namespace platform::windowsystem
