// The fills that ComputeObjectsPositions runs, in the order it runs them.
// Catalogue fills append to Lists().objects and return in `appended` how many
// records they wrote; line fills append to their point list. Each returns a
// value >= 0, or -1 after storing a message number.
#pragma once

#include <cstdint>

#include "state.h"

namespace helvo {

int16_t FillSaoStars(int32_t& appended);
int16_t FillGscStars(int16_t nonStellar, int32_t& appended);
int16_t FillUsnoStars(int16_t magnitudeChoice, int32_t& appended);
int16_t FillTycho2Stars(int16_t properMotion, int16_t magnitudeChoice, int32_t& appended);
int16_t FillUcac1Stars(int16_t properMotion, int32_t& appended);
int16_t FillUcac2Stars(int16_t properMotion, int32_t& appended);
void StretchStarSizes();
int16_t FillAtlasObjects(int32_t& appended);
int16_t FillDeepSkyObjects(int32_t& appended);
int16_t FillRngcicObjects(int16_t magnitudeKind, int32_t& appended);
int16_t FillUserCatalogues(const char* listPath, int32_t& appended);
int16_t FillGrid(int16_t gridType, PointList& list);
int16_t FillConstellationFigures(PointList& list);
int16_t FillConstellationBoundary(PointList& list, const char* name);
int16_t FillHorizon(PointList& list);
int16_t FillMilkyWay(PointList& list);

}  // namespace helvo
