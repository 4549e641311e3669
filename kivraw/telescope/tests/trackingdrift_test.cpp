// Built with -ffp-contract=off, as the statistics they check.
#include <gtest/gtest.h>

#include <cmath>

#include "telescope/TrackingDrift.h"

namespace {

using namespace TrackingDrift;

// Checks the drift functions on text held in memory, with no window and no disk. ReadPair turns an
// X and a Y text into DriftData, computes slopes and sigmas and sets the DriftView; the selection,
// zoom, shift and click functions then change that view within the data's times. Points are
// numbered from 1, so loops run from 1 to count and arrays hold count + 1 elements. std::nullopt
// stands for a file that could not be opened.
QByteArray Lines(const std::vector<std::pair<float, float>>& rows, const char* end = "\r\n") {
  QByteArray text;
  // QByteArray::number writes six significant digits by default, so a row value that needs more
  // would come back rounded.
  for (const auto& [t, v] : rows) text += QByteArray::number(t) + ' ' + QByteArray::number(v) + end;
  return text;
}

// Point i lies at step * (i - 1) seconds: with a step of 60, point 3 is at 120 s. The view that
// ReadPair fills is dropped, so callers must set up their own.
DriftData LoadedRamp(int n, float step) {
  std::vector<std::pair<float, float>> rows;
  for (int i = 0; i < n; ++i) rows.push_back({step * static_cast<float>(i), 1.0f});
  DriftData data;
  DriftView view;
  EXPECT_TRUE(ReadPair(data, view, Lines(rows), Lines(rows)).read);
  return data;
}

// The name must end in x.dat or y.dat in either letter case. The chosen path keeps its spelling
// and the partner gets a lower-case ending: guideX.DAT pairs with guidey.dat. An unrecognised name
// leaves both paths empty.
TEST(DriftFiles, PartnerRule) {
  struct Case {
    const char* chosen;
    const char* x;
    const char* y;
    bool recognised;
  } cases[] = {
      {"/c/obs/guideX.DAT", "/c/obs/guideX.DAT", "/c/obs/guidey.dat", true},
      {"/c/obs/guideY.dat", "/c/obs/guidex.dat", "/c/obs/guideY.dat", true},
      {"x.dat", "x.dat", "y.dat", true},
      {"Y.DAT", "x.dat", "Y.DAT", true},
      {"/c/obs/guide.txt", "", "", false},
      {"dat", "", "", false},
  };
  for (const auto& c : cases) {
    const FilePair p = PartnerFiles(QString::fromLatin1(c.chosen));
    EXPECT_EQ(p.recognised, c.recognised) << c.chosen;
    EXPECT_EQ(p.xPath, QString::fromLatin1(c.x)) << c.chosen;
    EXPECT_EQ(p.yPath, QString::fromLatin1(c.y)) << c.chosen;
  }
}

// Blanks are skipped even between digits, so "3.0 7" reads as 3.07 and "12 3" as 123. Reading
// stops at the first character that cannot continue the number, and text with no number at its
// start gives 0.
TEST(DriftFiles, NumbersReadInvariantly) {
  struct Case {
    const char* field;
    float value;
  } cases[] = {{" 3.25", 3.25f}, {"3.0 7", 3.07f}, {"12abc", 12}, {"12 3", 123}, {"", 0},
               {"abc", 0},      {"-1.5e2", -150}, {"+4", 4},     {"\t7\n", 7}, {"--3", 0}, {".5", 0.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ReadNumber(c.field), c.value) << c.field;
}

// CR LF counts as one line end, and so does a lone CR or LF. An end closes its line without
// opening another: "a\r\nb\r\n" has two lines, but "a\n\nb" has three.
TEST(DriftFiles, LineEndsAndCounting) {
  struct Case {
    const char* text;
    size_t lines;
  } cases[] = {{"", 0},           {"a", 1},          {"a\r\nb\r\n", 2}, {"a\nb", 2},
               {"a\rb\r", 2},     {"a\r\n\r\n", 2},  {"a\n\nb", 3},     {"\r\n", 1}};
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text).size(), c.lines) << c.text;
}

TEST(DriftFiles, LinesWithoutBlankAndLeadingBlank) {
  DriftData data;
  DriftView view;
  const QByteArray x = "0 1\r\n12.5\r\n 12 3\r\n60 4\r\n";
  ASSERT_TRUE(ReadPair(data, view, x, x).read);
  ASSERT_EQ(data.count, 4);
  // "12.5" has no blank to part time from value, so both become 0.
  EXPECT_EQ(data.times[2], 0);
  EXPECT_EQ(data.xValues[2], 0);
  // The line " 12 3" is split at its leading blank: the time is empty and reads as 0, and the
  // rest, "12 3", reads as 123.
  EXPECT_EQ(data.times[3], 0);
  EXPECT_EQ(data.xValues[3], 123);
  // The end of the view is the time of the last line, not the largest time.
  EXPECT_EQ(view.end, 60);
  EXPECT_EQ(view.globalView, -1);
}

TEST(DriftFiles, EndingEmptyLineCountsAsAPoint) {
  DriftData data;
  DriftView view;
  const QByteArray x = "0 1\n30 2\n60 3\n\n";
  ASSERT_TRUE(ReadPair(data, view, x, x).read);
  EXPECT_EQ(data.count, 4);
  EXPECT_EQ(data.times[4], 0);
  EXPECT_EQ(data.xValues[4], 0);
  // The empty last line has time 0, and that becomes the end of the view in place of 60.
  EXPECT_EQ(view.end, 0);
}

// The X file alone sets the count. With X at three lines, a fourth Y line is ignored and a missing
// third one gives 0; both cases raise lineCountsDiffer, yet the read succeeds.
TEST(DriftFiles, YLineCountsDiffer) {
  const QByteArray x = Lines({{0, 1}, {10, 2}, {20, 3}});
  struct Case {
    QByteArray y;
    bool differ;
    float third;
  } cases[] = {
      {Lines({{0, 5}, {10, 6}, {20, 7}}), false, 7},
      {Lines({{0, 5}, {10, 6}, {20, 7}, {30, 8}}), true, 7},
      {Lines({{0, 5}, {10, 6}}), true, 0},
  };
  for (const auto& c : cases) {
    DriftData data;
    DriftView view;
    const ReadOutcome r = ReadPair(data, view, x, c.y);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.lineCountsDiffer, c.differ);
    EXPECT_EQ(data.count, 3);
    EXPECT_EQ(data.yValues[3], c.third);
  }
}

// A shorter Y file read after a full pair used to keep the old pair's Y values.
TEST(DriftFiles, ShorterYFileAfterAFullPairHoldsZero) {
  DriftData data;
  DriftView view;
  const QByteArray x = Lines({{0, 1}, {10, 2}, {20, 3}});
  ASSERT_TRUE(ReadPair(data, view, x, Lines({{0, 9}, {10, 9}, {20, 9}})).read);
  // The same DriftData must be used again here: a new one has no 9s to leave behind, so the check
  // would prove nothing.
  ASSERT_TRUE(ReadPair(data, view, x, Lines({{0, 5}})).read);
  EXPECT_EQ(data.yValues[1], 5);
  EXPECT_EQ(data.yValues[2], 0);
  EXPECT_EQ(data.yValues[3], 0);
}

TEST(DriftFiles, UnopenedFileChangesNothing) {
  DriftData data;
  DriftView view;
  const QByteArray x = Lines({{0, 1}, {10, 2}});
  ASSERT_TRUE(ReadPair(data, view, x, x).read);
  const DriftView before = view;
  EXPECT_FALSE(ReadPair(data, view, std::nullopt, x).read);
  // X is readable here and differs from the loaded one, so storing it before finding Y missing
  // would change the count from 2 to 1.
  EXPECT_FALSE(ReadPair(data, view, Lines({{5, 5}}), std::nullopt).read);
  EXPECT_EQ(data.count, 2);
  EXPECT_EQ(data.xValues[2], 2);
  EXPECT_EQ(view.end, before.end);
}

// 10,000 data lines and an empty line used to count a line past the arrays.
TEST(DriftFiles, ArraysGrowForEveryCountedLine) {
  struct Case {
    int dataLines;
    QByteArray tail;
    int32_t count;
    int32_t capacity;
  } cases[] = {{10000, "", 10000, 10000}, {10000, "\r\n", 10001, 20000}, {10001, "", 10001, 20000},
               {20000, "x\r\n", 20001, 30000}};
  for (const auto& c : cases) {
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i < c.dataLines; ++i) rows.push_back({static_cast<float>(i), static_cast<float>(i % 7)});
    const QByteArray x = Lines(rows) + c.tail;
    DriftData data;
    DriftView view;
    ASSERT_TRUE(ReadPair(data, view, x, x).read);
    EXPECT_EQ(data.count, c.count);
    // Capacity goes up in steps of 10000: 10001 lines need 20000 and 20001 need 30000.
    EXPECT_EQ(data.capacity, c.capacity);
    EXPECT_GE(data.times.size(), static_cast<size_t>(data.count) + 1);
    EXPECT_GE(data.xValues.size(), static_cast<size_t>(data.count) + 1);
    EXPECT_EQ(data.yValues.size(), static_cast<size_t>(data.count) + 1);
    // Point 10000 is row 9999, whose value is 9999 % 7 = 3. It is the last point of the first
    // 10000, so it shows that growing kept the earlier values.
    EXPECT_EQ(data.xValues[10000], static_cast<float>(9999 % 7));
  }
}

TEST(DriftStatistics, SlopeDetrendAndSigma) {
  DriftData data;
  DriftView view;
  ASSERT_TRUE(ReadPair(data, view, Lines({{0, 10}, {60, 12}, {120, 14}}), Lines({{0, 5}, {60, 5}, {120, 5}})).read);
  // X rises from 10 to 14 in 120 s, which is 1/30 a second. Taking the trend off the middle point
  // gives 12 - 60/30 = 10, the value at the start.
  EXPECT_FLOAT_EQ(data.slopeX, 1.0f / 30.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(data.xNormalised[i], 10.0f) << i;
  // Sigma is taken from the raw values, not the detrended ones, and divides by the count: around
  // the mean 12 the squares are 4, 0 and 4, so it is the root of 8/3.
  EXPECT_NEAR(data.sigmaX, std::sqrt(8.0 / 3.0), 1e-6);
  EXPECT_NEAR(data.sigmaX, 1.633, 5e-4);
  EXPECT_EQ(data.slopeY, 0);
  EXPECT_EQ(data.sigmaY, 0);
  EXPECT_EQ(view.fullSpan, 120);
}

TEST(DriftStatistics, SingleAccumulatorRoundsEveryAddition) {
  // 2^24 + 1 is not a float: a wider sum would keep the ones that a single
  // sum loses, moving the mean.
  QByteArray text = "0 16777216\n";
  for (int i = 0; i < 8; ++i) text += "0 1\n";
  DriftData data;
  DriftView view;
  ASSERT_TRUE(ReadPair(data, view, text, text).read);
  // Every +1 is lost in single precision: the mean is 16777216 / 9.
  const auto mean = static_cast<float>(16777216.0 / 9.0);
  float sx = 0;
  for (int i = 1; i <= 9; ++i) {
    const float d = data.xValues[i] - mean;
    // The square gets a float of its own so that it is rounded before it is added.
    const float d2 = d * d;
    sx += d2;
  }
  // The comparison is exact, so the order of roundings matters: divide in double, round to float,
  // take the root in double, round again.
  EXPECT_EQ(data.sigmaX, static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(sx / 9.0)))));
}

// A slope needs at least two different times. Without them it is 0 and the normalised values equal
// the raw ones. An empty file still counts as read, with no points.
TEST(DriftStatistics, EqualTimesSingleLineAndEmptyFileHaveNoSlope) {
  struct Case {
    QByteArray x;
    int32_t count;
  } cases[] = {{"5 1\n5 2\n5 3\n", 3}, {"5 7\n", 1}, {"", 0}};
  for (const auto& c : cases) {
    DriftData data;
    DriftView view;
    ASSERT_TRUE(ReadPair(data, view, c.x, c.x).read);
    EXPECT_EQ(data.count, c.count);
    EXPECT_EQ(data.slopeX, 0);
    EXPECT_EQ(data.slopeY, 0);
    for (int i = 1; i <= data.count; ++i) EXPECT_EQ(data.xNormalised[i], data.xValues[i]);
  }
}

// The step decides how finely the seconds are shown: 100 s is 1m40s at a step of 50 but 2m at a
// step of 100. Negative times count up from the minute below, so -30 s is minute -1 plus 30 s,
// written -1m30s.
TEST(DriftTexts, MinuteSecondAndLabels) {
  struct Case {
    float t;
    float step;
    const char* label;
  } cases[] = {
      {754.6f, 10, "12m35s"}, {59.7f, 10, "1m00s"}, {0, 50, "0m00s"},    {50, 50, "0m50s"},
      {100, 50, "1m40s"},     {90, 90, "1m30s"},   {100, 100, "2m"},    {-30, 10, "-1m30s"},
      {40000, 10, "666m40s"},
      {115, 80, "2m0s"},  // 55 s rounds to 60, which carries into the minute
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLabel(c.t, c.step), QString::fromLatin1(c.label)) << c.t;
  EXPECT_EQ(MinuteSecondText(754.6f), QStringLiteral("12m35s"));
  // The short form does not pad the seconds: 1m5s, not 1m05s.
  EXPECT_EQ(MinuteSecondShortText(65), QStringLiteral("1m5s"));
}

// The spacing is 1 even for zero intervals.
TEST(DriftTexts, CopyLabelSpacing) {
  struct Case {
    int32_t intervals;
    int32_t spacing;
  } cases[] = {{19, 1}, {34, 2}, {21, 2}, {35, 2}, {49, 4}, {7, 1}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(CopyLabelSpacing(c.intervals), c.spacing) << c.intervals;
}

// For the window 100 to 300 the first point inside is number 3 at 120 s. Number 6, exactly at 300
// s, is left out, so the last is number 5 and there are 2 intervals. The global view reports 11,
// the number of points, while falling back to all points reports 10.
TEST(DriftPlotPoints, ShownPointsOfTheWindow) {
  const DriftData data = LoadedRamp(11, 60);  // 0 .. 600 s
  struct Case {
    float start;
    float end;
    int16_t global;
    int32_t first;
    int32_t last;
    int32_t intervals;
  } cases[] = {
      {0, 600, -1, 1, 11, 11},   // global view: every point
      {0, 600, 0, 1, 10, 9},     // a point exactly at the end is not shown
      {100, 300, 0, 3, 5, 2},
      {130, 150, 0, 1, 11, 10},  // no point inside: all of them
      {120, 180, 0, 1, 11, 10},  // a single point: all of them
  };
  for (const auto& c : cases) {
    DriftView view;
    view.start = c.start;
    view.end = c.end;
    view.globalView = c.global;
    const ShownPoints p = SelectShownPoints(data, view);
    EXPECT_EQ(p.first, c.first) << c.start << ' ' << c.end;
    EXPECT_EQ(p.last, c.last) << c.start << ' ' << c.end;
    EXPECT_EQ(view.visibleIntervals, c.intervals) << c.start << ' ' << c.end;
  }
}

// Zooming in on 580 to 600 keeps the 30 s minimum: around 590 it would be 575 to 605, which slides
// back to 570 to 600. Zooming out from 500 to 600 gives 450 to 650 and is cut at 600 without
// sliding. Position 675 is the window's start, 100 s, so the left click centres a halved window
// there: 50 to 150.
TEST(DriftNavigation, Moves) {
  const DriftData data = LoadedRamp(11, 60);  // 0 .. 600 s, fullSpan 600
  enum Op { In, Out, Left, Right, Global, LeftClick, RightClick, ClickAbove };
  struct Case {
    float start;
    float end;
    Op op;
    float x;
    float newStart;
    float newEnd;
    int16_t global;
  } cases[] = {
      {100, 140, In, 0, 105, 135, 0},         // 40 s zooms in to 30 s, no less
      {100, 130, In, 0, 100, 130, 0},
      {580, 600, In, 0, 570, 600, 0},
      {100, 300, Left, 0, 0, 200, 0},
      {450, 600, Right, 0, 450, 600, 0},
      {500, 600, Out, 0, 450, 600, 0},
      {0, 600, Out, 0, 0, 600, -1},
      {100, 300, LeftClick, 675, 50, 150, 0},
      {0, 600, RightClick, 5000, 0, 600, -1},
      {100, 300, ClickAbove, 5000, 100, 300, 0},
      {100, 300, LeftClick, 100, 0, 200, 0},  // left of the plot area: shift left
      {100, 200, Global, 0, 0, 600, -1},
  };
  for (const auto& c : cases) {
    DriftView view;
    // LoadedRamp does not hand back its view, so the full span, start, end and span must be set
    // here and agree with each other.
    view.fullSpan = 600;
    view.start = c.start;
    view.end = c.end;
    view.span = c.end - c.start;
    view.globalView = (c.start == 0 && c.end == 600) ? -1 : 0;
    switch (c.op) {
      case In: ZoomIn(data, view); break;
      case Out: ZoomOut(data, view); break;
      case Left: ShiftLeft(data, view); break;
      case Right: ShiftRight(data, view); break;
      case Global: GlobalView(data, view); break;
      case LeftClick: ClickAt(data, view, 1, c.x, 2000); break;
      case RightClick: ClickAt(data, view, 2, c.x, 2000); break;
      // A click above the plot area reports false and leaves the view alone.
      case ClickAbove: EXPECT_FALSE(ClickAt(data, view, 1, c.x, 200)); break;
    }
    EXPECT_FLOAT_EQ(view.start, c.newStart) << c.start << '-' << c.end << " op " << c.op;
    EXPECT_FLOAT_EQ(view.end, c.newEnd) << c.start << '-' << c.end << " op " << c.op;
    EXPECT_FLOAT_EQ(view.span, c.newEnd - c.newStart) << c.start << '-' << c.end << " op " << c.op;
    EXPECT_EQ(view.globalView, c.global) << c.start << '-' << c.end << " op " << c.op;
  }
}

TEST(DriftNavigation, NothingWithoutData) {
  DriftData data;
  DriftView view;
  EXPECT_FALSE(ZoomIn(data, view));
  EXPECT_FALSE(ZoomOut(data, view));
  EXPECT_FALSE(ShiftLeft(data, view));
  EXPECT_FALSE(ShiftRight(data, view));
  EXPECT_FALSE(GlobalView(data, view));
  EXPECT_FALSE(ClickAt(data, view, 1, 1000, 1000));
}

}  // namespace
