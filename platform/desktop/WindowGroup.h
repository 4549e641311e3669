// The owner that stands for the whole program under an X11 window manager.
//
// A window transient for another is stacked above it, and minimising it
// minimises the whole chain it belongs to: under openbox a tool window
// transient for the main window takes the main window and every other tool
// down with it. A window transient for the root window is, by the
// window-manager conventions (ICCCM 4.1.2.6, EWMH _NET_WM_WINDOW_TYPE),
// transient for its whole window group instead, which Qt makes the program:
// kept above every window of the program, and minimised alone.
#pragma once

class QWindow;

namespace platform::desktop {

// The root window of the X display as a foreign window, to be given as a
// transient parent; nullptr on a window system without one (offscreen,
// Wayland). Made at the first call, after the application object, and
// released as the application ends.
QWindow* ProgramGroupOwner();

}  // namespace platform::desktop
