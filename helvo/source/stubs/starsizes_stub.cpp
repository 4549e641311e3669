// Stand-in until this catalogue's reader exists: the chart gets nothing from it.
#include "../fills.h"

namespace helvo {

void StretchStarSizes() {}

}  // namespace helvo

namespace helvo {

// Stand-in until the star-size family lands: every star gets the smallest
// symbol.
int16_t StarSizeFromMagnitude(double) { return 1; }

}  // namespace helvo
