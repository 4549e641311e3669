// PIC files, plain and compressed: the header, then the reader of its kind
// into a buffer of exactly the size the header gives.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tavlo32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratch("image.pic", data, size);
  ImageFileInfo info{};
  std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
  const int16_t kind = GetPicImageInfo(&info);
  if (kind < PicKindPlain || kind > PicKind7852) return 0;
  if (info.width < 1 || info.height < 1) return 0;
  const size_t pixels = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
  if (pixels > (size_t{1} << 22)) return 0;  // the caller's memory, not the reader's concern
  std::vector<int16_t> buffer(pixels);
  switch (kind) {
    case PicKindPlain: readpic(&info, buffer.data()); break;
    case PicKindDeltaRows: readcps1(&info, buffer.data()); break;
    case PicKindHuffman: readcps2(&info, buffer.data()); break;
    case PicKind7852: readpic7852(&info, buffer.data()); break;
  }
  return 0;
}
