// The message seam inside a box-free step: a box asked for there is told as
// a breach and never stands open inside the step; the program shows an Ok
// box later from the event loop and answers a question as closed, unshown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "settings/System.h"

namespace {

using System::Answer;
using System::Buttons;

class StepSink : public System::MessageSink {
 public:
  StepSink() { previous_ = System::SetMessageSink(this); }
  ~StepSink() override { System::SetMessageSink(previous_); }
  Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box.text);
    return Answer::Yes;
  }
  std::vector<QString> boxes;

 private:
  System::MessageSink* previous_ = nullptr;
};

class StepBreaches {
 public:
  StepBreaches() {
    previous_ = System::SetBoxFreeBreachReport([this](const QString& what) { seen.push_back(what); });
  }
  ~StepBreaches() { System::SetBoxFreeBreachReport(std::move(previous_)); }
  std::vector<QString> seen;

 private:
  System::BoxFreeBreach previous_;
};

System::MessageBox StepBox(Buttons buttons) {
  System::MessageBox box;
  box.title = QStringLiteral("Title");
  box.text = QStringLiteral("A box");
  box.buttons = buttons;
  return box;
}

TEST(BoxFreeStep, ABoxInsideAStepIsABreachAndNeverStandsInside) {
  struct Case {
    const char* name;
    Buttons buttons;
    Answer answered;  // what the step hears at once
    bool shownLater;  // from the event loop, once the step has returned
  };
  const Case kCases[] = {
      {"Ok box: shown later", Buttons::Ok, Answer::Ok, true},
      {"Yes/No question: No, unshown", Buttons::YesNo, Answer::No, false},
      {"Yes/No/Cancel question: Cancel, unshown", Buttons::YesNoCancel, Answer::Cancel, false},
      {"Ok/Cancel question: Cancel, unshown", Buttons::OkCancel, Answer::Cancel, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StepSink sink;
    StepBreaches breaches;
    Answer answer = Answer::Yes;
    {
      const System::BoxFreeStep step;
      EXPECT_TRUE(System::InBoxFreeStep());
      answer = System::Show(StepBox(c.buttons));
      EXPECT_TRUE(sink.boxes.empty()) << "shown inside the step";
    }
    EXPECT_FALSE(System::InBoxFreeStep());
    EXPECT_EQ(answer, c.answered);
    EXPECT_EQ(breaches.seen, std::vector<QString>{QStringLiteral("A box")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(sink.boxes.size(), c.shownLater ? 1u : 0u);
  }
}

TEST(BoxFreeStep, OutsideAStepABoxIsShownAtOnceAndNoBreach) {
  StepSink sink;
  StepBreaches breaches;
  {
    const System::BoxFreeStep step;
  }
  EXPECT_EQ(System::Show(StepBox(Buttons::YesNo)), Answer::Yes);
  EXPECT_EQ(sink.boxes.size(), 1u);
  System::NestedLoopStarts(QStringLiteral("a dialog"));
  EXPECT_TRUE(breaches.seen.empty());
}

TEST(BoxFreeStep, ANestedLoopInsideAStepIsABreach) {
  struct Case {
    const char* name;
    bool waitingLoop;  // an event loop that waits for events, else a declared one
  };
  const Case kCases[] = {
      {"an event loop waiting for its timer", true},
      {"a dialog's own loop, declared", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StepBreaches breaches;
    {
      const System::BoxFreeStep outer;
      const System::BoxFreeStep inner;  // steps nest
      if (c.waitingLoop) {
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
      } else {
        System::NestedLoopStarts(QStringLiteral("a dialog"));
      }
    }
    ASSERT_FALSE(breaches.seen.empty());
    EXPECT_EQ(breaches.seen.front(), c.waitingLoop ? QStringLiteral("an event loop waiting inside a box-free step")
                                                   : QStringLiteral("a dialog"));
    // The loops after the step are free.
    const size_t after = breaches.seen.size();
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(breaches.seen.size(), after);
  }
}

}  // namespace
