// The proxy setting of the Options dialog on an Internet transfer.
#include <gtest/gtest.h>

#include "settings/ProxyAccess.h"
#include "settings/SettingTables.h"

namespace {

namespace net = platform::net;

TEST(ProxyAccessTest, TheOptionsProxyOrTheTransfersOwnAccess) {
  struct Case {
    const char* name;
    int16_t proxyOk;
    // Matters only when proxyOk is 0: then it must come through unchanged as the request's access.
    net::Access withoutProxy;
    net::Access access;
    const char* proxy;
  };
  const Case cases[] = {
      {"proxy on: named proxy address:port", 1, net::Access::Direct, net::Access::NamedProxy, "proxy.example:8080"},
      {"proxy on wins over the environment's", 1, net::Access::System, net::Access::NamedProxy,
       "proxy.example:8080"},
      {"proxy off: direct (sky survey, update)", 0, net::Access::Direct, net::Access::Direct, ""},
      {"proxy off: environment (FTP import)", 0, net::Access::System, net::Access::System, ""},
  };
  // The settings tables are shared by the whole test process, so these three values are put back
  // after the loop. The checks inside it are EXPECTs, which do not return, so a failing row still
  // reaches the restore.
  const int16_t savedOk = Param::Int(Param::Proxy_ok);
  const QString savedAddress = Param::Txt(Param::Proxy_address);
  const QString savedPort = Param::Txt(Param::Proxy_port);
  // Address and port stay filled in for the rows with the proxy off, so an empty request.proxy
  // there shows that the flag decides.
  Param::Txt(Param::Proxy_address) = QStringLiteral("proxy.example");
  Param::Txt(Param::Proxy_port) = QStringLiteral("8080");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Proxy_ok) = c.proxyOk;
    net::Request request;
    ProxyAccess::Apply(request, c.withoutProxy);
    EXPECT_EQ(request.access, c.access);
    EXPECT_EQ(request.proxy.toStdString(), c.proxy);
  }
  Param::Int(Param::Proxy_ok) = savedOk;
  Param::Txt(Param::Proxy_address) = savedAddress;
  Param::Txt(Param::Proxy_port) = savedPort;
}

}  // namespace
