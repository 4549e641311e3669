// Writes the seed corpus (one valid input per harness) and the regression
// inputs (damaged files that once crashed or misled the readers) into the
// folder given, as corpus/<harness>/ and regression/<harness>/:
//   catalogs_large_make_corpus fuzz/catalogs_large
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "catalogues.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, with no error raised.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Missing parent folders are created too, and a file of the same name is replaced, so a second run
// refreshes the inputs in place.
void Save(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The copy goes through memcpy because `at` need not be aligned for an int32_t. Nothing checks the
// range: the four bytes from `at` must lie inside `bytes`. GetI32 relies on the same.
void PutI32(Bytes& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
int32_t GetI32(const Bytes& bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Zone entries of damaged indexes: a count of 2^31 - 1, and one record more
// than the file holds.
void SaveDamagedCounts(const fs::path& folder, const Bytes& valid, size_t entry, size_t recordSize) {
  // An index entry is two 32-bit integers, the zone's byte offset and, four bytes on, its record
  // count. The offset stays valid, so the count alone is wrong.
  Bytes huge = valid;
  PutI32(huge, entry + 4, std::numeric_limits<int32_t>::max());
  Save(folder, "zone-count-2147483647", huge);
  Bytes oneMore = valid;
  const int32_t offset = GetI32(valid, entry);
  // The count runs from the zone's offset to the end of the file, not to the end of the zone, plus
  // one. With 34-byte records, an offset of 1000 and a file of 1068 bytes, (1068 - 1000) / 34 + 1
  // = 3 where two fit.
  PutI32(oneMore, entry + 4, static_cast<int32_t>((valid.size() - static_cast<size_t>(offset)) / recordSize + 1));
  Save(folder, "zone-count-one-past-the-end", oneMore);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: catalogs_large_make_corpus <fuzz/catalogs_large folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path corpus = root / "corpus", regression = root / "regression";
  // Everything staged here is deleted when the process ends; what Save puts under `root` is all
  // that remains.
  const std::string scratch = fuzzcat::Folder();

  // Guide Star Catalogue: the compact stars after the kind byte; the FITS rows.
  {
    const std::string compact = fuzzcat::WriteGsc(scratch + "/gsc1", false);
    Bytes bytes = ReadFile(compact);
    Save(corpus / "gsc_compact", "valid", Bytes(bytes.begin() + 1, bytes.end()));
    const std::string table = fuzzcat::WriteGsc(scratch + "/gsc2", true);
    bytes = ReadFile(table);
    // The cut must match the 8640 bytes that the gsc_fits harness puts back in front of its input,
    // which are three FITS blocks of 2880 bytes.
    const Bytes rows(bytes.begin() + 8640, bytes.end());
    Save(corpus / "gsc_fits", "valid", rows);
    // Row 0 fields: number 0-4, position error 23-27, magnitude 28-32.
    const struct {
      const char* name;
      size_t column;
      const char* text;
    } kFields[] = {{"star-number-in-e-notation", 0, "01e30"},
                   {"huge-position-error", 23, "9e307"},
                   {"nan-magnitude", 28, "  nan"},
                   {"infinite-magnitude", 28, " -inf"}};
    for (const auto& f : kFields) {
      Bytes damaged = rows;
      // Each text is exactly five characters, the width of the field it overwrites, and is copied
      // without its terminator. The neighbouring columns and the table's length therefore stay as
      // they were.
      std::memcpy(damaged.data() + f.column, f.text, std::strlen(f.text));
      Save(regression / "gsc_fits", f.name, damaged);
    }
  }

  // USNO: the zone's star file and accelerator file.
  {
    const std::string folder = scratch + "/usno";
    fuzzcat::WriteUsno(folder);
    Save(corpus / "usno_cat", "valid", ReadFile(fuzzcat::UsnoFile(folder, "CAT")));
    const Bytes acc = ReadFile(fuzzcat::UsnoFile(folder, "ACC"));
    Save(corpus / "usno_acc", "valid", acc);
    // The chart's slot with a first record and a count whose byte offsets
    // overflow 64 bits.
    const int slot = helvo::UsnoSliceOfPosition(fuzzcat::Deg(fuzzcat::kCentreRa), fuzzcat::Deg(fuzzcat::kCentreDec)).slot;
    // USNO-A star records take 12 bytes, so 768614336404564651 of them make 9223372036854775812
    // bytes, five more than a signed 64-bit integer holds. The first-record case is one higher
    // because records are numbered from 1.
    const struct {
      const char* name;
      const char* numbers;
    } kSlots[] = {{"count-bytes-overflow", "1 768614336404564651"},
                  {"largest-count", "1 9223372036854775807"},
                  {"first-record-offset-overflows", "768614336404564652 1"},
                  {"slice-past-the-end", "3 2"}};
    for (const auto& s : kSlots) {
      std::string text;
      for (int line = 0; line < 96; ++line) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%5.2f %s\r\n", line / 4.0, line == slot ? s.numbers : "1 0");
        text += buffer;
      }
      Save(regression / "usno_acc", s.name, Bytes(text.begin(), text.end()));
    }
  }

  // Tycho-2, UCAC1, UCAC2: the index entry of the chart's zone.
  const int zone = writers::ZoneIndex(fuzzcat::Deg(fuzzcat::kCentreRa), fuzzcat::Deg(fuzzcat::kCentreDec));
  {
    const std::string path = scratch + "/tyc2.bin";
    writers::WriteTycho2(path, fuzzcat::TychoStars());
    const Bytes valid = ReadFile(path);
    Save(corpus / "tycho2", "valid", valid);
    // The index starts after 100 bytes and has 8 bytes per zone, so zone 3 would be at 124. The
    // last argument is the record size, and it must match what the writer produces.
    SaveDamagedCounts(regression / "tycho2", valid, 100 + 8 * static_cast<size_t>(zone), 124);
    std::vector<Tycho2Record> stars = fuzzcat::TychoStars();
    // Both magnitudes are made NaN, so neither of the two is left as a usable value for this star.
    stars[0].vt = stars[0].bt = std::numeric_limits<float>::quiet_NaN();
    writers::WriteTycho2(path, stars);
    Save(regression / "tycho2", "nan-magnitude", ReadFile(path));
  }
  {
    const std::string path = scratch + "/ucac1.bin";
    writers::WriteUcac1(path, fuzzcat::Ucac1Stars());
    const Bytes valid = ReadFile(path);
    Save(corpus / "ucac1", "valid", valid);
    SaveDamagedCounts(regression / "ucac1", valid, 100 + 8 * static_cast<size_t>(zone), 34);
  }
  {
    const std::string folder = scratch + "/ucac2";
    fs::create_directories(folder);
    writers::WriteUcac2(folder, fuzzcat::Ucac2Stars(), false);
    const Bytes valid = ReadFile(fuzzcat::Ucac2File(folder));
    Save(corpus / "ucac2", "valid", valid);
    // `zone` counts over all the files, while each file indexes only its own 18 zones after 8
    // bytes. Zone 31, for example, would be entry 13 of its file, at 8 + 8 * 13 = 112.
    SaveDamagedCounts(regression / "ucac2", valid, 8 + 8 * static_cast<size_t>(zone % 18), 48);
  }

  // The atlas and its information archive.
  writers::WriteAtlas(scratch + "/atlas", fuzzcat::AtlasObjects());
  Save(corpus / "atlas", "valid", ReadFile(scratch + "/atlas"));
  writers::WriteInfoArchive(scratch + "/info", fuzzcat::InfoTexts());
  Save(corpus / "atlas_info", "valid", ReadFile(scratch + "/info"));
  std::printf("corpus and regression inputs written under %s\n", root.string().c_str());
  return 0;
}
