#include "platform/graphics/LargePageImage.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#include "platform/memory/LargePages.h"

namespace platform::graphics {

namespace {

struct Mapping {
  void* start;
  size_t length;
};

void Unmap(void* info) {
  auto* mapping = static_cast<Mapping*>(info);
  munmap(mapping->start, mapping->length);
  delete mapping;
}

}  // namespace

QImage LargePageImage(QSize size, QImage::Format format) {
  size = size.expandedTo(QSize(1, 1));
  if (QImage::toPixelFormat(format).bitsPerPixel() != 32) return QImage();
  const qsizetype line = qsizetype{size.width()} * 4;
  if (line > INT32_MAX || size.height() > INT32_MAX / line) return QImage();
  const size_t bytes = static_cast<size_t>(line) * static_cast<size_t>(size.height());
  const size_t span = memory::LargePageCeiling(bytes);
  // One large page more than needed, so that an aligned stretch lies inside.
  const size_t length = span + memory::kLargePage;
  void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return QImage();
  const uintptr_t aligned = memory::LargePageCeiling(reinterpret_cast<uintptr_t>(start));
  // A refusal leaves plain pages: the same picture.
  madvise(reinterpret_cast<void*>(aligned), span, MADV_HUGEPAGE);
  auto* mapping = new Mapping{start, length};
  QImage image(reinterpret_cast<uchar*>(aligned), size.width(), size.height(), line, format, Unmap, mapping);
  if (image.isNull()) {
    Unmap(mapping);
    return QImage();
  }
  return image;
}

}  // namespace platform::graphics
