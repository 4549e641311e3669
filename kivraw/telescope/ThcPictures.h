// The pictures of the hand controller's pad (on and off for each kind of
// button) and of the swing dialog (arrows 38 x 24, mount views 60 x 52, on a
// transparent ground).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

namespace Telescope {

// The picture of pad button `button` (1..14) at `size`.
QPixmap PadPicture(int button, bool on, QSize size);
// Lets `pad`, a label showing a pad picture, show it greyed while it is
// disabled in the night's colours: the style's greying turns a red picture
// into grey blocks, the brightest thing on the screen at night.
void DimPadPictureAtNight(QWidget* pad);
// The swing arrow, pointing right (to the West column) or left.
QPixmap SwingArrow(bool right);
// The mount seen from the side with its tube to the left or right.
QPixmap SwingMount(bool tubeLeft);
// Every picture with its file name, for the icon maker.
std::vector<std::pair<QString, QImage>> DrawThcPictures();

}  // namespace Telescope
