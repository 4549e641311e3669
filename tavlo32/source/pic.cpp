// The program's own PIC image files: header, reader and writer.
#include "pic.h"

#include <cstring>

#include "tavlo32.h"

namespace tavlo {

// Reads and writes image files made of a fixed header followed by 16-bit pixels. Reading takes two
// steps: GetPicImageInfo puts the size and thresholds into the record and returns the kind, then
// readpic or readpic7852 uses that size to fill a buffer the caller has allocated. The two readers
// differ only in where the pixels start. Writing opens the output, sends header and pixels through
// WritePicBody and commits at the end.
void BuildPicHeader(int16_t width, int16_t height, int16_t high, int16_t low,
                    unsigned char header[kPicHeaderSize]) {
  std::memset(header, 0, kPicHeaderSize);
  header[0] = 252;  // kind 0
  // Must not be 1: GetPicImageInfoWithPath takes 252 followed by 1 as PicKind7852, whose pixels
  // start at 299 instead of 290.
  header[1] = 0;
  PutU16(header + 2, kPicHeaderSize);
  // Text fields at 4, 36, 130 and 210 stay empty (zero).
  PutI16(header + kPicWidthOffset, width);
  PutI16(header + kPicHeightOffset, height);
  PutU16(header + 72, 16);
  PutU16(header + 74, 3);
  PutU16(header + 76, 1);
  PutU16(header + 92, 1);
  std::memcpy(header + 94, "00/00/00", 9);       // date, closing zero included
  std::memcpy(header + 104, "00:00:00.00", 12);  // time, closing zero included
  PutI16(header + kPicHighOffset, high);
  PutI16(header + kPicLowOffset, low);
  PutU16(header + 122, 32767);
}

bool WritePicBody(OutFile* out, int16_t width, int16_t height, int16_t high, int16_t low,
                  const int16_t* pixels) {
  unsigned char header[kPicHeaderSize];
  BuildPicHeader(width, height, high, low, header);
  if (!OutWrite(out, header, sizeof header)) return false;
  return WritePixels(out, pixels, PixelCount(width, height));
}

namespace {

// The size comes from the record, not from the file, so the record must be filled first and pixels
// must hold width * height values. A refused path or size, or a file that does not open, leaves
// the buffer untouched.
int16_t ReadPlainPixels(const ImageFileInfo* info, const char* beside, int16_t* pixels, long offset) {
  const char* path = ChosenPath(beside, info->path);
  if (path == nullptr || !SizeFits(info->width, info->height)) return ImageStatusCannotRead;
  InFile file(path);
  if (!file) return ImageStatusCannotRead;
  const size_t count = PixelCount(info->width, info->height);
  size_t got = 0;
  // A failed seek leaves got at 0, so the whole buffer is zeroed below. If 60 of 100 pixels
  // arrive, those 60 stay and the last 40 become 0, still with a failure status.
  if (std::fseek(file.get(), offset, SEEK_SET) == 0) got = ReadPixels(file.get(), pixels, count);
  if (got < count) {
    // A truncated file must not leave the previous image's pixels behind.
    std::memset(pixels + got, 0, (count - got) * sizeof(int16_t));
    return ImageStatusCannotRead;
  }
  return ImageStatusOk;
}

}  // namespace
}  // namespace tavlo

using namespace tavlo;

TAVLO_EXPORT int16_t GetPicImageInfo(ImageFileInfo* info) { return GetPicImageInfoWithPath(info, nullptr); }

TAVLO_EXPORT int16_t GetPicImageInfoWithPath(ImageFileInfo* info, const char* path) {
  const char* filePath = ChosenPath(path, info->path);
  if (filePath == nullptr) return ImageStatusCannotRead;
  unsigned char header[kPicHeaderSize];
  {
    InFile file(filePath);
    if (!file) return ImageStatusCannotRead;
    // A file shorter than the header has no size or kind to report.
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
      return ImageStatusCannotRead;
    }
  }
  // Stored before any check, so the record's size changes even when a failure is returned below.
  info->width = GetI16(header + kPicWidthOffset);
  info->height = GetI16(header + kPicHeightOffset);
  // Tested before SizeFits so that a zero side gets its own status: width 0 gives
  // ImageStatusEmptySize, width -1 ImageStatusCannotRead.
  if (info->width == 0 || info->height == 0) return ImageStatusEmptySize;
  // A negative size is a damaged header, not an empty image.
  if (!SizeFits(info->width, info->height)) return ImageStatusCannotRead;

  int16_t kind;
  switch (header[0]) {
    case 252: kind = header[1] == 1 ? PicKind7852 : PicKindPlain; break;
    case 251: kind = PicKindDeltaRows; break;
    case 245: kind = PicKindHuffman; break;
    case 253: kind = PicKind7852; break;
    // The size is already in the record here, but the thresholds keep their former values.
    default: return ImageStatusUnknownKind;
  }
  if (kind == PicKind7852) {
    // These files carry no thresholds; high 0 below low 100 shows them as a
    // negative between 0 and 100.
    info->highThreshold = 0;
    info->lowThreshold = 100;
  } else {
    info->highThreshold = GetI16(header + kPicHighOffset);
    info->lowThreshold = GetI16(header + kPicLowOffset);
  }
  // Success returns the kind, not ImageStatusOk; callers choose the matching reader by it.
  return kind;
}

TAVLO_EXPORT int16_t readpic(const ImageFileInfo* info, int16_t* pixels) {
  return ReadPlainPixels(info, nullptr, pixels, kPicHeaderSize);
}

TAVLO_EXPORT int16_t readpicWithPath(const ImageFileInfo* info, const char* path, int16_t* pixels) {
  return ReadPlainPixels(info, path, pixels, kPicHeaderSize);
}

TAVLO_EXPORT int16_t readpic7852(const ImageFileInfo* info, int16_t* pixels) {
  return ReadPlainPixels(info, nullptr, pixels, kPic7852PixelOffset);
}

TAVLO_EXPORT int16_t readpic7852WithPath(const ImageFileInfo* info, const char* path, int16_t* pixels) {
  return ReadPlainPixels(info, path, pixels, kPic7852PixelOffset);
}

TAVLO_EXPORT int16_t writepic(const ImageFileInfo* info, const int16_t* pixels) {
  return writepicWithPath(info, nullptr, pixels);
}

// The output has the plain layout whatever kind the image was read from, since only size,
// thresholds and pixels are passed on.
TAVLO_EXPORT int16_t writepicWithPath(const ImageFileInfo* info, const char* path, const int16_t* pixels) {
  // Cleared first, so that TavloLastWriteError does not report the failure of an earlier call.
  ClearFileError();
  const char* filePath = ChosenPath(path, info->path);
  if (filePath == nullptr) return ImageStatusCannotWrite;
  OutFileGuard out;
  if (!OutOpen(out.get(), filePath)) return ImageStatusCannotWrite;
  if (!WritePicBody(out.get(), info->width, info->height, info->highThreshold,
                    info->lowThreshold, pixels)) {
    return ImageStatusCannotWrite;
  }
  // Reached only once header and pixels are both written, so a short write is never committed.
  if (!OutCommit(out.get())) return ImageStatusCannotWrite;
  return ImageStatusOk;
}
