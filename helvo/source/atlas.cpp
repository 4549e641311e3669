// The atlas object catalogue helvo.tavlo (objects of the photographic atlas,
// by zone), its built-in designation lists, and the atlas information archive.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "atlas_tables.h"
#include "bytes.h"
#include "catalog_common.h"
#include "fills.h"
#include "textreader.h"

namespace helvo {
namespace {

constexpr char kAtlasFileName[] = "Helvo.tavlo";
// The last field, image, starts at byte 74 and is 9 wide, so a record ends at 83. The zone loops
// step by this size.
constexpr size_t kAtlasRecordSize = 83;

// A view of one record that owns nothing: p and the texts returned point into the buffer of the
// zone just read. The next ReadAtlasZone into that buffer makes them invalid, so texts kept for
// longer must be copied first.
struct AtlasRecord {
  const unsigned char* p;
  int16_t kind() const { return GetI16(p); }
  float ra() const { return GetF32(p + 2); }
  float dec() const { return GetF32(p + 6); }
  float magnitude() const { return GetF32(p + 10); }
  int16_t size1() const { return GetI16(p + 14); }
  int16_t size2() const { return GetI16(p + 16); }
  int16_t positionAngle() const { return GetI16(p + 18); }
  // Signed byte; the callers take a value above 0 as a Messier number and 0 or less as none.
  int8_t messier() const { return static_cast<int8_t>(p[36]); }
  std::string_view designation1() const { return FieldText(p + 41, 9); }
  std::string_view designation2() const { return FieldText(p + 50, 10); }
  std::string_view designation3() const { return FieldText(p + 60, 14); }
  std::string_view image() const { return FieldText(p + 74, 9); }
};

// hourOffset holds, for each hour, the file position of that hour's table of band offsets.
// OpenAtlas must have succeeded before ReadAtlasZone uses it.
struct AtlasFile {
  FileHandle file;
  int32_t hourOffset[kZoneHours] = {};
};

// Opens the catalogue and reads its hour table; -1 with 64, 65 or 66.
int16_t OpenAtlas(AtlasFile& atlas) {
  int64_t size = 0;
  atlas.file.reset(OpenCatalogFile(ChartState().catalogFolder, kAtlasFileName, &size));
  if (!atlas.file.ok()) return Fail(64);
  unsigned char header[2];
  // The two bytes are not looked at; a file too short for them gives 65, and one cut within the
  // hour table gives 66.
  if (!ReadRange(atlas.file.get(), 0, 2, header)) return Fail(65);
  unsigned char hours[4 * kZoneHours];
  if (!ReadRange(atlas.file.get(), 2, sizeof hours, hours)) return Fail(66);
  // The hour table follows the 2-byte header, so hour 5 is read from file byte 2 + 20 = 22.
  for (int h = 0; h < kZoneHours; ++h) atlas.hourOffset[h] = GetI32(hours + 4 * h);
  return 0;
}

// The zone's records into `bytes`; -1 with 63 (zone table) or 67 (records).
int16_t ReadAtlasZone(const AtlasFile& atlas, int hour, int band,
                      std::vector<unsigned char>& bytes) {
  // Two steps lead to a zone: the hour's offset gives a table of 4-byte band offsets, and the
  // band's entry there gives the position of the zone itself.
  unsigned char bandOffsets[4 * kZoneBands];
  if (!ReadRange(atlas.file.get(), atlas.hourOffset[hour], sizeof bandOffsets, bandOffsets)) {
    return Fail(63);
  }
  const int64_t zoneOffset = GetI32(bandOffsets + 4 * band);
  unsigned char countBytes[2];
  if (zoneOffset < 0 || !ReadRange(atlas.file.get(), zoneOffset, 2, countBytes)) return Fail(63);
  // A zone is a 2-byte count followed directly by its records: a count of 3 means 3 * 83 = 249
  // bytes from zoneOffset + 2.
  const int16_t count = GetI16(countBytes);
  if (count <= 0) {
    // The callers reuse one vector for all zones and loop over its size. Without the clear, an
    // empty zone would show them the previous zone's records again.
    bytes.clear();
    return 0;
  }
  if (!ReadRange(atlas.file.get(), zoneOffset + 2, static_cast<size_t>(count) * kAtlasRecordSize,
                 bytes)) {
    return Fail(67);
  }
  return 0;
}

// A stored magnitude of -100 or less stands for unknown. PassDeepSkyMagnitude lets such an object
// through only when the chart's limit is 1000 or more, and then sets drawn to -1000.
bool PassAtlasMagnitude(const AtlasRecord& r, float* drawn) {
  const float m = r.magnitude();
  return PassDeepSkyMagnitude(m > -100.0f, m, drawn);
}

// Shared by the two identification exports.
int16_t FindAtlasObject(float ra, float dec, bool chartZonesOnly, char* d1, char* d2, char* d3,
                        char* image, int16_t* messier) {
  // Walks the zones by hour, then band, and stops at the first record whose position equals the
  // one given. A zone that cannot be read ends the search with -1; a full walk without a match
  // gives 5044.
  AtlasFile atlas;
  if (OpenAtlas(atlas) != 0) return -1;
  const LastChartState& state = ChartState();
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (chartZonesOnly && !state.zoneMask[hour][band]) continue;
      if (ReadAtlasZone(atlas, hour, band, bytes) != 0) return -1;
      for (size_t at = 0; at + kAtlasRecordSize <= bytes.size(); at += kAtlasRecordSize) {
        const AtlasRecord r{bytes.data() + at};
        float drawn = 0;
        // The same test as in FillAtlasObjects, so an object kept off the chart by its magnitude
        // is not identified on it either.
        if (chartZonesOnly && !PassAtlasMagnitude(r, &drawn)) continue;
        // The chart passed the stored single-precision values on unchanged.
        if (r.ra() != ra || r.dec() != dec) continue;
        // The widths count the closing zero, so a designation1 of 9 characters arrives with 8.
        // CopyField fills the rest with zeros, so each destination must have its full width.
        CopyField(d1, 9, r.designation1());
        CopyField(d2, 10, r.designation2());
        CopyField(d3, 14, r.designation3());
        CopyField(image, 9, r.image());
        *messier = r.messier();
        return 0;
      }
    }
  }
  return Fail(5044);
}

// Index of a catalogue by its name in the language; -1 when none.
int CatalogueByName(std::string_view name, int16_t language) {
  // The comparison is exact, including case. Language 0 compares with the French names, any other
  // value with the English ones.
  for (int i = 0; i < kAtlasCatalogues; ++i) {
    const char* text = language != 0 ? kAtlasCatalogueTable[i].english : kAtlasCatalogueTable[i].french;
    if (name == text) return i;
  }
  return -1;
}

// Fallback of SearchTavloobject for callers that give a catalogue's prefix instead of its name.
int CatalogueByPrefix(std::string_view prefix) {
  for (int i = 0; i < kAtlasCatalogues; ++i) {
    if (prefix == kAtlasCatalogueTable[i].prefix) return i;
  }
  return -1;
}

// Leading decimal digits; 0 when none.
int AtlasLeadingValue(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stopping past 100000 keeps long digit strings from overflowing: the value is at most 100000
    // before a step, so it cannot exceed 1000009 after it.
    if (value > 100000) break;
  }
  return value;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Brings a typed designation to the form compared with the records: spaces go, a to z become
// capitals, then the catalogue name is shortened or completed. "ngc 7000" becomes "N7000", "IC
// 434" becomes "I434", "U 123" becomes "UGC123". "Messier 31" becomes "M31" and also sets messier
// to 31; without a Messier number it is set to 0.
std::string AtlasSearchKey(std::string_view designation, int* messier) {
  std::string key;
  for (char c : designation) {
    if (c == ' ') continue;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // The digit is required so that a key already starting with "UGC" is not given the prefix twice.
  if (key.size() >= 2 && key[0] == 'U' && isDigit(key[1])) key = "UGC" + key.substr(1);
  if (key.size() > 2 && StartsWith(key, "IC")) key.erase(1, 1);
  if (key.size() > 3 && StartsWith(key, "NGC")) key = "N" + key.substr(3);
  if (key.size() > 7 && StartsWith(key, "MESSIER")) key = "M" + key.substr(7);
  *messier = 0;
  // This comes after the "MESSIER" replacement, so both spellings reach it. The digit test leaves
  // keys such as "MCG" with messier 0.
  if (key.size() >= 2 && key[0] == 'M' && isDigit(key[1])) {
    *messier = AtlasLeadingValue(std::string_view(key).substr(1));
  }
  return key;
}

// Adds the atlas objects of the last chart's zones that pass the magnitude limit and fall inside
// the frame. On -1, appended still tells how many had been added before the failure.
int16_t FillAtlasObjects(int32_t& appended) {
  appended = 0;
  AtlasFile atlas;
  if (OpenAtlas(atlas) != 0) return -1;
  const LastChartState& state = ChartState();
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (!state.zoneMask[hour][band]) continue;
      if (ReadAtlasZone(atlas, hour, band, bytes) != 0) return -1;
      for (size_t at = 0; at + kAtlasRecordSize <= bytes.size(); at += kAtlasRecordSize) {
        const AtlasRecord r{bytes.data() + at};
        float magnitude = 0;
        // The magnitude is tested before the position, which saves the projection for objects too
        // faint to be drawn.
        if (!PassAtlasMagnitude(r, &magnitude)) continue;
        double x = 0, y = 0;
        if (!ProjectInsideFrame(r.ra(), r.dec(), &x, &y)) continue;
        DrawnObject o{};
        // The record's single-precision coordinates pass through double and back without change.
        // FindAtlasObject relies on this when it compares them with ==.
        PlaceObject(o, r.kind(), SourceAtlas, r.ra(), r.dec(), x, y);
        o.size1 = r.size1();
        o.size2 = r.size2();
        o.positionAngle = r.positionAngle();
        o.magnitude = magnitude;
        std::string name(r.designation1());
        // The first designation that is not empty becomes the label, in the order 1, 2, 3; the
        // Messier number is the last resort.
        if (name.empty()) name = r.designation2();
        if (name.empty()) name = r.designation3();
        // Without any designation the label stays empty: "M0" would name
        // an object that does not exist.
        if (name.empty() && r.messier() > 0) name = "M" + std::to_string(r.messier());
        CopyField(o.name, sizeof o.name, name);
        // Code 1 marks an object with a Messier number, even when its label is another
        // designation.
        o.code = r.messier() > 0 ? 1 : 0;
        if (!AppendObject(o)) return -1;
        ++appended;
      }
    }
  }
  return 0;
}

}  // namespace helvo

using namespace helvo;

// Identifies an object of the last chart: the search keeps to the chart's zones and to its
// magnitude limit.
extern "C" HELVO_API int16_t InfoTavloinField(float ra, float dec, char designation1[9],
                                              char designation2[10], char designation3[14],
                                              char image[9], int16_t* messier, int16_t* message) {
  MessageTarget target(message);
  return Guarded(67, [&] {
    return FindAtlasObject(ra, dec, true, designation1, designation2, designation3, image, messier);
  });
}

// Like InfoTavloinField, but looks through the whole catalogue, whatever the last chart showed.
extern "C" HELVO_API int16_t InfoTavloinCatalog(float ra, float dec, char designation1[9],
                                                char designation2[10], char designation3[14],
                                                char image[9], int16_t* messier,
                                                int16_t* message) {
  MessageTarget target(message);
  return Guarded(67, [&] {
    return FindAtlasObject(ra, dec, false, designation1, designation2, designation3, image,
                           messier);
  });
}

// Writes a catalogue's built-in designations that start with filter, one after another, each
// closed by a zero: "M1" and "M2" take 6 bytes. A null or empty filter takes the whole catalogue.
// An unknown name or too small a buffer gives -1 and leaves buffer and count untouched.
extern "C" HELVO_API int16_t QueryTavloObjectList(const char* catalogue, int16_t language,
                                                  int16_t* count, char* buffer,
                                                  int16_t bufferCapacity, const char* filter) {
  const int row = CatalogueByName(catalogue != nullptr ? catalogue : "", language);
  if (row < 0) return -1;
  const std::string_view prefix = filter != nullptr ? filter : "";
  int32_t first = 0;
  // The designations of all catalogues lie in one array in table order, so a row starts where the
  // counts before it add up. With counts of 110 and 40, row 1 covers 110 to 149.
  for (int i = 0; i < row; ++i) first += kAtlasDesignationCounts[i];
  const int32_t last = first + kAtlasDesignationCounts[row];
  // Measure first: nothing is written unless the whole run fits.
  int32_t needed = 0, copied = 0;
  for (int32_t i = first; i < last; ++i) {
    const std::string_view text = kAtlasDesignations[i];
    if (!StartsWith(text, prefix)) continue;
    needed += static_cast<int32_t>(text.size()) + 1;
    ++copied;
  }
  // The capacity is 16-bit and each text takes at least its zero byte, so a run that fits has at
  // most 32767 texts and its number fits count.
  if (needed > bufferCapacity) return -1;
  size_t at = 0;
  for (int32_t i = first; i < last; ++i) {
    const std::string_view text = kAtlasDesignations[i];
    if (!StartsWith(text, prefix)) continue;
    std::memcpy(buffer + at, text.data(), text.size());
    at += text.size();
    buffer[at++] = 0;
  }
  *count = static_cast<int16_t>(copied);
  return 0;
}

// Finds an object's position from a free designation or, when that is null or empty, from a
// catalogue and a number. A search through all zones without a match sets ra and dec to 0 and
// returns -1; an unknown catalogue or an unreadable file returns -1 and leaves them as they were.
extern "C" HELVO_API int16_t SearchTavloobject(const char* designation, const char* catalogue,
                                               const char* number, int16_t language, double* ra,
                                               double* dec, int16_t* message) {
  MessageTarget target(message);
  const std::string_view text = designation != nullptr ? designation : "";
  const std::string_view numberText = number != nullptr ? number : "";
  std::string key;
  int messier = 0;
  if (!text.empty()) {
    key = AtlasSearchKey(text, &messier);
  } else {
    const std::string_view name = catalogue != nullptr ? catalogue : "";
    if (name == "Messier") {
      messier = AtlasLeadingValue(numberText);
      // A leading plus would stop AtlasLeadingValue at once with 0, so "+31" is read from its
      // second character and gives 31.
      if (numberText.size() > 0 && numberText[0] == '+') messier = AtlasLeadingValue(numberText.substr(1));
    }
    // The name in the caller's language goes first, then the prefix. "Messier" needs a table row
    // too, even though its number is already known here.
    int row = CatalogueByName(name, language);
    if (row < 0) row = CatalogueByPrefix(name);
    if (row < 0) return -1;
    const std::string rowPrefix = kAtlasCatalogueTable[row].prefix;
    // For "MISC" the number is the whole designation; otherwise the prefix goes before it. The
    // text is taken as given, without the changes AtlasSearchKey makes.
    key = rowPrefix == "MISC" ? std::string(numberText) : rowPrefix + std::string(numberText);
  }
  if (messier < 0) messier = 0;
  AtlasFile atlas;
  if (OpenAtlas(atlas) != 0) return -1;
  std::vector<unsigned char> bytes;
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      if (ReadAtlasZone(atlas, hour, band, bytes) != 0) return -1;
      for (size_t at = 0; at + kAtlasRecordSize <= bytes.size(); at += kAtlasRecordSize) {
        const AtlasRecord r{bytes.data() + at};
        // The test messier > 0 matters: without it, a search with no Messier number would match
        // the first record that has none.
        if ((messier > 0 && r.messier() == messier) || key == r.designation1() ||
            key == r.designation2() || key == r.designation3()) {
          *ra = r.ra();
          *dec = r.dec();
          return 0;
        }
      }
    }
  }
  *ra = 0.0;
  *dec = 0.0;
  return -1;
}

namespace {

// The carriage return must come within this many bytes, so the longest line accepted has 159
// characters.
constexpr int kInfoLineCapacity = 160;
constexpr int kInfoNameMax = 16;

// Reads an archive sequentially with a small buffer.
class ArchiveReader {
 public:
  // The descriptor stays the caller's: it must remain open while the reader is used and is not
  // closed here.
  explicit ArchiveReader(int fd) : fd_(fd) {}
  // Drops the buffered bytes as well; otherwise Byte would go on delivering those from the old
  // position.
  bool Seek(int64_t offset) {
    at_ = 0;
    fill_ = 0;
    return ::lseek(fd_, offset, SEEK_SET) == offset;
  }
  // False means the end of the file or a read error; the two are not told apart.
  bool Byte(unsigned char* c) {
    if (at_ == fill_) {
      const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
      if (n <= 0) return false;
      fill_ = static_cast<size_t>(n);
      at_ = 0;
    }
    *c = buffer_[at_++];
    return true;
  }
  bool Bytes(unsigned char* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (!Byte(out + i)) return false;
    }
    return true;
  }

 private:
  int fd_;
  unsigned char buffer_[4096];
  size_t at_ = 0, fill_ = 0;
};

}  // namespace

// Copies one image's text out of an archive. The archive starts with a 2-byte count of entries,
// each made of a 2-byte name length, the name and the 4-byte position of its text. The text runs
// line by line up to a line holding just '^', which is not copied.
extern "C" HELVO_API int16_t ExtractInfFile(const char* archivePath, const char* outputPath,
                                            const char* image) {
  if (archivePath == nullptr || outputPath == nullptr || image == nullptr) return -1;
  FileHandle archive(::open(archivePath, O_RDONLY | O_CLOEXEC));
  if (!archive.ok()) return -1;
  ArchiveReader in(archive.get());
  if (!in.Seek(0)) return -1;
  unsigned char word[4];
  if (!in.Bytes(word, 2)) return -1;
  const int16_t entries = GetI16(word);
  const std::string_view wanted = image;
  int64_t textOffset = -1;
  // The first entry with the wanted name ends the loop by making textOffset 0 or more. A count of
  // 0 or less leaves it at -1, which is refused below.
  for (int i = 0; i < entries && textOffset < 0; ++i) {
    if (!in.Bytes(word, 2)) return -1;
    const int16_t length = GetI16(word);
    // An entry name holds at most 16 bytes with its zero: a longer length
    // is a damaged archive, not a name.
    if (length < 1 || length > kInfoNameMax) return -1;
    unsigned char name[kInfoNameMax];
    if (!in.Bytes(name, static_cast<size_t>(length))) return -1;
    if (!in.Bytes(word, 4)) return -1;
    if (FieldText(name, static_cast<size_t>(length)) == wanted) textOffset = GetI32(word);
  }
  if (textOffset < 0 || !in.Seek(textOffset)) return -1;
  // The text goes to a temporary file renamed at the end, so that a cut
  // text never replaces or leaves a file.
  const std::string temporary = std::string(outputPath) + ".part";
  // The file lies in the same folder as the output, so the rename stays within one file system.
  // O_TRUNC empties a leftover from an earlier run.
  FileHandle out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!out.ok()) return -1;
  std::string text;
  bool complete = false;
  for (;;) {
    char line[kInfoLineCapacity];
    int length = 0;
    unsigned char c = 0;
    bool ended = false;
    while (length < kInfoLineCapacity) {
      if (!in.Byte(&c)) break;
      if (c == '\r') {
        ended = true;
        break;
      }
      line[length++] = static_cast<char>(c);
    }
    if (!ended) break;  // the archive ended, or a line of 160 characters
    if (!in.Byte(&c)) break;  // the line feed after the carriage return
    if (length == 1 && line[0] == '^') {
      complete = true;
      break;
    }
    text.append(line, static_cast<size_t>(length));
    text += "\r\n";
  }
  // An incomplete text skips the writing and goes straight to the removal of the temporary file.
  bool written = complete;
  for (size_t at = 0; written && at < text.size();) {
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
    const ssize_t n = ::write(out.get(), text.data() + at, text.size() - at);
    if (n <= 0) written = false;
    else at += static_cast<size_t>(n);
  }
  // The data must reach the disc before the rename; otherwise a power cut could leave the final
  // name on an incomplete file.
  if (written) written = ::fsync(out.get()) == 0;
  // A network file system may tell of a refused write only at the close.
  if (::close(out.get()) != 0) written = false;
  // The descriptor is already closed. If the handle kept it, its destructor would close the same
  // number again, which may by then belong to another file.
  out.release();
  // rename replaces an existing output in one step, so a reader sees either the old text or the
  // complete new one.
  if (!written || ::rename(temporary.c_str(), outputPath) != 0) {
    ::unlink(temporary.c_str());
    return -1;
  }
  return 0;
}
