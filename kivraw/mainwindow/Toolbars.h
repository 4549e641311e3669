// The keys of the two toolbars in toolbar order; an empty key is a separator.
#pragma once

#include <array>

namespace Toolbars {

inline constexpr std::array<const char*, 54> kMainEntries = {
    "open", "save", "",
    "zoomIn", "zoomOut", "back", "next", "right", "left", "up", "down", "",
    "fieldDef", "find", "",
    "grid", "gridType", "meridian", "constellations", "constellationNames", "milkyway", "horizon", "ecliptic",
    "starsBw", "",
    "stars", "deepSky", "solsys", "solsyspaths", "ac", "",
    "south", "north", "east", "west", "field", "horizview", "",
    "location", "date", "",
    "actool", "ephemeris", "fieldMarkers", "snap", "options", "",
    "imageProcessor", "backImages", "DSS", "ESODSS", "Tavlo", "",
    "telescope"};

inline constexpr std::array<const char*, 20> kSecondaryKeys = {
    "global", "120d", "60d", "30d", "10d", "5d", "2d", "1d", "30m", "10m", "5m", "1m",
    "M1", "M2", "M3", "hSym", "vSym", "incrMinus", "incrPlus", "incrEqual"};

}  // namespace Toolbars
