// Object information: the information window on the identified object, the
// user's own images of an object, and the window's place among the tool
// windows. The chart actions on an object are in objectinfo/Actions.h.
#pragma once

#include <QString>
#include <cstdint>

namespace Info {

// fmInfo shown on IdentifiedObject; `fill` -1 fills its text anew.
void ShowObjectInfo(int16_t fill);
// fmInfo shown at start-up (Info_displayed_at_launch), topmost when `onTop`.
void OpenInfoWindow(bool onTop);
// fmFind and fmInfo loaded hidden at start-up, so that their places and
// states are ready before they are first shown.
void LoadHiddenWindows();
// UserImages.ShowUserImages: the user's own images of IdentifiedObject.
void ShowUserImages();
// True when the user has an image of the object shown under `name`.
bool FindUserImage(const QString& name);

// Registers the commands of this folder (information, the chart actions,
// find and the text buffer).
void RegisterCommands();

}  // namespace Info
