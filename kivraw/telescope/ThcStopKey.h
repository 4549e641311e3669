// The hand controller's stop key under a box of the program.
//
// While a box stands, the keys are the box's: whatever the user clicks (the
// red stop, the hand controller's title bar or body), the program asks the
// window manager for the box again, with the keyboard. The typed "s" is the
// emergency stop all the same, wherever the keys are then.
#pragma once

#include <functional>

class QWidget;

namespace Telescope {

// From now on, while a box of the program stands (WindowOwner::UnderBox)
// and `handController` is shown, an "s" or "S" typed in any other window of
// the program (the box, or a window the box blocks) runs `stop` once per
// press, auto-repeats not counted, and reaches no window: not the box, whose
// button it could press or whose text it would change, nor a shortcut. The
// letter typed with Ctrl, Alt or Meta is not the stop and is left alone (a
// box's Alt+letter is its own). The keys typed in the hand controller itself
// are its own affair. Lasts as long as `handController`.
void TakeTheStopKeyUnderBoxes(QWidget* handController, std::function<void()> stop);

}  // namespace Telescope
