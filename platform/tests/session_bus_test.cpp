// The session bus is given up beforehand only where the bus library could
// not reach one either. The library's order (the D-Bus documentation of
// the well-known bus instances; dbus-launch(1), "AUTOMATIC LAUNCHING"):
// the address in DBUS_SESSION_BUS_ADDRESS, else the "bus"
// socket in XDG_RUNTIME_DIR, else dbus-launch started to find or start a
// bus for the X display.
#include <gtest/gtest.h>

#include <QByteArray>
#include <set>
#include <string>

#include "platform/session/SessionBus.h"

namespace {

using platform::session::BusEnvironment;

BusEnvironment Environment(bool addressSet, const char* runtime, const char* path, std::set<std::string> files) {
  BusEnvironment e;
  e.addressSet = addressSet;
  e.runtimeFolder = runtime;
  e.path = path;
  e.exists = [files](const QByteArray& file) { return files.count(file.toStdString()) > 0; };
  return e;
}

TEST(SessionBus, UnreachableOnlyWhenNoWayToABusIsLeft) {
  struct Case {
    const char* why;
    BusEnvironment environment;
    bool unreachable;
  };
  const Case cases[] = {
      {"nothing at all", Environment(false, "", "", {}), true},
      {"a PATH without dbus-launch", Environment(false, "/run/user/1", "/opt/x/bin:/usr/games", {"/opt/x/bin/ls"}),
       true},
      {"an address given (even an empty one)", Environment(true, "", "", {}), false},
      {"the runtime folder's bus socket", Environment(false, "/run/user/1", "", {"/run/user/1/bus"}), false},
      {"a bus socket but no runtime folder named",
       Environment(false, "", "", {"/run/user/1/bus"}), true},
      {"dbus-launch in the library's folder", Environment(false, "", "", {"/usr/bin/dbus-launch"}), false},
      {"dbus-launch in /bin", Environment(false, "", "", {"/bin/dbus-launch"}), false},
      {"dbus-launch in a PATH folder", Environment(false, "", "/a:/opt/x/bin", {"/opt/x/bin/dbus-launch"}), false},
      {"an empty PATH entry is the current folder", Environment(false, "", "/a::/b", {"./dbus-launch"}), false},
      {"no way to look at files", BusEnvironment{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::session::SessionBusUnreachable(c.environment), c.unreachable) << c.why;
}

TEST(SessionBus, TheAddressIsDisabledOnlyWhileTheGuardLives) {
  constexpr char kName[] = "DBUS_SESSION_BUS_ADDRESS";
  const bool had = qEnvironmentVariableIsSet(kName);
  const QByteArray before = qgetenv(kName);
  qunsetenv(kName);
  {
    const platform::session::NoBusAttempt guard(Environment(false, "", "", {}));
    EXPECT_EQ(qgetenv(kName), QByteArray("disabled:"));
  }
  EXPECT_FALSE(qEnvironmentVariableIsSet(kName));
  {
    // A bus that may be reached is left alone.
    const platform::session::NoBusAttempt guard(Environment(false, "", "", {"/usr/bin/dbus-launch"}));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kName));
  }
  // A given address is never touched.
  qputenv(kName, "unix:path=/run/user/1/bus");
  {
    const platform::session::NoBusAttempt guard(Environment(true, "", "", {}));
    EXPECT_EQ(qgetenv(kName), QByteArray("unix:path=/run/user/1/bus"));
  }
  EXPECT_EQ(qgetenv(kName), QByteArray("unix:path=/run/user/1/bus"));
  if (had) {
    qputenv(kName, before);
  } else {
    qunsetenv(kName);
  }
}

}  // namespace
