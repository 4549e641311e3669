// Where the program's windows may open: inside the screen, and never over
// the main window's menu bar, whatever place they remember or are centred on.
#pragma once

#include <QRect>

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

// Places every window of the program as it is shown, and fits its captions,
// from now on.
void Install(QMainWindow* main);

}  // namespace WindowPlacement
