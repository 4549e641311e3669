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

bool CommaField(std::string* field) {
  if (NextCharToken(',') != 1) return false;
  *field = TokenBuffer();
  return true;
}

bool NumberField(double* value) {
  std::string field;
  return CommaField(&field) && NumberFieldValue(field, value);
}

// The optional magnitude law after G; law 0 when the line ends there.
bool OptionalLaw(int16_t* law) {
  std::string field;
  *law = 0;
  if (!CommaField(&field)) return true;
  int32_t value = 0;
  if (!ParseInt32(field, &value) || value < -32768 || value > 32767) return false;
  *law = static_cast<int16_t>(value);
  return true;
}

std::string TrimBoth(const std::string& text) {
  std::string copy = text;
  CopyTrim(copy.data(), copy.c_str());
  copy.resize(std::strlen(copy.c_str()));
  return copy;
}

LineResult KivraLine(ElementParser& parser, bool asteroids) {
  const std::string_view line = parser.Line();
  if (line[0] == '#' || line[0] == '$') return LineResult::kNext;
  std::string keyword;
  if (!CommaField(&keyword)) return LineResult::kBadLine;
  if (asteroids ? (keyword != "orbite asteroide" && keyword != "asteroid orbit")
                : (keyword != "orbite comete" && keyword != "comet orbit")) {
    return LineResult::kNext;
  }
  AcRecord r = TemplateAcRecord(asteroids);
  Elements e;
  std::string field;
  if (!CommaField(&field)) return LineResult::kBadLine;
  field = TrimBoth(field);
  if (field.empty() || (field.front() != '"' && field.back() != '"')) return LineResult::kBadLine;
  std::string name = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string();
  if (name.size() > kAcNameCapacity - 1) name.resize(kAcNameCapacity - 1);
  if (!asteroids) name = TrimBoth(name);
  SetAcName(&r, name);

  if (asteroids) {
    if (!CommaField(&field)) return LineResult::kBadLine;
    int32_t number = 0;
    const bool written = IsIntegerField(field.c_str());
    if (written) {
      if (!ParseInt32(field, &number)) return LineResult::kBadLine;
      e.number = number;
      if (!NumberField(&e.semiMajorAxis)) return LineResult::kBadLine;
    } else if (!NumberFieldValue(field, &e.semiMajorAxis)) {
      return LineResult::kBadLine;
    }
    if (!NumberField(&e.eccentricity) || !NumberField(&e.inclination) || !NumberField(&e.node) ||
        !NumberField(&e.argPerihelion) || !NumberField(&e.epoch) ||
        !NumberField(&e.meanAnomaly)) {
      return LineResult::kBadLine;
    }
    if (written) {
      if (!NumberField(&e.h) || !NumberField(&e.g) || !OptionalLaw(&e.magnitudeLaw)) {
        return LineResult::kBadLine;
      }
    } else {
      // Short form: a last field "\"n<digits>..." may carry the number.
      if (!CommaField(&field)) return LineResult::kBadLine;
      std::string extra = field;
      CopyTrimLeft(extra.data(), extra.c_str());
      extra.resize(std::strlen(extra.c_str()));
      if (extra.size() >= 5 && extra[0] == '"' && extra[1] == 'n') {
        size_t end = 3;
        while (end < extra.size() && extra[end] >= '0' && extra[end] <= '9') ++end;
        int32_t number = 0;
        if (end > 3 && ParseInt32(std::string_view(extra).substr(3, end - 3), &number)) {
          e.number = number;
        }
      }
      e.h = -1000.0;
      e.g = -1000.0;
    }
  } else {
    if (!NumberField(&e.perihelion) || !NumberField(&e.eccentricity) || !NumberField(&e.inclination) || !NumberField(&e.node) ||
        !NumberField(&e.argPerihelion) || !NumberField(&e.perihelionTime) ||
        !NumberField(&e.epoch)) {
      return LineResult::kBadLine;
    }
    if (!CommaField(&field)) return LineResult::kBadLine;
    std::string rest = field;
    CopyTrimLeft(rest.data(), rest.c_str());
    if (rest[0] == '"') {
      e.h = -1000.0;
      e.g = -1000.0;
    } else {
      if (!NumberFieldValue(field, &e.h) || !NumberField(&e.g) || !OptionalLaw(&e.magnitudeLaw)) {
        return LineResult::kBadLine;
      }
    }
  }
  return parser.Write(r, e);
}

}  // namespace

ElementParser::Handler KivraHandler(bool asteroids) {
  return [asteroids](ElementParser& p) { return KivraLine(p, asteroids); };
}

}  // namespace helvo

int16_t ExportACKivra(int16_t asteroids, int16_t filter, int16_t append, const char* acPath,
                      const char* textPath) {
  if (acPath == nullptr || textPath == nullptr) return -1;
  const std::string resolved = helvo::ResolveFullPath(acPath);
  std::FILE* ac = resolved.empty() ? nullptr : std::fopen(resolved.c_str(), "rb");
  if (ac == nullptr) return -1;
  std::FILE* text = std::fopen(textPath, append != 0 ? "ab" : "wb");
  if (text == nullptr) {
    std::fclose(ac);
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
    // every record after it.
    const helvo::Elements e = helvo::ElementsOf(r);
    if (!helvo::PhysicalElements(e, asteroids != 0)) continue;
    bool hadComma = false;
    std::string line = asteroids != 0 ? helvo::AsteroidLine(r, e, &hadComma)
                                      : helvo::CometLine(r, e, &hadComma);
    if (e.magnitudeLaw != 0) line += "," + std::to_string(e.magnitudeLaw);
    line += "\r\n";
    if (hadComma) ++commaNames;
    if (std::fwrite(line.data(), 1, line.size(), text) != line.size()) {
      writeFailed = true;
      break;
    }
  }
  std::fclose(ac);
  if (std::fclose(text) != 0) writeFailed = true;
  if (writeFailed) return -3;
  return static_cast<int16_t>(commaNames > 32767 ? 32767 : commaNames);
}
