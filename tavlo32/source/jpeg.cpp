// JPEG size reading and JPEG to 24-bit BMP conversion, through libjpeg.
//
// libjpeg reports fatal errors through the error manager's exit handler,
// which here returns to a recovery point with longjmp. The function that sets
// that point (DecodeJpeg) therefore holds no C++ object with a destructor,
// and nothing throws through libjpeg's frames; the BMP being written lives in
// static state with plain functions so the recovery path can discard it.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "files.h"
#include "tavlo32.h"

namespace tavlo {
namespace {

struct JpegErrorManager {
  jpeg_error_mgr standard;  // first, so the library's pointer is also ours
  jmp_buf recovery;
};

// The library's formatted message of the last fatal error.
char JpegMessageBuffer[JMSG_LENGTH_MAX];

void JpegErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, JpegMessageBuffer);
  JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(manager->recovery, 1);
}

// At most 127 bytes and a terminating zero.
void SetErrorText(JpegFileInfo* info, const char* text) {
  const size_t length = strnlen(text, TavloErrorTextCapacity - 1);
  std::memcpy(info->errorText, text, length);
  info->errorText[length] = '\0';
}

// The BMP file being written and its rows, bottom-up order restored at the
// end because the image decodes top row first.
struct JpegBmpWriter {
  OutFile out;
  unsigned char* rows;
  size_t rowSize;
  size_t height;
};
JpegBmpWriter g_bmp = {};

constexpr int kBmp24HeaderSize = 54;

void DiscardJpegBmp() {
  OutDiscard(&g_bmp.out);
  std::free(g_bmp.rows);
  g_bmp.rows = nullptr;
}

bool OpenJpegBmp(const char* path, size_t width, size_t height) {
  g_bmp.out.file = nullptr;
  g_bmp.out.tempPath[0] = '\0';
  g_bmp.rows = nullptr;
  // Three bytes a pixel, rounded up to a multiple of 4.
  g_bmp.rowSize = (width * 3 + 3) & ~static_cast<size_t>(3);
  g_bmp.height = height;
  if (!OutOpen(&g_bmp.out, path)) return false;
  g_bmp.rows = static_cast<unsigned char*>(std::calloc(g_bmp.rowSize * height + 1, 1));
  if (g_bmp.rows == nullptr) {
    DiscardJpegBmp();
    return false;
  }
  unsigned char header[kBmp24HeaderSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  PutU32(header + 2, static_cast<uint32_t>(g_bmp.rowSize * height + kBmp24HeaderSize));
  PutU32(header + 10, kBmp24HeaderSize);
  PutU32(header + 14, 40);
  PutU32(header + 18, static_cast<uint32_t>(width));
  PutU32(header + 22, static_cast<uint32_t>(height));
  PutU16(header + 26, 1);
  PutU16(header + 28, 24);
  if (!OutWrite(&g_bmp.out, header, sizeof header)) {
    DiscardJpegBmp();
    return false;
  }
  return true;
}

// Stores decoded row `index` as blue, green, red: a colour row's red, green,
// blue reversed, a grey value three times.
void StoreJpegRow(const JSAMPLE* samples, size_t index, int components, size_t width) {
  if (index >= g_bmp.height) return;
  unsigned char* out = g_bmp.rows + index * g_bmp.rowSize;
  for (size_t x = 0; x < width; ++x) {
    if (components == 3) {
      out[3 * x] = samples[3 * x + 2];
      out[3 * x + 1] = samples[3 * x + 1];
      out[3 * x + 2] = samples[3 * x];
    } else {
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = samples[x];
    }
  }
}

// Writes the rows last decoded first, so the top of the image ends the file;
// commits the file. The rows are freed either way.
bool WriteJpegBmpRows() {
  bool ok = true;
  for (size_t i = g_bmp.height; i > 0 && ok; --i) {
    ok = OutWrite(&g_bmp.out, g_bmp.rows + (i - 1) * g_bmp.rowSize, g_bmp.rowSize);
  }
  if (ok) ok = OutCommit(&g_bmp.out);
  DiscardJpegBmp();
  return ok;
}

// The common start of both exports and, with toBmp, the conversion. Holds no
// object with a destructor: JpegErrorExit may longjmp back into it.
// jpegPath and bmpPath are the paths handed beside the record, or null for
// the record's fields. With ownCodes a BMP file that cannot be created or
// written gives 253 and its memory 254, else both 255 as a JPEG failure.
int16_t DecodeJpeg(JpegFileInfo* info, const char* jpegPath, const char* bmpPath, bool toBmp,
                   bool ownCodes) {
  ClearFileError();
  const char* const inPath = ChosenPath(jpegPath, info->jpegPath);
  const char* const outPath = toBmp ? ChosenPath(bmpPath, info->bmpPath) : nullptr;
  if (inPath == nullptr) {
    SetErrorText(info, jpegPath != nullptr ? "The JPEG path is empty" : "The JPEG path does not fit in 128 bytes");
    return ImageStatusCannotRead;
  }
  if (toBmp && outPath == nullptr) {
    SetErrorText(info, bmpPath != nullptr ? "The BMP path is empty" : "The BMP path does not fit in 128 bytes");
    return ImageStatusCannotRead;
  }
  FILE* const file = std::fopen(inPath, "rb");
  if (file == nullptr) return ImageStatusEmptySize;

  jpeg_decompress_struct cinfo;
  JpegErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = JpegErrorExit;
  g_bmp.rows = nullptr;
  g_bmp.out.file = nullptr;
  g_bmp.out.tempPath[0] = '\0';
  if (setjmp(errors.recovery) != 0) {
    SetErrorText(info, JpegMessageBuffer);
    DiscardJpegBmp();
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return ImageStatusCannotRead;
  }

  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  info->width = static_cast<int16_t>(cinfo.image_width & 0xFFFF);
  info->height = static_cast<int16_t>(cinfo.image_height & 0xFFFF);
  if (!toBmp) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return ImageStatusOk;
  }

  if (cinfo.num_components == 1) cinfo.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&cinfo);
  const int components = cinfo.output_components;
  if (components != 1 && components != 3) {
    char text[TavloErrorTextCapacity];
    std::snprintf(text, sizeof text, "JPEG images with %d colour components are not supported",
                  components);
    SetErrorText(info, text);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return ImageStatusCannotRead;
  }
  // The BMP header holds the file size and the dimensions in 32 bits (read
  // as signed by most programs): a larger image cannot be written as one.
  const uint64_t bmpBytes =
      ((static_cast<uint64_t>(cinfo.output_width) * 3 + 3) & ~uint64_t{3}) * cinfo.output_height +
      kBmp24HeaderSize;
  if (bmpBytes > static_cast<uint64_t>(INT32_MAX)) {
    SetErrorText(info, "The image is too large for a BMP file");
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return ImageStatusCannotRead;
  }
  JSAMPARRAY buffer = (*cinfo.mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
      cinfo.output_width * static_cast<JDIMENSION>(components), 1);

  if (!OpenJpegBmp(outPath, cinfo.output_width, cinfo.output_height)) {
    info->errorText[0] = '\0';
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    if (!ownCodes) return ImageStatusCannotRead;
    return LastFileError() != 0 ? ImageStatusCannotWrite : ImageStatusNoMemory;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t index = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, buffer, 1) != 1) break;
    StoreJpegRow(buffer[0], index, components, cinfo.output_width);
  }
  if (!WriteJpegBmpRows()) {
    info->errorText[0] = '\0';
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return ownCodes ? ImageStatusCannotWrite : ImageStatusCannotRead;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return ImageStatusOk;
}

}  // namespace
}  // namespace tavlo

TAVLO_EXPORT int16_t GetJpegImageInfo(JpegFileInfo* info) {
  return tavlo::DecodeJpeg(info, nullptr, nullptr, false, false);
}

TAVLO_EXPORT int16_t GetJpegImageInfoWithPath(JpegFileInfo* info, const char* jpegPath) {
  return tavlo::DecodeJpeg(info, jpegPath, nullptr, false, false);
}

TAVLO_EXPORT int16_t ReadJpegImage(JpegFileInfo* info) {
  return tavlo::DecodeJpeg(info, nullptr, nullptr, true, false);
}

TAVLO_EXPORT int16_t ReadJpegImageWithPaths(JpegFileInfo* info, const char* jpegPath, const char* bmpPath) {
  return tavlo::DecodeJpeg(info, jpegPath, bmpPath, true, true);
}

TAVLO_EXPORT int16_t TavloLastWriteError(void) { return static_cast<int16_t>(tavlo::LastFileError()); }

TAVLO_EXPORT int16_t TavloLastWriteFolderRefused(void) { return tavlo::LastFailureWasFolder() ? 1 : 0; }
