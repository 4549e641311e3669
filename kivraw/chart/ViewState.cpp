#include "chart/ViewState.h"

namespace Global {
namespace {

// The module's state, in one place for the whole run (ViewState.h says what
// each part holds).
struct ViewStateState {
  ViewStateRecord viewState;
  ChartScaleRecord chartScale;
  int16_t chartRedrawPending = 0;
};

ViewStateState& ViewStateModule() {
  static ViewStateState state;
  return state;
}

}  // namespace

ViewStateRecord& ViewState() { return ViewStateModule().viewState; }
ChartScaleRecord& ChartScale() { return ViewStateModule().chartScale; }
int16_t& ChartRedrawPending() { return ViewStateModule().chartRedrawPending; }

}  // namespace Global
