// The layout of the coloured star picture pack (the synthetic sky's star
// pictures): shared by the program, which reads the pack, and the tool that
// writes it.
#pragma once

#include <cstdint>

namespace StarPack {

// Three Gaussian widths, 25 size classes of 8 colours each per width.
constexpr int kPictureCount = 600;
constexpr int kPicturesPerSigma = 200;

// Picture length in bytes by width (sigma 1.5, 2 and 3) and size class
// 1..25 (index 0 unused); the same for the 8 colours of a class. Each
// picture is a PNG padded to its length.
constexpr int16_t kPictureLengths[3][26] = {
    {0,   903, 903, 903, 903, 903, 903, 903, 903, 903, 903, 903, 903, 903,
     926, 952, 972, 998, 1012, 1034, 1070, 1091, 1124, 1154, 1194, 1235},
    {0,   915, 915, 915, 915, 915, 915, 915, 915, 915, 915, 915, 915, 915,
     946, 981, 1038, 1054, 1075, 1119, 1176, 1230, 1256, 1308, 1352, 1407},
    {0,    1021, 1021, 1021, 1021, 1021, 1021, 1021, 1021, 1021, 1021, 1021, 1021, 1021,
     1042, 1066, 1112, 1154, 1185, 1212, 1274, 1328, 1400, 1422, 1486, 1557},
};

}  // namespace StarPack
