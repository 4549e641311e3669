// The pictures of the main window: the toolbar pictures, 13 x 13 lamps and
// 16 x 16 Moon phases, all from the program's resources
// (kivraw/resources/icons).
//
// The toolbar pictures are our own SVG drawings on a 16 x 16 grid
// ("main_zoomIn.svg", "secondary_M1.svg", ...), rendered at each size a
// toolbar asks for so they stay sharp at 16 and 24 pixels. The generic
// commands (open, save, find) show the desktop theme's picture when the
// theme has one, ours otherwise. The field-size buttons of the secondary
// toolbar show their size as text ("60°", "30'") instead of a picture.
//
// Lamps, Moon phases and the text-buffer buttons are PNG files made by
// tools/iconmaker from the Draw functions below; a picture missing from the
// resources is drawn on the spot.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace Icons {

// Lamp 1 green, 2 red, 3 yellow, 4 light grey, 5 dark red: a disc with a
// grey rim and a white highlight at the upper left.
QImage Lamp(int picture);
QImage DrawLamp(int picture);
// The same lamp as night vision shows it: black and red only, the five told
// apart by their brightness (1 brightest, 2, 3, 5 dimmest; 4, not shown,
// is a dark disc with its rim only).
QImage NightLamp(int picture);
// Moon phase 1 (new) .. 9 (full) .. 16; lit white, dark navy, on a
// transparent background.
QImage MoonPhase(int picture);
QImage DrawMoonPhase(int picture);
// The three text-buffer buttons: 0 copy, 1 clear, 2 close.
QImage BufferButton(int which);
QImage DrawBufferButton(int which);

// The SVG file at `path` rendered into a size x size transparent picture;
// a null picture when the file is missing or not a drawing.
QImage RenderSvg(const QString& path, int size);
// The pixel sizes at which a toolbar picture is rendered ahead: the two
// toolbar sizes and their doubles for high-density screens.
inline constexpr int kToolbarPictureSizes[] = {16, 24, 32, 48};
// Our own picture of a toolbar key: `prefix` is "main" or "secondary".
QIcon OwnToolbarIcon(const char* prefix, const char* key);
// The desktop theme's name of the picture of a main toolbar key
// ("document-open" for "open"), empty for the keys that only have ours.
QString ThemeName(const char* key);
// The text of a field-size key of the secondary toolbar ("60°" for "60d",
// "30'" for "30m"), empty for every other key.
QString FieldSizeText(const char* key);

// The toolbar pictures by key, in toolbar order. A field-size key of the
// secondary toolbar has a null icon: its button shows FieldSizeText.
std::vector<std::pair<const char*, QIcon>> MainToolbarPictures();
std::vector<std::pair<const char*, QIcon>> SecondaryToolbarPictures();

// The drawn PNG pictures with their resource file names ("lamp1.png",
// "moon01.png", "buffer0.png").
std::vector<std::pair<QString, QImage>> DrawAll();

}  // namespace Icons
