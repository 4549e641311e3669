// Renders the coloured synthetic star picture pack helvo.csy: 600 PNG
// pictures back to back (3 Gaussian sigmas x 25 size classes x 8 colours),
// each padded to its fixed length with an ancillary chunk, so that the
// program finds every picture by the built-in length table alone.
//
//   make-star-pack <output file>      (the project commits data/helvo.csy)
#include <QBuffer>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "chart/StarPackLayout.h"

namespace {

constexpr double kSigma[3] = {1.5, 2.0, 3.0};
// One pixel size per sigma: the stars layer centres every picture by it.
constexpr int kSize[3] = {21, 25, 29};
// Colour classes 1..8, hot to cool (blue-white to orange-red), as the
// colour of a star of that class looks to the eye.
constexpr int kTint[9][3] = {{0, 0, 0},       {155, 176, 255}, {170, 191, 255}, {202, 215, 255}, {248, 247, 255},
                             {255, 244, 234}, {255, 222, 180}, {255, 196, 128}, {255, 160, 96}};

uint32_t Crc32(const unsigned char* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// The star: classes 1..13 share one faint profile; from 14 on the peak and
// the width grow until the core saturates.
QImage Star(int sigmaIndex, int sizeClass, int colour) {
  const int size = kSize[sigmaIndex];
  double peak = 0.35, s = kSigma[sigmaIndex];
  if (sizeClass > 13) {
    const int step = sizeClass - 13;
    peak = 0.35 * std::pow(1.3, step);
    s *= 1.0 + 0.05 * step;
  }
  QImage image(size, size, QImage::Format_RGB888);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double r2 = (x - c) * (x - c) + (y - c) * (y - c);
      const double v = std::min(1.0, peak * std::exp(-r2 / (2 * s * s)));
      // A saturated core turns white, as on a photograph.
      const double white = std::max(0.0, peak * std::exp(-r2 / (2 * s * s)) - 1.0);
      int rgb[3];
      for (int k = 0; k < 3; ++k) {
        const double t = kTint[colour][k] + (255 - kTint[colour][k]) * std::min(1.0, white);
        rgb[k] = static_cast<int>(std::lround(v * t));
      }
      image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
    }
  }
  return image;
}

void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  out[at] = static_cast<unsigned char>(v >> 24);
  out[at + 1] = static_cast<unsigned char>(v >> 16);
  out[at + 2] = static_cast<unsigned char>(v >> 8);
  out[at + 3] = static_cast<unsigned char>(v);
}

// The PNG of `image`, padded to exactly `length` bytes by a private
// ancillary chunk ("kvPd", zero bytes) before IEND. Empty when the image
// does not fit.
std::vector<unsigned char> PaddedPng(const QImage& image, int length) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG", 9)) return {};
  constexpr int kChunkOverhead = 12;  // length, type, CRC
  constexpr int kIend = 12;
  const int pad = length - static_cast<int>(png.size()) - kChunkOverhead;
  if (pad < 0) return {};
  std::vector<unsigned char> out(png.begin(), png.end() - kIend);
  const size_t at = out.size();
  out.resize(at + kChunkOverhead + static_cast<size_t>(pad), 0);
  Put32(out, at, static_cast<uint32_t>(pad));
  const char type[4] = {'k', 'v', 'P', 'd'};
  for (int k = 0; k < 4; ++k) out[at + 4 + static_cast<size_t>(k)] = static_cast<unsigned char>(type[k]);
  const uint32_t crc = Crc32(out.data() + at + 4, 4 + static_cast<size_t>(pad)) ^ 0xFFFFFFFFu;
  Put32(out, at + 8 + static_cast<size_t>(pad), crc);
  out.insert(out.end(), png.end() - kIend, png.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-star-pack <output file>\n");
    return 2;
  }
  writers::ByteWriter pack;
  for (int s = 0; s < 3; ++s) {
    for (int sizeClass = 1; sizeClass <= 25; ++sizeClass) {
      for (int colour = 1; colour <= 8; ++colour) {
        const std::vector<unsigned char> png = PaddedPng(Star(s, sizeClass, colour), StarPack::kPictureLengths[s][sizeClass]);
        if (png.empty()) {
          std::fprintf(stderr, "picture sigma %d class %d colour %d does not fit %d bytes\n", s, sizeClass, colour,
                       StarPack::kPictureLengths[s][sizeClass]);
          return 1;
        }
        pack.Raw(png.data(), png.size());
      }
    }
  }
  if (!writers::WriteFileAtomic(argv[1], pack.Bytes())) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], pack.Size());
  return 0;
}
