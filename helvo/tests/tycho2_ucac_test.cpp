/*
 * Checks how stars of the Tycho-2, UCAC1 and UCAC2 catalogues are drawn, identified and searched,
 * against small catalogue files that the tests write themselves. The usual path is to write a
 * file, set the chart through helvo::ChartState(), run a fill that appends to helvo::Lists(), then
 * hand the drawn position back to the identification functions. Chart state and lists are global,
 * so a test that fills twice sets the object count back to 0 in between. The second theme is
 * failure: missing files, damaged zone entries and thrown exceptions must each end in -1 and a
 * definite message number.
 */
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>

#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "fills.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;

// Builds one record from angles in degrees and proper motions in milliarcseconds per year. The id
// goes into tyc2, so id 2 is drawn as "1234-2-1". The two magnitudes differ on purpose, 9.5 and
// 10.5, so a drawn magnitude tells which of them the fill took.
Tycho2Record Tycho(int16_t id, double raDeg, double decDeg, float pmRa, float pmDec, int16_t flag) {
  Tycho2Record r{};
  r.tyc1 = 1234;
  r.tyc2 = id;
  r.tyc3 = 1;
  r.meanPositionFlag = flag;
  r.meanRa = static_cast<float>(Deg(raDeg));
  r.meanDec = static_cast<float>(Deg(decDeg));
  r.pmRa = pmRa;
  r.pmDec = pmDec;
  r.vt = 9.5f;
  r.bt = 10.5f;
  r.hip = -1;
  // Four bytes without a terminator, which is why the tests compare this field with memcmp and not
  // as a string.
  std::memcpy(r.ccdm, "AB  ", 4);
  return r;
}

// Chart centred on RA 10, Dec 20 degrees with four stars in the file. Stars 1 and 2 lie on the
// chart and differ, apart from 0.1 degree of place, in the position flag alone; stars 3 and 4 lie
// far outside it and serve the identification test. A test that needs other stars overwrites
// tyc2.bin.
class Tycho2Test : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    helvo::ChartState().tycho2Path = Path("tyc2.bin");
    SetChart(Deg(10), Deg(20), Deg(2));
    ASSERT_TRUE(writers::WriteTycho2(
        Path("tyc2.bin"), {Tycho(1, 10.0, 20.0, 2000.0f, -1000.0f, 0),
                           Tycho(2, 10.1, 20.1, 2000.0f, -1000.0f, 2),
                           Tycho(3, 45.0, 90.0, 0.0f, 0.0f, 0),
                           Tycho(4, 45.0, -0.1, 0.0f, 0.0f, 0)}));
  }
};

// Fills the chart twice, first without proper motion as the reference and then with it, and
// compares the two places of each star. The first argument of the fill switches proper motion on,
// the second selects the B_T magnitude.
TEST_F(Tycho2Test, ProperMotionMovesStarsButNotFlag2) {
  helvo::ChartState().epoch = 2050.0;
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillTycho2Stars(0, 1, appended), 0);
  ASSERT_EQ(appended, 2);
  // Zone order decides the list order; find the stars by name.
  auto byName = [this](const char* name) {
    // Falls back to the second object without checking its name, so it depends on exactly two
    // objects being listed. It returns a copy, which lets the stars of the first fill outlive the
    // second one.
    return std::strcmp(Object(0).name, name) == 0 ? Object(0) : Object(1);
  };
  const DrawnObject still = byName("1234-1-1"), flag2 = byName("1234-2-1");
  EXPECT_STREQ(still.name, "1234-1-1");
  EXPECT_FLOAT_EQ(still.magnitude, 10.5f);  // B_T chosen
  EXPECT_EQ(still.source, 4);
  // Fills append, so without this the second pair would land behind the first and byName would
  // still see the old places.
  helvo::Lists().objects.count = 0;
  ASSERT_EQ(helvo::FillTycho2Stars(1, 0, appended), 0);
  ASSERT_EQ(appended, 2);
  const DrawnObject moved = byName("1234-1-1"), flag2Moved = byName("1234-2-1");
  EXPECT_FLOAT_EQ(moved.magnitude, 9.5f);
  // 50 years at 2"/yr along the parallel and -1"/yr in declination
  // (ESA 1997 propagation; the flat estimate is exact to 0.01").
  const double dRa = (moved.ra - still.ra) * std::cos(Deg(20)) * 206264.8;
  const double dDec = (moved.dec - still.dec) * 206264.8;
  // 2000 mas a year over 50 years is 100". The stored motion is measured along the parallel, hence
  // the cosine of the declination applied to the difference in right ascension above.
  EXPECT_NEAR(dRa, 100.0, 0.5);
  EXPECT_NEAR(dDec, -50.0, 0.5);
  // Exact equality is meant: a star with flag 2 must keep its place bit for bit, although its
  // record holds the same motion as star 1.
  EXPECT_EQ(flag2Moved.ra, flag2.ra);
  EXPECT_EQ(flag2Moved.code, 2);
  // The moved star is identified from its drawn position.
  Tycho2Record record{};
  int16_t message = -1;
  ASSERT_EQ(InfoTycho2(1234, 1, 1, moved.ra, moved.dec, &record, &message), 0);
  EXPECT_EQ(record.pmRa, 2000.0f);
  EXPECT_EQ(std::memcmp(record.ccdm, "AB  ", 4), 0);
  double ra = 0, dec = 0;
  // With the first argument 1 the search applies proper motion too, so its result, narrowed to
  // float, must equal the drawn value exactly.
  ASSERT_EQ(SearchTycho2(1, 1234, 1, 1, &ra, &dec, &message), 0);
  EXPECT_EQ(static_cast<float>(ra), moved.ra);
  // No star 1234-9-1 exists. A search that finds nothing returns -1 but leaves the message alone,
  // unlike one that meets a damaged file.
  EXPECT_EQ(SearchTycho2(1, 1234, 9, 1, &ra, &dec, &message), -1);
  EXPECT_EQ(message, -1);
}

// Separates the two ways an identification can fail on a healthy file: 709 when the zone exists
// but does not hold the star, 708 when the position belongs to no zone.
TEST_F(Tycho2Test, IdentificationUsesTheChartZones) {
  struct Case {
    const char* name;
    int16_t id;
    double raDeg, decDeg;
    int16_t result, message;
  } const cases[] = {
      {"at the north pole", 3, 45.0, 90.0, 0, -1},
      {"just south of the equator", 4, 45.0, -0.1, 0, -1},
      {"not in its zone", 9, 45.0, -0.1, -1, 709},
      {"no zone for a declination past the pole", 3, 45.0, 90.5, -1, 708},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tycho2Record record{};
    int16_t message = -1;
    // Narrowed to float as a drawn position is. Rounded to float, 90 degrees comes out slightly
    // greater than pi/2, so the pole row also checks that this rounding does not push the star out
    // of the last zone, while 90.5 degrees is refused.
    EXPECT_EQ(InfoTycho2(1234, c.id, 1, static_cast<float>(Deg(c.raDeg)),
                         static_cast<float>(Deg(c.decDeg)), &record, &message),
              c.result);
    EXPECT_EQ(message, c.message);
  }
}

// A damaged record whose magnitude is no number used to pass the limit
// test (and its size class came from converting NaN): it is never drawn.
TEST_F(Tycho2Test, NaNMagnitudeIsNeverBrighterThanTheLimit) {
  // Placed at the chart's centre, so that nothing but its magnitude can keep it off the chart.
  // Both magnitudes are NaN, and comparisons with NaN are false, so a test of the form "fainter
  // than the limit" would let it through.
  Tycho2Record damaged = Tycho(6, 10.0, 20.0, 0.0f, 0.0f, 0);
  damaged.vt = std::nanf("");
  damaged.bt = std::nanf("");
  // The sound star 7 shows that the fill goes on past the damaged record instead of giving up.
  ASSERT_TRUE(writers::WriteTycho2(Path("tyc2.bin"), {damaged, Tycho(7, 10.1, 20.0, 0, 0, 0)}));
  for (const double limit : {12.0, 1000.0}) {
    SCOPED_TRACE(limit);
    helvo::ChartState().starLimit = limit;
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillTycho2Stars(0, 0, appended), 0);
    ASSERT_EQ(appended, 1);
    EXPECT_STREQ(Object(0).name, "1234-7-1");
  }
}

TEST_F(Tycho2Test, MissingFile) {
  helvo::ChartState().tycho2Path = Path("none.bin");
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillTycho2Stars(0, 0, appended), -1);
  EXPECT_EQ(helvo::CurrentMessage(), 698);
}

// ---- damaged indexes: counts and offsets read from the file ----

int64_t FileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Reads in the machine's own byte order; if nothing can be read the result is 0.
int32_t ReadI32(const std::string& path, int64_t offset) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(offset);
  int32_t value = 0;
  f.read(reinterpret_cast<char*>(&value), 4);
  return value;
}

void PatchI32(const std::string& path, int64_t offset, int32_t value) {
  // Opening for both input and output keeps the existing contents, where output alone would empty
  // the file. The stream closes on return, so the change is written before the library opens the
  // file.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(&value), 4);
}

// Ways a zone's entry (record offset, record count) can be damaged. kOneTooMany
// stands for the count that needs one record more than the file holds.
constexpr int32_t kOneTooMany = INT32_MIN;
struct DamagedEntry {
  const char* name;
  int field;  // 0 the record offset, 4 the count
  int32_t value;
};
// Shared by the Tycho-2 and UCAC tests, whose zone entries have the same eight-byte form. The rows
// cover both fields, each with a value too large and a negative one.
const DamagedEntry kDamagedEntries[] = {
    {"count of 2^31 - 1", 4, INT32_MAX},
    {"one record more than the file holds", 4, kOneTooMany},
    {"negative count", 4, -1},
    {"offset past the end", 0, INT32_MAX},
    {"negative offset", 0, -8},
};

// Damages the entry at `entry` of a file of `recordSize`-byte records.
void Damage(const std::string& path, int64_t entry, size_t recordSize, const DamagedEntry& d) {
  int32_t value = d.value;
  if (value == kOneTooMany) {
    const int64_t offset = ReadI32(path, entry);
    // The smallest count that no longer fits, computed from the intact offset before anything is
    // patched. With one 124-byte record between the offset and the end of the file it is 124 / 124
    // + 1 = 2.
    value = static_cast<int32_t>((FileSize(path) - offset) / static_cast<int64_t>(recordSize) + 1);
  }
  PatchI32(path, entry + d.field, value);
}

// A zone claiming 2^31 - 1 records used to allocate up to 266 GB, and the
// exception escaped the C export; a smaller bad count zero-filled gigabytes
// before failing. Counts that do not fit in the file are refused at once.
TEST_F(Tycho2Test, DamagedZoneEntryIsRefusedWithTheReadMessage) {
  const Tycho2Record star = Tycho(1, 10.0, 20.0, 0.0f, 0.0f, 0);
  // The zone index starts at byte 100 with eight bytes per zone, so this is the entry of the zone
  // that holds the star.
  const int64_t entry = 100 + 8 * writers::ZoneIndex(star.meanRa, star.meanDec);
  for (const DamagedEntry& d : kDamagedEntries) {
    SCOPED_TRACE(d.name);
    // Written afresh for each row, so that damage does not add up and Damage reads a valid offset.
    ASSERT_TRUE(writers::WriteTycho2(Path("tyc2.bin"), {star}));
    Damage(Path("tyc2.bin"), entry, 124, d);
    int16_t message = -1;
    {
      // Routes the fill's message into the local variable. The block ends this before the
      // identification and the search, which take a message pointer of their own.
      helvo::MessageTarget target(&message);
      int32_t appended = 0;
      EXPECT_EQ(helvo::FillTycho2Stars(0, 0, appended), -1);
      EXPECT_EQ(message, 700);
    }
    Tycho2Record record{};
    message = -1;
    EXPECT_EQ(InfoTycho2(1234, 1, 1, star.meanRa, star.meanDec, &record, &message), -1);
    EXPECT_EQ(message, 700);
    double ra = 0, dec = 0;
    message = -1;
    EXPECT_EQ(SearchTycho2(0, 1234, 1, 1, &ra, &dec, &message), -1);
    EXPECT_EQ(message, 700);
  }
}

// Whatever escapes the body of an export or a fill is reported, never thrown
// across the C boundary.
TEST(Guarded, ExceptionBecomesTheMessage) {
  int16_t message = -1;
  helvo::MessageTarget target(&message);
  // The body's exception turns into the return value -1 and the message number given as first
  // argument; a body that returns normally has its value passed on and the message left untouched.
  EXPECT_EQ(helvo::Guarded(700, []() -> int16_t { throw std::bad_alloc(); }), -1);
  EXPECT_EQ(message, 700);
  message = -1;
  EXPECT_EQ(helvo::Guarded(700, []() -> int16_t { return 0; }), 0);
  EXPECT_EQ(message, -1);
}

// A star that proper motion carries across a zone boundary is drawn in the
// neighbouring zone; the identification must look there too.
TEST_F(Tycho2Test, StarMovedIntoTheNextBandIsIdentified) {
  // 2"/yr north from 9.99 degrees: 100" (0.028 degrees) by 2050, past 10.
  const Tycho2Record star = Tycho(5, 10.0, 9.99, 0.0f, 2000.0f, 0);
  ASSERT_TRUE(writers::WriteTycho2(Path("tyc2.bin"), {star}));
  // Centred on the zone boundary, so the star is on the chart both before and after its motion.
  SetChart(Deg(10), Deg(10), Deg(2));
  helvo::ChartState().epoch = 2050.0;
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillTycho2Stars(1, 0, appended), 0);
  ASSERT_EQ(appended, 1);
  ASSERT_GT(Object(0).dec, Deg(10));
  // Guards the test itself: had the star stayed in its zone, the identification below would
  // succeed without looking next door. The record is filed under 9.99 degrees but drawn near
  // 10.018.
  ASSERT_NE(writers::ZoneIndex(Object(0).ra, Object(0).dec),
            writers::ZoneIndex(star.meanRa, star.meanDec));
  Tycho2Record record{};
  int16_t message = -1;
  EXPECT_EQ(InfoTycho2(1234, 5, 1, Object(0).ra, Object(0).dec, &record, &message), 0);
  EXPECT_EQ(record.tyc2, 5);
}

// Sets paths but writes no catalogue, so each test creates what it needs. UCAC1 is one file, UCAC2
// a folder of files.
class UcacTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    helvo::ChartState().ucac1Path = Path("u1.bin");
    helvo::ChartState().ucac2Folder = folder_;
    SetChart(Deg(10), Deg(60), Deg(2));
  }
  // Degrees to milliarcseconds, 3,600,000 to the degree. Rounding matters because a product such
  // as 10.05 * 3600000 may fall just below the whole number; a full circle, 1,296,000,000, still
  // fits in 32 bits.
  static int32_t Mas(double deg) { return static_cast<int32_t>(std::lround(deg * 3600000.0)); }
};

TEST_F(UcacTest, Ucac1MagnitudeLimitAndInfo) {
  // Fields are scaled integers: magnitude 1234 means 12.34, epoch 1500 means 1.5 years after 1997
  // (1998.5), and proper motion 125 means 12.5.
  writers::Ucac1Star s;
  s.number = 4711;
  s.raMas = Mas(10);
  s.decMas = Mas(60);
  s.magnitude100 = 1234;
  s.epoch1997 = 1500;
  s.pmRa10 = 125;
  ASSERT_TRUE(writers::WriteUcac1(Path("u1.bin"), {s}));
  struct Case {
    const char* name;
    double limit;
    // A star exactly at the limit is drawn. The row that draws must come first, since the checks
    // after the loop still read the object it stored; the second row resets the count but adds
    // nothing.
    int expected;
  } const cases[] = {{"limit 12.34", 12.34, 1}, {"limit 12.33", 12.33, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    helvo::ChartState().starLimit = c.limit;
    helvo::Lists().objects.count = 0;
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillUcac1Stars(0, appended), 0);
    EXPECT_EQ(appended, c.expected);
  }
  EXPECT_STREQ(Object(0).name, "4711");
  EXPECT_EQ(Object(0).code, 3);
  double ra = 0, dec = 0;
  int16_t seRa, seDec, obs, pos, message = -1;
  float epoch, pmRa, pmDec, sePmRa, sePmDec;
  ASSERT_EQ(InfoUcac1(4711, Object(0).ra, Object(0).dec, &ra, &dec, &seRa, &seDec, &obs, &epoch,
                      &pmRa, &pmDec, &sePmRa, &sePmDec, &pos, &message),
            0);
  EXPECT_FLOAT_EQ(epoch, 1998.5f);
  EXPECT_FLOAT_EQ(pmRa, 12.5f);
  // 1e-9 radian is about a fifth of a milliarcsecond, finer than the drawn float, so the position
  // must come from the record and not from the arguments.
  EXPECT_NEAR(ra, Deg(10), 1e-9);
  EXPECT_EQ(InfoUcac1(4712, Object(0).ra, Object(0).dec, &ra, &dec, &seRa, &seDec, &obs, &epoch,
                      &pmRa, &pmDec, &sePmRa, &sePmDec, &pos, &message),
            -1);
  EXPECT_EQ(message, 5002);
}

// Two stars with the same raw epoch, 2550, and different catalogue flags. Flag -1 reads it as
// 25.50 years after 1975, giving 2000.5; flag 0 as 2.550 years, giving 1977.55.
TEST_F(UcacTest, Ucac2ProperMotionAlongTheParallelAndInfoDecoding) {
  writers::Ucac2Star a;
  a.number = 1;
  a.raMas = Mas(10);
  a.decMas = Mas(60);
  a.pmRa10 = 10000;  // 1"/yr along the parallel
  a.catalogueFlag = -1;
  a.epochRa = 2550;
  a.seRa = -127;
  writers::Ucac2Star b = a;
  b.number = 2;
  b.raMas = Mas(10.05);
  b.catalogueFlag = 0;
  b.pmRa10 = 0;
  ASSERT_TRUE(writers::WriteUcac2(folder_, {a, b}));
  helvo::ChartState().epoch = 2020.0;
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillUcac2Stars(1, appended), 0);
  ASSERT_EQ(appended, 2);
  const DrawnObject& star = std::strcmp(Object(0).name, "1") == 0 ? Object(0) : Object(1);
  // 20" along the parallel at declination 60 is 40" of right ascension.
  EXPECT_NEAR((star.ra - Deg(10)) * 206264.8, 40.0, 0.1);
  EXPECT_EQ(star.positionAngle, -1);
  EXPECT_EQ(star.source, 15);
  struct Case {
    const char* name;
    int32_t number;
    float epochRa;
    int16_t seRa;
  } const cases[] = {
      {"flag -1: hundredths of a year", 1, 2000.5f, 0},
      {"flag 0: thousandths of a year", 2, 1977.55f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ra, dec;
    float mag, eRa, eDec, pRa, pDec, sRa, sDec, fRa, fDec, j, h, ks;
    int16_t seRa, seDec, obs, obsErr, cats, flag, q, conf, message = -1;
    int32_t key;
    // Both rows pass star 1's catalogue place, although star 2 lies 0.05 degrees of right
    // ascension away: the number decides which star is returned.
    ASSERT_EQ(InfoUcac2(c.number, static_cast<float>(Deg(10)), static_cast<float>(Deg(60)), &ra,
                        &dec, &mag, &seRa, &seDec, &obs, &obsErr, &cats, &flag, &eRa, &eDec, &pRa,
                        &pDec, &sRa, &sDec, &fRa, &fDec, &key, &j, &h, &ks, &q, &conf, &message),
              0);
    EXPECT_FLOAT_EQ(eRa, c.epochRa);
    EXPECT_EQ(seRa, c.seRa);
    EXPECT_FLOAT_EQ(j, 11.0f);
    EXPECT_EQ(q, 0);
  }
}

TEST_F(UcacTest, DamagedZoneEntriesAreRefusedWithTheReadMessage) {
  writers::Ucac1Star one;
  one.number = 4711;
  one.raMas = Mas(10);
  one.decMas = Mas(60);
  writers::Ucac2Star two;
  two.number = 4712;
  two.raMas = Mas(10);
  two.decMas = Mas(60);
  const int zone = writers::ZoneIndex(Deg(10), Deg(60));
  char hourFile[32];
  // Each UCAC2 file holds 18 zones: the quotient names the file and the remainder selects the
  // entry. Zone 33 would be entry 15 of UCAC2_01.DAT, at byte 8 + 8 * 15 = 128.
  std::snprintf(hourFile, sizeof hourFile, "UCAC2_%02d.DAT", zone / 18);
  const float ra = static_cast<float>(Deg(10)), dec = static_cast<float>(Deg(60));
  for (const DamagedEntry& d : kDamagedEntries) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(writers::WriteUcac1(Path("u1.bin"), {one}));
    Damage(Path("u1.bin"), 100 + 8 * zone, 34, d);
    ASSERT_TRUE(writers::WriteUcac2(folder_, {two}, false));
    Damage(Path(hourFile), 8 + 8 * (zone % 18), 48, d);
    // The files change under the same names in each row, so the cache is emptied after the damage
    // is done; otherwise a lookup could be answered from an earlier state of the file.
    helvo::ClearLookupCache();

    int16_t message = -1;
    {
      helvo::MessageTarget target(&message);
      int32_t appended = 0;
      EXPECT_EQ(helvo::FillUcac1Stars(0, appended), -1);
      EXPECT_EQ(message, 5003);
      // Reset between calls, so that a message left by the UCAC1 fill cannot be taken for one from
      // UCAC2.
      message = -1;
      EXPECT_EQ(helvo::FillUcac2Stars(0, appended), -1);
      EXPECT_EQ(message, 5685);
    }
    double catRa, catDec;
    int16_t seRa, seDec, obs, pos;
    float epoch, pmRa, pmDec, sePmRa, sePmDec;
    message = -1;
    EXPECT_EQ(InfoUcac1(4711, ra, dec, &catRa, &catDec, &seRa, &seDec, &obs, &epoch, &pmRa, &pmDec,
                        &sePmRa, &sePmDec, &pos, &message),
              -1);
    EXPECT_EQ(message, 5003);
    float mag, eRa, eDec, pRa, pDec, sRa, sDec, fRa, fDec, j, h, ks;
    int16_t obsErr, cats, flag, q, conf;
    int32_t key;
    message = -1;
    EXPECT_EQ(InfoUcac2(4712, ra, dec, &catRa, &catDec, &mag, &seRa, &seDec, &obs, &obsErr, &cats,
                        &flag, &eRa, &eDec, &pRa, &pDec, &sRa, &sDec, &fRa, &fDec, &key, &j, &h,
                        &ks, &q, &conf, &message),
              -1);
    EXPECT_EQ(message, 5685);
  }
}

// The fixture's folder holds no UCAC2 file here. An absent file gives 5681, distinct from the 5685
// of a file whose zone entry is damaged.
TEST_F(UcacTest, Ucac2MissingHourFile) {
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillUcac2Stars(0, appended), -1);
  EXPECT_EQ(helvo::CurrentMessage(), 5681);
}

}  // namespace
