// Stand-ins until the picture window and the orbital elements update exist;
// their owners delete this file.
#include "settings/CommandLineTargets.h"

namespace Picture {
void OpenImage(int16_t, const QString&, const QString&, int16_t, int16_t, int16_t, const QString&) {}
}  // namespace Picture

namespace ToolACUpdate {
void RunUpdateAndExit() {}
}  // namespace ToolACUpdate
