#include "telescope/AscomPark.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QJsonValue>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "settings/ProgramEnd.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/AscomMessages.h"
#include "telescope/AscomStops.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcView.h"

namespace Ascom {
namespace {

using platform::ascom::AlpacaError;

// How often the mount parking on its own is asked whether it has ended.
constexpr int kParkReadEveryMs = 500;
// Once the watch has let the park go, the pause between two reads of AtPark:
// on a slow mount the position reads get their turns between them.
constexpr int kParkFollowPauseMs = 2000;

bool ParkOvertaken() { return TelescopeSequence().StopsGiven() != State().stopsAtPark; }

void ParkEnded(bool parked) {
  auto& s = State();
  s.parkGiven = false;
  s.parkSent = false;
  s.parkOutcome = parked;
  s.parkCancelled = false;
  if (parked) ParkColour(kParkedColour);
}

// The park's request never went out: the mount is not being parked, and
// the program's last motion is no park (its stops are owed).
void ParkNotSent() {
  ParkEnded(false);
  State().parkUnsent = true;
  State().parkIsLastMotion = false;
}

// The park is under way from now (the user's OK, or a park taken up again
// at a connection).
void ParkUnderWayFromNow(bool sent) {
  auto& s = State();
  s.parkGiven = true;
  s.parkSent = sent;
  s.parkIsLastMotion = true;
  s.stopsAtPark = TelescopeSequence().StopsGiven();
  s.parkOutcome.reset();
  s.parkCancelled = false;
  s.parkReadFailures = 0;
  s.parkPlaceUnread = false;
  s.parkLastPlace.reset();
  s.parkAtRestSinceMs = -1;
  s.parkUnsent = false;
  s.parkLeftGoingOn.clear();
  s.parkLightFollows = false;
  ++s.parkNumber;
}

void WatchThePark();

// The light still follows AtPark after the watch let the park go at rest
// unparked: a mount may rest inside its park longer than the watch waits
// (between its axes), or its driver set AtPark late. Until the program's
// next motion, or its end.
bool LightFollowsAtPark() {
  auto& s = State();
  if (s.parkLightFollows && (!ParkIsLastMotion() || s.AscomParkManaged != -1 || ProgramEnds())) {
    s.parkLightFollows = false;
  }
  return s.parkLightFollows;
}

// The park's end, a unit of its own once the user has confirmed it: the
// park's own stops went out before it, and its request waits until they
// have ended. The park was confirmed before any end of the program, and is
// the one motion the end waits for: it goes out even once the program is
// ending.
Task<int16_t> ParkAfterStops(Unit& u) {
  auto& s = State();
  // Cancelled meanwhile (told then).
  if (!ParkUnderWay()) co_return 0;
  const Device device = Scope();
  AscomBusyPointer(true);
  s.parkSent = true;
  std::optional<AlpacaError> failed;
  s.parkCalling = true;
  try {
    co_await u.Put(device, QStringLiteral("park"), {}, true);
  } catch (const AlpacaError& e) {
    failed = e;
  } catch (const Cancelled&) {
    s.parkCalling = false;
    if (s.parkGiven) ParkEnded(false);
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
  // An asynchronous driver answers at once and the mount parks on its own:
  // the park stands under way until the mount reports AtPark, and the light
  // shows it parked only then.
  bool parked = false;
  try {
    parked = co_await u.GetBool(device, QStringLiteral("atpark"));
  } catch (const AlpacaError&) {
  } catch (const Cancelled&) {
  }
  if (parked && ParkUnderWay()) ParkEnded(true);
  if (ParkUnderWay()) WatchThePark();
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
    // Under way from the user's OK: an end or a stop that comes before its
    // request goes out finds it, and waits for it or cancels it.
    ParkUnderWayFromNow(false);
    WatchThePark();
    const uint32_t number = State().parkNumber;
    QueueRestOfCommand(ParkAfterStops, [ended, number](int16_t result) {
      // Its request never went out (the stops owed before it were not
      // confirmed): no park is under way, and the user, who read that it
      // will be sent, is told so once; at the program's end, the end tells.
      auto& s = State();
      if (s.parkNumber == number && s.parkGiven && !s.parkSent) {
        ParkNotSent();
        if (!ProgramEnds()) Telescope::ShowKeepingTheStop(System::ComposeMessage(kParkNotSentMessage, 0), true);
      }
      if (ended) ended(result);
    }, true);
  });
}

// What a read of a park found (the unit's result carries none of it).
struct ParkReading {
  bool failed = false;
  bool parked = false;
  std::optional<bool> slewing;      // empty: the driver does not say
  std::optional<ParkPlace> place;   // read only when Slewing does not say it moves
};

qint64 SteadyMs() { return QDeadlineTimer::current().deadline(); }

Task<int16_t> ReadPark(Unit& u, std::shared_ptr<ParkReading> r) {
  try {
    r->parked = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
  } catch (const AlpacaError&) {
    r->failed = true;
    co_return 0;
  }
  if (r->parked) co_return 1;
  try {
    r->slewing = co_await u.GetBool(Scope(), QStringLiteral("slewing"));
  } catch (const AlpacaError&) {
  }
  // Let go of at the program's end (its request cut): the Disconnect waits
  // behind this read, and nothing more of it is asked.
  if (!ParkUnderWay()) co_return 0;
  if (r->slewing == true) co_return 1;
  // Slewing false tells nothing of a park on a driver whose Slewing covers
  // only the slews and the axis moves, or reports late: where the mount is
  // does.
  try {
    ParkPlace place;
    place.rightAscensionHours = co_await u.GetDouble(Scope(), QStringLiteral("rightascension"));
    place.atMs = SteadyMs();
    place.declinationDegrees = co_await u.GetDouble(Scope(), QStringLiteral("declination"));
    r->place = place;
    State().parkPlaceUnread = false;
  } catch (const AlpacaError&) {
    State().parkPlaceUnread = true;
  }
  co_return 1;
}

// Asks the mount whether a park it carries out on its own has ended:
// parked, still moving, or at rest unparked long enough to have stopped
// short.
void ReadWhetherParked() {
  auto& s = State();
  s.parkReadPending = true;
  const uint32_t number = s.parkNumber;
  auto reading = std::make_shared<ParkReading>();
  TellingCommand told = Telling(
      [reading](Unit& u) { return ReadPark(u, reading); }, {},
      [number, reading](int16_t) {
        auto& s = State();
        s.parkReadPending = false;
        const ParkReading& r = *reading;
        if (r.parked) ParkColour(kParkedColour);
        if (!ParkUnderWay() || s.parkNumber != number) return;
        if (r.failed) {
          // The end gives up on a mount that no longer answers; before it,
          // the park stays followed.
          if (++s.parkReadFailures >= kParkReadFailuresAtEnd && ProgramEnds()) ParkEnded(false);
          return;
        }
        s.parkReadFailures = 0;
        if (r.parked) {
          ParkEnded(true);
          return;
        }
        const std::optional<ParkPlace> before = s.parkLastPlace;
        s.parkLastPlace = r.place;
        const bool atRest = r.slewing != true && r.place && before && !MountMovedBetween(*before, *r.place);
        if (!atRest) {
          s.parkAtRestSinceMs = -1;
          return;
        }
        if (s.parkAtRestSinceMs < 0) s.parkAtRestSinceMs = before->atMs;
        // Stopped short (another program aborted it, or the driver never
        // reports it): nothing parks.
        if (r.place->atMs - s.parkAtRestSinceMs >= kParkAtRestMs) {
          ParkEnded(false);
          ParkColour(kUnparkedColour);
          s.parkLightFollows = true;
          s.parkFollowReadAfterMs = SteadyMs() + kParkFollowPauseMs;
        }
      });
  // Position reads and commands go ahead of it; no stop cancels it.
  TelescopeSequence().Add(std::move(told.command), std::move(told.ended), false, true);
}

Task<int16_t> ReadAtPark(Unit& u, std::shared_ptr<bool> parked) {
  try {
    *parked = co_await u.GetBool(Scope(), QStringLiteral("atpark"));
  } catch (const AlpacaError&) {
  }
  co_return 1;
}

// Asks the mount whether it has parked since the watch let its park go: the
// light turns red once it has.
void ReadWhetherParkedSince() {
  State().parkReadPending = true;
  auto parked = std::make_shared<bool>(false);
  TellingCommand told = Telling([parked](Unit& u) { return ReadAtPark(u, parked); }, {}, [parked](int16_t) {
    State().parkReadPending = false;
    State().parkFollowReadAfterMs = SteadyMs() + kParkFollowPauseMs;
    if (!*parked || !LightFollowsAtPark()) return;
    State().parkLightFollows = false;
    ParkColour(kParkedColour);
  });
  TelescopeSequence().Add(std::move(told.command), std::move(told.ended), false, true);
}

QTimer& ParkWatch() {
  static QTimer* watch = [] {
    auto* t = new QTimer;
    t->setInterval(kParkReadEveryMs);
    QObject::connect(t, &QTimer::timeout, [t] {
      auto& s = State();
      if (!ParkUnderWay()) {
        if (!LightFollowsAtPark()) {
          t->stop();
        } else if (!s.parkReadPending && SteadyMs() >= s.parkFollowReadAfterMs) {
          ReadWhetherParkedSince();
        }
        return;
      }
      // Its request not yet out, or a synchronous call under way: the call
      // ends the park by its answer.
      if (!s.parkSent || s.parkCalling || s.parkReadPending) return;
      ReadWhetherParked();
    });
    return t;
  }();
  return *watch;
}

// Follows the park under way until it has ended.
void WatchThePark() {
  if (!ParkWatch().isActive()) ParkWatch().start();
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

bool MountMovedBetween(const ParkPlace& before, const ParkPlace& now) {
  const double declination = std::fabs(now.declinationDegrees - before.declinationDegrees);
  // The right ascension of a mount at rest stays (tracking) or follows the
  // sidereal time (not tracking, as after a park): either way it has not
  // moved. 360 degrees per sidereal day of 86164.0905 s.
  const double rightAscension = std::remainder((now.rightAscensionHours - before.rightAscensionHours) * 15.0, 360.0);
  const double sidereal = static_cast<double>(now.atMs - before.atMs) / 1000.0 * 360.0 / 86164.0905;
  const bool raStill = std::fabs(rightAscension) <= kAtRestDegrees ||
                       std::fabs(std::remainder(rightAscension - sidereal, 360.0)) <= kAtRestDegrees;
  return declination > kAtRestDegrees || !raStill;
}

bool ParkUnderWay() { return State().parkGiven && !ParkOvertaken() && State().AscomTelescope; }

bool ParkPlaceUnread() { return ParkUnderWay() && State().parkPlaceUnread; }

void ParkStopGiven(bool command) {
  auto& s = State();
  if (auto notice = s.parkNotice.lock()) notice->Set(Messages::Text(kParkCancelledMessage));
  s.parkIsLastMotion = false;
  if (!ParkUnderWay()) return;
  const bool sent = s.parkSent;
  const QString mount = platform::ascom::DeviceIdText(Scope().Id());
  ParkEnded(false);
  // A Disconnect lets a park sent go on (taken up again if the mount is
  // connected while it still parks); one not yet sent never goes out.
  if (!command && sent) {
    s.parkLeftGoingOn = mount;
    return;
  }
  s.parkCancelled = true;
  if (sent) ParkColour(kUnparkedColour);
  if (ProgramEnds()) return;
  // Told from the event loop once the stops given with this one are out: a
  // box shown now would hold them.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] { Telescope::ShowKeepingTheStop(System::ComposeInformation(kParkCancelledMessage)); },
      Qt::QueuedConnection);
}

void ParkSuperseded() {
  State().parkGiven = false;
  State().parkSent = false;
  State().parkIsLastMotion = false;
}

Task<> TakeUpParkLeftGoing(Unit&) {
  auto& s = State();
  const QString mount = platform::ascom::DeviceIdText(Scope().Id());
  const bool leftGoing = !s.parkLeftGoingOn.isEmpty() && s.parkLeftGoingOn == mount;
  s.parkLeftGoingOn.clear();
  if (!leftGoing) co_return;
  // Not parked: whether it still parks is what the watch finds, by the
  // mount's place as well as its Slewing, which a driver need not report
  // during a park.
  ParkUnderWayFromNow(true);
  WatchThePark();
}

bool ParkIsLastMotion() { return State().parkIsLastMotion && State().AscomTelescope; }

int EndStopsBoundMs() { return 3 * platform::ascom::CallTimeouts().normalMs + 1000; }

int DisconnectShareMs() { return platform::ascom::CallTimeouts().normalMs + 1000; }

int SignalEndBoundMs() { return EndStopsBoundMs() + DisconnectShareMs(); }

ParkAtEnd AwaitParkBeforeEnd(const std::function<void(int16_t)>& waiting, QDeadlineTimer& signalEnd) {
  auto& s = State();
  if (!ParkUnderWay()) return ParkAtEnd::None;
  if (waiting) waiting(kWaitingForParkMessage);
  AscomBusyPointer(true);
  // At a signal the park has what the end's one bound leaves once the
  // Disconnect's share is kept.
  const auto parkPartOf = [](const QDeadlineTimer& end) {
    return static_cast<int>(std::max<qint64>(0, end.remainingTime() - DisconnectShareMs()));
  };
  const int boundMs = signalEnd.isForever() ? platform::ascom::CallTimeouts().longMs : parkPartOf(signalEnd);
  System::NestedLoopStarts(QStringLiteral("the wait for the park before the end"));
  QEventLoop loop;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  // A logout while the exit waits: the session leaves the program seconds.
  const System::EndingCancel shorten([&] {
    if (!signalEnd.isForever()) return;
    signalEnd.setRemainingTime(SignalEndBoundMs());
    if (bound.remainingTime() > parkPartOf(signalEnd)) bound.start(parkPartOf(signalEnd));
  });
  QTimer check;
  check.setInterval(20);
  // A mount whose contact is lost (told so: no position taken for
  // seconds) no longer says whether it parks, however long it is waited for.
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (!ParkUnderWay() || Telescope::Thc().ContactLost()) loop.quit();
  });
  // The park's request may still wait behind its stops: the watch asks
  // once it has gone out.
  WatchThePark();
  check.start();
  bound.start(boundMs);
  const OnlyTheStop onlyTheStop;
  loop.exec();
  AscomBusyPointer(false);
  if (ParkUnderWay()) {
    // Still behind its stops: it never goes out now.
    if (!s.parkSent) {
      ParkNotSent();
      return ParkAtEnd::NotSent;
    }
    // The park goes on without the program: a call still waiting for it is
    // let go of, as the mount carries out what it was sent, and so is a read
    // under way (the watch's, or the position's): the Disconnect would wait
    // behind it, and a slow mount takes the whole share of the Disconnect
    // to answer it. Nothing else is under way as the program ends.
    TelescopeSequence().CutRequest(AlpacaError("the program ends while the telescope parks"));
    ParkEnded(false);
    return ParkAtEnd::NotParked;
  }
  if (s.parkCancelled) return ParkAtEnd::Cancelled;
  if (s.parkUnsent) return ParkAtEnd::NotSent;
  return s.parkOutcome.value_or(false) ? ParkAtEnd::Parked : ParkAtEnd::NotParked;
}

}  // namespace Ascom
