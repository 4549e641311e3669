// What the command line hands over to other parts of the program. Each does
// nothing until its module exists (settings/stubs/solsys_commandline_stub.cpp).
#pragma once

#include <QString>
#include <cstdint>

namespace Picture {
// Opens an image in the picture window: kind (1 PIC, 2 GIF, 3 BMP, 4 FITS,
// 5 JPEG), path, title, as-background flag, background entry index,
// user-image flag and the companion text path.
void OpenImage(int16_t kind, const QString& path, const QString& title, int16_t asBackground,
               int16_t backgroundIndex, int16_t userImage, const QString& companion);
// ImageBackgroundStatus: 0 lets an image be laid under the chart.
inline int16_t ImageBackgroundStatus = 0;
}  // namespace Picture

namespace ToolACUpdate {
// Shows the orbital elements update dialog, runs its update, closes it
// (storing its choices) and ends the program saving the settings.
void RunUpdateAndExit();
}  // namespace ToolACUpdate
