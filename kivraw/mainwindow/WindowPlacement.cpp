#include "mainwindow/WindowPlacement.h"

#include "platform/windowsystem/FrameExtents.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <algorithm>
#include <optional>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace WindowPlacement {

namespace {
// Room of a title bar besides its caption: the window icon, the close button
// and the frame.
constexpr int kTitleBarRoom = 64;
}  // namespace

QRect Placed(QRect frame, const QRect& screen, const QRect& menuBar) {
  if (menuBar.isValid() && frame.intersects(menuBar)) frame.moveTop(menuBar.bottom() + 1);
  if (frame.right() > screen.right()) frame.moveRight(screen.right());
  if (frame.left() < screen.left()) frame.moveLeft(screen.left());
  if (frame.bottom() > screen.bottom()) frame.moveBottom(screen.bottom());
  if (frame.top() < screen.top()) frame.moveTop(screen.top());
  return frame;
}

namespace {

// The width the control's text needs, or 0 when it has none to fit.
int NeededWidth(const QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())) return 0;
    int wide = 0;
    for (const QString& line : l->text().split(QLatin1Char('\n'))) {
      wide = std::max(wide, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
    }
    return wide + 2 * l->margin() + (w->width() - l->contentsRect().width()) + 2;
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    return static_cast<const QAbstractButton*>(w)->text().isEmpty() ? 0 : w->sizeHint().width() + 2;
  }
  if (const auto* b = qobject_cast<const QPushButton*>(w)) {
    if (b->text().isEmpty()) return 0;
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    return fm.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + icon + 10;
  }
  return 0;
}

bool InLayout(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

}  // namespace

namespace {

// Widens `window` by `grow` pixels, fixed-size or not.
void Widen(QWidget* window, int grow) {
  const int width = window->width() + grow;
  // A layout that fixes the window's size would take the width back.
  if (QLayout* layout = window->layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    window->setFixedWidth(width);
    return;
  }
  if (window->minimumWidth() == window->maximumWidth()) {
    window->setFixedWidth(width);
  } else {
    window->setMinimumWidth(std::min(window->minimumWidth() + grow, width));
    window->resize(width, window->height());
  }
}

// Makes `w` `grow` pixels wider: the controls of its parent that lie right
// of it move right with it (so columns stay aligned), and the parent grows
// when they no longer fit, up to the window.
void MakeRoom(QWidget* w, int grow) {
  QWidget* parent = w->parentWidget();
  const int edge = w->geometry().right();
  for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != w && !other->isWindow() && other->geometry().left() > edge) other->move(other->pos() + QPoint(grow, 0));
  }
  w->resize(w->width() + grow, w->height());
  int right = 0;
  for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!other->isWindow() && !other->isHidden()) right = std::max(right, other->geometry().right());
  }
  const int overflow = right + 2 - parent->contentsRect().right();
  if (overflow <= 0) return;
  if (parent->isWindow()) {
    Widen(parent, overflow);
  } else if (parent->parentWidget() && !InLayout(parent)) {
    MakeRoom(parent, overflow);
  }
}

}  // namespace

void FitCaptions(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || InLayout(w) || !w->parentWidget()) continue;
    const int need = NeededWidth(w);
    if (need <= w->width()) continue;
    const QRect at = w->geometry();
    const QRect room = w->parentWidget()->contentsRect();
    // Right-aligned labels grow to the left, every other control to the right.
    const auto* label = qobject_cast<const QLabel*>(w);
    const bool leftwards = label && (label->alignment() & Qt::AlignRight);
    int limit = leftwards ? room.left() : room.right();
    for (const QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == w || !other->isVisibleTo(window)) continue;
      const QRect o = other->geometry();
      if (o.bottom() < at.top() || o.top() > at.bottom()) continue;
      if (leftwards && o.right() < at.left()) limit = std::max(limit, o.right() + 2);
      if (!leftwards && o.left() > at.right()) limit = std::min(limit, o.left() - 2);
    }
    if (leftwards) {
      const int left = std::max(limit, at.right() + 1 - need);
      if (left < at.left()) w->setGeometry(left, at.top(), at.right() + 1 - left, at.height());
      continue;
    }
    const int width = std::min(need, limit - at.left() + 1);
    if (width > at.width()) w->resize(width, at.height());
    // Still too narrow: the controls beside it make room.
    if (need > w->width()) MakeRoom(w, need - w->width());
  }
  // The caption beside the window icon and the title-bar buttons.
  QFont title = QApplication::font();
  title.setBold(true);
  const int captionNeed = QFontMetrics(title).horizontalAdvance(window->windowTitle()) + kTitleBarRoom;
  if (captionNeed > window->frameGeometry().width()) Widen(window, captionNeed - window->frameGeometry().width());
}

namespace {

bool ShowsOnlyAPicture(const QAbstractButton* b) {
  if (b->icon().isNull()) return false;
  if (const auto* tool = qobject_cast<const QToolButton*>(b)) return tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
  return QString(b->text()).remove(QLatin1Char('&')).trimmed().isEmpty();
}

void NameByTip(QAbstractButton* b) {
  if (!b->toolTip().isEmpty() && ShowsOnlyAPicture(b) && b->accessibleName() != b->toolTip())
    b->setAccessibleName(b->toolTip());
}

}  // namespace

void NamePictureButtons(QWidget* window) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) NameByTip(b);
}

namespace {

FrameMarginsSource& MarginsSource() {
  static FrameMarginsSource source;
  return source;
}

// The window's frame margins, null until the window manager has framed it
// (an unmapped X window reports nonsense, negative margins among them).
// The window manager's own word where it gives one: the toolkit's reckoning,
// made while the window manager was still framing the window, may be wrong
// and kept (FrameExtents.h).
QMargins FrameMargins(const QWidget* window) {
  if (MarginsSource()) return MarginsSource()(window);
  const QWindow* handle = window->windowHandle();
  if (!handle) return {};
  if (handle->handle()) {
    if (const std::optional<platform::windowsystem::FrameSides> sides =
            platform::windowsystem::FrameExtents(handle->winId()))
      return QMargins(sides->left, sides->top, sides->right, sides->bottom);
  }
  const QMargins m = handle->frameMargins();
  if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return {};
  return m;
}

// Whether the X server has the client area of `window` at `client` (global)
// already; false where it cannot be asked.
bool OnTheServerAt(const QWidget* window, QPoint client) {
  if (MarginsSource()) return false;
  const QWindow* handle = window->windowHandle();
  if (!handle || !handle->handle()) return false;
  const std::optional<platform::windowsystem::ScreenPoint> at =
      platform::windowsystem::PlaceOnTheServer(handle->winId());
  return at && at->x == client.x() && at->y == client.y();
}

// Puts a window shown again back where the user left it, where the window
// manager moved it as it let it go (FrameExtents.h): the toolkit, not told
// of the move, maps it from there. Before the toolkit maps it.
void PutBackWhereLeft(const QWidget* window) {
  if (MarginsSource()) return;
  const QWindow* handle = window->windowHandle();
  if (!handle || !handle->handle()) return;
  const QPoint client = window->geometry().topLeft();
  platform::windowsystem::PutBackWhereLeft(handle->winId(), {client.x(), client.y()});
}

class Placer : public QObject {
 public:
  explicit Placer(QMainWindow* main) : QObject(main), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!Main()) return false;
    // The window manager frames a window after it is shown, and says so
    // through its platform window.
    if (watched->isWindowType()) {
      if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
        PlaceOnceFramed(static_cast<QWindow*>(watched));
      return false;
    }
    // A tool tip given or changed later (the options turn them on) names its
    // button too.
    if (type == QEvent::ToolTipChange) {
      if (auto* b = qobject_cast<QAbstractButton*>(watched)) NameByTip(b);
      return false;
    }
    if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move && type != QEvent::Hide) return false;
    if (!watched->isWidgetType() || watched == main_.data()) return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType kind = window->windowType();
    if (!window->isWindow() || (kind != Qt::Window && kind != Qt::Dialog && kind != Qt::Tool)) return false;
    // A place the program gives the window itself, once framed, is the one
    // it keeps: the second placing from its frame's coming no longer applies.
    if (type == QEvent::Move && !event->spontaneous() && !placing_) framedAgain_.remove(window);
    if (type == QEvent::Hide) {
      // Hidden by the program, framed where the user left it: the place it
      // keeps while hidden.
      if (!event->spontaneous() && !FrameMargins(window).isNull()) {
        hiddenAt_.insert(window, HiddenPlace{window, window->geometry().topLeft(), window->pos()});
      } else {
        hiddenAt_.remove(window);
      }
      framedAgain_.remove(window);
      unframed_.removeAll(window);
      centring_.removeAll(window);
      programPlace_.remove(window);
      keptPlace_.remove(window);
      return false;
    }
    // Moved while hidden: by the window system, letting it go; by the
    // program, to a place of its own, which it then keeps.
    if (type == QEvent::Move && !window->isVisible()) {
      if (event->spontaneous()) {
        KeepHiddenPlace(window);
      } else if (!placing_) {
        hiddenAt_.remove(window);
      }
      return false;
    }
    // A spontaneous event comes from the window system: the user moving,
    // resizing or restoring the window, or the window manager framing it.
    if (event->spontaneous()) return false;
    // The place the program gives a window still unframed (its centring
    // among them) is the one to frame it at (its client area's). A place
    // given before the showing, a place the window kept, is its frame's
    // corner, as every window stores it (its x() and y()) and as Qt's move()
    // means it; but a window whose X window exists already is put there by
    // its client area (Qt knows no frame for it yet), and came back from its
    // stored place a frame's height higher at each start.
    if (type == QEvent::Move && unframed_.contains(window)) {
      if (placing_ && keptPlace_.contains(window)) {
        // This placement's own move of a kept place: its frame's corner still.
        keptPlace_.insert(window, window->pos());
      } else {
        programPlace_.insert(window, window->geometry().topLeft());
        keptPlace_.remove(window);
      }
    }
    if (type == QEvent::Show) {
      KeepHiddenPlace(window);
      hiddenAt_.remove(window);
      PutBackWhereLeft(window);
      unframed_.removeAll(window);
      programPlace_.remove(window);
      keptPlace_.remove(window);
      if (FrameMargins(window).isNull()) {
        unframed_ << window;
        // A place given before the showing (a place the window kept).
        if (window->testAttribute(Qt::WA_Moved)) keptPlace_.insert(window, window->pos());
      }
      // Once the place it keeps is known: a caption widened here resizes
      // the window, and its placing then, taken for a window with no place
      // of its own, moved a window kept near the top of the screen down by
      // a title bar (the Ephemeris window left at 6 px came back at 22).
      FitCaptions(window);
      NamePictureButtons(window);
      // A dialog the program has not placed (a message box, a question) is
      // centred on its owner by its own show handling, which comes after
      // this filter. Placing it now would pin it where it was made, the
      // screen's corner, and Qt would then leave it there: it is placed by
      // the move its centring makes, or, if it stays put, just after.
      // Until then the resize a message box makes in its own show handling
      // is not a place to correct: moving it then would count as the
      // program's own place, and Qt would not centre it at all.
      if (qobject_cast<QDialog*>(window) && !window->testAttribute(Qt::WA_Moved)) {
        centring_ << window;
        QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(window)] {
          if (!shown) return;
          centring_.removeAll(shown.data());
          if (shown->isVisible()) Place(shown);
        });
        return false;
      }
    } else if (!window->isVisible() || centring_.contains(window)) {
      return false;
    }
    Place(window);
    return false;
  }

 private:
  // The main window; null once it is gone, and while it is being destroyed
  // (its children go first, and their events still pass this filter): then
  // it is no longer a main window but what is left of one.
  QMainWindow* Main() const { return qobject_cast<QMainWindow*>(main_.data()); }

  // Moves `window` so that its frame, known or estimated, lies inside the
  // screen and off the main menu bar; from `at` (where its client area
  // stands, or with `frameCorner` the corner of its frame) when given, else
  // from where it stands. A window not framed yet that keeps a place is
  // judged by the frame it is to have there, its corner at that place (Qt's
  // pos()), and moved, where that frame must move, by its corner. Taken for
  // its client area, a place nearer the top of the screen than a title bar's
  // height had its frame reckoned above the screen and was moved down for
  // nothing, and was then framed a border's width to the left of it.
  void Place(QWidget* window, std::optional<QPoint> at = std::nullopt, bool frameCorner = false) {
    const bool unframedAtItsCorner = !at && keptPlace_.contains(window);
    if (unframedAtItsCorner) {
      at = keptPlace_.value(window);
      frameCorner = true;
    }
    const QScreen* screen = window->screen();
    QMainWindow* main = Main();
    if (!screen || !main) return;
    QRect menu;
    if (main->isVisible() && main->menuBar()->isVisible())
      menu = QRect(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
    QMargins margins = FrameMargins(window);
    if (margins.isNull()) {
      // Not framed yet: it will get a frame like the others'.
      const QMargins mainMargins = FrameMargins(main);
      margins = mainMargins.isNull() ? lastFrame_ : mainMargins;
    } else {
      lastFrame_ = margins;
    }
    const QRect client =
        at ? QRect(*at + (frameCorner ? QPoint(margins.left(), margins.top()) : QPoint()), window->size())
           : window->geometry();
    const QRect frame = client.marginsAdded(margins);
    const QRect placed = Placed(frame, screen->availableGeometry(), menu);
    const QPoint shift = placed.topLeft() - frame.topLeft();
    if (unframedAtItsCorner) {
      if (shift.isNull()) return;
      const QScopedValueRollback<bool> placing(placing_, true);
      window->move(window->pos() + shift);
      return;
    }
    // Framed where it belongs already (the window manager put its frame's
    // corner at the place asked for): a move reckoned from where the
    // toolkit has the window, which may still be that corner until the
    // window manager's word of the frame reaches it, sent it a title bar
    // lower, and a loaded machine could leave it there.
    if (frameCorner && shift.isNull() && OnTheServerAt(window, client.topLeft())) return;
    const QPoint target = client.topLeft() + shift;
    if (target != window->geometry().topLeft()) {
      const QScopedValueRollback<bool> placing(placing_, true);
      window->move(window->pos() + (target - window->geometry().topLeft()));
    }
  }

  // A window hidden by the program keeps the place it was hidden at. As it
  // lets the window go, mutter moves its client area to where its frame's
  // corner was, and the toolkit may take that for the window's place: the
  // place then stored (the Ephemeris window closed and left closed, at the
  // end) and the one it is shown at again were a title bar higher. Only
  // that move is undone: a window manager that leaves the window elsewhere
  // (openbox, after the user moved it) is followed.
  void KeepHiddenPlace(QWidget* window) {
    const auto hidden = hiddenAt_.constFind(window);
    if (hidden == hiddenAt_.cend() || hidden->window != window) return;
    if (hidden->corner == hidden->client || window->geometry().topLeft() != hidden->corner) return;
    const QPoint shift = hidden->client - window->geometry().topLeft();
    const QScopedValueRollback<bool> placing(placing_, true);
    window->move(window->pos() + shift);
  }

  // Places again, with its real frame, a window shown before it was framed.
  void PlaceOnceFramed(const QWindow* handle) {
    for (const QPointer<QWidget>& window : std::as_const(unframed_)) {
      if (!window || window->windowHandle() != handle) continue;
      if (FrameMargins(window).isNull()) return;
      QWidget* framed = window;
      unframed_.removeAll(framed);
      // While it frames the window the window manager may report it
      // elsewhere for a moment (openbox: at the screen's corner, as it
      // reparents it), before its real place: placed from there, a dialog
      // centred on its owner went to the screen's left edge. A window the
      // program has placed is framed at that place.
      const bool kept = keptPlace_.contains(framed);
      const std::optional<QPoint> at = kept ? std::optional<QPoint>(keptPlace_.take(framed))
                                       : programPlace_.contains(framed) ? std::optional<QPoint>(programPlace_.take(framed))
                                                                        : std::nullopt;
      Place(framed, at, kept);
      // The report that came with the frame may reach the window only after
      // this, its window's event: once more when it has.
      if (at) {
        framedAgain_.insert(framed);
        QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(framed), at, kept] {
          if (shown && framedAgain_.remove(shown.data()) && shown->isVisible()) Place(shown, at, kept);
        });
      }
      return;
    }
  }

  QPointer<QObject> main_;
  // Windows shown but not yet framed by the window manager.
  QList<QPointer<QWidget>> unframed_;
  // Dialogs shown that are still centring themselves on their owner.
  QList<QPointer<QWidget>> centring_;
  // Where the program last put each window not yet framed (client area).
  QHash<const QWidget*, QPoint> programPlace_;
  // The place a window not yet framed was given before its showing and
  // kept since (the corner of its frame).
  QHash<const QWidget*, QPoint> keptPlace_;
  // Windows just framed, to be placed once more after the window manager's
  // report of the frame; a window the program moves meanwhile leaves it.
  QSet<const QWidget*> framedAgain_;
  // Where each window the program hid after it was framed had its client
  // area and its frame's corner then (the window itself, to tell it from a
  // later window made at the same address).
  struct HiddenPlace {
    QPointer<QWidget> window;
    QPoint client;
    QPoint corner;
  };
  QHash<const QWidget*, HiddenPlace> hiddenAt_;
  // Whether the move under way is this placement's own.
  bool placing_ = false;
  // The frame margins of the last framed window.
  QMargins lastFrame_;
};

}  // namespace

void SetFrameMarginsSource(FrameMarginsSource source) { MarginsSource() = std::move(source); }

void Install(QMainWindow* main) { qApp->installEventFilter(new Placer(main)); }

}  // namespace WindowPlacement
