// Which buttons of the main toolbar are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class QToolBar;

namespace Global {

// One flag per button of tbMain in button order, separators not counted:
// 1 shown, 0 hidden. Built at start-up from Icons_displayed, saved at exit.
// The module's one state value, for the whole run.
constexpr int kToolbarFlagCount = 100;
std::array<int16_t, kToolbarFlagCount>& ToolbarButtonFlags();

// The keys of the buttons shown by default; every other button is hidden.
inline constexpr std::array<std::string_view, 32> kDefaultToolbarKeys = {
    "zoomIn", "zoomOut", "back", "next", "grid", "gridType", "meridian", "constellations",
    "constellationNames", "milkyway", "horizon", "ecliptic", "stars", "deepSky", "solsys", "ac",
    "solsyspaths", "location", "date", "south", "north", "east", "west", "field",
    "horizview", "actool", "ephemeris", "fieldMarkers", "snap", "imageProcessor", "backImages", "telescope"};

// The toolbar as a list of entries in order; an empty key is a separator.
using ToolbarEntries = std::vector<std::string_view>;

// Writes the default flags for the buttons of `entries` (flags past the
// last button keep their values).
void SetDefaultToolbarButtons(const ToolbarEntries& entries);
// The same into `flags` (a dialog's working copy).
void SetDefaultToolbarButtons(const ToolbarEntries& entries, std::array<int16_t, kToolbarFlagCount>& flags);

// Visibility of every entry from the flags: a button is shown when its flag
// is not 0; a separator is shown when at least one button of the group
// before it has the flag 1, so an all-hidden group loses its separator. The
// buttons after the last separator affect nothing.
std::vector<bool> ToolbarVisibility(const std::vector<bool>& isSeparator,
                                    const std::array<int16_t, kToolbarFlagCount>& flags);

// Shows and hides the actions of `toolbar` by ToolbarButtonFlags.
void ApplyToolbarButtonFlags(QToolBar* toolbar);

}  // namespace Global
