// The keys of the two toolbars in toolbar order; an empty key is a separator.
#pragma once

#include <array>

#include "mainwindow/CommandModel.h"

namespace Toolbars {

// The main toolbar's keys come from the command model, with the commands
// they run.
inline constexpr const auto& kMainEntries = CommandModel::kMainToolbarKeys;

inline constexpr std::array<const char*, 20> kSecondaryKeys = {
    "global", "120d", "60d", "30d", "10d", "5d", "2d", "1d", "30m", "10m", "5m", "1m",
    "M1", "M2", "M3", "hSym", "vSym", "incrMinus", "incrPlus", "incrEqual"};

}  // namespace Toolbars
