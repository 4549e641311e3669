// The pictures of the main window, drawn here in the colours of the
// toolbars, lamps and Moon phases: 16 x 16 toolbar pictures, 13 x 13 lamps
// and 16 x 16 Moon phases.
#pragma once

#include <QImage>
#include <utility>
#include <vector>

namespace Icons {

// Lamp 1 green, 2 red, 3 yellow, 4 light grey, 5 dark red: a disc with a
// grey rim and a white highlight at the upper left.
QImage Lamp(int picture);
// Moon phase 1 (new) .. 9 (full) .. 16; lit white, dark navy, on a
// transparent background.
QImage MoonPhase(int picture);
// The three text-buffer buttons: 0 copy, 1 clear, 2 close.
QImage BufferButton(int which);
// The toolbar pictures by key.
std::vector<std::pair<const char*, QImage>> MainToolbarPictures();
std::vector<std::pair<const char*, QImage>> SecondaryToolbarPictures();

}  // namespace Icons
