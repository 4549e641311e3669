#include "settings/DialogBase.h"

#include "settings/DialogGuards.h"
#include "settings/WindowOwner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {

// The two latest focus windows of the application; nullptr stands for
// "another program had the focus".
struct FocusHistory {
  QPointer<QWindow> previous;
  QPointer<QWindow> current;
  bool connected = false;
};
FocusHistory& History() {
  static FocusHistory h;
  if (!h.connected && qGuiApp) {
    h.connected = true;
    h.current = QGuiApplication::focusWindow();
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* w) {
      FocusHistory& hh = History();
      hh.previous = hh.current;
      hh.current = w;
    });
  }
  return h;
}

KivraDialog::HelpHandler& InstalledHelpHandler() {
  static KivraDialog::HelpHandler handler;
  return handler;
}

void AskHelp(int context, QWidget* owner) {
  if (InstalledHelpHandler()) InstalledHelpHandler()(context, owner);
}

// Whether the window active before `window` was another of this program's.
// The focus signal may come before or after the activation event: the
// window before ours is the one that is not ours. The first activation
// after the program came back from being minimised is no such return,
// whatever the window manager activated on the way.
bool PreviousWindowIsOurs(QWidget* window) {
  if (WindowOwner::BackFromRestore(window)) return false;
  FocusHistory& h = History();
  QWindow* mine = window->windowHandle();
  QWindow* before = h.current == mine ? h.previous.data() : h.current.data();
  return before != nullptr && before != mine;
}

// F1 and the showings of a window that is not a KivraDialog.
class GuardFilter : public QObject {
 public:
  GuardFilter(QWidget* window, int helpContext) : QObject(window), window_(window), helpContext_(helpContext) {
    setObjectName(QStringLiteral("kivraDialogGuard"));
  }
  bool TakeJustShown() { return std::exchange(justShown_, false); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Show) {
      // A spontaneous show is the window coming back from being minimised.
      if (!event->spontaneous()) justShown_ = true;
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        AskHelp(helpContext_, window_);
        return true;
      }
    }
    return false;
  }

 private:
  QWidget* window_;
  int helpContext_;
  bool justShown_ = false;
};

}  // namespace

namespace DialogGuards {

void Install(QWidget* window, int helpContext) {
  History();
  WindowOwner::ManageFocus();
  window->installEventFilter(new GuardFilter(window, helpContext));
  WindowOwner::Install(window);
}

bool ComesFromOwnWindow(QWidget* window) {
  auto* guard = window->findChild<GuardFilter*>(QStringLiteral("kivraDialogGuard"), Qt::FindDirectChildrenOnly);
  if (guard && guard->TakeJustShown()) return true;
  return PreviousWindowIsOurs(window);
}

}  // namespace DialogGuards

const char* KivraDialog::FunctionKeyCommand(int key) {
  switch (key) {
    case Qt::Key_F2: return "FindMenuItem";
    case Qt::Key_F3: return "ZoomInMenuItem";
    case Qt::Key_F4: return "ZoomOutMenuItem";
    case Qt::Key_F5: return "PreviousFieldMenuItem";
    case Qt::Key_F6: return "NextFieldMenuItem";
    default: return nullptr;
  }
}

void KivraDialog::SetHelpHandler(HelpHandler handler) { InstalledHelpHandler() = std::move(handler); }

KivraDialog::KivraDialog(QWidget* parent, int helpContext) : QDialog(parent), helpContext_(helpContext) {
  History();
  WindowOwner::ManageFocus();
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void KivraDialog::NoAutoDefault() {
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
    b->installEventFilter(this);
  }
}

void KivraDialog::SelectAllOnFocus(QLineEdit* box) { box->installEventFilter(this); }

void KivraDialog::CompactRows() {
  for (QLayout* layout : findChildren<QLayout*>()) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      grid->setVerticalSpacing(kRowGap);
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
               box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
      box->setSpacing(kRowGap);
    }
    // A layout nested in another has no margins of its own.
    if (layout->parentWidget() && layout->parentWidget()->layout() == layout)
      layout->setContentsMargins(kFrameMargin, kFrameMargin, kFrameMargin, kFrameMargin);
  }
}

void KivraDialog::RunActivate() {
  ++activations_;
  Activate();
}

void KivraDialog::WindowActivated(bool fromOwnWindow) {
  if (fromOwnWindow) RunActivate();
}

void KivraDialog::showEvent(QShowEvent* event) {
  WindowOwner::Own(this);
  QDialog::showEvent(event);
  // The window system shows the window again as the program comes back from
  // being minimised (Qt sends such a spontaneous show several times over one
  // restore under a window manager): no return from another window of the
  // program, and an activation would refill what the user typed.
  if (event->spontaneous()) return;
  skipNextActivation_ = true;
  // Centred by its showing (no place of its own): a size the activation
  // gives it (a colour table of the other set) keeps the same centre.
  const bool centred = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
  const QSize before = size();
  RunActivate();
  if (centred && size() != before) {
    move(x() + (before.width() - width()) / 2, y() + (before.height() - height()) / 2);
    setAttribute(Qt::WA_Moved, false);
  }
}

void KivraDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (skipNextActivation_) {
    skipNextActivation_ = false;
    return;
  }
  WindowActivated(PreviousWindowIsOurs(this));
}

void KivraDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      EscAction();
      return;
    case Qt::Key_F1:
      event->accept();
      AskHelp(helpContext_, this);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Never a default button; a focused button was handled by its filter.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool KivraDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      if (auto* button = qobject_cast<QPushButton*>(watched)) {
        button->click();
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      // After the mouse press has placed the cursor.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
  }
  return QDialog::eventFilter(watched, event);
}
