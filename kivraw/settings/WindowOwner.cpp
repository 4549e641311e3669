#include "settings/WindowOwner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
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

// Hands the focus to the window's heir when the window goes while it has
// it. Qt may take the activation away from the window as it hides it
// (before its Hide event) or leave it there until the window system says
// otherwise; both count as "had the focus". A hiding the window system
// reports (a minimise) is the window manager's affair.
class FocusReturn : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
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
    // A window manager gives the focus to a window of its own choice once
    // it sees the window gone, after this request (openbox picks the window
    // active before, often the main window): the heir asks again when that
    // happens, unless a window opened since (the closing command's next
    // box) has it.
    heir_ = heir;
    heirSince_.start();
    return false;
  }

 public:
  // A command of the program brings a window to the front: the focus is
  // its, whatever the window manager does after a window went.
  void Forget() { heir_ = nullptr; }

  // The window system moved the focus to `focus`.
  void FocusMoved(QWindow* focus) {
    if (!heir_ || !focus || heirSince_.elapsed() > kWindowManagerMs) return;
    QWidget* heir = heir_;
    // The heir's own focus may come first, and the window manager's choice
    // after it; a late word about the window gone says nothing.
    if (focus == heir->windowHandle() || !focus->isVisible()) return;
    heir_ = nullptr;
    if (!heir->isVisible()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() != focus) continue;
      if (OpenedFrom(w, heir) || w == QApplication::activeModalWidget()) return;
    }
    heir->activateWindow();
  }

 private:
  // How long after a window went the window manager's choice of focus is
  // waited for: it comes within milliseconds, and a later change is the
  // user's own.
  static constexpr qint64 kWindowManagerMs = 500;
  QPointer<QWidget> leaving_;
  QPointer<QWidget> heir_;
  QElapsedTimer heirSince_;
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

void ReturnFocusOnClose() {
  QPointer<FocusReturn>& installed = Installed();
  if (installed || !qApp) return;
  installed = new FocusReturn;
  installed->setParent(qApp);
  qApp->installEventFilter(installed);
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, installed.data(), [](QWindow* focus) {
    if (Installed()) Installed()->FocusMoved(focus);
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
