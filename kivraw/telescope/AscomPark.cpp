#include "telescope/AscomPark.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QJsonValue>
#include <QMetaObject>
#include <QTimer>
#include <memory>
#include <optional>

#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/AscomStops.h"
#include "telescope/Telescope.h"
#include "telescope/ThcView.h"

namespace Ascom {
namespace {

using platform::ascom::AlpacaError;

constexpr int16_t kWaitingForParkMessage = 5955;
constexpr int16_t kParkCancelledMessage = 5957;
// How often the end asks a mount parking on its own whether it has ended.
constexpr int kParkReadEveryMs = 500;

bool ParkOvertaken() { return TelescopeSequence().StopsGiven() != State().stopsAtPark; }

void ParkEnded(bool parked) {
  State().parkSent = false;
  State().parkOutcome = parked;
  if (parked) ParkColour(kParkedColour);
}

// The park's end, a unit of its own once the user has read that the park
// will be sent: the park's own stops went out before it, and its request
// waits until they have ended.
Task<int16_t> ParkAfterStops(Unit& u) {
  auto& s = State();
  const Device device = Scope();
  AscomBusyPointer(true);
  s.parkSent = true;
  s.parkIsLastMotion = true;
  s.stopsAtPark = TelescopeSequence().StopsGiven();
  s.parkOutcome.reset();
  std::optional<AlpacaError> failed;
  s.parkCalling = true;
  try {
    co_await u.PutStart(device, QStringLiteral("park"), {}, true);
  } catch (const AlpacaError& e) {
    failed = e;
  } catch (const Cancelled&) {
    s.parkCalling = false;
    s.parkSent = false;
    AscomBusyPointer(false);
    throw;
  }
  s.parkCalling = false;
  AscomBusyPointer(false);
  if (failed) {
    ParkEnded(false);
    // At the program's end the end tells that the mount is not parked; a
    // box would stand inside its wait.
    if (ProgramEnds()) co_return 0;
    throw *failed;
  }
  if (ParkOvertaken()) {
    // Stopped while its call went on (told then): the mount says how the
    // stop left it.
    bool parked = false;
    try {
      const QJsonValue atPark = co_await u.GetForStop(device, QStringLiteral("atpark"));
      parked = atPark.toBool();
    } catch (const AlpacaError&) {
    }
    ParkEnded(parked);
    ParkColour(parked ? kParkedColour : kUnparkedColour);
    co_return parked ? 1 : 0;
  }
  ParkColour(kParkedColour);
  // An asynchronous driver answers at once and the mount parks on its own:
  // the park stands under way until the mount reports AtPark.
  bool parked = false;
  try {
    parked = co_await u.GetBool(device, QStringLiteral("atpark"));
  } catch (const AlpacaError&) {
  } catch (const Cancelled&) {
  }
  if (parked) ParkEnded(true);
  co_return 1;
}

// After the reads of the park: the stops, the user told, and the park as a
// new unit. A stop given while the box stands open cancels the park (the
// notice then says so), and so does the program's end: the notice,
// answered unshown then, says so instead of announcing the park.
void ParkOnceTold(Ended ended) {
  Pad().EmergencyStop();
  const QString park = QStringLiteral("telescope/park");
  if (ProgramEnds()) {
    TellNotSentAtEnd(park);
    if (ended) ended(0);
    return;
  }
  const uint32_t stops = TelescopeSequence().StopsGiven();
  System::MessageBox notice = System::ComposeInformation(5773);
  notice.textWhenEnding = NotSentAtEndText(park);
  notice.liveText = std::make_shared<System::BoxText>(notice.text);
  State().parkNotice = notice.liveText;
  System::Ask(notice, [ended, stops](System::Answer) {
    State().parkNotice.reset();
    if (ProgramEnds() || TelescopeSequence().StopsGiven() != stops || !State().AscomTelescope) {
      if (ended) ended(0);
      return;
    }
    QueueRestOfCommand(ParkAfterStops, ended);
  });
}

// Asks the mount whether a park it carries out on its own has ended.
void ReadWhetherParked() {
  State().parkReadPending = true;
  TellingCommand told = Telling(
      [](Unit& u) -> Task<int16_t> {
        try {
          const bool parked = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
          co_return parked ? 1 : 0;
        } catch (const AlpacaError&) {
        }
        co_return -1;
      },
      {},
      [](int16_t read) {
        State().parkReadPending = false;
        if (read == 1 && ParkUnderWay()) ParkEnded(true);
      });
  TelescopeSequence().Add(std::move(told.command), std::move(told.ended), false);
}

// The user's input while the end waits for a park: the hand controller's
// red stop takes it (the user may still stop the park), nothing else does.
// Installed on the application for as long as it lives.
class OnlyTheStop : public QObject {
 public:
  OnlyTheStop() { QCoreApplication::instance()->installEventFilter(this); }
  ~OnlyTheStop() override { QCoreApplication::instance()->removeEventFilter(this); }
  OnlyTheStop(const OnlyTheStop&) = delete;
  OnlyTheStop& operator=(const OnlyTheStop&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* view = Telescope::WindowView();
        return !view || !view->TakesWhileTheEndWaits(watched, event);
      }
      default:
        return false;
    }
  }
};

}  // namespace

Task<int16_t> ParkOrUnpark(Unit& u) {
  auto& s = State();
  if (s.AscomParkManaged != -1) {
    WarnAscom(u, 5791);
    co_return 1;
  }
  const bool canPark = co_await u.GetBool(Scope(), QStringLiteral("canpark"));
  if (!canPark) {
    WarnAscom(u, 5771);
    ParkColour(kNoParkColour);
    s.AscomParkManaged = 0;
    co_return 1;
  }
  const bool atPark = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
  if (atPark) {
    co_await u.PutStart(Scope(), QStringLiteral("unpark"));
    ParkColour(kUnparkedColour);
    TellAfterUnit(u, System::ComposeInformation(5772));
    co_return 1;
  }
  // A stop given while the reads waited cancels the park.
  if (u.Overtaken()) co_return 0;
  ThenAfterUnit(u, ParkOnceTold);
  co_return 1;
}

bool ParkUnderWay() { return State().parkSent && !ParkOvertaken() && State().AscomTelescope; }

void ParkStopGiven(bool command) {
  auto& s = State();
  if (auto notice = s.parkNotice.lock()) notice->Set(Messages::Text(kParkCancelledMessage));
  s.parkIsLastMotion = false;
  if (!ParkUnderWay()) return;
  ParkEnded(false);
  // A Disconnect lets the park go on; a stop ends it.
  if (!command) return;
  ParkColour(kUnparkedColour);
  if (ProgramEnds()) return;
  // Told from the event loop once the stops given with this one are out: a
  // box shown now would hold them.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] { Telescope::ShowKeepingTheStop(System::ComposeInformation(kParkCancelledMessage)); },
      Qt::QueuedConnection);
}

void ParkSuperseded() {
  State().parkSent = false;
  State().parkIsLastMotion = false;
}

bool ParkIsLastMotion() { return State().parkIsLastMotion && State().AscomTelescope; }

int EndStopsBoundMs() { return 3 * platform::ascom::CallTimeouts().normalMs + 1000; }

ParkAtEnd AwaitParkBeforeEnd(const std::function<void(int16_t)>& waiting) {
  auto& s = State();
  if (!ParkUnderWay()) return ParkAtEnd::None;
  if (waiting) waiting(kWaitingForParkMessage);
  AscomBusyPointer(true);
  const int stopsBound = EndStopsBoundMs();
  const int boundMs = System::ProgramEnding() ? stopsBound : platform::ascom::CallTimeouts().longMs;
  System::NestedLoopStarts(QStringLiteral("the wait for the park before the end"));
  QEventLoop loop;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  // A logout while the exit waits: the session leaves the program seconds.
  bool signalled = System::ProgramEnding();
  const System::EndingCancel shorten([&] {
    if (signalled) return;
    signalled = true;
    if (bound.remainingTime() > stopsBound) bound.start(stopsBound);
  });
  QDeadlineTimer nextRead(0);
  QTimer check;
  check.setInterval(20);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (!ParkUnderWay()) {
      loop.quit();
      return;
    }
    // A synchronous call still under way ends the park by its answer.
    if (s.parkCalling || s.parkReadPending || !nextRead.hasExpired()) return;
    nextRead.setRemainingTime(kParkReadEveryMs);
    ReadWhetherParked();
  });
  check.start();
  bound.start(boundMs);
  const OnlyTheStop onlyTheStop;
  loop.exec();
  AscomBusyPointer(false);
  if (ParkUnderWay()) {
    // The park goes on without the program: a call still waiting for it is
    // let go of, as the mount carries out what it was sent.
    if (s.parkCalling) TelescopeSequence().CutRequest(AlpacaError("the program ends while the telescope parks"));
    ParkEnded(false);
    return ParkAtEnd::NotParked;
  }
  return s.parkOutcome.value_or(false) ? ParkAtEnd::Parked : ParkAtEnd::NotParked;
}

}  // namespace Ascom
