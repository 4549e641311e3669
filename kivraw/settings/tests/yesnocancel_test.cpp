// The Yes / No / Cancel question every window asks through the one message
// seam: what a test sink is given, how its answers are taken, and the box
// the program shows by itself.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "settings/System.h"

namespace {

using System::Answer;

class OneAnswer : public System::MessageSink {
 public:
  explicit OneAnswer(Answer answer) : answer_(answer) { previous_ = System::SetMessageSink(this); }
  ~OneAnswer() override { System::SetMessageSink(previous_); }
  Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return answer_;
  }
  std::vector<System::MessageBox> boxes;

 private:
  Answer answer_;
  System::MessageSink* previous_ = nullptr;
};

System::MessageBox Question() {
  System::MessageBox box;
  box.title = QStringLiteral("Title");
  box.text = QStringLiteral("Save the changes?");
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::Ok;  // replaced by the three buttons
  return box;
}

TEST(AskYesNoCancel, TheSinkSeesThreeButtonsAndTheDefault) {
  struct Case {
    const char* name;
    Answer preset;
    bool defaultNo, defaultCancel;
  };
  const Case kCases[] = {
      {"Yes the default", Answer::Yes, false, false},
      {"No the default", Answer::No, true, false},
      {"Cancel the default", Answer::Cancel, true, true},
  };
  for (const Case& c : kCases) {
    OneAnswer sink(Answer::Yes);
    System::AskYesNoCancel(Question(), c.preset);
    ASSERT_EQ(sink.boxes.size(), 1u) << c.name;
    EXPECT_EQ(sink.boxes[0].buttons, System::Buttons::YesNoCancel) << c.name;
    EXPECT_EQ(sink.boxes[0].defaultNo, c.defaultNo) << c.name;
    EXPECT_EQ(sink.boxes[0].defaultCancel, c.defaultCancel) << c.name;
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("Save the changes?")) << c.name;
    EXPECT_EQ(sink.boxes[0].icon, System::Icon::Warning) << c.name;
  }
}

TEST(AskYesNoCancel, YesAndNoAreKeptAnyOtherAnswerIsCancel) {
  struct Case {
    const char* name;
    Answer given, taken;
  };
  const Case kCases[] = {
      {"yes", Answer::Yes, Answer::Yes},
      {"no", Answer::No, Answer::No},
      {"cancel", Answer::Cancel, Answer::Cancel},
      {"closed (a sink's Ok)", Answer::Ok, Answer::Cancel},
  };
  for (const Case& c : kCases) {
    OneAnswer sink(c.given);
    EXPECT_EQ(System::AskYesNoCancel(Question(), Answer::Yes), c.taken) << c.name;
  }
}

// The program's own box: the preset is its default button, and Escape
// answers Cancel.
TEST(AskYesNoCancel, TheProgramsBoxHasThePresetDefaultAndEscapeCancels) {
  struct Case {
    const char* name;
    Answer preset;
    QMessageBox::StandardButton expectedDefault;
  };
  const Case kCases[] = {
      {"Yes", Answer::Yes, QMessageBox::Yes},
      {"No", Answer::No, QMessageBox::No},
      {"Cancel", Answer::Cancel, QMessageBox::Cancel},
  };
  System::MessageSink* installed = System::SetMessageSink(nullptr);
  for (const Case& c : kCases) {
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (box->defaultButton()) shownDefault = box->standardButton(box->defaultButton());
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(System::AskYesNoCancel(Question(), c.preset), Answer::Cancel) << c.name;
    EXPECT_EQ(shownDefault, c.expectedDefault) << c.name;
  }
  System::SetMessageSink(installed);
}

// A Yes / No question (the one about unsaved asteroid changes at exit among
// them) has no way out but its two buttons: its title bar has no close
// button, and a close asked for by the window manager or Escape leaves it
// waiting. Taken as No, they threw the changes away.
TEST(YesNoQuestion, OnlyItsButtonsAnswerIt) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox*)> tryToLeave;
  };
  const Case kCases[] = {
      {"title-bar close", [](QMessageBox* box) { box->close(); }},
      {"Escape",
       [](QMessageBox* box) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(box, &escape);
       }},
  };
  System::MessageSink* installed = System::SetMessageSink(nullptr);
  for (const Case& c : kCases) {
    bool closeButton = true, stillOpen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
      c.tryToLeave(box);
      QApplication::processEvents();
      stillOpen = box->isVisible();
      box->button(QMessageBox::Yes)->click();
    });
    System::MessageBox question = Question();
    question.buttons = System::Buttons::YesNo;
    EXPECT_EQ(System::Show(question), Answer::Yes) << c.name;
    EXPECT_TRUE(stillOpen) << c.name;
    EXPECT_FALSE(closeButton) << c.name;
  }
  System::SetMessageSink(installed);
}

// The program's own box stands over the window the user works in, centred on
// it, rather than where the window manager would drop an ownerless window;
// and a box whose window is closed while it waits goes with it.
TEST(ProgramsBox, StandsOverTheActiveWindowAndGoesWithIt) {
  System::MessageSink* installed = System::SetMessageSink(nullptr);
  QWidget window;
  window.setGeometry(300, 200, 640, 480);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QWidget* owner = nullptr;
  QPoint boxCentre;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    owner = box->parentWidget();
    boxCentre = box->frameGeometry().center();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
  });
  EXPECT_EQ(System::AskYesNoCancel(Question(), Answer::Yes), Answer::Cancel);
  EXPECT_EQ(owner, &window);
  EXPECT_LE((boxCentre - window.frameGeometry().center()).manhattanLength(), 40);

  // The window ends while its box waits: the box goes with it, the call
  // returns, and nothing is deleted twice.
  auto* doomed = new QWidget;
  doomed->setGeometry(300, 200, 640, 480);
  doomed->show();
  doomed->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(doomed));
  QTimer::singleShot(0, [&] { delete doomed; });
  System::MessageBox note = Question();
  note.buttons = System::Buttons::Ok;
  EXPECT_EQ(System::Show(note), Answer::Ok);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  System::SetMessageSink(installed);
}

}  // namespace
