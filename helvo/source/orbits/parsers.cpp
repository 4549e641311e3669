// Parsers of the published orbital element formats into AC files.
// Columns are counted from 1, as the format descriptions count them.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "helvo.h"
#include "orbits/acfile.h"
#include "orbits/numtext.h"
#include "textreader.h"

namespace helvo {

namespace {

// A numeric field of a fixed-column line that must hold a number.
bool ElementColumns(std::string_view line, int first, int last, double* value) {
  return ColumnNumber(line, first, last, value) == FieldValue::kNumber;
}

// H or G of a fixed-column line: blank columns are no magnitude, which the
// positions then leave unknown, rather than 0.0, which would draw the object
// as if it were among the brightest of the sky.
bool MagnitudeColumns(std::string_view line, int first, int last, double* value) {
  switch (ColumnNumber(line, first, last, value)) {
    case FieldValue::kNumber: return true;
    case FieldValue::kBlank: *value = kNoMagnitude; return true;
    case FieldValue::kDamaged: break;
  }
  return false;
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

// A comet's name as every reader keeps it: without blanks before, cut to
// 47 characters, without blanks after.
std::string CometName(std::string_view text) {
  std::string name(text);
  CopyTrimLeft(name.data(), name.c_str());
  name.resize(std::strlen(name.c_str()));
  if (name.size() > kAcNameCapacity - 1) name.resize(kAcNameCapacity - 1);
  CopyTrimRight(name.data(), name.c_str());
  name.resize(std::strlen(name.c_str()));
  return name;
}

// ---- MPCORB ----

// A month or a day of the MPC's packed dates: '1'..'9' are 1..9, 'A'..'V'
// 10..31; 0 for any other character.
int PackedDayOrMonth(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'V') return c - 'A' + 10;
  return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The MPC's packed date, five characters: the first two digits of the year
// as a letter (I 18, J 19, K 20), the last two as digits, then the month and
// the day as packed digits ("K205V" is 2020 May 31, "J969U" 1996 September
// 30). False for any other text, so that a damaged epoch is never read as
// another date.
bool PackedDate(std::string_view text, double* jd) {
  if (text.size() != 5) return false;
  int hundreds = 0;
  switch (text[0]) {
    case 'I': hundreds = 18; break;
    case 'J': hundreds = 19; break;
    case 'K': hundreds = 20; break;
    default: return false;
  }
  if (!IsDigit(text[1]) || !IsDigit(text[2])) return false;
  const int month = PackedDayOrMonth(text[3]);
  const int day = PackedDayOrMonth(text[4]);
  if (month == 0 || day == 0) return false;
  const int year = hundreds * 100 + (text[1] - '0') * 10 + (text[2] - '0');
  return JulianDayOfDecimalDate(year, month, day, jd);
}

// The number fields of an MPCORB line (H, G, M, the argument, the node, i,
// e, n, a) and the blank columns that set the first four fields apart.
struct ColumnSpan {
  int first, last;
};
constexpr ColumnSpan kMpcNumberFields[] = {{9, 13},  {15, 19}, {27, 35}, {38, 46}, {49, 57},
                                           {60, 68}, {71, 79}, {81, 91}, {93, 103}};
constexpr int kMpcStartSeparators[] = {8, 14, 20, 26};
// Number fields that make a line an element line, though one of them or two
// be damaged; a line of text never has so many numbers standing alone in
// these columns, the column headings and the dashes have none.
constexpr int kMpcElementLineNumbers = 3;

// Whether a line is an element line, sound or damaged: it starts as one
// (blank columns 8, 14, 20 and 26 around a packed epoch), or three of its
// number fields at least hold a number. Header text, the column headings,
// the dashes and lines of blanks are not; an element line with a letter, a
// tab or blanks in one of its values is, and is then refused at its line by
// the field rule, never skipped as a header.
bool MpcElementLine(std::string_view line) {
  double value = 0;
  if (line.size() >= 26) {
    bool blank = true;
    for (const int column : kMpcStartSeparators) blank = blank && line[static_cast<size_t>(column - 1)] == ' ';
    if (blank && PackedDate(Columns(line, 21, 25), &value)) return true;
  }
  int numbers = 0;
  for (const ColumnSpan& field : kMpcNumberFields) {
    if (ColumnNumber(line, field.first, field.last, &value) == FieldValue::kNumber) ++numbers;
  }
  return numbers >= kMpcElementLineNumbers;
}

// The line of dashes under the column headings, which ends the header of
// MPCORB.DAT.
bool DashLine(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view body = line.substr(first, line.find_last_not_of(' ') - first + 1);
  return body.size() >= 10 && body.find_first_not_of('-') == std::string_view::npos;
}

// The readable designation, columns 167-194, names every object of the
// MPC's files: "(2) Pallas" (the number right-aligned to column 174) or a
// provisional designation such as "2014 AA". The MPC pads it with blanks to
// column 194 when the date of the last observation follows (195-202), and
// ends the line right after it when none follows. A line that ends before
// column 194 has been cut inside the designation, or before it, when it
// holds none, ends in a blank, gives a number with nothing after it (every
// numbered object has a name or a designation there), or is the last line
// of the data without its line end: a download cut short in its last line,
// whose record would otherwise carry a partial name or none at all. A line
// the MPC ends after the designation has its line end.
constexpr int kMpcDesignationFirst = 167;
constexpr int kMpcDesignationLast = 194;
bool MpcDesignationWhole(std::string_view line, bool lineEnded, int32_t number, const std::string& name) {
  const std::string_view field = Columns(line, kMpcDesignationFirst, kMpcDesignationLast);
  if (field.find_first_not_of(' ') == std::string_view::npos) return false;
  if (line.size() >= static_cast<size_t>(kMpcDesignationLast)) return true;
  return lineEnded && line.back() != ' ' && !(number >= 0 && name.empty());
}

// One MPCORB line. Header lines are the lines that are not element lines;
// the header ends at the line of dashes, or, in the MPC's extracts that
// have no header, at the first element line. From there on every line but
// a blank one (the file puts blank lines between its sections) must be an
// element line: a line cut short or turned into tabs is damage, refused at
// its line, not a header skipped that would leave a record out unsaid.
LineResult MpcAsteroidLine(ElementParser& parser, bool* headerEnded) {
  const std::string_view line = parser.Line();
  if (line.find_first_not_of(' ') == std::string_view::npos) return LineResult::kNext;
  if (!MpcElementLine(line)) {
    if (DashLine(line)) {
      *headerEnded = true;
      return LineResult::kNext;
    }
    return *headerEnded ? LineResult::kBadLine : LineResult::kNext;
  }
  *headerEnded = true;
  // The elements run to column 103; a line that stops before is cut short.
  if (line.size() < 103) return LineResult::kBadLine;

  // Every number with its separator columns: the blank columns between the
  // fields of the format are checked as the neighbours of the fields read
  // (8, 14, 20, 26, 36-37, 47-48, 58-59, 69-70, 80, 92, 104).
  AcRecord r = TemplateAcRecord(true);
  Elements e;
  if (!MagnitudeColumns(line, 9, 13, &e.h) || !MagnitudeColumns(line, 15, 19, &e.g) ||
      !ElementColumns(line, 27, 35, &e.meanAnomaly) || !ElementColumns(line, 38, 46, &e.argPerihelion) ||
      !ElementColumns(line, 49, 57, &e.node) || !ElementColumns(line, 60, 68, &e.inclination) ||
      !ElementColumns(line, 71, 79, &e.eccentricity) || !ElementColumns(line, 93, 103, &e.semiMajorAxis)) {
    return LineResult::kBadLine;
  }
  if (!BlankAround(line, 21, 25) || !PackedDate(Columns(line, 21, 25), &e.epoch)) return LineResult::kBadLine;
  std::string name;
  if (!ParseDesignation(line.size() >= 167 ? line.substr(166) : std::string_view(), &e.number,
                        &name) ||
      !MpcDesignationWhole(line, parser.LineEnded(), e.number, name)) {
    return LineResult::kBadLine;
  }
  SetAcName(&r, name);
  return parser.Write(r, e);
}

ElementParser::Handler MpcAsteroidHandler() {
  return [headerEnded = false](ElementParser& p) mutable { return MpcAsteroidLine(p, &headerEnded); };
}

// The parts of a date written as whole numbers (year, month, day).
bool DateOfColumns(std::string_view line, int yearFirst, int monthFirst, int dayFirst, int dayLast,
                   bool wholeDay, double* jd) {
  double year = 0, month = 0, day = 0;
  if (!WholeInteger(Columns(line, yearFirst, monthFirst - 1), &year) ||
      !WholeInteger(Columns(line, monthFirst, dayFirst - 1), &month)) {
    return false;
  }
  const std::string_view dayText = Columns(line, dayFirst, dayLast);
  if (wholeDay ? !WholeInteger(dayText, &day) : WholeNumber(dayText, &day) != FieldValue::kNumber) return false;
  return JulianDayOfDecimalDate(year, month, day, jd);
}

// The one-line comet format of the MPC: T in 15-29 (year, month, decimal
// day, each apart), q in 31-39, e 42-49, the argument 52-59, the node
// 62-69, i 72-79, the epoch 82-89 (YYYYMMDD), H 92-95, G 97-100 and the
// name from 103. q fills column 31 from 10 AU on: read from column 32
// only, a comet with q = 10.95 AU (C/2014 UN271) would be stored with
// q = 0.95 AU.
LineResult MpcCometLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 104) return LineResult::kBadLine;
  AcRecord r = TemplateAcRecord(false);
  Elements e;
  if (!BlankAround(line, 15, 18) || !BlankAround(line, 20, 21) || !BlankAround(line, 23, 29) ||
      !DateOfColumns(line, 15, 20, 23, 29, false, &e.perihelionTime)) {
    return LineResult::kBadLine;
  }
  if (!ElementColumns(line, 31, 39, &e.perihelion) || !ElementColumns(line, 42, 49, &e.eccentricity) ||
      !ElementColumns(line, 52, 59, &e.argPerihelion) || !ElementColumns(line, 62, 69, &e.node) ||
      !ElementColumns(line, 72, 79, &e.inclination) || !BlankAround(line, 82, 89)) {
    return LineResult::kBadLine;
  }
  // Old comets carry no epoch (blank columns): their elements hold at the
  // perihelion passage.
  if (Trimmed(Columns(line, 82, 89)).empty()) {
    e.epoch = e.perihelionTime;
  } else if (!DateOfColumns(line, 82, 86, 88, 89, true, &e.epoch)) {
    return LineResult::kBadLine;
  }
  if (!MagnitudeColumns(line, 91, 95, &e.h) || !MagnitudeColumns(line, 97, 101, &e.g)) {
    return LineResult::kBadLine;
  }
  e.magnitudeLaw = 0;
  // The name field is padded with blanks up to the reference: without them,
  // as every other reader keeps a comet's name.
  SetAcName(&r, CometName(line.substr(102)));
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

// A number token, and the line it stands on for the element it gives.
bool NumberToken(double* value, ElementLines* lines = nullptr, ElementField field = ElementField::kNone) {
  std::string token;
  if (!Token(&token) || WholeNumber(token, value) != FieldValue::kNumber) return false;
  if (lines != nullptr) (*lines)[static_cast<size_t>(field)] = LineCounter();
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
bool IauAsteroidElements(ElementParser& parser, Elements* e, ElementLines* at) {
  using F = ElementField;
  if (!parser.NextLine() || !Keyword("M") || !NumberToken(&e->meanAnomaly, at, F::kMeanAnomaly)) return false;
  if (!parser.NextLine() || !SkipTokens(2) || !Keyword("Peri.") ||
      !NumberToken(&e->argPerihelion, at, F::kArgPerihelion)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("a") || !NumberToken(&e->semiMajorAxis, at, F::kSemiMajorAxis) ||
      !Keyword("Node") || !NumberToken(&e->node, at, F::kNode)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("e") || !NumberToken(&e->eccentricity, at, F::kEccentricity) ||
      !Keyword("Incl.") || !NumberToken(&e->inclination, at, F::kInclination)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("P") || !SkipTokens(1) || !Keyword("H") ||
      !NumberToken(&e->h, at, F::kH) || !Keyword("G") || !NumberToken(&e->g, at, F::kG)) {
    return false;
  }
  e->magnitudeLaw = 0;
  return true;
}

bool IauCometElements(ElementParser& parser, Elements* e, ElementLines* at) {
  using F = ElementField;
  double year = 0, day = 0;
  std::string monthName;
  if (!parser.NextLine() || !Keyword("T") || !NumberToken(&year) || !Token(&monthName) ||
      !NumberToken(&day, at, F::kPerihelionTime)) {
    return false;
  }
  const int month = MonthOfName(monthName);
  if (month == 0) return false;
  if (!JulianDayOfDecimalDate(year, month, day, &e->perihelionTime)) return false;
  if (!parser.NextLine() || !Keyword("q") || !NumberToken(&e->perihelion, at, F::kPerihelion)) return false;
  if (!parser.NextLine() || !SkipTokens(2) || !Keyword("Peri.") ||
      !NumberToken(&e->argPerihelion, at, F::kArgPerihelion)) {
    return false;
  }
  if (!parser.NextLine() || !SkipTokens(2) || !Keyword("Node") || !NumberToken(&e->node, at, F::kNode)) {
    return false;
  }
  if (!parser.NextLine() || !Keyword("e") || !NumberToken(&e->eccentricity, at, F::kEccentricity) ||
      !Keyword("Incl.") || !NumberToken(&e->inclination, at, F::kInclination)) {
    return false;
  }
  e->h = kNoMagnitude;
  e->g = kNoMagnitude;
  e->magnitudeLaw = 0;
  return true;
}

// ---- TheSky ----

// The '|'-separated fields of a TheSky line: every field must be there and
// none may be empty, or every later field would be read into the place of
// another.
bool PipeField(DelimitedFields& fields, std::string_view* field) {
  return fields.Take(field) == DelimitedFields::Next::kField;
}

bool PipeNumber(DelimitedFields& fields, double* value) {
  std::string_view field;
  return PipeField(fields, &field) && WholeNumber(field, value) == FieldValue::kNumber;
}

// A date written in one field: the year, the month and the decimal day at
// the given characters (from 1), the day running to the field's end.
bool PipeDate(std::string_view field, int monthFirst, int dayFirst, double* jd) {
  return DateOfColumns(field, 1, monthFirst, dayFirst, static_cast<int>(field.size()), false, jd);
}

LineResult TheSkyAsteroidLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 119) return LineResult::kBadLine;
  DelimitedFields fields(line, '|');
  AcRecord r = TemplateAcRecord(true);
  Elements e;
  std::string_view field;
  if (!PipeField(fields, &field)) return LineResult::kBadLine;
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
  // The epoch: year, month and day apart ("2020 05 31.0000000").
  if (!PipeField(fields, &field) || field.size() < 9 || !BlankAround(field, 6, 7) ||
      !PipeDate(field, 6, 9, &e.epoch)) {
    return LineResult::kBadLine;
  }
  if (!PipeNumber(fields, &e.eccentricity) || !PipeNumber(fields, &e.semiMajorAxis) ||
      !PipeNumber(fields, &e.inclination) || !PipeNumber(fields, &e.node) ||
      !PipeNumber(fields, &e.argPerihelion) || !PipeField(fields, &field) ||
      !PipeNumber(fields, &e.meanAnomaly) || !PipeNumber(fields, &e.h) || !PipeNumber(fields, &e.g)) {
    return LineResult::kBadLine;
  }
  e.magnitudeLaw = 0;
  return parser.Write(r, e);
}

LineResult TheSkyCometLine(ElementParser& parser) {
  const std::string_view line = parser.Line();
  if (line.size() < 125) return LineResult::kBadLine;
  DelimitedFields fields(line, '|');
  AcRecord r = TemplateAcRecord(false);
  Elements e;
  std::string_view field;
  if (!PipeField(fields, &field)) return LineResult::kBadLine;
  SetAcName(&r, CometName(field));
  // T written together ("19970329.6333").
  if (!PipeField(fields, &field) || !PipeField(fields, &field) || field.size() < 7 ||
      !PipeDate(field, 5, 7, &e.perihelionTime)) {
    return LineResult::kBadLine;
  }
  if (!PipeNumber(fields, &e.perihelion) || !PipeNumber(fields, &e.eccentricity) ||
      !PipeNumber(fields, &e.argPerihelion) || !PipeNumber(fields, &e.node) ||
      !PipeNumber(fields, &e.inclination) || !PipeNumber(fields, &e.h) || !PipeNumber(fields, &e.g)) {
    return LineResult::kBadLine;
  }
  JulianDayOfDecimalDate(2000, 1, 1, &e.epoch);
  e.magnitudeLaw = 2;
  return parser.Write(r, e);
}

LineResult BowellLine(ElementParser& p) {
  const std::string_view line = p.Line();
  if (line.size() < 266) return LineResult::kNext;
  // Fixed columns with one blank between the fields read (41, 47, 53, 114,
  // 125, 136, 147, 157, 168, 181): a number that spills over its blank runs
  // into the next field ("80.2869810.588620") and would give two wrong
  // elements that look sound.
  AcRecord r = TemplateAcRecord(true);
  Elements e;
  if (!ElementColumns(line, 115, 124, &e.meanAnomaly) || !ElementColumns(line, 126, 135, &e.argPerihelion) ||
      !ElementColumns(line, 137, 146, &e.node) || !ElementColumns(line, 148, 156, &e.inclination) ||
      !ElementColumns(line, 158, 167, &e.eccentricity) || !ElementColumns(line, 169, 180, &e.semiMajorAxis)) {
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
  if (!ElementColumns(line, 42, 46, &e.h) || !ElementColumns(line, 48, 52, &e.g)) {
    return LineResult::kBadLine;
  }
  e.magnitudeLaw = 0;
  return p.Write(r, e);
}

// The IAU circular blocks: the line before an Epoch line names the object,
// so the handler keeps it, and its number, from one call to the next. A
// refused block is named by the line of the value at fault, which may lie
// before the block's last line.
ElementParser::Handler IauHandler(bool asteroids) {
  return [asteroids, previous = std::string(), previousLine = int32_t{0}](ElementParser& p) mutable {
    std::string first;
    if (!Token(&first)) return LineResult::kNext;  // blank-only lines are not remembered
    if (first != "Epoch") {
      previous = std::string(p.Line());
      previousLine = LineCounter();
      return LineResult::kNext;
    }
    AcRecord r = TemplateAcRecord(asteroids);
    Elements e;
    if (asteroids) {
      std::string name;
      if (!ParseDesignation(previous, &e.number, &name)) {
        return previousLine > 0 ? p.BadLineAt(previousLine) : LineResult::kBadLine;
      }
      SetAcName(&r, name);
    } else {
      SetAcName(&r, CometName(previous));
    }
    std::string token;
    do {
      if (!Token(&token)) return LineResult::kBadLine;  // no "JDT"
    } while (token != "JDT");
    ElementLines lines{};
    if (!NumberToken(&e.epoch, &lines, ElementField::kEpoch)) return LineResult::kBadLine;
    const bool ok = asteroids ? IauAsteroidElements(p, &e, &lines) : IauCometElements(p, &e, &lines);
    if (!ok) return LineResult::kBadLine;
    const LineResult written = p.Write(r, e, &lines);
    if (written != LineResult::kNext) return written;
    previous = std::string(p.Line());
    previousLine = LineCounter();
    return LineResult::kNext;
  };
}

}  // namespace

ElementParser::Handler FormatHandler(int16_t format, int16_t kind) {
  switch (format) {
    case AcFormatMpc: return kind != 0 ? MpcAsteroidHandler() : ElementParser::Handler(MpcCometLine);
    case AcFormatIau: return IauHandler(kind != 0);
    case AcFormatTheSky: return kind != 0 ? TheSkyAsteroidLine : TheSkyCometLine;
    case AcFormatBowell: return BowellLine;
    case AcFormatKivra: return KivraHandler(kind != 0);
    default: return {};
  }
}

}  // namespace helvo

namespace {

// The Bowell parser's kind argument counts the lines to read.
void SetLineLimit(helvo::ElementParser& parser, int16_t format, int16_t kind) {
  if (format == AcFormatBowell && kind > 0) parser.SetLineLimit(kind);
}

int16_t ParseToFile(int16_t format, int16_t kind, const char* inputPath, const char* outputPath,
                    int32_t* lineNumber) {
  helvo::ElementParser parser;
  SetLineLimit(parser, format, kind);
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
  SetLineLimit(parser, format, kind);
  return parser.Run(
      inputPath, [sink, user](const AcRecord& record) { return sink(&record, user) != 0; }, lineNumber, handler);
}
