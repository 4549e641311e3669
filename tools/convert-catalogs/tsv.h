// Reader of the normalised tab-separated records that the source readers
// (tools/sources/*.py) write: one record a line, '#' header lines, text
// fields in Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

class TsvRecord {
 public:
  TsvRecord(std::vector<std::string> fields, int line) : fields_(std::move(fields)), line_(line) {}
  size_t Size() const { return fields_.size(); }
  int Line() const { return line_; }
  const std::string& Text(size_t i) const;
  // Numbers are read with from_chars, independent of the locale; a field
  // that is not a whole number throws std::runtime_error with the line.
  int64_t Integer(size_t i) const;
  double Real(size_t i) const;
  // Empty field or "nan": no value.
  std::optional<double> OptionalReal(size_t i) const;

 private:
  std::vector<std::string> fields_;
  int line_;
};

// All records of a file, each with exactly `columns` fields; throws
// std::runtime_error naming the file and line on anything else.
std::vector<TsvRecord> ReadTsv(const std::string& path, size_t columns);

}  // namespace convert
