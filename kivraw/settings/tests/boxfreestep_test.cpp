// The message seam inside a box-free step: a box asked for there, a loop run
// there and an event processed there are told as breaches; the program
// shows an Ok box once the step has returned, and never answers a question
// for the user: asked through Ask, it is shown once the step has returned
// and its answer acted on then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "settings/System.h"
#include "settings/SystemServices.h"

namespace {

using System::Answer;
using System::Buttons;

class StepSink : public System::MessageSink {
 public:
  StepSink() { previous_ = System::SetMessageSink(this); }
  ~StepSink() override { System::SetMessageSink(previous_); }
  Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box.text);
    shownInsideAStep.push_back(System::InBoxFreeStep());
    return answer;
  }
  std::vector<QString> boxes;
  std::vector<bool> shownInsideAStep;
  Answer answer = Answer::Yes;  // the user's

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

// A box asked for inside a step, as a call that waits for its answer.
TEST(BoxFreeStep, ABoxInsideAStepIsABreachAndNoQuestionIsAnsweredUnshown) {
  struct Case {
    const char* name;
    Buttons buttons;
    Answer user;      // the user's answer, when shown
    Answer answered;  // what the step hears at once
    bool shownInside;  // else from the event loop, once the step has returned
  };
  const Case kCases[] = {
      {"Ok box: shown later", Buttons::Ok, Answer::Ok, Answer::Ok, false},
      {"Yes/No question: the user's Yes", Buttons::YesNo, Answer::Yes, Answer::Yes, true},
      {"Yes/No/Cancel question: the user's No", Buttons::YesNoCancel, Answer::No, Answer::No, true},
      {"Ok/Cancel question: the user's Ok", Buttons::OkCancel, Answer::Ok, Answer::Ok, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StepSink sink;
    sink.answer = c.user;
    StepBreaches breaches;
    Answer answer = Answer::Cancel;
    {
      const System::BoxFreeStep step;
      EXPECT_TRUE(System::InBoxFreeStep());
      answer = System::Show(StepBox(c.buttons));
      EXPECT_EQ(sink.boxes.size(), c.shownInside ? 1u : 0u);
    }
    EXPECT_FALSE(System::InBoxFreeStep());
    EXPECT_EQ(answer, c.answered);
    EXPECT_EQ(breaches.seen, std::vector<QString>{QStringLiteral("A box")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(sink.boxes.size(), 1u) << "shown once";
  }
}

// A box asked for with Ask inside a step (a breach) is shown once the
// outermost step has returned, and the answer the user gives then is the
// one acted on; outside a step it is shown and acted on at once.
TEST(BoxFreeStep, AskInsideAStepShowsTheBoxOnceTheStepHasReturnedAndHandsOnTheUsersAnswer) {
  struct Case {
    const char* name;
    Buttons buttons;
    Answer user;
    int steps;  // 0: asked outside any step; 2: inside a step inside a step
  };
  const Case kCases[] = {
      {"a question outside a step", Buttons::YesNo, Answer::Yes, 0},
      {"a Yes/No question inside a step: Yes", Buttons::YesNo, Answer::Yes, 1},
      {"a Yes/No question inside a step: No", Buttons::YesNo, Answer::No, 1},
      {"a Yes/No/Cancel question inside nested steps", Buttons::YesNoCancel, Answer::Cancel, 2},
      {"an Ok box inside a step", Buttons::Ok, Answer::Ok, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StepSink sink;
    sink.answer = c.user;
    StepBreaches breaches;
    std::vector<Answer> heard;
    const auto ask = [&] { System::Ask(StepBox(c.buttons), [&heard](Answer a) { heard.push_back(a); }); };
    if (c.steps == 0) {
      ask();
      EXPECT_EQ(heard, std::vector<Answer>{c.user});
      EXPECT_TRUE(breaches.seen.empty());
      continue;
    }
    {
      const System::BoxFreeStep outer;
      {
        std::optional<System::BoxFreeStep> inner;
        if (c.steps == 2) inner.emplace();
        ask();
      }
      // The inner step has returned, the outer one not yet.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
      EXPECT_TRUE(sink.boxes.empty()) << "shown inside a step";
      EXPECT_TRUE(heard.empty()) << "answered inside a step";
    }
    EXPECT_EQ(breaches.seen, std::vector<QString>{QStringLiteral("A box")});
    EXPECT_TRUE(sink.boxes.empty()) << "shown from inside the step's end";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.shownInsideAStep, std::vector<bool>{false});
    EXPECT_EQ(heard, std::vector<Answer>{c.user}) << "the user's answer acted on";
  }
}

// What waits for the steps to return, handed to the event loop, is
// delivered inside a later step by a round of events there (a breach): it
// waits for that step too.
TEST(BoxFreeStep, WorkWaitingForTheStepsWaitsForAStepThatDeliversIt) {
  StepBreaches breaches;
  std::vector<bool> ranInsideAStep;
  {
    const System::BoxFreeStep step;
    System::OutsideBoxFreeSteps([&] { ranInsideAStep.push_back(System::InBoxFreeStep()); });
    EXPECT_TRUE(ranInsideAStep.empty());
  }
  {
    const System::BoxFreeStep later;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(ranInsideAStep.empty()) << "ran inside the later step";
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(ranInsideAStep, std::vector<bool>{false});
  System::OutsideBoxFreeSteps([&] { ranInsideAStep.push_back(System::InBoxFreeStep()); });
  EXPECT_EQ(ranInsideAStep, (std::vector<bool>{false, false})) << "outside a step: at once";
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

// Events processed inside a step without any loop waiting (a wait's rounds
// of events, a posted call or a timer delivered from inside it) are a
// breach, told once per outermost step; events sent directly to an object
// from inside the step are not.
TEST(BoxFreeStep, AnEventProcessedInsideAStepIsABreach) {
  struct Case {
    const char* name;
    std::function<void(QObject& context)> inside;
    QString breach;  // empty: none
  };
  const QString processed = QStringLiteral("an event processed inside a box-free step");
  const std::vector<Case> kCases = {
      {"the program's wait, nothing posted",
       [](QObject&) { System::Wait(5); }, QStringLiteral("a wait processing events")},
      {"a posted call run by a round of events",
       [](QObject& context) {
         QMetaObject::invokeMethod(&context, [] {}, Qt::QueuedConnection);
         QCoreApplication::processEvents();
       },
       processed},
      {"posted calls run by sendPostedEvents",
       [](QObject& context) {
         for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(&context, [] {}, Qt::QueuedConnection);
         QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
       },
       processed},
      {"a timer run by rounds of events",
       [](QObject& context) {
         bool fired = false;
         QTimer::singleShot(0, &context, [&fired] { fired = true; });
         for (int i = 0; i < 1000 && !fired; ++i) QCoreApplication::processEvents();
         EXPECT_TRUE(fired);
       },
       processed},
      {"an event sent straight to an object",
       [](QObject& context) {
         QEvent user(QEvent::User);
         QCoreApplication::sendEvent(&context, &user);
       },
       QString()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QObject context;
    QCoreApplication::sendPostedEvents();
    StepBreaches breaches;
    {
      const System::BoxFreeStep step;
      c.inside(context);
    }
    if (c.breach.isEmpty()) {
      EXPECT_TRUE(breaches.seen.empty());
    } else {
      // Told first (a wait may deliver what the system had for it as well).
      EXPECT_EQ(breaches.seen.empty() ? QString() : breaches.seen.front(), c.breach);
      EXPECT_LE(breaches.seen.size(), 2u);
    }
    // The same outside a step is free.
    const size_t after = breaches.seen.size();
    c.inside(context);
    EXPECT_EQ(breaches.seen.size(), after);
  }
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
    EXPECT_NE(std::find(breaches.seen.begin(), breaches.seen.end(),
                        c.waitingLoop ? QStringLiteral("an event loop waiting inside a box-free step")
                                      : QStringLiteral("a dialog")),
              breaches.seen.end());
    // The loops after the step are free.
    const size_t after = breaches.seen.size();
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(breaches.seen.size(), after);
  }
}

}  // namespace
