/*
 * Holds the chart state and lists in function-local statics built on first use, and sends message
 * numbers through one pointer that nested scopes redirect and restore.
 */
#include "state.h"

namespace helvo {
namespace {

int16_t g_dummyMessage = 0;
int16_t* g_messageTarget = &g_dummyMessage;

}  // namespace

LastChartState& ChartState() {
  static LastChartState state;
  return state;
}

ChartLists& Lists() {
  static ChartLists lists;
  return lists;
}

void StoreMessage(int16_t number) { *g_messageTarget = number; }

int16_t CurrentMessage() { return *g_messageTarget; }

MessageTarget::MessageTarget(int16_t* target) : previous_(g_messageTarget) {
  // Null selects the dummy, so StoreMessage can write without a check.
  g_messageTarget = target != nullptr ? target : &g_dummyMessage;
}

MessageTarget::~MessageTarget() { g_messageTarget = previous_; }

bool AppendObject(const DrawnObject& object) {
  ObjectList& list = Lists().objects;
  if (list.count >= list.capacity) {
    StoreMessage(109);
    return false;
  }
  list.records[list.count++] = object;
  // The record just written stays counted despite the false: with capacity 3, the third append is
  // kept and reports 109.
  if (list.count >= list.capacity) {
    StoreMessage(109);
    return false;
  }
  return true;
}

}  // namespace helvo
