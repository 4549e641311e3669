#include <cmath>
#include <cstring>

#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "fills.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;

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
  std::memcpy(r.ccdm, "AB  ", 4);
  return r;
}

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

TEST_F(Tycho2Test, ProperMotionMovesStarsButNotFlag2) {
  helvo::ChartState().epoch = 2050.0;
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillTycho2Stars(0, 1, appended), 0);
  ASSERT_EQ(appended, 2);
  // Zone order decides the list order; find the stars by name.
  auto byName = [this](const char* name) {
    return std::strcmp(Object(0).name, name) == 0 ? Object(0) : Object(1);
  };
  const DrawnObject still = byName("1234-1-1"), flag2 = byName("1234-2-1");
  EXPECT_STREQ(still.name, "1234-1-1");
  EXPECT_FLOAT_EQ(still.magnitude, 10.5f);  // B_T chosen
  EXPECT_EQ(still.source, 4);
  helvo::Lists().objects.count = 0;
  ASSERT_EQ(helvo::FillTycho2Stars(1, 0, appended), 0);
  ASSERT_EQ(appended, 2);
  const DrawnObject moved = byName("1234-1-1"), flag2Moved = byName("1234-2-1");
  EXPECT_FLOAT_EQ(moved.magnitude, 9.5f);
  // 50 years at 2"/yr along the parallel and -1"/yr in declination
  // (ESA 1997 propagation; the flat estimate is exact to 0.01").
  const double dRa = (moved.ra - still.ra) * std::cos(Deg(20)) * 206264.8;
  const double dDec = (moved.dec - still.dec) * 206264.8;
  EXPECT_NEAR(dRa, 100.0, 0.5);
  EXPECT_NEAR(dDec, -50.0, 0.5);
  EXPECT_EQ(flag2Moved.ra, flag2.ra);
  EXPECT_EQ(flag2Moved.code, 2);
  // The moved star is identified from its drawn position.
  Tycho2Record record{};
  int16_t message = -1;
  ASSERT_EQ(InfoTycho2(1234, 1, 1, moved.ra, moved.dec, &record, &message), 0);
  EXPECT_EQ(record.pmRa, 2000.0f);
  EXPECT_EQ(std::memcmp(record.ccdm, "AB  ", 4), 0);
  double ra = 0, dec = 0;
  ASSERT_EQ(SearchTycho2(1, 1234, 1, 1, &ra, &dec, &message), 0);
  EXPECT_EQ(static_cast<float>(ra), moved.ra);
  EXPECT_EQ(SearchTycho2(1, 1234, 9, 1, &ra, &dec, &message), -1);
  EXPECT_EQ(message, -1);
}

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
    EXPECT_EQ(InfoTycho2(1234, c.id, 1, static_cast<float>(Deg(c.raDeg)),
                         static_cast<float>(Deg(c.decDeg)), &record, &message),
              c.result);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(Tycho2Test, MissingFile) {
  helvo::ChartState().tycho2Path = Path("none.bin");
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillTycho2Stars(0, 0, appended), -1);
  EXPECT_EQ(helvo::CurrentMessage(), 698);
}

class UcacTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    helvo::ChartState().ucac1Path = Path("u1.bin");
    helvo::ChartState().ucac2Folder = folder_;
    SetChart(Deg(10), Deg(60), Deg(2));
  }
  static int32_t Mas(double deg) { return static_cast<int32_t>(std::lround(deg * 3600000.0)); }
};

TEST_F(UcacTest, Ucac1MagnitudeLimitAndInfo) {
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
  EXPECT_NEAR(ra, Deg(10), 1e-9);
  EXPECT_EQ(InfoUcac1(4712, Object(0).ra, Object(0).dec, &ra, &dec, &seRa, &seDec, &obs, &epoch,
                      &pmRa, &pmDec, &sePmRa, &sePmDec, &pos, &message),
            -1);
  EXPECT_EQ(message, 5002);
}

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

TEST_F(UcacTest, Ucac2MissingHourFile) {
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillUcac2Stars(0, appended), -1);
  EXPECT_EQ(helvo::CurrentMessage(), 5681);
}

}  // namespace
