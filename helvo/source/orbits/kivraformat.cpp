// The program's own element text: one comma-separated line per object.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "filelookup.h"
#include "helvo.h"
#include "orbits/acfile.h"
#include "orbits/numtext.h"
#include "textreader.h"

namespace helvo {

namespace {

std::string Quoted(const char* name, bool* hadComma) {
  // At most kAcNameCapacity - 1 characters are taken, so a name buffer with no terminator is not
  // read past its end.
  std::string text(name, strnlen(name, kAcNameCapacity - 1));
  *hadComma = false;
  for (char& c : text) {
    if (c == ',') {  // the format has no escape: a comma would split the name
      c = ' ';
      *hadComma = true;
    }
  }
  return "\"" + text + "\"";
}

// The order of the values is the file format: KivraLine reads them back by position alone, so a
// change here needs the same change there.
std::string AsteroidLine(const AcRecord& r, const Elements& e, bool* hadComma) {
  std::string line = "asteroid orbit," + Quoted(r.name, hadComma) + "," + std::to_string(e.number);
  for (const auto& [value, decimals] :
       {std::pair{e.semiMajorAxis, kDistanceDecimals}, {e.eccentricity, kEccentricityDecimals},
        {e.inclination, kAngleDecimals}, {e.node, kAngleDecimals},
        {e.argPerihelion, kAngleDecimals}, {e.epoch, kDayDecimals},
        {e.meanAnomaly, kAngleDecimals}, {e.h, kMagnitudeDecimals}, {e.g, kMagnitudeDecimals}}) {
    line += "," + FixedText(value, decimals);
  }
  return line;
}

// Unlike an asteroid line, this has no number after the name, and it gives perihelion distance and
// time in place of semi-major axis and mean anomaly.
std::string CometLine(const AcRecord& r, const Elements& e, bool* hadComma) {
  std::string line = "comet orbit," + Quoted(r.name, hadComma);
  for (const auto& [value, decimals] :
       {std::pair{e.perihelion, kDistanceDecimals}, {e.eccentricity, kEccentricityDecimals},
        {e.inclination, kAngleDecimals}, {e.node, kAngleDecimals},
        {e.argPerihelion, kAngleDecimals}, {e.perihelionTime, kDayDecimals},
        {e.epoch, kDayDecimals}, {e.h, kMagnitudeDecimals}, {e.g, kMagnitudeDecimals}}) {
    line += "," + FixedText(value, decimals);
  }
  return line;
}

// The comma-separated fields of a line. The writer never leaves a field
// empty, so an empty one (",,") is damage that would shift every later
// field into the place of another.
class CommaFields {
 public:
  explicit CommaFields(std::string_view line) : fields_(line, ',') {}
  // False both for an empty field and at the end of the line, so a caller treats a missing field
  // and a blank one alike.
  bool Text(std::string* field) {
    std::string_view view;
    if (fields_.Take(&view) != DelimitedFields::Next::kField) return false;
    *field = std::string(view);
    return true;
  }
  bool Number(double* value) {
    std::string_view view;
    return fields_.Take(&view) == DelimitedFields::Next::kField && WholeNumber(view, value) == FieldValue::kNumber;
  }
  // The optional magnitude law after G; law 0 when the line ends there.
  bool OptionalLaw(int16_t* law) {
    std::string_view view;
    *law = 0;
    switch (fields_.Take(&view)) {
      case DelimitedFields::Next::kEnd: return true;
      case DelimitedFields::Next::kEmpty: return false;
      case DelimitedFields::Next::kField: break;
    }
    int32_t value = 0;
    // The range is checked before the cast: 32768 would otherwise wrap to -32768 and pass as
    // another law.
    if (!ParseInt32(view, &value) || value < -32768 || value > 32767) return false;
    *law = static_cast<int16_t>(value);
    return true;
  }

 private:
  DelimitedFields fields_;
};

std::string TrimBoth(const std::string& text) {
  std::string copy = text;
  // The trim works within the copy's own buffer; the resize then drops what is left behind the new
  // terminator.
  CopyTrim(copy.data(), copy.c_str());
  copy.resize(std::strlen(copy.c_str()));
  return copy;
}

// Reads one line into a template record and a set of elements, then hands both to the parser.
// Comments and lines of the other kind give kNext, while a line of the wanted kind that cannot be
// read in full gives kBadLine.
LineResult KivraLine(ElementParser& parser, bool asteroids) {
  const std::string_view line = parser.Line();
  if (line[0] == '#' || line[0] == '$') return LineResult::kNext;
  CommaFields fields(line);
  std::string keyword;
  if (!fields.Text(&keyword)) return LineResult::kBadLine;
  // Both the French and the English keywords are read, though the writer uses only the English
  // ones. Skipping the other kind lets asteroids and comets share one file, as an appending export
  // can produce.
  if (asteroids ? (keyword != "orbite asteroide" && keyword != "asteroid orbit")
                : (keyword != "orbite comete" && keyword != "comet orbit")) {
    return LineResult::kNext;
  }
  AcRecord r = TemplateAcRecord(asteroids);
  Elements e;
  std::string field;
  if (!fields.Text(&field)) return LineResult::kBadLine;
  field = TrimBoth(field);
  // The writer puts a quote at each end: a name with one of them only was
  // cut or run into (a name read as its text without a first and last
  // character would lose a letter).
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return LineResult::kBadLine;
  std::string name = field.substr(1, field.size() - 2);
  if (name.size() > kAcNameCapacity - 1) name.resize(kAcNameCapacity - 1);
  if (!asteroids) name = TrimBoth(name);
  SetAcName(&r, name);

  if (asteroids) {
    if (!fields.Text(&field)) return LineResult::kBadLine;
    int32_t number = 0;
    // The field after the name decides the form. In "Ceres",1,2.767 the 1 is an integer, so it is
    // the number and the semi-major axis follows; in "Ceres",2.767,0.078 the field is itself the
    // semi-major axis and no number has been given.
    const bool written = IsIntegerField(field.c_str());
    if (written) {
      if (!ParseInt32(field, &number)) return LineResult::kBadLine;
      e.number = number;
      if (!fields.Number(&e.semiMajorAxis)) return LineResult::kBadLine;
    } else if (WholeNumber(field, &e.semiMajorAxis) != FieldValue::kNumber) {
      return LineResult::kBadLine;
    }
    if (!fields.Number(&e.eccentricity) || !fields.Number(&e.inclination) || !fields.Number(&e.node) ||
        !fields.Number(&e.argPerihelion) || !fields.Number(&e.epoch) || !fields.Number(&e.meanAnomaly)) {
      return LineResult::kBadLine;
    }
    if (written) {
      if (!fields.Number(&e.h) || !fields.Number(&e.g) || !fields.OptionalLaw(&e.magnitudeLaw)) {
        return LineResult::kBadLine;
      }
    } else {
      // Short form: a last field "\"n<digits>..." may carry the number.
      if (!fields.Text(&field)) return LineResult::kBadLine;
      std::string extra = field;
      CopyTrimLeft(extra.data(), extra.c_str());
      extra.resize(std::strlen(extra.c_str()));
      // The character after the n is skipped unchecked, and digits are read from index 3. For
      // "n.433 the scan stops at 6 and substr(3, 3) gives 433. Without digits the number keeps its
      // default and the line is still accepted.
      if (extra.size() >= 5 && extra[0] == '"' && extra[1] == 'n') {
        size_t end = 3;
        while (end < extra.size() && extra[end] >= '0' && extra[end] <= '9') ++end;
        int32_t number = 0;
        if (end > 3 && ParseInt32(std::string_view(extra).substr(3, end - 3), &number)) {
          e.number = number;
        }
      }
      e.h = kNoMagnitude;
      e.g = kNoMagnitude;
    }
  } else {
    if (!fields.Number(&e.perihelion) || !fields.Number(&e.eccentricity) || !fields.Number(&e.inclination) ||
        !fields.Number(&e.node) || !fields.Number(&e.argPerihelion) || !fields.Number(&e.perihelionTime) ||
        !fields.Number(&e.epoch)) {
      return LineResult::kBadLine;
    }
    if (!fields.Text(&field)) return LineResult::kBadLine;
    std::string rest = field;
    CopyTrimLeft(rest.data(), rest.c_str());
    // After the epoch comes either a quoted field, meaning no magnitudes, or H followed by G and
    // perhaps a law.
    if (rest[0] == '"') {
      e.h = kNoMagnitude;
      e.g = kNoMagnitude;
    } else {
      if (WholeNumber(field, &e.h) != FieldValue::kNumber || !fields.Number(&e.g) ||
          !fields.OptionalLaw(&e.magnitudeLaw)) {
        return LineResult::kBadLine;
      }
    }
  }
  return parser.Write(r, e);
}

}  // namespace

ElementParser::Handler KivraHandler(bool asteroids) {
  // The flag is captured by value because the handler outlives this call.
  return [asteroids](ElementParser& p) { return KivraLine(p, asteroids); };
}

}  // namespace helvo

int16_t ExportACKivra(int16_t asteroids, int16_t filter, int16_t append, const char* acPath,
                      const char* textPath) {
  return ExportACKivraReport(asteroids, filter, append, acPath, textPath, nullptr, nullptr);
}

// Returns the number of names whose commas became spaces, or -1 when the record file cannot be
// opened, -2 for the text file, and -3 when writing fails. After -3 the text file may hold part of
// the lines.
int16_t ExportACKivraReport(int16_t asteroids, int16_t filter, int16_t append, const char* acPath,
                            const char* textPath, AcLeftOutSink leftOut, void* user) {
  if (acPath == nullptr || textPath == nullptr) return -1;
  const std::string resolved = helvo::ResolveFullPath(acPath);
  std::FILE* ac = resolved.empty() ? nullptr : std::fopen(resolved.c_str(), "rb");
  if (ac == nullptr) return -1;
  // Binary mode keeps the "\r\n" added below as it is; Windows text mode would turn it into
  // "\r\r\n".
  std::FILE* text = std::fopen(textPath, append != 0 ? "ab" : "wb");
  if (text == nullptr) {
    // Saved because fclose may overwrite the errno that tells why the open failed.
    const int error = errno;
    std::fclose(ac);
    errno = error;
    return -2;
  }
  int32_t commaNames = 0;
  bool writeFailed = false;
  unsigned char bytes[helvo::kAcRecordSize];
  while (std::fread(bytes, 1, helvo::kAcRecordSize, ac) == static_cast<size_t>(helvo::kAcRecordSize)) {
    AcRecord r;
    helvo::DecodeAcRecord(bytes, &r);
    if (r.inUse == 0) continue;
    if ((r.isAsteroid != 0) != (asteroids != 0)) continue;
    if (filter == 1 && r.hidden == 1) continue;
    // A damaged record (a number that is not finite, or elements no orbit
    // has) is left out: the parser would refuse its line and, with it,
    // every record after it. The caller is told which.
    const helvo::Elements e = helvo::ElementsOf(r);
    const helvo::ElementField refused = helvo::UnphysicalElement(e, asteroids != 0);
    if (refused != helvo::ElementField::kNone) {
      // The record is a local of this loop pass, so the sink must copy what it wants to keep.
      if (leftOut != nullptr) leftOut(&r, static_cast<int16_t>(static_cast<int>(refused) - 1), user);
      continue;
    }
    bool hadComma = false;
    std::string line = asteroids != 0 ? helvo::AsteroidLine(r, e, &hadComma)
                                      : helvo::CometLine(r, e, &hadComma);
    // Law 0 is left off, and OptionalLaw reads a line that ends after G as law 0, so the value
    // survives the round trip.
    if (e.magnitudeLaw != 0) line += "," + std::to_string(e.magnitudeLaw);
    line += "\r\n";
    if (hadComma) ++commaNames;
    if (std::fwrite(line.data(), 1, line.size(), text) != line.size()) {
      writeFailed = true;
      break;
    }
  }
  // The first failure's reason is the one the caller is told.
  int error = writeFailed ? errno : 0;
  std::fclose(ac);
  // fclose writes out what is still buffered, so a full disk may show only here. It stands first
  // in the condition so that the file is closed even after an earlier failure.
  if (std::fclose(text) != 0 && !writeFailed) {
    writeFailed = true;
    error = errno;
  }
  if (writeFailed) {
    errno = error != 0 ? error : EIO;
    return -3;
  }
  // Capped because a negative result means failure: 40000 cast to int16_t would come out as
  // -25536.
  return static_cast<int16_t>(commaNames > 32767 ? 32767 : commaNames);
}
