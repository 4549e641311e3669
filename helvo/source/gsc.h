// Guide Star Catalogue 1.1 region geometry, shared by the reader, its tests
// and the fixture writers.
#pragma once

#include <cstdint>
#include <vector>

namespace helvo {

constexpr int kGscBands = 24;

// Folder name of a band ("N0000" .. "S8230").
const char* GscBandFolder(int band);

struct GscRegion {
  int band;
  int region;  // 1..9537
};

// The region holding a position (radians).
GscRegion GscRegionOfPosition(double ra, double dec);

// Every region of a band with its large region's subdivision, for writers:
// calls visit(region, raMin, raMax, decMin, decMax) in radians.
template <typename Visit>
void ForEachGscRegion(int band, Visit visit);

// Large regions of a band: first region number and subdivision n of each.
struct GscLargeRegion {
  int firstRegion;
  int subdivision;
};
const std::vector<GscLargeRegion>& GscLargeRegions(int band);

// The regions of the last chart's frame (41 x 41 lattice), one disc's bands
// first when the list spans both discs and holds at least 3 entries.
std::vector<GscRegion> GscRegionsOfChart();
// The reordering alone, for tests.
void GscOrderByDisc(std::vector<GscRegion>& regions);

}  // namespace helvo
