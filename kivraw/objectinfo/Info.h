// Object information: the information window on the identified object, the
// user's own images of an object, and the window's place among the tool
// windows. The chart actions on an object are in objectinfo/Actions.h.
#pragma once

#include <QString>
#include <cstdint>

namespace Info {

// fmInfo shown beside IdentifiedObject: `clear` -1 shows it empty, any other
// value fills it from the object.
void ShowObjectInfo(int16_t clear);
// fmInfo shown at start-up (Info_displayed_at_launch), topmost when `onTop`.
void OpenInfoWindow(bool onTop);
// fmFind and fmInfo loaded hidden at start-up, so that their places and
// states are ready before they are first shown.
void LoadHiddenWindows();

// Registers the commands of this folder (information, the chart actions,
// find and the text buffer).
void RegisterCommands();

}  // namespace Info
