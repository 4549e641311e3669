// Test support for the chart lists: a temporary catalogue folder, written
// with the record writers, and a chart request with roomy lists.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "ShortTemporaryFolder.h"
#include "byte_writer.h"
#include "constants.h"
#include "helvo.h"
#include "outline_writer.h"
#include "sao_writer.h"
#include "state.h"

namespace charttest {

constexpr double kDeg = helvo::kPi / 180.0;

// A catalogue folder of its own, below the shortest temporary folder the
// system has: its path goes into the chart record's catalogue folder field
// (128 bytes), which a long TMPDIR would overflow.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = kivratest::ShortTemporaryFolder() + "/helvo-chart-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(writers::WriteFileAtomic(path_ + "/" + name, bytes));
  }

 private:
  std::string path_;
};

// A chart request and its five lists.
struct Chart {
  ChartParameters p{};
  ObservingSite site{};
  double siderealTime = 0;
  double epoch = 2000.0;  // decimal year of the chart's date
  std::vector<DrawnObject> objects;
  std::vector<double> grid, constellations, horizon, milkyWay;

  Chart(const std::string& folder, double centreRa, double centreDec, double field,
        double halfWidth = 1.0, double halfHeight = 1.0) {
    std::strncpy(p.catalogFolder, folder.c_str(), sizeof p.catalogFolder - 1);
    p.centreRa = static_cast<float>(centreRa);
    p.centreDec = static_cast<float>(centreDec);
    p.field = static_cast<float>(field);
    p.halfWidth = static_cast<float>(halfWidth);
    p.halfHeight = static_cast<float>(halfHeight);
    p.aspect = 1.0f;
    p.starLimit = 1000.0f;
    p.deepSkyLimit = 1000.0f;
    p.objectCapacity = 10000;
    p.gridCapacity = 30000;
    p.constellationCapacity = 30000;
    p.horizonCapacity = 30000;
    p.milkyWayCapacity = 30000;
    site.latitude = 45 * kDeg;
  }

  // The chart's date as the library takes it from the epoch.
  double JulianDay() const { return 2451545.0 + (epoch - 2000.0) * 365.25; }

  int16_t Run() { return RunWithPaths(nullptr); }

  // The chart with its paths handed beside the record (null: the record's).
  int16_t RunWithPaths(ChartPaths* paths) {
    objects.assign(p.objectCapacity > 0 ? p.objectCapacity : 1, DrawnObject{});
    grid.assign(p.gridCapacity > 0 ? p.gridCapacity : 1, 0.0);
    constellations.assign(p.constellationCapacity > 0 ? p.constellationCapacity : 1, 0.0);
    horizon.assign(p.horizonCapacity > 0 ? p.horizonCapacity : 1, 0.0);
    milkyWay.assign(p.milkyWayCapacity > 0 ? p.milkyWayCapacity : 1, 0.0);
    p.messageNumber = -1;
    if (paths == nullptr)
      return ComputeObjectsPositions(&p, siderealTime, epoch, &site, objects.data(), grid.data(),
                                     constellations.data(), horizon.data(), milkyWay.data());
    return ComputeObjectsPositionsWithPaths(&p, paths, siderealTime, epoch, &site, objects.data(),
                                            grid.data(), constellations.data(), horizon.data(),
                                            milkyWay.data());
  }

  std::vector<double> Values(const std::vector<double>& list, int16_t count) const {
    return std::vector<double>(list.begin(), list.begin() + count);
  }
};

// A path of exactly `bytes` bytes that leads to `target`: Cyrillic letters
// (two bytes each) in folders of at most 200 bytes, whose last part is a
// symbolic link to `target`. It is made below `base` when that is short
// enough, else below a folder of its own in the shortest temporary folder
// the system has (kivratest::ShortTemporaryFolder), removed with this
// object: no length asked rests on how long TMPDIR is. Path() is empty when
// the folders or the link cannot be made.
class LinkOfBytes {
 public:
  LinkOfBytes(const std::string& base, size_t bytes, const std::string& target) {
    std::string root = base;
    if (bytes < base.size() + 2) {
      std::string pattern = kivratest::ShortTemporaryFolder() + "/lk-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return;
      ownRoot_ = root = pattern;
      if (bytes < root.size() + 2) return;
    }
    const std::string letter = "\xD0\x96";  // Ж
    std::string path = root;
    while (bytes - path.size() > 201) {
      std::string part = "/";
      while (part.size() + 2 <= 200) part += letter;
      path += part;
      std::error_code error;
      std::filesystem::create_directory(path, error);
      if (error) return;
    }
    std::string last = "/";
    while (path.size() + last.size() + 2 <= bytes) last += letter;
    while (path.size() + last.size() < bytes) last += "x";
    path += last;
    std::error_code error;
    std::filesystem::create_directory_symlink(target, path, error);
    if (!error) path_ = path;
  }
  ~LinkOfBytes() {
    std::error_code ignored;
    if (!ownRoot_.empty()) std::filesystem::remove_all(ownRoot_, ignored);
  }
  LinkOfBytes(const LinkOfBytes&) = delete;
  LinkOfBytes& operator=(const LinkOfBytes&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string ownRoot_;
  std::string path_;
};

// An empty Milky Way file: every chart reads one.
inline void WriteEmptyMilkyWay(const TempFolder& folder) {
  folder.Write("helvo.mkw", writers::MilkyWayBytes({}));
}

// Values that follow a label marker in a point list.
inline std::vector<double> LabelValues(const std::vector<double>& values, double marker) {
  std::vector<double> out;
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    if (values[i] == marker) out.push_back(values[i + 1]);
  }
  return out;
}

// Points the library's chart state at a plain geometry (for the fills that
// tests call directly).
inline void SetGeometry(double centreRa, double centreDec, double field, double halfWidth = 1.0,
                        double halfHeight = 1.0) {
  helvo::LastChartState& s = helvo::ChartState();
  s.geometry = {centreRa, centreDec, field, halfWidth, halfHeight, 0.0, 0};
  s.aspect = 1.0;
}

}  // namespace charttest
