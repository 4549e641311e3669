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

// Whether the X window `id` is a client's window or lies inside one: a
// top-level window the window manager manages, which it marks with WM_STATE
// (ICCCM 4.1.3.1). A window manager's own windows are none: the one it
// focuses when it focuses nothing (every window manager keeps one), its
// frames; nor are the root window and windows it does not manage. Walks up
// from `id` to the root window, a round trip or two a level. std::nullopt
// without an X server or an answer.
std::optional<bool> InAClientWindow(unsigned long id);

}  // namespace platform::windowsystem
