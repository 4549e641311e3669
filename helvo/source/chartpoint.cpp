// Positions of chart points, and the parts in which the program prints a
// right ascension or a declination.
#include <cmath>

#include "angles.h"
#include "coordinates.h"
#include "helvo.h"
#include "state.h"

namespace helvo {
namespace {

// An integer has no negative zero, so a declination such as -0° 30' needs the flag beside its
// degrees to keep the sign.
struct DecParts {
  int16_t minusZero;
  int16_t degrees;
  int16_t minutes;
  double seconds;
};

DecParts SplitDeclination(double dec) {
  DecParts p{};
  p.minusZero = D2Dms(R2D(dec), 0, &p.degrees, &p.minutes, &p.seconds);
  return p;
}

}  // namespace

HELVO_EXPORT int32_t ComputeObjectCoordinates(ObjectCoordinates* record) {
  double ra, dec;
  PlaneToEquatorial(record->x, record->y, record->rotation, record->mirror, &ra, &dec);
  record->ra = static_cast<float>(ra);
  record->dec = static_cast<float>(dec);
  double seconds;
  // The parts are split from the doubles, not from the floats just stored, so the record's
  // rounding does not reach them.
  R2Hms(ra, &record->hours, &record->minutes, &seconds);
  // Seconds are cut down, not rounded: 59.97 becomes 59, so no carry into the minutes is needed.
  record->seconds = static_cast<int16_t>(std::floor(seconds));
  const DecParts p = SplitDeclination(dec);
  record->degrees = p.degrees;
  record->arcMinutes = p.minutes;
  record->arcSeconds = static_cast<int16_t>(std::floor(p.seconds));
  record->minusZero = p.minusZero;
  return 0;
}

HELVO_EXPORT int32_t ComputeRADetailsHp(RaDetailsHp* record) {
  double seconds;
  R2Hms(record->ra, &record->hours, &record->minutes, &seconds);
  record->seconds = static_cast<float>(seconds);
  return 0;
}

HELVO_EXPORT int32_t ComputeDEDetailsHp(DecDetailsHp* record) {
  const DecParts p = SplitDeclination(record->dec);
  record->seconds = static_cast<float>(p.seconds);
  record->minusZero = p.minusZero;
  record->degrees = p.degrees;
  record->minutes = p.minutes;
  return 0;
}

HELVO_EXPORT int32_t ComputeRADetailsLp(RaDetailsLp* record) {
  int16_t hours, minutes;
  double seconds;
  R2Hms(record->ra, &hours, &minutes, &seconds);
  // Rounding can turn 59.7 seconds into 60, so the parts go through the carry before they are
  // stored.
  const SexagesimalParts p = CarrySexagesimal({hours, minutes, static_cast<int>(NearestInt(seconds)), false}, 24);
  record->hours = static_cast<int16_t>(p.units);
  record->minutes = static_cast<int16_t>(p.minutes);
  record->seconds = static_cast<int16_t>(p.seconds);
  return 0;
}

HELVO_EXPORT int32_t ComputeDEDetailsLp(DecDetailsLp* record) {
  const DecParts d = SplitDeclination(record->dec);
  const SexagesimalParts p =
      CarrySexagesimal({d.degrees, d.minutes, static_cast<int>(NearestInt(d.seconds)), d.minusZero == 1}, 0);
  // The flag is read back after the carry, not copied from `d`, because rounding can move the
  // degrees off zero: 0° 59' 59.7" rounds up to a full degree.
  record->minusZero = p.minusZero ? 1 : 0;
  record->degrees = static_cast<int16_t>(p.units);
  record->minutes = static_cast<int16_t>(p.minutes);
  record->seconds = static_cast<int16_t>(p.seconds);
  return 0;
}

}  // namespace helvo
