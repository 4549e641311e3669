/*
 * Holds the lists of the current chart in one function-local static, built on first use, and hands
 * out references to its parts, so writers and readers share the same storage. Allocation replaces
 * the contents at the start sizes, while the growth rule only computes a number and leaves
 * resizing to its caller.
 */
#include "chart/ChartLists.h"

namespace Global {
namespace {

void Allocate(PointList& list, const ListGrowth& growth) {
  list.capacity = growth.startCapacity;
  list.values.assign(static_cast<size_t>(list.capacity), 0.0);
  list.count = 0;
}

}  // namespace

void AllocateChartLists() {
  ChartObjectList().capacity = kObjectGrowth.startCapacity;
  // Moving in a new vector takes over its calloc storage without writing the records, where
  // assigning a value would write each one.
  ChartObjectList().items = ObjectRecords(static_cast<size_t>(ChartObjectList().capacity));
  ChartObjectList().count = 0;
  Allocate(GridPointList(), kGridGrowth);
  Allocate(ConstellationPointList(), kConstellationGrowth);
  Allocate(HorizonPointList(), kHorizonGrowth);
  Allocate(MilkyWayPointList(), kMilkyWayGrowth);
}

// The sum is made in 32 bits, so it cannot wrap before the test, and a result below the limit fits
// 16 bits. Objects go from 12000 in steps of 2000 up to 30000; the next step gives 32000, which is
// refused with 0.
int16_t GrownCapacity(int16_t capacity, const ListGrowth& growth, int32_t limit) {
  const int32_t grown = static_cast<int32_t>(capacity) + growth.step;
  if (grown >= limit) return 0;
  return static_cast<int16_t>(grown);
}

}  // namespace Global

namespace Global {
namespace {

// The module's state, in one place for the whole run (ChartLists.h says what
// each part holds).
struct ChartListsState {
  ObjectList chartObjectList;
  PointList gridPointList;
  PointList constellationPointList;
  PointList horizonPointList;
  PointList milkyWayPointList;
  int16_t chartStarCount = 1;
  int16_t saoFallback = 0;
  ConstellationLabelPositionsRecord constellationLabelPositions;
};

ChartListsState& ChartListsModule() {
  static ChartListsState state;
  return state;
}

}  // namespace

ObjectList& ChartObjectList() { return ChartListsModule().chartObjectList; }
PointList& GridPointList() { return ChartListsModule().gridPointList; }
PointList& ConstellationPointList() { return ChartListsModule().constellationPointList; }
PointList& HorizonPointList() { return ChartListsModule().horizonPointList; }
PointList& MilkyWayPointList() { return ChartListsModule().milkyWayPointList; }
int16_t& ChartStarCount() { return ChartListsModule().chartStarCount; }
int16_t& SaoFallback() { return ChartListsModule().saoFallback; }
ConstellationLabelPositionsRecord& ConstellationLabelPositions() { return ChartListsModule().constellationLabelPositions; }

}  // namespace Global
