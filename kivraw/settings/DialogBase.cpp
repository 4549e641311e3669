#include "settings/DialogBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>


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

KivraDialog::HelpOpener& Opener() {
  static KivraDialog::HelpOpener opener;
  return opener;
}

}  // namespace

void KivraDialog::SetHelpOpener(HelpOpener opener) { Opener() = std::move(opener); }

KivraDialog::KivraDialog(QWidget* parent, int helpContext) : QDialog(parent), helpContext_(helpContext) {
  History();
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

void KivraDialog::RunActivate() {
  ++activations_;
  Activate();
}

void KivraDialog::WindowActivated(bool fromOwnWindow) {
  if (fromOwnWindow) RunActivate();
}

void KivraDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  skipNextActivation_ = true;
  RunActivate();
}

void KivraDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (skipNextActivation_) {
    skipNextActivation_ = false;
    return;
  }
  // The focus signal may come before or after this event: the window
  // before ours is the one that is not ours.
  FocusHistory& h = History();
  QWindow* mine = windowHandle();
  QWindow* before = h.current == mine ? h.previous.data() : h.current.data();
  WindowActivated(before != nullptr && before != mine);
}

void KivraDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      EscAction();
      return;
    case Qt::Key_F1:
      event->accept();
      if (Opener()) Opener()(helpContext_, this);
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
