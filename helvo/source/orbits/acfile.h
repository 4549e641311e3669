// The AC file: 179-byte records decoded and encoded field by field, the
// template every parser starts from, and the frame the element parsers share
// (open the input, run the text reader, write records, close on every path).
#pragma once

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
// every path. A line too long for the reader (2048 characters or more) is a
// format error of that line.
class ElementParser {
 public:
  using Handler = std::function<LineResult(ElementParser&)>;
  int16_t Run(const char* inputPath, const char* outputPath, int32_t* lineNumber,
              const Handler& handler);

  // Writes one record; false when the write fails.
  bool Write(const AcRecord& record);
  // The current line of the text reader.
  std::string_view Line() const;
  // Reads the next line (empty lines included); false at the end of the data
  // or on a line that is too long.
  bool NextLine();

 private:
  int16_t Close(int16_t result, int32_t* lineNumber, bool badLine);

  int fd_ = -1;
  std::FILE* output_ = nullptr;
  bool readerOpen_ = false;
  int32_t written_ = 0;
  bool lineTooLong_ = false;
};

// The designation of an MPC or IAU asteroid: "(433) Eros" gives 433 and
// "Eros"; a text without a leading '(' is the name and the number stays -1.
// False for a malformed or out-of-range number.
bool ParseDesignation(std::string_view text, int32_t* number, std::string* name);

// Julian day of a calendar date with a decimal day, split into hours,
// minutes and seconds.
double JulianDayOfDecimalDate(int year, int month, double day);

}  // namespace helvo
