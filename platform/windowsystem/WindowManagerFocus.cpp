#include "platform/windowsystem/WindowManagerFocus.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/windowsystem/XConnection.h"

namespace platform::windowsystem {

bool CameWithShowing(unsigned long focusTime, std::optional<unsigned long> shownAt) {
  if (focusTime == 0 || !shownAt) return false;
  // The difference taken on the clock's own 32 bits, so that a time just
  // past the wrap still counts as later.
  const auto later =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(focusTime) - static_cast<std::uint32_t>(*shownAt));
  return later <= 0;
}

std::size_t AnsweredBy(const std::vector<unsigned long>& waiting, unsigned long probe) {
  const auto at = std::find(waiting.begin(), waiting.end(), probe);
  return at == waiting.end() ? 0 : static_cast<std::size_t>(at - waiting.begin()) + 1;
}

unsigned long LaterServerTime(unsigned long a, unsigned long b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a)) > 0 ? b : a;
}

#ifdef KIVRA_HAS_XCB

namespace {

using x::Atom;
using x::Connection;

// The X Input extension's major opcode; 0 where the server has none.
std::uint8_t InputOpcode(xcb_connection_t* connection) {
  const QByteArray name("XInputExtension");
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      connection, xcb_query_extension(connection, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
  const std::uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
  std::free(reply);
  return opcode;
}

// Reads the events the toolkit reads, before it acts on them, and keeps
// nothing from them: the time of each window's last WM_STATE change (a
// window manager changes it as it shows a window, first or again, and as it
// minimises it; a window it focuses is one it shows, so the last change
// before a focus is its showing) and the window manager's focus.
class Watcher : public QAbstractNativeEventFilter {
 public:
  explicit Watcher(xcb_connection_t* connection)
      : wmState_(Atom(connection, "WM_STATE")),
        wmProtocols_(Atom(connection, "WM_PROTOCOLS")),
        wmTakeFocus_(Atom(connection, "WM_TAKE_FOCUS")),
        netActiveWindow_(Atom(connection, "_NET_ACTIVE_WINDOW")),
        netSupported_(Atom(connection, "_NET_SUPPORTED")),
        requestFrameExtents_(Atom(connection, "_NET_REQUEST_FRAME_EXTENTS")),
        frameExtents_(Atom(connection, "_NET_FRAME_EXTENTS")),
        inputOpcode_(InputOpcode(connection)) {
    for (const char* name : {"_KDE_WM_CHANGE_STATE", "_NET_CLOSE_WINDOW", "_NET_MOVERESIZE_WINDOW", "_NET_WM_MOVERESIZE",
                             "_NET_RESTACK_WINDOW", "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_DESKTOP",
                             "_NET_WM_FULLSCREEN_MONITORS"}) {
      if (const xcb_atom_t atom = Atom(connection, name); atom != XCB_ATOM_NONE) othersRequests_.insert(atom);
    }
    WatchRequestsToTheWindowManager(connection);
  }

  bool AnswersInOrder(xcb_connection_t* connection) const {
    return requestFrameExtents_ != XCB_ATOM_NONE && frameExtents_ != XCB_ATOM_NONE &&
           Supported(connection, requestFrameExtents_);
  }

  // Calls `then` once the window manager has answered a request made now
  // (AfterTheWindowManager); false, calling nothing, where it does not
  // say it answers it. Each request asks for the frame extents of a probe
  // window of its own, so that an answer tells which request it answers:
  // with one probe for all, the answer to a request made before a click
  // answered a wait asked for after it, before the window manager had
  // handled the click (openbox focused the hand controller clicked after
  // the program had asked for the box).
  bool AfterTheWindowManager(xcb_connection_t* connection, std::function<void()> then) {
    if (!AnswersInOrder(connection)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t probe = xcb_generate_id(connection);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, 0, probe, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    probes_.push_back({probe, std::move(then)});
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = requestFrameExtents_;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
  }

  std::function<void(const WindowManagerFocus&)> told;
  std::function<bool(unsigned long)> passedBy;
  std::function<bool(unsigned long)> pressBlocked;
  std::function<void(unsigned long, unsigned long)> pressed;
  // The server time of the last press, key or window manager's focus read.
  xcb_timestamp_t lastUserTime = 0;
  // The latest server time of any event read (LatestServerTime).
  xcb_timestamp_t latestTime = 0;
  // The server time of the user's last key or mouse button press in a
  // window of the program; 0 before the first.
  xcb_timestamp_t userTime = 0;
  // The server time of the window manager's last focus on a window of the
  // program (WM_TAKE_FOCUS); 0 before the first.
  xcb_timestamp_t focusTime = 0;
  // Told of a window of the program the window manager frames again after
  // it let go of it (WatchWindowsManagedAnew).
  std::function<void(unsigned long)> managedAnew;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    SawTime(event);
    if (OfAnotherWindowOnARoot(event)) return true;
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Read for every property change of every window: the list of waits
        // is made only for a change on one of the probes.
        if (std::any_of(probes_.begin(), probes_.end(), [&](const Probe& p) { return p.window == property->window; })) {
          std::vector<unsigned long> waiting;
          for (const Probe& p : probes_) waiting.push_back(p.window);
          // The window manager's answer to this probe's request. Run from
          // the event loop, not from inside the toolkit's reading of its
          // events.
          if (property->atom == frameExtents_) {
            const auto answered = probes_.begin() + static_cast<std::ptrdiff_t>(AnsweredBy(waiting, property->window));
            xcb_connection_t* connection = Connection();
            for (auto p = probes_.begin(); p != answered; ++p) {
              if (connection) xcb_destroy_window(connection, p->window);
              QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(p->then), Qt::QueuedConnection);
            }
            probes_.erase(probes_.begin(), answered);
            if (connection) xcb_flush(connection);
          }
          // A window of this layer's own, unknown to the toolkit.
          return true;
        }
        if (property->atom == wmState_ && wmState_ != XCB_ATOM_NONE) {
          shownAt_.insert(property->window, property->time);
          askedByPager_.remove(property->window);
          // A held window is shown again once it is up and so are the
          // windows it belongs to: each change of state may be that.
          for (const xcb_window_t held : QSet<xcb_window_t>(mapHeld_)) {
            if (IconicOnTheServer(held).value_or(true) || OwnersDown(held)) continue;
            mapHeld_.remove(held);
            TellMappedAgain(held);
          }
        }
        break;
      }
      case XCB_MAP_NOTIFY: {
        // A map read only after the window manager took the window down
        // again (the program minimised while it was busy): the toolkit would
        // carry out now the activation it put off until the map (every modal
        // window's), and mutter, taking the request for a fresh one, would
        // bring the whole program back. The toolkit is told of the map as the
        // window manager shows the window again.
        // The window itself may still be up while the windows it belongs
        // to are down: a window manager takes a program down one window
        // after the other (openbox hides a transient's owners first), and
        // an activation then brings them all back.
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event == map->window && ShownByTheProgram(map->window) &&
            (IconicOnTheServer(map->window).value_or(false) || OwnersDown(map->window))) {
          mapHeld_.insert(map->window);
          return true;
        }
        break;
      }
      case XCB_UNMAP_NOTIFY:
        // Unmapped (withdrawn, or minimised by a window manager that unmaps
        // what it hides): the toolkit reads this, and the next map reaches
        // it as every map does.
        mapHeld_.remove(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
        break;
      case XCB_BUTTON_PRESS: {
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        lastUserTime = press->time;
        userTime = press->time;
        if (pressed) pressed(press->event, press->time);
        if (pressBlocked && pressBlocked(press->event)) return true;
        break;
      }
      case XCB_KEY_PRESS:
        lastUserTime = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
        userTime = lastUserTime;
        break;
      case XCB_GE_GENERIC: {
        // XInput 2, as the toolkit reads the mouse: the event window after
        // the generic header, the device, the time and the button.
        constexpr std::uint16_t kKeyPress = 2;
        constexpr std::uint16_t kButtonPress = 4;
        constexpr std::size_t kTimeAt = 12;
        constexpr std::size_t kWindowAt = 24;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (inputOpcode_ != 0 && generic->extension == inputOpcode_ &&
            (generic->event_type == kButtonPress || generic->event_type == kKeyPress))
          std::memcpy(&userTime, reinterpret_cast<const char*>(event) + kTimeAt, sizeof userTime);
        if (inputOpcode_ == 0 || generic->extension != inputOpcode_ || generic->event_type != kButtonPress) break;
        std::uint32_t window = 0;
        std::uint32_t time = 0;
        std::memcpy(&window, reinterpret_cast<const char*>(event) + kWindowAt, sizeof window);
        std::memcpy(&time, reinterpret_cast<const char*>(event) + kTimeAt, sizeof time);
        lastUserTime = time;
        if (pressed) pressed(window, time);
        if (pressBlocked && pressBlocked(window)) return true;
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        // Handed back to the root window while the program still shows it:
        // the window manager let go of it to manage it anew (it does not
        // withdraw what it manages otherwise).
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparent->event != reparent->window) break;
        if (IsARoot(reparent->parent)) {
          if (ShownByTheProgram(reparent->window)) letGo_.insert(reparent->window);
        } else if (letGo_.remove(reparent->window) && managedAnew) {
          // Framed again: managed anew. From the event loop, not from inside
          // the toolkit's reading of its events.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(), [told = managedAnew, window = reparent->window] { told(window); },
              Qt::QueuedConnection);
        }
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        // A later window may be given the same number.
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        shownAt_.remove(window);
        askedByPager_.remove(window);
        letGo_.remove(window);
        mapHeld_.remove(window);
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // A taskbar's or a pager's request (EWMH source 2) to activate a
        // window already shown: the window manager's next focus on it is
        // the answer, whatever time it gives the focus.
        // The toolkit hears only its own requests (an application's, source
        // 1), and takes one as the window's focus; another program's, heard
        // now only through the root's substructure, are the window
        // manager's to act on. So are the other requests to it that the
        // toolkit would only warn about.
        if (client->type == netActiveWindow_ && netActiveWindow_ != XCB_ATOM_NONE && client->format == 32 &&
            client->data.data32[0] != 1) {
          if (client->data.data32[0] == 2) askedByPager_.insert(client->window);
          return true;
        }
        if (othersRequests_.contains(client->type)) return true;
        // A request, not a focus: the window manager's answer comes as a
        // focus event of its own.
        if (client->type == netActiveWindow_ && netActiveWindow_ != XCB_ATOM_NONE && passedBy &&
            passedBy(client->window))
          return true;
        if (client->format != 32 || client->type != wmProtocols_ || wmTakeFocus_ == XCB_ATOM_NONE ||
            client->data.data32[0] != wmTakeFocus_)
          break;
        if (client->data.data32[1] != 0) focusTime = client->data.data32[1];
        if (!told) {
          if (client->data.data32[1] != 0) lastUserTime = client->data.data32[1];
          break;
        }
        WindowManagerFocus focus;
        focus.window = client->window;
        focus.time = client->data.data32[1];
        if (focus.time != 0) lastUserTime = focus.time;
        const auto shown = shownAt_.constFind(client->window);
        // xfwm4 stamps a request that carries no time (a taskbar's, often)
        // with the time of the last event it read, which may be the
        // showing's own: a focus that answers a request read since the
        // showing never came with it.
        const bool askedSinceShowing = askedByPager_.remove(client->window);
        focus.withShowing =
            !askedSinceShowing &&
            CameWithShowing(focus.time, shown == shownAt_.cend() ? std::nullopt : std::optional<unsigned long>(*shown));
        told(focus);
        break;
      }
      default:
        break;
    }
    // The toolkit reads every event as before.
    return false;
  }

 private:
  // The event's server time, where it carries one, kept as the latest if it
  // is later on the clock's own 32 bits: the events the toolkit takes its
  // own time from.
  void SawTime(const xcb_generic_event_t* event) {
    xcb_timestamp_t time = 0;
    switch (event->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE:
      case XCB_MOTION_NOTIFY:
      case XCB_ENTER_NOTIFY:
      case XCB_LEAVE_NOTIFY:
        // The same layout up to the time for all of these.
        time = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
        break;
      case XCB_PROPERTY_NOTIFY:
        time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
        break;
      case XCB_SELECTION_CLEAR:
      case XCB_SELECTION_REQUEST:
      case XCB_SELECTION_NOTIFY:
        // The time right after the sequence number for all three.
        time = reinterpret_cast<const xcb_selection_clear_event_t*>(event)->time;
        break;
      case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->format == 32 && client->type == wmProtocols_ && wmTakeFocus_ != XCB_ATOM_NONE &&
            client->data.data32[0] == wmTakeFocus_)
          time = client->data.data32[1];
        break;
      }
      case XCB_GE_GENERIC: {
        // X Input 2's device events: the time after the generic header,
        // the event type and the device.
        constexpr std::size_t kTimeAt = 12;
        if (inputOpcode_ != 0 && reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension == inputOpcode_)
          std::memcpy(&time, reinterpret_cast<const char*>(event) + kTimeAt, sizeof time);
        break;
      }
      default:
        return;
    }
    if (time != 0) latestTime = latestTime == 0 ? time : LaterServerTime(latestTime, time);
  }

  // A taskbar's or a pager's request to activate a window goes to the root
  // window's substructure listeners only (the window manager among them),
  // not to its structure listeners as the toolkit's own requests do: the
  // program listens there as well. Replaces nothing the toolkit asked for.
  void WatchRequestsToTheWindowManager(xcb_connection_t* connection) {
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it)) {
      const xcb_window_t root = it.data->root;
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
      if (!attributes) continue;
      const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
      if (!(attributes->your_event_mask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)) {
        roots_.insert(root);
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
      }
      std::free(attributes);
    }
    xcb_flush(connection);
  }

  // Whether the window manager managing the screen says it supports
  // `atom` (EWMH _NET_SUPPORTED on the root window; no window manager, no
  // list).
  bool Supported(xcb_connection_t* connection, xcb_atom_t atom) const {
    if (netSupported_ == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, netSupported_, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
      found = std::find(atoms, atoms + count, atom) != atoms + count;
    }
    std::free(reply);
    return found;
  }

  // Whether the X window `window` is the root window of a screen.
  static bool IsARoot(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
      if (it.data->root == window) return true;
    return false;
  }

  // Whether the X window `window` is a window of the program's that the
  // toolkit has shown and not hidden since.
  static bool ShownByTheProgram(xcb_window_t window) {
    for (QWindow* w : QGuiApplication::allWindows()) {
      // handle() first: winId() would make a window that has none yet.
      if (w->handle() && w->winId() == window) return w->isVisible();
    }
    return false;
  }

  // Whether a window that `window` is transient for (WM_TRANSIENT_FOR, and
  // so on up the chain) is minimised on the server.
  static bool OwnersDown(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    // Deeper than any chain of the program's windows; a chain that loops
    // ends there too.
    for (int depth = 0; depth < 16; ++depth) {
      xcb_get_property_reply_t* reply = xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
      xcb_window_t owner = XCB_WINDOW_NONE;
      if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      std::free(reply);
      if (owner == XCB_WINDOW_NONE || owner == window || IsARoot(owner)) return false;
      if (IconicOnTheServer(owner).value_or(false)) return true;
      window = owner;
    }
    return false;
  }

  // Sends the window the map the program held back (XCB_MAP_NOTIFY above),
  // as the X server would: the toolkit reads it as it reads every map.
  static void TellMappedAgain(xcb_window_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    xcb_map_notify_event_t map{};
    map.response_type = XCB_MAP_NOTIFY;
    map.event = window;
    map.window = window;
    // Every event sent is 32 bytes long. No mask: the X server gives it to
    // the window's creator alone, this program, and no window manager reads
    // a map that did not happen.
    char sent[32] = {};
    std::memcpy(sent, &map, sizeof map);
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, sent);
    xcb_flush(connection);
  }

  // What that listening brings besides: the maps, moves and ends of every
  // window on the desktop, which the toolkit never asked for (and would take
  // a root window's own move for a change of screens). Its own windows'
  // come to it as before, through their structure.
  bool OfAnotherWindowOnARoot(const xcb_generic_event_t* event) const {
    switch (event->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY:
      case XCB_DESTROY_NOTIFY:
      case XCB_UNMAP_NOTIFY:
      case XCB_MAP_NOTIFY:
      case XCB_REPARENT_NOTIFY:
      case XCB_CONFIGURE_NOTIFY:
      case XCB_GRAVITY_NOTIFY:
      case XCB_CIRCULATE_NOTIFY: {
        // Each of these names the window told (`event`) then the window
        // that changed, right after the sequence number.
        xcb_window_t told = 0, changed = 0;
        std::memcpy(&told, reinterpret_cast<const char*>(event) + 4, sizeof told);
        std::memcpy(&changed, reinterpret_cast<const char*>(event) + 8, sizeof changed);
        return told != changed && roots_.contains(told);
      }
      default:
        return false;
    }
  }

  const xcb_atom_t wmState_;
  const xcb_atom_t wmProtocols_;
  const xcb_atom_t wmTakeFocus_;
  const xcb_atom_t netActiveWindow_;
  const xcb_atom_t netSupported_;
  const xcb_atom_t requestFrameExtents_;
  const xcb_atom_t frameExtents_;
  const std::uint8_t inputOpcode_;
  // A window never mapped, whose frame extents the program asks the window
  // manager for (AfterTheWindowManager), and what waits for the answer; in
  // the order asked.
  struct Probe {
    xcb_window_t window;
    std::function<void()> then;
  };
  std::vector<Probe> probes_;
  QHash<xcb_window_t, xcb_timestamp_t> shownAt_;
  // The windows a taskbar or a pager asked to activate since the window
  // manager last showed them, until its next focus on them.
  QSet<xcb_window_t> askedByPager_;
  // The root windows the program listens to for requests to the window
  // manager, which it did not before.
  QSet<xcb_window_t> roots_;
  // Requests to the window manager that the toolkit knows nothing of.
  QSet<xcb_atom_t> othersRequests_;
  // The windows of the program the window manager let go of while the
  // program showed them, until it frames them again.
  QSet<xcb_window_t> letGo_;
  // The windows of the program whose map it read only after the window
  // manager had taken them down, until it shows them again.
  QSet<xcb_window_t> mapHeld_;
};

Watcher* InstalledWatcher(xcb_connection_t* connection) {
  // Lives as long as the application, which reads its events through it.
  static Watcher* watcher = nullptr;
  if (!watcher && connection && QCoreApplication::instance()) {
    watcher = new Watcher(connection);
    QCoreApplication::instance()->installNativeEventFilter(watcher);
  }
  return watcher;
}

}  // namespace

void WatchWindowManagerFocus(std::function<void(const WindowManagerFocus&)> told) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  if (Watcher* watcher = InstalledWatcher(connection)) watcher->told = std::move(told);
}

void AfterTheWindowManager(std::function<void()> then) {
  xcb_connection_t* connection = Connection();
  Watcher* watcher = connection ? InstalledWatcher(connection) : nullptr;
  if (!watcher || !watcher->AfterTheWindowManager(connection, then)) then();
}

bool WindowManagerAnswersInOrder() {
  xcb_connection_t* connection = Connection();
  Watcher* watcher = connection ? InstalledWatcher(connection) : nullptr;
  return watcher && watcher->AnswersInOrder(connection);
}

void WatchWindowsManagedAnew(std::function<void(unsigned long window)> managedAnew) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  if (Watcher* watcher = InstalledWatcher(connection)) watcher->managedAnew = std::move(managedAnew);
}

void PassByActivationRequests(std::function<bool(unsigned long window)> passedBy) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  if (Watcher* watcher = InstalledWatcher(connection)) watcher->passedBy = std::move(passedBy);
}

void KeepPressesFromBlockedWindows(std::function<bool(unsigned long window)> blocked) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  if (Watcher* watcher = InstalledWatcher(connection)) watcher->pressBlocked = std::move(blocked);
}

void WatchPresses(std::function<void(unsigned long window, unsigned long time)> pressed) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  if (Watcher* watcher = InstalledWatcher(connection)) watcher->pressed = std::move(pressed);
}

unsigned long LastUserTime() {
  xcb_connection_t* connection = Connection();
  Watcher* watcher = connection ? InstalledWatcher(connection) : nullptr;
  return watcher ? watcher->lastUserTime : 0;
}

unsigned long LatestServerTime() {
  xcb_connection_t* connection = Connection();
  Watcher* watcher = connection ? InstalledWatcher(connection) : nullptr;
  return watcher ? watcher->latestTime : 0;
}

namespace {

xcb_window_t RootOfScreen(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  const xcb_window_t root = reply ? reply->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
  std::free(reply);
  return root;
}

// A client message to the window manager about `window` (EWMH: sent to the
// root window for every client that redirects its children).
void ToWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                     const std::uint32_t (&data)[5]) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::memcpy(message.data.data32, data, sizeof data);
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

}  // namespace

void SetUrgency(unsigned long window, bool urgent) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window);
  // WM_HINTS: flags, input, initial state, icon pixmap, icon window, icon
  // x, icon y, icon mask, window group; XUrgencyHint is flag 1 << 8.
  constexpr std::uint32_t kUrgency = 1U << 8;
  std::uint32_t hints[9] = {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
  if (reply && reply->format == 32) {
    const int length = std::min<int>(xcb_get_property_value_length(reply), static_cast<int>(sizeof hints));
    std::memcpy(hints, xcb_get_property_value(reply), static_cast<std::size_t>(std::max(length, 0)));
  }
  std::free(reply);
  if (((hints[0] & kUrgency) != 0) == urgent) return;
  hints[0] = urgent ? hints[0] | kUrgency : hints[0] & ~kUrgency;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  xcb_flush(connection);
}

bool AskActivation(unsigned long window, unsigned long time) {
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_window_t root = RootOfScreen(connection, id);
  const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
  if (root == XCB_WINDOW_NONE || active == XCB_ATOM_NONE) return false;
  // Source 1: an application asks, for its user.
  ToWindowManager(connection, root, id, active, {1, static_cast<std::uint32_t>(time), 0, 0, 0});
  xcb_flush(connection);
  return true;
}

bool SetWindowState(unsigned long window, const char* state, bool on) {
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_atom_t netWmState = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t atom = Atom(connection, state);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
  if (!attributes || netWmState == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) {
    std::free(attributes);
    return false;
  }
  const bool mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(attributes);
  if (mapped) {
    const xcb_window_t root = RootOfScreen(connection, id);
    if (root == XCB_WINDOW_NONE) return false;
    // _NET_WM_STATE_REMOVE 0, _NET_WM_STATE_ADD 1; source 1, an application.
    ToWindowManager(connection, root, id, netWmState, {on ? 1U : 0U, atom, 0, 1, 0});
    xcb_flush(connection);
    return true;
  }
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
  std::vector<xcb_atom_t> atoms;
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    atoms.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
  }
  std::free(reply);
  const auto at = std::find(atoms.begin(), atoms.end(), atom);
  if (on == (at != atoms.end())) return true;
  if (on) atoms.push_back(atom);
  else atoms.erase(at);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
  return true;
}

bool SetTransientFor(unsigned long window, unsigned long owner) {
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  const auto id = static_cast<xcb_window_t>(window);
  if (owner == 0) {
    xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
  } else {
    const auto to = static_cast<xcb_window_t>(owner);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &to);
  }
  xcb_flush(connection);
  return true;
}

std::optional<bool> IconicOnTheServer(unsigned long window) {
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  const xcb_atom_t wmState = Atom(connection, "WM_STATE");
  if (wmState == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), wmState, wmState, 0, 1), nullptr);
  std::optional<bool> iconic;
  // ICCCM 4.1.3.1: the state first; WithdrawnState 0, NormalState 1,
  // IconicState 3.
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
    const uint32_t state = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    if (state != 0) iconic = state == 3;
  }
  std::free(reply);
  return iconic;
}

bool AskRaise(unsigned long window) {
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(connection, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(connection);
  return true;
}

std::optional<std::vector<unsigned long>> StackingOnTheServer() {
  xcb_connection_t* connection = Connection();
  const xcb_screen_t* screen = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
  if (!screen) return std::nullopt;
  const xcb_atom_t stacking = Atom(connection, "_NET_CLIENT_LIST_STACKING");
  if (stacking == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, screen->root, stacking, XCB_ATOM_WINDOW, 0, 65536), nullptr);
  std::optional<std::vector<unsigned long>> order;
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_WINDOW) {
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_window_t));
    order.emplace(windows, windows + count);
  }
  std::free(reply);
  return order;
}

std::optional<bool> PassFocusOn(unsigned long from, unsigned long to, unsigned long time) {
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  xcb_grab_server(connection);
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  const bool holds = reply && reply->focus == from;
  std::free(reply);
  if (holds)
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(to),
                        static_cast<xcb_timestamp_t>(time));
  xcb_ungrab_server(connection);
  xcb_flush(connection);
  return holds;
}

std::optional<bool> PassFocusAtUserTime(unsigned long to) {
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  const Watcher* watcher = InstalledWatcher(connection);
  if (!watcher || (watcher->userTime == 0 && watcher->focusTime == 0)) return false;
  // The later of the two: a window closed by the program, not by a press of
  // the user's, had its focus from the window manager after his last press.
  const auto time = static_cast<xcb_timestamp_t>(LaterServerTime(watcher->userTime, watcher->focusTime));
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(to), time);
  xcb_flush(connection);
  return true;
}

#else

void WatchWindowManagerFocus(std::function<void(const WindowManagerFocus&)>) {}

void AfterTheWindowManager(std::function<void()> then) { then(); }
bool WindowManagerAnswersInOrder() { return false; }

void WatchWindowsManagedAnew(std::function<void(unsigned long)>) {}

void PassByActivationRequests(std::function<bool(unsigned long)>) {}

void KeepPressesFromBlockedWindows(std::function<bool(unsigned long)>) {}

void WatchPresses(std::function<void(unsigned long, unsigned long)>) {}

unsigned long LastUserTime() { return 0; }

unsigned long LatestServerTime() { return 0; }

void SetUrgency(unsigned long, bool) {}

bool AskActivation(unsigned long, unsigned long) { return false; }

bool SetWindowState(unsigned long, const char*, bool) { return false; }

bool SetTransientFor(unsigned long, unsigned long) { return false; }

std::optional<bool> IconicOnTheServer(unsigned long) { return std::nullopt; }

bool AskRaise(unsigned long) { return false; }

std::optional<std::vector<unsigned long>> StackingOnTheServer() { return std::nullopt; }

std::optional<bool> PassFocusOn(unsigned long, unsigned long, unsigned long) { return std::nullopt; }

std::optional<bool> PassFocusAtUserTime(unsigned long) { return std::nullopt; }

#endif

}  // namespace platform::windowsystem
