// The flood fills against a pixel-by-pixel reference on random pictures:
// the same region (4-connected), the same painted pixels, the same count.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/FloodFill.h"
#include "platform/graphics/SurfaceFill.h"

namespace {

using platform::graphics::FillPattern;

// The plain search: one pixel at a time from the seed.
template <typename Member>
std::vector<uint8_t> ReferenceRegion(const QImage& image, QPoint seed, Member member) {
  const int w = image.width(), h = image.height();
  std::vector<uint8_t> inside(static_cast<size_t>(w) * h, 0);
  if (!member(image.pixel(seed))) return inside;
  std::vector<QPoint> stack{seed};
  inside[static_cast<size_t>(seed.y()) * w + seed.x()] = 1;
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    for (const QPoint q : {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()), QPoint(p.x(), p.y() + 1),
                           QPoint(p.x(), p.y() - 1)}) {
      if (!image.rect().contains(q)) continue;
      uint8_t& seen = inside[static_cast<size_t>(q.y()) * w + q.x()];
      if (seen || !member(image.pixel(q))) continue;
      seen = 1;
      stack.push_back(q);
    }
  }
  return inside;
}

bool Covered(FillPattern pattern, int x, int y) {
  switch (pattern) {
    case FillPattern::Solid: return true;
    case FillPattern::DownwardDiagonal: return ((x - y) & 7) == 0;
    case FillPattern::DiagonalCross: return ((x - y) & 7) == 0 || ((x + y) & 7) == 0;
  }
  return true;
}

// Random blobs of two colours, with thin one-pixel walls and gaps, so that
// regions wind around, touch the edges and meet diagonally. With few walls
// (`wallShare` small) the regions are wide and fill whole rows.
QImage RandomPicture(std::mt19937& random, QRgb a, QRgb b, QSize size = QSize(97, 61), double wallShare = 0.42) {
  QImage image(size, QImage::Format_RGB32);
  std::bernoulli_distribution coin(wallShare);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, coin(random) ? a : b);
  }
  return image;
}

// Fills a copy of `start` from `seed` with each pattern, of the surface and
// to the border, and compares every pixel and the count with the reference.
void ExpectTheReferenceFill(const QImage& start, QPoint seed, const std::string& what) {
  constexpr QRgb kSky = 0xFF000020, kLine = 0xFF808080, kFill = 0xFF00A000;
  for (const FillPattern pattern : {FillPattern::Solid, FillPattern::DownwardDiagonal, FillPattern::DiagonalCross}) {
    for (const bool surface : {true, false}) {
      QImage image = start;
      const int count = surface ? platform::graphics::FloodFillSurface(image, seed, kSky, kFill, pattern)
                                : platform::graphics::FloodFillBorder(image, seed, kLine, kFill, pattern);
      const std::vector<uint8_t> want =
          surface ? ReferenceRegion(start, seed, [](QRgb p) { return (p & 0xFFFFFF) == (kSky & 0xFFFFFF); })
                  : ReferenceRegion(start, seed, [](QRgb p) { return (p & 0xFFFFFF) != (kLine & 0xFFFFFF); });
      int wantCount = 0;
      for (int y = 0; y < start.height(); ++y) {
        for (int x = 0; x < start.width(); ++x) {
          const bool in = want[static_cast<size_t>(y) * start.width() + x] != 0;
          wantCount += in ? 1 : 0;
          const QRgb expected = in && Covered(pattern, x, y) ? kFill : start.pixel(x, y);
          ASSERT_EQ(image.pixel(x, y), expected) << what << " surface " << surface << " at " << x << "," << y;
        }
      }
      EXPECT_EQ(count, wantCount) << what << " surface " << surface;
    }
  }
}

TEST(FloodFill, SameRegionAsThePixelByPixelSearch) {
  constexpr QRgb kSky = 0xFF000020, kLine = 0xFF808080;
  std::mt19937 random(11);
  for (int picture = 0; picture < 40; ++picture) {
    const QImage start = RandomPicture(random, kSky, kLine);
    std::uniform_int_distribution<int> ux(0, start.width() - 1), uy(0, start.height() - 1);
    const QPoint seed(ux(random), uy(random));
    ExpectTheReferenceFill(start, seed, "picture " + std::to_string(picture));
  }
}

// Widths around the 64 pixels the search keeps in one word of its marks,
// pictures of one row or one column, and pictures with few walls, whose
// regions take whole words of a row (which the search passes over at once).
TEST(FloodFill, SameRegionAsThePixelByPixelSearchAtEveryWidth) {
  constexpr QRgb kSky = 0xFF000020, kLine = 0xFF808080;
  std::mt19937 random(5);
  for (const double wallShare : {0.42, 0.02, 0.0}) {
    for (const QSize size : {QSize(1, 1), QSize(1, 40), QSize(40, 1), QSize(63, 9), QSize(64, 9), QSize(65, 9),
                             QSize(127, 6), QSize(128, 6), QSize(129, 6), QSize(200, 3), QSize(300, 40)}) {
      for (int picture = 0; picture < 6; ++picture) {
        const QImage start = RandomPicture(random, kSky, kLine, size, wallShare);
        std::uniform_int_distribution<int> ux(0, start.width() - 1), uy(0, start.height() - 1);
        ExpectTheReferenceFill(start, QPoint(ux(random), uy(random)),
                               std::to_string(size.width()) + "x" + std::to_string(size.height()) + " walls " +
                                   std::to_string(wallShare) + " picture " + std::to_string(picture));
      }
    }
  }
}

// A run of the middle row that only the top row reaches, in the same word
// of marks as a pixel of that row taken before it: the search must still
// look at the run's pixels, not pass the word over as taken.
TEST(FloodFill, ARunBesideATakenPixelOfItsWordIsFound) {
  constexpr QRgb kSky = 0xFF000020, kLine = 0xFF808080;
  QImage start(70, 3, QImage::Format_RGB32);
  start.fill(kSky);
  start.setPixel(1, 1, kLine);   // the middle row's first pixel stands alone,
  start.setPixel(64, 1, kLine);  // and its run 2..63 fills the rest of the word
  for (int x = 1; x < start.width(); ++x) start.setPixel(x, 2, kLine);
  // From the bottom-left corner: (0,2), then (0,1), then the top row, whose
  // span reaches the middle row's pixels 2..63 from above only.
  ExpectTheReferenceFill(start, QPoint(0, 2), "middle row beside a taken pixel");
}

TEST(FloodFill, NothingOutsideTheImageOrOffTheColour) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(0xFF000000);
  EXPECT_EQ(platform::graphics::FloodFillSurface(image, {8, 0}, 0xFF000000, 0xFFFFFFFF, FillPattern::Solid), 0);
  EXPECT_EQ(platform::graphics::FloodFillSurface(image, {0, 0}, 0xFF010101, 0xFFFFFFFF, FillPattern::Solid), 0);
  EXPECT_EQ(platform::graphics::FloodFillBorder(image, {0, 0}, 0xFF000000, 0xFFFFFFFF, FillPattern::Solid), 0);
  EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(platform::graphics::FloodFillSurface(image, {3, 3}, 0xFF000000, 0xFFFFFFFF, FillPattern::Solid), 64);
  EXPECT_EQ(image.pixel(7, 7), 0xFFFFFFFFu);
}

}  // namespace
