// How the program's Internet transfers (sky survey, orbital element import
// and update) go out: through the proxy of the Options dialog when it is on.
#pragma once

#include "platform/net/Transfer.h"

namespace ProxyAccess {

// With Proxy_ok 1: the named proxy "Proxy_address:Proxy_port"; otherwise the
// access `withoutProxy` (Direct or the environment's System proxy).
void Apply(platform::net::Request& request, platform::net::Access withoutProxy);

}  // namespace ProxyAccess
