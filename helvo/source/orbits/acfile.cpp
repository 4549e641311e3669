/*
 * Turns element files into AC records and holds the rules that decide which orbital elements are
 * acceptable. A run opens the input, then the output file unless a sink takes the records, feeds
 * lines to a format's handler and ends in Close, which releases what was opened. The handler
 * gathers numbers into Elements and passes them to Write, which checks them, stores them into a
 * record and sends it to the sink or, as encoded bytes, to the file. Format errors travel back as
 * results, with flags and a line number kept in the parser so that Close can report the line. The
 * checks also serve CheckACElements, outside the parser.
 */
#include "orbits/acfile.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "bytes.h"
#include "filelookup.h"
#include "orbits/numtext.h"
#include "textreader.h"
#include "time_internal.h"

namespace helvo {

namespace {

// Low byte first by shifting, so the stored bytes do not depend on the byte order of the machine:
// 0x1234 becomes 34 12.
void PutU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
void PutF32(unsigned char* p, float v) {
  uint32_t bits;
  // Copies the bit pattern rather than converting the value or reading it through a cast pointer,
  // which the aliasing rules forbid.
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(p, bits);
}
void PutF64(unsigned char* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // The low half goes first, so all eight bytes run from least to most significant: 1.0 is stored
  // as six zero bytes, then F0 3F.
  PutU32(p, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
  PutU32(p + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace

// The fields lie end to end without padding: the name fills bytes 5 to 52, the number starts at 5
// + 48 = 53, the first double at 57, and y ends at 175 + 4 = 179, the record size. Changing the
// width of one field moves every offset after it, here and in DecodeAcRecord.
void EncodeAcRecord(const AcRecord& r, unsigned char b[kAcRecordSize]) {
  std::memset(b, 0, kAcRecordSize);
  b[0] = r.inUse;
  b[1] = r.isAsteroid;
  b[2] = r.hidden;
  b[3] = r.showPosition;
  b[4] = r.showTrajectory;
  std::memcpy(b + 5, r.name, kAcNameCapacity);
  // Ends the name even when the record in memory holds 48 bytes without a terminator.
  b[5 + kAcNameCapacity - 1] = 0;
  PutU32(b + 53, static_cast<uint32_t>(r.number));
  PutF64(b + 57, r.meanAnomaly);
  PutF64(b + 65, r.semiMajorAxis);
  PutF64(b + 73, r.perihelion);
  PutF64(b + 81, r.eccentricity);
  PutF64(b + 89, r.argPerihelion);
  PutF64(b + 97, r.node);
  PutF64(b + 105, r.inclination);
  PutF64(b + 113, r.perihelionTime);
  PutF64(b + 121, r.epoch);
  PutF32(b + 129, r.h);
  PutF32(b + 133, r.g);
  PutU16(b + 137, static_cast<uint16_t>(r.magnitudeLaw));
  PutF64(b + 139, r.trajectoryStart);
  PutF64(b + 147, r.trajectoryEnd);
  PutU16(b + 155, static_cast<uint16_t>(r.trajectorySteps));
  PutU16(b + 157, static_cast<uint16_t>(r.trajectoryUnit));
  PutF32(b + 159, r.magnitude);
  PutF32(b + 163, r.ra);
  PutF32(b + 167, r.dec);
  PutF32(b + 171, r.x);
  PutF32(b + 175, r.y);
}

// Reads the same offsets as EncodeAcRecord, so the two must change together. Numbers are taken as
// they stand; the physical checks are not applied here.
void DecodeAcRecord(const unsigned char b[kAcRecordSize], AcRecord* r) {
  r->inUse = b[0];
  r->isAsteroid = b[1];
  r->hidden = b[2];
  r->showPosition = b[3];
  r->showTrajectory = b[4];
  std::memcpy(r->name, b + 5, kAcNameCapacity);
  r->name[kAcNameCapacity - 1] = '\0';  // a damaged file must not leave the name open
  r->number = GetI32(b + 53);
  r->meanAnomaly = GetF64(b + 57);
  r->semiMajorAxis = GetF64(b + 65);
  r->perihelion = GetF64(b + 73);
  r->eccentricity = GetF64(b + 81);
  r->argPerihelion = GetF64(b + 89);
  r->node = GetF64(b + 97);
  r->inclination = GetF64(b + 105);
  r->perihelionTime = GetF64(b + 113);
  r->epoch = GetF64(b + 121);
  r->h = GetF32(b + 129);
  r->g = GetF32(b + 133);
  r->magnitudeLaw = GetI16(b + 137);
  r->trajectoryStart = GetF64(b + 139);
  r->trajectoryEnd = GetF64(b + 147);
  r->trajectorySteps = GetI16(b + 155);
  r->trajectoryUnit = GetI16(b + 157);
  r->magnitude = GetF32(b + 159);
  r->ra = GetF32(b + 163);
  r->dec = GetF32(b + 167);
  r->x = GetF32(b + 171);
  r->y = GetF32(b + 175);
}

AcRecord TemplateAcRecord(bool asteroid) {
  AcRecord r;
  // Clears the name, the elements and the flags in one step; the assignments below set just the
  // values that differ from zero.
  std::memset(&r, 0, sizeof r);
  r.inUse = 1;
  r.isAsteroid = asteroid ? 1 : 0;
  r.number = -1;
  r.h = -1000.0f;
  r.g = -1000.0f;
  r.trajectoryUnit = 3;  // day
  r.magnitude = -1000.0f;
  r.ra = -1000.0f;
  r.dec = -1000.0f;
  return r;
}

// Clearing the whole field first supplies the terminator, since at most 47 of the 48 bytes are
// copied, and leaves no remains of a longer earlier name.
void SetAcName(AcRecord* record, std::string_view name) {
  std::memset(record->name, 0, sizeof record->name);
  const size_t n = name.size() < kAcNameCapacity - 1 ? name.size() : kAcNameCapacity - 1;
  std::memcpy(record->name, name.data(), n);
}

// ---- the parser frame ----

int16_t ElementParser::OpenInput(const char* inputPath) {
  if (inputPath == nullptr) return kParseNoInput;
  const std::string resolved = ResolveFullPath(inputPath);
  if (resolved.empty()) return kParseNoInput;
  fd_ = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return kParseNoInput;
  struct stat info {};
  // A folder can also be opened for reading, so the type is checked on the open descriptor. From
  // here on the descriptor is held, and a failure must go through Close to release it.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return Close(kParseNoInput, nullptr, false);
  inputSize_ = info.st_size;
  return kParseOk;
}

int16_t ElementParser::Run(const char* inputPath, const char* outputPath, int32_t* lineNumber,
                           const Handler& handler) {
  if (outputPath == nullptr || !handler) return kParseNoInput;
  // The input is opened before the output because "wb" empties an existing file: a missing input
  // thus leaves an earlier output untouched.
  const int16_t opened = OpenInput(inputPath);
  if (opened != kParseOk) return opened;
  output_ = std::fopen(outputPath, "wb");
  if (output_ == nullptr) return Close(kParseNoOutput, nullptr, false);
  outputPath_ = outputPath;
  return ReadLines(lineNumber, handler);
}

int16_t ElementParser::Run(const char* inputPath, RecordSink sink, int32_t* lineNumber, const Handler& handler) {
  if (!sink || !handler) return kParseNoInput;
  const int16_t opened = OpenInput(inputPath);
  if (opened != kParseOk) return opened;
  // With a sink set, output_ stays null, so Write never reaches fwrite and Close has no file to
  // close or remove.
  sink_ = std::move(sink);
  return ReadLines(lineNumber, handler);
}

// Drives the handler until the data ends, the handler stops or a line fails. The handler may
// consume more lines itself, so one turn of the loop can cover a whole object of several lines.
int16_t ElementParser::ReadLines(int32_t* lineNumber, const Handler& handler) {
  if (OpenTextReader(fd_, inputSize_, 0, 0) != 1) return Close(kParseNoReader, nullptr, false);
  readerOpen_ = true;
  while (NextLine()) {
    if (Line().empty()) continue;
    const LineResult result = handler(*this);
    // Stopping is not an error: the records written so far still decide between kParseOk and
    // kParseEmpty below.
    if (result == LineResult::kStop) break;
    if (result == LineResult::kBadLine) return Close(kParseBadLine, lineNumber, true);
    if (result == LineResult::kWriteFailed) return Close(kParseNoOutput, nullptr, false);
  }
  // NextLine answers false both at the end of the data and on an unreadable line, so the flags
  // must be looked at before the run may count as complete. This also catches a bad line met
  // inside the handler.
  if (lineTooLong_ || nulInLine_) return Close(kParseBadLine, lineNumber, true);
  return Close(written_ > 0 ? kParseOk : kParseEmpty, nullptr, false);
}

// The one way out once a descriptor is open; it hands back the result so that callers can return
// it directly. The line number is taken first, while the reader is still open, and the reader is
// closed before the descriptor it was given.
int16_t ElementParser::Close(int16_t result, int32_t* lineNumber, bool badLine) {
  if (badLine && lineNumber != nullptr) {
    // The reader counts an overlong line too, so the count names it.
    *lineNumber = badLine_ > 0 ? badLine_ : LineCounter();
  }
  if (readerOpen_) CloseTextReader();
  readerOpen_ = false;
  // Closing flushes buffered records, so a full disc may show only here. fclose stands before the
  // test of the result because it must run for every result. The comparison relies on the order of
  // the codes: it leaves out only kParseEmpty (-5), where no record was written that could be
  // lost.
  if (output_ != nullptr && std::fclose(output_) != 0 && result >= kParseBadLine) {
    result = kParseNoOutput;  // the records did not all reach the disc
  }
  // An output that holds nothing usable goes at once rather than staying
  // behind as a stale temporary file.
  if (output_ != nullptr && (result == kParseNoReader || result == kParseNoOutput)) {
    ::unlink(outputPath_.c_str());
  }
  output_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return result;
}

// Only records that were accepted are counted, since ReadLines takes a count of 0 for an empty
// parse. True from the file branch means that the bytes were handed to the stream; Close finds out
// whether they could be flushed.
bool ElementParser::Write(const AcRecord& record) {
  if (sink_) {
    if (!sink_(record)) return false;
    ++written_;
    return true;
  }
  unsigned char bytes[kAcRecordSize];
  EncodeAcRecord(record, bytes);
  if (std::fwrite(bytes, 1, kAcRecordSize, output_) != static_cast<size_t>(kAcRecordSize)) {
    return false;
  }
  ++written_;
  return true;
}

// The view borrows the reader's text without copying it, so a handler that needs a line after
// calling NextLine should keep its own copy.
std::string_view ElementParser::Line() const {
  return std::string_view(CurrentLine(), static_cast<size_t>(CurrentLineLength()));
}

bool ElementParser::LineEnded() const { return CurrentLineEnded(); }

// The limit is tested before the flags are set, so an overlong line beyond it ends the parse
// normally. With a limit of 10, the eleventh line raises the counter to 11 and is dropped.
bool ElementParser::NextLine() {
  const int result = ReadTextLine();
  // Lines past the limit are not read at all, whatever they hold.
  if (result != kLineEnd && lineLimit_ > 0 && LineCounter() > lineLimit_) return false;
  if (result == kLineTooLong) lineTooLong_ = true;
  if (result != kLineRead) return false;
  // No text of an element file holds a NUL byte: the fields and tokens read
  // as C strings would end there, and a name or a number would be cut short
  // without a word.
  if (Line().find('\0') != std::string_view::npos) {
    nulInLine_ = true;
    return false;
  }
  return true;
}

// ---- shared field rules ----

bool ParseDesignation(std::string_view text, int32_t* number, std::string* name) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  *number = -1;
  if (i < text.size() && text[i] == '(') {
    ++i;
    const size_t start = i;
    int64_t value = 0;
    while (i < text.size() && text[i] != ')') {
      if (text[i] < '0' || text[i] > '9') return false;
      // The 64-bit value cannot overflow: it is at most 2147483647 before each step, and ten times
      // that plus 9 fits easily.
      value = value * 10 + (text[i] - '0');
      // A number beyond 32 bits would wrap silently in the record.
      if (value > std::numeric_limits<int32_t>::max()) return false;
      ++i;
    }
    if (i >= text.size() || i == start) return false;  // no ')' or "()"
    *number = static_cast<int32_t>(value);
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  std::string_view rest = text.substr(i);
  // Two blanks end the name, so "(433) Eros  x" gives "Eros", while a single blank stays part of
  // it.
  const size_t doubleBlank = rest.find("  ");
  if (doubleBlank != std::string_view::npos) rest = rest.substr(0, doubleBlank);
  if (rest.size() > kAcNameCapacity - 1) rest = rest.substr(0, kAcNameCapacity - 1);
  *name = std::string(rest);
  return true;
}

bool JulianDayOfDecimalDate(double year, double month, double day, double* jd) {
  // The ranges are written as negated conditions so that NaN, for which every comparison is false,
  // is refused. They also come before the casts, which are undefined for values that int16_t
  // cannot hold.
  if (!(year >= INT16_MIN && year <= INT16_MAX && year == std::floor(year))) return false;
  if (!(month >= 1 && month <= 12 && month == std::floor(month))) return false;
  ChartDate date{};
  date.year = static_cast<int16_t>(year);
  date.month = static_cast<int16_t>(month);
  // The bound is the day after the last one, exclusive, so January 31.5 passes and 32.0 does not.
  // The month must already be checked, as it goes into DaysInMonth.
  if (!(day >= 1 && day < DaysInMonth(date.month, date.year) + 1)) return false;
  const double whole = std::floor(day);
  date.day = static_cast<int16_t>(whole);
  // The fraction is split step by step: day 14.53125 leaves 0.53125 * 24 = 12.75, hence 12 hours,
  // then 0.75 * 60 = 45 minutes and 0 seconds.
  double x = (day - whole) * 24.0;
  date.hour = static_cast<int16_t>(std::floor(x));
  x = (x - date.hour) * 60.0;
  date.minute = static_cast<int16_t>(std::floor(x));
  date.seconds = (x - date.minute) * 60.0;
  *jd = Date2JulianDay(&date);
  return true;
}

// ---- element checks ----

Elements ElementsOf(const AcRecord& r) {
  Elements e;
  e.number = r.number;
  e.meanAnomaly = r.meanAnomaly;
  e.semiMajorAxis = r.semiMajorAxis;
  e.perihelion = r.perihelion;
  e.eccentricity = r.eccentricity;
  e.argPerihelion = r.argPerihelion;
  e.node = r.node;
  e.inclination = r.inclination;
  e.perihelionTime = r.perihelionTime;
  e.epoch = r.epoch;
  e.h = r.h;
  e.g = r.g;
  e.magnitudeLaw = r.magnitudeLaw;
  return e;
}

namespace {

// StoreElements narrows H and G to float, and that conversion is undefined for a value beyond the
// float range.
bool FitsFloat(double v) {
  return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

ElementField UnphysicalValue(const Elements& e, bool asteroid) {
  using F = ElementField;
  const std::pair<double, F> values[] = {{e.meanAnomaly, F::kMeanAnomaly}, {e.semiMajorAxis, F::kSemiMajorAxis},
                                       {e.perihelion, F::kPerihelion},   {e.eccentricity, F::kEccentricity},
                                       {e.argPerihelion, F::kArgPerihelion}, {e.node, F::kNode},
                                       {e.inclination, F::kInclination}, {e.perihelionTime, F::kPerihelionTime},
                                       {e.epoch, F::kEpoch}};
  // Finiteness is tested first for all nine, including those the kind does not use, because the
  // whole set is stored in the record.
  for (const auto& [v, field] : values) {
    if (!std::isfinite(v)) return field;
  }
  if (!FitsFloat(e.h)) return F::kH;
  if (!FitsFloat(e.g)) return F::kG;
  if (!(e.eccentricity >= 0 && e.eccentricity < 100)) return F::kEccentricity;
  if (!(e.inclination >= 0 && e.inclination <= 180)) return F::kInclination;
  if (!PlausibleJulianDay(e.epoch)) return F::kEpoch;
  // Never reduced into range: a mean anomaly or a perihelion distance out of
  // it is a sign of columns read wrongly, not of an orbit.
  if (asteroid) {
    if (!(e.meanAnomaly >= 0 && e.meanAnomaly <= 360)) return F::kMeanAnomaly;
    // The product also admits hyperbolic orbits with a negative axis: a = -2 and e = 1.5 give -2 *
    // -0.5 = 1. With a = 2.5 and e = 1.2 it is -0.5 and e is named; with a = -2 and e = 0.3 it is
    // -1.4 and a is named.
    if (!(e.semiMajorAxis * (1.0 - e.eccentricity) > 0)) {
      return e.eccentricity >= 1 ? F::kEccentricity : F::kSemiMajorAxis;
    }
    return F::kNone;
  }
  if (!(e.perihelion > 0 && e.perihelion <= 1000)) return F::kPerihelion;
  if (!PlausibleJulianDay(e.perihelionTime)) return F::kPerihelionTime;
  return F::kNone;
}

// A value as the own element text writes and reads it back.
double AsWritten(double value, int decimals) { return DecimalValue(FixedText(value, decimals)); }

// Whether writing the values as element text cannot change what
// UnphysicalValue says of them: every value lies well inside its bounds, and
// the text moves a value by at most half a unit of its last decimal (5e-7 at
// the fewest decimals of a bounded value), so the check of the values as
// written would pass too. Writing eleven numbers as text and reading them
// back is most of the cost of a parsed line; only values near a bound need
// it.
bool ClearOfRounding(const Elements& e, bool asteroid) {
  // Called only after UnphysicalValue has accepted the values. False does not mean a bad value,
  // only that the slower check through text has to decide.
  for (const double v : {e.meanAnomaly, e.semiMajorAxis, e.perihelion, e.eccentricity,
                         e.argPerihelion, e.node, e.inclination, e.perihelionTime, e.epoch}) {
    if (!(std::fabs(v) < 1e15)) return false;
  }
  if (!(std::fabs(e.h) < 1e30 && std::fabs(e.g) < 1e30)) return false;
  if (!(e.eccentricity <= 99.99 && e.inclination <= 179.9999)) return false;
  constexpr double kDayMargin = 0.01;
  if (!PlausibleJulianDay(e.epoch - kDayMargin) || !PlausibleJulianDay(e.epoch + kDayMargin)) return false;
  // The mean anomaly needs no margin: its bounds 0 and 360 are allowed values, and rounding cannot
  // carry it past them. An e above 0.999999 could be written as 1, which would turn a (1 - e) into
  // 0.
  if (asteroid) return e.semiMajorAxis >= 1e-3 && e.eccentricity <= 0.999999;
  return e.perihelion >= 1e-3 && PlausibleJulianDay(e.perihelionTime - kDayMargin) &&
         PlausibleJulianDay(e.perihelionTime + kDayMargin);
}

}  // namespace

// Checks the values as read, then, if one is near a bound, as the text would return them. A
// comet's q of 0.0000004 is above 0 as read, but with six decimals it becomes 0.000000 and is
// refused.
ElementField UnphysicalElement(const Elements& e, bool asteroid) {
  const ElementField read = UnphysicalValue(e, asteroid);
  if (read != ElementField::kNone || ClearOfRounding(e, asteroid)) return read;
  Elements written = e;
  written.meanAnomaly = AsWritten(e.meanAnomaly, kAngleDecimals);
  written.semiMajorAxis = AsWritten(e.semiMajorAxis, kDistanceDecimals);
  written.perihelion = AsWritten(e.perihelion, kDistanceDecimals);
  written.eccentricity = AsWritten(e.eccentricity, kEccentricityDecimals);
  written.argPerihelion = AsWritten(e.argPerihelion, kAngleDecimals);
  written.node = AsWritten(e.node, kAngleDecimals);
  written.inclination = AsWritten(e.inclination, kAngleDecimals);
  written.perihelionTime = AsWritten(e.perihelionTime, kDayDecimals);
  written.epoch = AsWritten(e.epoch, kDayDecimals);
  // Narrowed to float first because the record keeps H and G as floats, and those are the values
  // an export starts from. The first check has already made sure that they fit.
  written.h = AsWritten(static_cast<float>(e.h), kMagnitudeDecimals);
  written.g = AsWritten(static_cast<float>(e.g), kMagnitudeDecimals);
  return UnphysicalValue(written, asteroid);
}

bool PhysicalElements(const Elements& e, bool asteroid) {
  return UnphysicalElement(e, asteroid) == ElementField::kNone;
}

// Expects elements that passed UnphysicalElement; otherwise the casts of h and g may be out of
// range.
void StoreElements(const Elements& e, AcRecord* r) {
  r->number = e.number;
  r->meanAnomaly = e.meanAnomaly;
  r->semiMajorAxis = e.semiMajorAxis;
  r->perihelion = e.perihelion;
  r->eccentricity = e.eccentricity;
  r->argPerihelion = e.argPerihelion;
  r->node = e.node;
  r->inclination = e.inclination;
  r->perihelionTime = e.perihelionTime;
  r->epoch = e.epoch;
  r->h = static_cast<float>(e.h);
  r->g = static_cast<float>(e.g);
  r->magnitudeLaw = e.magnitudeLaw;
}

// The record is taken by value, so a caller can pass the same prepared record again without
// finding an earlier object's numbers in it.
LineResult ElementParser::Write(AcRecord record, const Elements& elements, const ElementLines* lines) {
  const ElementField wrong = UnphysicalElement(elements, record.isAsteroid != 0);
  if (wrong != ElementField::kNone) {
    // Without `lines`, badLine_ is left alone, and at 0 it makes Close report the reader's current
    // line.
    if (lines != nullptr) badLine_ = (*lines)[static_cast<size_t>(wrong)];
    return LineResult::kBadLine;
  }
  StoreElements(elements, &record);
  return Write(record) ? LineResult::kNext : LineResult::kWriteFailed;
}

}  // namespace helvo

// The number and the magnitude law keep their defaults, as no check looks at them.
int16_t CheckACElements(int16_t asteroid, const double elements[9], float h, float g) {
  if (elements == nullptr) return 0;
  helvo::Elements e;
  e.meanAnomaly = elements[0];
  e.semiMajorAxis = elements[1];
  e.perihelion = elements[2];
  e.eccentricity = elements[3];
  e.argPerihelion = elements[4];
  e.node = elements[5];
  e.inclination = elements[6];
  e.perihelionTime = elements[7];
  e.epoch = elements[8];
  e.h = h;
  e.g = g;
  // ElementField lists the elements in the order of the array, after kNone.
  static_assert(static_cast<int>(helvo::ElementField::kEpoch) == 9 && static_cast<int>(helvo::ElementField::kG) == 11);
  // Taking off 1 turns the field into an array index: -1 means accepted, 0 to 8 name the refused
  // entry of `elements`, 9 is h and 10 is g. An eccentricity of -0.1 gives kEccentricity, 4, hence
  // 3, its place in the array.
  return static_cast<int16_t>(static_cast<int>(helvo::UnphysicalElement(e, asteroid != 0)) - 1);
}
