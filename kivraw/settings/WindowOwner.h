// Which window owns a window of the program, given by the window itself as
// it is shown (its dialog base, or its constructor for a window on a base of
// its own), never guessed from outside.
//
// Under a window manager an owned window stays above its owner, so a click
// on the chart leaves the tool windows in front. A window opened from a tool
// (a date picker, a colour table, the telescope options) belongs to that
// tool: it stands over it, is centred on it, and goes down with it. A window
// opened from the main window as a tool of its own belongs to the whole
// program rather than to the main window alone: minimising such a tool
// leaves the main window and the other tools where they are (a window
// manager minimises a window together with everything it is transient for).
// A box or a modal dialog of the main window belongs to the main window.
#pragma once

class QWidget;
class QWindow;

namespace WindowOwner {

// The window `window` is to be transient for, as it is shown now: its
// parent's window; for a modeless window without a parent, or whose parent
// is the main window, the whole program where the window system has such an
// owner, else the main window while that is shown (a start that shows only
// the picture window hides it); nullptr for none.
QWindow* OwnerOf(const QWidget* window);

// Makes `window` transient for OwnerOf(window). Called from the window's
// Show event, before the window system maps it (which reads the owner).
void Own(QWidget* window);

// Owns every showing of `window` from now on, for a window built on a base
// that does not call Own itself.
void Install(QWidget* window);

// `window`, about to be shown by a command of `opener`, belongs to the
// window of `opener` (nullptr: the main window): it becomes its parent, so
// that it stands over it and a dialog centres itself on it.
void OpenFrom(QWidget* window, QWidget* opener);

}  // namespace WindowOwner
