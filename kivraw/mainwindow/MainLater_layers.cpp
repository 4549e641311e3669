// The start-up steps of the chart layers.
#include "chart/ExtObj.h"
#include "mainwindow/MainLater.h"

namespace MainLater {
void LoadExtendedObjectPositions() { ExtObj::LoadExtendedObjectPositions(); }
void LoadExtendedObjectNames() { ExtObj::LoadExtendedObjectNames(); }
}  // namespace MainLater
