// Which window holds the keyboard focus at the X server at this moment.
//
// The toolkit tells the program of the focus through events it has read and
// queued, and tells a focus lost to another program only some time after
// (Qt waits for a focus coming back before it reports none): a decision that
// must not act on a focus already gone asks the server itself, one round
// trip, on the connection the toolkit holds.
#pragma once

#include <optional>

namespace platform::windowsystem {

// The X window holding the input focus now: its id, 0 for none (no window,
// the root window or PointerRoot). std::nullopt when the program does not
// run on an X server (another platform of the toolkit, or no connection) or
// the server did not answer.
std::optional<unsigned long> InputFocus();

}  // namespace platform::windowsystem
