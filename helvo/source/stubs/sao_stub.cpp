// Stand-in until this catalogue's reader exists: the chart gets nothing from it.
#include "../fills.h"

namespace helvo {

int16_t FillSaoStars(int32_t& appended) { appended = 0; return 0; }

}  // namespace helvo
