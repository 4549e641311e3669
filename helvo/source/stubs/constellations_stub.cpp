// Stand-in until this catalogue's reader exists: the chart gets nothing from it.
#include "../fills.h"

namespace helvo {

int16_t FillConstellationFigures(PointList&) { return 0; }
int16_t FillConstellationBoundary(PointList&, const char*) { return 0; }

}  // namespace helvo
