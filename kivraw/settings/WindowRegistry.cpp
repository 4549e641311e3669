#include "settings/WindowRegistry.h"

#include <unordered_map>

namespace WindowRegistry {
namespace {

using Slots = std::unordered_map<std::type_index, std::unique_ptr<SlotBase>>;

// Node-based, so a slot's address stays put as others are added. Never
// destroyed: a window still open when the process ends (a tool window the
// user left open, the update window at a logout) stays known to its slot
// through the run-time's exit instead of its slot going first, which would
// leave the window behind with nothing pointing at it.
Slots& AllSlots() {
  static Slots* const table = new Slots;
  return *table;
}

}  // namespace

SlotBase& SlotOf(std::type_index type, std::unique_ptr<SlotBase> (*make)()) {
  auto& slot = AllSlots()[type];
  if (!slot) slot = make();
  return *slot;
}

}  // namespace WindowRegistry
