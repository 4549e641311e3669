#include "settings/System.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <utility>
#include <vector>

#include "settings/NightVision.h"
#include "settings/OrdinaryPointer.h"
#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "settings/WindowOwner.h"

namespace System {
namespace {

constexpr int16_t kTitle = 3;
constexpr int16_t kInternalError = 60;
constexpr int16_t kMessageIdNotFound = 61;
constexpr int16_t kOr = 62;
const QString kBreak = QStringLiteral("\r\n");

MessageSink* g_sink = nullptr;
StatusBox* g_status = nullptr;

// The box-free steps under way on the event loop's thread, and where their
// breaches are told.
struct BoxFreeSteps {
  int depth = 0;
  BoxFreeBreach report;
  // The dispatcher whose waits are watched: a loop that waits for events
  // inside a step is a nested loop there, whoever started it.
  QPointer<QAbstractEventDispatcher> watched;
  // The application whose deliveries are watched: an event only a loop
  // delivers, reaching any object inside a step, was processed there,
  // whoever processed it (a wait's processEvents never blocks).
  QPointer<QCoreApplication> filtered;
  bool eventTold = false;  // in the outermost step under way
  // What waits for the outermost step to return (OutsideBoxFreeSteps).
  std::vector<std::function<void()>> afterSteps;
};

BoxFreeSteps& Steps() {
  static BoxFreeSteps steps;
  return steps;
}

void TellBreach(const QString& what) {
  if (Steps().report) Steps().report(what);
}

// The events that reach an object only from an event loop's round: never
// sent from inside a call that processes no events.
bool DeliveredByALoop(const QEvent& event) {
  if (event.spontaneous()) return true;
  switch (event.type()) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
    case QEvent::DeferredDelete:
    case QEvent::Quit: return true;
    default: return false;
  }
}

// An event filter installed on the application sees every event given to
// an object of the event loop's thread, before the object does.
class StepEventWatch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    BoxFreeSteps& steps = Steps();
    if (steps.depth > 0 && !steps.eventTold && DeliveredByALoop(*event)) {
      steps.eventTold = true;
      TellBreach(QStringLiteral("an event processed inside a box-free step"));
    }
    return false;
  }
};

void WatchNestedLoops() {
  if (auto* app = QCoreApplication::instance(); app && Steps().filtered != app) {
    Steps().filtered = app;
    static StepEventWatch* watch = new StepEventWatch;
    app->installEventFilter(watch);
  }
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher || Steps().watched == dispatcher) return;
  Steps().watched = dispatcher;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
    if (Steps().depth > 0) TellBreach(QStringLiteral("an event loop waiting inside a box-free step"));
  });
}

// The window manager cuts a title longer than its box ("Asteroid an...
// Database" over two short lines): the box is made as wide as its title
// needs, with room for the title bar's icon and buttons.
void WideEnoughForTitle(QMessageBox& dialog) {
  constexpr int kTitleBarExtra = 140;  // pixels
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  const int wanted = QFontMetrics(QApplication::font()).horizontalAdvance(dialog.windowTitle()) + kTitleBarExtra;
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// Shows the box, laid out completely (its icon and buttons set). It blocks
// every window but the telescope's emergency stop, whenever the windows
// shown allow it (WindowOwner::BoxStanding).
int Run(QMessageBox& dialog) {
  WideEnoughForTitle(dialog);
  const WindowOwner::BoxStanding standing(&dialog);
  return dialog.exec();
}

// The window a box stands over (WindowOwner::BoxOwner). Without an owner
// the window manager puts the box wherever it likes (a corner of the
// screen, away from what it speaks of) and may let it fall behind the
// program's windows.
QWidget* BoxOwner() { return WindowOwner::BoxOwner(); }

// The program's box. A question that only its buttons may answer (Yes or
// No) has no close button and lets neither a close asked for by the window
// manager nor Escape answer it: taken as No, they would answer a question
// the user never answered, and throw unsaved changes away.
class Box : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  void OnlyButtonsAnswer() {
    onlyButtons_ = true;
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (onlyButtons_ && !clickedButton()) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (onlyButtons_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  bool onlyButtons_ = false;
};

// A box owned by a window: the owner may be closed while the box waits (a
// timer ends a tool window), which deletes the box with it.
class OwnedBox {
 public:
  OwnedBox() : box_(new Box(BoxOwner())) {}
  ~OwnedBox() { delete box_.data(); }
  OwnedBox(const OwnedBox&) = delete;
  OwnedBox& operator=(const OwnedBox&) = delete;
  Box& operator*() { return *box_; }
  Box* get() const { return box_.data(); }

 private:
  QPointer<Box> box_;
};

// The button that gives `answer`.
QMessageBox::StandardButton ButtonOf(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Cancel: return QMessageBox::Cancel;
  }
  return QMessageBox::Cancel;
}

class DialogSink : public MessageSink {
 public:
  Answer Show(const MessageBox& box) override {
    OwnedBox owned;
    Box& dialog = *owned;
    // Standing when the program is asked to end: answered for the user, and
    // what it told goes where it can still be read.
    const EndingCancel answered([&box, &owned] {
      Box* standing = owned.get();
      if (!standing || !standing->isVisible()) return;
      TellWhileEnding(box);
      standing->done(ButtonOf(AnswerWhenEnding(box)));
    });
    dialog.setWindowTitle(box.title);
    dialog.setText(box.liveText ? box.liveText->Text() : box.text);
    // Forgotten as the box goes: the text may change after it closed.
    struct Following {
      std::shared_ptr<BoxText> text;
      ~Following() {
        if (text) text->Follow({});
      }
    } following{box.liveText};
    if (box.liveText) {
      box.liveText->Follow([standing = QPointer<Box>(owned.get())](const QString& text) {
        if (standing) standing->setText(text);
      });
    }
    switch (box.icon) {
      case Icon::Information: dialog.setIcon(QMessageBox::Information); break;
      case Icon::Warning: dialog.setIcon(QMessageBox::Warning); break;
      case Icon::Error: dialog.setIcon(QMessageBox::Critical); break;
      case Icon::Question: dialog.setIcon(QMessageBox::Question); break;
      case Icon::None: break;
    }
    if (box.buttons == Buttons::YesNo) {
      dialog.OnlyButtonsAnswer();
      dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      dialog.setDefaultButton(box.defaultNo ? QMessageBox::No : QMessageBox::Yes);
      return Run(dialog) == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    if (box.buttons == Buttons::YesNoCancel) {
      dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      dialog.setDefaultButton(box.defaultCancel ? QMessageBox::Cancel
                              : box.defaultNo   ? QMessageBox::No
                                                : QMessageBox::Yes);
      dialog.setEscapeButton(QMessageBox::Cancel);
      const int pressed = Run(dialog);
      return pressed == QMessageBox::Yes ? Answer::Yes : pressed == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    if (box.buttons == Buttons::OkCancel) {
      dialog.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      dialog.setDefaultButton(QMessageBox::Ok);
      dialog.setEscapeButton(QMessageBox::Cancel);
      return Run(dialog) == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    dialog.setStandardButtons(QMessageBox::Ok);
    Run(dialog);
    return Answer::Ok;
  }
};

Icon IconFor(int16_t errorFlag) { return errorFlag == -1 ? Icon::Error : Icon::Warning; }

MessageBox NotFound(const QString& numbers) {
  return {Messages::Text(kTitle), Messages::Text(kInternalError) + kBreak + Messages::Text(kMessageIdNotFound) + numbers,
          Icon::Error, Buttons::Ok};
}

QString Both(int16_t a, int16_t b) {
  return QString::number(a) + QLatin1Char(' ') + Messages::Text(kOr) + QLatin1Char(' ') + QString::number(b);
}

struct Status {
  int16_t message;
  bool failure;
};
constexpr Status kStatus[21] = {
    {0, false},    {5, false},   {4, false},   {18, false},  {49, false},  {50, true},  {88, false},
    {102, false},  {103, false}, {108, true},  {151, false}, {152, false}, {156, false}, {157, false},
    {163, false},  {282, false}, {292, false}, {319, false}, {320, true},  {322, true},  {326, false}};

}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
  MessageSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

namespace {

Answer ShowNow(const MessageBox& box) {
  if (ProgramEnding()) {
    TellWhileEnding(box);
    return AnswerWhenEnding(box);
  }
  OrdinaryPointer pointer;
  if (g_sink) return g_sink->Show(box);
  DialogSink dialog;
  return dialog.Show(box);
}

}  // namespace

Answer Show(const MessageBox& box) {
  if (Steps().depth == 0) return ShowNow(box);
  TellBreach(box.text);
  if (box.buttons != Buttons::Ok) return ShowNow(box);
  OutsideBoxFreeSteps([box] { ShowNow(box); });
  return Answer::Ok;
}

void Ask(const MessageBox& box, std::function<void(Answer)> then) {
  if (Steps().depth == 0) {
    const Answer answer = ShowNow(box);
    if (then) then(answer);
    return;
  }
  TellBreach(box.text);
  OutsideBoxFreeSteps([box, then = std::move(then)] { Ask(box, then); });
}

BoxFreeStep::BoxFreeStep() {
  if (Steps().depth++ == 0) {
    Steps().eventTold = false;
    WatchNestedLoops();
  }
}

BoxFreeStep::~BoxFreeStep() {
  if (--Steps().depth > 0) return;
  // Each from a call of its own: a box standing open in one holds no other.
  auto* app = QCoreApplication::instance();
  for (auto& work : std::exchange(Steps().afterSteps, {})) {
    if (app) QMetaObject::invokeMethod(app, [work = std::move(work)] { OutsideBoxFreeSteps(work); }, Qt::QueuedConnection);
  }
}

bool InBoxFreeStep() { return Steps().depth > 0; }

void OutsideBoxFreeSteps(std::function<void()> work) {
  if (Steps().depth == 0) {
    work();
    return;
  }
  Steps().afterSteps.push_back(std::move(work));
}

BoxFreeBreach SetBoxFreeBreachReport(BoxFreeBreach report) { return std::exchange(Steps().report, std::move(report)); }

void NestedLoopStarts(const QString& what) {
  if (Steps().depth > 0) TellBreach(what);
}

Answer AskYesNoCancel(MessageBox box, Answer preset) {
  box.buttons = Buttons::YesNoCancel;
  box.defaultNo = preset != Answer::Yes;
  box.defaultCancel = preset == Answer::Cancel;
  const Answer answer = Show(box);
  return answer == Answer::Yes || answer == Answer::No ? answer : Answer::Cancel;
}

MessageBox ComposeInformation(int16_t id) {
  if (!Messages::Has(id)) return NotFound(QString::number(id));
  return {Messages::Text(kTitle), Messages::Text(id), Icon::Information, Buttons::Ok};
}

MessageBox ComposeMessage(int16_t id, int16_t errorFlag) {
  if (!Messages::Has(id)) return NotFound(QString::number(id));
  return {Messages::Text(kTitle), Messages::Text(id), IconFor(errorFlag), Buttons::Ok};
}

MessageBox ComposeTwoMessages(int16_t id1, int16_t id2, int16_t errorFlag) {
  if (!Messages::Has(id1) || !Messages::Has(id2)) return NotFound(Both(id1, id2));
  return {Messages::Text(kTitle), Messages::Text(id1) + kBreak + Messages::Text(id2), IconFor(errorFlag),
          Buttons::Ok};
}

MessageBox ComposeMessageWithText(int16_t id, const QString& text, int16_t errorFlag) {
  if (!Messages::Has(id)) return NotFound(QString::number(id));
  return {Messages::Text(kTitle), Messages::Text(id) + kBreak + text, IconFor(errorFlag), Buttons::Ok};
}

MessageBox ComposeMessageAroundText(int16_t id1, const QString& text, int16_t id2, int16_t errorFlag) {
  if (!Messages::Has(id1) || !Messages::Has(id2)) return NotFound(Both(id1, id2));
  return {Messages::Text(kTitle), Messages::Text(id1) + kBreak + text + kBreak + Messages::Text(id2),
          IconFor(errorFlag), Buttons::Ok};
}

MessageBox ComposeTwoMessagesWithText(int16_t id1, int16_t id2, const QString& text, int16_t errorFlag) {
  if (!Messages::Has(id1) || !Messages::Has(id2)) return NotFound(Both(id1, id2));
  return {Messages::Text(kTitle), Messages::Text(id1) + kBreak + Messages::Text(id2) + kBreak + text,
          IconFor(errorFlag), Buttons::Ok};
}

void ShowInformation(int16_t id) { Show(ComposeInformation(id)); }
void ShowMessage(int16_t id, int16_t errorFlag) { Show(ComposeMessage(id, errorFlag)); }
void ShowTwoMessages(int16_t id1, int16_t id2, int16_t errorFlag) { Show(ComposeTwoMessages(id1, id2, errorFlag)); }
void ShowMessageWithText(int16_t id, const QString& text, int16_t errorFlag) {
  Show(ComposeMessageWithText(id, text, errorFlag));
}
void ShowMessageAroundText(int16_t id1, const QString& text, int16_t id2, int16_t errorFlag) {
  Show(ComposeMessageAroundText(id1, text, id2, errorFlag));
}
void ShowTwoMessagesWithText(int16_t id1, int16_t id2, const QString& text, int16_t errorFlag) {
  Show(ComposeTwoMessagesWithText(id1, id2, text, errorFlag));
}

void SetStatusBox(StatusBox* box) { g_status = box; }

void ShowStatus(int16_t code) {
  if (!g_status) return;
  if (code >= 1 && code <= 20) {
    const Status& s = kStatus[code];
    if (code != 1) {
      // At night the box is black: its text takes the night's red, a failure
      // the light red.
      if (NightVision::NightVisionOn() == -1) {
        const QPalette night = NightVision::NightPalette();
        g_status->SetTextColor(night.color(s.failure ? QPalette::HighlightedText : QPalette::Text));
      } else {
        g_status->SetTextColor(s.failure ? QColor(128, 0, 0) : QColor(0, 0, 0));
      }
    }
    g_status->SetText(Messages::Text(s.message));
    if (s.failure) g_status->Beep();
  }
  g_status->RepaintNow();
}

}  // namespace System
