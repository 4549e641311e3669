// Shared set-up of the large-catalogue harnesses: one catalogue folder per
// process, written once with the project's own writers, in which each input
// replaces one file; then the chart over that folder and the catalogue's
// information and search exports. Every harness draws the same chart, 1
// degree around RA 10 degrees, Dec +20 degrees.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "catalog_writers.h"
#include "helvo.h"
#include "outline_writer.h"

namespace fuzzcat {

constexpr double kPi = 3.141592654;
inline double Deg(double d) { return d * kPi / 180.0; }
constexpr double kCentreRa = 10.0, kCentreDec = 20.0;  // degrees

// The process's catalogue folder, removed when the process ends. The name is
// kept on the heap: the clean-up runs after the destructors of statics made
// later than its registration, and this one would be among them.
inline const std::string& Folder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivra-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* kept = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    // Every chart reads the Milky Way outline.
    writers::WriteFileAtomic(pattern + "/helvo.mkw", writers::MilkyWayBytes({}));
    return kept;
  }();
  return *folder;
}

inline std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

// Writes `prefix` and then the input as the whole file.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size,
                       const std::vector<uint8_t>& prefix = {}) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void CopyText(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), text.size() < width - 1 ? text.size() : width - 1);
}

// The chart request every harness starts from: no catalogue on, no limits.
inline ChartParameters ChartRequest() {
  ChartParameters p{};
  CopyText(p.catalogFolder, sizeof p.catalogFolder, Folder());
  p.centreRa = static_cast<float>(Deg(kCentreRa));
  p.centreDec = static_cast<float>(Deg(kCentreDec));
  p.field = static_cast<float>(Deg(1.0));
  p.halfWidth = 1.0f;
  p.halfHeight = 1.0f;
  p.aspect = 1.0f;
  p.starLimit = 1000.0f;
  p.deepSkyLimit = 1000.0f;
  p.objectCapacity = 3000;
  p.gridCapacity = 8000;
  p.constellationCapacity = 8000;
  p.horizonCapacity = 4000;
  p.milkyWayCapacity = 4000;
  return p;
}

// Computes the chart; the objects drawn are in Objects() up to the count.
struct ChartResult {
  int16_t result = 0;
  std::vector<DrawnObject> objects;
};
inline ChartResult RunChart(ChartParameters p) {
  ChartResult chart;
  chart.objects.assign(static_cast<size_t>(p.objectCapacity), DrawnObject{});
  std::vector<double> grid(static_cast<size_t>(p.gridCapacity));
  std::vector<double> constellations(static_cast<size_t>(p.constellationCapacity));
  std::vector<double> horizon(static_cast<size_t>(p.horizonCapacity));
  std::vector<double> milkyWay(static_cast<size_t>(p.milkyWayCapacity));
  // A site on the stack, as a caller may keep it: the library keeps a copy.
  ObservingSite site{};
  site.latitude = Deg(45.0);
  p.messageNumber = -1;
  chart.result = ComputeObjectsPositions(&p, 0.5, 2030.0, &site, chart.objects.data(), grid.data(),
                                         constellations.data(), horizon.data(), milkyWay.data());
  const int count = chart.result == 0 ? p.objectCount : 0;
  chart.objects.resize(static_cast<size_t>(count > 0 ? count : 0));
  return chart;
}

// At most `n` positions to identify: the chart centre, then the objects drawn.
inline std::vector<std::pair<float, float>> PositionsToIdentify(const ChartResult& chart, size_t n = 8) {
  std::vector<std::pair<float, float>> positions = {
      {static_cast<float>(Deg(kCentreRa)), static_cast<float>(Deg(kCentreDec))}};
  for (const DrawnObject& o : chart.objects) {
    if (positions.size() >= n) break;
    positions.emplace_back(o.ra, o.dec);
  }
  return positions;
}

}  // namespace fuzzcat
