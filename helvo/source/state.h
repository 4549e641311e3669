// Module state of the library: what the last chart computation leaves for
// later exports, the message-number target, and the running chart lists.
// The library is single-threaded and not re-entrant; this is the one place
// that holds state shared between exports.
#pragma once

#include <cstdint>
#include <string>

#include "helvo.h"

namespace helvo {

// Chart geometry of the last chart (f64 copies of the record's f32 values).
struct ChartGeometry {
  double centreRa = 0;   // radians
  double centreDec = 0;  // radians
  double field = 0;      // the larger angular side, radians
  double halfWidth = 0;  // plane X0
  double halfHeight = 0; // plane Y0
  double rotation = 0;   // radians
  int16_t mirror = 0;    // bit 0 x, bit 1 y
};

constexpr int kZoneHours = 24;
constexpr int kZoneBands = 18;

struct LastChartState {
  ChartGeometry geometry;
  double aspect = 0;
  std::string catalogFolder;
  std::string gscFolder;
  std::string usnoFolder;
  std::string usnoFolderAlt;
  std::string tycho2Path;
  std::string ucac1Path;
  std::string ucac2Folder;
  // The user catalogue list helvo.ucl, read again at every chart.
  std::string userCatalogueList;
  std::string gscPrompt1;
  std::string gscPrompt2;
  std::string usnoPrompt;
  double starLimit = 0;     // magnitude; 1000 or more: no limit
  double deepSkyLimit = 0;  // magnitude
  int16_t starStretch = 0;
  int16_t objectCapacity = 0;
  int16_t gridCapacity = 0;
  int16_t constellationCapacity = 0;
  int16_t horizonCapacity = 0;
  int16_t milkyWayCapacity = 0;
  int16_t fullFieldVisible = 0;
  double siderealTime = 0;  // radians
  double epoch = 0;         // decimal year
  // The library's own copy of the caller's site: a caller may keep its
  // record on its stack, so no pointer to it outlives the chart call. All
  // zero (the equator at Greenwich) until a chart gives one.
  ObservingSite site{};
  int32_t zoneMask[kZoneHours][kZoneBands] = {};
  // Altitude and azimuth of the chart centre, set for an alt-azimuth grid.
  double centreAltitude = 0;
  double centreAzimuth = 0;
};

// The one instance, empty and zero until the first chart.
LastChartState& ChartState();

// ---- message-number target -------------------------------------------------

// Stores a message number into the current target (a dummy when no export
// has set one).
void StoreMessage(int16_t number);
// The message number stored last into the current target.
int16_t CurrentMessage();

// Points the message-number target at the caller's integer for the lifetime
// of the scope. When the scope ends the target goes back to what it was
// before: the internal dummy when an export returns to the program (so no
// later call can write through a stale pointer), or the chart record when an
// export runs inside a chart computation.
class MessageTarget {
 public:
  explicit MessageTarget(int16_t* target);
  ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

 private:
  int16_t* previous_;
};

// Stores the message and returns -1: the common failure exit.
inline int16_t Fail(int16_t number) {
  StoreMessage(number);
  return -1;
}

// Runs the body of an export or of a catalogue fill. No exception may cross
// the C boundary: one that escapes (work memory that cannot be had, sized
// from a damaged file) is reported as `message` with -1.
template <typename Body>
int16_t Guarded(int16_t message, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return Fail(message);
  }
}

// Message of a chart computation that runs out of work memory outside the
// catalogue fills: "Not enough memory for processing:".
constexpr int16_t kNoMemoryForProcessing = 100;

// ---- chart lists -------------------------------------------------------------

// The object list of the running chart computation.
struct ObjectList {
  DrawnObject* records = nullptr;
  int32_t capacity = 0;  // records
  int32_t count = 0;     // records written
};

// A point list (values, not points) and the message it reports when full.
struct PointList {
  double* values = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int16_t fullMessage = 0;
};

struct ChartLists {
  ObjectList objects;
  PointList grid;
  PointList constellations;
  PointList horizon;
  PointList milkyWay;
  // Targets for the user catalogue fill's line number and failing path,
  // valid only during ComputeObjectsPositions.
  int16_t* errorLine = nullptr;
  char* errorPath = nullptr;  // 128 bytes
  // The caller's buffer for the whole failing path, beside the record; null
  // when the caller gave none.
  char* wholeErrorPath = nullptr;
  int32_t wholeErrorPathCapacity = 0;  // bytes, terminator included
  int32_t* wholeErrorPathLength = nullptr;
};

ChartLists& Lists();

// Writes the record at the running count and adds 1. When the count has then
// reached the capacity, stores message 109 and returns false: a successful
// chart therefore places at most capacity - 1 objects.
bool AppendObject(const DrawnObject& object);

// Appends one value when the list has room; otherwise stores the list's
// message and returns false. A point list fills to exactly its capacity.
// (Inline: the fills append thousands of values per chart.)
inline bool AppendValue(PointList& list, double value) {
  if (list.count >= list.capacity) {
    StoreMessage(list.fullMessage);
    return false;
  }
  list.values[list.count++] = value;
  return true;
}

}  // namespace helvo
