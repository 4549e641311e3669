// The window manager's focus on the program's windows, as the X server tells
// it, and the focus handed on from there.
//
// A window manager focuses a window of the program for a reason of its own
// (it brings the window back from being minimised, a taskbar activates it)
// or for the user's (a click on the window or on its title bar, Alt+Tab).
// Under X it says so with the focus (ICCCM WM_TAKE_FOCUS), giving the server
// time of what it acts on: a click's or a key's own time, or, for an act of
// its own, the time it took as it began it. A window brought back is told
// shown again (its WM_STATE changed) at a server time too. A focus whose time
// is no later than the window's last showing came with the showing: a click
// or a key comes only once the window is there to be seen, after the
// showing's time. Both times come from the server's one clock, in events read
// in the server's own order, however late the program reads them. The clock
// counts milliseconds: a click within the showing's own millisecond counts
// with the showing.
//
// Nothing of it exists where the program does not run on an X server.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace platform::windowsystem {

// One focus the window manager gave a window of the program.
struct WindowManagerFocus {
  unsigned long window = 0;  // the X window focused
  unsigned long time = 0;    // the server time the window manager gave (ms, wraps at 2^32)
  // It came with the window's last showing (CameWithShowing), and answers
  // no taskbar's or pager's request to activate the window (EWMH
  // _NET_ACTIVE_WINDOW from source 2) read since that showing.
  bool withShowing = false;
};

// Whether a focus given at the server time `focusTime` came with a showing of
// its window at `shownAt` (both in server milliseconds, which wrap after
// 49.7 days): no later than it. A focus without a time (CurrentTime, 0), or a
// window whose showing the program has not read, never did.
bool CameWithShowing(unsigned long focusTime, std::optional<unsigned long> shownAt);

// The later of two server times (ms), on the clock's own 32 bits: a time
// just past the wrap (after 49.7 days) is later than one just before it.
unsigned long LaterServerTime(unsigned long a, unsigned long b);

// How many of the requests waiting on the window manager's answer
// (AfterTheWindowManager), `waiting` (each one's probe window, in the order
// asked), its answer for the probe `probe` answers: that one and every one
// before it, since it answers in order; none for a probe not waiting. Not the
// requests asked after it: the window manager may not have handled yet what
// the program asked between.
std::size_t AnsweredBy(const std::vector<unsigned long>& waiting, unsigned long probe);

// Calls `told` for every focus the window manager gives a window of the
// program, as the program reads it, before the toolkit tells of the focus it
// brings. Replaces an earlier one; an empty function stops the reports.
// Does nothing where the program does not run on an X server.
void WatchWindowManagerFocus(std::function<void(const WindowManagerFocus&)> told);

// The toolkit takes a request to activate one of the program's windows (the
// EWMH _NET_ACTIVE_WINDOW message, sent to the root window, which the server
// also hands back to the program itself, as to every client watching the
// root) as that window's focus, though the window manager may give the focus
// elsewhere: to a modal window that stands for it (the program's own request
// as a window is clicked comes back so). While `passedBy` says so of the X
// window a request names, the toolkit does not see the request, and keeps
// the focus the window manager really gives (a FocusIn). Replaces an earlier
// one; an empty function lets every request through. Does nothing where the
// program does not run on an X server.
void PassByActivationRequests(std::function<bool(unsigned long window)> passedBy);

// The toolkit gives the keyboard focus to a window of the program pressed
// with the mouse, straight at the X server, bypassing the window manager,
// when that window owns (through its transient windows) the window holding
// the focus: pressed while a modal window it owns stands, it takes the keys
// from the modal window. While `blocked` says so of the X window a mouse
// button press names, the toolkit does not see the press (it takes no press
// in a window a modal window blocks anyway), and the window manager keeps
// the focus where it gives it. Replaces an earlier one. Does nothing where
// the program does not run on an X server.
void KeepPressesFromBlockedWindows(std::function<bool(unsigned long window)> blocked);

// Calls `pressed` for every mouse button press in a window of the program,
// with the X window pressed and the press's server time, as the program
// reads it: before the toolkit sees it and before KeepPressesFromBlockedWindows
// decides whether it does. Replaces an earlier one. Does nothing where the
// program does not run on an X server.
void WatchPresses(std::function<void(unsigned long window, unsigned long time)> pressed);

// The server time of the last press, key or focus of the window manager's the
// program has read (ms, wraps at 2^32); 0 before any, and where the program
// does not run on an X server.
unsigned long LastUserTime();

// The latest server time of any event the program has read: a press, a key,
// a pointer's move, a change of a property of one of its windows or of the
// root window, the window manager's focus (ms, wraps at 2^32); 0 before any,
// and where the program does not run on an X server. The toolkit stamps
// what it asks of the server itself with it: the focus it moves at once
// from a window a modal window blocks to the window it relays to, which the
// server then refuses to move at any older time.
unsigned long LatestServerTime();

// Asks the window manager to activate the X window `window` of the program
// (EWMH _NET_ACTIVE_WINDOW, from an application, at the server time `time` of
// the user's act it answers): it raises and focuses it, unless its focus
// stealing prevention finds the user acted elsewhere after `time`. Whether
// the request went out.
bool AskActivation(unsigned long window, unsigned long time);

// Sets or clears the urgency hint (ICCCM WM_HINTS XUrgencyHint) of the X
// window `window` of the program: the window wants the user's attention.
// Does nothing where the program does not run on an X server.
void SetUrgency(unsigned long window, bool urgent);

// Puts the EWMH window state `state` (an atom name, e.g.
// "_NET_WM_STATE_ABOVE") on the X window `window` of the program, or takes it
// off: on a window not mapped yet in its _NET_WM_STATE property, which the
// window manager reads as it maps it (the toolkit adds its own states to it);
// on a mapped one by asking the window manager. Whether the server was
// reached.
bool SetWindowState(unsigned long window, const char* state, bool on);

// Whether the window manager has the X window `window` iconic (ICCCM
// WM_STATE IconicState) at this moment, as the X server has it: the toolkit
// learns of a minimise or a restore only as it takes the window manager's
// events, which a busy program does late. std::nullopt where the window has
// no WM_STATE (not managed, or withdrawn) or the program does not run on an
// X server.
std::optional<bool> IconicOnTheServer(unsigned long window);

// Calls `then` once the window manager has carried out every request the X
// server handed it before this call, a taskbar's and its own burst of work
// on the program's windows among them: it answers requests in the order the
// server hands them, and the program asks it for something it answers with a
// change the program reads (EWMH _NET_REQUEST_FRAME_EXTENTS for a window of
// the program's own that is never mapped). A window manager carries out a
// minimise or a restore over several steps, the program's windows one after
// the other, and what the program reads meanwhile is half-way; a request
// the program makes from it reaches the window manager after whatever was
// asked before it, and undoes that. Later, from the event loop, where the
// window manager says it answers that request (_NET_SUPPORTED), and never
// where one says so and does not; at once, before returning, where none
// says so or the program does not run on an X server.
void AfterTheWindowManager(std::function<void()> then);
// Whether AfterTheWindowManager waits for the window manager's answer (it
// says it answers the request), rather than calling at once.
bool WindowManagerAnswersInOrder();

// Calls `managedAnew` with the X window, from the event loop, each time the
// window manager frames again a window of the program it let go of (handed
// back to the root window) while the program showed it, to manage it anew:
// mutter under GNOME's setting (modal dialogs attached to their owners)
// does so with a modal window whose owner changes. Until then the window is
// unknown to it: a window shown meanwhile as its transient gets no owner,
// and the window may lose states it was told at its mapping (skipping the
// task list). Replaces an earlier one. Does nothing where the program does
// not run on an X server.
void WatchWindowsManagedAnew(std::function<void(unsigned long window)> managedAnew);

// Makes the X window `window` of the program transient for the X window
// `owner` (ICCCM WM_TRANSIENT_FOR), which the window manager keeps it above;
// 0 for none of the program's windows. The toolkit writes the property from
// its own idea of the owner as it shows a window; a window manager reads a
// change of it on a mapped window too. Whether the server was reached; false
// where the program does not run on an X server.
bool SetTransientFor(unsigned long window, unsigned long owner);

// Asks the window manager to raise the X window `window` of the program over
// its siblings (ICCCM: a configure request for the stacking mode Above).
// Whether the server was reached.
bool AskRaise(unsigned long window);

// The X windows the window manager manages, from the bottom of its stacking
// to the top (EWMH _NET_CLIENT_LIST_STACKING), as it last told them;
// nullopt where it tells none, or the program does not run on an X server.
std::optional<std::vector<unsigned long>> StackingOnTheServer();

// Gives the keyboard focus to the X window `to` as of the server time `time`
// (a focus the window manager gave: ICCCM's way for a program to pass its
// focus on among its own windows), if the X window `from` holds it at this
// moment. The server is held meanwhile, so that no other program's request
// comes between the look and the move; the server itself leaves the request
// undone when the focus moved after `time` (a click, a key or another
// program), even back to `from`. Whether `from` held it; std::nullopt where
// the program does not run on an X server.
std::optional<bool> PassFocusOn(unsigned long from, unsigned long to, unsigned long time);

// Gives the keyboard focus to the X window `to` as of the server time of the
// user's last key or mouse button press in a window of the program, or of the
// window manager's last focus on one if that came later (ICCCM's
// way for a program holding the focus to pass it on among its own windows;
// the server leaves it undone when the focus moved after that time). Asked
// by a window of the program that holds the focus and is about to go, before
// the window system is told it goes: the window manager then sees the focus
// move before the window's going, and falls back on no window of its own
// choice (xfwm4 gives the main window the focus a tool's dialog had, at a
// time of its own later than any the program could give, so that no request
// of the program's after the going can bring it back to the tool). Whether it
// was asked: not before the first press or focus; std::nullopt where the
// program does not run on an X server. Reads the presses only once
// WatchWindowManagerFocus was called.
std::optional<bool> PassFocusAtUserTime(unsigned long to);

}  // namespace platform::windowsystem
