// Message boxes and the status line, by message number.
//
// Every box goes through one MessageSink. The program's sink shows a modal
// QMessageBox; tests install their own sink to answer or record each box, so
// no modal box ever blocks an offscreen run.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace System {

// A box's text that what asked for the box may change while it stands (the
// notice of a command that a stop cancelled meanwhile): the standing box
// shows the new text at once, so it never tells what no longer holds.
class BoxText {
 public:
  explicit BoxText(QString text) : text_(std::move(text)) {}
  const QString& Text() const { return text_; }
  void Set(const QString& text) {
    text_ = text;
    if (shown_) shown_(text_);
  }
  // The sink showing the box follows the text while the box stands.
  void Follow(std::function<void(const QString&)> shown) { shown_ = std::move(shown); }

 private:
  QString text_;
  std::function<void(const QString&)> shown_;
};

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct MessageBox {
  QString title;
  QString text;
  Icon icon = Icon::Warning;
  Buttons buttons = Buttons::Ok;
  bool defaultNo = false;  // YesNo, YesNoCancel: Yes is not the default button (No is, or Cancel)
  bool defaultCancel = false;  // YesNoCancel: Cancel is the default button
  // The answer once the program is ending by itself and nobody answers
  // (settings/ProgramEnd.h): the one that loses nothing of the user's.
  // Unset: as if the box were closed (Ok, No, or Cancel).
  std::optional<Answer> whenEnding = std::nullopt;
  // What the standard error says of the box once the program is ending and
  // it is answered unshown, where its own text would no longer hold (the
  // notice of a command that the end leaves unsent). Empty: its text.
  QString textWhenEnding = QString();
  // Set: the box's text, which may change while it stands (`text` is
  // then the text it had when asked for).
  std::shared_ptr<BoxText> liveText = nullptr;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows the box and returns the user's answer once it is closed.
  virtual Answer Show(const MessageBox& box) = 0;
};

// Installs `sink` for every following box; nullptr restores the program's
// own (a modal QMessageBox). Returns the previous sink (nullptr for the default).
MessageSink* SetMessageSink(MessageSink* sink);
// Shows a box through the installed sink. Asked for inside a box-free step
// (below, a breach), an Ok box is shown once the step has returned and Ok
// returned at once; a question there is shown at once all the same, since
// an answer the user never gave would decide for them. Code that a step
// may reach asks with Ask instead.
Answer Show(const MessageBox& box);
// Shows `box` and hands the user's answer to `then`: at once outside a
// box-free step; asked for inside one (a breach), once the step has
// returned, from the event loop, so that nothing waits for the user there.
void Ask(const MessageBox& box, std::function<void(Answer)> then);

// A step that no box may hold: a device's request sequence running a step
// of its own (a command resumed by a reply, a unit's end told to the
// driver). A box, a question or a nested event loop there would hold every
// request and watch of that device until the user answers; an event
// processed there, even without waiting (a wait's processEvents), runs what
// was posted meanwhile (a unit's end, its box) in the middle of the step.
// Scopes nest.
class BoxFreeStep {
 public:
  BoxFreeStep();
  ~BoxFreeStep();
  BoxFreeStep(const BoxFreeStep&) = delete;
  BoxFreeStep& operator=(const BoxFreeStep&) = delete;
};
// True inside a box-free step.
bool InBoxFreeStep();
// Runs `work` now when no box-free step is under way; inside one, once the
// outermost step has returned, from the event loop.
void OutsideBoxFreeSteps(std::function<void()> work);
// Told of every box, question, nested event loop or event processed inside
// a box-free step (what it was: the box's text, the loop, the wait); the
// program keeps none, tests fail on it. An event that only a loop delivers
// (a timer, a posted call, a socket's or the window system's) reaching any
// object of the event loop's thread inside a step is told once per
// outermost step. Returns the previous one.
using BoxFreeBreach = std::function<void(const QString& what)>;
BoxFreeBreach SetBoxFreeBreachReport(BoxFreeBreach report);
// A window's own event loop is about to run (a dialog's exec), or events
// are about to be processed (a wait): a breach inside a box-free step.
void NestedLoopStarts(const QString& what);
// Asks `box` with Yes, No and Cancel, `preset` (Yes, No or Cancel) the
// default button, through the installed sink. Yes and No are taken as they
// are; any other answer (the box closed) is Cancel.
Answer AskYesNoCancel(MessageBox box, Answer preset);

// The composed boxes: title message 3, parts joined by CR LF, error icon when
// `errorFlag` is -1, else warning. A number without a text gives the
// "Internal error" box naming it (both numbers for the two-number forms).
MessageBox ComposeInformation(int16_t id);
MessageBox ComposeMessage(int16_t id, int16_t errorFlag);
MessageBox ComposeTwoMessages(int16_t id1, int16_t id2, int16_t errorFlag);
MessageBox ComposeMessageWithText(int16_t id, const QString& text, int16_t errorFlag);
MessageBox ComposeMessageAroundText(int16_t id1, const QString& text, int16_t id2, int16_t errorFlag);
MessageBox ComposeTwoMessagesWithText(int16_t id1, int16_t id2, const QString& text, int16_t errorFlag);

void ShowInformation(int16_t id);
void ShowMessage(int16_t id, int16_t errorFlag);
void ShowTwoMessages(int16_t id1, int16_t id2, int16_t errorFlag);
void ShowMessageWithText(int16_t id, const QString& text, int16_t errorFlag);
void ShowMessageAroundText(int16_t id1, const QString& text, int16_t id2, int16_t errorFlag);
void ShowTwoMessagesWithText(int16_t id1, int16_t id2, const QString& text, int16_t errorFlag);

// The status box of the main window (its txtLegend), as the status line sees it.
class StatusBox {
 public:
  virtual ~StatusBox() = default;
  virtual void SetText(const QString& text) = 0;
  virtual void SetTextColor(const QColor& color) = 0;
  virtual void RepaintNow() = 0;
  virtual void Beep() = 0;
};
// The main window registers its status box; nullptr when it goes away.
void SetStatusBox(StatusBox* box);
// Writes status `code` (1..20) into the status box; any other code only repaints.
void ShowStatus(int16_t code);

}  // namespace System
