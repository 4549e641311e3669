// Stand-in until this catalogue's reader exists: the chart gets nothing from it.
#include "../fills.h"

namespace helvo {

int16_t FillGrid(int16_t, PointList&) { return 0; }

}  // namespace helvo
