#include "settings/WindowRegistry.h"

#include <unordered_map>

namespace WindowRegistry {
namespace {

using Slots = std::unordered_map<std::type_index, std::unique_ptr<SlotBase>>;

// Node-based, so a slot's address stays put as others are added.
Slots& AllSlots() {
  static Slots table;
  return table;
}

}  // namespace

SlotBase& SlotOf(std::type_index type, std::unique_ptr<SlotBase> (*make)()) {
  auto& slot = AllSlots()[type];
  if (!slot) slot = make();
  return *slot;
}

}  // namespace WindowRegistry
