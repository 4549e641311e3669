#include "settings/WindowOwner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/windowsystem/InputFocus.h"
#include "platform/windowsystem/WindowManagerFocus.h"
#include "settings/MainServices.h"

namespace WindowOwner {

namespace {

class ShowOwner : public QObject {
 public:
  explicit ShowOwner(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("kivraWindowOwner"));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) Own(window_);
    return false;
  }

 private:
  QWidget* window_;
};

// A window of the program that takes part in the focus: not a menu, a
// tool tip or a splash picture.
bool IsFramedWindow(const QWidget* w) {
  if (!w->isWindow()) return false;
  const Qt::WindowType kind = w->windowType();
  return kind == Qt::Window || kind == Qt::Dialog || kind == Qt::Tool || kind == Qt::Sheet;
}

// A window that belongs to another: a dialog or box of the program (its
// tool windows are dialogs too), or any window opened from one.
bool IsOwnedWindow(const QWidget* w) {
  return IsFramedWindow(w) && (qobject_cast<const QDialog*>(w) || w->parentWidget());
}

// Whether `window` is `opener` or a window opened from it, at any depth.
bool OpenedFrom(const QWidget* window, const QWidget* opener) {
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w == opener) return true;
  }
  return false;
}

// An event by which the user himself acts in a window of the program.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return false;
  }
}

// The window of the program whose window-system window is `handle`.
QWidget* WindowOf(const QWindow* handle) {
  if (!handle) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == handle) return w;
  }
  return nullptr;
}

FocusSource& InstalledFocusSource() {
  static FocusSource source;
  return source;
}

// The window of the program holding the focus at the window system now.
QWindow* FocusNow() {
  if (InstalledFocusSource()) return InstalledFocusSource()();
  const std::optional<unsigned long> id = platform::windowsystem::InputFocus();
  if (!id) return QGuiApplication::focusWindow();
  if (*id == 0) return nullptr;
  for (QWindow* w : QGuiApplication::allWindows()) {
    // handle() first: winId() would make a window that has none yet.
    if (w->handle() && w->winId() == *id) return w;
  }
  return nullptr;
}

// Whether `window` is a box of the program that stands (BoxStanding).
bool IsStandingBox(const QWidget* window);
// Whether `window` is a standing box the program hides and shows again at
// this moment, to make it modal once the user is back (BoxShowing).
bool ShownAgain(const QWidget* window);

// The standing boxes go down with the main window `main` (`minimised`) and
// come back with it.
void BoxesFollowTheMainWindow(const QWidget* main, bool minimised);
// The standing boxes transient for their owners to the window manager again
// (BoxShowing::Restack).
void StackBoxes();
// The box the user is to answer, shown; null when none stands.
QWidget* BoxToAnswer();
// The program came back from being minimised, the window manager focusing
// the main window at `time` as it showed it: the box the user is to answer
// is asked for again at that time.
void BoxBackWithTheProgram(unsigned long time);

// The order in which the program's windows were last shown, as the toolkit
// keeps its modal windows (ModalLeft).
const char* const kShownAt = "kivraShownAt";

void NoteShown(QWidget* window) {
  static qint64 shown = 0;
  window->setProperty(kShownAt, ++shown);
}

// Where the focus goes when a window of the program goes, and when the
// program comes back from being minimised.
//
// A window that goes while it has the focus (Qt may take the activation
// away from it as it hides it, before its Hide event, or leave it there
// until the window system says otherwise: both count) hands the focus to
// its heir once, at once. A hiding the window system reports (a minimise)
// is the window manager's affair.
//
// The main window minimised takes the program down (the window manager
// takes its owned windows with it); the window the focus was last in is
// remembered. When the main window comes back with the focus (a taskbar
// activates the main window, the only one it lists, and the window manager
// focuses it as it brings it back), the focus is handed on to the
// remembered window, once. What decides is the window manager's own word on
// the focus it gives the main window (WindowManagerFocused): given with the
// showing, it is the restore's own; given after it, a click's (openbox
// focuses a window clicked before it lets the press through to it), a key's
// or a taskbar's later activation, and the hand-over ends, however soon or
// late either comes and whenever the program reads it. A restore that
// brings no focus (a pager, a window manager that does not focus what it
// brings back) hands nothing over: it waits for the window manager's word,
// and the first one after it is the user's. A key or a click in a window of
// the program, or the focus in another of its windows, ends it too, as
// does a command bringing a window to the front meanwhile.
//
// The focus is handed on at the window manager's time for the restore, and
// only while the main window holds it: the window system leaves it undone
// when the user or another program moved the focus since, which the program
// may not have read yet.
//
// The remembered window's first activation after the restore is no return
// from another window of the program (the main window had the focus only
// on the way), unless the user acted in another window of the program
// first. Every other window's activation is what it always is: a return
// from the main window, where the user may have changed the chart before
// the minimise, refreshes it.
class FocusKeeper : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Seen by the filter before the receiver acts.
    if (IsUserInput(type)) UserActed(watched);
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (type == QEvent::WindowStateChange) {
      if (window == Global::MainWindowServices().Owner())
        MainStateChanged(window, static_cast<QWindowStateChangeEvent*>(event)->oldState());
      return false;
    }
    if ((type != QEvent::WindowDeactivate && type != QEvent::Hide && type != QEvent::Show) || !IsOwnedWindow(window))
      return false;
    if (type == QEvent::Show) NoteShown(window);
    // The same box comes straight back: the focus stays where it is.
    if (ShownAgain(window)) return false;
    if (type == QEvent::Show) {
      // Every modal dialog, on a dialog base of the program's or not, is
      // centred over its owner at each showing (Own).
      if (!event->spontaneous() && window->isModal() && window->parentWidget())
        window->setAttribute(Qt::WA_Moved, false);
      return false;
    }
    if (type == QEvent::WindowDeactivate) {
      if (!window->isHidden()) return false;
      leaving_ = window;
      // Going while it has the focus: the toolkit takes the activation
      // away before it tells the window system, so the focus is passed on
      // here, ahead of the window's going (WindowManagerFocus.h), as of the
      // user's last press, which the server leaves undone if the focus left
      // the program since. The toolkit's own activation follows at the Hide.
      // (The toolkit sends this deactivation as if from the window system;
      // a window hidden is the program's doing all the same.)
      if (!QCoreApplication::closingDown()) {
        QWidget* heir = FocusHeir(window);
        if (heir && heir->windowHandle() && heir->windowHandle()->handle())
          (void)platform::windowsystem::PassFocusAtUserTime(heir->winId());
      }
      return false;
    }
    // A box: the program had the focus (a click on a window the box blocks
    // may have made that one the toolkit's active window).
    const bool hadFocus = leaving_ == window || QApplication::activeWindow() == window ||
                          (IsStandingBox(window) && QApplication::activeWindow());
    leaving_ = nullptr;
    if (!hadFocus || event->spontaneous() || QCoreApplication::closingDown()) return false;
    QWidget* heir = FocusHeir(window);
    if (!heir) return false;
    // Qt's own idea first, so that a box the closing command shows next
    // belongs to the heir; then the window system's. The toolkit may give
    // the keyboard to a window that owns the one going straight at the X
    // server, which a window manager need not take for an activation (it
    // goes on naming the window it activated last): the window manager is
    // asked as well, at the time of the user's last act.
    QApplication::setActiveWindow(heir);
    heir->activateWindow();
    if (heir->windowHandle())
      platform::windowsystem::AskActivation(heir->winId(), platform::windowsystem::LastUserTime());
    return false;
  }

 public:
  void FocusMoved(QWindow* focus) {
    QWidget* now = WindowOf(focus);
    if (now) lastFocus_ = now;
    if (!handOver_ || !now || now == handOver_) return;
    // Qt may still name the window the program lost the focus from as it
    // went down; the main window's focus is the window manager's to tell
    // (WindowManagerFocused); any other window is the user's move.
    if (now != Global::MainWindowServices().Owner()) handOver_ = nullptr;
  }

  void WindowManagerFocused(QWindow* window, unsigned long time, bool withShowing) {
    wmFocus_ = {window, time, withShowing, true};
    if (handOver_) HandOver();
  }

  bool BackFromRestore(QWidget* window) {
    if (!window || fresh_ != window) return false;
    fresh_ = nullptr;
    return true;
  }

  // A command of the program brings a window to the front: the focus is
  // its.
  void CalledToFront() {
    restoreTo_ = nullptr;
    handOver_ = nullptr;
  }

 private:
  void MainStateChanged(QWidget* main, Qt::WindowStates before) {
    const bool was = before & Qt::WindowMinimized;
    const bool is = main->windowState() & Qt::WindowMinimized;
    if (was != is) BoxesFollowTheMainWindow(main, is);
    if (!was && is) {
      restoreTo_ = lastFocus_;
      handOver_ = nullptr;
      fresh_ = nullptr;
      wmFocus_ = {};
      return;
    }
    if (!was || is) return;
    QPointer<QWidget> target = std::exchange(restoreTo_, nullptr);
    fresh_ = target && target->isVisible() ? target : nullptr;
    // The window manager's word told while the program was down, on any
    // window but the main one (its choice as the program went), is no
    // word on the restore.
    if (wmFocus_.told && wmFocus_.window != main->windowHandle()) wmFocus_ = {};
    if (!target || target == main || !target->isVisible()) return;
    handOver_ = target;
    // The window manager may have told its focus before the new state
    // (the two are read together, in either order).
    if (wmFocus_.told) HandOver();
  }

  // The window manager's first word on the focus since the program came
  // back decides, once: its focus on the main window as it showed it again
  // is handed on, at its time, while the main window holds it at the window
  // system (another program may have taken it since: it keeps it); any
  // other ends the hand-over.
  void HandOver() {
    QPointer<QWidget> target = std::exchange(handOver_, nullptr);
    const WmFocus told = std::exchange(wmFocus_, {});
    QWidget* main = Global::MainWindowServices().Owner();
    if (!main || !told.withShowing || told.window != main->windowHandle()) return;
    if (target && target->isVisible()) {
      // Under X the window system looks and moves at once, and leaves the
      // move undone when the focus moved after the window manager's time;
      // elsewhere the toolkit's activation follows the look.
      const std::optional<bool> passed =
          platform::windowsystem::PassFocusOn(main->winId(), target->winId(), told.time);
      if (!passed && FocusNow() == main->windowHandle()) target->activateWindow();
    }
    // The focus handed on raises nothing.
    BoxBackWithTheProgram(told.time);
  }

  // The user pressed a key or a mouse button in `watched`: a window he
  // comes to from there comes from another window of the program, and a
  // restore's hand-over not yet made would undo what he does.
  void UserActed(QObject* watched) {
    handOver_ = nullptr;
    if (!fresh_) return;
    QWidget* in = nullptr;
    if (watched->isWidgetType()) in = static_cast<QWidget*>(watched)->window();
    else if (auto* handle = qobject_cast<QWindow*>(watched)) in = WindowOf(handle);
    if (in != fresh_) fresh_ = nullptr;
  }

  QPointer<QWidget> leaving_;
  // The window the focus was last in, of the program.
  QPointer<QWidget> lastFocus_;
  // The window that had the focus when the program was minimised, until
  // the program comes back.
  QPointer<QWidget> restoreTo_;
  // The window the window manager's focus on the main window, as the
  // program comes back, is handed on to.
  QPointer<QWidget> handOver_;
  // The window manager's last word on the focus since the program went
  // down (WindowManagerFocused).
  struct WmFocus {
    QPointer<QWindow> window;
    unsigned long time = 0;
    bool withShowing = false;
    bool told = false;
  } wmFocus_;
  // The window the user was in when the program went down, once it is
  // back, until its first activation or the user's acting elsewhere.
  QPointer<QWidget> fresh_;
};

}  // namespace

namespace {

const char* const kStandsApart = "kivraStandsApartFromBoxes";

int& BoxDepth() {
  static int depth = 0;
  return depth;
}

QWindow* Root(QWindow* window) {
  while (QWindow* up = window->parent(QWindow::IncludeTransients)) window = up;
  return window;
}

bool IsApartWindow(const QWindow* window) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == window) return StandsApartFromBoxes(w);
  }
  return false;
}

// The windows standing apart out of every hierarchy (`apart`), or back
// under their owners.
void SetApart(bool apart) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!StandsApartFromBoxes(w) || !w->windowHandle()) continue;
    // Only the toolkit's idea of the owner changes: the window system was
    // told at the showing, and the window stays above its owner there.
    if (apart) {
      w->windowHandle()->setTransientParent(nullptr);
    } else if (w->isVisible()) {
      Own(w);
    }
  }
}

// Whether a window-modal box owned by `owner` blocks every window the
// program shows but `box`, the windows standing apart and the modeless
// windows they show, those being apart already.
bool WindowModalBlocksTheRest(const QWidget* box, const QWidget* owner) {
  if (!owner || !owner->windowHandle()) return false;
  QWindow* blocked = Root(owner->windowHandle());
  if (IsApartWindow(blocked)) return false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == box || !w->isVisible() || !w->windowHandle()) continue;
    // Never blocked by any box.
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    QWindow* root = Root(w->windowHandle());
    if (root == blocked) continue;
    if (IsApartWindow(root) && (StandsApartFromBoxes(w) || !w->isModal())) continue;
    return false;
  }
  return true;
}

}  // namespace

void StandApartFromBoxes(QWidget* window) { window->setProperty(kStandsApart, true); }

bool StandsApartFromBoxes(const QWidget* window) { return window && window->property(kStandsApart).toBool(); }

QWidget* BoxOwner() {
  // Over a standing box, whatever window has the keys (the hand
  // controller's, or another program's for a box that comes late): a box
  // beside it, both the main window's, had the toolkit hand the focus the
  // window manager gave the box under on to the main window, which both
  // block (for a window-modal box, the toolkit names the owner the boxes
  // share as the window to relay to), and the program then asked for the box
  // over it again: under kwin the two went on asking in turn.
  if (QWidget* standing = BoxToAnswer()) return standing;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible() && !StandsApartFromBoxes(active)) return active;
  return Global::MainWindowServices().Owner();
}

namespace {

// The window standing apart from boxes that the user sees now; nullptr for
// none.
QWidget* ShownApartWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (StandsApartFromBoxes(w) && w->isVisible() && !w->isMinimized() && w->windowHandle()) return w;
  }
  return nullptr;
}

// Whether the keyboard is another program's now: the X server names a
// window of another program as holding it (no window at all, the root
// window, or a window manager's own window, which it focuses when it focuses
// nothing, is no one's: a box that comes then is one the user sees come).
bool AnotherProgramHasTheKeyboard() {
  if (InstalledFocusSource()) return false;
  const std::optional<unsigned long> id = platform::windowsystem::InputFocus();
  if (!id || *id == 0 || FocusNow() != nullptr) return false;
  return platform::windowsystem::InAClientWindow(*id).value_or(true);
}

// What a standing box keeps of its showing: the window the user was in when
// it came up, and how the window system was told of it.
//
// The box is transient for the window it belongs to, as every window of the
// program is for its owner, and modal: every window manager keeps a transient
// above the window it is transient for, minimises and restores it with that
// window, gives it the focus when that window is activated, and lists it in
// no task list of its own (it is told to skip them as well). A task list
// that brings the program back activates the last of the main window's
// transients in the stacking, and that one's last, down the chain (libwnck,
// under the panels of GNOME Flashback, MATE and Xfce): the box, as long as
// it stays in the family of the window it belongs to. So the box stays its
// owner's transient to the window manager too, the hand controller shown
// or not: a box made the hand controller's transient left the tools beside
// it (Field Definition, Find Object) free to come over it, a minimise button
// that did nothing (xfwm4), and a box placed by the window manager on the
// hand controller (mutter). The hand controller, which stands apart from
// boxes, is no owner of any box (the box does not block it). A click on it
// (its red stop, its title bar) raises it over the box, which is not its
// transient: the box is placed clear of it as it is shown (on its owner,
// moved the least that clears the hand controller, where the screen leaves
// room), and the program asks the window manager for the box again after
// such a click (BringBoxBack). Changing a standing box's owner is kept to
// the least: mutter under GNOME's setting (modal dialogs attached to their
// owners) lets go of such a box and manages it anew, and a box shown over it
// meanwhile gets no owner (ManagedAnew). Nothing keeps the box above the
// desktop's other windows (a state such as _NET_WM_STATE_ABOVE has to be
// taken off when the user leaves, and mutter and xfwm4 then put the box with
// the windows it belongs to back over the window he clicked). As the box
// goes while it has the focus, it is made the transient of the window the
// focus goes back to (FocusHeir), so that a window manager that focuses the
// window a transient was transient for as it goes (marco) agrees with the
// program. Whatever window of the program the user presses or the window
// manager focuses while the box stands, the program asks the window manager
// to activate the box again, at the time of that press or focus
// (BringBoxBack).
//
// A box that comes while another program has the keyboard is mapped asking
// for no focus (EWMH _NET_WM_USER_TIME 0), taking no input (ICCCM's input
// hint), and the window manager is told it wants the user's attention (the
// urgency hint, _NET_WM_STATE_DEMANDS_ATTENTION): it raises nothing over the
// window the user is in. The toolkit asks the window manager to activate
// every window it maps as the modal window of the program, at the time of
// the last event the program read, and most window managers grant that,
// raising the box with all its owners over the user's program; and a window
// manager raises the windows a modal transient belongs to with it (openbox
// does as it maps one), and xfwm4 raises the windows any transient belongs
// to as it maps it, focused or not. Such a box is mapped as a transient of
// none of the program's windows (the toolkit names its client leader, an
// unmapped window), modal neither to the toolkit nor to the window manager
// (_NET_WM_STATE_MODAL), so that nothing asks for more. The program's
// presses are kept from its other windows meanwhile, as under any box. The
// user coming back to the program (a press in one of its windows, the box's
// own included, or the window manager's focus on one: a title bar, a
// taskbar, Alt+Tab) is the first of its moves the program sees: the box is
// then hidden and shown again as the modal window, transient again, whose
// request for the focus comes after the user's act and is his. There is no answer of the
// window manager's to tell from the user's return, however late either
// comes.
class BoxShowing;
BoxShowing* ShowingOf(const QWidget* box);

class BoxShowing : public QObject {
 public:
  BoxShowing(QWidget* box, QWidget* returnTo) : QObject(box), box_(box), returnTo_(returnTo) {
    setObjectName(QLatin1String(kName));
    box->installEventFilter(this);
  }
  static constexpr const char* kName = "kivraBoxShowing";
  QWidget* ReturnTo() const { return returnTo_; }

  // Whether the box came while another program had the keyboard and the
  // user has not come back since.
  bool Late() const { return late_; }
  // Whether the box is hidden and shown again at this moment (ShowModal).
  bool ShownAgain() const { return showingAgain_; }
  // The user came back to the program: the box is made the toolkit's modal
  // window, once the event that told it is handled.
  void Focused() {
    if (!late_ || std::exchange(backAsked_, true)) return;
    QTimer::singleShot(0, this, [this] { ShowModal(); });
  }

  // Once the box is mapped, and unless it came late and the user is not
  // back yet, the window manager has it transient for its owner, as the
  // toolkit made it. Whether the window manager was told anything new.
  bool Restack() {
    if (!mapped_ || late_ || !watched_) return false;
    const QWindow* over = watched_->transientParent();
    if (!over || !over->handle()) return false;
    return TellOwner(over->winId());
  }

  // The window manager let go of the box and manages it anew (mutter under
  // GNOME's setting, as its owner changed): it is told again the states it
  // skips the task list and the pager by, which the window manager may have
  // dropped while the box had no owner to it, and a box over this one is
  // told its owner again (mapped meanwhile, it was given none: the window
  // manager did not know this one then); the box to answer is asked for
  // again.
  void ManagedAnew() {
    if (!watched_) return;
    SkipTheLists(watched_->winId());
    for (BoxShowing* over : BoxesOver()) over->TellOwnerAgain();
    // A request to activate the box that reached the window manager while
    // it had let go of it was dropped (mutter acts on none for a window it
    // does not manage), and it focuses nothing as it maps the box again: a
    // program brought back while it was busy asked for the box just then,
    // and the keys stayed in the main window under it. The box the user is
    // to answer is asked for again, at his last act, while a window of the
    // program holds the keyboard and the program is up: an activation
    // while the program is down would bring it back.
    using platform::windowsystem::IconicOnTheServer;
    const QWidget* main = Global::MainWindowServices().Owner();
    if (!late_ && box_ == BoxToAnswer() && FocusNow() && main && main->windowHandle() &&
        main->windowHandle()->handle() && !main->isMinimized() && !IconicOnTheServer(main->winId()).value_or(true) &&
        !IconicOnTheServer(watched_->winId()).value_or(true))
      platform::windowsystem::AskActivation(watched_->winId(), platform::windowsystem::LastUserTime());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::Show && !event->spontaneous()) {
      // Created by now; its window's Show comes next, and its modality is
      // told the toolkit's window system then, before the window is mapped
      // (which reads its states).
      if (QWindow* handle = box_->windowHandle(); handle && watched_ != handle) {
        watched_ = handle;
        handle->installEventFilter(this);
      }
      late_ = !showingAgain_ && watched_ && AnotherProgramHasTheKeyboard();
      if (late_) {
        modality_ = watched_->modality();
        watched_->setModality(Qt::NonModal);
      }
    } else if (watched == watched_ && event->type() == QEvent::Show) {
      const unsigned long id = watched_->winId();
      SkipTheLists(id);
      // No user time: the window manager gives the window no focus as it
      // maps it (EWMH _NET_WM_USER_TIME 0), nor the keys later (ICCCM's input
      // hint); it is told the window wants the user's attention.
      watched_->setProperty("_q_showWithoutActivating", late_);
      if (late_) {
        platform::windowsystem::SetWindowState(id, "_NET_WM_STATE_DEMANDS_ATTENTION", true);
        platform::windowsystem::SetUrgency(id, true);
        watched_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        // Transient for no window of the program's: a window manager
        // raises the windows a transient belongs to as it maps it, focused
        // or not (xfwm4). The toolkit names its client leader, an unmapped
        // window of its own, for a dialog without an owner.
        lateOwner_ = watched_->transientParent();
        watched_->setTransientParent(nullptr);
      }
      // Placed by now (the dialog's own showing centred it on its owner), not
      // yet mapped.
      if (!late_) PlaceClearOfTheApartWindow();
      // What the toolkit writes as it maps the window.
      stackedOver_ = watched_->transientParent() ? watched_->transientParent()->winId() : 0;
    } else if (watched == box_ && event->type() == QEvent::WindowStateChange) {
      // Back from a minimise, brought by the program or by the window
      // manager with its owner (kwin): a state asked for while it was down
      // may have been dropped, and the focus the window manager gave a
      // window of the program as it brought it back asked for no box then.
      if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !box_->isMinimized())
        QTimer::singleShot(0, this, [this] { BackFromMinimise(); });
    } else if (watched == box_ && event->type() == QEvent::ShowToParent) {
      // Mapped by now, transient for its owner: the window manager reads
      // the change as soon as it does the map, or at once after it.
      mapped_ = true;
      Restack();
    } else if (watched == box_ && event->type() == QEvent::WindowDeactivate && box_->isHidden()) {
      // Going while it has the focus, not unmapped yet: a window manager
      // that gives the focus to the window a transient was transient for
      // (marco), at a time of its own later than the program's, gives it
      // to the window the focus goes back to, not to the hand controller.
      const QWidget* heir = FocusHeir(box_);
      if (mapped_ && watched_ && heir && heir->windowHandle() && heir->windowHandle()->handle()) {
        // Going over another box of the same owner: once out of the
        // toolkit's modal windows, this one is to the toolkit a window that
        // box blocks, and as the toolkit destroys it, still holding its
        // focus, it hands the keys to whatever it finds blocked (for a
        // window-modal box, the owner itself), at a time later than the
        // user's last act, which the request for the box under then loses
        // to (xfwm4 focuses at the request's own time): the keys stay in the
        // main window under the box. To the toolkit it goes as a transient
        // of the box under, which that box does not block.
        if (heir->isModal() && watched_->transientParent() != heir->windowHandle())
          watched_->setTransientParent(heir->windowHandle());
        if (heir->winId() != stackedOver_) {
          stackedOver_ = heir->winId();
          platform::windowsystem::SetTransientFor(watched_->winId(), stackedOver_);
        }
      }
    } else if (watched == box_ && event->type() == QEvent::Hide && !event->spontaneous()) {
      // A minimise hides the box to the toolkit too (a spontaneous Hide),
      // but it stands, and the window manager keeps it: the toolkit shows it
      // again only where the window manager brings it back, not where the
      // program does (BoxesFollowTheMainWindow), and the box would stay
      // unmapped to the rules above.
      // The box under this one, if any, is raised as this one goes: a click
      // on a window that is neither's (the hand controller) raised that
      // window over it, and the window manager kept this one above it, its
      // transient, by raising it alone (mutter, metacity and marco raise a
      // transient's root ancestor with all its transients first).
      RaiseTheBoxUnder();
      mapped_ = false;
      // A later showing asks again.
      if (!showingAgain_ && std::exchange(late_, false)) NoLongerLate();
      if (watched_) watched_->setProperty("_q_showWithoutActivating", QVariant());
    }
    return false;
  }

 private:
  // What the box was told while it came late, undone; the window is
  // unmapped.
  void NoLongerLate() {
    if (!watched_) return;
    const unsigned long id = watched_->winId();
    platform::windowsystem::SetUrgency(id, false);
    platform::windowsystem::SetWindowState(id, "_NET_WM_STATE_DEMANDS_ATTENTION", false);
    watched_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    watched_->setModality(modality_);
    if (lateOwner_) watched_->setTransientParent(lateOwner_);
  }

  // The boxes shown whose owner is this box.
  QList<BoxShowing*> BoxesOver() const;

  // A box is no window of its own in the task list or the pager.
  static void SkipTheLists(unsigned long id) {
    platform::windowsystem::SetWindowState(id, "_NET_WM_STATE_SKIP_TASKBAR", true);
    platform::windowsystem::SetWindowState(id, "_NET_WM_STATE_SKIP_PAGER", true);
  }

  // The box this one stands over, if any, shown and mapped, not late,
  // raised over its siblings.
  void RaiseTheBoxUnder() {
    if (!mapped_ || late_) return;
    QWidget* owner = box_->parentWidget() ? box_->parentWidget()->window() : nullptr;
    const BoxShowing* under = owner ? ShowingOf(owner) : nullptr;
    if (under && owner->isVisible() && under->mapped_ && !under->late_ && under->watched_)
      platform::windowsystem::AskRaise(under->watched_->winId());
  }

  // The box, placed on its owner, moved clear of the window standing apart
  // from boxes (the hand controller) where that covers part of it: a click
  // there raises the hand controller over the box, which is not its
  // transient, until the program has the box back on top. Moved the least
  // that clears it, inside the screen's free area, over its owner where that
  // can be; left where it is when no such place is free. The box is not
  // framed yet: its frame is taken to be the hand controller's.
  void PlaceClearOfTheApartWindow() {
    const QWidget* apart = ShownApartWindow();
    if (!apart || apart == box_ || apart->isMinimized() || !box_->isWindow()) return;
    constexpr int kGap = 8;
    const QRect apartFrame = apart->frameGeometry();
    const QRect inner = apart->geometry();
    const QMargins margins(inner.left() - apartFrame.left(), inner.top() - apartFrame.top(),
                           apartFrame.right() - inner.right(), apartFrame.bottom() - inner.bottom());
    const QRect frame = box_->geometry().marginsAdded(margins);
    const QRect shield = apartFrame.adjusted(-kGap, -kGap, kGap, kGap);
    if (!frame.intersects(shield)) return;
    const QScreen* screen = box_->screen() ? box_->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    const QWidget* owner = box_->parentWidget() ? box_->parentWidget()->window() : nullptr;
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
    const QPoint moves[] = {QPoint(shield.left() - 1 - frame.right(), 0), QPoint(shield.right() + 1 - frame.left(), 0),
                            QPoint(0, shield.top() - 1 - frame.bottom()), QPoint(0, shield.bottom() + 1 - frame.top())};
    std::optional<QPoint> best;
    long bestCost = 0;
    for (const QPoint& move : moves) {
      const QRect there = frame.translated(move);
      if (!free.isEmpty() && !free.contains(there)) continue;
      // Off its owner only where no place on it is free.
      const long cost = move.manhattanLength() + (ownerFrame.intersects(there) ? 0L : 1000000L);
      if (!best || cost < bestCost) {
        best = move;
        bestCost = cost;
      }
    }
    if (best) box_->move(box_->pos() + *best);
  }

  // The box made transient to the window manager for `id`; whether that is
  // new.
  bool TellOwner(unsigned long id) {
    if (id == 0 || id == stackedOver_) return false;
    stackedOver_ = id;
    platform::windowsystem::SetTransientFor(watched_->winId(), id);
    return true;
  }

  // The owner the window manager has the box transient for, written again.
  void TellOwnerAgain() {
    if (!mapped_ || late_ || !watched_ || stackedOver_ == 0) return;
    platform::windowsystem::SetTransientFor(watched_->winId(), stackedOver_);
  }

  // The box that came while the user was in another program, shown again
  // as the toolkit's modal window now that he is back: the toolkit makes a
  // window modal only as it shows it. Hidden as a window, not as a dialog,
  // whose hiding would end its loop: the box is not answered.
  void ShowModal() {
    backAsked_ = false;
    if (!late_ || !box_->isVisible() || !watched_) return;
    late_ = false;
    showingAgain_ = true;
    box_->QWidget::setVisible(false);
    NoLongerLate();
    box_->show();
    showingAgain_ = false;
  }

  void BackFromMinimise() {
    if (box_->isMinimized() || QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    StackBoxes();
    if (box_ == BoxToAnswer())
      platform::windowsystem::AskActivation(box_->winId(), platform::windowsystem::LastUserTime());
  }

  QWidget* box_;
  QPointer<QWidget> returnTo_;
  QPointer<QWindow> watched_;
  bool mapped_ = false;
  // The X window the window manager has the box transient for; 0: the
  // toolkit's client leader, or not yet known.
  unsigned long stackedOver_ = 0;
  // The toolkit's owner of a box shown late, given back as the user is back.
  QPointer<QWindow> lateOwner_;
  // Shown while another program had the keyboard, until the user is back.
  bool late_ = false;
  // The modality the toolkit's window had before it was shown late.
  Qt::WindowModality modality_ = Qt::ApplicationModal;
  // Hidden and shown again by ShowModal; asked to be.
  bool showingAgain_ = false;
  bool backAsked_ = false;
};

BoxShowing* ShowingOf(const QWidget* box) {
  return box ? box->findChild<BoxShowing*>(QLatin1String(BoxShowing::kName), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<BoxShowing*> BoxShowing::BoxesOver() const {
  QList<BoxShowing*> over;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == box_ || !w->isVisible() || !w->parentWidget() || w->parentWidget()->window() != box_) continue;
    if (BoxShowing* showing = ShowingOf(w)) over << showing;
  }
  return over;
}

bool IsStandingBox(const QWidget* window) { return ShowingOf(window) != nullptr; }

bool ShownAgain(const QWidget* window) {
  const BoxShowing* showing = ShowingOf(window);
  return showing && showing->ShownAgain();
}

// The box the user is to answer now: one that came while he was in another
// program, not yet the toolkit's modal window, else the topmost modal
// window while a box stands; nullptr for none.
QWidget* BoxToAnswer() {
  if (!UnderBox()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (const BoxShowing* showing = ShowingOf(w); showing && showing->Late() && w->isVisible() && w->windowHandle())
      return w;
  }
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() && modal->windowHandle() ? modal : nullptr;
}

// Whether `window` takes clicks while a box stands: it stands apart from
// boxes, or was opened from a window that does.
bool TakesClicksUnderABox(const QWidget* window) {
  for (const QWidget* up = window; up; up = up->parentWidget()) {
    if (StandsApartFromBoxes(up)) return true;
  }
  return false;
}

// A press in the X window `window`, or the window manager's focus on it, at
// the server time `time`, while a box stands: unless it is the box's own (or
// a window opened from the box, a menu or a tip), the window manager has
// raised and focused a window of the program over the box, or is about to;
// the program asks it to activate the box again at the user's time. Asked
// once the toolkit has acted on the event (its own request to activate a
// window pressed goes out first). `withShowing`: a focus the window manager
// gave the window as it showed it, no act of the user's.
void BringBoxBack(unsigned long window, unsigned long time, bool withShowing = false) {
  QWidget* box = BoxToAnswer();
  QWidget* w = box ? QWidget::find(window) : nullptr;
  if (!w) return;
  w = w->window();
  if (!IsFramedWindow(w)) return;
  // A box that came while the user was in another program: any window of
  // the program pressed or focused, the box's own too, is the user back;
  // the box is made modal, and the toolkit asks for it then.
  if (BoxShowing* showing = ShowingOf(box); showing && showing->Late()) {
    if (!(withShowing && OpenedFrom(w, box))) showing->Focused();
    return;
  }
  const auto ask = [box = QPointer<QWidget>(box), time] {
    if (box && box == BoxToAnswer() && !box->isMinimized()) platform::windowsystem::AskActivation(box->winId(), time);
  };
  if (OpenedFrom(w, box)) {
    // The box itself focused by the window manager as it brought the
    // program back: a window manager that focuses the main window's modal
    // transient as it restores the main window (marco) may leave a tool of
    // the main window's over it, and the program's own request at an older
    // time is refused; the box is asked for at the window manager's time.
    if (withShowing && w == box) QTimer::singleShot(0, box, ask);
    return;
  }
  if (TakesClicksUnderABox(w)) {
    // The toolkit asks the window manager to activate a window that takes
    // a press while another has its focus. A window manager lets a click's
    // press through once it has focused the window clicked, and a loaded
    // program may read that focus, ask for the box, and see the box focused
    // before it reads the press: the toolkit's request for the hand
    // controller then follows the box's, and raises the hand controller over
    // the box with the keys. The box is asked for once the window manager has
    // answered what it was asked before, the press it let through read by then.
    platform::windowsystem::AfterTheWindowManager([box = QPointer<QWidget>(box), ask] {
      if (box) QTimer::singleShot(0, box, ask);
    });
    return;
  }
  QTimer::singleShot(0, box, ask);
}

// The window manager raises the main window it brings back with every
// window of the program above the one it belongs to, but in an order of its
// own among windows that belong to different ones, and the focus handed on
// to the box (ManageFocus) raises nothing. Nor does the request the window manager's focus on the
// main window makes (BringBoxBack) always go out: once the program has read
// its own going down, the toolkit still has the box minimised when it comes,
// and it is dropped. The box is asked for at the restore's own time, which no
// focus stealing prevention refuses unless the user acted since: the window
// manager raises it over every window of the program. A box that came while
// the user was away is made modal by his return instead (BringBoxBack).
void BoxBackWithTheProgram(unsigned long time) {
  QWidget* box = BoxToAnswer();
  if (!box || box->isHidden()) return;
  if (const BoxShowing* showing = ShowingOf(box); showing && showing->Late()) return;
  platform::windowsystem::AskActivation(box->winId(), time);
}

void StackBoxes() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (BoxShowing* showing = ShowingOf(w); showing && w->isVisible() && !StandsApartFromBoxes(w)) showing->Restack();
  }
}

// The standing boxes follow the main window `main`, minimised or not, by
// the window manager's state of the windows now. Whether a box was asked
// to go down.
bool BoxesFollowTheMainWindowNow(const QWidget* main, bool minimised);
// The program down, as the window manager has carried it out: the boxes it
// left up are minimised, then stacked again once the window manager has read
// that, in rounds from `round` on.
void BoxesLeftUp(QPointer<const QWidget> main, int round);

void BoxesFollowTheMainWindow(const QWidget* main, bool minimised) {
  if (!minimised) {
    BoxesFollowTheMainWindowNow(main, minimised);
    return;
  }
  // Once the window manager is done with the minimise and with whatever it
  // was asked before the program looks: it takes the windows of the
  // program down one after the other, and the program may read the main
  // window's going while the box is still up. A minimise of the box asked
  // then reaches the window manager after a taskbar's restore asked
  // meanwhile (a loaded desktop carries out both at once), and takes the
  // program down again as it comes back (openbox minimises a transient's
  // owners with it).
  platform::windowsystem::AfterTheWindowManager([main = QPointer<const QWidget>(main)] {
    if (main && main->isMinimized()) BoxesLeftUp(main, 0);
  });
}

void BoxesLeftUp(QPointer<const QWidget> main, int round) {
  const auto next = [main, round] {
    platform::windowsystem::AfterTheWindowManager([main, round] {
      if (main && main->isMinimized()) BoxesLeftUp(main, round + 1);
    });
  };
  // Where the window manager does not say it answers in order, the boxes'
  // state read now is not its last word: they are only asked down.
  const bool answers = platform::windowsystem::WindowManagerAnswersInOrder();
  switch (round) {
    case 0:
      // Minimised at the program's request where the window manager did
      // not take them down itself (kwin, openbox).
      if (BoxesFollowTheMainWindowNow(main, true) && answers) next();
      return;
    default:
      StackBoxes();
  }
}

bool BoxesFollowTheMainWindowNow(const QWidget* main, bool minimised) {
  // By the window manager's state of the windows now, not the state the
  // toolkit has read of them so far: a program that learns late of a
  // minimise (busy, or behind a loaded window manager) may learn of it once
  // the user has brought it back, and a box minimised then takes the
  // program down again (openbox takes a transient's owners down with it),
  // or comes back under a tool (mutter).
  using platform::windowsystem::IconicOnTheServer;
  if (const std::optional<bool> iconic = IconicOnTheServer(main->winId()); iconic && *iconic != minimised) return false;
  bool askedDown = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    BoxShowing* showing = ShowingOf(w);
    QWindow* handle = w->windowHandle();
    if (!showing || !handle || !w->isVisible()) continue;
    // Where the window manager took the box down or brought it back with
    // the main window, the toolkit reads it from its events.
    if (const std::optional<bool> iconic = IconicOnTheServer(w->winId()); iconic && *iconic == minimised) continue;
    if (minimised) {
      // A window manager need not take a transient down with the windows
      // it belongs to (xfwm4 with a window kept above the others): the box
      // is minimised itself,
      // as ICCCM has a program do (WM_CHANGE_STATE), where the window
      // manager did not.
      // The state alone: showMinimized() shows the box again too, and a
      // dialog shown recentres itself on its owner, a move Qt makes by
      // mapping the minimised window again.
      askedDown = true;
      if (!(handle->windowStates() & Qt::WindowMinimized))
        handle->setWindowStates(handle->windowStates() | Qt::WindowMinimized);
    } else if (handle->windowStates() & Qt::WindowMinimized) {
      handle->setWindowStates(handle->windowStates() & ~Qt::WindowMinimized);
    }
  }
  if (!minimised && QGuiApplication::applicationState() == Qt::ApplicationActive) StackBoxes();
  return askedDown;
}

}  // namespace

BoxStanding::BoxStanding(QWidget* box) {
  // The window the user is in: the focus goes back there as the box goes.
  QWidget* active = QApplication::activeWindow();
  const bool outermost = BoxDepth()++ == 0;
  if (outermost) SetApart(true);
  const QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
  box->setWindowModality(WindowModalBlocksTheRest(box, owner) ? Qt::WindowModal : Qt::ApplicationModal);
  if (BoxShowing* old = ShowingOf(box)) delete old;
  showing_ = new BoxShowing(box, active && active != box && active->isVisible() ? active : nullptr);
}

BoxStanding::~BoxStanding() {
  delete showing_.data();
  if (--BoxDepth() == 0) SetApart(false);
}

bool UnderBox() { return BoxDepth() > 0; }

void PassKeyToBox(const QKeyEvent* key) {
  QWidget* box = BoxToAnswer();
  if (!box || (key->type() != QEvent::KeyPress && key->type() != QEvent::KeyRelease)) return;
  QWidget* to = box->focusWidget() ? box->focusWidget() : box;
  QKeyEvent passed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
  QCoreApplication::sendEvent(to, &passed);
}

QWindow* OwnerOf(const QWidget* window) {
  QWidget* main = Global::MainWindowServices().Owner();
  if (window == main) return nullptr;
  const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (opener) return opener->windowHandle();
  return main && main->isVisible() ? main->windowHandle() : nullptr;
}

void Own(QWidget* window) {
  // A modal dialog stands centred over its owner at each showing: a place
  // left from an earlier showing (or the screen's edge it was pushed back
  // from) is no place for this one.
  if (window->isModal() && window->parentWidget() && window->isWindow()) window->setAttribute(Qt::WA_Moved, false);
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  // Shown under a box: owned again as the last box closes.
  if (UnderBox() && StandsApartFromBoxes(window)) return;
  QWindow* owner = OwnerOf(window);
  if (owner && owner != handle && handle->transientParent() != owner) handle->setTransientParent(owner);
}

namespace {

// The modal window left to block the others as `going` goes: the toolkit's
// own, unless that is `going` (it still names a modal window going until it
// is unmapped), else the one of those still shown that was shown last.
QWidget* ModalLeft(const QWidget* going) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != going) return modal;
  QWidget* left = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == going || !w->isVisible() || !w->isModal()) continue;
    if (!left || w->property(kShownAt).toLongLong() > left->property(kShownAt).toLongLong()) left = w;
  }
  return left;
}

}  // namespace

QWidget* FocusHeir(const QWidget* window) {
  QWidget* main = Global::MainWindowServices().Owner();
  QWidget* heir = window->parentWidget() ? window->parentWidget()->window() : main;
  // A box goes back to the window the user was in when it came up (it
  // belongs to the main window in his place when that stands apart).
  if (const BoxShowing* showing = ShowingOf(window); showing && showing->ReturnTo()) heir = showing->ReturnTo();
  // A modal window still open blocks every window but its own: the focus
  // can only go there.
  QWidget* modal = ModalLeft(window);
  if (modal && modal != window && modal->isVisible() && !OpenedFrom(heir, modal)) heir = modal;
  if (!heir || heir == window || !heir->isVisible() || heir->isMinimized()) return nullptr;
  return heir;
}

namespace {
QPointer<FocusKeeper>& Installed() {
  static QPointer<FocusKeeper> installed;
  return installed;
}
}  // namespace

void CalledToFront() {
  if (Installed()) Installed()->CalledToFront();
}

void FocusMoved(QWindow* focus) {
  if (Installed()) Installed()->FocusMoved(focus);
}

void WindowManagerFocused(QWindow* window, unsigned long time, bool withShowing) {
  if (Installed()) Installed()->WindowManagerFocused(window, time, withShowing);
}

bool BackFromRestore(QWidget* window) { return Installed() && Installed()->BackFromRestore(window); }

void SetFocusSource(FocusSource source) { InstalledFocusSource() = std::move(source); }

void ManageFocus() {
  QPointer<FocusKeeper>& installed = Installed();
  if (installed || !qApp) return;
  installed = new FocusKeeper;
  installed->setParent(qApp);
  qApp->installEventFilter(installed);
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, installed.data(), &FocusMoved);
  // A window standing apart from boxes takes clicks under a box (the hand
  // controller's red stop), and the toolkit asks the window manager to
  // activate the window clicked, and takes its own request as that window's
  // focus. The program asks for the box right after (BringBoxBack): the
  // window manager's answers, the focus it really gives, are what count.
  platform::windowsystem::PassByActivationRequests([](unsigned long window) {
    if (!UnderBox()) return false;
    const QWidget* w = QWidget::find(window);
    return w && w->isWindow() && StandsApartFromBoxes(w);
  });
  // A press in a window a box blocks would give that window the keyboard
  // (the toolkit focuses a window that owns the focused box at once): the
  // keys typed next would be lost in it, and, the box answered, the window
  // manager would give the focus back to it instead of the window the user
  // was in. The box is activated again instead (BringBoxBack).
  // So is a press while a box that came late is not yet the toolkit's
  // modal window.
  platform::windowsystem::KeepPressesFromBlockedWindows([](unsigned long window) {
    QWidget* modal = BoxToAnswer();
    if (!modal) return false;
    QWidget* w = QWidget::find(window);
    if (!w || !w->isWindow() || !IsFramedWindow(w) || OpenedFrom(w, modal)) return false;
    // A window standing apart, and those it opens, take clicks under a box.
    return !TakesClicksUnderABox(w);
  });
  // A window of the program pressed, or focused by the window manager (a
  // click on its title bar, a taskbar's activation, Alt+Tab), while a box
  // stands: the box comes back above it with the keys.
  platform::windowsystem::WatchPresses([](unsigned long window, unsigned long time) { BringBoxBack(window, time); });
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, installed.data(), [](QWindow* focus) {
    if (!focus || !focus->handle()) return;
    if (BoxShowing* showing = ShowingOf(WindowOf(focus))) showing->Focused();
    BringBoxBack(focus->winId(), platform::windowsystem::LastUserTime());
  });
  // A box the window manager let go of while it stood, now managed anew, is
  // told again what the window manager lost of it.
  platform::windowsystem::WatchWindowsManagedAnew([](unsigned long window) {
    QWidget* w = QWidget::find(window);
    if (BoxShowing* showing = w && w->isWindow() && w->isVisible() ? ShowingOf(w) : nullptr) showing->ManagedAnew();
  });
  platform::windowsystem::WatchWindowManagerFocus([](const platform::windowsystem::WindowManagerFocus& focus) {
    BringBoxBack(focus.window, focus.time, focus.withShowing);
    for (QWindow* w : QGuiApplication::allWindows()) {
      // handle() first: winId() would make a window that has none yet.
      if (w->handle() && w->winId() == focus.window) WindowManagerFocused(w, focus.time, focus.withShowing);
    }
  });
}

void Install(QWidget* window) {
  if (window->findChild<ShowOwner*>(QStringLiteral("kivraWindowOwner"), Qt::FindDirectChildrenOnly)) return;
  window->installEventFilter(new ShowOwner(window));
}

void OpenFrom(QWidget* window, QWidget* opener) {
  QWidget* owner = opener ? opener->window() : nullptr;
  if (!owner) {
    // The window whose command opens it: the one the user is working in.
    QWidget* active = QApplication::activeWindow();
    if (active && active != window && active->isVisible() && IsFramedWindow(active)) owner = active;
  }
  if (!owner) owner = Global::MainWindowServices().Owner();
  if (!owner || owner == window || window->parentWidget() == owner) return;
  window->setParent(owner, window->windowFlags());
}

}  // namespace WindowOwner
