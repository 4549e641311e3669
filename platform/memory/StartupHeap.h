// The start-up's heap offered to the kernel for large pages.
//
// The start builds a few thousand objects, menus, pictures and tables: some
// megabytes of fresh heap, each 4 KB of it a page fault when first written.
// On a virtual machine a fault costs as much as a good stretch of drawing,
// and the start's faults took a fifth of its time. Marking the heap for
// transparent large pages lets the kernel fault it in 2 MB at a time where
// it allows that (elsewhere the same memory in small pages, nothing else
// changes); the allocator is told to take large blocks from that heap too
// and not to give the heap back while the start grows it.
#pragma once

namespace platform::memory {

// Grows the main heap by a large reserve, marks the reserve's whole 2 MB
// stretches for large pages and makes blocks up to 32 MB come from the heap.
// Called first thing in main(), before the start allocates much; a second
// call does nothing.
void OfferHeapForLargePages();

// After the start: the heap grows and shrinks again in the allocator's usual
// steps (large blocks stay in the heap, as the allocator's own adjustment
// would keep them after the first large block is freed).
void EndLargePageStart();

}  // namespace platform::memory
