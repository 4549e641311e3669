// Star size classes, the size stretch and the Milky Way outline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>

#include "chart_fixture.h"
#include "filelookup.h"
#include "fills.h"
#include "starsizes.h"

namespace {

using charttest::kDeg;

struct SizeCase {
  const char* name;
  double magnitude;
  int16_t size;
};

TEST(StarSizeFromMagnitude, ClassesOfTheMagnitudeScale) {
  // Expected values: the worked magnitudes of the size-class rules.
  const SizeCase kCases[] = {
      {"unknown magnitude", -100.0, 1},
      {"brighter than -1", -1.5, 25},
      {"exactly -1", -1.0, 24},
      {"magnitude 0", 0.0, 23},
      {"magnitude 9", 9.0, 14},
      {"just below 22", 21.5, 1},
      {"22 and fainter", 22.0, 1},
      // A damaged record's magnitude that is no number: the smallest symbol,
      // never a conversion of NaN to an integer.
      {"not a number", std::nan(""), 1},
      {"infinitely bright", -HUGE_VAL, 1},
  };
  for (const SizeCase& c : kCases) {
    EXPECT_EQ(helvo::StarSizeFromMagnitude(c.magnitude), c.size) << c.name;
  }
}

// Stars of kind 0 with the given magnitudes in the chart's object list.
class StretchTest : public ::testing::Test {
 protected:
  void SetStars(const std::vector<float>& magnitudes) {
    stars_.clear();
    for (float m : magnitudes) {
      DrawnObject o{};
      o.kind = KindStar;
      o.magnitude = m;
      o.size1 = helvo::StarSizeFromMagnitude(m);
      stars_.push_back(o);
    }
    helvo::Lists().objects = {stars_.data(), static_cast<int32_t>(stars_.size() + 1),
                              static_cast<int32_t>(stars_.size())};
  }
  void TearDown() override { helvo::Lists().objects = {}; }
  std::vector<DrawnObject> stars_;
};

TEST_F(StretchTest, StretchFiveSpreadsLoToLargestAndHiToSmallest) {
  // 32 stars: threshold 1; first filled bin 4, peak bin 8, first bin from the
  // peak on with at most one star: 10 (bin 9 holds four). So sLo 19, sHi 13, up 6, down 12,
  // d = 12: magnitude 4 -> size 25 and magnitude 10 -> size 1.
  std::vector<float> m = {4.0f, 4.5f};
  for (int i = 0; i < 3; ++i) m.push_back(5.5f);
  for (int i = 0; i < 5; ++i) m.push_back(6.5f);
  for (int i = 0; i < 7; ++i) m.push_back(7.5f);
  for (int i = 0; i < 10; ++i) m.push_back(8.5f);
  for (int i = 0; i < 4; ++i) m.push_back(9.5f);
  m.push_back(10.0f);
  ASSERT_EQ(m.size(), 32u);
  SetStars(m);
  helvo::ChartState().starStretch = 5;
  helvo::StretchStarSizes();
  EXPECT_EQ(stars_.front().size1, 25);  // magnitude 4
  EXPECT_EQ(stars_.back().size1, 1);    // magnitude 10
  // a = -4, b = 41: magnitude 7.5 -> floor(11) = 11.
  EXPECT_EQ(stars_[12].size1, 11);
}

TEST_F(StretchTest, WithoutAnUpperBinSizesStay) {
  // All stars in the last bin: lo = 22 and no later bin can be hi.
  SetStars({22.5f, 23.0f, 24.0f});
  helvo::ChartState().starStretch = 10;
  helvo::StretchStarSizes();
  for (const DrawnObject& o : stars_) EXPECT_EQ(o.size1, 1);
  // Nothing but stars without magnitude: no histogram at all.
  SetStars({-1000.0f, -1000.0f});
  stars_[0].size1 = 5;
  helvo::StretchStarSizes();
  EXPECT_EQ(stars_[0].size1, 5);
}

TEST_F(StretchTest, OtherKindsAndUnknownMagnitudesKeepTheirSizes) {
  SetStars({4.0f, 4.5f, 5.5f, 8.5f, 8.6f, 10.0f, -1000.0f});
  stars_[1].kind = KindGalaxy;
  stars_[1].size1 = 77;
  stars_.back().size1 = 3;
  helvo::ChartState().starStretch = 5;
  helvo::StretchStarSizes();
  EXPECT_EQ(stars_[1].size1, 77);
  EXPECT_EQ(stars_.back().size1, 3);
}

// The Milky Way fill on a chart centred at RA 1.0, Dec 0 with a 0.2 rad field:
// a point 0.05 rad north lies at y = 0.5, 0.15 rad north at y = 1.5.
class MilkyWayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::SetGeometry(1.0, 0.0, 0.2);
    helvo::ChartState().catalogFolder = folder_.Path();
    values_.assign(1000, 0.0);
    SetCapacity(1000);
  }
  void TearDown() override { helvo::Lists().milkyWay = {}; }
  void SetCapacity(int32_t capacity) {
    helvo::Lists().milkyWay = {values_.data(), capacity, 0, 5831};
  }
  int16_t Fill(const std::vector<std::pair<float, float>>& entries) {
    folder_.Write("helvo.mkw", writers::MilkyWayBytes(entries));
    helvo::Lists().milkyWay.count = 0;
    helvo::MessageTarget target(&message_);
    return helvo::FillMilkyWay(helvo::Lists().milkyWay);
  }
  std::vector<double> Written() const {
    return std::vector<double>(values_.begin(), values_.begin() + helvo::Lists().milkyWay.count);
  }
  // Plane y of a point at RA 1.0 and declination dec on this chart.
  static double Y(double dec) {
    double x, y;
    Equa2XY(1.0, dec, 1.0, 0.0, 0.2, 0.0, 0, &x, &y);
    return y;
  }

  charttest::TempFolder folder_;
  std::vector<double> values_;
  int16_t message_ = -1;
};

constexpr float kIn1 = 0.0f, kIn2 = 0.05f, kOut1 = 0.15f, kOut2 = 0.2f, kIn3 = -0.05f;
constexpr std::pair<float, float> kEnd = {writers::kContourEnd, 0.0f};

std::pair<float, float> At(float dec) { return {1.0f, dec}; }

TEST_F(MilkyWayTest, ClippingSequences) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> entries;
    std::vector<double> expected;
  };
  const double pu = HELVO_PEN_UP, end = HELVO_END_OF_SET;
  // A contour of three or more points is a closed ring: after its last
  // point comes its first again, so that a ring starting on the chart has
  // no gap there.
  const Case kCases[] = {
      {"leaves for two points and re-enters, closed back to its first point",
       {At(kIn1), At(kIn2), At(kOut1), At(kOut2), At(kIn2), kEnd},
       {0, Y(kIn1), 0, Y(kIn2), 0, Y(kOut1), pu, 0, Y(kOut2), 0, Y(kIn2), 0, Y(kIn1), end}},
      {"a single point outside is written twice",
       {At(kIn1), At(kOut1), At(kIn3), kEnd},
       {0, Y(kIn1), 0, Y(kOut1), 0, Y(kOut1), 0, Y(kIn3), 0, Y(kIn1), end}},
      {"a ring starting outside comes back in by its closing segment",
       {At(kOut1), At(kOut2), At(kIn1), kEnd},
       {0, Y(kOut2), 0, Y(kIn1), 0, Y(kOut1), end}},
      {"the closing segment of a ring without its end marker",
       {At(kIn1), At(kIn2), At(kIn3)},
       {0, Y(kIn1), 0, Y(kIn2), 0, Y(kIn3), 0, Y(kIn1)}},
      {"a contour wholly outside adds only its end", {At(kOut1), At(kOut2), At(kOut1), kEnd}, {end}},
      {"two contours wholly outside add one end", {At(kOut1), kEnd, At(kOut2), kEnd}, {end}},
      {"a file starting with a contour end", {kEnd, At(kIn1), kEnd}, {end, 0, Y(kIn1), end}},
      {"two points are no ring", {At(kIn1), At(kIn2), kEnd}, {0, Y(kIn1), 0, Y(kIn2), end}},
      {"an end after leaving replaces the pen-up",
       {At(kOut2), At(kIn1), At(kOut1), At(kOut2), kEnd},
       {0, Y(kOut2), 0, Y(kIn1), 0, Y(kOut1), end}},
  };
  for (const Case& c : kCases) {
    ASSERT_EQ(Fill(c.entries), 1) << c.name;
    const std::vector<double> got = Written();
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << c.name << " value " << i;
  }
}

// Long stretches of a contour far beyond the frame, of every length and at
// every place in the file (shifted by leading contour ends): each stretch
// gives its exit point, a pen-up and its entry point, a single far point is
// written twice, and nothing else of a stretch is written; a long run
// inside the frame is written whole.
TEST_F(MilkyWayTest, FarStretchesGiveOnlyTheirEndsWhereverTheyLie) {
  const double pu = HELVO_PEN_UP, end = HELVO_END_OF_SET;
  // Lengths about the runs of 16 entries and the long runs of 256 that a
  // far stretch is passed over by.
  const int lengths[] = {1, 2, 3, 15, 16, 17, 18, 31, 33, 47, 255, 256, 257, 258, 300, 513, 600};
  std::vector<std::pair<float, float>> ring;
  std::vector<double> expected;
  auto inside = [&](float dec) {
    ring.push_back(At(dec));
    expected.insert(expected.end(), {0, Y(dec)});
  };
  inside(kIn1);
  inside(kIn2);
  // A long run close together inside the frame, away from its centre.
  for (int k = 0; k < 40; ++k) inside(0.04f + 0.02f * static_cast<float>(k) / 39);
  for (int length : lengths) {
    // Declinations 0.5 to 1.2 rad: at least five fields from the centre.
    std::vector<float> far;
    const float spread = static_cast<float>(std::max(47, length));
    for (int k = 0; k < length; ++k) far.push_back(0.5f + 0.7f * static_cast<float>(k) / spread);
    for (float dec : far) ring.push_back(At(dec));
    expected.insert(expected.end(), {0, Y(far.front())});
    if (length > 1) expected.push_back(pu);
    expected.insert(expected.end(), {0, Y(far.back())});
    inside(kIn3);
  }
  expected.insert(expected.end(), {0, Y(kIn1), end});  // the ring closed
  ring.push_back(kEnd);
  for (int shift = 0; shift <= 17; ++shift) {
    SCOPED_TRACE(shift);
    std::vector<std::pair<float, float>> entries(static_cast<size_t>(shift), kEnd);
    entries.insert(entries.end(), ring.begin(), ring.end());
    std::vector<double> want = expected;
    if (shift > 0) want.insert(want.begin(), end);
    ASSERT_EQ(Fill(entries), 1);
    const std::vector<double> got = Written();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "value " << i;
  }
}

TEST_F(MilkyWayTest, AspectFactorTwoHalvesTheVerticalLimit) {
  const std::vector<std::pair<float, float>> entries = {At(0.07f), kEnd};  // y = 0.7
  ASSERT_EQ(Fill(entries), 1);
  EXPECT_EQ(Written().size(), 3u);
  helvo::ChartState().aspect = 2.0;
  ASSERT_EQ(Fill(entries), 1);
  EXPECT_EQ(Written(), std::vector<double>{HELVO_END_OF_SET});
}

TEST_F(MilkyWayTest, ListFillsToExactlyItsCapacity) {
  const std::vector<std::pair<float, float>> entries = {At(kIn1), At(kIn2), kEnd};  // 5 values
  SetCapacity(5);
  EXPECT_EQ(Fill(entries), 1);
  SetCapacity(4);
  message_ = -1;
  EXPECT_EQ(Fill(entries), -1);
  EXPECT_EQ(message_, 5831);
}

TEST_F(MilkyWayTest, MissingAndTruncatedFiles) {
  int16_t message = -1;
  helvo::MessageTarget target(&message);
  helvo::ChartState().catalogFolder = folder_.Path() + "/absent";
  EXPECT_EQ(helvo::FillMilkyWay(helvo::Lists().milkyWay), -1);
  EXPECT_EQ(message, 5832);

  helvo::ChartState().catalogFolder = folder_.Path();
  std::vector<uint8_t> bytes = writers::MilkyWayBytes({At(kIn1), At(kIn2)});
  bytes.resize(bytes.size() - 3);
  folder_.Write("HELVO.MKW", bytes);  // found whatever the case of the name
  std::filesystem::remove(folder_.Path() + "/helvo.mkw");
  helvo::ClearLookupCache();
  message = -1;
  EXPECT_EQ(helvo::FillMilkyWay(helvo::Lists().milkyWay), -1);
  EXPECT_EQ(message, 5833);
}

// Gives a file or folder times `secondsAgo` in the past, as data nobody has
// touched for a while (a kept outline is trusted only for such files).
void SetTimesAgo(const std::string& path, int secondsAgo) {
  struct timespec times[2];
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &times[0]), 0);
  times[0].tv_sec -= secondsAgo;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The outline is kept between charts while its file is unchanged: each step
// changes the catalogue folder as a user or an update may, gives what it
// touched an older time (so the new state is one the cache may keep too),
// and the next chart must show the file as it is now.
TEST_F(MilkyWayTest, AnOutlineKeptBetweenChartsFollowsItsFile) {
  const std::string folder = folder_.Path();
  const std::string lower = folder + "/helvo.mkw", exact = folder + "/Helvo.mkw";
  charttest::TempFolder other;
  auto chart = [this] {
    helvo::Lists().milkyWay.count = 0;
    message_ = -1;
    helvo::MessageTarget target(&message_);
    return helvo::FillMilkyWay(helvo::Lists().milkyWay);
  };
  auto writeInPlace = [](const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);  // same inode, no truncation
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    float dec;  // the declination the chart must show; NaN: no outline (message 5832)
  };
  const float kNone = std::nanf("");
  const Step kSteps[] = {
      {"first chart of a file untouched for a while",
       [&] {
         folder_.Write("helvo.mkw", writers::MilkyWayBytes({At(kIn1), kEnd}));
         SetTimesAgo(lower, 600);
         SetTimesAgo(folder, 600);
       },
       kIn1},
      {"the same file again", [] {}, kIn1},
      {"replaced by another file of the same size",
       [&] {
         folder_.Write("helvo.mkw", writers::MilkyWayBytes({At(kIn2), kEnd}));
         SetTimesAgo(lower, 500);
         SetTimesAgo(folder, 500);
       },
       kIn2},
      {"rewritten in place, the folder untouched",
       [&] {
         writeInPlace(lower, writers::MilkyWayBytes({At(kIn3), kEnd}));
         SetTimesAgo(lower, 400);
       },
       kIn3},
      {"a file of the exact name added beside the one found by its case",
       [&] {
         folder_.Write("Helvo.mkw", writers::MilkyWayBytes({At(kIn1), kEnd}));
         SetTimesAgo(exact, 300);
         SetTimesAgo(folder, 300);
       },
       kIn1},
      {"another catalogue folder",
       [&] {
         other.Write("HELVO.MKW", writers::MilkyWayBytes({At(kIn2), kEnd}));
         SetTimesAgo(other.Path() + "/HELVO.MKW", 200);
         SetTimesAgo(other.Path(), 200);
         helvo::ChartState().catalogFolder = other.Path();
       },
       kIn2},
      {"back to the first folder", [&] { helvo::ChartState().catalogFolder = folder; }, kIn1},
      {"both files removed",
       [&] {
         std::filesystem::remove(lower);
         std::filesystem::remove(exact);
         SetTimesAgo(folder, 100);
       },
       kNone},
  };
  for (const Step& step : kSteps) {
    step.change();
    if (std::isnan(step.dec)) {
      EXPECT_EQ(chart(), -1) << step.name;
      EXPECT_EQ(message_, 5832) << step.name;
      continue;
    }
    ASSERT_EQ(chart(), 1) << step.name;
    const std::vector<double> written = Written();
    ASSERT_EQ(written.size(), 3u) << step.name;
    EXPECT_NEAR(written[1], Y(step.dec), 1e-6) << step.name;
  }
}

// A file changed within the same tick of the file clock as the chart that
// read it keeps its identity (same inode, size and time): such a file is
// read again at every chart until its time lies well behind.
TEST_F(MilkyWayTest, AFileChangedUnseenByItsTimeIsReadAgain) {
  const std::string lower = folder_.Path() + "/helvo.mkw";
  struct timespec now[2];
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now[0]), 0);
  now[1] = now[0];
  folder_.Write("helvo.mkw", writers::MilkyWayBytes({At(kIn1), kEnd}));
  ASSERT_EQ(::utimensat(AT_FDCWD, lower.c_str(), now, 0), 0);
  helvo::Lists().milkyWay.count = 0;
  ASSERT_EQ(helvo::FillMilkyWay(helvo::Lists().milkyWay), 1);
  ASSERT_NEAR(Written()[1], Y(kIn1), 1e-6);

  {
    const std::vector<uint8_t> bytes = writers::MilkyWayBytes({At(kIn2), kEnd});
    std::ofstream out(lower, std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_EQ(::utimensat(AT_FDCWD, lower.c_str(), now, 0), 0);
  helvo::Lists().milkyWay.count = 0;
  ASSERT_EQ(helvo::FillMilkyWay(helvo::Lists().milkyWay), 1);
  EXPECT_NEAR(Written()[1], Y(kIn2), 1e-6);
}

}  // namespace
