// The photographic atlas and the Digitized Sky Survey.
#pragma once

#include <cstdint>

namespace Atlas {

// The atlas image of IdentifiedObject (the image action on the chart).
void ShowAtlasImageOfObject();
// fmBrowseTavlo shown modeless.
void ShowBrowseTavlo();

}  // namespace Atlas

namespace Dss {

// fmDSS shown modeless; `autoMode` -1 asks for the chart's field at once.
void ShowDss(int16_t autoMode);

}  // namespace Dss
