// Extended objects helvo.eob: outlines of large nebulae and galaxies,
// projected onto the last chart for the renderer.
#include <cstring>
#include <string>

#include "bytes.h"
#include "catalog_common.h"

namespace helvo {
namespace {

// Reads an outline catalogue and serves it through two exports: one lists the object names, the
// other returns one object's label position and contours in chart-plane coordinates. Both open the
// file anew through OpenExtended and read the name table, so no file data is kept between calls.
// The lookup then goes from a name's index to an offset, from there to a fixed header, and on to
// the points behind it. Projection uses the last chart, so that chart must be set up first.
constexpr char kFileName[] = "Helvo.eob";
constexpr int kNameBytes = 64;
constexpr int kMaxContours = 32;
// 2 bytes of contour count, 32 two-byte point counts from 2, 32 flag bytes from 66, and the
// label's two floats at 98 and 102: 2 + 64 + 32 + 8 = 106.
constexpr int kHeaderBytes = 106;

// Opens the file and reads N; -1 with 5842 or 5843.
int16_t OpenExtended(FileHandle& file, int16_t* count) {
  int64_t size = 0;
  file.reset(OpenCatalogFile(ChartState().catalogFolder, kFileName, &size));
  if (!file.ok()) return Fail(5842);
  unsigned char bytes[2];
  if (!ReadRange(file.get(), 0, 2, bytes)) return Fail(5843);
  *count = GetI16(bytes);
  return 0;
}

// The order of the tests decides: without bit 0 the other bits are ignored, and bit 2 wins over
// bit 3, so flags 13 give -1002 and flags 9 give -1003.
double ContourMarker(uint8_t flags) {
  if (!(flags & 1)) return -1004.0;
  if (flags & 4) return -1002.0;
  if (flags & 8) return -1003.0;
  return -1001.0;
}

}  // namespace
}  // namespace helvo

using namespace helvo;

extern "C" HELVO_API int16_t BuildExtendedObjectList(int16_t bufferSize, int16_t* count,
                                                     char* buffer, int16_t* message) {
  MessageTarget target(message);
  return Guarded(5843, [&]() -> int16_t {
    FileHandle file;
    int16_t n = 0;
    if (OpenExtended(file, &n) != 0) return -1;
    *count = n;
    if (bufferSize > 0) buffer[0] = 0;
    size_t length = 0;
    std::vector<unsigned char> names;
    if (n > 0 && !ReadRange(file.get(), 2, static_cast<size_t>(n) * kNameBytes, names)) {
      return Fail(5843);
    }
    for (int i = 0; i < n; ++i) {
      const std::string_view name = FieldText(names.data() + i * kNameBytes, kNameBytes);
      // The 2 covers a separator and the terminating zero. A negative bufferSize turns huge in the
      // cast and passes the first test, so the second must stay. On 5845 the buffer keeps the
      // whole names that fitted, while count already holds the file's total.
      if (static_cast<size_t>(bufferSize) < length + name.size() + 2 ||
          bufferSize <= 0) {
        return Fail(5845);
      }
      if (length > 0) buffer[length++] = '#';
      std::memcpy(buffer + length, name.data(), name.size());
      length += name.size();
      buffer[length] = 0;
    }
    return 0;
  });
}

extern "C" HELVO_API int16_t GetExtendedObject(const char* name, int16_t capacity, double* points,
                                               int16_t* written, float* labelRa, float* labelDec,
                                               double* labelX, double* labelY, int16_t* message) {
  MessageTarget target(message);
  return Guarded(5843, [&]() -> int16_t {
    FileHandle file;
    int16_t n = 0;
    if (OpenExtended(file, &n) != 0) return -1;
    const std::string_view wanted = name != nullptr ? name : "";
    std::vector<unsigned char> bytes;
    if (n > 0 && !ReadRange(file.get(), 2, static_cast<size_t>(n) * kNameBytes, bytes)) {
      return Fail(5843);
    }
    int index = -1;
    for (int i = 0; i < n && index < 0; ++i) {
      if (FieldText(bytes.data() + i * kNameBytes, kNameBytes) == wanted) index = i;
    }
    if (index < 0) {
      // An unknown name returns 1, apart from the -1 of a file that cannot be opened.
      StoreMessage(5851);
      return 1;
    }
    unsigned char offsetBytes[4];
    // The offsets follow the name table: with 10 names, index 3 is read at 2 + 640 + 12 = 654.
    if (!ReadRange(file.get(), 2 + kNameBytes * static_cast<int64_t>(n) + 4 * index, 4, offsetBytes)) {
      return Fail(5843);
    }
    const int64_t headerOffset = GetI32(offsetBytes);
    unsigned char header[kHeaderBytes];
    if (headerOffset < 0 || !ReadRange(file.get(), headerOffset, kHeaderBytes, header)) {
      return Fail(5843);
    }
    const int16_t contours = GetI16(header);
    // The point counts and flags are arrays of 32: a larger count from the
    // file would run past them.
    if (contours < 0 || contours > kMaxContours) return Fail(5843);
    int64_t totalPoints = 0;
    for (int c = 0; c < contours; ++c) {
      const int16_t k = GetI16(header + 2 + 2 * c);
      if (k < 0) return Fail(5843);
      totalPoints += k;
    }
    const float lra = GetF32(header + 98), ldec = GetF32(header + 102);
    // Both coordinates must lie above -1000; otherwise all four label outputs get -1000.
    if (lra > -1000.0f && ldec > -1000.0f) {
      *labelRa = lra;
      *labelDec = ldec;
      ProjectOnChart(lra, ldec, labelX, labelY);
    } else {
      *labelRa = -1000.0f;
      *labelDec = -1000.0f;
      *labelX = -1000.0;
      *labelY = -1000.0;
    }
    std::vector<unsigned char> pointBytes;
    if (!ReadRange(file.get(), headerOffset + kHeaderBytes, static_cast<size_t>(totalPoints) * 8,
                   pointBytes)) {
      return Fail(5843);
    }
    int32_t values = 0;
    // Each contour takes one marker and two values per point, so contours of 3 and 4 points need
    // 16. Capacity is 16-bit, which keeps the final count within int16_t.
    auto append = [&](double v) {
      if (values >= capacity) return false;
      points[values++] = v;
      return true;
    };
    const unsigned char* p = pointBytes.data();
    for (int c = 0; c < contours; ++c) {
      if (!append(ContourMarker(header[66 + c]))) return Fail(5844);
      const int16_t k = GetI16(header + 2 + 2 * c);
      for (int i = 0; i < k; ++i, p += 8) {
        double x = 0, y = 0;
        ProjectOnChart(GetF32(p), GetF32(p + 4), &x, &y);
        // Running out of room leaves the values so far in points, but written is not set.
        if (!append(x) || !append(y)) return Fail(5844);
      }
    }
    *written = static_cast<int16_t>(values);
    return 0;
  });
}
