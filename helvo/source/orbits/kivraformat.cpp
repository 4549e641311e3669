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

std::string AsteroidLine(const AcRecord& r, bool* hadComma) {
  std::string line = "asteroid orbit," + Quoted(r.name, hadComma) + "," + std::to_string(r.number);
  for (const auto& [value, decimals] :
       {std::pair{r.semiMajorAxis, 6}, {r.eccentricity, 8}, {r.inclination, 6}, {r.node, 6},
        {r.argPerihelion, 6}, {r.epoch, 6}, {r.meanAnomaly, 6}, {double{r.h}, 2},
        {double{r.g}, 2}}) {
    line += "," + FixedText(value, decimals);
  }
  return line;
}

std::string CometLine(const AcRecord& r, bool* hadComma) {
  std::string line = "comet orbit," + Quoted(r.name, hadComma);
  for (const auto& [value, decimals] :
       {std::pair{r.perihelion, 6}, {r.eccentricity, 8}, {r.inclination, 6}, {r.node, 6},
        {r.argPerihelion, 6}, {r.perihelionTime, 6}, {r.epoch, 6}, {double{r.h}, 2},
        {double{r.g}, 2}}) {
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
  if (!CommaField(&field) || !IsNumberField(field.c_str())) return false;
  *value = DecimalValue(field);
  return true;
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
      r.number = number;
      if (!NumberField(&r.semiMajorAxis)) return LineResult::kBadLine;
    } else {
      if (!IsNumberField(field.c_str())) return LineResult::kBadLine;
      r.semiMajorAxis = DecimalValue(field);
    }
    if (!NumberField(&r.eccentricity) || !NumberField(&r.inclination) || !NumberField(&r.node) ||
        !NumberField(&r.argPerihelion) || !NumberField(&r.epoch) ||
        !NumberField(&r.meanAnomaly) || r.meanAnomaly < 0.0 || r.meanAnomaly > 360.0) {
      return LineResult::kBadLine;
    }
    if (written) {
      double h = 0, g = 0;
      if (!NumberField(&h) || !NumberField(&g) || !OptionalLaw(&r.magnitudeLaw)) {
        return LineResult::kBadLine;
      }
      r.h = static_cast<float>(h);
      r.g = static_cast<float>(g);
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
          r.number = number;
        }
      }
      r.h = -1000.0f;
      r.g = -1000.0f;
    }
  } else {
    if (!NumberField(&r.perihelion) || r.perihelion < 0.0 || r.perihelion > 1000.0 ||
        !NumberField(&r.eccentricity) || !NumberField(&r.inclination) || !NumberField(&r.node) ||
        !NumberField(&r.argPerihelion) || !NumberField(&r.perihelionTime) ||
        !NumberField(&r.epoch)) {
      return LineResult::kBadLine;
    }
    if (!CommaField(&field)) return LineResult::kBadLine;
    std::string rest = field;
    CopyTrimLeft(rest.data(), rest.c_str());
    if (rest[0] == '"') {
      r.h = -1000.0f;
      r.g = -1000.0f;
    } else {
      double g = 0;
      if (!IsNumberField(field.c_str()) || !NumberField(&g) || !OptionalLaw(&r.magnitudeLaw)) {
        return LineResult::kBadLine;
      }
      r.h = static_cast<float>(DecimalValue(field));
      r.g = static_cast<float>(g);
    }
  }
  return parser.Write(r) ? LineResult::kNext : LineResult::kWriteFailed;
}

}  // namespace

}  // namespace helvo

int16_t ParseACKivra(int16_t kind, const char* inputPath, const char* outputPath,
                     int32_t* lineNumber) {
  helvo::ElementParser parser;
  return parser.Run(inputPath, outputPath, lineNumber, [kind](helvo::ElementParser& p) {
    return helvo::KivraLine(p, kind != 0);
  });
}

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
    bool hadComma = false;
    std::string line = asteroids != 0 ? helvo::AsteroidLine(r, &hadComma)
                                      : helvo::CometLine(r, &hadComma);
    if (r.magnitudeLaw != 0) line += "," + std::to_string(r.magnitudeLaw);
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
