// Stand-in until this catalogue's reader exists: the chart gets nothing from it.
#include "../fills.h"

namespace helvo {

void StretchStarSizes() {}

}  // namespace helvo
