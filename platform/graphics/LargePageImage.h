// Pictures whose pixels the kernel may back with large pages.
//
// A window-sized picture is megabytes of fresh memory: with the usual 4 KB
// pages its first fill takes one page fault per 4 KB (some 320 for a
// 600 x 536 chart), and on a virtual machine each of those costs as much as
// drawing a good part of the chart. Memory aligned to the large page size
// and marked for transparent large pages is faulted in 2 MB at a time where
// the kernel allows it; elsewhere it is plain memory, the same picture.
#pragma once

#include <QImage>
#include <QSize>

namespace platform::graphics {

// A picture of `size` (at least 1 x 1) and `format` (32 bits per pixel),
// its pixels in their own memory mapping, aligned to 2 MB and offered to the
// kernel for large pages; every byte zero until written. Lines are as long
// as the pixels need (4 bytes each, as QImage lays out such a picture). A
// null picture for another format or when the memory cannot be had.
QImage LargePageImage(QSize size, QImage::Format format);

}  // namespace platform::graphics
