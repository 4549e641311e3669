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
#include <vector>

#include "platform/windowsystem/InputFocus.h"
#include "platform/windowsystem/WindowManagerFocus.h"
#include "settings/MainServices.h"
#include "settings/WindowOwnerParts.h"

namespace WindowOwner {

using namespace parts;

namespace {

// The standing boxes transient for their owners to the window manager again
// (BoxShowing::Restack).
void StackBoxes();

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

// Whether the window manager has the program down (the main window
// minimised): the toolkit reads a minimise only with the events that follow
// it, and a request for a box made on an event read before those (the focus
// the window manager gave the box as it mapped it, read by a program busy
// meanwhile) would bring the whole program back as the user takes it down
// (openbox). A box itself may be down while the main window is up: a
// window manager that leaves the boxes to the program (kwin) brings it back
// at the program's request.
bool ProgramDownOnTheServer() {
  const QWidget* main = Global::MainWindowServices().Owner();
  return main && main->windowHandle() && main->windowHandle()->handle() &&
         platform::windowsystem::IconicOnTheServer(main->winId()).value_or(false);
}

// Whether the X server has the keyboard in a window of the program now.
bool TheProgramHasTheKeyboard() {
  const std::optional<unsigned long> id = platform::windowsystem::InputFocus();
  return id && *id != 0 && QWidget::find(*id) != nullptr;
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
    if (box_ != BoxToAnswer() || ProgramDownOnTheServer()) return;
    platform::windowsystem::AskActivation(box_->winId(), platform::windowsystem::LastUserTime());
    RaiseWhereLeftUnder();
  }

  // The window manager brought the box back: once it has carried out what
  // it was asked before, the box is raised with its owners if another window
  // of the program stands over it while the box has the keys. kwin, started
  // while the windows were up (as KDE restarts it), brought the program
  // back with Find Object over Field Definition's box, which had the keys.
  // Not at every focus the window manager gives the box, nor once the user
  // has gone to another program: on a loaded machine the check, read late,
  // left the box and the windows it belongs to raised over that program's
  // window (xfwm4).
  void RaiseWhereLeftUnder() {
    platform::windowsystem::AfterTheWindowManager([self = QPointer<BoxShowing>(this)] {
      if (self && self->box_ == BoxToAnswer() && !self->box_->isMinimized() && !ProgramDownOnTheServer() &&
          self->HoldsTheKeyboard() && self->UnderAnotherWindow())
        self->RaiseWithItsOwners();
    });
  }

  // Whether the X server has the keyboard in the box now.
  bool HoldsTheKeyboard() const {
    const std::optional<unsigned long> focus = platform::windowsystem::InputFocus();
    return watched_ && focus && *focus == watched_->winId();
  }

  // Whether the window manager stacks a shown window of the program other
  // than a box over this box.
  bool UnderAnotherWindow() const {
    const std::optional<std::vector<unsigned long>> order = platform::windowsystem::StackingOnTheServer();
    if (!order || !watched_) return false;
    const auto at = std::find(order->begin(), order->end(), watched_->winId());
    if (at == order->end()) return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == box_ || !w->isVisible() || IsStandingBox(w) || !w->windowHandle() || !w->windowHandle()->handle())
        continue;
      if (std::find(at + 1, order->end(), w->winId()) != order->end()) return true;
    }
    return false;
  }

  // The box raised with the windows it belongs to short of the main window,
  // the farthest from it first: the owners go up with it, so that the box
  // stays where a task list built on libwnck looks for it (the last of the
  // main window's transients in the stacking, then that one's last, down
  // the chain). Raised alone, Field Definition's box was left on a Field
  // Definition under the hand controller, and a task list brought the hand
  // controller back alone (kwin).
  void RaiseWithItsOwners() {
    if (!mapped_ || late_ || !watched_) return;
    const QWidget* main = Global::MainWindowServices().Owner();
    std::vector<unsigned long> chain{watched_->winId()};
    for (const QWidget* owner = box_->parentWidget() ? box_->parentWidget()->window() : nullptr;
         owner && owner != main && owner->isVisible() && owner->windowHandle() && owner->windowHandle()->handle();
         owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr)
      chain.push_back(owner->winId());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) platform::windowsystem::AskRaise(*it);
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

}  // namespace

namespace parts {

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
void BringBoxBack(unsigned long window, unsigned long time, bool withShowing) {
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
    if (box && box == BoxToAnswer() && !box->isMinimized() && !ProgramDownOnTheServer())
      platform::windowsystem::AskActivation(box->winId(), time);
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
  // A window the box blocks: a tool of the box's owner focused by the window
  // manager (a click on its title bar) has the toolkit move that focus on at
  // once, straight at the X server, to the owner it shares with a
  // window-modal box, stamped with the latest server time the program has
  // read, later than the window manager's. The server refuses to move the
  // focus at an older time: the box asked for at the window manager's time
  // got no keys (mutter, xfwm4, metacity and marco focus it at the request's
  // time), and they stayed in the main window. While the keys are still in
  // the program the box is asked for at that latest time; were they another
  // program's by then, at the user's own, which takes nothing from it.
  QTimer::singleShot(0, box, [box = QPointer<QWidget>(box), time] {
    if (!box || box != BoxToAnswer() || box->isMinimized() || ProgramDownOnTheServer()) return;
    using platform::windowsystem::LatestServerTime;
    using platform::windowsystem::LaterServerTime;
    platform::windowsystem::AskActivation(
        box->winId(), TheProgramHasTheKeyboard() ? LaterServerTime(time, LatestServerTime()) : time);
  });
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
  if (!box || box->isHidden() || ProgramDownOnTheServer()) return;
  if (const BoxShowing* showing = ShowingOf(box); showing && showing->Late()) return;
  platform::windowsystem::AskActivation(box->winId(), time);
}

// A window of the program brought back from a minimise while a box stands
// and the main window stays down: kwin restores only the window a task list
// activates, and libwnck's choice, the last of the main window's transients
// in the stacking, is the hand controller where that stands over the box's
// owner (clicked under the box, or as kwin, started anew, stacked the
// windows it found): the main window and the box stayed down, the hand
// controller alone up. The program comes back whole, as every other window
// manager brings it back, and the box with it (BoxBackWithTheProgram). A
// window the window manager left up as it took the main window down (xfwm4)
// was not brought back.
void BroughtBackAlone(QWidget* window) {
  QWidget* main = Global::MainWindowServices().Owner();
  if (!UnderBox() || !main || window == main || IsStandingBox(window) || !IsFramedWindow(window)) return;
  QTimer::singleShot(0, main, [main = QPointer<QWidget>(main)] {
    if (main && UnderBox() && ProgramDownOnTheServer())
      platform::windowsystem::AskActivation(main->winId(), platform::windowsystem::LastUserTime());
  });
}

QWidget* ReturnToOf(const QWidget* box) {
  const BoxShowing* showing = ShowingOf(box);
  return showing ? showing->ReturnTo() : nullptr;
}

void BoxFocused(QWidget* box) {
  if (BoxShowing* showing = ShowingOf(box)) showing->Focused();
}

void BoxManagedAnew(QWidget* box) {
  if (BoxShowing* showing = ShowingOf(box)) showing->ManagedAnew();
}

}  // namespace parts

namespace {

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

}  // namespace

namespace parts {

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
}  // namespace parts

namespace {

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

}  // namespace WindowOwner
