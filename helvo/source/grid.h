// The grid generators behind FillGrid, reachable for tests.
#pragma once

#include <cstdint>

#include "state.h"

namespace helvo {

enum class GridChoice {
  kWideFromNorth,
  kWideFromSouth,
  kFineEquatorial,
  kWideFromZenith,
  kWideFromNadir,
  kFineHorizontal,
};

// Which generator FillGrid uses for the last chart's geometry; for an
// alt-azimuth grid it also stores the centre's azimuth and altitude.
GridChoice ChooseGrid(int16_t gridType);

// The extent in right ascension (0..2 pi) and declination of the frame of
// the last chart as the fine equatorial grid takes it: the smallest and
// largest of each over a lattice of 21 x 21 plane points (corners and edges
// included), each converted with ChartProjection::InverseQuick.
struct GridExtent {
  double minLon = 0, maxLon = 0, minLat = 0, maxLat = 0;
};
GridExtent FineEquatorialExtent();

int16_t FillWideEquatorialGrid(int32_t fromNorth, PointList& list);
int16_t FillFineEquatorialGrid(PointList& list);
int16_t FillWideHorizontalGrid(int16_t fromZenith, PointList& list);
int16_t FillFineHorizontalGrid(PointList& list);

}  // namespace helvo
