// The chart lists: the objects and the four point lists of the current chart,
// written by the library's chart computation and read by the renderers,
// printing and identification until the next computation.
//
// Each list keeps a 16-bit capacity and a 16-bit count, as the library record
// carries them. Element i of the library's 1-based view is items[i - 1].
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "helvo/helvo_records.h"

namespace Global {

// No list may reach 32768: the library receives capacities and returns counts
// as 16-bit values.
constexpr int32_t kListCapacityLimit = 32768;
// The object list stops earlier: a new capacity of 32000 or more is refused.
constexpr int32_t kObjectCapacityLimit = 32000;

struct ObjectList {
  std::vector<DrawnObject> items;  // capacity records; the first `count` are valid
  int16_t capacity = 0;            // records
  int16_t count = 0;               // records
};

struct PointList {
  std::vector<double> values;  // capacity values; the first `count` are valid
  int16_t capacity = 0;        // values
  int16_t count = 0;           // values
};

// How a list starts and grows, and the message that reports it full.
struct ListGrowth {
  int16_t startCapacity;
  int16_t step;
  int16_t fullMessage;
};
constexpr ListGrowth kObjectGrowth{12000, 2000, 109};
constexpr ListGrowth kGridGrowth{3500, 1000, 110};
constexpr ListGrowth kConstellationGrowth{2500, 500, 111};
constexpr ListGrowth kHorizonGrowth{800, 200, 425};
constexpr ListGrowth kMilkyWayGrowth{1200, 200, 5831};

ObjectList& ChartObjectList();
PointList& GridPointList();
PointList& ConstellationPointList();
PointList& HorizonPointList();
PointList& MilkyWayPointList();

// Number of stars placed on the chart, 1 when there is none (the renderer's
// star-size rule divides by it).
int16_t& ChartStarCount();
// -1 when the field was too wide for the chosen star catalogue and the chart
// was computed with SAO stars instead; 0 otherwise.
int16_t& SaoFallback();

// Chart-plane positions of the 88 constellation names, in the order of the
// library's constellation table.
struct ConstellationLabelPositionsRecord {
  std::array<float, 88> x{};
  std::array<float, 88> y{};
};
ConstellationLabelPositionsRecord& ConstellationLabelPositions();

// Sets the start capacities of the five lists and allocates them, counts 0.
void AllocateChartLists();

// The capacity a full list grows to, or 0 when it may not grow: the object
// list refuses 32000 or more, every point list refuses 32768 or more.
int16_t GrownCapacity(int16_t capacity, const ListGrowth& growth, int32_t limit);

}  // namespace Global
