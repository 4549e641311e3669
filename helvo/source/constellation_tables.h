// The built-in constellation tables: names in five forms, Greek letters,
// luminosity classes (constellations.cpp), and the stick figures and label
// positions generated from public data (constellation_tables.cpp).
#pragma once

#include <cstdint>

#include "state.h"

namespace helvo {

constexpr int kConstellations = 88;

// Row k (alphabetical order of the abbreviations, case ignored).
struct ConstellationNames {
  const char* latin;
  const char* abbreviation;
  const char* genitive;
  const char* french;   // Windows-1252
  const char* english;
};
extern const ConstellationNames kConstellationNames[kConstellations];

// Lower-case abbreviations in the order of the boundary file helvo.bnd
// (alphabetical order of the Latin names).
extern const char* const kBoundaryFileOrder[kConstellations];

// Figures: row k's run of kFigureValueCounts[k] values (pairs RA, Dec in
// radians; a pair with RA -1000 is a break; every run starts with one).
extern const int16_t kFigureValueCounts[kConstellations];
extern const int32_t kFigureValueTotal;
extern const double kFigureValues[];

// Label position of row k: RA, Dec in radians.
extern const double kLabelPositions[kConstellations][2];

// The row named by any of the five forms of a name, A-Z in any case and the
// accented letters folded; -1 when none matches.
int MatchConstellation(const char* name);

// Clips figure pairs (a break: RA -1000) to the last chart into the list:
// points inside, one point beyond each exit and before each entry, -1000
// where a polyline breaks or stays outside. Returns 1, or -1 with 111.
int16_t FillFigurePolylines(PointList& list, const double* values, int32_t count);

}  // namespace helvo
