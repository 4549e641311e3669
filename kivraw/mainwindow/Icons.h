// The pictures of the main window: 16 x 16 toolbar pictures, 13 x 13 lamps
// and 16 x 16 Moon phases. They are read from the program's resources
// (kivraw/resources/icons, made by tools/iconmaker from the Draw functions
// below); a picture missing there is drawn on the spot.
#pragma once

#include <QImage>
#include <utility>
#include <vector>

namespace Icons {

// Lamp 1 green, 2 red, 3 yellow, 4 light grey, 5 dark red: a disc with a
// grey rim and a white highlight at the upper left.
QImage Lamp(int picture);
QImage DrawLamp(int picture);
// Moon phase 1 (new) .. 9 (full) .. 16; lit white, dark navy, on a
// transparent background.
QImage MoonPhase(int picture);
QImage DrawMoonPhase(int picture);
// The three text-buffer buttons: 0 copy, 1 clear, 2 close.
QImage BufferButton(int which);
QImage DrawBufferButton(int which);
// The toolbar pictures by key.
std::vector<std::pair<const char*, QImage>> MainToolbarPictures();
std::vector<std::pair<const char*, QImage>> SecondaryToolbarPictures();
// The drawn pictures with their resource file names ("lamp1.png",
// "moon01.png", "main_zoomIn.png", ...).
std::vector<std::pair<QString, QImage>> DrawAll();

}  // namespace Icons
