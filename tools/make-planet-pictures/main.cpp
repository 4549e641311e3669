// make-planet-pictures: renders each planet map (an equirectangular texture,
// longitude across, latitude down) as a lit disc seen from far away (an
// orthographic view) and writes it as a GIF whose corner pixel holds the
// transparent colour. Saturn's picture is twice as wide as its disc so that
// it holds the rings.
//
// Usage: make-planet-pictures <texture folder> <output folder>
// The texture folder holds mercury.jpg .. neptune.jpg and rings.jpg
// (Debian package openuniverse-common: /usr/share/openuniverse/textures).
#include <gif_lib.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.141592654;
// The transparent colour: index 0 of every palette; no other entry equals it
// because the colour cube's blue stops at 250.
constexpr int kKeyR = 255, kKeyG = 0, kKeyB = 255;
const int kRedLevels[6] = {0, 51, 102, 153, 204, 255};
const int kGreenLevels[7] = {0, 42, 85, 127, 170, 212, 255};
const int kBlueLevels[6] = {0, 50, 100, 150, 200, 250};

int Nearest(const int* levels, int n, int v) {
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
  }
  return best;
}

// Palette index of a colour: 1 + the nearest entry of the 6 x 7 x 6 cube.
int Index(QRgb c) {
  const int r = Nearest(kRedLevels, 6, qRed(c));
  const int g = Nearest(kGreenLevels, 7, qGreen(c));
  const int b = Nearest(kBlueLevels, 6, qBlue(c));
  return 1 + (r * 7 + g) * 6 + b;
}

bool WriteGif(const QString& path, const std::vector<int>& pixels, int width, int height) {
  GifColorType colours[256] = {};
  colours[0] = {kKeyR, kKeyG, kKeyB};
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 7; ++g) {
      for (int b = 0; b < 6; ++b) {
        GifColorType& c = colours[1 + (r * 7 + g) * 6 + b];
        c.Red = static_cast<GifByteType>(kRedLevels[r]);
        c.Green = static_cast<GifByteType>(kGreenLevels[g]);
        c.Blue = static_cast<GifByteType>(kBlueLevels[b]);
      }
    }
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
  if (!gif) return false;
  ColorMapObject* map = GifMakeMapObject(256, colours);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int y = 0; ok && y < height; ++y) {
    for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>(pixels[static_cast<size_t>(y * width + x)]);
    ok = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
  }
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}

// Colour of the sphere point (x, y, z) (unit vector, z toward the viewer)
// from the map, with the central meridian at longitude 0.
QRgb Surface(const QImage& map, double x, double y, double z) {
  const double lat = std::asin(std::clamp(y, -1.0, 1.0));
  const double lon = std::atan2(x, z);
  double u = lon / (2 * kPi) + 0.5;
  u -= std::floor(u);
  const int px = std::min(map.width() - 1, static_cast<int>(u * map.width()));
  const int py = std::clamp(static_cast<int>((0.5 - lat / kPi) * map.height()), 0, map.height() - 1);
  return map.pixel(px, py);
}

QRgb Lit(QRgb c, double shade) {
  return qRgb(static_cast<int>(qRed(c) * shade), static_cast<int>(qGreen(c) * shade), static_cast<int>(qBlue(c) * shade));
}

// Lambert light from the upper left, somewhat behind the viewer, with a
// little ambient light so the dark limb still shows.
double Shade(double x, double y, double z) {
  const double lx = -0.35, ly = 0.35, lz = 0.87;
  const double d = std::max(0.0, x * lx + y * ly + z * lz);
  return 0.2 + 0.8 * d;
}

// size: picture side; radius: disc radius in pixels; rings: the ring map or null.
std::vector<int> Render(const QImage& map, int size, double radius, const QImage* rings) {
  std::vector<int> pixels(static_cast<size_t>(size * size), 0);
  const double c = (size - 1) / 2.0;
  // Rings seen 20 degrees from their plane, between 1.24 and 1.95 radii.
  const double opening = std::sin(20.0 * kPi / 180.0), inner = 1.24, outer = 1.95;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const double x = (px - c) / radius, y = (c - py) / radius;
      const double r2 = x * x + y * y;
      QRgb colour = 0;
      bool set = false;
      double ring = -1;
      if (rings) {
        const double rr = std::sqrt(x * x + (y / opening) * (y / opening));
        if (rr >= inner && rr <= outer) ring = (rr - inner) / (outer - inner);
      }
      // The near half of the rings (below the centre) hides the planet.
      const bool ringInFront = ring >= 0 && y < 0;
      if (r2 <= 1.0 && !ringInFront) {
        const double z = std::sqrt(1.0 - r2);
        colour = Lit(Surface(map, x, y, z), Shade(x, y, z));
        set = true;
      } else if (ring >= 0) {
        const int rx = std::min(rings->width() - 1, static_cast<int>(ring * rings->width()));
        const QRgb rc = rings->pixel(rx, rings->height() / 2);
        if (qRed(rc) + qGreen(rc) + qBlue(rc) > 30) {
          colour = Lit(rc, 0.9);
          set = true;
        }
      }
      if (set) pixels[static_cast<size_t>(py * size + px)] = Index(colour);
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-planet-pictures <texture folder> <output folder>\n");
    return 2;
  }
  const QString in = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
  const QImage rings(in + QStringLiteral("/rings.jpg"));
  for (const char* name : {"mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune"}) {
    const QImage map = QImage(in + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".jpg"))
                           .convertToFormat(QImage::Format_RGB32);
    if (map.isNull()) {
      std::fprintf(stderr, "cannot read the map of %s\n", name);
      return 1;
    }
    const bool saturn = QString::fromLatin1(name) == QLatin1String("saturn");
    if (saturn && rings.isNull()) {
      std::fprintf(stderr, "cannot read rings.jpg\n");
      return 1;
    }
    // The planet's disc fills a 64-pixel picture; Saturn's picture is twice
    // as wide and high as its disc.
    const int size = saturn ? 128 : 64;
    const std::vector<int> pixels = Render(map, size, 31.5, saturn ? &rings : nullptr);
    const QString path = out + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".gif");
    if (!WriteGif(path, pixels, size, size)) {
      std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
