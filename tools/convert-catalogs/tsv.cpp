/*
 * Splits a tab-separated file into records and converts their fields on demand. ReadTsv checks
 * only the number of columns; a field's content is tested when a caller asks for it as a number.
 * Every accessor reaches its field through Text, which checks the index, and Real builds on
 * OptionalReal. Conversion errors carry the line number kept in the record, but not the path.
 */
#include "tsv.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace convert {

namespace {

[[noreturn]] void Bad(int line, size_t field, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ", field " + std::to_string(field + 1) +
                           ": " + what);
}

}  // namespace

const std::string& TsvRecord::Text(size_t i) const {
  if (i >= fields_.size()) Bad(line_, i, "missing");
  return fields_[i];
}

int64_t TsvRecord::Integer(size_t i) const {
  const std::string& t = Text(i);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole field must be used up, so "12a" fails although from_chars reads 12.
  if (ec != std::errc() || end != t.data() + t.size()) Bad(line_, i, "not a whole number: " + t);
  return v;
}

double TsvRecord::Real(size_t i) const {
  auto v = OptionalReal(i);
  if (!v) Bad(line_, i, "number missing");
  return *v;
}

std::optional<double> TsvRecord::OptionalReal(size_t i) const {
  const std::string& t = Text(i);
  if (t.empty() || t == "nan") return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also accepts "inf" and other spellings of "nan"; isfinite turns these away.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
    Bad(line_, i, "not a number: " + t);
  }
  return v;
}

std::vector<TsvRecord> ReadTsv(const std::string& path, size_t columns) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<TsvRecord> records;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines still count, so reported numbers match the file.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      // Empty fields are kept: "a", tab, tab, "b" gives three.
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() != columns) {
      throw std::runtime_error(path + ": line " + std::to_string(number) + " has " +
                               std::to_string(fields.size()) + " fields, expected " +
                               std::to_string(columns));
    }
    records.emplace_back(std::move(fields), number);
  }
  return records;
}

}  // namespace convert
