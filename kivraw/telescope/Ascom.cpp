#include "telescope/Ascom.h"

#include "telescope/Telescope.h"

namespace Ascom {

int16_t ExecuteCommand(int16_t, const Telescope::TelescopeCommandArgs&) { return 0; }

}  // namespace Ascom
