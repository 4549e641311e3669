/*
 * Decides from a snapshot of the environment whether a session bus could be found or started, and
 * disables the bus address for a scope if not. The file check is passed in as a function, so the
 * decision itself reads no global state.
 */
#include "platform/session/SessionBus.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtGlobal>

namespace platform::session {

namespace {
constexpr char kAddress[] = "DBUS_SESSION_BUS_ADDRESS";
}  // namespace

BusEnvironment CurrentBusEnvironment() {
  BusEnvironment e;
  e.addressSet = qEnvironmentVariableIsSet(kAddress);
  e.runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
  e.path = qgetenv("PATH");
  e.exists = [](const QByteArray& file) { return QFileInfo::exists(QFile::decodeName(file)); };
  return e;
}

bool SessionBusUnreachable(const BusEnvironment& environment) {
  // Without a file check nothing can be proved absent, so the bus counts as reachable.
  if (environment.addressSet || !environment.exists) return false;
  if (!environment.runtimeFolder.isEmpty() && environment.exists(environment.runtimeFolder + "/bus")) return false;
  QList<QByteArray> folders{"/usr/bin", "/bin", "/usr/local/bin"};
  if (!environment.path.isEmpty()) folders += environment.path.split(':');
  for (const QByteArray& folder : folders) {
    if (environment.exists((folder.isEmpty() ? QByteArray(".") : folder) + "/dbus-launch")) return false;
  }
  return true;
}

NoBusAttempt::NoBusAttempt(const BusEnvironment& environment) {
  if (!SessionBusUnreachable(environment)) return;
  set_ = qputenv(kAddress, "disabled:");
}

NoBusAttempt::~NoBusAttempt() {
  // The variable was unset in the snapshot whenever set_ is true, so unsetting it restores that
  // state.
  if (set_) qunsetenv(kAddress);
}

}  // namespace platform::session
