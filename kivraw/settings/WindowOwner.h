// Which window owns a window of the program, given by the window itself as
// it is shown (its dialog base, or its constructor for a window on a base of
// its own), never guessed from outside.
//
// The owner is the toolkit's ordinary one: a tool window the main window
// opens belongs to the main window, a window opened from a tool (a date
// picker, a colour table, the telescope options) belongs to that tool, and
// a box or a modal dialog belongs to the window it was opened from. Under a
// window manager an owned window stays above its owner, so a click on the
// chart leaves the tool windows in front, and a modal window, newer than
// the tools beside it, stands above them all. Minimising an owned window is
// the window manager's own affair: openbox takes the owner and its other
// windows down with it and brings them all back together.
//
// A dialog shown modally over its owner is centred on it at every showing,
// wherever the owner stands then.
//
// A window closed while it had the focus hands the focus to its owner at
// once. Under X the focus is set on the owner just before the window goes,
// so the window manager, however late it reads either, finds the focus
// moved already and makes no choice of its own (xfwm4 would give it to the
// main window, at a time later than any the program could ask with); the
// toolkit's activation request follows the window's going on the way to
// the window manager, before whatever the user does next: nothing the
// window manager or the user does afterwards is undone. The windows
// are dialogs to the window system, never utility windows: openbox's own
// choice when a window goes (the last window focused that it would offer on
// Alt+Tab; a utility window is offered only while a window of its program
// has the focus, which none has once the focused window went) is then the
// tool the dialog was opened from, and the program's request agrees with
// it.
//
// When the program comes back from being minimised with the focus in the
// main window (the taskbar activates the main window, and the window manager
// focuses it as it brings it back), the window the user was in gets the
// focus back, as the desktops do, once, at once; its activation then is no
// return from another window of the program. Only the window manager's own
// focus of the restore is handed on, however late the program reads it; a
// restore that leaves the focus elsewhere, or brings none (the focus a
// later click, key or taskbar brings is the user's), hands nothing over,
// then or later.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;
class QWindow;

namespace WindowOwner {

// The window `window` is to be transient for, as it is shown now: its
// parent's window; for a window without a parent the main window while that
// is shown (a start that shows only the picture window hides it); nullptr
// for none.
QWindow* OwnerOf(const QWidget* window);

// Makes `window` transient for OwnerOf(window), and a modal dialog with an
// owner window is centred on it by its showing. Called from the window's
// Show event, before the window system maps it (which reads the owner) and
// before the dialog's own show handling (which centres it).
void Own(QWidget* window);

// The window that gets the focus back when `window` closes: its parent's
// window, else the main window (for a standing box, the window the user was
// in when it came up); a modal window that blocks that one takes its place.
// nullptr when there is none to give it to.
QWidget* FocusHeir(const QWidget* window);

// From now on, a window of the program that is closed or hidden by the
// program while it is the active window makes FocusHeir(window) the active
// window, once; and the window manager's focus on the main window as it
// brings it back from being minimised (WindowManagerFocused, told before or
// after the new state, before any key or click of the user's in a window of
// the program) is handed on to the window the user was in when the program
// went down, if the window system still has the focus in the main window
// then (under X the server looks and moves at once, and leaves the move
// undone when the focus moved after the window manager's time; elsewhere
// FocusSource is asked). Installed once; every dialog base calls it.
void ManageFocus();

// The window manager gave `window` the focus at its time `time` (under X the
// server's, told with the focus: WM_TAKE_FOCUS); `withShowing`: as it showed
// the window (no later than its showing: a restore's own focus, never one
// that a click, a key, a taskbar's later activation or another program
// brought, which come after it). The first such word after the program
// came back decides its hand-over (ManageFocus), the focus being handed on
// at `time`. ManageFocus has the window system's reports come here; a test
// stands for the window system through it.
void WindowManagerFocused(QWindow* window, unsigned long time, bool withShowing);

// The window system moved the focus to `focus` (nullptr: to no window of
// the program): the last window of the program the focus was in, which a
// minimise remembers; a window of the program other than the main window
// ends a restore's hand-over (ManageFocus). ManageFocus connects the
// application's focus changes here; a test stands for the window system
// through it.
void FocusMoved(QWindow* focus);

// The window of the program holding the focus at the window system at this
// moment, nullptr for none of the program's. Under X the server itself is
// asked (Qt tells of the focus through events it may not have read yet, and
// of a focus gone to another program only some time after); elsewhere Qt's
// focus window. SetFocusSource replaces it for a test that stands for the
// window system; nullptr gives it back.
using FocusSource = std::function<QWindow*()>;
void SetFocusSource(FocusSource source);

// Whether the activation `window` gets now is the first of the window the
// user was in when the program was minimised, since the program came back,
// with the user having pressed no key and no mouse button in another window
// of the program meanwhile: no return from another window, and nothing to
// refill. True once per restore, for that window only: any other window
// coming after the main window comes from it.
bool BackFromRestore(QWidget* window);

// A command brings a window to the front (System::ShowInFront): the focus
// is that window's, and a restore of the program that follows gives it to
// no other.
void CalledToFront();

// Owns every showing of `window` from now on, for a window built on a base
// that does not call Own itself.
void Install(QWidget* window);

// `window`, about to be shown by a command of `opener`, belongs to the
// window of `opener` (nullptr: the window the user is working in, the
// active one, else the main window): it becomes its parent, so that it
// stands over it and a dialog centres itself on it.
void OpenFrom(QWidget* window, QWidget* opener);

// A window whose emergency stop must answer while a box of the program
// stands: the telescope's hand controller. A modal box blocks the window
// hierarchy it belongs to, and the main window's takes in every window the
// main window owns, this one among them. While a box stands, such a window
// is left out of that hierarchy, so that the box blocks every window but
// it (its owner is given back as the last box closes; the window manager
// keeps it where it was); it never owns a box. What of its own stays usable
// under a box is its own affair (UnderBox).
void StandApartFromBoxes(QWidget* window);
bool StandsApartFromBoxes(const QWidget* window);

// The window a box asked for now belongs to: the box the user is to answer
// while one stands (a box over a box, whichever window has the keys), else
// the one the user is working in, else the main window; never a window that
// stands apart from boxes (the main window takes its place).
QWidget* BoxOwner();

// While it lives, `box`, a box of the program owned by BoxOwner() and not
// shown yet, stands. It blocks the main window's hierarchy (window-modal)
// when that blocks every window the program shows but those standing apart
// and the modeless windows they show; otherwise every window
// (application-modal), those standing apart too. Scopes nest.
//
// The box is its owner's transient and modal to the window system, in no
// task list of its own: every window manager keeps it above its owner and
// minimises and restores it with the program, and a task list that
// activates the main window's last transient finds it. It stays so while a
// window standing apart is shown: it is placed clear of that window as it
// is shown, on its owner where there is room; and any window of the program
// pressed or focused while it stands (the hand controller's red stop
// included) makes the program ask the window manager for the box again,
// with the keys. A box over a box is that box's transient, and that box is
// raised as it goes. A box that comes while another program has the keyboard is mapped
// asking for no focus, and for the user's attention, and becomes modal and
// transient once the user is back (under X, until then it is modal to no
// one and transient for none of the program's windows, so that nothing asks
// the window manager to raise them). The focus goes back, as the box closes,
// to the window the user was in when it came up (FocusHeir).
class BoxStanding {
 public:
  explicit BoxStanding(QWidget* box);
  ~BoxStanding();
  BoxStanding(const BoxStanding&) = delete;
  BoxStanding& operator=(const BoxStanding&) = delete;

 private:
  QPointer<QObject> showing_;
};
// True while a box of the program stands.
bool UnderBox();

// A key typed in a window standing apart from boxes while a box stands goes
// to the box the user is to answer (its focused control): the window that
// stands apart takes none of its own then. Nothing while no box stands.
void PassKeyToBox(const QKeyEvent* key);

}  // namespace WindowOwner
