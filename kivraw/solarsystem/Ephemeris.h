// The ephemeris window and its tables.
#pragma once

namespace Ephemeris {

// fmEphemeris shown modeless: ephemeris tables of the Sun, Moon, planets, an asteroid or a comet.
void ShowEphemeris();

}  // namespace Ephemeris
