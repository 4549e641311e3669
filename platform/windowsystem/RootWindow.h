// The root window of the X screen a window of the program is on.
//
// ICCCM names a window transient for the root window a transient of its
// whole window group (every window of the program, which the toolkit puts in
// one group): a window manager keeps it above each of them.
#pragma once

#include <optional>

namespace platform::windowsystem {

// The root window of the screen the X window `window` is on: its id.
// std::nullopt when the program does not run on an X server (another
// platform of the toolkit, or no connection) or the server did not answer
// (no such window).
std::optional<unsigned long> RootOf(unsigned long window);

}  // namespace platform::windowsystem
