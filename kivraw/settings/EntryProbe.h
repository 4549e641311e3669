// The entry points by which the main window and the chart commands reach
// the windows of the other subsystems (ShowFind, ShowOptions 3, ...) report
// here first. Test support installs a probe to see which entry a command
// reached and to keep modal windows from opening; without a probe every
// entry runs as usual.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace EntryProbe {

// Given the entry's name (with its argument where it has one), returns an
// answer when it takes the call (the entry then does nothing else and an
// entry with a result returns the answer), or nothing to let it run.
using Probe = std::function<std::optional<bool>(const QString& entry)>;

// Installs `probe` (empty: none); returns the previous one.
Probe Install(Probe probe);

// What a module calls at an entry: the probe's answer when it took the call.
std::optional<bool> Taken(const QString& entry);

}  // namespace EntryProbe
