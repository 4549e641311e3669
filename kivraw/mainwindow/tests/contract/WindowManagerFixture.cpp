/*
 * Drives and observes real windows under a window manager, for tests that run themselves a second
 * time inside an X server of their own. The outer run starts the display, then this same
 * executable filtered to the one test, and judges the child by its exit and output. In the child,
 * checks ask the X server over Qt's connection, input goes through xdotool, and WaitUntil polls
 * for results while Qt's events are handled. Fixture methods join these server-side answers with
 * the program's widgets. Two timers share awaiting_, awaited_ and strays_ to tell a modal window a
 * test opened from one that came up unasked.
 */
#include "WindowManagerFixture.h"

#include "platform/windowsystem/FrameExtents.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <signal.h>

#if __has_include(<xcb/xcb.h>) && defined(KIVRA_LINKS_XCB)
// Set only where the header is found and the build says it links xcb. Without it the queries below
// still compile and answer empty, 0, false or nullopt, so their callers need no condition of their
// own.
#define KIVRA_TEST_HAS_XCB 1
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <cstdlib>
#include <set>
#include <utility>

#include "FramedDisplay.h"
#include "asteroids/ToolAC.h"

namespace contracttest {

namespace framed {

// Empty output stands for a program that did not start, one still running after kProgramMs and one
// with a nonzero exit code, but also for one that printed nothing; a caller cannot tell these
// apart. A program that overran its time is killed as the local QProcess is destroyed.
QByteArray Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, arguments);
  if (!p.waitForFinished(kProgramMs) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

// Blocks until xdotool has ended or its time is up, and drops the result. That xdotool ended does
// not mean the window manager or the program has acted yet, so callers wait for the effect they
// want.
void Xdotool(const QStringList& arguments) {
  Run(QStringLiteral("xdotool"), arguments, QProcessEnvironment::systemEnvironment());
}

#ifdef KIVRA_TEST_HAS_XCB
namespace {

// The connection belongs to Qt and must not be closed by callers. It is null before the
// application object exists and on a platform plugin other than xcb, and callers test for that.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Atoms by name, asked once: an atom lives as long as the X server.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  static std::map<std::string, xcb_atom_t> known;
  const auto it = known.find(name);
  if (it != known.end()) return it->second;
  // The 0 (only_if_exists off) has the server create an atom it does not know yet, so
  // XCB_ATOM_NONE here means that the request failed. Such a failure is not remembered, and the
  // next call asks again.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  if (atom != XCB_ATOM_NONE) known.emplace(name, atom);
  return atom;
}

// An atom the server gives no name for comes back as its number in decimal, so a list of states
// keeps one entry for each atom. That substitute is not cached. The name in the reply has no
// terminating zero, hence the explicit length.
QByteArray AtomName(xcb_connection_t* connection, xcb_atom_t atom) {
  static std::map<xcb_atom_t, QByteArray> known;
  const auto it = known.find(atom);
  if (it != known.end()) return it->second;
  xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
  QByteArray name = reply ? QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply))
                          : QByteArray::number(atom);
  std::free(reply);
  if (reply) known.emplace(atom, name);
  return name;
}

// An EWMH request to the window manager about `window` (`type`, with up to
// two data words), sent to the root window, where EWMH has it sent.
bool AskTheWindowManager(xcb_connection_t* connection, xcb_window_t window, const char* type, uint32_t first,
                         uint32_t second = 0) {
  // Zeroed as a whole, so that the data words after the first two go out as 0 rather than as stray
  // memory.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(connection, type);
  message.data.data32[0] = first;
  message.data.data32[1] = second;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The event goes to the clients that selected these masks on the root window; substructure
  // redirection can be held by one client at a time, the window manager.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // Without the flush the request could stay in xcb's buffer while the caller waits for its
  // effect. True says that it was written to the connection, not that the window manager has
  // followed it.
  return xcb_flush(connection) > 0;
}

}  // namespace
#endif

// Reads a property made of 32-bit values. A property that is not set, one of another format, a
// window that is gone and a missing connection all give an empty vector, so emptiness alone does
// not tell why.
std::vector<quint32> Property(WId id, const char* name) {
  std::vector<quint32> values;
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return values;
  // Long enough for any window list or state list of a test's screen.
  constexpr uint32_t kLongs = 4096;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(id), Atom(connection, name), XCB_GET_PROPERTY_TYPE_ANY,
                       0, kLongs),
      nullptr);
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes and xcb packs such values in 4 bytes each: a reply of 12 bytes gives
    // 3 values. kLongs counts the same 4-byte units, so at most 16384 bytes are asked for.
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
#else
  (void)id;
  (void)name;
#endif
  return values;
}

// Reads a window list from the root of the first screen and widens each 32-bit id to WId. A
// property holding a single window comes back as a list of one.
std::vector<WId> RootList(const char* property) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return {};
  const std::vector<quint32> values =
      Property(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, property);
  return {values.begin(), values.end()};
#else
  (void)property;
  return {};
#endif
}

// EWMH orders this list from the bottom to the top, so a higher position means nearer to the user.
// AtOrAbove, Behind and ActivateAsATaskList depend on that order.
std::vector<WId> Stacking() { return RootList("_NET_CLIENT_LIST_STACKING"); }

// What the window manager announces as active, which can differ for a while from the window that
// has the keyboard (KeyboardFocus). 0 stands both for no active window and for a property that is
// not set.
WId ActiveWindow() {
  const std::vector<WId> active = RootList("_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active.front();
}

// Asked of the server itself, not of the window manager. The answer need not be a window: X uses 0
// for no focus and 1 for focus that follows the pointer's root.
WId KeyboardFocus() {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return 0;
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  const WId focus = reply ? reply->focus : 0;
  std::free(reply);
  return focus;
#else
  return 0;
#endif
}

QByteArrayList NetStates(WId id) {
  QByteArrayList names;
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return names;
  for (quint32 atom : Property(id, "_NET_WM_STATE")) names << AtomName(connection, atom);
#else
  (void)id;
#endif
  return names;
}

// A window without WM_STATE, such as one no window manager has taken on, counts as not normal.
bool NormalState(WId id) {
  // ICCCM 4.1.3.1: the state is WM_STATE's first value, 1 for NormalState.
  const std::vector<quint32> state = Property(id, "WM_STATE");
  return !state.empty() && state.front() == 1;
}

// Falls back to WM_NAME when _NET_WM_NAME is missing, empty or not of format 8. Both are decoded
// as UTF-8, and at most 4096 bytes are read (1024 units of 4).
QString Title(WId id) {
  QString title;
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return title;
  // EWMH: _NET_WM_NAME in UTF-8, over ICCCM's WM_NAME where a client sets both.
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(id), Atom(connection, name),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    if (reply && reply->format == 8 && xcb_get_property_value_length(reply) > 0)
      title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
    std::free(reply);
    if (!title.isEmpty()) break;
  }
#else
  (void)id;
#endif
  return title;
}

// True means that the request was sent. The window manager passes it on and the program may still
// refuse to close, so a caller has to wait for the window to go.
bool AskToClose(WId id) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  // EWMH _NET_CLOSE_WINDOW: a timestamp (0, none known) and the source, 2
  // for a pager or taskbar, which speaks for the user.
  return AskTheWindowManager(connection, static_cast<xcb_window_t>(id), "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
#else
  (void)id;
  return false;
#endif
}

// A one-line account of a window's state for messages. Each part is asked for separately, so a
// window changing meanwhile can show parts from different moments.
QByteArray States(WId id) {
  const std::vector<quint32> state = Property(id, "WM_STATE");
  // Indexed by WM_STATE's first value: 3 gives "Iconic", while 7, past the end of the table, is
  // printed as the number.
  static const char* const kStates[] = {"Withdrawn", "Normal", "Zoomed", "Iconic", "Inactive"};
  QByteArray text = "WM_STATE: ";
  text += state.empty() ? QByteArray("none")
          : state.front() < std::size(kStates) ? QByteArray(kStates[state.front()])
                                               : QByteArray::number(state.front());
  text += "; _NET_WM_STATE: " + NetStates(id).join(' ');
  // ICCCM 4.1.2.4: flags first; InputHint 1 with the input field second,
  // UrgencyHint 256.
  const std::vector<quint32> hints = Property(id, "WM_HINTS");
  text += "; WM_HINTS:";
  if (hints.empty()) text += " none";
  // The input field counts only if its flag is set; otherwise nothing is said of input. Hints
  // starting with 257, 1 have both flags and give " input urgent".
  if (hints.size() >= 2 && (hints[0] & 1)) text += hints[1] ? " input" : " no input";
  if (!hints.empty() && (hints[0] & 256)) text += " urgent";
  return text;
}

// The condition is tested before the clock, so one that already holds succeeds even with `ms` 0.
// It is called many times and should bear that. Qt's events are handled between the tests, which
// lets timers such as the stray guard fire during a wait; a handler that runs its own loop can
// therefore stretch the wait past `ms`.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

bool Kept(const std::function<bool()>& done) {
  constexpr int kKeptMs = 1500;
  // Waits for the condition to break and succeeds when it does not. A condition false at the start
  // fails at once, while success costs the full 1.5 s. It is sampled, so a break that mends itself
  // between two tests goes unnoticed.
  return done() && !WaitUntil([&] { return !done(); }, kKeptMs);
}

namespace {
// Started as the process starts, before main.
const QElapsedTimer kProcessClock = [] {
  QElapsedTimer clock;
  clock.start();
  return clock;
}();
}  // namespace

void Step(const QString& what) {
  std::printf("[ step     ] %6.1f s  %s\n", static_cast<double>(kProcessClock.elapsed()) / 1000.0, qPrintable(what));
  // The child's standard output is a pipe and would be buffered in large blocks; flushed here, the
  // steps so far still reach the outer run if the child hangs and is killed.
  std::fflush(stdout);
}

// Leaves one of three states: variable empty, every row runs; well formed, only the chosen rows
// run; anything else, chosen_ without valid_, so that no row runs and Mismatch says why. A
// mistyped choice thus cannot pass as a run of the whole table.
ChosenRows::ChosenRows() : text_(qEnvironmentVariable(kRowsVariable)) {
  if (text_.isEmpty()) return;
  chosen_ = true;
  static const QRegularExpression kForm(QStringLiteral("^(\\d{1,4})-(\\d{1,4})/(\\d{1,4})$"));
  const QRegularExpressionMatch m = kForm.match(text_);
  if (!m.hasMatch()) return;
  first_ = m.captured(1).toInt();
  last_ = m.captured(2).toInt();
  count_ = m.captured(3).toInt();
  // "3-5/12" gives rows 3 to 5 of 12. "5-3/12" and "0-3/12" have the right form but fail here.
  // Four digits at most keep the conversions to int from overflowing.
  valid_ = 1 <= first_ && first_ <= last_ && last_ <= count_;
}

// To be called once for each row in the tables' order, also for those that are then left out: the
// count both numbers the rows, from 1, and is what Mismatch compares in the end. With "3-5/12" the
// third, fourth and fifth calls return true.
bool ChosenRows::Next() {
  ++seen_;
  if (!chosen_) return true;
  return valid_ && first_ <= seen_ && seen_ <= last_;
}

// Meaningful only after every row has gone through Next. An empty string means that nothing is
// wrong.
QString ChosenRows::Mismatch() const {
  if (!chosen_) return {};
  if (!valid_) {
    return QStringLiteral("%1=\"%2\" chooses no rows: FIRST-LAST/COUNT, 1 <= FIRST <= LAST <= COUNT")
        .arg(QLatin1String(kRowsVariable), text_);
  }
  // Guards against rows added without new entries: with 13 rows in the tables and entries
  // registered for 12, row 13 would be in none of them and never run.
  if (seen_ != count_) {
    return QStringLiteral("the test's tables have %1 rows, its entries were registered for %2 "
                          "(kivraw/CMakeLists.txt): each row must be in one of them")
        .arg(seen_)
        .arg(count_);
  }
  return {};
}

HeldWindowManager::HeldWindowManager() : pid_(qEnvironmentVariableIntValue(kWindowManagerVariable)) {
  // SIGSTOP cannot be caught or ignored, so the window manager answers nothing until it is
  // resumed. The test for a positive id matters: kill with 0 would signal the test's own process
  // group. An unset variable gives 0, and then nothing is held.
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void HeldWindowManager::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
  // Makes a second call do nothing, so that no later signal goes to the process.
  pid_ = 0;
}

// The windows under a point of the root window, from the root's child down to the innermost one.
// An empty list means the bare desktop, while nullopt means that there is no X server to ask;
// callers treat the two differently.
std::optional<std::vector<WId>> WindowsAt(QPoint at) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  std::vector<WId> chain;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  for (xcb_window_t in = root;;) {
    // Translating into `in` also reports which mapped child of `in` holds the point, and that
    // child is the next window to look into. Each level is a request of its own, and the walk ends
    // where no child is hit.
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, root, in, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y())),
        nullptr);
    const xcb_window_t child = reply ? reply->child : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    if (child == XCB_WINDOW_NONE) break;
    chain.push_back(child);
    in = child;
  }
  return chain;
#else
  (void)at;
  return std::nullopt;
#endif
}

// Climbs to the ancestor directly below the root. Under a window manager that reparents, this is
// the frame around the window; for a window without a frame it is the window itself. 0 means that
// a window on the way could not be queried, for example because it has closed.
WId TopLevelOf(WId id) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return 0;
  for (auto window = static_cast<xcb_window_t>(id);;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return 0;
    const bool top = tree->parent == tree->root;
    // Copied out before the reply is freed, since the loop goes on from it.
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (top) return window;
    window = parent;
  }
#else
  (void)id;
  return 0;
#endif
}

// The corner of the window's own area, inside any frame, in root coordinates. It comes from the
// server, so it is right even while Qt has not yet handled the window manager's last move.
std::optional<QPoint> OriginOnTheServer(WId id) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, static_cast<xcb_window_t>(id), root, 0, 0), nullptr);
  std::optional<QPoint> origin;
  if (place) origin = QPoint(place->dst_x, place->dst_y);
  std::free(place);
  return origin;
#else
  (void)id;
  return std::nullopt;
#endif
}

std::optional<QRect> FrameOnTheServer(WId id) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  const std::optional<platform::windowsystem::FrameSides> sides = platform::windowsystem::FrameExtents(id);
  // Four sides of 0 are taken as no frame rather than a frame without thickness. Several callers
  // then fall back on Qt's own geometry with value_or.
  if (!connection || !sides || (sides->left == 0 && sides->right == 0 && sides->top == 0 && sides->bottom == 0))
    return std::nullopt;
  xcb_get_geometry_reply_t* size =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(id)), nullptr);
  const std::optional<QPoint> origin = OriginOnTheServer(id);
  std::optional<QRect> frame;
  // The frame is the window's area grown by its sides. With the origin at (105, 130), a size of
  // 800 x 600 and sides of 5 left, right and bottom and 30 on top, it is 810 x 635 at (100, 100).
  if (size && origin)
    frame = QRect(origin->x() - sides->left, origin->y() - sides->top, size->width + sides->left + sides->right,
                  size->height + sides->top + sides->bottom);
  std::free(size);
  return frame;
#else
  (void)id;
  return std::nullopt;
#endif
}

// Finds the buttons by probing: it walks along the middle of the title bar from its right end to
// the frame's centre and collects the windows about as large as a button. The points are button
// centres in root coordinates, the rightmost first. Buttons that are drawn into the frame without
// windows of their own are not found, and the list is then empty.
std::vector<QPoint> TitleBarButtons(WId id) {
  std::vector<QPoint> buttons;
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  const std::optional<QRect> frame = FrameOnTheServer(id);
  const std::optional<QPoint> origin = OriginOnTheServer(id);
  if (!connection || !frame || !origin) return buttons;
  const int bar = origin->y() - frame->top();
  const WId top = TopLevelOf(id);
  // A bar this thin leaves nothing to probe, and without the frame's window a hit could not be
  // told from one in another window.
  if (bar < 8 || top == 0) return buttons;
  const int y = frame->top() + bar / 2;
  WId last = 0;
  for (int x = frame->right(); x > frame->center().x(); x -= 2) {
    const std::optional<std::vector<WId>> lands = WindowsAt(QPoint(x, y));
    // Passes over points where another top-level window lies on top, and points in the same window
    // as the one before: at steps of 2 px a button 20 px wide is hit about ten times but measured
    // once.
    if (!lands || lands->empty() || lands->front() != top || lands->back() == last) continue;
    last = lands->back();
    // The bare frame between two buttons is remembered in `last` as well, but is no button.
    if (last == top) continue;
    xcb_get_geometry_reply_t* size =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(last)), nullptr);
    const std::optional<QPoint> at = OriginOnTheServer(last);
    // Both sides must be between half and one and a half times the bar's height: for a bar of 24
    // px, from 12 to 36 px. This leaves out a title area that is a wide window of its own.
    const bool button = size && at && size->width >= bar / 2 && size->width <= bar * 3 / 2 &&
                        size->height >= bar / 2 && size->height <= bar * 3 / 2;
    if (button) buttons.push_back(*at + QPoint(size->width / 2, size->height / 2));
    std::free(size);
  }
#else
  (void)id;
#endif
  return buttons;
}

// Activates a main window as a task list does that goes for the dialog in front of it: the request
// names the last window in the chain of transients, not always `main`. The return value is the
// window asked for, or 0 without a connection; whether it became active is for the caller to wait
// for.
WId ActivateAsATaskList(WId main) {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = Connection();
  if (!connection) return 0;
  const std::vector<WId> order = Stacking();
  const xcb_atom_t utility = Atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
  // The topmost window that names `owner` as the one it is transient for, since the list runs from
  // bottom to top and the last match stays. Utility windows are passed over, so an open tool
  // window does not take a dialog's place.
  const auto lastTransientFor = [&](WId owner) -> WId {
    WId found = 0;
    for (WId w : order) {
      const std::vector<quint32> of = Property(w, "WM_TRANSIENT_FOR");
      if (of.empty() || of.front() != owner) continue;
      const std::vector<quint32> type = Property(w, "_NET_WM_WINDOW_TYPE");
      if (!type.empty() && type.front() == utility) continue;
      found = w;
    }
    return found;
  };
  WId target = main;
  std::set<WId> seen{main};
  // With dialog A transient for the main window and B for A, the target becomes B. The set ends
  // the walk if windows name each other in a circle, which would otherwise never stop.
  for (WId next = lastTransientFor(main); next != 0 && seen.insert(next).second; next = lastTransientFor(next))
    target = next;
  // Source 2: a pager or task list; no time; no window of its own active.
  AskTheWindowManager(connection, static_cast<xcb_window_t>(target), "_NET_ACTIVE_WINDOW", 2);
  return target;
#else
  (void)main;
  return 0;
#endif
}

bool HiddenByTheWindowManager(WId id) { return NetStates(id).contains("_NET_WM_STATE_HIDDEN"); }

// Being in the client list is not enough, as a minimized window stays in it. So the window must
// also be in the normal state and not be marked hidden.
bool ManagedAndShown(WId id) {
  const std::vector<WId> clients = RootList("_NET_CLIENT_LIST");
  if (std::find(clients.begin(), clients.end(), id) == clients.end()) return false;
  return NormalState(id) && !HiddenByTheWindowManager(id);
}

// Titles of the visible windows that are not below `id`. A window missing from the stacking list
// gets the position past its end and is therefore reported too. If `id` itself is missing, a line
// saying so is returned, so that an empty list always means that nothing was found above it.
QStringList AtOrAbove(WId id, const QList<QPointer<QWidget>>& windows) {
  const std::vector<WId> order = Stacking();
  const auto place = [&order](WId w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  QStringList above;
  if (place(id) == static_cast<long>(order.size())) return {QStringLiteral("(the window itself is not stacked)")};
  for (const QPointer<QWidget>& w : windows) {
    if (w && w->isVisible() && w->winId() != id && place(w->winId()) >= place(id)) above << w->windowTitle();
  }
  return above;
}

// Uses the frame as Qt reckons it, widened by kFrameReach on each side. CoveredByAnotherWindow
// sets the server's view beside it, since the two may differ for a while.
QRect Reach(const QWidget* w) {
  return w->frameGeometry().adjusted(-kFrameReach, -kFrameReach, kFrameReach, kFrameReach);
}

namespace {

// Saves the screen at each failure of the run inside, named after the test
// and the failure's number.
class ScreenAtFailure : public ::testing::EmptyTestEventListener {
 public:
  ScreenAtFailure(QString dir, QString test) : dir_(std::move(dir)), test_(std::move(test)) {}
  // Named here: GoogleTest holds its lock while it tells a failure, and the
  // current test asked for then would wait for it for ever.
  void OnTestStart(const ::testing::TestInfo& test) override { test_ = QString::fromLatin1(test.name()); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    // The first failure of a test "Raises" under openbox is saved as <dir>/openbox-Raises-1.png.
    const QString path = QStringLiteral("%1/%2-%3-%4.png").arg(dir_, WindowManagerName(), test_).arg(++count_);
    // By another program: a grab from inside the failing test, perhaps
    // inside a modal loop or with the window manager held, may never end.
    Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path},
        QProcessEnvironment::systemEnvironment());
    Step(QFile::exists(path) ? QStringLiteral("screen saved as ") + path : QStringLiteral("screen not saved"));
  }

 private:
  QString dir_;
  QString test_;
  int count_ = 0;
};

}  // namespace

// Called at each SetUp, but adds the listener once for the process, or each failure would be saved
// several times. It does so only in the child run, whose screen is the one the test works on.
void SaveTheScreenAtEachFailure() {
  static bool added = false;
  const QString dir = qEnvironmentVariable(kScreenshotsVariable);
  if (added || dir.isEmpty() || !qEnvironmentVariableIsSet(kChildVariable)) return;
  added = true;
  // The listener is added while a test is already under way and will not be told of its start, so
  // it is given that test's name here.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new ScreenAtFailure(dir, QString::fromLatin1(test ? test->name() : "none")));
}

// A client with a connection of its own, so that to the X server its requests come from a program
// other than the one under test. If the connection fails, no window is made and connection_ is not
// set, which Focus tests.
FocusingClient::FocusingClient() {
#ifdef KIVRA_TEST_HAS_XCB
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
  // object still has to be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  root_ = screen->root;
  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t values[] = {1};  // override-redirect
  // One pixel at (-100, -100), outside the screen, so it covers nothing and takes no clicks. Being
  // override-redirect, it is mapped without the window manager framing or listing it.
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -100, -100, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection, window);
  // Mapped once the server has answered a request made after the map.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  window_ = window;
#endif
}

FocusingClient::~FocusingClient() {
#ifdef KIVRA_TEST_HAS_XCB
  // The server destroys the client's window as its connection closes.
  if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
#endif
}

// Sets the keyboard focus directly at the server, without asking the window manager; `id` 0 gives
// it to the root window. True only if the focus is there when asked afterwards, which fails if the
// window cannot take it or something else has taken it since.
bool FocusingClient::Focus(WId id) {
#ifdef KIVRA_TEST_HAS_XCB
  auto* connection = static_cast<xcb_connection_t*>(connection_);
  if (!connection) return false;
  const WId to = id != 0 ? id : root_;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(to), XCB_CURRENT_TIME);
  // The reply shows that the server has handled the request before it. This is needed because
  // KeyboardFocus asks over Qt's connection, and the server promises no order between two
  // connections.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  return KeyboardFocus() == to;
#else
  (void)id;
  return false;
#endif
}

// Runs this same executable with a variable that marks it as the other program. It does not wait
// for the start; Shown does, and returns 0 if nothing came of it.
AnotherProgram::AnotherProgram() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KIVRA_FRAMED_OTHER_PROGRAM"), QStringLiteral("1"));
  process_.setProcessEnvironment(env);
  process_.start(QCoreApplication::applicationFilePath(), {});
}

AnotherProgram::~AnotherProgram() {
  process_.kill();
  // Waited for after the kill, so that the process is gone before its QProcess is destroyed.
  process_.waitForFinished(kProgramMs);
}

// The other program is expected to print its window's id in decimal as a line of its own. 0 means
// that no line came, that it held no number, or that the window was not managed in time; the two
// waits have kManageMs each. The line is used up by reading, so a second call waits for another
// one.
WId AnotherProgram::Shown() {
  if (!WaitUntil([&] { return process_.canReadLine(); }, kManageMs)) return 0;
  const WId id = process_.readLine().trimmed().toULongLong();
  return id != 0 && WaitUntil([&] { return ManagedAndShown(id); }, kManageMs) ? id : 0;
}

QString WindowManagerName() {
  const QString name = qEnvironmentVariable(kWindowManagerNameVariable);
  return name.isEmpty() ? QStringLiteral("openbox") : name;
}

}  // namespace framed

// A point counts as covered if either Qt's reckoning or the server's frame says so, each widened
// by kFrameReach. It knows the program's own windows only; callers that must rule out others also
// look at WindowsAt.
bool UnderAWindowManager::CoveredByAnotherWindow(QPoint at) const {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == main_.get() || !w->isVisible()) continue;
    if (framed::Reach(w).contains(at)) return true;
    const std::optional<QRect> frame = framed::FrameOnTheServer(w->winId());
    if (frame && frame->adjusted(-framed::kFrameReach, -framed::kFrameReach, framed::kFrameReach, framed::kFrameReach)
                     .contains(at))
      return true;
  }
  return false;
}

// A loaded machine may not yet have told the program where the window
// manager put a window, and the program's reckoning alone once sent every
// click meant for the chart into View Snapshot: each point is taken where
// the X server has the main window, and only where a press lands in it.
std::optional<QPoint> UnderAWindowManager::FreeChartPoint() const {
  QWidget* chart = main_->picMap;
  const WId mainId = main_->winId();
  const std::optional<QPoint> origin = framed::OriginOnTheServer(mainId);
  // Tries a grid of points 20 px apart, starting 10 px inside the chart, row by row from the top,
  // and takes the first that will do. nullopt means that none is free.
  for (int y = 10; y < chart->height(); y += 20) {
    for (int x = 10; x < chart->width(); x += 20) {
      const QPoint at = origin ? *origin + chart->mapTo(main_.get(), QPoint(x, y)) : chart->mapToGlobal(QPoint(x, y));
      if (CoveredByAnotherWindow(at)) continue;
      const std::optional<std::vector<WId>> lands = framed::WindowsAt(at);
      // The main window must be among the windows hit, or the press would go elsewhere. Without an
      // X server to ask, the point is accepted on Qt's reckoning alone.
      if (lands && std::find(lands->begin(), lands->end(), mainId) == lands->end()) continue;
      return at;
    }
  }
  return std::nullopt;
}

// Names what a press at the point would hit, for messages. The outermost window hit may be a
// frame, so it is compared with the top-level ancestor of each visible window and not with the
// window's own id.
std::string UnderAWindowManager::TitleAt(QPoint at) const {
  const std::optional<std::vector<WId>> lands = framed::WindowsAt(at);
  if (!lands) return "(no X server to ask)";
  if (lands->empty()) return "the desktop";
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && framed::TopLevelOf(w->winId()) == lands->front()) return w->windowTitle().toStdString();
  }
  return "a window not of the program";
}

QList<QPointer<QWidget>> UnderAWindowManager::OpenWindows() const {
  // Guarded pointers, since callers handle events while they hold the list and a window may be
  // deleted meanwhile.
  QList<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == main_.get() || !w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
      continue;
    open << w;
  }
  return open;
}

// Triggers the menu items one after another and waits until each window is managed. Those that are
// not modal stay open for the caller; a modal one is shown to `inModal` from inside its loop and
// then closed. An ASSERT only leaves this function, so a caller has to check for a fatal failure
// before it goes on.
void UnderAWindowManager::OpenEveryToolWindow(const std::function<void()>& inModal) {
  const double elements[ToolAC::kElementCount] = {10, 2.7, 2.2, 0.08, 73, 80, 10.6, 2451545, 2451545};
  ToolAC::Repository().Add(true, QStringLiteral("Ceres"), 1, elements, 3.3f, 0.12f, 0, 0, 0, 3);
  ToolAC::Repository().Add(true, QStringLiteral("Pallas"), 2, elements, 4.1f, 0.11f, 0, 0, 0, 3);
  ToolAC::Repository().HasChanged = false;
  const char* items[] = {"FindMenuItem", "FieldMenuItem", "EphemerisMenuItem", "ToolACMenuItem", "PposMenuItem",
                         "MoonPhasesMenuItem", "TelescopeHandControllerMenuItem", "TrackingDriftAnalysisMenuItem",
                         "BackgroundImagesMenuItem", "ObservationPlannerMenuItem", "SnaphotMenuItem",
                         "FieldBordersMenuItem", "SsTrajMenuItem"};
  for (const char* item : items) {
    SCOPED_TRACE(item);
    framed::Step(QStringLiteral("open %1").arg(QLatin1String(item)));
    // Taken before the action, so that the new window can be told from those opened by earlier
    // items.
    const std::set<QWidget*> before = VisibleWindows();
    QAction* action = main_->findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr);
    // A modal window is looked at from inside its own loop, then closed.
    bool modal = false;
    // For a window that is not modal WithModal returns false and fills lost_, which is expected
    // here. Its result therefore counts only if the check has run and set `modal`.
    const bool managed = WithModal([&] { action->trigger(); },
                                   [&](QWidget*) {
                                     modal = true;
                                     if (inModal) inModal();
                                   });
    if (modal) {
      ASSERT_TRUE(managed) << lost_.toStdString();
      continue;
    }
    QWidget* opened = OpenedWindow(before);
    ASSERT_NE(opened, nullptr) << "no window came up";
    ASSERT_TRUE(WaitManaged(opened)) << lost_.toStdString();
  }
}

QWidget* UnderAWindowManager::ToolNamed(const char* name) const {
  for (const QPointer<QWidget>& w : OpenWindows()) {
    if (w && w->objectName() == QLatin1String(name)) return w;
  }
  return nullptr;
}

std::string UnderAWindowManager::ActiveTitle() const {
  const WId active = framed::ActiveWindow();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->winId() == active) return w->windowTitle().toStdString();
  }
  return std::string(active ? "a window not of the program" : "none");
}

// Counts as done only if the window becomes active and is still so half a second later; one that
// loses its place at once is tried again, three times in all. Each try waits up to a third of
// kAnswerMs for the activation.
bool UnderAWindowManager::ActivateAsTheUser(QWidget* tool) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    framed::Xdotool({QStringLiteral("windowactivate"), QString::number(tool->winId())});
    if (framed::WaitUntil([&] { return framed::ActiveWindow() == tool->winId(); }, framed::kAnswerMs / 3) &&
        !framed::WaitUntil([&] { return framed::ActiveWindow() != tool->winId(); }, 500))
      return true;
  }
  return false;
}

// Reckoned, not looked up: the button is taken as a square as high as the title bar at its right
// end. With the frame's right at 909, its top at 100 and the window's top at 130, the bar is 30 px
// and the point (894, 115). Without a title bar the height is 0 and the point is the frame's
// corner.
QPoint UnderAWindowManager::CloseButtonOf(const QWidget* w) {
  const QRect frame = framed::FrameOnTheServer(w->winId()).value_or(w->frameGeometry());
  const int bar = std::max(w->geometry().top() - frame.top(), 0);
  return QPoint(frame.right() - bar / 2, frame.top() + bar / 2);
}

std::optional<QPoint> UnderAWindowManager::TitleBarPoint() const {
  const WId mainId = main_->winId();
  // As the X server has the frame, as for the chart (FreeChartPoint).
  const QRect frame = framed::FrameOnTheServer(mainId).value_or(main_->frameGeometry());
  const int inside = framed::OriginOnTheServer(mainId).value_or(main_->geometry().topLeft()).y();
  const int y = frame.top() + (inside - frame.top()) / 2;
  const WId mainFrame = framed::TopLevelOf(mainId);
  // Stays 40 px off the left end and 120 px off the right end, clear of what sits there. A frame
  // only 160 px wide yields no point.
  for (int x = frame.left() + 40; x < frame.right() - 120; x += 20) {
    const QPoint at(x, y);
    if (CoveredByAnotherWindow(at)) continue;
    const std::optional<std::vector<WId>> lands = framed::WindowsAt(at);
    // The press must land in the main window's frame but not in the main window itself. If the
    // window has no frame, the two are the same and no point qualifies.
    if (lands && (lands->empty() || lands->front() != mainFrame ||
                  std::find(lands->begin(), lands->end(), mainId) != lands->end()))
      continue;
    return at;
  }
  return std::nullopt;
}

// Titles of the open windows stacked below the main one. A main window missing from the list gives
// an entry of its own, so a caller that waits for an empty answer does not take that for success.
QStringList UnderAWindowManager::Behind() const {
  const std::vector<WId> order = framed::Stacking();
  const auto place = [&order](WId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  const auto mainPlace = place(main_->winId());
  if (mainPlace == static_cast<long>(order.size())) return {QStringLiteral("the main window is not stacked")};
  QStringList behind;
  for (const QPointer<QWidget>& w : OpenWindows()) {
    if (place(w->winId()) <= mainPlace) behind << w->windowTitle();
  }
  return behind;
}

// Clicks the chart once it finds a free point and then waits until no tool window lies behind the
// main window. An empty string is success; anything else says what went wrong.
QString UnderAWindowManager::BehindAfterAClick() {
  // The filter goes on the application at the first call only and stays there; further calls
  // compare the count before and after their click.
  if (!presses_.chart) {
    presses_.chart = main_->picMap;
    qApp->installEventFilter(&presses_);
  }
  // A loaded machine may not yet have told the program where the window manager put
  // every window, and a point free by the program's reckoning may be under
  // one: the click is tried again at a point reckoned afresh.
  const qsizetype straysBefore = strays_.size();
  bool reached = false;
  QPoint clicked;
  for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
    const std::optional<QPoint> at = FreeChartPoint();
    if (!at) return QStringLiteral("the tool windows cover the whole chart");
    const int pressesBefore = presses_.count;
    clicked = *at;
    SingleClick(*at);
    // A modal window takes the click for itself; else the chart has it.
    reached = framed::WaitUntil(
        [&] { return QApplication::activeModalWidget() || presses_.count > pressesBefore; }, framed::kAnswerMs / 3);
  }
  if (!reached)
    return QStringLiteral("the click did not reach the chart; a press there lands in: %1")
        .arg(QString::fromStdString(TitleAt(clicked)));
  // Each poll writes `behind` anew, so after a timeout it holds the windows that were still behind
  // at the last look.
  QStringList behind;
  const bool restacked = framed::WaitUntil([&] { return (behind = Behind()).isEmpty(); }, framed::kAnswerMs);
  // Comes before the restacking result, because a modal window explains a failure better than the
  // list of windows behind.
  if (strays_.size() > straysBefore)
    return QStringLiteral("the click opened a modal window: ") + strays_.mid(straysBefore).join(QStringLiteral("; "));
  return restacked ? QString() : behind.join(QStringLiteral("; "));
}

// Keeps calls far enough apart that Qt does not join their clicks into a double click. With an
// interval of 400 ms calls are 600 ms apart, so one made 250 ms after the last click waits another
// 350 ms. With `times` above 1 the clicks of one call do follow closely, 80 ms apart.
void UnderAWindowManager::SingleClick(QPoint at, int times) {
  const qint64 apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200;
  if (lastClick_.isValid() && lastClick_.elapsed() < apart) QTest::qWait(static_cast<int>(apart - lastClick_.elapsed()));
  framed::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  framed::Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
                   QStringLiteral("80"), QStringLiteral("1")});
  lastClick_.start();
}

// Fills the box by mouse and keyboard and returns true only if it then holds exactly `text`. Each
// step waits for its effect before the next input goes out, so no key is sent to a box that is not
// ready for it.
bool UnderAWindowManager::TypeAsTheUser(QLineEdit* box, const QString& text) {
  struct Releases : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonRelease) ++count;
      return false;
    }
    int count = 0;
  } releases;
  box->installEventFilter(&releases);
  SingleClick(CentreOf(box));
  // Focus may come with the press already; waiting for the release too keeps the keys from
  // arriving in the middle of the click.
  const bool clicked =
      framed::WaitUntil([&] { return releases.count > 0 && box->hasFocus(); }, framed::kAnswerMs);
  box->removeEventFilter(&releases);
  if (!clicked) return false;
  framed::Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  // With everything selected, typing replaces the old text. In an empty box both strings are empty
  // and the wait ends at once.
  if (!framed::WaitUntil([&] { return box->selectedText() == box->text(); }, framed::kAnswerMs)) return false;
  framed::Xdotool({QStringLiteral("type"), text});
  return framed::WaitUntil([&] { return box->text() == text; }, framed::kAnswerMs);
}

// On failure the reason is left in lost_ for the caller's message; on success lost_ keeps whatever
// it held. The widget must outlive the wait, during which events are handled.
bool UnderAWindowManager::WaitManaged(QWidget* w) {
  if (framed::WaitUntil([w] { return w->isVisible() && framed::ManagedAndShown(w->winId()); }, framed::kManageMs))
    return true;
  lost_ = QStringLiteral("%1 did not manage and show \"%2\" within %3 s")
              .arg(framed::WindowManagerName(), w->windowTitle())
              .arg(framed::kManageMs / 1000);
  return false;
}

void UnderAWindowManager::Dismiss(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // Tried in this order, so that a question is declined rather than accepted: a box with Yes, No
    // and Cancel gets No. A box with none of the three is rejected below like other dialogs.
    for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
      if (QAbstractButton* button = box->button(b)) {
        button->click();
        return;
      }
    }
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
    return;
  }
  modal->close();
}

// Runs `open`, which is expected to block in the modal window's own loop, and does the checking
// from a timer that fires inside that loop. True only if a modal window came up and was managed;
// otherwise lost_ says why. A window still open after the check is dismissed, or `open` would not
// return.
bool UnderAWindowManager::WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check) {
  bool seen = false;
  bool shown = false;
  const qsizetype straysBefore = strays_.size();
  QTimer watcher;
  watcher.setInterval(50);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || seen) return;
    // Set before the waiting and checking below, which handle events themselves, so that one call
    // checks one window only.
    seen = true;
    awaiting_ = false;
    // From here on the stray guard leaves this window alone but treats another modal window as a
    // stray again.
    awaited_ = modal;
    shown = WaitManaged(modal);
    if (shown) check(modal);
    // The check may have closed it as a user would.
    if (modal->isVisible()) Dismiss(modal);
  });
  // Must be set before `open`: the stray guard also fires inside the modal loop and might
  // otherwise dismiss the awaited window first.
  awaiting_ = true;
  watcher.start();
  open();
  watcher.stop();
  awaiting_ = false;
  awaited_ = nullptr;
  // Counts only the strays that came during this call and fails it even if the awaited window was
  // fine.
  if (strays_.size() > straysBefore) {
    lost_ = QStringLiteral("another modal window came up: ") + strays_.mid(straysBefore).join(QStringLiteral("; "));
    return false;
  }
  if (!seen) {
    // What stands instead: a box modal to no one (one taken for a box that
    // came while another program had the keyboard), or none at all.
    QStringList dialogs;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !qobject_cast<QDialog*>(w)) continue;
      const QWindow* handle = w->windowHandle();
      dialogs << QStringLiteral("\"%1\" 0x%2, modality %3")
                     .arg(w->windowTitle(), QString::number(w->winId(), 16))
                     .arg(handle ? static_cast<int>(handle->modality()) : -1);
    }
    const auto named = [](WId id) {
      for (QWindow* w : QGuiApplication::allWindows()) {
        // handle() is tested first because winId() would create a native window for one that has
        // none yet.
        if (w->handle() && w->winId() == id) return QStringLiteral("\"%1\"").arg(w->title());
      }
      return QStringLiteral("0x%1, none of the program's").arg(QString::number(id, 16));
    };
    lost_ = QStringLiteral("no modal window came up; dialogs shown: %1; the keyboard focus %2; the active window %3")
                .arg(dialogs.isEmpty() ? QStringLiteral("none") : dialogs.join(QStringLiteral(", ")),
                     named(framed::KeyboardFocus()), named(framed::ActiveWindow()));
  }
  return seen && shown;
}

void UnderAWindowManager::SetUp() {
  // Before the base class's set-up, so that a failure in there is saved as well.
  framed::SaveTheScreenAtEachFailure();
  MainWindowFixture::SetUp();
}

// Dismisses modal windows that no test step opened. Such a window would otherwise hold the test in
// its own loop until the outer run gives up. Each is noted in strays_, and TearDown fails the test
// for them.
void UnderAWindowManager::GuardAgainstStrayModals() {
  strayGuard_.setInterval(50);
  QObject::connect(&strayGuard_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    // While WithModal waits for the window it opens, the first one is its own.
    if (!modal || awaiting_ || modal == awaited_) return;
    const auto* box = qobject_cast<QMessageBox*>(modal);
    // Noted before it is dismissed, as the window may be gone afterwards.
    strays_ << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : modal->objectName());
    Dismiss(modal);
  });
  strayGuard_.start();
}

// The outer run: it starts the display and the window manager, runs the current test again inside
// them and turns the child's end into this test's result. Missing programs or another resolution
// skip the test, while an unknown window manager name fails it, so a misspelt name does not pass
// unnoticed.
void UnderAWindowManager::RunUnderTheWindowManager() {
  // The X server has a resolution of its own: one run is enough.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen->logicalDotsPerInch() != 96 || screen->devicePixelRatio() != 1.0)
    GTEST_SKIP() << "run at the ordinary resolution only";
  const QString name = framed::WindowManagerName();
  const std::optional<WindowManagedDisplay::WindowManager> wm = WindowManagedDisplay::Known(name);
  ASSERT_TRUE(wm) << "no window manager named \"" << name.toStdString() << "\" in " << framed::kWindowManagerNameVariable
                  << "; known: " << WindowManagedDisplay::KnownNames().join(QStringLiteral(", ")).toStdString();
  QStringList needed{QStringLiteral("Xvfb"), wm->program, QStringLiteral("xdotool"), QStringLiteral("xprop")};
  if (wm->sessionBus) needed << QStringLiteral("dbus-daemon");
  for (const QString& program : needed) {
    if (QStandardPaths::findExecutable(program).isEmpty())
      GTEST_SKIP() << "needs " << needed.join(QStringLiteral(", ")).toStdString();
  }
  WindowManagedDisplay display;
  display.SetWindowManager(*wm);
  if (!display.Start(framed::kStartMs))
    FAIL() << "the X server and " << name.toStdString() << " did not come up, in two starts:\n"
           << display.Failures().toStdString();
  // A start that failed once is told, though the second one came up.
  if (!display.Failures().isEmpty())
    std::printf("[ note     ] started again after:\n%s\n", qPrintable(display.Failures()));
  QProcessEnvironment env = display.Environment();
  QProcess child;
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Marks the process as the inner run. Screenshots and the check of the rows in TearDown depend
  // on it.
  env.insert(QString::fromLatin1(framed::kChildVariable), QStringLiteral("1"));
  // Lets the child reach the window manager's process, which HeldWindowManager stops and resumes
  // by this id.
  env.insert(QString::fromLatin1(framed::kWindowManagerVariable), QString::number(display.WindowManagerPid()));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(me->test_suite_name()), QLatin1String(me->name()))});
  const bool started = child.waitForStarted(framed::kStartMs);
  // waitForFinished also returns false for a process that has already ended, so the state is asked
  // as well before the run is taken for one that hangs.
  const bool finished = started && (child.waitForFinished(framed::kChildMs) || child.state() == QProcess::NotRunning);
  // Kept before the child is ended below, which could replace the reason with another.
  const QString failure = child.errorString();
  if (!finished) {
    child.terminate();
    if (!child.waitForFinished(10000)) child.kill();
    child.waitForFinished(10000);
  }
  const QByteArray output = child.readAll();
  // How the X server and the window manager stood at the run's end, and
  // what they printed.
  const std::string programs = display.Report().toStdString();
  // The checks come only now because ASSERT returns at once: by this point the child has been
  // ended and both its output and the display's report are at hand for the messages.
  ASSERT_TRUE(started) << "the test did not start again inside the X server: " << failure.toStdString();
  ASSERT_TRUE(finished) << "the run under " << name.toStdString() << " did not end within " << framed::kChildMs / 1000 << " s ("
                        << failure.toStdString() << ")\n"
                        << output.toStdString() << "\n" << programs;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString() << "\n" << programs;
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << "\n" << programs;
  // The exit code is also 0 when the filter matches no test or the test was skipped. Only this
  // line of GoogleTest's summary shows that the one test ran and passed.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString() << "\n" << programs;
  // A failure shows it above; a pass keeps the rows' steps and their times
  // in CTest's log too.
  if (!HasFailure()) std::printf("%s", output.constData());
}

void UnderAWindowManager::TearDown() {
  MainWindowFixture::TearDown();
  // Stopped only after the base class has torn down, so that a modal window coming up during that
  // is still dismissed and reported below.
  strayGuard_.stop();
  EXPECT_EQ(strays_.join(QStringLiteral("; ")).toStdString(), "") << "modal windows came up that the run did not open";
  // A run that ended early has not counted every row.
  if (qEnvironmentVariableIsSet(framed::kChildVariable) && !HasFatalFailure() && !IsSkipped()) {
    EXPECT_EQ(rows_.Mismatch().toStdString(), "");
  }
}

// Installed on the application, it sees the events of every object, QWindows included, hence the
// test before the cast. A press the chart's child ignores is passed on to its parent and seen
// again, so one click can count more than once; BehindAfterAClick asks only whether the count has
// risen. False lets each event go on.
bool UnderAWindowManager::Presses::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !chart || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (w == chart || chart->isAncestorOf(w)) ++count;
  return false;
}

}  // namespace contracttest
