// Positions of chart points, and the parts in which the program prints a
// right ascension or a declination.
#include <cmath>

#include "coordinates.h"
#include "helvo.h"
#include "state.h"

namespace helvo {
namespace {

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
  R2Hms(ra, &record->hours, &record->minutes, &seconds);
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
  int seconds16 = static_cast<int>(NearestInt(seconds));
  if (seconds16 >= 60) {
    seconds16 = 0;
    if (++minutes >= 60) {
      minutes = 0;
      if (++hours > 23) hours = 0;
    }
  }
  record->hours = hours;
  record->minutes = minutes;
  record->seconds = static_cast<int16_t>(seconds16);
  return 0;
}

HELVO_EXPORT int32_t ComputeDEDetailsLp(DecDetailsLp* record) {
  DecParts p = SplitDeclination(record->dec);
  int seconds = static_cast<int>(NearestInt(p.seconds));
  if (seconds >= 60) {
    seconds = 0;
    if (++p.minutes >= 60) {
      p.minutes = 0;
      // Carried away from zero; a minus zero carried to -1 degrees needs no
      // flag any more.
      if (p.degrees < 0 || p.minusZero == 1) {
        --p.degrees;
        if (p.minusZero == 1) p.minusZero = 0;
      } else {
        ++p.degrees;
      }
    }
  }
  record->minusZero = p.minusZero;
  record->degrees = p.degrees;
  record->minutes = p.minutes;
  record->seconds = static_cast<int16_t>(seconds);
  return 0;
}

}  // namespace helvo
