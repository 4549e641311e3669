// The chart lists: the objects and the four point lists of the current chart,
// written by the library's chart computation and read by the renderers,
// printing and identification until the next computation.
//
// Each list keeps a 16-bit capacity and a 16-bit count, as the library record
// carries them. Element i of the library's 1-based view is items[i - 1].
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "helvo/helvo_records.h"

namespace Global {

// No list may reach 32768: the library receives capacities and returns counts
// as 16-bit values.
constexpr int32_t kListCapacityLimit = 32768;
// The object list stops earlier: a new capacity of 32000 or more is refused.
constexpr int32_t kObjectCapacityLimit = 32000;

// Storage whose records beyond the vector's size are always zero bytes: it
// comes from calloc and a record is zeroed as it leaves the vector. A new
// record is then left as the memory holds it, the same as a value-initialised
// one. The object list's 12,000 records (670 KB) are allocated at every
// start and the library writes only the first few hundred: zeroed pages
// fresh from the system are not touched until written, where filling them
// would touch every one.
template <typename T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a plain record, whose value-initialised form is all zero bytes");
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p && n > 0) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  // A value-initialised record: the memory is zero already.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  void destroy(U* p) noexcept {
    std::memset(static_cast<void*>(p), 0, sizeof(U));
  }
  template <typename U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};

using ObjectRecords = std::vector<DrawnObject, ZeroedAllocator<DrawnObject>>;

struct ObjectList {
  ObjectRecords items;  // capacity records; the first `count` are valid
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
