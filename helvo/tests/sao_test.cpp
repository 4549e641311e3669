// The SAO catalogue: the chart fill, the information file and the searches.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart_fixture.h"
#include "coordinates.h"
#include "filelookup.h"
#include "fills.h"

namespace {

using charttest::Chart;
using charttest::kDeg;
using charttest::TempFolder;
using writers::SaoZoneStar;

SaoZoneStar Star(int32_t sao, double raDeg, double decDeg, int magnitude10, uint8_t spectrum = 0x31) {
  SaoZoneStar s;
  s.sao = sao;
  s.ra = static_cast<float>(raDeg * kDeg);
  s.dec = static_cast<float>(decDeg * kDeg);
  s.magnitude10 = static_cast<int8_t>(magnitude10);
  s.spectrum = spectrum;
  return s;
}

// A catalogue folder with the given stars and an empty Milky Way; charts
// centred at RA 30 deg, Dec 20 deg with a 10 deg field show them.
class SaoChartTest : public ::testing::Test {
 protected:
  void Write(const std::vector<SaoZoneStar>& stars) {
    ASSERT_TRUE(writers::WriteSaoCatalogue(folder_.Path(), stars));
    charttest::WriteEmptyMilkyWay(folder_);
    helvo::ClearLookupCache();
  }
  Chart MakeChart() {
    Chart c(folder_.Path(), 30 * kDeg, 20 * kDeg, 10 * kDeg);
    c.p.saoOn = 1;
    return c;
  }
  TempFolder folder_;
};

TEST_F(SaoChartTest, StarRecordsCarryTheCatalogueValues) {
  Write({Star(92680, 30, 20, 31, 0x31), Star(258997, 31, 21, 55, 0x24), Star(5, 29, 19, 72, 0x47)});
  Chart c = MakeChart();
  ASSERT_EQ(c.Run(), 0) << c.p.messageNumber;
  ASSERT_EQ(c.p.starCount, 3);
  EXPECT_EQ(c.p.objectCount, 3);
  auto find = [&](const char* name) -> const DrawnObject& {
    for (int i = 0; i < c.p.objectCount; ++i) {
      if (std::strcmp(c.objects[i].name, name) == 0) return c.objects[i];
    }
    ADD_FAILURE() << name << " not placed";
    return c.objects[0];
  };
  const DrawnObject& a = find("SAO 92680");
  EXPECT_EQ(a.kind, KindStar);
  EXPECT_EQ(a.source, SourceSao);
  EXPECT_STREQ(a.name, "SAO 92680");
  EXPECT_FLOAT_EQ(a.magnitude, 3.1f);
  EXPECT_EQ(a.size1, 19);          // floor(23 - 3.1)
  EXPECT_EQ(a.size2, 3);           // code 1: colour class 3
  EXPECT_EQ(a.code, 'A');
  EXPECT_NEAR(a.x, 0.0, 1e-5);     // the chart centre
  EXPECT_NEAR(a.y, 0.0, 1e-5);
  // High part 25, low part 8997 (the low 16 bits cannot hold the number).
  const DrawnObject& b = find("SAO 258997");
  EXPECT_EQ(b.size2, 6);  // 0x24: low bits 4, class 6, 'K'
  EXPECT_EQ(b.code, 'K');
  EXPECT_LT(b.x, 0.0f);   // east is toward -x
  EXPECT_GT(b.y, 0.0f);
  EXPECT_EQ(find("SAO 5").code, 'B');
}

TEST_F(SaoChartTest, UnknownMagnitudeOnlyWithoutLimit) {
  Write({Star(100, 30, 20, -100), Star(101, 30.5, 20, 40)});
  Chart c = MakeChart();
  ASSERT_EQ(c.Run(), 0);
  ASSERT_EQ(c.p.starCount, 2);
  EXPECT_FLOAT_EQ(c.objects[0].magnitude, 9.0f);
  EXPECT_EQ(c.objects[0].size1, 14);
  c.p.starLimit = 9.5f;
  ASSERT_EQ(c.Run(), 0);
  ASSERT_EQ(c.p.starCount, 1);
  EXPECT_STREQ(c.objects[0].name, "SAO 101");
}

TEST_F(SaoChartTest, ABandStopsAtItsFirstStarFainterThanTheLimit) {
  // Stored out of order on purpose: the fill trusts the magnitude order.
  writers::SaoZoneFile zone;
  int hour, band;
  ASSERT_TRUE(writers::SaoZoneOf(30 * kDeg, 20 * kDeg, &hour, &band));
  zone.bands[band] = {Star(1, 30, 20, 50), Star(2, 30.1, 20, 80), Star(3, 30.2, 20, 40)};
  Write({});
  char name[16];
  std::snprintf(name, sizeof name, "helvo.s%02d", hour);
  folder_.Write(name, writers::SaoZoneBytes(zone));
  Chart c = MakeChart();
  c.p.starLimit = 6.0f;
  ASSERT_EQ(c.Run(), 0);
  EXPECT_EQ(c.p.starCount, 1);
}

TEST_F(SaoChartTest, SpectralCodeZeroEndsTheChart) {
  Write({Star(10, 30, 20, 30, 0x30)});
  Chart c = MakeChart();
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 74);
}

TEST_F(SaoChartTest, ObjectListFullProtocol) {
  Write({Star(10, 30, 20, 30), Star(11, 31, 20, 35), Star(12, 29, 21, 40)});
  Chart c = MakeChart();
  c.p.objectCapacity = 1;  // one star in the field fills it
  c.p.starCount = 77;
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 109);
  EXPECT_EQ(c.p.starCount, 77);  // counts are written only on success
  c.p.objectCapacity = 3;        // as many as the stars: the last one fills it
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 109);
  c.p.objectCapacity = 4;        // one more than the stars
  EXPECT_EQ(c.Run(), 0);
  EXPECT_EQ(c.p.starCount, 3);
}

TEST_F(SaoChartTest, MissingZoneFile) {
  Write({Star(10, 30, 20, 30)});
  std::filesystem::remove(folder_.Path() + "/helvo.s02");
  helvo::ClearLookupCache();
  Chart c = MakeChart();
  EXPECT_EQ(c.Run(), -1);
  EXPECT_EQ(c.p.messageNumber, 71);
}

TEST(SaoFill, StarExactlyOnThePlaneEdgeIsDrawn) {
  TempFolder folder;
  const SaoZoneStar s = Star(42, 33, 20, 50);
  ASSERT_TRUE(writers::WriteSaoCatalogue(folder.Path(), {s}));
  helvo::ClearLookupCache();
  double x, y;
  Equa2XY(s.ra, s.dec, 30 * kDeg, 20 * kDeg, 10 * kDeg, 0, 0, &x, &y);
  charttest::SetGeometry(30 * kDeg, 20 * kDeg, 10 * kDeg, std::fabs(x), 1.0);
  helvo::LastChartState& state = helvo::ChartState();
  state.catalogFolder = folder.Path();
  state.starLimit = 1000;
  int32_t hour, band;
  ASSERT_EQ(helvo::ZoneOfPosition(s.ra, s.dec, &hour, &band), 0);
  std::memset(state.zoneMask, 0, sizeof state.zoneMask);
  state.zoneMask[hour][band] = 1;
  std::vector<DrawnObject> objects(4);
  helvo::Lists().objects = {objects.data(), 4, 0};
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillSaoStars(appended), 0);
  EXPECT_EQ(appended, 1);
  state.geometry.halfWidth = std::nextafter(std::fabs(x), 0.0);
  helvo::Lists().objects.count = 0;
  EXPECT_EQ(helvo::FillSaoStars(appended), 0);
  EXPECT_EQ(appended, 0);
  helvo::Lists().objects = {};
}

// The information file with a few named stars, read through the folder of
// the last chart.
class SaoInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<writers::SaoInfoEntry> entries;
    auto add = [&](int32_t sao, int16_t constellation, int16_t bayer, int16_t flamsteed, float m,
                   const std::string& name) {
      writers::SaoInfoEntry e;
      e.record.sao = sao;
      e.record.constellation = constellation;
      e.record.bayer = bayer;
      e.record.bayerComponent = -1;
      e.record.flamsteed = flamsteed;
      e.record.magnitude = m;
      e.name = name;
      entries.push_back(e);
    };
    add(113271, 59, 0, 58, 0.5f, "Betelgeuse");
    add(131907, 59, 1, 19, 0.1f, "Rigel");
    add(259999, 59, -1, 250, 9.0f, "");
    add(259500, 59, -1, 7, 8.0f, "B\xE9telgeuse");  // Windows-1252 e acute
    add(1000, 0, 0, 21, 2.1f, std::string(60, 'N'));  // longer than the caller's buffer
    folder_.Write("helvo.sao", writers::SaoInfoBytes(entries));
    ASSERT_TRUE(writers::WriteSaoCatalogue(
        folder_.Path(),
        {Star(113271, 88.79, 7.41, 5), Star(131907, 78.63, -8.2, 1), Star(259500, 10, 0, 80)}));
    helvo::ClearLookupCache();
    helvo::ChartState().catalogFolder = folder_.Path();
  }
  TempFolder folder_;
};

TEST_F(SaoInfoTest, InfoSaoFindsRecordAndName) {
  SaoInfoRecord record{};
  char name[32] = "untouched";
  int16_t message = -1;
  ASSERT_EQ(InfoSao(113271, &record, name, &message), 0);
  EXPECT_EQ(record.sao, 113271);
  EXPECT_EQ(record.flamsteed, 58);
  EXPECT_FLOAT_EQ(record.magnitude, 0.5f);
  EXPECT_STREQ(name, "Betelgeuse");
  // Group 259: the 260th entries of both tables.
  ASSERT_EQ(InfoSao(259999, &record, name, &message), 0);
  EXPECT_EQ(record.flamsteed, 250);
  EXPECT_EQ(InfoSao(113272, &record, name, &message), 1);
  EXPECT_EQ(InfoSao(-5, &record, name, &message), 1);
  EXPECT_EQ(InfoSao(7000000, &record, name, &message), 1);
  EXPECT_EQ(message, -1);
}

TEST_F(SaoInfoTest, InfoSaoKeepsLongNamesInsideTheBuffer) {
  // Regression: a stored name longer than the 32-byte buffer was copied whole
  // and without a terminator.
  struct Guarded {
    char name[32];
    char guard[32];
  } out;
  std::memset(&out, 'x', sizeof out);
  SaoInfoRecord record{};
  int16_t message = -1;
  ASSERT_EQ(InfoSao(1000, &record, out.name, &message), 0);
  EXPECT_EQ(std::strlen(out.name), 31u);
  EXPECT_EQ(out.guard[0], 'x');
}

TEST_F(SaoInfoTest, InfoSaoWithoutFile) {
  helvo::ChartState().catalogFolder = folder_.Path() + "/none";
  SaoInfoRecord record{};
  char name[32];
  int16_t message = -1;
  EXPECT_EQ(InfoSao(113271, &record, name, &message), -1);
  EXPECT_EQ(message, 78);
}

// The file is kept between calls (a chart's labels look up every star), but
// a replaced or removed file is never answered from the kept copy.
TEST_F(SaoInfoTest, InfoSaoFollowsAReplacedOrRemovedFile) {
  SaoInfoRecord record{};
  char name[32] = "";
  int16_t message = -1;
  ASSERT_EQ(InfoSao(113271, &record, name, &message), 0);
  ASSERT_EQ(InfoSao(113271, &record, name, &message), 0);
  EXPECT_STREQ(name, "Betelgeuse");

  writers::SaoInfoEntry e;
  e.record.sao = 113271;
  e.record.constellation = 59;
  e.record.bayer = 0;
  e.record.bayerComponent = -1;
  e.record.flamsteed = 58;
  e.record.magnitude = 0.45f;
  e.name = "Alpha Orionis";
  folder_.Write("helvo.sao", writers::SaoInfoBytes({e}));
  ASSERT_EQ(InfoSao(113271, &record, name, &message), 0);
  EXPECT_STREQ(name, "Alpha Orionis");
  EXPECT_EQ(InfoSao(131907, &record, name, &message), 1);  // not in the new file

  std::filesystem::remove(folder_.Path() + "/helvo.sao");
  helvo::ClearLookupCache();
  EXPECT_EQ(InfoSao(113271, &record, name, &message), -1);
  EXPECT_EQ(message, 78);
}

TEST_F(SaoInfoTest, SearchByNumberAndName) {
  double ra = 0, dec = 0;
  int16_t message = -1;
  ASSERT_EQ(SearchSaoNum(131907, &ra, &dec, &message), 0);
  EXPECT_NEAR(ra, 78.63 * kDeg, 1e-6);
  EXPECT_NEAR(dec, -8.2 * kDeg, 1e-6);
  EXPECT_EQ(SearchSaoNum(131908, &ra, &dec, &message), -1);
  EXPECT_EQ(message, -1);  // not found is not a failure

  struct NameCase {
    const char* name;
    const char* query;
    int16_t result;
  };
  const NameCase kCases[] = {
      {"exact", "Betelgeuse", 0},
      {"upper case", "BETELGEUSE", 0},
      {"lower case", "rigel", 0},
      {"accented letter as stored", "b\xE9telgeuse", 0},
      {"accented capital is not lowered", "B\xC9TELGEUSE", -1},
      {"trailing blank", "betelgeuse ", -1},
      {"unknown", "Vega", -1},
  };
  for (const NameCase& c : kCases) {
    EXPECT_EQ(SearchSaoName(c.query, &ra, &dec, &message), c.result) << c.name;
  }
  EXPECT_EQ(message, -1);
  ASSERT_EQ(SearchSaoName("betelGEUSE", &ra, &dec, &message), 0);
  EXPECT_NEAR(ra, 88.79 * kDeg, 1e-6);
  ASSERT_EQ(SearchSaoName("B\xE9telgeuse", &ra, &dec, &message), 0);
  EXPECT_NEAR(ra, 10 * kDeg, 1e-6);
}

}  // namespace
