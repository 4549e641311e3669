// For the windows of the program built on their own base instead of
// KivraDialog (settings/DialogBase.h): the same F1, and the same guard that
// keeps an activation coming back from another program from running the
// window's activation (which would discard what the user typed).
#pragma once

class QWidget;

namespace DialogGuards {

// F1 on `window`, or on a control of it that lets the key through, opens
// the help page of `helpContext`; also starts watching the window's showings
// for ComesFromOwnWindow and gives the window its owner at each of them
// (settings/WindowOwner.h).
void Install(QWidget* window, int helpContext);

// Called from the window's activation event: true when the activation
// follows a showing of the window by the program or comes from another
// window of this program; false when the user comes back from another
// program or the window from being minimised, and at the window's first
// activation after the program came back from being minimised
// (WindowOwner::BackFromRestore).
bool ComesFromOwnWindow(QWidget* window);

}  // namespace DialogGuards
