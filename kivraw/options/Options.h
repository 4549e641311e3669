// The options dialog fmOptions and its sub-dialogs.
#pragma once

#include <cstdint>

namespace Options {

// fmOptions shown modal on tab `startTab` (0 stars .. 6 site; -1 the tab it
// showed last).
void ShowOptions(int16_t startTab);

}  // namespace Options
