// Planning files: the planner's result list saved in the user catalogue
// text format, loaded back with horizontal positions for the last chart.
#include <cstring>

#include "constants.h"
#include "coordinates.h"
#include "helvo.h"
#include "state.h"
#include "textreader.h"
#include "usercat/catalogfiles.h"
#include "usercat/textformat.h"

namespace {

bool PlannerKind(int kind) {
  return kind == 8 || kind == 10 || kind == 11 || kind == 12 || kind == 14 || kind == 16;
}

}  // namespace

int16_t ParsePlannerFile(const char* path, PlannerEntry* entries, int32_t* count,
                         int16_t capacity, int16_t* messageNumber, int16_t* lineNumber) {
  helvo::MessageTarget target(messageNumber);
  if (count == nullptr) return helvo::Fail(5639);
  *count = 0;
  helvo::TextFile file;
  switch (file.Open(path)) {
    case helvo::TextFile::kMissing: return helvo::Fail(5638);
    case helvo::TextFile::kCannotOpen: return helvo::Fail(5639);
    case helvo::TextFile::kNoReader: return helvo::Fail(5640);
    case helvo::TextFile::kOpen: break;
  }
  // The horizontal places are the last chart's; before the first chart its
  // site is all zero (the equator, sidereal time 0).

  int16_t failure = 0;
  const bool complete = helvo::WalkCatalogueLines([&](int kind) {
    if (!PlannerKind(kind)) return true;
    helvo::CatalogueObject o;
    if (helvo::ReadObjectFields(kind, &o) != 0) {
      failure = 5641;
      return false;
    }
    if (*count >= capacity || entries == nullptr) {
      failure = 5642;
      return false;
    }
    PlannerEntry& e = entries[*count];
    std::memset(&e, 0, sizeof e);
    e.ra = static_cast<float>(o.ra);
    e.dec = static_cast<float>(o.dec);
    double azimuth = 0, altitude = 0;
    helvo::HorizontalAtLastChart(o.ra, o.dec, &azimuth, &altitude);
    if (azimuth < 0.0) {
      azimuth += helvo::kTwoPi;
    } else if (azimuth >= helvo::kTwoPi) {
      azimuth -= helvo::kTwoPi;
    }
    e.azimuth = static_cast<float>(azimuth);
    e.altitude = static_cast<float>(altitude);
    e.kind = static_cast<int16_t>(kind);
    std::memcpy(e.name, o.name.data(), o.name.size() < sizeof e.name ? o.name.size() : sizeof e.name);
    e.magnitude = o.magnitude <= -100.0 ? 1000.0f : static_cast<float>(o.magnitude);
    e.size = o.major > 0.0 ? static_cast<float>(o.major) : -1000.0f;
    ++*count;
    return true;
  });
  if (!complete) failure = 5641;
  if (failure == 5641 && lineNumber != nullptr) {
    // The line that failed, an overlong one included (the reader counts it).
    const int32_t line = helvo::LineCounter();
    *lineNumber = static_cast<int16_t>(line > 32767 ? 32767 : line);
  }
  if (failure != 0) return helvo::Fail(failure);
  return 0;
}
