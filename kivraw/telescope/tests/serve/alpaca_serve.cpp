// The tests' Alpaca simulator served on its own, for driving the real program
// against it by hand or from a script: not a test, not installed.
//
//   kivraw_alpaca_serve [--park-ms N] [--park-delay-ms N] [--delay-ms N]
//                       [--park-slewing-from-ms N] [--park-rest-ms N]
//                       [--park-reported-late-ms N] [--park-place-at-once 1]
//
// --park-ms: an asynchronous park (Park answers at once, the mount parks
// for N ms); --park-delay-ms: a synchronous park (carried out and answered
// N ms late); --delay-ms: every request of a connected telescope and focuser
// answered N ms late (the connection itself answered at once, so that the
// program gets connected in a few seconds); --park-slewing-from-ms: Slewing
// reports an asynchronous park only N ms after the Park, -1 never (an older
// driver), while the mount moves from the Park on; --park-rest-ms: the
// asynchronous park rests N ms half-way (between its axes);
// --park-reported-late-ms: AtPark set N ms after the mount stopped at its
// park place; --park-place-at-once 1: the declination read is the park
// place from the Park on.
//
// It prints "port N" once it listens, then one line per request as it comes
// in ("in") and as it is carried out ("done"), stamped with the
// milliseconds since it started, and the mount's state on each line
// "state" read from the standard input; lines "delay N", "park-ms N" and
// "park-delay-ms N" change those switches meanwhile, and "hold REQUEST"
// ("hold PUT telescope/connected") holds such requests unanswered until
// "letgo REQUEST".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>

#include "../support/AlpacaSimulator.h"

namespace {

using telescope_test::AlpacaFault;
using telescope_test::AlpacaSimulator;
using telescope_test::AlpacaState;

// The members the program asks of a telescope and a focuser once connected.
const char* const kMembers[] = {
    "telescope/moveaxis",  "telescope/abortslew",    "telescope/park",      "telescope/unpark",
    "telescope/tracking",  "telescope/slewing",      "telescope/atpark",    "telescope/rightascension",
    "telescope/declination", "telescope/siderealtime", "telescope/utcdate", "telescope/slewtocoordinates",
    "telescope/slewtocoordinatesasync", "telescope/synctocoordinates", "telescope/canpark",
    "telescope/canslew",   "telescope/canslewasync", "telescope/cansync",   "telescope/cansettracking",
    "telescope/canmoveaxis", "telescope/axisrates",  "telescope/sitelatitude", "telescope/sitelongitude",
    "telescope/siteelevation", "telescope/azimuth",  "telescope/altitude",  "telescope/equatorialsystem",
    "telescope/alignmentmode", "focuser/halt",       "focuser/move",        "focuser/position",
    "focuser/ismoving",    "focuser/absolute",       "focuser/maxincrement", "focuser/maxstep"};

void SetDelay(AlpacaState& s, int delayMs) {
  for (const char* member : kMembers) {
    const QString key = QString::fromLatin1(member);
    if (delayMs > 0) {
      s.faults[key].delayMs = delayMs;
    } else {
      s.faults.remove(key);
    }
  }
  s.moveStartDelayMs = delayMs;
}

void SetParkDelay(AlpacaState& s, int delayMs) {
  if (delayMs > 0) {
    AlpacaFault f;
    f.delayMs = delayMs;
    s.faults[QStringLiteral("telescope/park")] = f;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int parkMs = 0, parkDelayMs = 0, delayMs = 0, parkSlewingFromMs = 0, parkRestMs = 0, parkReportedLateMs = 0;
  bool parkPlaceAtOnce = false;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    const int value = args.at(i + 1).toInt();
    if (args.at(i) == QStringLiteral("--park-ms")) {
      parkMs = value;
    } else if (args.at(i) == QStringLiteral("--park-delay-ms")) {
      parkDelayMs = value;
    } else if (args.at(i) == QStringLiteral("--delay-ms")) {
      delayMs = value;
    } else if (args.at(i) == QStringLiteral("--park-slewing-from-ms")) {
      parkSlewingFromMs = value;
    } else if (args.at(i) == QStringLiteral("--park-rest-ms")) {
      parkRestMs = value;
    } else if (args.at(i) == QStringLiteral("--park-reported-late-ms")) {
      parkReportedLateMs = value;
    } else if (args.at(i) == QStringLiteral("--park-place-at-once")) {
      parkPlaceAtOnce = value != 0;
    } else {
      std::fprintf(stderr, "unknown switch %s\n", qPrintable(args.at(i)));
      return 2;
    }
  }
  AlpacaSimulator sim;
  if (!sim.Ready()) {
    std::fprintf(stderr, "the simulator could not listen\n");
    return 1;
  }
  sim.With([&](AlpacaState& s) {
    s.scope.parkMs = parkMs;
    s.scope.parkSlewingFromMs = parkSlewingFromMs;
    s.scope.parkRestMs = parkRestMs;
    s.scope.parkReportedLateMs = parkReportedLateMs;
    s.scope.parkPlaceAtOnce = parkPlaceAtOnce;
    s.scope.declination = 20;
    s.scope.rightAscension = 5;
    s.scope.axisRates[0] = {{0.0, 2.0}};
    s.scope.axisRates[1] = {{0.0, 2.0}};
    SetParkDelay(s, parkDelayMs);
  });
  std::printf("port %d\n", sim.Port());
  std::fflush(stdout);

  QElapsedTimer clock;
  clock.start();
  qsizetype seenIn = 0, seenDone = 0;
  bool delaySet = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const auto [received, requests, connected] = sim.With([](AlpacaState& s) {
      return std::tuple(s.received, s.requests, s.scope.connected);
    });
    for (; seenIn < received.size(); ++seenIn) {
      std::printf("%8lld in   %s\n", static_cast<long long>(clock.elapsed()), qPrintable(received.at(seenIn)));
    }
    for (; seenDone < requests.size(); ++seenDone) {
      std::printf("%8lld done %s\n", static_cast<long long>(clock.elapsed()), qPrintable(requests.at(seenDone)));
    }
    if (connected && !delaySet && delayMs > 0) {
      sim.With([&](AlpacaState& s) { SetDelay(s, delayMs); });
      delaySet = true;
      std::printf("%8lld every request now answered %d ms late\n", static_cast<long long>(clock.elapsed()), delayMs);
    }
    std::fflush(stdout);
  });
  poll.start(5);

  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      return;
    }
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    const int value = words.size() > 1 ? words.at(1).toInt() : 0;
    if (words.at(0) == QStringLiteral("state")) {
      const auto scope = sim.Scope();
      std::printf("%8lld state connected=%d clients=%d atpark=%d tracking=%d slewing=%d rate=%g,%g dec=%g\n",
                  static_cast<long long>(clock.elapsed()), scope.connected, scope.connectedClients, scope.atPark,
                  scope.tracking, sim.Slewing(), scope.axisRate[0], scope.axisRate[1], scope.declination);
    } else if (words.at(0) == QStringLiteral("delay")) {
      sim.With([&](AlpacaState& s) { SetDelay(s, value); });
    } else if (words.at(0) == QStringLiteral("park-ms")) {
      sim.With([&](AlpacaState& s) { s.scope.parkMs = value; });
    } else if (words.at(0) == QStringLiteral("park-delay-ms")) {
      sim.With([&](AlpacaState& s) { SetParkDelay(s, value); });
    } else if (words.at(0) == QStringLiteral("hold") && words.size() > 1) {
      sim.Hold(words.mid(1).join(QLatin1Char(' ')));
    } else if (words.at(0) == QStringLiteral("letgo") && words.size() > 1) {
      sim.LetGo(words.mid(1).join(QLatin1Char(' ')));
    }
    std::fflush(stdout);
  });
  return app.exec();
}
