// Rounded sexagesimal output: a time or an angle written as units (hours or
// degrees), minutes and seconds, the seconds rounded by the caller's own rule
// (to the even second, up, or to hundredths). Rounding can reach 60: most
// texts carry it into the minutes and units (Carry); the few whose format
// writes 59 instead use ClampSeconds.
#pragma once

namespace Sexagesimal {

struct Parts {
  int units = 0;    // hours or degrees; below zero for an angle of -1 degree or less
  int minutes = 0;  // 0 to 60
  int seconds = 0;  // rounded, 0 to 60 seconds, in steps of 1/`steps` second
  // A negative angle above -1 degree: units 0, written with a minus sign.
  bool minusZero = false;
};

// Seconds of 60 carry a minute and minutes of 60 a unit, away from zero: a
// negative angle one degree further down, a minus zero to -1 (its flag then
// goes). Units reaching `wrap` (24 hours, 360 degrees of azimuth) start again
// at 0; `wrap` 0 never wraps. `steps`: the seconds' steps per second (100 for
// hundredths).
constexpr Parts Carry(Parts p, int wrap = 0, int steps = 1) {
  if (p.seconds >= 60 * steps) {
    p.seconds -= 60 * steps;
    ++p.minutes;
  }
  if (p.minutes >= 60) {
    p.minutes -= 60;
    if (p.units < 0 || p.minusZero) {
      --p.units;
      p.minusZero = false;
    } else {
      ++p.units;
    }
  }
  if (wrap > 0 && p.units >= wrap) p.units -= wrap;
  return p;
}

// Rounded seconds of 60 written as 59, the minutes and units left alone.
constexpr int ClampSeconds(int seconds) { return seconds >= 60 ? 59 : seconds; }

}  // namespace Sexagesimal
