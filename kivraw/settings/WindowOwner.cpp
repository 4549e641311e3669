#include "settings/WindowOwner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

qint64 SteadyNow() {
  static QElapsedTimer since;
  if (!since.isValid()) since.start();
  return since.elapsed();
}

Clock& CurrentClock() {
  static Clock clock = nullptr;
  return clock;
}

qint64 Now() { return CurrentClock() ? CurrentClock()() : SteadyNow(); }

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

// Hands the focus to the window's heir when the window goes while it has
// it. Qt may take the activation away from the window as it hides it
// (before its Hide event) or leave it there until the window system says
// otherwise; both count as "had the focus". A hiding the window system
// reports (a minimise) is the window manager's affair.
//
// The heir's claim then stands until the user acts: a window manager gives
// the focus to a window of its own choice once it sees the window gone
// (openbox picks the window active before, often the main window), and on
// a loaded machine that choice may come seconds later, or come after the
// heir already had the focus. Every such move is undone. A press of a key
// or a mouse button in any window of the program is the user's own doing
// and ends the claim, and so does the focus leaving the program altogether
// once the window system had settled it on one of its windows: the user
// went to another program. The claim lapses at an outer bound, so that a
// change made long after, which can only be the user's, is left alone.
class FocusReturn : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Seen by the filter before the receiver acts: the key or click that
    // closes a dialog comes before the claim its closing makes.
    if (IsUserInput(type)) UserActed(watched, type);
    if ((type != QEvent::WindowDeactivate && type != QEvent::Hide && type != QEvent::Show) || !watched->isWidgetType())
      return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!IsOwnedWindow(window)) return false;
    if (type == QEvent::Show) {
      // Every modal dialog, on a dialog base of the program's or not, is
      // centred over its owner at each showing (Own).
      if (!event->spontaneous() && window->isModal() && window->parentWidget())
        window->setAttribute(Qt::WA_Moved, false);
      return false;
    }
    if (type == QEvent::WindowDeactivate) {
      if (window->isHidden()) leaving_ = window;
      return false;
    }
    const bool hadFocus = leaving_ == window || QApplication::activeWindow() == window;
    leaving_ = nullptr;
    if (!hadFocus || event->spontaneous() || QCoreApplication::closingDown()) return false;
    QWidget* heir = FocusHeir(window);
    if (!heir) return false;
    // Qt's own idea first, so that a box the closing command shows next
    // belongs to the heir; then the window system's.
    QApplication::setActiveWindow(heir);
    heir->activateWindow();
    heir_ = heir;
    heirSince_ = Now();
    settled_ = false;
    ++claim_;
    return false;
  }

 public:
  // A command of the program brings a window to the front: the focus is
  // its, whatever the window manager does after a window went.
  void Forget() { End(); }

  // The window system moved the focus to `focus` (nullptr: to no window of
  // the program).
  void FocusMoved(QWindow* focus) {
    if (!heir_) return;
    QWidget* heir = heir_;
    if (Now() - heirSince_ > kClaimMs || !heir->isVisible()) {
      End();
      return;
    }
    if (!focus) {
      // Before the window system has given the focus to any window of the
      // program, no window is a pause while a loaded window manager makes
      // its choice; after it, another program has the focus.
      if (settled_) End();
      return;
    }
    // A late word about the window gone says nothing.
    if (!focus->isVisible()) return;
    settled_ = true;
    if (focus == heir->windowHandle()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() != focus) continue;
      // A window opened since (the closing command's next box) has it by
      // right.
      if (OpenedFrom(w, heir) || w == QApplication::activeModalWidget()) {
        End();
        return;
      }
    }
    // Undone once the events already come in have been seen: the click
    // that made the move may follow the move itself, and a move made stale
    // by a newer one (the heir's own focus) needs nothing.
    const int claim = claim_;
    QTimer::singleShot(0, this, [this, claim, focus = QPointer<QWindow>(focus)] {
      if (!heir_ || claim != claim_ || !focus || QGuiApplication::focusWindow() != focus) return;
      if (Now() - heirSince_ > kClaimMs || !heir_->isVisible()) {
        End();
        return;
      }
      undoneFrom_ = focus;
      undoneAt_ = Now();
      heir_->activateWindow();
    });
  }

 private:
  void End() {
    heir_ = nullptr;
    ++claim_;
  }

  // The user pressed a key or a mouse button in `watched`. A window manager
  // that focuses the window clicked tells the program of the new focus a
  // little before the click itself: a move undone just before, to the
  // window now clicked, was the user's, and that window gets the focus back.
  void UserActed(QObject* watched, QEvent::Type type) {
    if (heir_) End();
    if (!undoneFrom_ || type != QEvent::MouseButtonPress) return;
    QWindow* clicked = qobject_cast<QWindow*>(watched);
    if (!clicked && watched->isWidgetType()) clicked = static_cast<QWidget*>(watched)->window()->windowHandle();
    QWindow* undone = undoneFrom_;
    const bool causedTheMove = clicked == undone && Now() - undoneAt_ <= kClickFollowsMs;
    undoneFrom_ = nullptr;
    // The correction may still be on its way to the window manager: the
    // clicked window asks after it, whoever has the focus now.
    if (causedTheMove && undone->isVisible()) undone->requestActivate();
  }

  // The outer bound of a claim: far beyond any window manager's delay on a
  // loaded machine, short of a user who comes back to the program later.
  static constexpr qint64 kClaimMs = 8000;
  // How long after its focus change a window manager's click may reach the
  // program, on a loaded machine.
  static constexpr qint64 kClickFollowsMs = 1000;
  QPointer<QWidget> leaving_;
  QPointer<QWidget> heir_;
  qint64 heirSince_ = 0;
  // Whether the window system has given the focus to a window of the
  // program since the claim began.
  bool settled_ = false;
  // Counts claims and their ends, so that a correction scheduled under one
  // claim does nothing under another.
  int claim_ = 0;
  // The window a move to which was last undone, and when.
  QPointer<QWindow> undoneFrom_;
  qint64 undoneAt_ = 0;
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
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible() && !StandsApartFromBoxes(active)) return active;
  return Global::MainWindowServices().Owner();
}

BoxStanding::BoxStanding(QWidget* box) {
  if (BoxDepth()++ == 0) SetApart(true);
  const QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
  box->setWindowModality(WindowModalBlocksTheRest(box, owner) ? Qt::WindowModal : Qt::ApplicationModal);
}

BoxStanding::~BoxStanding() {
  if (--BoxDepth() == 0) SetApart(false);
}

bool UnderBox() { return BoxDepth() > 0; }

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

QWidget* FocusHeir(const QWidget* window) {
  QWidget* main = Global::MainWindowServices().Owner();
  QWidget* heir = window->parentWidget() ? window->parentWidget()->window() : main;
  // A modal window still open blocks every window but its own: the focus
  // can only go there.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != window && modal->isVisible() && !OpenedFrom(heir, modal)) heir = modal;
  if (!heir || heir == window || !heir->isVisible() || heir->isMinimized()) return nullptr;
  return heir;
}

namespace {
QPointer<FocusReturn>& Installed() {
  static QPointer<FocusReturn> installed;
  return installed;
}
}  // namespace

void CalledToFront() {
  if (Installed()) Installed()->Forget();
}

void FocusMoved(QWindow* focus) {
  if (Installed()) Installed()->FocusMoved(focus);
}

Clock SetClock(Clock clock) {
  const Clock before = CurrentClock();
  CurrentClock() = clock;
  return before;
}

void ReturnFocusOnClose() {
  QPointer<FocusReturn>& installed = Installed();
  if (installed || !qApp) return;
  installed = new FocusReturn;
  installed->setParent(qApp);
  qApp->installEventFilter(installed);
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, installed.data(), &FocusMoved);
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
