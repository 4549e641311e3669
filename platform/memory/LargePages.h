// The kernel's transparent large pages on x86-64 and the rounding of
// addresses and sizes to them, for the memory the program offers for them
// (madvise(2), MADV_HUGEPAGE): only whole, aligned 2 MB stretches can be
// given a large page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::memory {

constexpr size_t kLargePage = size_t{2} << 20;

constexpr uintptr_t LargePageFloor(uintptr_t value) { return value & ~uintptr_t{kLargePage - 1}; }
constexpr uintptr_t LargePageCeiling(uintptr_t value) { return LargePageFloor(value + kLargePage - 1); }

}  // namespace platform::memory
