// The AC file: 179-byte records decoded and encoded field by field, the
// template every parser starts from, and the frame the element parsers share
// (open the input, run the text reader, write records, close on every path).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "helvo.h"

namespace helvo {

constexpr int kAcRecordSize = 179;
constexpr int kAcNameCapacity = 48;  // 47 characters and the terminator

void EncodeAcRecord(const AcRecord& record, unsigned char bytes[kAcRecordSize]);
void DecodeAcRecord(const unsigned char bytes[kAcRecordSize], AcRecord* record);

// The template record: in use, shown nowhere, trajectory off with the day as
// step unit, computed values -1000 (x, y 0), number -1, law 0; kind and the
// kind's zero elements as given.
AcRecord TemplateAcRecord(bool asteroid);

// Copies at most 47 bytes of `name` into the record's name field.
void SetAcName(AcRecord* record, std::string_view name);

// Decimals of the program's own element text: the export writes every
// number with them, and the parsers refuse a value that would not survive
// them, so that an export always reads back whole.
constexpr int kDistanceDecimals = 6;      // a, q
constexpr int kEccentricityDecimals = 8;  // e
constexpr int kAngleDecimals = 6;         // M, the argument, the node, i
constexpr int kDayDecimals = 6;           // T, the epoch
constexpr int kMagnitudeDecimals = 2;     // H, G

// H and G of an object whose magnitude is not known: the positions give it
// no magnitude.
constexpr double kNoMagnitude = -1000.0;

// The numbers of one object as a parser reads them. The fields of the
// packed AcRecord lie at odd offsets, where a pointer or reference to them
// is misaligned, so parsers read into this plain struct and store it at the
// end.
struct Elements {
  int32_t number = -1;
  double meanAnomaly = 0;
  double semiMajorAxis = 0;
  double perihelion = 0;
  double eccentricity = 0;
  double argPerihelion = 0;
  double node = 0;
  double inclination = 0;
  double perihelionTime = 0;
  double epoch = 0;
  double h = kNoMagnitude;
  double g = kNoMagnitude;
  int16_t magnitudeLaw = 0;
};

// The elements of a record, as the export writes them.
Elements ElementsOf(const AcRecord& record);

// The elements of Elements, to name the one a check refuses.
enum class ElementField {
  kNone, kMeanAnomaly, kSemiMajorAxis, kPerihelion, kEccentricity, kArgPerihelion, kNode,
  kInclination, kPerihelionTime, kEpoch, kH, kG, kCount
};

// The line each element was read from, by ElementField, for a format whose
// object spans several lines.
using ElementLines = std::array<int32_t, static_cast<size_t>(ElementField::kCount)>;

// The first element that PhysicalElements refuses, kNone when it accepts
// them (for a perihelion distance a (1 - e) that is not above 0: e when it
// is 1 or more, else a).
ElementField UnphysicalElement(const Elements& elements, bool asteroid);

// False for elements that no orbit has, as read or as the own element text
// would carry them: a number that is not finite, e outside 0 <= e < 100, an
// inclination outside 0..180 degrees, a perihelion distance (q of a comet,
// a (1 - e) of an asteroid) that is not above 0, a comet's q above 1000 AU,
// an asteroid's mean anomaly outside 0..360 degrees, an epoch or a comet's
// perihelion time outside the calendar, H or G beyond the range of a float.
// Every element reader refuses by this one rule, so that whatever one of
// them accepts, the own element text carries and reads back.
bool PhysicalElements(const Elements& elements, bool asteroid);

// Stores the numbers into the record (the name and the flags stay).
void StoreElements(const Elements& elements, AcRecord* record);

// Parser results.
constexpr int16_t kParseOk = 0;
constexpr int16_t kParseNoInput = -1;
constexpr int16_t kParseNoReader = -2;
constexpr int16_t kParseNoOutput = -3;
constexpr int16_t kParseBadLine = -4;
constexpr int16_t kParseEmpty = -5;

// What a format's line handler answers for one line.
enum class LineResult { kNext, kStop, kBadLine, kWriteFailed };

// The common frame of the element parsers: opens the input and the output,
// feeds every non-empty line to the handler (which may read further lines
// itself with NextLine), writes nothing itself, and closes everything on
// every path. A line too long for the reader (2048 characters or more) or
// holding a NUL byte is a format error of that line.
class ElementParser {
 public:
  using Handler = std::function<LineResult(ElementParser&)>;
  // Takes each record in place of the output file; false stops the parse as
  // a failed write would.
  using RecordSink = std::function<bool(const AcRecord&)>;
  int16_t Run(const char* inputPath, const char* outputPath, int32_t* lineNumber,
              const Handler& handler);
  int16_t Run(const char* inputPath, RecordSink sink, int32_t* lineNumber, const Handler& handler);

  // Writes one record; false when the write fails.
  bool Write(const AcRecord& record);
  // Stores the elements into the record and writes it: a format error of
  // the line when the elements are not physical (PhysicalElements), named
  // by the line of the element at fault when `lines` gives them, else by
  // the current line.
  LineResult Write(AcRecord record, const Elements& elements, const ElementLines* lines = nullptr);
  // Names the line of a format error that lies before the current line.
  LineResult BadLineAt(int32_t line) {
    badLine_ = line;
    return LineResult::kBadLine;
  }
  // Lines after the first `lines` are not read (0: no limit): the parse
  // ends before them as at the end of the data.
  void SetLineLimit(int32_t lines) { lineLimit_ = lines; }
  // The current line of the text reader, all of its bytes.
  std::string_view Line() const;
  // Whether the current line had its line end (false for a last line that
  // the data ends in).
  bool LineEnded() const;
  // Reads the next line (empty lines included); false at the end of the data
  // or of the line limit, and on a line that is too long or holds a NUL byte
  // (both format errors of that line).
  bool NextLine();

 private:
  // Opens the input: kParseOk, or the result that ends the parse.
  int16_t OpenInput(const char* inputPath);
  // Feeds the lines to the handler once input and output are open.
  int16_t ReadLines(int32_t* lineNumber, const Handler& handler);
  int16_t Close(int16_t result, int32_t* lineNumber, bool badLine);

  int fd_ = -1;
  std::FILE* output_ = nullptr;
  RecordSink sink_;
  int64_t inputSize_ = 0;
  std::string outputPath_;
  bool readerOpen_ = false;
  int32_t written_ = 0;
  bool lineTooLong_ = false;
  bool nulInLine_ = false;
  int32_t lineLimit_ = 0;
  int32_t badLine_ = 0;  // a format error's line other than the current one
};

// The line handler of a format (AcFormat*) for a parser's kind argument;
// empty for an unknown format.
ElementParser::Handler FormatHandler(int16_t format, int16_t kind);
ElementParser::Handler KivraHandler(bool asteroids);

// The designation of an MPC or IAU asteroid: "(433) Eros" gives 433 and
// "Eros"; a text without a leading '(' is the name and the number stays -1.
// False for a malformed or out-of-range number.
bool ParseDesignation(std::string_view text, int32_t* number, std::string* name);

// Julian day of a calendar date with a decimal day, split into hours,
// minutes and seconds. False, with *jd untouched, for a date that is not on
// the calendar: a year outside -32768..32767 or not whole, a month outside
// 1..12, a day before 1 or after the month's last day (its fraction
// included).
bool JulianDayOfDecimalDate(double year, double month, double day, double* jd);


}  // namespace helvo
