// Messages raised by the layers while the chart is drawn (a missing outline,
// a missing star picture pack). A modal box inside the paint would stop the
// drawing and come back at every redraw, so the layers only collect them and
// the caller shows each distinct one once the paint is over.
#pragma once

#include <vector>

#include "settings/System.h"

namespace Draw {

// Forgets what an earlier drawing collected (the start of every drawing).
void ClearDeferredMessages();
// Keeps `box` for after the paint; a box equal to one already kept is dropped.
void DeferMessage(const System::MessageBox& box);
bool HasDeferredMessages();
// The kept boxes in the order they were raised; the list is emptied.
std::vector<System::MessageBox> TakeDeferredMessages();
// Shows every kept box through System::Show and empties the list.
void ShowDeferredMessages();

// Message 686: more trajectory points were drawn than identification keeps.
// The box waits until the paint is over, and one box answers every overflow
// raised before it shows, whichever trajectory layer raised it.
void ReportTrajectoryOverflowLater();

}  // namespace Draw
