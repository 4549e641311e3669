// imageconv INPUT OUTPUT.bmp [--palette N] [--low L --high H]
//
// Converts a PIC, compressed PIC, FITS or JPEG file into a BMP through the
// tavlo32 exports: 16-bit images become 8-bit palette BMPs with the file's
// thresholds (or the background-based ones for FITS, or --low/--high), JPEG
// files 24-bit BMPs.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "tavlo32.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: imageconv INPUT OUTPUT.bmp [--palette 1|2|3] [--low L --high H]\n"
               "  INPUT: .pic/.cps (PIC and compressed PIC), .fits/.fit/.fts[.gz], .jpg/.jpeg\n");
  return 2;
}

// The whole text must be a number that fits 16 bits: "12x" and "40000" both fail, and *value then
// serves no purpose because the caller stops with the usage text.
bool ParseShort(const char* text, int16_t* value) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, *value);
  return ec == std::errc() && ptr == end;
}

// Changes ASCII letters only, whatever the locale. The result serves to compare suffixes; files
// are opened by the name as typed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Fills one of the fixed path fields of the library's structures. At most 127 bytes are copied
// over 128 zeros, so a terminating zero always remains; a longer path is refused rather than cut,
// as a cut one would name another file.
bool CopyPath(const std::string& path, char field[128]) {
  if (path.empty() || path.size() >= 128) {
    std::fprintf(stderr, "imageconv: path must be 1 to 127 bytes: %s\n", path.c_str());
    return false;
  }
  std::memset(field, 0, 128);
  std::memcpy(field, path.data(), path.size());
  return true;
}

const char* StatusText(int status) {
  switch (status) {
    case ImageStatusUnknownKind: return "the PIC header names no known kind";
    case ImageStatusEmptySize: return "width or height is 0, or the file cannot be opened";
    case ImageStatusEqualThresholds: return "the display thresholds are equal";
    case ImageStatusCannotWrite: return "the output file cannot be written";
    case ImageStatusNoMemory: return "out of memory";
    case ImageStatusCannotRead: return "the input file cannot be read";
    default: return "failed";
  }
}

// Returns the exit code 1 so that callers can report and leave in one statement.
int Fail(const char* step, int status) {
  std::fprintf(stderr, "imageconv: %s: %d (%s)\n", step, status, StatusText(status));
  return 1;
}

// Reads a PIC file of any kind and renders it.
int PicToBmp(const std::string& input, const std::string& output, int16_t palette,
             bool thresholdsGiven, int16_t low, int16_t high) {
  // One structure serves the whole conversion: the header call fills in size and thresholds, the
  // pixel reader uses it next, and savebmp takes it last with the output path in place of the
  // input path.
  ImageFileInfo info{};
  if (!CopyPath(input, info.path)) return 1;
  const int16_t kind = GetPicImageInfo(&info);
  // The return value is either a kind from 0 to 3 or a negative status, so anything outside that
  // range is reported as a failure.
  if (kind < 0 || kind > 3) return Fail("GetPicImageInfo", kind);
  if (info.width < 1 || info.height < 1) {
    std::fprintf(stderr, "imageconv: bad image size %d x %d\n", info.width, info.height);
    return 1;
  }
  // Both sides are at least 1 by now, so pixels[0] exists for the range search below.
  std::vector<int16_t> pixels(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
  int16_t status = 0;
  switch (kind) {
    case PicKindPlain: status = readpic(&info, pixels.data()); break;
    case PicKindDeltaRows: status = readcps1(&info, pixels.data()); break;
    case PicKindHuffman: status = readcps2(&info, pixels.data()); break;
    default: status = readpic7852(&info, pixels.data()); break;
  }
  if (status != 0) return Fail("reading pixels", status);
  std::printf("%s: PIC kind %d, %d x %d, thresholds low %d high %d\n", input.c_str(), kind,
              info.width, info.height, info.lowThreshold, info.highThreshold);
  // Thresholds from the command line are taken as they are; the full-range fallback applies only
  // to the file's own values.
  if (thresholdsGiven) {
    info.lowThreshold = low;
    info.highThreshold = high;
  } else if (info.lowThreshold == info.highThreshold) {
    // A zero background (floating-point images in 0..1) gives equal
    // thresholds; show the full range instead.
    int16_t lowest = pixels[0], highest = pixels[0];
    for (int16_t v : pixels) {
      if (v < lowest) lowest = v;
      if (v > highest) highest = v;
    }
    info.lowThreshold = lowest;
    // A flat image has no range to show, so the upper threshold goes one above: all pixels at 7
    // give 7 to 8.
    info.highThreshold = highest > lowest ? highest : static_cast<int16_t>(lowest + 1);
    std::printf("equal thresholds: showing %d to %d\n", info.lowThreshold, info.highThreshold);
  }
  info.palette = palette;
  // The path may change only now that the pixels have been read from the input.
  if (!CopyPath(output, info.path)) return 1;
  status = savebmp(&info, pixels.data());
  if (status != 0) return Fail("savebmp", status);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string input = argv[1];
  const std::string output = argv[2];
  int16_t palette = TavloPaletteGrey;
  int16_t low = 0, high = 0;
  bool haveLow = false, haveHigh = false;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option takes a value, so a lone last option is an error.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    // Stays false for an unknown option, which then ends in the usage text just as a bad number
    // does.
    bool ok = false;
    if (option == "--palette") ok = ParseShort(value, &palette);
    else if (option == "--low") ok = haveLow = ParseShort(value, &low);
    else if (option == "--high") ok = haveHigh = ParseShort(value, &high);
    if (!ok) return Usage();
  }
  // One threshold without the other is refused; from here on haveLow speaks for both.
  if (haveLow != haveHigh) return Usage();

  const std::string name = Lower(input);
  // JPEG files go straight to a BMP; palette and thresholds play no part on this path.
  if (EndsWith(name, ".jpg") || EndsWith(name, ".jpeg")) {
    JpegFileInfo info{};
    if (!CopyPath(input, info.jpegPath) || !CopyPath(output, info.bmpPath)) return 1;
    const int16_t status = ReadJpegImage(&info);
    if (status != 0) {
      std::fprintf(stderr, "imageconv: ReadJpegImage: %d %s\n", status, info.errorText);
      return 1;
    }
    std::printf("%s: JPEG %d x %d\n", input.c_str(), info.width, info.height);
    return 0;
  }
  if (EndsWith(name, ".fits") || EndsWith(name, ".fit") || EndsWith(name, ".fts") ||
      EndsWith(name, ".fits.gz") || EndsWith(name, ".fit.gz") || EndsWith(name, ".fts.gz")) {
    // FITS takes a detour through a temporary PIC file, which PicToBmp then treats like any other.
    // mkstemp writes the final name into this array, so it must be writable.
    char temp[] = "/tmp/imageconv-XXXXXX";
    const int fd = mkstemp(temp);
    if (fd < 0) {
      std::perror("imageconv: temporary file");
      return 1;
    }
    // Only the name is needed, since Fits2pic receives a path; the file is removed on both ways
    // out below.
    close(fd);
    const int16_t status = Fits2pic(input.c_str(), temp, 0.0, 0, 0);
    if (status != 0) {
      unlink(temp);
      std::fprintf(stderr, "imageconv: Fits2pic: %d (CFITSIO status, or -1)\n", status);
      return 1;
    }
    const int result = PicToBmp(temp, output, palette, haveLow, low, high);
    unlink(temp);
    return result;
  }
  // Any other suffix is tried as PIC, and the header decides whether it is one.
  return PicToBmp(input, output, palette, haveLow, low, high);
}
