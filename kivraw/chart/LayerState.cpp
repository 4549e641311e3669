#include "chart/LayerState.h"

namespace Draw {
namespace {

// The module's state, in one place for the whole run (LayerState.h says what
// each part holds).
struct LayerStateState {
  std::vector<GridLabel> gridLabelTable;
  DrawBounds deepSkyDrawBounds;
};

LayerStateState& LayerStateModule() {
  static LayerStateState state;
  return state;
}

}  // namespace

std::vector<GridLabel>& GridLabelTable() { return LayerStateModule().gridLabelTable; }
DrawBounds& DeepSkyDrawBounds() { return LayerStateModule().deepSkyDrawBounds; }

}  // namespace Draw
