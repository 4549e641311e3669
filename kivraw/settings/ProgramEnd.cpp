#include "settings/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/session/EndSignals.h"
#include "settings/System.h"

namespace System {
namespace {

// The module's state, in one place for the whole run.
struct ProgramEndState {
  bool ending = false;
  // Registered cancels, the latest last; each removes itself as it goes.
  std::vector<EndingCancel*> cancels;
  int pumpingWaits = 0;
};

ProgramEndState& EndState() {
  static ProgramEndState state;
  return state;
}

bool Registered(const EndingCancel* cancel) {
  const auto& list = EndState().cancels;
  return std::find(list.begin(), list.end(), cancel) != list.end();
}

}  // namespace

bool ProgramEnding() { return EndState().ending; }

bool EndAsked() { return ProgramEnding() || platform::session::EndSignals::Requested(); }

void EndNestedLoops() {
  EndState().ending = true;
  // The innermost first: a box standing over a wait is answered before the
  // wait is cancelled. A cancel may end others (a box deleted with its
  // owner): each is looked up again before it is called.
  const std::vector<EndingCancel*> cancels = EndState().cancels;
  for (auto it = cancels.rbegin(); it != cancels.rend(); ++it) {
    if (!Registered(*it)) continue;
    // A copy: the cancel may end the object that holds it.
    const std::function<void()> cancel = (*it)->cancel_;
    if (cancel) cancel();
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // A popup menu runs a loop of its own until it closes.
  for (int i = 0; i < 8; ++i) {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) break;
    popup->close();
  }
  std::vector<QPointer<QWidget>> modal;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->isModal()) modal.emplace_back(w);
  }
  for (const QPointer<QWidget>& w : modal) {
    if (!w || !w->isVisible()) continue;
    if (auto* progress = qobject_cast<QProgressDialog*>(w.data())) {
      progress->cancel();
      continue;
    }
    // Closed as by its title bar, so that the window's own cancel runs (a
    // transfer under way stopped); one that stays open is rejected.
    w->close();
    if (auto* dialog = qobject_cast<QDialog*>(w.data()); dialog && dialog->isVisible()) dialog->reject();
  }
}

bool AtTopLevelLoop() {
  return QThread::currentThread()->loopLevel() <= 1 && EndState().pumpingWaits == 0;
}

Answer AnswerWhenEnding(const MessageBox& box) {
  if (box.whenEnding) return *box.whenEnding;
  switch (box.buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel:
    case Buttons::OkCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

void TellWhileEnding(const MessageBox& box) {
  QString text = !box.textWhenEnding.isEmpty() ? box.textWhenEnding
                 : box.liveText                 ? box.liveText->Text()
                                                : box.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString line = box.title.isEmpty() ? text : box.title + QStringLiteral(": ") + text;
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

EndingCancel::EndingCancel(std::function<void()> cancel) : cancel_(std::move(cancel)) {
  EndState().cancels.push_back(this);
}

EndingCancel::~EndingCancel() {
  auto& list = EndState().cancels;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

PumpingWait::PumpingWait() { ++EndState().pumpingWaits; }
PumpingWait::~PumpingWait() { --EndState().pumpingWaits; }

void ResetProgramEnd() { EndState().ending = false; }

}  // namespace System
