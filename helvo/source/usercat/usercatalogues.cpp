// User catalogues on the chart, their information and the search by name.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "coordinates.h"
#include "angles.h"
#include "fills.h"
#include "helvo.h"
#include "orbits/numtext.h"
#include "starsizes.h"
#include "state.h"
#include "textreader.h"
#include "usercat/catalogfiles.h"
#include "usercat/compiled.h"
#include "usercat/textformat.h"
#include "usercat/usertext.h"

namespace helvo {

namespace {

// Fields of ChartParameters that tell the program which catalogue failed.
void ReportFailure(int16_t message, const std::string& path, int32_t line) {
  // The message goes to the program through StoreMessage; the path and line go to whichever of the
  // caller's buffers are present, so each pointer is tested on its own.
  StoreMessage(message);
  ChartLists& lists = Lists();
  if (lists.errorPath != nullptr) {
    // Zeroing all 128 bytes and copying at most 127 keeps the path terminated even when it is cut.
    std::memset(lists.errorPath, 0, 128);
    std::memcpy(lists.errorPath, path.data(), path.size() < 127 ? path.size() : 127);
  }
  if (lists.wholeErrorPath != nullptr) {
    // One byte of the capacity is kept for the terminator, so the capacity must be at least 1. The
    // length stored below is that of the uncut path, which lets a reader of the field see that the
    // buffer was too small.
    const size_t room = static_cast<size_t>(lists.wholeErrorPathCapacity) - 1;
    std::memset(lists.wholeErrorPath, 0, room + 1);
    std::memcpy(lists.wholeErrorPath, path.data(), path.size() < room ? path.size() : room);
    *lists.wholeErrorPathLength =
        static_cast<int32_t>(path.size() < INT32_MAX ? path.size() : INT32_MAX);
  }
  if (lists.errorLine != nullptr) {
    *lists.errorLine = static_cast<int16_t>(line > 32767 ? 32767 : line);
  }
}

// The name as the catalogue spells it, cut to the record's 15 bytes between
// two letters.
void SetName(DrawnObject* o, const std::string& name) {
  PutUserText(UserTextToUtf8(name), o->name, sizeof o->name);
}

// A value rounded into a 16-bit field; beyond its range it takes the
// nearest end (a size of 99999' is drawn as large as the field allows).
int16_t ClampedInt16(double value) {
  const double rounded = NearestInt(value);
  // Written as a negated comparison so that a NaN, for which every comparison is false, also ends
  // here and does not reach the cast.
  if (!(rounded >= -32768.0)) return -32768;  // NaN is refused before; never converted
  if (rounded > 32767.0) return 32767;
  return static_cast<int16_t>(rounded);
}

// 12.34' gives 123.4 and is stored as 123; 99999' gives 999990 and is held at 32767.
int16_t Tenths(double arcminutes) { return ClampedInt16(10.0 * arcminutes); }

bool OutsideChart(double x, double y) {
  const ChartGeometry& g = ChartState().geometry;
  // The edge itself counts as inside. The negated tests put a NaN coordinate outside, so a point
  // that could not be projected is not drawn.
  return !(std::fabs(x) <= g.halfWidth) || !(std::fabs(y) <= g.halfHeight);
}

void Project(double ra, double dec, double* x, double* y) {
  // Uses the projection of the last chart, so the chart must be set up before any catalogue is
  // filled in.
  ChartProjection::OfLastChart().Forward(ra, dec, x, y);
}

// ObjectKind and whether the star limit applies, for a compiled type code.
bool CompiledKind(int16_t type, int16_t* kind) {
  // Indexed by the type code itself, with entry 0 as a filler: type 2 gives kind 8, while types 1
  // and 16 both give kind 0. The range test below must follow the table's size.
  static const int16_t kKinds[17] = {-1, 0, 8, 10, 11, 12, 13, 14, 5, 6, 17, 18, 9, 2, 20, 19, 0};
  if (type < 1 || type > 16) return false;
  *kind = kKinds[type];
  return true;
}

}  // namespace

// Returns 0, or -1 with the message stored. The counter is added to and not reset, because
// FillUserCatalogues runs one count through all its catalogues; objects appended before a failure
// stay on the chart and stay counted.
int16_t ReadTextCatalogue(const char* path, int16_t index, int32_t& counter) {
  TextFile file;
  const TextFile::Status status = file.Open(path);
  if (status == TextFile::kMissing) {
    ReportFailure(5222, path, -1);
    return -1;
  }
  if (status != TextFile::kOpen) {
    ReportFailure(5223, path, -1);
    return -1;
  }
  const LastChartState& chart = ChartState();
  int16_t failure = 0;
  // The callback returns true to go on to the next line, whether or not the object was drawn, and
  // false to stop with `failure` set. Such a stop still counts as a complete walk, so `failure`
  // must be looked at as well as the result.
  const bool complete = WalkCatalogueLines([&](int kind) {
    CatalogueObject o;
    failure = ReadObjectFields(kind, &o);
    if (failure != 0) return false;
    double magnitude = o.magnitude;
    if (kind == 0) {
      if (magnitude > chart.starLimit) return true;
      // A magnitude not given arrives as -100 and so passes the test above. Such a star is left
      // out unless the limit is 1000 or more, and is then drawn as if of magnitude 9.
      if (magnitude <= -10.0) {
        if (chart.starLimit < 1000.0) return true;
        magnitude = 9.0;
      }
    } else if (kind == 8) {
      // Kind 8 without a magnitude also needs a limit of 1000 or more, but is stored as -1000 and
      // not given a drawable value. The kinds other than 0 and 8 have no magnitude test here.
      if (magnitude <= -100.0) {
        if (chart.deepSkyLimit < 1000.0) return true;
        magnitude = -1000.0;
      } else if (chart.deepSkyLimit < 1000.0 && magnitude > chart.deepSkyLimit) {
        return true;
      }
    }
    double x = 0, y = 0;
    Project(o.ra, o.dec, &x, &y);
    // Tested before the record is built, so objects off the chart cost neither a place in the list
    // nor a count.
    if (OutsideChart(x, y)) return true;
    DrawnObject d{};
    d.x = static_cast<float>(x);
    d.y = static_cast<float>(y);
    d.kind = static_cast<int16_t>(kind);
    d.source = SourceUserCatalogue;
    d.ra = static_cast<float>(o.ra);
    d.dec = static_cast<float>(o.dec);
    d.magnitude = static_cast<float>(magnitude);
    SetName(&d, o.name);
    d.userCatalogue = index;
    // A text object has no description block to point to; ReadCompiledCatalogue stores the block's
    // offset here.
    d.position = -1;
    if (kind == 0) {
      // The letter is judged after the limit and chart tests, so an unknown one stops the fill
      // just when its star would be drawn.
      const int colour = ColourClassFromSpectral(o.spectral);
      if (colour < 0) {
        failure = 5226;
        return false;
      }
      // For stars the two size fields hold the drawn size and the colour class, not an extent in
      // tenths of an arcminute as for the other kinds.
      d.size1 = StarSizeFromMagnitude(magnitude);
      d.size2 = static_cast<int16_t>(colour);
      d.code = static_cast<uint8_t>(o.spectral);
    } else {
      d.size1 = Tenths(o.major);
      d.size2 = Tenths(o.minor);
      d.positionAngle = ClampedInt16(o.positionAngle);
    }
    // A refused append ends the whole fill with message 109, since later objects would have no
    // place either.
    if (!AppendObject(d)) {
      failure = 109;
      return false;
    }
    ++counter;
    return true;
  });
  // The walk is incomplete when a line is too long for the reader. No callback has set a failure
  // then, so the message is given here.
  if (!complete) failure = 5224;
  if (failure == 109) {
    ReportFailure(109, path, LineCounter());
    return -1;
  }
  if (failure != 0) {
    // The line that failed, an overlong one included (the reader counts it).
    ReportFailure(failure, path, LineCounter());
    return -1;
  }
  return 0;
}

// Reads the header, then either the zones the chart touches or the whole run of records, and hands
// each record to `place`. Returns and counter work as in ReadTextCatalogue, but failures carry -1
// for the line.
int16_t ReadCompiledCatalogue(const char* path, int16_t index, int32_t& counter) {
  CompiledFile file;
  if (!file.Open(path)) {
    ReportFailure(5223, path, -1);
    return -1;
  }
  const auto damaged = [&]() {
    ReportFailure(5382, path, -1);
    return static_cast<int16_t>(-1);
  };
  if (!file.ReadHeader()) return damaged();
  int16_t kind = 0;
  if (!CompiledKind(file.type_, &kind)) return 0;  // a type the chart does not know: nothing
  const LastChartState& chart = ChartState();
  // Type 16 is drawn as kind 0 like type 1, yet is held to the deep-sky limit along with the other
  // types.
  const double limit = file.type_ == 1 ? chart.starLimit : chart.deepSkyLimit;

  // One record; false stops the fill (the message is stored).
  int16_t failure = 0;
  const auto place = [&](const CompiledRecord& r) {
    // A damaged record (a value that is no number) is not drawn: an unknown
    // magnitude is never brighter than the limit.
    if (!std::isfinite(r.ra) || !std::isfinite(r.dec) || !std::isfinite(r.magnitude) ||
        !std::isfinite(r.major) || !std::isfinite(r.minor)) {
      return true;
    }
    // Applies to every type, unlike the text reader, which tests kinds 0 and 8 alone.
    if (r.magnitude > limit) return true;
    double x = 0, y = 0;
    Project(r.ra, r.dec, &x, &y);
    if (OutsideChart(x, y)) return true;
    DrawnObject d{};
    d.x = static_cast<float>(x);
    d.y = static_cast<float>(y);
    d.kind = kind;
    d.source = SourceUserCatalogue;
    d.ra = r.ra;
    d.dec = r.dec;
    d.magnitude = r.magnitude;
    d.userCatalogue = index;
    // The offset of the object's description block, which InfoCompiledCatalogueObject takes to
    // show its fields.
    d.position = r.description;
    if (file.type_ == 1 || file.type_ == 16) {
      const int colour = ColourClassFromSpectral(static_cast<char>(r.spectral));
      if (colour < 0) {
        failure = 5383;
        return false;
      }
      d.size1 = StarSizeFromMagnitude(r.magnitude);
      d.size2 = static_cast<int16_t>(colour);
      d.code = r.spectral;
    } else if (file.type_ == 2) {
      d.size1 = Tenths(r.major);
      d.size2 = Tenths(r.minor);
      d.positionAngle = SaturatedInt16(NearestInt(r.positionAngle));
    } else {
      // A size of -1 or less means none and is kept as -1; through Tenths it would become -10. A
      // size of 0.5' is stored as 5.
      d.size1 = r.major <= -1.0f ? -1 : Tenths(r.major);
      d.size2 = r.minor <= -1.0f ? -1 : Tenths(r.minor);
      d.positionAngle = r.positionAngle <= -1 ? -1 : r.positionAngle;
    }
    if (!AppendObject(d)) {
      failure = 109;
      return false;
    }
    ++counter;
    return true;
  };

  CompiledRecord record;
  if (file.zoned()) {
    for (int hour = 0; hour < kZoneHours; ++hour) {
      for (int band = 0; band < kZoneBands; ++band) {
        // Zones the chart does not touch are skipped without reading their table entry.
        if (chart.zoneMask[hour][band] == 0) continue;
        int32_t first = 0, count = 0;
        // A table entry is 8 bytes, the offset of the zone's first record and then their number,
        // so band 3 lies 24 bytes into its hour's table. The number is checked against the bytes
        // left in the file before the loop, in 64 bits because the product can pass the 32-bit
        // range.
        if (!file.Seek(static_cast<int64_t>(file.zoneTables_[hour]) + 8 * band) ||
            !file.ReadI32(&first) || !file.ReadI32(&count) || count < 0 ||
            static_cast<int64_t>(count) * kCompiledRecordSize > file.size() - first ||
            !file.Seek(first)) {
          return damaged();
        }
        for (int32_t i = 0; i < count; ++i) {
          if (!file.ReadRecord(&record)) return damaged();
          if (!place(record)) {
            ReportFailure(failure, path, -1);
            return -1;
          }
        }
      }
    }
  } else {
    // Without zones the records follow one another from dataStart_; each is read and `place` drops
    // those off the chart.
    if (!file.Seek(file.dataStart_)) return damaged();
    for (int32_t i = 0; i < file.count_; ++i) {
      if (!file.ReadRecord(&record)) return damaged();
      if (!place(record)) {
        ReportFailure(failure, path, -1);
        return -1;
      }
    }
  }
  return 0;
}

int16_t ReadUserCatalogue(const char* path, int16_t index, int32_t& counter) {
  // -1 is a missing file, -2 an unreadable one, 0 a text catalogue and a positive value a compiled
  // one.
  const int format = CatalogueFormat(path);
  if (format == -1) {
    ReportFailure(5222, path, -1);
    return -1;
  }
  if (format == -2) {
    ReportFailure(5223, path, -1);
    return -1;
  }
  return format > 0 ? ReadCompiledCatalogue(path, index, counter)
                    : ReadTextCatalogue(path, index, counter);
}

int16_t FillUserCatalogues(const char* listPath, int32_t& appended) {
  appended = 0;
  std::vector<ListEntry> entries;
  const ListStatus status = ReadCatalogueList(listPath, &entries);
  // Having no list is normal and leaves the chart without user catalogues; a list that is there
  // but cannot be read is a failure.
  if (status == ListStatus::kMissing) return 0;
  if (status == ListStatus::kUnreadable) return Fail(5221);
  for (const ListEntry& entry : entries) {
    // Tested before `fits`, so a hidden catalogue beyond the numbering does not stop the chart.
    if (!entry.shown) continue;
    if (!entry.fits) {
      // The chart numbers at most 256 catalogues: say which one it cannot
      // hold instead of dropping it unseen.
      ReportFailure(5223, entry.path, entry.lineNumber);
      return -1;
    }
    // The reader has already stored its message. Later catalogues are not tried, and `appended`
    // keeps the objects placed so far.
    if (ReadUserCatalogue(entry.path.c_str(), entry.index, appended) != 0) return -1;
  }
  return 0;
}

namespace {

// The name field's value of the description block at the current position,
// formatted as the information shows it (without the prefix); false on a
// short read.
bool ReadBlockName(CompiledFile& file, std::string* name, bool* hasName) {
  // The block opens with a length and that many bytes, which are passed over; a negative length is
  // refused, as it would move the position backwards.
  int16_t length = 0;
  if (!file.ReadI16(&length) || length < 0 || !file.Skip(length)) return false;
  *hasName = false;
  for (size_t i = 0; i < file.fields_.size(); ++i) {
    std::string value;
    bool hasValue = false;
    // Reading goes on after the name is found, because the next block begins where the last value
    // ends and SearchCompiled reads the blocks in sequence.
    if (!file.ReadValue(file.fields_[i].type, &value, &hasValue)) return false;
    if (static_cast<int>(i) == file.nameField_ && hasValue) {
      *name = value;
      *hasName = true;
    }
  }
  return true;
}

// -1 read failure, 0 not found, 1 found.
int SearchCompiled(const std::string& path, const std::string& wanted, double* ra, double* dec) {
  // Works in two steps: the description blocks are read in order until a name matches, then the
  // record belonging to that block is fetched for its coordinates. `wanted` must already be in
  // lower case with the final sigma folded.
  CompiledFile file;
  if (!file.Open(path) || !file.ReadHeader()) return -1;
  if (file.fieldCount_ > kMaxDescriptionFields) return -1;
  if (file.fieldCount_ < 1 || file.nameField_ < 0) return 0;
  if (!file.Seek(file.descriptions_)) return -1;
  int64_t matchOffset = -1;
  int32_t match = -1;
  for (int32_t j = 0; j < file.count_; ++j) {
    // Taken before the block is read, since reading moves the position and zoned records refer to
    // the start of the block.
    const int64_t blockOffset = file.position();
    std::string name;
    bool hasName = false;
    if (!ReadBlockName(file, &name, &hasName)) return -1;
    if (!hasName) continue;
    if (FoldFinalSigma(LowerUserText(UserTextToUtf8(name))) == wanted) {
      matchOffset = blockOffset;
      match = j;
      break;
    }
  }
  if (match < 0) return 0;
  CompiledRecord record;
  if (!file.zoned()) {
    // Without zones, records and descriptions share one order, so match 3 is the record 3 *
    // kCompiledRecordSize bytes after dataStart_.
    if (!file.Seek(file.dataStart_ + static_cast<int64_t>(match) * kCompiledRecordSize) ||
        !file.ReadRecord(&record)) {
      return -1;
    }
    *ra = record.ra;
    *dec = record.dec;
    return 1;
  }
  // In a zoned file the records are grouped by zone and the match number does not lead to one.
  // Every zone is scanned, with no regard to the chart's mask, for the record that points to the
  // matching block.
  for (int hour = 0; hour < kZoneHours; ++hour) {
    for (int band = 0; band < kZoneBands; ++band) {
      int32_t first = 0, count = 0;
      if (!file.Seek(static_cast<int64_t>(file.zoneTables_[hour]) + 8 * band) ||
          !file.ReadI32(&first) || !file.ReadI32(&count) || count < 0 || !file.Seek(first)) {
        return -1;
      }
      for (int32_t i = 0; i < count; ++i) {
        if (!file.ReadRecord(&record)) return -1;
        if (record.description == matchOffset) {
          *ra = record.ra;
          *dec = record.dec;
          return 1;
        }
      }
    }
  }
  return 0;  // named in the descriptions but without a record: not found
}

// -1 read or format failure, 0 not found, 1 found.
int SearchText(const std::string& path, const std::string& wanted, double* ra, double* dec) {
  TextFile file;
  if (file.Open(path.c_str()) != TextFile::kOpen) return -1;
  int found = 0;
  const bool complete = WalkCatalogueLines([&](int kind) {
    CatalogueObject o;
    // A bad line before the match makes the search fail; one after it is not reached.
    if (ReadObjectFields(kind, &o) != 0) {
      found = -1;
      return false;
    }
    if (FoldFinalSigma(LowerUserText(UserTextToUtf8(o.name))) != wanted) return true;
    *ra = o.ra;
    *dec = o.dec;
    found = 1;
    return false;
  });
  return complete ? found : -1;
}

}  // namespace

}  // namespace helvo

using helvo::CompiledFile;

// Returns 0, or -1 without storing a message. *kind becomes 2 for a compiled catalogue and 1 for a
// text one; *count is written just for the compiled kind, so a caller must look at *kind first.
int16_t GetUserCatalogueInfo(const char* path, char title[128], int16_t* kind, int32_t* count) {
  if (path == nullptr || title == nullptr || kind == nullptr || count == nullptr) return -1;
  const int format = helvo::CatalogueFormat(path);
  if (format < 0) return -1;
  std::string text;
  if (format > 0) {
    CompiledFile file;
    if (!file.Open(path) || !file.ReadHeader()) return -1;
    text = helvo::UserTextToUtf8(file.title_);
    *kind = 2;
    *count = file.count_;
  } else {
    helvo::TextFile file;
    if (file.Open(path) != helvo::TextFile::kOpen) return -1;
    const bool complete = helvo::WalkCatalogueLines(
        [](int) { return true; },
        [&text](const char* line) {
          const char* dollar = std::strchr(line, '$');
          text = dollar != nullptr ? dollar + 1 : "";
          // Trims in place, which leaves the string at its old size; the next line cuts it at the
          // new terminator. "  Stars" goes from 7 bytes to 5.
          helvo::CopyTrimLeft(text.data(), text.c_str());
          text.resize(std::strlen(text.c_str()));
          text = helvo::UserTextToUtf8(text);
          return false;  // the first title line is the title
        });
    if (!complete) return -1;
    *kind = 1;
  }
  helvo::PutUserText(text, title, 128);
  return 0;
}

// `offset` is the position stored in the drawn object. Returns 0, -1 on a failure, or -2 when the
// catalogue has no description fields.
int16_t InfoCompiledCatalogueObject(const char* path, int32_t offset, char description[8192],
                                    char name[104]) {
  if (path == nullptr || description == nullptr || name == nullptr) return -1;
  CompiledFile file;
  if (!file.Open(path) || !file.ReadHeader()) return -1;
  if (file.fieldCount_ > helvo::kMaxDescriptionFields) return -1;
  if (file.fieldCount_ < 1) return -2;
  int16_t length = 0;
  if (!file.Seek(offset) || !file.ReadI16(&length) || length < 0 || !file.Skip(length)) return -1;
  std::string text;
  std::string objectName;
  bool named = false;
  for (size_t i = 0; i < file.fields_.size(); ++i) {
    std::string value;
    bool hasValue = false;
    // Read even when it turns out to hold no value, so that the next field is read from its own
    // place.
    if (!file.ReadValue(file.fields_[i].type, &value, &hasValue)) return -1;
    if (!hasValue) continue;
    // Each text as its maker spelt it: names, prefix and values may each be
    // in either encoding.
    const std::string letters = helvo::UserTextToUtf8(value);
    text += helvo::UserTextToUtf8(file.fields_[i].name) + ": " + letters + "\n";
    if (static_cast<int>(i) == file.nameField_) {
      objectName = helvo::UserTextToUtf8(file.prefix_) + letters;
      named = true;
    }
  }
  helvo::PutUserText(text, description, 8192);
  // Capacity 0 asks for the name uncut, so the test below sees its real length. A name of 104
  // bytes or more, or an object without one, leaves the caller's buffer as it was.
  const std::string nameBytes = helvo::UserTextForField(objectName, 0);
  if (named && nameBytes.size() < 104) {
    std::memset(name, 0, 104);
    std::memcpy(name, nameBytes.data(), nameBytes.size());
  }
  return 0;
}

// Returns 0 with the coordinates of the first match in list order, -2 when there is no list or no
// match, and -1 on a failure; ra and dec are written on a match alone. The catalogues' names are
// lower-cased before comparing but this one is not, so it must come in lower case.
int16_t SearchUserCatalogues(const char* listPath, const char* name, double* ra, double* dec) {
  if (listPath == nullptr || name == nullptr || ra == nullptr || dec == nullptr) return -1;
  std::vector<helvo::ListEntry> entries;
  const helvo::ListStatus status = helvo::ReadCatalogueList(listPath, &entries);
  if (status == helvo::ListStatus::kMissing) return -2;
  if (status == helvo::ListStatus::kUnreadable) return -1;
  // The name as the program gives it, in either encoding, compared letter
  // for letter with the names as their catalogues spell them (the final
  // sigma folded on both sides).
  const std::string wanted = helvo::FoldFinalSigma(helvo::UserTextToUtf8(name));
  for (const helvo::ListEntry& entry : entries) {
    if (!entry.shown) continue;
    if (!entry.fits) return -1;
    const int format = helvo::CatalogueFormat(entry.path);
    if (format < 0) return -1;
    double foundRa = 0, foundDec = 0;
    const int found = format > 0 ? helvo::SearchCompiled(entry.path, wanted, &foundRa, &foundDec)
                                 : helvo::SearchText(entry.path, wanted, &foundRa, &foundDec);
    // A catalogue that cannot be read ends the search, even if a later one holds the name.
    if (found < 0) return -1;
    if (found > 0) {
      *ra = foundRa;
      *dec = foundDec;
      return 0;
    }
  }
  return -2;
}
