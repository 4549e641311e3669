#include "telescope/TelescopeState.h"

namespace Telescope {

// The module's one state value, for the whole run (TelescopeState.h says what it
// holds).
TelescopeStateRecord& TelescopeState() {
  static TelescopeStateRecord value;
  return value;
}

}  // namespace Telescope
