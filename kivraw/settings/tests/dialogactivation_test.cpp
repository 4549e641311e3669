// When a window of the program runs its activation: at a showing by the
// program and on a return from another window of the program; never on a
// return from another program or from being minimised, nor on the first
// return to a window after the program came back through its main window,
// all of which would refill what the user typed. The same for a window on the dialog base and
// for one on a base of its own that asks the guard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "settings/DialogBase.h"
#include "settings/DialogGuards.h"
#include "testsupport/MainWindowStandIn.h"

namespace {

// A window whose activation refills its box from "the settings".
class RefillingDialog : public KivraDialog {
 public:
  RefillingDialog() : KivraDialog(nullptr, 0), box(new QLineEdit(this)) {}
  int Activations() const { return ActivationCount(); }
  QLineEdit* box;

 protected:
  void Activate() override { box->setText(QStringLiteral("stored")); }
};

// The same on a base of its own: it asks the guard at each activation.
class GuardedWindow : public QDialog {
 public:
  GuardedWindow() : box(new QLineEdit(this)) { DialogGuards::Install(this, 0); }
  int Activations() const { return activations_; }
  QLineEdit* box;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate && DialogGuards::ComesFromOwnWindow(this)) {
      ++activations_;
      box->setText(QStringLiteral("stored"));
    }
    return QDialog::event(e);
  }

 private:
  int activations_ = 0;
};

void SettleActivationEvents() { QApplication::processEvents(); }

// The caller finds out whether `w` became the active window.
void BringToFront(QWidget* w) {
  w->activateWindow();
  if (QTest::qWaitForWindowActive(w, 30000)) SettleActivationEvents();
}

// The focus goes to another program: a window of the program's own that
// takes it and goes leaves none of the program's windows with it.
void FocusToAnotherProgram() {
  QWidget other;
  other.show();
  BringToFront(&other);
  other.hide();
  SettleActivationEvents();
}

// As the window manager minimises the program and brings it back: each
// window's state changes (Qt sends spontaneous hide and show events with
// it), the focus is with another program meanwhile, and the window the user
// was in is the active one again.
void MinimiseAndRestoreWindow(QWidget* w) {
  w->setWindowState(Qt::WindowMinimized);
  SettleActivationEvents();
  FocusToAnotherProgram();
  w->setWindowState(Qt::WindowNoState);
  SettleActivationEvents();
  BringToFront(w);
}

void Click(QWidget* w) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The user presses the mouse button in `w` and the window manager
// activates it.
void ClickInto(QWidget* w) {
  Click(w);
  BringToFront(w);
}

// The same in openbox's order: the window manager focuses the window
// clicked before it lets the press through to it.
void ClickIntoFocusFirst(QWidget* w) {
  BringToFront(w);
  Click(w);
  SettleActivationEvents();
}

// As a user minimises the program while in `userIn` (by default `w`) and
// restores it from the taskbar: the window manager takes the main window and
// `w` down together, another program has the focus meanwhile, both come
// back and the window manager activates the main window, the only one a
// taskbar lists.
void MinimiseAndRestoreThroughTheMainWindow(QWidget* main, QWidget* w, QWidget* userIn = nullptr) {
  BringToFront(userIn ? userIn : w);
  main->setWindowState(Qt::WindowMinimized);
  w->setWindowState(Qt::WindowMinimized);
  SettleActivationEvents();
  FocusToAnotherProgram();
  main->setWindowState(Qt::WindowNoState);
  w->setWindowState(Qt::WindowNoState);
  BringToFront(main);
}

template <typename Window>
void CheckActivations() {
  QWidget otherOfOurs;
  otherOfOurs.setWindowTitle(QStringLiteral("another window of the program"));
  otherOfOurs.show();
  // The other window is the main window.
  testsupport::MainWindowStandIn main(otherOfOurs);
  Window w;
  struct Step {
    const char* name;
    std::function<void()> act;
    int activations;  // activations it runs
    bool keepsTyped;  // the box keeps what was typed
  };
  const Step kSteps[] = {
      {"shown by the program", [&] {
         w.show();
         BringToFront(&w);
       }, 1, false},
      {"back from another program", [&] {
         FocusToAnotherProgram();
         BringToFront(&w);
       }, 0, true},
      {"minimised and restored", [&] { MinimiseAndRestoreWindow(&w); }, 0, true},
      {"minimised and restored five times", [&] {
         for (int i = 0; i < 5; ++i) MinimiseAndRestoreWindow(&w);
       }, 0, true},
      {"back from another window of the program", [&] {
         BringToFront(&otherOfOurs);
         BringToFront(&w);
       }, 1, false},
      // The main window had the focus for a moment, the user never worked
      // in it: no return from it.
      {"restored through the main window, a click back into the window", [&] {
         MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w);
         ClickInto(&w);
       }, 0, true},
      {"restored through the main window twice, a click back each time", [&] {
         for (int i = 0; i < 2; ++i) {
           MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w);
           ClickInto(&w);
         }
       }, 0, true},
      {"restored through the main window, a click back in openbox's order", [&] {
         MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w);
         ClickIntoFocusFirst(&w);
       }, 0, true},
      {"restored, then the user works in the main window and comes back", [&] {
         MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w);
         ClickInto(&w);
         ClickInto(&otherOfOurs);
         ClickInto(&w);
       }, 1, false},
      {"restored, then the user works in the main window and comes back, openbox's order", [&] {
         MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w);
         ClickIntoFocusFirst(&w);
         ClickIntoFocusFirst(&otherOfOurs);
         ClickIntoFocusFirst(&w);
       }, 1, false},
      // The user was in the main window (a zoom changed the field there)
      // when the program went down: coming back from it is a return from
      // another window of the program, as it is without the minimise.
      {"the user was in the main window: a click into the window after the restore", [&] {
         MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w, &otherOfOurs);
         ClickInto(&w);
       }, 1, false},
      {"the user was in the main window: a click into the window after the restore, openbox's order", [&] {
         MinimiseAndRestoreThroughTheMainWindow(&otherOfOurs, &w, &otherOfOurs);
         ClickIntoFocusFirst(&w);
       }, 1, false},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    w.box->setText(QStringLiteral("typed"));
    const int before = w.Activations();
    step.act();
    if (QApplication::activeWindow() != &w) GTEST_SKIP() << "no window activation on this platform";
    EXPECT_EQ(w.Activations() - before, step.activations);
    EXPECT_EQ(w.box->text().toStdString(), step.keepsTyped ? "typed" : "stored");
  }
}

TEST(DialogActivation, OnTheDialogBase) { CheckActivations<RefillingDialog>(); }

TEST(DialogActivation, OnABaseOfItsOwnWithTheGuard) { CheckActivations<GuardedWindow>(); }

}  // namespace
