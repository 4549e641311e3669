// Histogram, background level and the two resamplings.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "measure.h"
#include "tavlo32.h"

namespace {

TEST(Histogram, ClassesAndLimits) {
  const std::vector<int16_t> pixels = {100, 200, 150, 99, 201, 100, 101, 199};
  std::vector<int32_t> counts(330, -1);
  ASSERT_EQ(histogram(4, 2, pixels.data(), 100, 200, counts.data()), 1);
  EXPECT_EQ(counts[0], 2);    // v = low
  EXPECT_EQ(counts[329], 1);  // v = high
  EXPECT_EQ(counts[164], 1);  // 50 / 100 x 329 = 164.5
  EXPECT_EQ(counts[3], 1);    // 1 / 100 x 329 = 3.29
  EXPECT_EQ(counts[325], 1);  // 99 / 100 x 329 = 325.71
  // 99 and 201 lie outside and are not counted.
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 6);

  // low not below high: 0, counts as they were.
  for (auto [low, high] : {std::pair<int16_t, int16_t>{5, 5}, {6, 5}}) {
    std::vector<int32_t> kept(330, -1);
    EXPECT_EQ(histogram(4, 2, pixels.data(), low, high, kept.data()), 0);
    EXPECT_EQ(kept, std::vector<int32_t>(330, -1));
  }
}

struct BackgroundCase {
  const char* name;
  int16_t width, height;
  std::vector<int16_t> pixels;  // empty: every pixel `fill`
  int16_t fill;
  int16_t result;
  int16_t background;
};

std::vector<int16_t> Fill(const BackgroundCase& c) {
  if (!c.pixels.empty()) return c.pixels;
  return std::vector<int16_t>(static_cast<size_t>(c.width) * c.height, c.fill);
}

std::vector<int16_t> FiveByFiveMean(int sum) {
  // 25 values summing to `sum`.
  std::vector<int16_t> p(25, 0);
  p[0] = static_cast<int16_t>(sum);
  return p;
}

const BackgroundCase kBackgroundCases[] = {
    {"5 x 5: mean -2.6 gives -2", 5, 5, FiveByFiveMean(-65), 0, 0, -2},
    {"5 x 5: mean 2.6 gives 2", 5, 5, FiveByFiveMean(65), 0, 0, 2},
    {"all 1000", 100, 100, {}, 1000, 0, 1000},
    {"6 wide gets the mean", 6, 100, {}, 321, 0, 321},
    {"4 wide is too small", 4, 100, {}, 5, 1, 77},
    {"4 high is too small", 100, 4, {}, 5, 1, 77},
};

TEST(Background, MeanMedianAndTooSmall) {
  for (const BackgroundCase& c : kBackgroundCases) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> pixels = Fill(c);
    int16_t background = 77;
    EXPECT_EQ(GetImageBackground(pixels.data(), c.width, c.height, &background), c.result);
    EXPECT_EQ(background, c.background);
  }
}

TEST(Background, WindowPlacementOf100By100) {
  struct Window { int window, row, column; };
  // cx = cy = 49, qx = qy = 24, tx = ty = 74.
  const Window expected[] = {{1, 0, 0},   {2, 0, 94},  {3, 94, 0},  {4, 94, 94}, {5, 48, 48},
                             {6, 48, 22}, {7, 23, 47}, {8, 48, 72}, {9, 73, 47}};
  for (const Window& w : expected) {
    int row, column;
    tavlo::BackgroundWindowOrigin(w.window, 100, 100, &row, &column);
    EXPECT_EQ(row, w.row) << "window " << w.window;
    EXPECT_EQ(column, w.column) << "window " << w.window;
  }
}

TEST(Background, MedianOfTheWindowSamples) {
  // Pixel value = its row: the samples' rows decide the median. The 225
  // rows sorted: windows 1, 2 (rows 0-4), 7 (23-27), 5, 6, 8 (48-52),
  // 9 (73-77), 3, 4 (94-98): the 113th value is row 50.
  std::vector<int16_t> pixels(100 * 100);
  for (int y = 0; y < 100; ++y) std::fill_n(pixels.begin() + y * 100, 100, static_cast<int16_t>(y));
  int16_t background = 0;
  ASSERT_EQ(GetImageBackground(pixels.data(), 100, 100, &background), 0);
  EXPECT_EQ(background, 50);
}

// Widths of 8 put window 6 at column -1 and heights of 8 or 9 put window 9
// one row past the image; those samples used to be read outside the row or
// the array. Each must now come from inside the image.
TEST(Background, SamplesStayInsideSmallImages) {
  struct Size { int width, height; };
  for (Size s : {Size{8, 100}, Size{100, 8}, Size{100, 9}, Size{8, 8}, Size{9, 9}}) {
    SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
    // Pixel value = 1000 + row x width + column; a sample taken by clamping
    // is the pixel of the clamped row and column.
    std::vector<int16_t> pixels(static_cast<size_t>(s.width) * s.height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<int16_t>(1000 + i);
    int16_t samples[tavlo::kBackgroundSamples];
    tavlo::GatherBackgroundSamples(pixels.data(), s.width, s.height, samples);
    int n = 0;
    for (int window = 1; window <= 9; ++window) {
      int row0, column0;
      tavlo::BackgroundWindowOrigin(window, s.width, s.height, &row0, &column0);
      for (int r = row0; r < row0 + 5; ++r) {
        for (int c = column0; c < column0 + 5; ++c) {
          const int y = std::clamp(r, 0, s.height - 1);
          const int x = std::clamp(c, 0, s.width - 1);
          EXPECT_EQ(samples[n++], 1000 + y * s.width + x) << "window " << window;
        }
      }
    }
  }
  // Window 6 of a width of 8 starts at column -1; window 9 of a height of 8
  // ends at row 8.
  int row, column;
  tavlo::BackgroundWindowOrigin(6, 8, 100, &row, &column);
  EXPECT_EQ(column, -1);
  tavlo::BackgroundWindowOrigin(9, 100, 8, &row, &column);
  EXPECT_EQ(row + 4, 8);
}

TEST(Reduce, NearestSample) {
  std::vector<int16_t> source(6 * 4);
  std::iota(source.begin(), source.end(), int16_t{0});
  ImageFileInfo info{};
  info.width = 6;
  info.height = 4;

  std::vector<int16_t> same(source.size(), -1);
  ASSERT_EQ(reduc1(&info, source.data(), same.data(), 1.0f, 1.0f, 6, 4), 0);
  EXPECT_EQ(same, source);

  // Half size: every second column and row.
  std::vector<int16_t> half(3 * 2, -1);
  ASSERT_EQ(reduc1(&info, source.data(), half.data(), 0.5f, 0.5f, 3, 2), 0);
  EXPECT_EQ(half, (std::vector<int16_t>{0, 2, 4, 12, 14, 16}));
}

TEST(Reduce, WeightedSpreading) {
  ImageFileInfo info{};
  info.width = 4;
  info.height = 3;
  const std::vector<int16_t> source = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

  // Factor 1: each pixel lands on its own place; the last target row and
  // column only receive shares from their neighbours, here none.
  std::vector<int16_t> same(12, -1);
  ASSERT_EQ(reduc2(&info, source.data(), same.data(), 1.0f, 1.0f, 4, 3), 0);
  EXPECT_EQ(same, (std::vector<int16_t>{10, 20, 30, 0, 50, 60, 70, 0, 0, 0, 0, 0}));

  // Factor 2 along x on one row: source j lands at 2 j, the odd targets
  // between stay empty (weight 0) and the last one is skipped.
  ImageFileInfo row{};
  row.width = 3;
  row.height = 1;
  const std::vector<int16_t> line = {10, 20, 30};
  std::vector<int16_t> wide(6 * 2, -1);
  ASSERT_EQ(reduc2(&row, line.data(), wide.data(), 2.0f, 1.0f, 6, 2), 0);
  EXPECT_EQ(wide, (std::vector<int16_t>{10, 0, 20, 0, 30, 0, 0, 0, 0, 0, 0, 0}));

  // Factor 0.5: pairs of pixels average into one target.
  ImageFileInfo pair{};
  pair.width = 4;
  pair.height = 1;
  const std::vector<int16_t> four = {10, 30, 50, 70};
  std::vector<int16_t> narrow(3 * 2, -1);
  ASSERT_EQ(reduc2(&pair, four.data(), narrow.data(), 0.5f, 1.0f, 3, 2), 0);
  // Target 0 gets 10 (weight 0.5) and 30 (0.25); target 1 gets 30 (0.25),
  // 50 (0.5) and 70 (0.25).
  EXPECT_EQ(narrow[0], static_cast<int16_t>((10 * 0.5 + 30 * 0.25) / 0.75));
  EXPECT_EQ(narrow[1], 50);
}

}  // namespace
