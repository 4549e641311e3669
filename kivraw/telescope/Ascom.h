// The ASCOM driver as telescope control calls it (Telescope_type 2). Until
// the Alpaca driver is built it answers every command with 0 (not done).
#pragma once

#include <cstdint>

namespace Telescope {
struct TelescopeCommandArgs;
}

namespace Ascom {

// 1 done, 0 not connected or failed.
int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args);

}  // namespace Ascom
