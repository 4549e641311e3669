// Builds a small catalogue folder from the sky fixture of testdata/sky/:
// SAO zone files (synthetic SAO numbers, spectral codes from B-V), the Milky
// Way outline and the constellation boundaries.
//
//   skyfixture <testdata/sky folder> <output folder>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "constants.h"
#include "constellation_tables.h"
#include "outline_writer.h"
#include "sao_writer.h"

namespace {

constexpr double kDeg = helvo::kPi / 180.0;

// The result starts with one empty field and each comma opens the next, so "a,,b" gives three
// fields and an empty line gives one; field 0 therefore exists in any row. Dropping the carriage
// return lets files with CRLF line ends parse. Quotes have no special meaning.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') out.emplace_back();
    else if (c != '\r') out.back().push_back(c);
  }
  return out;
}

// Succeeds only when from_chars consumes the whole text, so "12a" or a leading space is rejected.
// Empty text needs its own test because from_chars would stop at its end, which looks like
// success.
bool Number(const std::string& text, double* value) {
  const char* end = text.data() + text.size();
  return !text.empty() && std::from_chars(text.data(), end, *value).ptr == end;
}

// Rows of a CSV file after its header; false when it cannot be read.
bool ReadCsv(const std::string& path, std::vector<std::vector<std::string>>* rows) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty()) rows->push_back(Split(line));
  }
  return true;
}

// Spectral code (low four bits) of a B-V colour index: O B A F G K M.
uint8_t SpectrumOf(const std::string& bv) {
  // The tests run upward and each relies on the earlier ones having failed, so a limit belongs to
  // the next class: 0.0 gives 1 and 0.65 gives 5.
  double c;
  if (!Number(bv, &c)) return 3;  // unknown: the blank letter
  if (c < -0.25) return 12;
  if (c < 0.0) return 7;
  if (c < 0.3) return 1;
  if (c < 0.58) return 2;
  if (c < 0.81) return 5;
  if (c < 1.4) return 4;
  return 6;
}

}  // namespace

// Each of the three outputs is written as soon as its input is converted, so a later failure
// leaves the earlier files in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skyfixture <testdata/sky folder> <output folder>\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::filesystem::create_directories(out);

  std::vector<std::vector<std::string>> rows;
  if (!ReadCsv(in + "/stars.csv", &rows)) {
    std::fprintf(stderr, "cannot read %s/stars.csv\n", in.c_str());
    return 1;
  }
  std::vector<writers::SaoZoneStar> stars;
  for (size_t i = 0; i < rows.size(); ++i) {
    double ra, dec, v;
    if (rows[i].size() < 5 || !Number(rows[i][1], &ra) || !Number(rows[i][2], &dec) ||
        !Number(rows[i][3], &v)) {
      std::fprintf(stderr, "stars.csv line %zu: bad row\n", i + 2);
      return 1;
    }
    writers::SaoZoneStar s;
    // Numbers follow row order from 100000, so reordering stars.csv renumbers the stars.
    s.sao = static_cast<int32_t>(100000 + i);
    s.ra = static_cast<float>(ra * kDeg);
    s.dec = static_cast<float>(dec * kDeg);
    // Clamping before the scaling keeps the result within -120 to 127, which fits int8_t: 4.56
    // becomes 46 and 13.4 becomes 127.
    s.magnitude10 = static_cast<int8_t>(std::lround(std::fmax(-12.0, std::fmin(12.7, v)) * 10));
    s.spectrum = SpectrumOf(rows[i][4]);
    stars.push_back(s);
  }
  if (!writers::WriteSaoCatalogue(out, stars)) {
    std::fprintf(stderr, "cannot write the zone files into %s\n", out.c_str());
    return 1;
  }

  // ReadCsv appends to the vector, so the previous file's rows must go first.
  rows.clear();
  if (!ReadCsv(in + "/milkyway.csv", &rows)) return 1;
  std::vector<std::pair<float, float>> milkyWay;
  // Starting with the first row's name prevents an end marker before the first contour.
  std::string contour = rows.empty() ? "" : rows[0][0];
  for (const auto& row : rows) {
    double ra, dec;
    if (row.size() < 3 || !Number(row[1], &ra) || !Number(row[2], &dec)) return 1;
    // A change of name ends a contour, so the rows of one contour must be adjacent. Rows A, A, B
    // give two points, a marker, one point and the closing marker added after the loop: five
    // entries.
    if (row[0] != contour) {
      milkyWay.push_back({writers::kContourEnd, 0.0f});
      contour = row[0];
    }
    milkyWay.push_back({static_cast<float>(ra * kDeg), static_cast<float>(dec * kDeg)});
  }
  if (!rows.empty()) milkyWay.push_back({writers::kContourEnd, 0.0f});
  const std::vector<uint8_t> mkw = writers::MilkyWayBytes(milkyWay);
  if (mkw.empty() || !writers::WriteFileAtomic(out + "/helvo.mkw", mkw)) return 1;

  rows.clear();
  if (!ReadCsv(in + "/boundaries.csv", &rows)) return 1;
  std::map<std::string, std::vector<std::vector<std::pair<double, double>>>> parts;
  for (const auto& row : rows) {
    double part, ra, dec;
    if (row.size() < 4 || !Number(row[1], &part) || !Number(row[2], &ra) || !Number(row[3], &dec)) return 1;
    std::string key = row[0];
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto& list = parts[key];
    // The part number is used directly as a zero-based index, so parts may arrive in any order; a
    // skipped number leaves an empty part.
    if (list.size() <= static_cast<size_t>(part)) list.resize(static_cast<size_t>(part) + 1);
    list[static_cast<size_t>(part)].push_back({ra * kDeg, dec * kDeg});
  }
  // Output follows the order of kConstellationNames, not that of the CSV. Both sides are
  // lower-cased, so case does not matter in the match.
  std::vector<std::vector<std::pair<double, double>>> byRow(helvo::kConstellations);
  for (int r = 0; r < helvo::kConstellations; ++r) {
    std::string key = helvo::kConstellationNames[r].abbreviation;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = parts.find(key);
    if (found == parts.end()) {
      std::fprintf(stderr, "boundaries.csv: no boundary for %s\n", key.c_str());
      return 1;
    }
    for (size_t p = 0; p < found->second.size(); ++p) {
      if (p > 0) byRow[r].push_back({0.0, 0.0});  // the Serpens separator
      byRow[r].insert(byRow[r].end(), found->second[p].begin(), found->second[p].end());
    }
  }
  const std::vector<uint8_t> bnd = writers::BoundaryBytes(byRow);
  if (bnd.empty() || !writers::WriteFileAtomic(out + "/helvo.bnd", bnd)) return 1;
  std::printf("%zu stars, %zu Milky Way entries, 88 boundaries written to %s\n", stars.size(),
              milkyWay.size(), out.c_str());
  return 0;
}
