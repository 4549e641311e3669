// The program asked to end by itself (a logout, a shutdown, a closed
// terminal), with nobody to answer it: from then on no box waits for an
// answer, and every wait, box and modal window that stands is asked to close
// as its Cancel (or No) does, so that control comes back to the top-level
// event loop, where the program's end runs. The end itself never runs inside
// a nested loop: it deletes windows whose children may live on that loop's
// stack.
#pragma once

#include <functional>

namespace System {

struct MessageBox;
enum class Answer;

// True once the program has been asked to end by itself.
bool ProgramEnding();

// ProgramEnding, or a logout's signal that came and that the event loop has
// not heard yet: what a long step that turns no event loop (an import's
// parse run in place) looks at to stop early, as its Cancel would, so that
// the end is not held until the step is over. Called on the windows'
// thread, whose state ProgramEnding reads.
bool EndAsked();

// Marks the program as ending (the first call) and asks every wait that
// registered its cancel, every box standing open, every popup menu and every
// visible modal window to close: a progress box is cancelled, a window
// closed as by its title bar (a dialog that stays open rejected), a box
// answered as AnswerWhenEnding says. Called again, asks again (a window
// opened meanwhile).
void EndNestedLoops();

// Whether control is back in the top-level event loop (or, before it runs,
// in no loop at all): no dialog's or wait's own loop runs, and no wait
// turns the event loop by hand.
bool AtTopLevelLoop();

// The answer a box gets once the program is ending: the box's own
// `whenEnding` if it names one, else the answer of a box closed unanswered
// (Ok, No, or Cancel), which changes nothing.
Answer AnswerWhenEnding(const MessageBox& box);

// What a box would have told, written to the standard error: nobody is at
// the screen to read it (its textWhenEnding, if it has one).
void TellWhileEnding(const MessageBox& box);

// A wait's own way to stop as its Cancel does, asked for by EndNestedLoops
// while this object lives (a transfer that holds no modal window, a box).
class EndingCancel {
 public:
  explicit EndingCancel(std::function<void()> cancel);
  ~EndingCancel();
  EndingCancel(const EndingCancel&) = delete;
  EndingCancel& operator=(const EndingCancel&) = delete;

 private:
  std::function<void()> cancel_;
  friend void EndNestedLoops();
};

// A wait that turns the event loop by hand (processEvents) while this
// object lives: the loop's level does not show it, and the end must not run
// inside it.
class PumpingWait {
 public:
  PumpingWait();
  ~PumpingWait();
  PumpingWait(const PumpingWait&) = delete;
  PumpingWait& operator=(const PumpingWait&) = delete;
};

// A new run in the same process (tests): not ending.
void ResetProgramEnd();

}  // namespace System
