/*
 * Sets a request's access from the proxy settings as they stand at the call; with the proxy off,
 * request.proxy is left untouched.
 */
#include "settings/ProxyAccess.h"

#include "settings/SettingTables.h"

namespace ProxyAccess {

void Apply(platform::net::Request& request, platform::net::Access withoutProxy) {
  if (Param::Int(Param::Proxy_ok) == 1) {
    request.access = platform::net::Access::NamedProxy;
    request.proxy = Param::Txt(Param::Proxy_address) + QLatin1Char(':') + Param::Txt(Param::Proxy_port);
  } else {
    request.access = withoutProxy;
  }
}

}  // namespace ProxyAccess
