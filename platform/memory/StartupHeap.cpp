#include "platform/memory/StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/memory/LargePages.h"

namespace platform::memory {

namespace {

// More than the start's heap needs; untouched pages cost no memory.
constexpr int kReserve = 64 << 20;
// The allocator's own ceiling for its adjusted thresholds on 64-bit systems.
constexpr int kLargeBlock = 32 << 20;
// The allocator's defaults that the start changes.
constexpr int kDefaultTopPad = 128 * 1024;

bool offered = false;
// Fills the heap up to the first 2 MB boundary, so that the start's objects
// land in the marked stretches; untouched, it costs no memory.
void* filler = nullptr;

}  // namespace

void OfferHeapForLargePages() {
  if (offered) return;
  offered = true;
  // Blocks below this size come from the heap rather than from a fresh
  // mapping of their own (small pages, every one a fault).
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  mallopt(M_TRIM_THRESHOLD, 2 * kReserve);
  mallopt(M_TOP_PAD, kReserve);
  // Blocks from the top of the heap until it grows: it grows by the reserve
  // at once. The blocks are small, so that the allocator writes nothing in
  // the reserve's stretches before they are marked: a stretch with one small
  // page in it is never given a large one.
  constexpr size_t kStep = 64 * 1024;
  void* blocks[8];
  int count = 0;
  const void* before = sbrk(0);
  while (count < 8 && sbrk(0) == before) {
    blocks[count] = malloc(kStep);
    if (blocks[count] == nullptr) break;
    ++count;
  }
  if (count == 0) return;
  const uintptr_t first = reinterpret_cast<uintptr_t>(blocks[0]);
  const uintptr_t written = reinterpret_cast<uintptr_t>(blocks[count - 1]) + kStep + 2 * sizeof(size_t);
  for (int i = count - 1; i >= 0; --i) free(blocks[i]);
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t from = LargePageCeiling(written);
  const uintptr_t to = LargePageFloor(end);
  if (to <= from) return;
  // A refusal leaves small pages: the same memory.
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  // The freed blocks went back to the top of the heap, which now begins
  // where the first one began; a block up to the first marked stretch keeps
  // the start's objects there. Two header words lie before a block's start.
  filler = malloc(from - first - 2 * sizeof(size_t));
}

void EndLargePageStart() {
  if (!offered) return;
  free(filler);
  filler = nullptr;
  mallopt(M_TOP_PAD, kDefaultTopPad);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlock);
}

}  // namespace platform::memory
