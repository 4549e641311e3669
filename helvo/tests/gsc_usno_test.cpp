/*
 * Checks how star lists are filled from two catalogues on disk, the Guide Star regions and the
 * USNO slices. The first tests of each half need no files: they map sky positions to a band and
 * region or a zone and slot, and decode packed values. The fixture tests then set a chart, write
 * small catalogue files into a temporary folder, run the fill and read back the object list, its
 * count and the message number. Chart and lists are shared state, so the chart has to be set
 * before the files are written, and the list count goes back to zero before a repeated fill.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "fills.h"
#include "gsc.h"
#include "usno.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;
using cattest::kPi;

// What the disc prompt was asked, filled in through the callback's context pointer. The strings
// are copies, so they can be compared after the fill has returned.
struct PromptLog {
  int count = 0;
  std::string caption, text;
};
// Answers 0, which is Cancel. The context must point to a PromptLog that lives as long as the
// callback is registered, since the cast is unchecked.
int32_t CancelAndCount(const char* caption, const char* text, void* context) {
  auto* log = static_cast<PromptLog*>(context);
  ++log->count;
  log->caption = caption;
  log->text = text;
  return 0;
}

// ---- Guide Star Catalogue ----

TEST(GscRegion, OfPosition) {
  // Bands are 7.5 degrees high: 0 to 11 go from the equator to the north pole, 12 to 23 from the
  // equator to the south pole. So +7.49 is still band 0 and +7.5 opens band 1, while +90, which
  // divides to 12, has to stay in band 11. A region of -1 means that only the band is compared.
  struct Case {
    const char* name;
    double ra, dec;
    int band, region;
  } const cases[] = {
      {"RA 0, Dec +0.1: region 1", 0, Deg(0.1), 0, 1},
      {"+7.49 is band 0", 0, Deg(7.49), 0, -1},
      {"+7.5 is band 1", 0, Deg(7.5), 1, 594},
      {"-0.1 is band 12", 0, Deg(-0.1), 12, 4663},
      {"-90 is band 23", 0, Deg(-90), 23, -1},
      {"+90 stays in the northern polar band", 0, Deg(90), 11, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const helvo::GscRegion r = helvo::GscRegionOfPosition(c.ra, c.dec);
    EXPECT_EQ(r.band, c.band);
    if (c.region > 0) {
      EXPECT_EQ(r.region, c.region);
    }
  }
  // RA 2 pi falls in the band's last large region.
  const auto last = helvo::GscLargeRegions(0).back();
  // This decimal is a hair more than 2 pi, so the right ascension lies past the end of the last
  // large region. The search has to settle on that region instead of running off the list.
  EXPECT_EQ(helvo::GscRegionOfPosition(6.283185308, Deg(0.1)).region, last.firstRegion);
  // The last region of the catalogue.
  EXPECT_EQ(helvo::GscLargeRegions(23).back().firstRegion + 15, 9537);
  // Region numbers run on without a gap from band to band. A large region of subdivision n holds n
  // * n regions, so its first number plus n * n is the next band's first. The last one of band 23
  // starts at 9522 and, with 16 regions, ends at 9537.
  for (int b = 0; b + 1 < helvo::kGscBands; ++b) {
    const auto& large = helvo::GscLargeRegions(b);
    const int n = large.back().subdivision;
    EXPECT_EQ(large.back().firstRegion + n * n, helvo::GscLargeRegions(b + 1).front().firstRegion)
        << "band " << b;
  }
}

// The region in band 5 comes first even when it was listed last, and the two in band 14 keep their
// order, 1 before 2.
TEST(GscRegion, DiscOrder) {
  std::vector<helvo::GscRegion> two{{5, 1}, {14, 2}};
  helvo::GscOrderByDisc(two);
  EXPECT_EQ(two[0].band, 5);
  std::vector<helvo::GscRegion> three{{14, 1}, {14, 2}, {5, 3}};
  helvo::GscOrderByDisc(three);
  EXPECT_EQ(three[0].band, 5);
  EXPECT_EQ(three[1].region, 1);
  EXPECT_EQ(three[2].region, 2);
}

// A chart of 1 degree at right ascension 10, declination 20. Files are needed for the neighbouring
// regions too, because a fill that meets a missing region file fails with 159.
class GscTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    helvo::ChartState().gscFolder = Path("gsc");
    SetChart(Deg(10), Deg(20), Deg(1));
  }
  // Writes every region of the chart, empty but for `stars` in the centre's.
  void WriteRegions(const std::vector<writers::GscCompactStar>& stars) {
    // The regions come from the current chart, so SetChart must have run. Comparing the region
    // number alone is enough to find the centre's, as numbers are not reused between bands.
    for (const helvo::GscRegion& r : helvo::GscRegionsOfChart()) {
      std::filesystem::create_directories(Path("gsc/") + helvo::GscBandFolder(r.band));
      const helvo::GscRegion centre = helvo::GscRegionOfPosition(Deg(10), Deg(20));
      ASSERT_TRUE(writers::WriteGscCompact(writers::GscRegionPath(Path("gsc"), r.band, r.region),
                                           r.region == centre.region ? stars
                                                                     : std::vector<writers::GscCompactStar>{}));
    }
  }
};

TEST_F(GscTest, CompactRegionMagnitudesAndNonStellarObjects) {
  const float ra = static_cast<float>(Deg(10)), dec = static_cast<float>(Deg(20));
  // The third value is a magnitude code: 3 reads back as 0.0 and 0 as -0.3. Adding 3 pi / 2 to the
  // declination marks an object as non-stellar, and the reader takes it off again. At about 5.06 a
  // float moves in steps of 5e-7, hence the tolerance of 1e-6 on that declination.
  WriteRegions({{ra, dec, 3},
                {ra + 1e-4f, dec, 0},
                {ra, dec + 1e-4f + 4.71238898f, 100},
                {ra + 0.1f, dec, 50}});  // outside the frame
  struct Case {
    const char* name;
    int16_t nonStellar;
    int expected;
  } const cases[] = {{"stars only", 0, 2}, {"with non-stellar objects", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill appends, so without this the second case would find the first case's stars at
    // Object(0).
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillGscStars(c.nonStellar, appended), 0);
    ASSERT_EQ(appended, c.expected);
    EXPECT_EQ(Object(0).magnitude, 0.0f);
    EXPECT_FLOAT_EQ(Object(1).magnitude, -0.3f);
    EXPECT_EQ(Object(0).source, 2);
    EXPECT_STREQ(Object(0).name, "    ");
    EXPECT_EQ(Object(0).positionAngle, -1);
    EXPECT_EQ(Object(0).position, -1);
    if (c.nonStellar) {
      EXPECT_EQ(Object(2).size2, 1);
      EXPECT_NEAR(Object(2).dec, dec + 1e-4f, 1e-6);
    }
  }
}

TEST_F(GscTest, FitsTableSkipsSecondPlateOfOneStar) {
  WriteRegions({});
  const helvo::GscRegion centre = helvo::GscRegionOfPosition(Deg(10), Deg(20));
  // Three rows carry star number 7. The first is fainter than the limit of 15 and must not count
  // as drawn, or the second would be skipped as its duplicate. The second is listed, and the third
  // is then dropped.
  std::vector<writers::GscTableRow> rows(3);
  rows[0] = {7, 10.0, 20.0, 0.25, 16.0, 0.4, '0', "0A1B"};  // fainter than the limit
  rows[1] = {7, 10.0, 20.0, 0.25, 11.0, 0.4, '0', "0A1C"};  // same star, other plate
  rows[2] = {7, 10.0, 20.0, 0.25, 11.0, 0.4, '0', "0A1D"};  // duplicate of the one drawn
  ASSERT_TRUE(writers::WriteGscFitsTable(
      writers::GscRegionPath(Path("gsc"), centre.band, centre.region), rows));
  helvo::ChartState().starLimit = 15;
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillGscStars(0, appended), 0);
  ASSERT_EQ(appended, 1);
  EXPECT_EQ(std::string(Object(0).name), "0A1C " + std::to_string(centre.region) + "/7");
  // For these stars positionAngle and position hold the position and magnitude errors in
  // hundredths: 0.25 gives 25 and 0.4 gives 40.
  EXPECT_EQ(Object(0).positionAngle, 25);
  EXPECT_EQ(Object(0).position, 40);
}

// Fields of a FITS-table row that a damaged region file can hold: a star
// number in e-notation and huge errors used to reach conversions to integers
// (undefined); "nan" and "inf" parse as numbers and a NaN magnitude passed
// every limit. Non-finite fields refuse the region, finite ones are clamped.
TEST_F(GscTest, FitsTableFieldsOutOfRange) {
  WriteRegions({});
  const helvo::GscRegion centre = helvo::GscRegionOfPosition(Deg(10), Deg(20));
  const std::string path = writers::GscRegionPath(Path("gsc"), centre.band, centre.region);
  // The expected values show the clamping: 1e30 becomes 2147483647, cut short by the name's
  // length; 9e307 stops at the 16-bit maximum; -1e9 in hundredths is -1e11, below the 32-bit
  // minimum. The refused cases leave their last three fields unused.
  struct Case {
    const char* name;
    int column;
    const char* text;  // written over the field of row 0
    int16_t result;
    const char* designationEnd;
    int16_t positionAngle;
    int32_t position;
  } const cases[] = {
      // The designation field keeps 15 characters: "0A1C 1190/21474".
      {"star number 1e30", 0, "01e30", 0, "/21474", 25, 40},
      {"position error 9e307", 23, "9e307", 0, "/7", 32767, 40},
      {"magnitude error -1e9", 33, "-1e9", 0, "/7", 25, INT32_MIN},
      {"NaN magnitude", 28, "  nan", -1, "", 0, 0},
      {"infinite magnitude", 28, " -inf", -1, "", 0, 0},
      {"NaN declination", 14, "      nan", -1, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writers::WriteGscFitsTable(path, {{7, 10.0, 20.0, 0.25, 11.0, 0.4, '0', "0A1C"}}));
    {
      // Opened for reading and writing, the file keeps its other bytes. The inner block closes it,
      // so the change is on disk before the fill reads it.
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      // Row 0 starts after three FITS blocks of 2880 bytes, at 8640; the column is counted from
      // there.
      f.seekp(8640 + c.column);
      f.write(c.text, static_cast<std::streamsize>(std::strlen(c.text)));
    }
    // The path stays the same from case to case while the bytes change, so nothing looked up for
    // the previous file may be reused.
    helvo::ClearLookupCache();
    helvo::Lists().objects.count = 0;
    // Receives the message number while the target is in scope, so it has to be set up before the
    // fill.
    int16_t message = -1;
    helvo::MessageTarget target(&message);
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillGscStars(0, appended), c.result);
    if (c.result != 0) {
      EXPECT_EQ(message, 159);
      continue;
    }
    ASSERT_EQ(appended, 1);
    const std::string name = Object(0).name;
    EXPECT_EQ(name.substr(name.size() - std::strlen(c.designationEnd)), c.designationEnd);
    EXPECT_EQ(Object(0).positionAngle, c.positionAngle);
    EXPECT_EQ(Object(0).position, c.position);
  }
}

// No band folder exists here, which is treated as a disc not inserted. Cancel is no error: the
// fill returns 0, asks only once, and overwrites the -1 in appended with 0.
TEST_F(GscTest, MissingBandFolderAsksAndCancelKeepsTheChart) {
  PromptLog log;
  SetDiscPromptCallback(CancelAndCount, &log);
  helvo::ChartState().gscPrompt1 = "Insert disk #1";
  int32_t appended = -1;
  EXPECT_EQ(helvo::FillGscStars(0, appended), 0);
  EXPECT_EQ(appended, 0);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(log.caption, "Guide Star");
  EXPECT_EQ(log.text, "Insert disk #1");
  // Without a registered prompt the answer is Cancel.
  SetDiscPromptCallback(nullptr, nullptr);
  EXPECT_EQ(helvo::FillGscStars(0, appended), 0);
}

// With the band folders present the disc counts as inserted, so a region file that is not there is
// an error and not a reason to prompt.
TEST_F(GscTest, MissingRegionFileGives159) {
  for (const helvo::GscRegion& r : helvo::GscRegionsOfChart()) {
    std::filesystem::create_directories(Path("gsc/") + helvo::GscBandFolder(r.band));
  }
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillGscStars(0, appended), -1);
  EXPECT_EQ(helvo::CurrentMessage(), 159);
}

TEST_F(GscTest, WideFieldAtThePoleListsMoreThan99Regions) {
  SetChart(0.0, Deg(90), Deg(40));
  EXPECT_GT(helvo::GscRegionsOfChart().size(), 99u);
}

// ---- USNO ----

TEST(UsnoSlice, OfPosition) {
  // Zones are 7.5 degrees high, counted from the south pole: declination 0 gives 90 / 7.5 = 12,
  // and +90 would give 24 but is held at 23. Slots are 15 minutes of right ascension, 96 to a
  // turn. The 1e-7 hour added to 0h15m keeps rounding in the conversion to radians from dropping
  // it into slot 0.
  struct Case {
    const char* name;
    double raHours, decDeg;
    int zone, slot;
  } const cases[] = {
      {"south pole", 0, -90, 0, 0},       {"-82.5 is zone 1", 0, -82.5, 1, 0},
      {"+89.99 is zone 23", 0, 89.99, 23, 0}, {"+90 is zone 23", 0, 90, 23, 0},
      {"23h59m", 23 + 59 / 60.0, 0, 12, 95}, {"0h14m", 14 / 60.0, 0, 12, 0},
      {"0h15m", 15 / 60.0 + 1e-7, 0, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const helvo::UsnoSlice s = helvo::UsnoSliceOfPosition(c.raHours * kPi / 12, Deg(c.decDeg));
    EXPECT_EQ(s.zone, c.zone);
    EXPECT_EQ(s.slot, c.slot);
  }
}

TEST(UsnoMagnitudes, PackedWord) {
  // The last six decimal digits are blue and red in tenths of a magnitude, with the field number
  // in front: 123456789 splits into 123, 456 and 789. For -1123111 the sign is dropped, leaving
  // field 1, blue 123 and red 111.
  struct Case {
    const char* name;
    int32_t packed;
    int blue10, red10;
    const char* designation;
  } const cases[] = {
      {"digits 0123456789", 123456789, 456, 789, "B=45.6   R=78.9"},
      {"field 0, blue 0: blue takes red", 111, 111, 111, "B=11.1   R=11.1"},
      {"negative word uses its absolute value", -1123111, 123, 111, "B=12.3   R=11.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const helvo::UsnoMagnitudes m = helvo::UnpackUsnoMagnitudes(c.packed);
    EXPECT_EQ(m.blue10, c.blue10);
    EXPECT_EQ(m.red10, c.red10);
    EXPECT_EQ(helvo::UsnoDesignation(m), c.designation);
  }
}

// Only the first %d is replaced by the number. Other conversions, and a second %d, come out as
// they went in.
TEST(UsnoPrompt, CallerTextIsNeverAFormat) {
  EXPECT_EQ(helvo::FormatDiscPrompt("Insert USNO CD-ROM #%d", 9), "Insert USNO CD-ROM #9");
  EXPECT_EQ(helvo::FormatDiscPrompt("%s%n #%d %d", 3), "%s%n #3 %d");
}

class UsnoTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    helvo::ChartState().usnoFolder = Path("usno1");
    helvo::ChartState().usnoFolderAlt = Path("usno2");
    helvo::ChartState().usnoPrompt = "Insert CD-ROM #%d";
    std::filesystem::create_directories(Path("usno1"));
    std::filesystem::create_directories(Path("usno2"));
    SetChart(Deg(10), Deg(20), Deg(1));
  }
  // Catalogue units are hundredths of an arc second, 360000 to a degree, and declination is
  // counted from the south pole: +20 is stored as 110 * 360000 = 39600000. Rounding matters
  // because a product such as 10.01 * 360000 may fall just below the whole number.
  static writers::UsnoStar Star(double raDeg, double decDeg, int blue10, int red10) {
    return {static_cast<int32_t>(std::lround(raDeg * 360000)),
            static_cast<int32_t>(std::lround((decDeg + 90) * 360000)),
            writers::PackUsnoMagnitudes(1, blue10, red10)};
  }
};

TEST_F(UsnoTest, ReadsTheSlicesFromTheSecondFolderWhenTheFirstIsEmpty) {
  const int zone = helvo::UsnoSliceOfPosition(Deg(10), Deg(20)).zone;
  ASSERT_TRUE(writers::WriteUsnoZone(Path("usno2"), zone,
                                     {Star(10.0, 20.0, 123, 111), Star(10.01, 20.0, 260, 260),
                                      Star(30.0, 20.0, 100, 100)}));
  // Choice 0 takes the blue magnitude and 1 the red. A limit of 1000 stands for no limit: the star
  // of 26.0 is then listed with magnitude -1000, while a limit of 20 leaves it out. The star at
  // right ascension 30 lies outside the chart and is not expected in any case.
  struct Case {
    const char* name;
    int16_t choice;
    double limit;
    int expected;
    float magnitude;
  } const cases[] = {
      {"blue", 0, 1000, 2, 12.3f},
      {"red", 1, 1000, 2, 11.1f},
      {"above 25 left out under a limit", 1, 20, 1, 11.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    helvo::ChartState().starLimit = c.limit;
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillUsnoStars(c.choice, appended), 0);
    ASSERT_EQ(appended, c.expected);
    EXPECT_FLOAT_EQ(Object(0).magnitude, c.magnitude);
    EXPECT_STREQ(Object(0).name, "B=12.3   R=11.1");
    EXPECT_EQ(Object(0).source, 3);
    if (c.expected == 2) {
      EXPECT_EQ(Object(1).magnitude, -1000.0f);  // 26.0 / 25.0 without a limit
      EXPECT_EQ(Object(1).size1, 1);
    }
  }
}

// A damaged accelerator file: the first record and the count of a slice
// used to be checked only for sign, so (first - 1) * 12 and count * 12
// overflowed, the size test passed and the reader ran far past its buffer.
TEST_F(UsnoTest, SliceOutsideTheStarFileIsRefused) {
  const int zone = helvo::UsnoSliceOfPosition(Deg(10), Deg(20)).zone;
  const int slot = helvo::UsnoSliceOfPosition(Deg(10), Deg(20)).slot;
  ASSERT_TRUE(writers::WriteUsnoZone(Path("usno1"), zone,
                                     {Star(10.0, 20.0, 123, 111), Star(10.01, 20.0, 260, 260),
                                      Star(30.0, 20.0, 100, 100)}));  // 3 records, 36 bytes
  // Records count from 1 and take 12 bytes. With three in the file, "4 0" starts exactly at its
  // end and is accepted, while "3 2" would need a fourth record. The count 768614336404564651
  // times 12 is 9223372036854775812, five more than a signed 64-bit integer holds. "1 3" covers
  // the whole file but lists two stars, the third being outside the frame.
  struct Case {
    const char* name;
    const char* numbers;  // first record and count of the chart's slice
    int16_t result;
    int expected;
  } const cases[] = {
      {"the whole file", "1 3", 0, 2},
      {"empty slice at the end", "4 0", 0, 0},
      {"one record past the end", "3 2", -1, 0},
      {"empty slice past the end", "5 0", -1, 0},
      {"count whose bytes overflow", "1 768614336404564651", -1, 0},
      {"largest count", "1 9223372036854775807", -1, 0},
      {"first record whose offset overflows", "768614336404564652 1", -1, 0},
      {"largest first record", "9223372036854775807 0", -1, 0},
  };
  char accName[32];
  std::snprintf(accName, sizeof accName, "/ZONE%04d.ACC", helvo::UsnoFileNumber(zone));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Replaces the accelerator file written with the zone: one line per slot with its starting
      // hour, first record and count. The other slots are given as empty, so the result depends on
      // the chart's slice alone.
      std::ofstream acc(Path("usno1") + accName, std::ios::binary);
      for (int s = 0; s < 96; ++s) {
        acc << s / 4.0 << ' ' << (s == slot ? c.numbers : "1 0") << "\r\n";
      }
    }
    helvo::ClearLookupCache();
    helvo::Lists().objects.count = 0;
    int16_t message = -1;
    helvo::MessageTarget target(&message);
    int32_t appended = 0;
    EXPECT_EQ(helvo::FillUsnoStars(0, appended), c.result);
    EXPECT_EQ(appended, c.expected);
    // A successful fill leaves the message at its starting value of -1.
    EXPECT_EQ(message, c.result == 0 ? -1 : 154);
  }
}

// Both folders exist but hold no zone file. The prompt must name the disc of the chart's zone, and
// Cancel again returns 0 with nothing listed.
TEST_F(UsnoTest, MissingZoneAsksForItsDisc) {
  PromptLog log;
  SetDiscPromptCallback(CancelAndCount, &log);
  int32_t appended = -1;
  EXPECT_EQ(helvo::FillUsnoStars(0, appended), 0);
  EXPECT_EQ(appended, 0);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(log.caption, "USNO");
  const int zone = helvo::UsnoSliceOfPosition(Deg(10), Deg(20)).zone;
  EXPECT_EQ(log.text, "Insert CD-ROM #" + std::to_string(helvo::UsnoDiscOfZone(zone)));
}

// The slice is read in runs: stars inside a 1 degree field sit first, last
// and on both sides of the run boundaries (after 8,192 and 16,384 records)
// of a slice of 20,003 (not a whole number of groups of eight), every other
// star 2 degrees north, outside. Each inside star is listed once, at its own
// position. A field across right ascension 0 lists the stars of both slices
// beside it (twelve each), from either side.
std::vector<int> Upto(int n) {
  std::vector<int> all(n);
  for (int i = 0; i < n; ++i) all[i] = i;
  return all;
}

TEST_F(UsnoTest, EveryStarInsideTheFieldIsListedWhereverItSitsInTheSlice) {
  struct Case {
    const char* name;
    double centreRaDeg;
    double firstRaDeg, spanDeg;  // star i at first + span i / total
    int total;
    std::vector<int> inside;  // stars at declination 20, the centre's; the rest at 22
  };
  const Case cases[] = {
      {"one slice in three runs", 10.0, 9.8, 0.35, 20003, {0, 8191, 8192, 16383, 16384, 20002}},
      {"across right ascension 0, centre after it", 0.05, 359.7, 0.6, 24, Upto(24)},
      {"across right ascension 0, centre before it", 359.9, 359.7, 0.6, 24, Upto(24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share a zone, so the previous case's file is removed before the next one is
    // written.
    std::filesystem::remove_all(Path("usno1"));
    std::filesystem::create_directories(Path("usno1"));
    SetChart(Deg(c.centreRaDeg), Deg(20), Deg(1));
    const int zone = helvo::UsnoSliceOfPosition(Deg(c.centreRaDeg), Deg(20)).zone;
    std::vector<writers::UsnoStar> stars;
    std::vector<double> expected;
    size_t next = 0;
    for (int i = 0; i < c.total; ++i) {
      const double ra = std::fmod(c.firstRaDeg + c.spanDeg * i / c.total, 360.0);
      // A single cursor walks the inside list, which must therefore be in ascending order; a
      // number out of order would never be matched.
      const bool inside = next < c.inside.size() && c.inside[next] == i;
      if (inside) {
        ++next;
        expected.push_back(ra);
      }
      // Declination 22 is outside the 1 degree field yet below 22.5, where the next zone starts,
      // so the outside stars do belong in this zone's file.
      stars.push_back(Star(ra, inside ? 20.0 : 22.0, 100, 100));
    }
    ASSERT_TRUE(writers::WriteUsnoZone(Path("usno1"), zone, stars));
    helvo::ChartState().starLimit = 1000;
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillUsnoStars(0, appended), 0);
    std::vector<double> listed;
    for (int32_t i = 0; i < appended; ++i) {
      EXPECT_NEAR(Object(i).dec, Deg(20.0), 1e-6);
      listed.push_back(Object(i).ra * 180.0 / kPi);
    }
    // The order of the list is not part of the test, and across right ascension 0 it depends on
    // which slice is read first. Sorting both sides lets them be compared pair by pair.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(listed[i], expected[i], 1e-4) << i;
  }
}

TEST_F(UsnoTest, PolarFieldTouchesEverySliceOfItsZone) {
  // A field over the pole and down into the next zone: most slices of zone 23
  // and some of zone 22, more than a list of 99 could hold.
  SetChart(0.0, Deg(86.0), Deg(12));
  // One zone has 96 slices at most, so a count above 99 also shows that the field, which reaches
  // down to declination 80, takes in zone 22.
  const auto slices = helvo::UsnoSlicesOfChart();
  EXPECT_GT(slices.size(), 99u);
  for (int zone : {22, 23}) {
    std::vector<writers::UsnoStar> stars;
    // One star in each slot, a degree past its western edge: 1, 4.75 and so on to 357.25. That way
    // no slice of either zone is empty.
    for (int slot = 0; slot < 96; ++slot) stars.push_back(Star(slot * 3.75 + 1, 87.6 + zone * 0.05, 100, 100));
    ASSERT_TRUE(writers::WriteUsnoZone(Path("usno1"), zone, stars));
  }
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillUsnoStars(0, appended), 0);
}

}  // namespace
