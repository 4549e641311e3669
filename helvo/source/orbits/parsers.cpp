// Parsers of the published orbital element formats into AC files.
// Columns are counted from 1, as the format descriptions count them.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "helvo.h"
#include "orbits/acfile.h"
#include "orbits/numtext.h"
#include "textreader.h"

namespace helvo {

namespace {

// Validated numeric field: the slice must pass IsNumberField.
bool NumberColumns(std::string_view line, int first, int last, double* value) {
  return NumberFieldValue(Columns(line, first, last), value);
}

// The same with every blank removed first (Bowell columns).
bool CompactNumberColumns(std::string_view line, int first, int last, double* value) {
  std::string field(Columns(line, first, last));
  CopyWithoutBlanks(field.data(), field.c_str());
  field.resize(std::strlen(field.c_str()));
  // Blank columns hold no number; reading them as 0 would give a = 0, e = 0.
  return !field.empty() && NumberFieldValue(field, value);
}

// The Bowell (astorb) format is fixed columns with one blank between the
// fields read. A number that spills over its blank runs into the next field
// ("80.2869810.588620"): read by columns it would give two wrong elements
// that look sound, so the line is refused instead.
bool BowellFieldsApart(std::string_view line) {
  // Before H, G and what follows G; after the epoch, M, the argument of
  // perihelion, the node, i, e and a.
  static constexpr int kBlanks[] = {41, 47, 53, 114, 125, 136, 147, 157, 168, 181};
  for (const int column : kBlanks) {
    if (line[static_cast<size_t>(column - 1)] != ' ') return false;
  }
  return true;
}

bool IntegerColumns(std::string_view line, int first, int last, int32_t* value) {
  const std::string field(Columns(line, first, last));
  if (!IsIntegerField(field.c_str())) return false;
  *value = IntegerValue(field);
  return true;
}

std::string Trimmed(std::string_view text) {
  std::string copy(text);
  CopyTrim(copy.data(), copy.c_str());
  copy.resize(std::strlen(copy.c_str()));
  return copy;
}

// '1'..'9' are 1..9; any other character its code minus 55 ('A' 10 .. 'V' 31).
int PackedDigit(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  return static_cast<unsigned char>(c) - 55;
}

// The epoch of an MPCORB line: packed in columns 21-25, or else spelt out
// in columns 195-202 of the long form. False for a date off the calendar.
bool MpcAsteroidEpoch(std::string_view line, double* epoch) {
  const char century = line.size() >= 21 ? line[20] : ' ';
  if (century == 'I' || century == 'J' || century == 'K') {
    const double year = 1800 + 100 * (century - 'I') + IntegerValue(Columns(line, 22, 23));
    const int month = line.size() >= 24 ? PackedDigit(line[23]) : 0;
    const int day = line.size() >= 25 ? PackedDigit(line[24]) : 0;
    return JulianDayOfDecimalDate(year, month, day, epoch);
  }
  if (line.size() < 201) return JulianDayOfDecimalDate(2000, 1, 1, epoch);
  const int year = IntegerValue(Columns(line, 195, 198));
  const std::string_view monthText = Columns(line, 199, 200);
  const int month = IntegerValue(monthText);
  if (monthText == "0 " || line.size() == 201 || month == 0) {
    return JulianDayOfDecimalDate(year, 6, 30, epoch);
  }
  return JulianDayOfDecimalDate(year, month, IntegerValue(Columns(line, 201, 202)), epoch);
}

LineResult MpcAsteroidLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 36) return LineResult::kNext;
  const std::string_view anomaly = Columns(line, 27, 35);
  // Header lines have no number there, and neither has a blank line: an
  // empty field passes the number test but holds no element.
  Elements e;
  if (!NumberFieldValue(anomaly, &e.meanAnomaly) || anomaly.find_first_not_of(' ') == std::string_view::npos) {
    return LineResult::kNext;
  }
  // The elements run to column 103; a line that stops before is cut short.
  if (line.size() < 103) return LineResult::kBadLine;

  AcRecord r = TemplateAcRecord(true);
  e.h = DecimalValue(Columns(line, 9, 13));
  e.g = DecimalValue(Columns(line, 15, 19));
  if (!NumberColumns(line, 93, 103, &e.semiMajorAxis) ||
      !NumberColumns(line, 71, 79, &e.eccentricity) ||
      !NumberColumns(line, 38, 46, &e.argPerihelion) || !NumberColumns(line, 49, 57, &e.node) ||
      !NumberColumns(line, 60, 68, &e.inclination)) {
    return LineResult::kBadLine;
  }
  if (!MpcAsteroidEpoch(line, &e.epoch)) return LineResult::kBadLine;
  std::string name;
  if (!ParseDesignation(line.size() >= 167 ? line.substr(166) : std::string_view(), &e.number,
                        &name)) {
    return LineResult::kBadLine;
  }
  SetAcName(&r, name);
  return parser.Write(r, e);
}

LineResult MpcCometLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 104) return LineResult::kBadLine;
  AcRecord r = TemplateAcRecord(false);
  Elements e;
  if (!JulianDayOfDecimalDate(IntegerValue(Columns(line, 15, 18)),
                              IntegerValue(Columns(line, 20, 21)),
                              DecimalValue(Columns(line, 23, 29)), &e.perihelionTime)) {
    return LineResult::kBadLine;
  }
  e.perihelion = DecimalValue(Columns(line, 32, 39));
  e.eccentricity = DecimalValue(Columns(line, 42, 49));
  e.argPerihelion = DecimalValue(Columns(line, 52, 59));
  e.node = DecimalValue(Columns(line, 62, 69));
  e.inclination = DecimalValue(Columns(line, 72, 79));
  // Old comets carry no epoch (blank columns): their elements hold at the
  // perihelion passage.
  if (Trimmed(Columns(line, 82, 89)).empty()) {
    e.epoch = e.perihelionTime;
  } else if (!JulianDayOfDecimalDate(IntegerValue(Columns(line, 82, 85)),
                                     IntegerValue(Columns(line, 86, 87)),
                                     IntegerValue(Columns(line, 88, 89)), &e.epoch)) {
    return LineResult::kBadLine;
  }
  e.h = DecimalValue(Columns(line, 91, 95));
  e.g = DecimalValue(Columns(line, 97, 101));
  e.magnitudeLaw = 0;
  SetAcName(&r, line.substr(102));
  return parser.Write(r, e);
}

// ---- IAU circulars ----

bool Token(std::string* token) {
  if (NextBlankToken() != 1) return false;
  *token = TokenBuffer();
  return true;
}

bool Keyword(const char* expected) {
  std::string token;
  return Token(&token) && token == expected;
}

bool NumberToken(double* value) {
  std::string token;
  if (!Token(&token)) return false;
  *value = DecimalValue(token);
  return true;
}

bool SkipTokens(int count) {
  std::string token;
  for (int i = 0; i < count; ++i) {
    if (!Token(&token)) return false;
  }
  return true;
}

// "jan" .. "dec" by the first three letters in any case; 0 for other words.
int MonthOfName(std::string_view word) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  if (word.size() < 3) return 0;
  char prefix[4] = {0};
  for (int i = 0; i < 3; ++i) {
    const char c = word[static_cast<size_t>(i)];
    prefix[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (int m = 0; m < 12; ++m) {
    if (std::strcmp(prefix, kMonths[m]) == 0) return m + 1;
  }
  return 0;
}

// The element lines after an Epoch line, asteroid form.
bool IauAsteroidElements(ElementParser& parser, Elements* e) {
  if (!parser.NextLine() || !Keyword("M") || !NumberToken(&e->meanAnomaly)) return false;
  if (!parser.NextLine() || !SkipTokens(2) || !Keyword("Peri.") ||
      !NumberToken(&e->argPerihelion)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("a") || !NumberToken(&e->semiMajorAxis) ||
      !Keyword("Node") || !NumberToken(&e->node)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("e") || !NumberToken(&e->eccentricity) ||
      !Keyword("Incl.") || !NumberToken(&e->inclination)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("P") || !SkipTokens(1) || !Keyword("H") ||
      !NumberToken(&e->h) || !Keyword("G") || !NumberToken(&e->g)) {
    return false;
  }
  e->magnitudeLaw = 0;
  return true;
}

bool IauCometElements(ElementParser& parser, Elements* e) {
  double year = 0, day = 0;
  std::string monthName;
  if (!parser.NextLine() || !Keyword("T") || !NumberToken(&year) || !Token(&monthName) ||
      !NumberToken(&day)) {
    return false;
  }
  const int month = MonthOfName(monthName);
  if (month == 0) return false;
  if (!JulianDayOfDecimalDate(year, month, day, &e->perihelionTime)) return false;
  if (!parser.NextLine() || !Keyword("q") || !NumberToken(&e->perihelion)) return false;
  if (!parser.NextLine() || !SkipTokens(2) || !Keyword("Peri.") ||
      !NumberToken(&e->argPerihelion)) {
    return false;
  }
  if (!parser.NextLine() || !SkipTokens(2) || !Keyword("Node") || !NumberToken(&e->node)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("e") || !NumberToken(&e->eccentricity) ||
      !Keyword("Incl.") || !NumberToken(&e->inclination)) {
    return false;
  }
  e->h = -1000.0;
  e->g = -1000.0;
  e->magnitudeLaw = 0;
  return true;
}

// ---- TheSky ----

bool PipeField(std::string* field) {
  if (NextCharToken('|') != 1) return false;
  *field = TokenBuffer();
  return true;
}

bool PipeNumber(double* value) {
  std::string field;
  if (!PipeField(&field)) return false;
  *value = DecimalValue(field);
  return true;
}

LineResult TheSkyAsteroidLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 119) return LineResult::kBadLine;
  AcRecord r = TemplateAcRecord(true);
  Elements e;
  std::string field;
  if (!PipeField(&field)) return LineResult::kBadLine;
  std::string designation = Trimmed(field);
  if (designation.size() > kAcNameCapacity - 1) designation.resize(kAcNameCapacity - 1);
  if (!designation.empty() && designation[0] >= '0' && designation[0] <= '9') {
    const size_t blank = designation.find(' ');
    const std::string digits = designation.substr(0, blank);
    int32_t number = 0;
    if (!ParseInt32(digits, &number)) return LineResult::kBadLine;
    e.number = number;
    SetAcName(&r, blank == std::string::npos ? std::string() : designation.substr(blank + 1));
  } else {
    SetAcName(&r, designation);
  }
  if (!PipeField(&field)) return LineResult::kBadLine;
  const std::string year(Columns(field, 1, 4)), month(Columns(field, 6, 7)),
      day(Columns(field, 9, 15));
  if (!IsIntegerField(year.c_str()) || !IsIntegerField(month.c_str()) ||
      !IsNumberField(day.c_str())) {
    return LineResult::kBadLine;
  }
  if (!JulianDayOfDecimalDate(IntegerValue(year), IntegerValue(month), DecimalValue(day),
                              &e.epoch)) {
    return LineResult::kBadLine;
  }
  if (!PipeNumber(&e.eccentricity) || !PipeNumber(&e.semiMajorAxis) ||
      !PipeNumber(&e.inclination) || !PipeNumber(&e.node) || !PipeNumber(&e.argPerihelion) ||
      !PipeField(&field) || !PipeNumber(&e.meanAnomaly) || !PipeNumber(&e.h) || !PipeNumber(&e.g)) {
    return LineResult::kBadLine;
  }
  e.magnitudeLaw = 0;
  return parser.Write(r, e);
}

LineResult TheSkyCometLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 125) return LineResult::kBadLine;
  AcRecord r = TemplateAcRecord(false);
  Elements e;
  std::string field;
  if (!PipeField(&field)) return LineResult::kBadLine;
  SetAcName(&r, Trimmed(field));
  if (!PipeField(&field) || !PipeField(&field)) return LineResult::kBadLine;
  if (!JulianDayOfDecimalDate(IntegerValue(Columns(field, 1, 4)),
                              IntegerValue(Columns(field, 5, 6)),
                              DecimalValue(Columns(field, 7, 13)), &e.perihelionTime)) {
    return LineResult::kBadLine;
  }
  if (!PipeNumber(&e.perihelion) || !PipeNumber(&e.eccentricity) || !PipeNumber(&e.argPerihelion) || !PipeNumber(&e.node) ||
      !PipeNumber(&e.inclination) || !PipeNumber(&e.h) || !PipeNumber(&e.g)) {
    return LineResult::kBadLine;
  }
  JulianDayOfDecimalDate(2000, 1, 1, &e.epoch);
  e.magnitudeLaw = 2;
  return parser.Write(r, e);
}

LineResult BowellLine(ElementParser& p, int16_t maxLines) {
  if (maxLines > 0 && LineCounter() > maxLines) return LineResult::kStop;
  const std::string_view line = p.Line();
  if (line.size() < 266) return LineResult::kNext;
  if (!BowellFieldsApart(line)) return LineResult::kBadLine;
  AcRecord r = TemplateAcRecord(true);
  Elements e;
  if (!CompactNumberColumns(line, 115, 124, &e.meanAnomaly) ||
      !CompactNumberColumns(line, 126, 135, &e.argPerihelion) ||
      !CompactNumberColumns(line, 137, 146, &e.node) ||
      !CompactNumberColumns(line, 148, 156, &e.inclination) ||
      !CompactNumberColumns(line, 158, 167, &e.eccentricity) ||
      !CompactNumberColumns(line, 169, 180, &e.semiMajorAxis)) {
    return LineResult::kBadLine;
  }
  int32_t year = 0, month = 0, day = 0;
  if (!IntegerColumns(line, 106, 109, &year) || !IntegerColumns(line, 110, 111, &month) ||
      !IntegerColumns(line, 112, 113, &day)) {
    return LineResult::kBadLine;
  }
  if (!JulianDayOfDecimalDate(year, month, day, &e.epoch)) return LineResult::kBadLine;
  const std::string number = Trimmed(Columns(line, 1, 5));
  int32_t value = 0;
  if (!number.empty() && IsIntegerField(number.c_str()) && ParseInt32(number, &value)) {
    e.number = value;
  }
  SetAcName(&r, Trimmed(Columns(line, 7, 24)));
  if (!CompactNumberColumns(line, 42, 46, &e.h) || !CompactNumberColumns(line, 48, 52, &e.g)) {
    return LineResult::kBadLine;
  }
  e.magnitudeLaw = 0;
  return p.Write(r, e);
}

// The IAU circular blocks: the line before an Epoch line names the object,
// so the handler keeps it from one call to the next.
ElementParser::Handler IauHandler(bool asteroids) {
  return [asteroids, previous = std::string()](ElementParser& p) mutable {
    std::string first;
    if (!Token(&first)) return LineResult::kNext;  // blank-only lines are not remembered
    if (first != "Epoch") {
      previous = std::string(p.Line());
      return LineResult::kNext;
    }
    AcRecord r = TemplateAcRecord(asteroids);
    Elements e;
    if (asteroids) {
      std::string name;
      if (!ParseDesignation(previous, &e.number, &name)) return LineResult::kBadLine;
      SetAcName(&r, name);
    } else {
      std::string name = previous;
      CopyTrimLeft(name.data(), name.c_str());
      name.resize(std::strlen(name.c_str()));
      if (name.size() > kAcNameCapacity - 1) name.resize(kAcNameCapacity - 1);
      CopyTrimRight(name.data(), name.c_str());
      name.resize(std::strlen(name.c_str()));
      SetAcName(&r, name);
    }
    std::string token;
    do {
      if (!Token(&token)) return LineResult::kBadLine;  // no "JDT"
    } while (token != "JDT");
    if (!NumberToken(&e.epoch)) return LineResult::kBadLine;
    const bool ok = asteroids ? IauAsteroidElements(p, &e) : IauCometElements(p, &e);
    if (!ok) return LineResult::kBadLine;
    const LineResult written = p.Write(r, e);
    if (written != LineResult::kNext) return written;
    previous = std::string(p.Line());
    return LineResult::kNext;
  };
}

}  // namespace

ElementParser::Handler FormatHandler(int16_t format, int16_t kind) {
  switch (format) {
    case AcFormatMpc: return kind != 0 ? MpcAsteroidLine : MpcCometLine;
    case AcFormatIau: return IauHandler(kind != 0);
    case AcFormatTheSky: return kind != 0 ? TheSkyAsteroidLine : TheSkyCometLine;
    case AcFormatBowell: return [kind](ElementParser& p) { return BowellLine(p, kind); };
    case AcFormatKivra: return KivraHandler(kind != 0);
    default: return {};
  }
}

}  // namespace helvo

namespace {

int16_t ParseToFile(int16_t format, int16_t kind, const char* inputPath, const char* outputPath,
                    int32_t* lineNumber) {
  helvo::ElementParser parser;
  return parser.Run(inputPath, outputPath, lineNumber, helvo::FormatHandler(format, kind));
}

}  // namespace

int16_t ParseACmpc(int16_t kind, const char* inputPath, const char* outputPath, int32_t* lineNumber) {
  return ParseToFile(AcFormatMpc, kind, inputPath, outputPath, lineNumber);
}

int16_t ParseACiau(int16_t kind, const char* inputPath, const char* outputPath, int32_t* lineNumber) {
  return ParseToFile(AcFormatIau, kind, inputPath, outputPath, lineNumber);
}

int16_t ParseACTheSky(int16_t kind, const char* inputPath, const char* outputPath, int32_t* lineNumber) {
  return ParseToFile(AcFormatTheSky, kind, inputPath, outputPath, lineNumber);
}

int16_t ParseACBowell(int16_t maxLines, const char* inputPath, const char* outputPath, int32_t* lineNumber) {
  return ParseToFile(AcFormatBowell, maxLines, inputPath, outputPath, lineNumber);
}

int16_t ParseACKivra(int16_t kind, const char* inputPath, const char* outputPath, int32_t* lineNumber) {
  return ParseToFile(AcFormatKivra, kind, inputPath, outputPath, lineNumber);
}

int16_t ParseACRecords(int16_t format, int16_t kind, const char* inputPath, AcRecordSink sink, void* user,
                       int32_t* lineNumber) {
  helvo::ElementParser::Handler handler = helvo::FormatHandler(format, kind);
  if (!handler || sink == nullptr) return helvo::kParseNoInput;
  helvo::ElementParser parser;
  return parser.Run(
      inputPath, [sink, user](const AcRecord& record) { return sink(&record, user) != 0; }, lineNumber, handler);
}
