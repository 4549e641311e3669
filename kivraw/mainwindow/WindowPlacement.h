// Where the program's windows may open: inside the screen, and never over
// the main window's menu bar, whatever place they remember or are centred on.
#pragma once

#include <QMargins>
#include <QRect>
#include <functional>

class QMainWindow;
class QWidget;

namespace WindowPlacement {

// The frame `frame` moved (not resized) below `menuBar` when it covers it,
// then inside `screen`. A frame taller or wider than the screen keeps its top
// or left edge on the screen's.
QRect Placed(QRect frame, const QRect& screen, const QRect& menuBar);

// Widens every caption of `window` placed at a fixed place (labels, check
// boxes, option buttons, push buttons outside a layout) whose text does not
// fit, as far as its parent and the controls beside it leave room: the
// windows keep their designed places, which a larger font or text scale
// would otherwise cut.
void FitCaptions(QWidget* window);

// Names every button of `window` that shows only a picture, for a screen
// reader, by the text of its tool tip (Qt would read its hidden text, or
// nothing). A button without a tool tip keeps the name it has.
void NamePictureButtons(QWidget* window);

// Places every window of the program as it is shown or moved by the program,
// fits its captions and names its picture buttons, from now on. A window the user moves or resizes is
// left where the user puts it. Under a window manager a window is framed only
// after it is shown: until then its frame is taken to be the main window's
// (or the last framed window's), and once its own frame is known it is
// placed again.
void Install(QMainWindow* main);

// The frame margins of a top-level window, null while the window manager has
// not framed it.
using FrameMarginsSource = std::function<QMargins(const QWidget*)>;
// Replaces the window system's report of frame margins (the offscreen
// platform has no window manager); nullptr restores it.
void SetFrameMarginsSource(FrameMarginsSource source);

}  // namespace WindowPlacement
