/*
 * Turns point tables into the binary Milky Way and constellation boundary files. Both converters
 * collect the whole table in memory, have it encoded, and take an empty encoding as failure.
 * Writing comes last, so a rejected table throws before the output file is touched.
 */
#include <stdexcept>
#include <utility>

#include "byte_writer.h"
#include "convert.h"
#include "outline_writer.h"
#include "tsv.h"

namespace convert {

namespace {
constexpr int kConstellations = 88;
}

ShapeCounts ConvertMilkyWay(const std::string& tsv, const std::string& folder) {
  ShapeCounts counts;
  std::vector<std::pair<float, float>> entries;
  // Starting one below 0 lets the first contour, numbered 0, pass the same step test as later
  // ones.
  int64_t contour = -1;
  for (const TsvRecord& r : ReadTsv(tsv, 3)) {
    const int64_t c = r.Integer(0);
    if (c != contour) {
      // Numbers may only repeat or rise by one: after contour 4 comes 4 or 5, while 3 or 6 throws.
      if (c != contour + 1) {
        throw std::runtime_error("milky way line " + std::to_string(r.Line()) + ": contours out of order");
      }
      if (contour >= 0) entries.emplace_back(writers::kContourEnd, 0.0f);
      contour = c;
      ++counts.parts;
    }
    entries.emplace_back(static_cast<float>(r.Real(1)), static_cast<float>(r.Real(2)));
    ++counts.vertices;
  }
  // The loop ends a contour only when the next begins, so the last one gets its end marker here.
  if (contour >= 0) entries.emplace_back(writers::kContourEnd, 0.0f);
  const auto bytes = writers::MilkyWayBytes(entries);
  if (bytes.empty()) throw std::runtime_error("too many Milky Way entries for helvo.mkw");
  if (!writers::WriteFileAtomic(folder + "/helvo.mkw", bytes)) {
    throw std::runtime_error("cannot write " + folder + "/helvo.mkw");
  }
  return counts;
}

ShapeCounts ConvertBoundaries(const std::string& tsv, const std::string& folder) {
  ShapeCounts counts;
  std::vector<std::vector<std::pair<double, double>>> byRow(kConstellations);
  for (const TsvRecord& r : ReadTsv(tsv, 3)) {
    const int64_t row = r.Integer(0);
    if (row < 0 || row >= kConstellations) {
      throw std::runtime_error("boundaries line " + std::to_string(r.Line()) + ": no constellation row");
    }
    // Rows may be interleaved, but vertex order within one is kept. A 0, 0 pair separating two
    // parts, as in Serpens, is stored and counted too.
    byRow[row].emplace_back(r.Real(1), r.Real(2));
    ++counts.vertices;
  }
  for (const auto& b : byRow) {
    if (b.size() < 3) throw std::runtime_error("a constellation has no boundary");
  }
  const auto bytes = writers::BoundaryBytes(byRow);
  if (bytes.empty()) throw std::runtime_error("boundaries do not fit helvo.bnd");
  if (!writers::WriteFileAtomic(folder + "/helvo.bnd", bytes)) {
    throw std::runtime_error("cannot write " + folder + "/helvo.bnd");
  }
  counts.parts = kConstellations;
  return counts;
}

}  // namespace convert
