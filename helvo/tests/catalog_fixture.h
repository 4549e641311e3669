// A temporary catalogue folder and a chart set up directly in the library's
// state, for the catalogue reader tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coordinates.h"
#include "filelookup.h"
#include "helvo.h"
#include "state.h"

namespace cattest {

constexpr double kPi = 3.141592654;
inline double Deg(double d) { return d * kPi / 180.0; }

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/helvo_catalogs_XXXXXX";
    folder_ = mkdtemp(pattern);
    helvo::ClearLookupCache();
    helvo::LastChartState& s = helvo::ChartState();
    s.catalogFolder = folder_;
    s.deepSkyLimit = 1000;
    s.starLimit = 1000;
    s.epoch = 2000.0;
    objects_.assign(2000, DrawnObject{});
    SetCapacity(2000);
    SetChart(Deg(10), Deg(20), Deg(5));
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    helvo::ClearLookupCache();
    SetDiscPromptCallback(nullptr, nullptr);
  }
  void SetCapacity(int capacity) {
    objects_.assign(static_cast<size_t>(capacity), DrawnObject{});
    helvo::Lists().objects = {objects_.data(), capacity, 0};
  }
  // A chart centred on (ra, dec) with field F and a square frame of half
  // side `half` (chart-plane units), its zone mask built.
  void SetChart(double ra, double dec, double field, double half = 1.0) {
    helvo::LastChartState& s = helvo::ChartState();
    s.geometry = {ra, dec, field, half, half, 0.0, 0};
    ASSERT_EQ(helvo::BuildZoneMask(), 0);
    helvo::Lists().objects.count = 0;
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  const DrawnObject& Object(int i) const { return objects_[static_cast<size_t>(i)]; }
  int Count() const { return helvo::Lists().objects.count; }
  // The position a point of the chart plane stands for.
  void PlaneToSky(double x, double y, double* ra, double* dec) const {
    const helvo::ChartGeometry& g = helvo::ChartState().geometry;
    helvo::PlaneToEquatorial(x, y, g.rotation, g.mirror, ra, dec);
  }

  std::string folder_;
  std::vector<DrawnObject> objects_;
};

}  // namespace cattest
