// The picture window fmPicture: an image file opened, adjusted, zoomed, read
// out, saved, printed, or laid under the chart.
#pragma once

#include <QString>
#include <cstdint>

namespace Picture {

// ImageBackgroundStatus: 0 lets an opened image be laid under the chart.
inline int16_t ImageBackgroundStatus = 0;

// Picture.OpenImage: reads the image file of `kind` (1 PIC, 2 GIF, 3 BMP,
// 4 FITS, 5 JPEG) and shows it under `title`; with `asBackground` -1 it
// takes the place of background entry `backgroundIndex`; `userImage` -1
// for an image of the user's image list; `companion` the text shown with
// it. Reports its own failures.
void OpenImage(int16_t kind, const QString& path, const QString& title, int16_t asBackground,
               int16_t backgroundIndex, int16_t userImage, const QString& companion);
// Picture.OpenImage on the Images menu: the picture window, empty or with
// the last image.
void OpenImageWindow();
// The atlas image kind from Tavlo_format.
void SetAtlasImageFormat();

// Installs the chart layer and the command-line entry of this folder and
// registers its commands.
void RegisterCommands();

}  // namespace Picture
