// The coloured synthetic star pictures of the stars layer, from the pack
// helvo.csy in the catalogue folder: 600 image files back to back, without
// header or directory. Their lengths are built in and fix the layout:
// picture index = sigma index x 200 + image number - 1, image number =
// (size class - 1) x 8 + colour class; offsets are the running sum.
//
// The pictures are decoded from memory; nothing is written to disk.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

#include "chart/StarPackLayout.h"

namespace Synthetic {

constexpr int kPictureCount = StarPack::kPictureCount;
constexpr int kPicturesPerSigma = StarPack::kPicturesPerSigma;
constexpr int32_t kPackLength = 630792;  // bytes

// Length (bytes) and offset (bytes from the start of the pack) of picture
// 0..599. Offsets pass 32,767 from picture 37 on, so they are 32-bit.
int16_t PictureLength(int index);
int32_t PictureOffset(int index);
// The picture index of image number 1..200 of sigma index 0..2, in 16-bit
// arithmetic; -1 when either lies outside its range.
int16_t PictureIndex(int16_t sigma, int16_t image);

// The sigma index of the loaded pictures is Tables::SyntheticListGaussian
// (-1 at start-up: the first coloured drawing loads them).
// True after a failed pack load: the coloured mode draws the grey pictures
// for the rest of the run, or until the user turns coloured stars on again.
// Kept in memory only, so a pack missing for one run does not change the
// stored SynthColor for good.
bool& ColouredFallback();

// Opens the pack of `catalogFolder` (read into memory). On failure message
// 5722 with the full path is kept for after the paint and false returned.
bool OpenSyntheticStarPack(const QString& catalogFolder);
// The bytes of image number 1..200 of sigma index 0..2 of the open pack;
// empty when the pack is not open or the numbers lie outside their ranges.
QByteArray ExtractSyntheticStarImage(int16_t sigma, int16_t image);
void CloseSyntheticStarPack();

// The loaded picture of a size class 1..25 and colour class 1..8 (above 8
// is 8) of sigma `gaussian`, loading the 200 pictures of that sigma first
// when another one is loaded. nullptr while the coloured pictures cannot be
// used (ColouredFallback set here when the pack fails).
const QImage* ColouredStarPicture(int16_t gaussian, int sizeClass, int colourClass);
// The common pixel size of the loaded pictures.
QSize LoadedPictureSize();
// Forgets the loaded pictures (tests).
void ResetLoadedPictures();

}  // namespace Synthetic
