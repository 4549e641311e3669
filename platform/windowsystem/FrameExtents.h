// The frame a window manager draws around a window, in its own words.
//
// The toolkit keeps a window's frame margins from the first time it is asked
// for them until the window manager tells of a change. Asked while the
// window manager is still framing the window (it has made the frame and
// reparented the window, but not yet said what the frame measures), the
// toolkit works them out from the window tree instead, as the window stands
// in the frame at that moment, and keeps what it found: on a loaded machine
// under mutter a window shown again came up with a title bar of no height,
// and was placed a title bar's height off the place it was left at.
#pragma once

#include <optional>

namespace platform::windowsystem {

// The widths of a frame's four sides, in pixels.
struct FrameSides {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// What the window manager says of the frame around the X window `window` of
// the program (EWMH _NET_FRAME_EXTENTS): its sides once it has framed the
// window; all four 0 while it has not yet said (nor for a window it draws no
// frame around). std::nullopt where the program does not run on an X server,
// or the window manager does not say (it does not list _NET_FRAME_EXTENTS
// among what it supports): the toolkit's own reckoning is all there is then.
std::optional<FrameSides> FrameExtents(unsigned long window);

// A place on the screen, in pixels from its top-left corner.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Where the X window `window` of the program stands on the screen as the X
// server has it now: the window manager's last move of it, which may not
// have reached the toolkit yet. std::nullopt where the program does not run
// on an X server, or the server did not answer.
std::optional<ScreenPoint> PlaceOnTheServer(unsigned long window);

// Puts the X window `window` of the program, withdrawn (hidden, and let go
// by the window manager) and about to be shown again, back at `client`, the
// place of its client area the toolkit keeps for it, where the window asks
// for static gravity (ICCCM WM_NORMAL_HINTS): the window manager frames it
// around the place it stands at as it is mapped. ICCCM has a window manager
// that lets a window go leave it where its gravity's reference point was,
// for static gravity its client area's own place; mutter leaves its client
// area at its frame's corner instead, and the toolkit, which is not told,
// maps it from there: a title bar higher at each showing. Whether it moved
// the window; false where it stood there already, is not withdrawn (a
// window manager's frame still holds it), asks for another gravity, or the
// program does not run on an X server.
bool PutBackWhereLeft(unsigned long window, ScreenPoint client);

}  // namespace platform::windowsystem
