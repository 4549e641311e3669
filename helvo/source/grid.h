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

int16_t FillWideEquatorialGrid(int32_t fromNorth, PointList& list);
int16_t FillFineEquatorialGrid(PointList& list);
int16_t FillWideHorizontalGrid(int16_t fromZenith, PointList& list);
int16_t FillFineHorizontalGrid(PointList& list);

}  // namespace helvo
