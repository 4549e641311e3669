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
#include "settings/WindowOwnerParts.h"

namespace WindowOwner {

using namespace parts;

namespace parts {

// A window of the program that takes part in the focus: not a menu, a
// tool tip or a splash picture.
bool IsFramedWindow(const QWidget* w) {
  if (!w->isWindow()) return false;
  const Qt::WindowType kind = w->windowType();
  return kind == Qt::Window || kind == Qt::Dialog || kind == Qt::Tool || kind == Qt::Sheet;
}

// Whether `window` is `opener` or a window opened from it, at any depth.
bool OpenedFrom(const QWidget* window, const QWidget* opener) {
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w == opener) return true;
  }
  return false;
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

}  // namespace parts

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

// A window that belongs to another: a dialog or box of the program (its
// tool windows are dialogs too), or any window opened from one.
bool IsOwnedWindow(const QWidget* w) {
  return IsFramedWindow(w) && (qobject_cast<const QDialog*>(w) || w->parentWidget());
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
      const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
      if (window == Global::MainWindowServices().Owner()) MainStateChanged(window, old);
      else if ((old & Qt::WindowMinimized) && !window->isMinimized()) BroughtBackAlone(window);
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
  if (QWidget* back = ReturnToOf(window)) heir = back;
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
  // So is a request for the main window while a box stands (the program's
  // own as it comes back whole, BroughtBackAlone): the window manager gives
  // the keys to the box, and the toolkit, holding the main window for
  // focused, sent the keys typed in the box to the main window.
  platform::windowsystem::PassByActivationRequests([](unsigned long window) {
    if (!UnderBox()) return false;
    const QWidget* w = QWidget::find(window);
    return w && w->isWindow() && (StandsApartFromBoxes(w) || w == Global::MainWindowServices().Owner());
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
    BoxFocused(WindowOf(focus));
    BringBoxBack(focus->winId(), platform::windowsystem::LastUserTime());
  });
  // A box the window manager let go of while it stood, now managed anew, is
  // told again what the window manager lost of it.
  platform::windowsystem::WatchWindowsManagedAnew([](unsigned long window) {
    QWidget* w = QWidget::find(window);
    if (w && w->isWindow() && w->isVisible()) BoxManagedAnew(w);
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
