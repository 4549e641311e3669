// FITS to PIC conversion and the FITS header dump, through CFITSIO.
#include "fits.h"

#include <dlfcn.h>
#include <fitsio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files.h"
#include "pic.h"
#include "tavlo32.h"

namespace tavlo {
namespace {

constexpr int16_t kFailed = -1;
// Pixels are read through one fixed buffer of this many values.
constexpr long kChunk = 1000;
// The PIC header holds 16-bit sizes.
constexpr long kMaxAxis = 32767;

// CFITSIO, loaded when the first FITS file is opened rather than with this
// library: it brings libcurl and some thirty libraries more (TLS, Kerberos,
// LDAP), whose loading held up the start of every program that uses
// tavlo32, most of which never read a FITS file.
struct Cfitsio {
  decltype(&::ffdkopn) dkopn;
  decltype(&::ffomem) omem;
  decltype(&::ffclos) clos;
  decltype(&::ffgknj) gknj;
  decltype(&::ffgpfe) gpfe;
  decltype(&::ffghsp) ghsp;
  decltype(&::ffgrec) grec;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

// nullptr when the library cannot be loaded or lacks a function.
const Cfitsio* LoadCfitsio() {
  // By the name of the binary interface the library was built against;
  // kept loaded for the rest of the run.
  void* library = dlopen(TAVLO_CFITSIO_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static Cfitsio cfitsio;
  const bool complete = Resolve(library, "ffdkopn", cfitsio.dkopn) && Resolve(library, "ffomem", cfitsio.omem) &&
                        Resolve(library, "ffclos", cfitsio.clos) &&
                        Resolve(library, "ffgknj", cfitsio.gknj) && Resolve(library, "ffgpfe", cfitsio.gpfe) &&
                        Resolve(library, "ffghsp", cfitsio.ghsp) && Resolve(library, "ffgrec", cfitsio.grec);
  return complete ? &cfitsio : nullptr;
}

// Loaded on the first call (OpenFits, which fails without it, comes before
// every other).
const Cfitsio* Fitsio() {
  static const Cfitsio* const cfitsio = LoadCfitsio();
  return cfitsio;
}

// The bytes of a gzip file, inflated, and the two variables through which
// CFITSIO reaches them: all three must outlive the FITS file opened on them.
struct FitsMemory {
  std::vector<unsigned char> bytes;
  void* address = nullptr;
  size_t size = 0;
};

// The whole of a FITS file inflates to at most this many bytes: the largest
// image a PIC holds (32767 x 32767 values of 8 bytes) with its headers fits,
// and a damaged or hostile file cannot take the memory it likes.
constexpr size_t kMaxInflated = size_t{9} << 30;
// Inflated in steps of this many bytes.
constexpr unsigned kInflateStep = 1u << 20;

// True when the file starts with the two bytes of a gzip member (RFC 1952).
bool IsGzip(const char* path) {
  InFile in(path);
  unsigned char magic[2] = {0, 0};
  return in.get() != nullptr && std::fread(magic, 1, 2, in.get()) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
}

// Inflates the gzip file (every member) into memory, or reads a plain file
// as it is (zlib's gzread copies a file that is not gzip unchanged); 0 or
// CFITSIO's status for a file that cannot be read (FILE_NOT_OPENED) or that
// inflates beyond the limit or the memory (MEMORY_ALLOCATION).
int Inflate(const char* path, FitsMemory& memory) {
  gzFile gz = gzopen(path, "rb");
  if (gz == nullptr) return FILE_NOT_OPENED;
  int status = 0;
  try {
    size_t used = 0;
    for (;;) {
      if (used + kInflateStep > kMaxInflated) {
        status = MEMORY_ALLOCATION;
        break;
      }
      memory.bytes.resize(used + kInflateStep);
      const int n = gzread(gz, memory.bytes.data() + used, kInflateStep);
      if (n < 0) {
        status = FILE_NOT_OPENED;
        break;
      }
      used += static_cast<size_t>(n);
      if (n == 0) break;
    }
    memory.bytes.resize(used);
  } catch (const std::bad_alloc&) {
    status = MEMORY_ALLOCATION;
  }
  gzclose(gz);
  return status;
}

// Opens the file as a plain disk file: a path is a name, never CFITSIO's
// extended syntax (filters, row selections, URLs, other drivers). A gzip
// file is inflated here and given to CFITSIO from memory: CFITSIO chooses its
// decompressor by the name and takes any path holding ".Z" (a folder
// "M.Zeller") for a Unix-compress file, which a gzip file is not. In memory
// the name never reaches it. So is a file whose path is longer than the
// names CFITSIO takes (FLEN_FILENAME less its zero): any path the system
// opens is read. Without CFITSIO, no file opens.
fitsfile* OpenFits(const char* path, FitsMemory& memory, int* status) {
  if (Fitsio() == nullptr) {
    *status = FILE_NOT_OPENED;
    return nullptr;
  }
  fitsfile* file = nullptr;
  *status = 0;
  if (std::strlen(path) > FLEN_FILENAME - 1 || IsGzip(path)) {
    *status = Inflate(path, memory);
    if (*status != 0) return nullptr;
    memory.address = memory.bytes.data();
    memory.size = memory.bytes.size();
    // The name only labels the file in CFITSIO's tables; it holds nothing
    // CFITSIO would parse (no brackets: the first image is read).
    Fitsio()->omem(&file, "inflated.fits", READONLY, &memory.address, &memory.size, 0, nullptr, status);
  } else {
    Fitsio()->dkopn(&file, path, READONLY, status);
  }
  return *status == 0 ? file : nullptr;
}

// Closes a FITS file that is being abandoned; the first failure is what the
// caller reports, so this status is dropped.
void CloseQuietly(fitsfile* file) {
  int status = 0;
  Fitsio()->clos(file, &status);
}

}  // namespace

int16_t FitsValueToPixel(float value) {
  // The common case: the cast truncates toward zero, the 16-bit cast wraps.
  if (value > -2147483648.0f && value < 2147483648.0f) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(value)));
  }
  if (!std::isfinite(value)) return 0;
  const double whole = std::trunc(static_cast<double>(value));
  // fmod keeps the sign, so the result lies strictly between -65536 and 65536
  // and converts without overflow; the cast to 16 bits then wraps.
  const double wrapped = std::fmod(whole, 65536.0);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(wrapped)));
}

bool RotateImage(int16_t* pixels, int width, int height, double angle) {
  const size_t count = PixelCount(width, height);
  std::unique_ptr<int16_t[]> work(new (std::nothrow) int16_t[count + 1]());
  if (!work) return false;
  const double cx = (width - 1) / 2.0;
  const double cy = (height - 1) / 2.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int y = 0; y < height; ++y) {
    const double dy = y - cy;
    for (int x = 0; x < width; ++x) {
      const double dx = x - cx;
      const double sx = cx + c * dx + s * dy;
      const double sy = cy - s * dx + c * dy;
      // Truncation toward zero lets a source between -1 and 0 interpolate
      // from column or row 0; the bounds w - 2 and h - 2 keep the last
      // column and row out. Both belong to the rendering and are kept.
      if (!(sx > -1.0 && sy > -1.0 && sx < width && sy < height)) continue;
      const int ix = static_cast<int>(sx);
      const int iy = static_cast<int>(sy);
      if (ix < 0 || ix >= width - 2 || iy < 0 || iy >= height - 2) continue;
      const double fx = sx - ix;
      const double fy = sy - iy;
      const size_t at = static_cast<size_t>(iy) * static_cast<size_t>(width) + static_cast<size_t>(ix);
      const double p = pixels[at];
      const double q = pixels[at + 1];
      const double r = pixels[at + static_cast<size_t>(width)];
      const double t = pixels[at + static_cast<size_t>(width) + 1];
      const double value = p + (q - p) * fx + (r - p) * fy + (t + p - r - q) * fx * fy;
      work[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<int16_t>(static_cast<int32_t>(value + 0.5));
    }
  }
  std::copy(work.get(), work.get() + count, pixels);
  return true;
}

bool FlipImage(int16_t* pixels, int width, int height, bool horizontal, bool vertical) {
  const size_t count = PixelCount(width, height);
  std::unique_ptr<int16_t[]> work(new (std::nothrow) int16_t[count + 1]);
  if (!work) return false;
  for (int y = 0; y < height; ++y) {
    const int sy = vertical ? height - 1 - y : y;
    for (int x = 0; x < width; ++x) {
      const int sx = horizontal ? width - 1 - x : x;
      work[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          pixels[static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)];
    }
  }
  std::copy(work.get(), work.get() + count, pixels);
  return true;
}

void ThresholdsFromBackground(int background, int16_t* low, int16_t* high) {
  *low = static_cast<int16_t>(background);
  // Limited at both ends: a strongly negative background must not wrap into
  // a large positive high threshold.
  *high = static_cast<int16_t>(std::clamp(4 * background, -32768, 32767));
}

}  // namespace tavlo

using namespace tavlo;

TAVLO_EXPORT int16_t Fits2pic(const char* fitsPath, const char* picPath, double angle,
                              int16_t flipHorizontal, int16_t flipVertical) {
  ClearFileError();
  int status = 0;
  FitsMemory memory;
  fitsfile* fits = OpenFits(fitsPath, memory, &status);
  if (fits == nullptr) return static_cast<int16_t>(status);

  OutFileGuard out;
  if (!OutOpen(out.get(), picPath)) {
    CloseQuietly(fits);
    return kFailed;
  }

  long axes[2] = {0, 0};
  int found = 0;
  Fitsio()->gknj(fits, "NAXIS", 1, 2, axes, &found, &status);
  if (status != 0) {
    CloseQuietly(fits);
    return static_cast<int16_t>(status);
  }
  // A one-axis image is one row; no axis at all is nothing to convert.
  if (found == 1) axes[1] = 1;
  if (found < 1 || axes[0] < 1 || axes[1] < 1 || axes[0] > kMaxAxis || axes[1] > kMaxAxis) {
    CloseQuietly(fits);
    return kFailed;
  }
  const int width = static_cast<int>(axes[0]);
  const int height = static_cast<int>(axes[1]);
  const size_t count = PixelCount(width, height);

  std::unique_ptr<int16_t[]> pixels(new (std::nothrow) int16_t[count]);
  if (!pixels) {
    CloseQuietly(fits);
    return kFailed;
  }

  float values[kChunk];
  char undefined[kChunk];
  for (size_t first = 0; first < count; first += kChunk) {
    const long n = static_cast<long>(std::min<size_t>(kChunk, count - first));
    int anyUndefined = 0;
    Fitsio()->gpfe(fits, 1, static_cast<LONGLONG>(first) + 1, n, values, undefined, &anyUndefined,
           &status);
    if (status != 0) {
      CloseQuietly(fits);
      return static_cast<int16_t>(status);
    }
    for (long i = 0; i < n; ++i) {
      pixels[first + static_cast<size_t>(i)] =
          undefined[i] != 0 ? int16_t{0} : FitsValueToPixel(values[i]);
    }
  }
  Fitsio()->clos(fits, &status);
  if (status != 0) return static_cast<int16_t>(status);

  if (angle != 0.0 && !RotateImage(pixels.get(), width, height, angle)) return kFailed;
  if ((flipHorizontal != 0 || flipVertical != 0) &&
      !FlipImage(pixels.get(), width, height, flipHorizontal != 0, flipVertical != 0)) {
    return kFailed;
  }

  int16_t background = 0;
  if (GetImageBackground(pixels.get(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                         &background) != 0) {
    // Under 5 pixels wide or high there are no windows: use the mean.
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += pixels[i];
    background = static_cast<int16_t>(sum / static_cast<int64_t>(count));
  }
  int16_t low, high;
  ThresholdsFromBackground(background, &low, &high);

  if (!WritePicBody(out.get(), static_cast<int16_t>(width), static_cast<int16_t>(height), high,
                    low, pixels.get()) ||
      !OutCommit(out.get())) {
    return kFailed;
  }
  return 0;
}

TAVLO_EXPORT int16_t FitsInfo(const char* fitsPath, const char* textPath) {
  ClearFileError();
  int status = 0;
  FitsMemory memory;
  fitsfile* fits = OpenFits(fitsPath, memory, &status);
  if (fits == nullptr) return static_cast<int16_t>(status);

  int records = 0;
  int more = 0;
  int spaceStatus = 0;  // a failure here leaves no records to write
  Fitsio()->ghsp(fits, &records, &more, &spaceStatus);

  OutFileGuard out;
  if (!OutOpen(out.get(), textPath)) {
    CloseQuietly(fits);
    return kFailed;
  }
  bool written = true;
  for (int i = 1; i <= records && written; ++i) {
    char card[FLEN_CARD] = {};
    int recordStatus = 0;
    Fitsio()->grec(fits, i, card, &recordStatus);
    written = OutWrite(out.get(), card, std::strlen(card)) && OutWrite(out.get(), "\n", 1);
  }
  if (!written || !OutCommit(out.get())) {
    CloseQuietly(fits);
    return kFailed;
  }
  Fitsio()->clos(fits, &status);
  return static_cast<int16_t>(status);
}
