/*
 * Exercises one catalogue of sky objects from several sides: the chart fill, the information
 * lookup by position, the search by number and the planner list. Records are built with At,
 * written to helvo.rni in the fixture's folder and read back by the code under test. Sizes and
 * magnitudes are stored as scaled integers, so expected values are those integers scaled back.
 * PlannerTest adds four ready objects and criteria that accept them all.
 */
#include <cstring>

#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "fills.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;
using cattest::kPi;

class RngcicTest : public CatalogTest {
 protected:
  // Converts a chart plane position to the sky and narrows it to float, the precision in which the
  // record holds it. The two magnitudes are tenths and differ (10.0 visual, 11.0 photographic), so
  // a test can tell which one was used.
  writers::RngcicObject At(double x, double y) {
    double ra = 0, dec = 0;
    PlaneToSky(x, y, &ra, &dec);
    writers::RngcicObject o;
    o.ra = static_cast<float>(ra);
    o.dec = static_cast<float>(dec);
    o.visual10 = 100;
    o.photographic10 = 110;
    return o;
  }
};

TEST_F(RngcicTest, BoxFactorByField) {
  struct Case {
    const char* name;
    double field;
    double x;
    int expected;
  } const cases[] = {
      {"1 degree: factor 4", kPi / 180, 3.9, 1},
      {"2 degrees: factor 3", kPi / 90, 2.9, 1},
      {"2 degrees: not at 3.1", kPi / 90, 3.1, 0},
      {"10 degrees: factor 2", kPi / 18, 1.9, 1},
      {"just above 10 degrees: factor 1", kPi / 18 * 1.001, 1.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The chart comes first because At converts plane coordinates without being given a field.
    SetChart(Deg(10), Deg(20), c.field);
    // Along the meridian, so that the object stays in a zone of the mask.
    ASSERT_TRUE(writers::WriteRngcic(Path("helvo.rni"), {At(0, c.x)}));
    int32_t appended = 0;
    ASSERT_EQ(helvo::FillRngcicObjects(0, appended), 0);
    EXPECT_EQ(appended, c.expected);
  }
}

TEST_F(RngcicTest, DrawnRecordNameSizesAndInfo) {
  auto o = At(0.2, 0.1);
  o.catalogue = 1;
  o.number = 317;
  o.suffix = 'B';
  o.component = 1;
  // Hundredths of an arcminute: InfoRngcic gives 12.34 back, while the drawn record holds rounded
  // tenths, 123.
  o.size1 = 1234;
  o.size2 = 567;
  o.messier = 0;
  o.kind = 8;
  // Stands for an unknown surface brightness: it comes back as -1000, not as -100 / 10 = -10.
  o.surface10 = -100;
  o.pgc = 3389;
  o.description = "pF,S,R";
  o.ids[0] = "UGC 583";
  o.ids[5] = "MCG+5-3-58";
  o.remarks[1] = "pair with NGC 317A";
  o.sameObject = "IC 1616";
  auto messier = At(-0.2, -0.1);
  messier.catalogue = 3;
  messier.number = 31;
  messier.messier = 31;
  ASSERT_TRUE(writers::WriteRngcic(Path("helvo.rni"), {o, messier}));
  int32_t appended = 0;
  ASSERT_EQ(helvo::FillRngcicObjects(1, appended), 0);
  ASSERT_EQ(appended, 2);
  // The order in which the fill appends the two records is not assumed, so the NGC one is found by
  // name and the other is whichever remains.
  const DrawnObject& d = std::strcmp(Object(0).name, "NGC 317B-1") == 0 ? Object(0) : Object(1);
  const DrawnObject& m = &d == &Object(0) ? Object(1) : Object(0);
  EXPECT_STREQ(d.name, "NGC 317B-1");
  EXPECT_EQ(d.size1, 123);
  EXPECT_EQ(d.size2, 57);  // 56.7 rounded
  EXPECT_FLOAT_EQ(d.magnitude, 11.0f);  // photographic
  EXPECT_EQ(d.source, 11);
  EXPECT_STREQ(m.name, "Messier 31");
  EXPECT_EQ(m.code, 31);

  int16_t mess = 0, dreyer = 0, hp = 0, con = 0, pa = 0, message = -1;
  float vis = 0, pg = 0, sb = 0, s1 = 0, s2 = 0;
  // Texts come back in fixed slots: six ids of 15 bytes (ids[5] starts at 75) and two remarks of
  // 33 bytes.
  char desc[9], ids[90], remarks[66], same[12];
  int32_t pgc = 0;
  ASSERT_EQ(InfoRngcic(d.ra, d.dec, &mess, &dreyer, &hp, &con, &vis, &pg, &sb, &s1, &s2, &pa, desc,
                       &pgc, ids, remarks, same, &message),
            0);
  EXPECT_EQ(mess, -1);
  EXPECT_EQ(dreyer, 1);
  EXPECT_FLOAT_EQ(vis, 10.0f);
  EXPECT_EQ(sb, -1000.0f);
  EXPECT_FLOAT_EQ(s1, 12.34f);
  EXPECT_FLOAT_EQ(s2, 5.67f);
  EXPECT_STREQ(desc, "pF,S,R");
  EXPECT_EQ(pgc, 3389);
  EXPECT_STREQ(ids, "UGC 583");
  EXPECT_STREQ(ids + 75, "MCG+5-3-58");
  EXPECT_STREQ(remarks + 33, "pair with NGC 317A");
  EXPECT_STREQ(same, "IC 1616");
  // The position is the key of the lookup, so a declination 1e-4 rad away finds no object and
  // gives message 957.
  EXPECT_EQ(InfoRngcic(d.ra, d.dec + 1e-4f, &mess, &dreyer, &hp, &con, &vis, &pg, &sb, &s1, &s2,
                       &pa, desc, &pgc, ids, remarks, same, &message),
            -1);
  EXPECT_EQ(message, 957);
}

TEST_F(RngcicTest, Search) {
  auto a = At(0.1, 0.1);
  a.number = 317;
  a.suffix = 'B';
  a.component = 1;
  // Differs from the first record only in position and in having no component, so the search must
  // tell them apart by component.
  auto b = At(0.3, 0.1);
  b.number = 317;
  b.suffix = 'B';
  auto m = At(0.5, 0.1);
  m.number = 1976;
  m.messier = 42;
  ASSERT_TRUE(writers::WriteRngcic(Path("helvo.rni"), {a, b, m}));
  struct Case {
    const char* name;
    int16_t catalogue, number;
    const char* suffix;
    int16_t component;
    int16_t result;
    float ra;
  } const cases[] = {
      {"suffix taken as upper case", 1, 317, "b", 1, 0, a.ra},
      {"component 0 finds the record without one", 1, 317, "B", 0, 0, b.ra},
      {"no suffix", 1, 317, "", 1, -2, 0},
      {"Messier number of an NGC record", 3, 42, "", 0, 0, m.ra},
      {"IC is another catalogue", 2, 317, "B", 1, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ra = 0, dec = 0;
    int16_t message = -1;
    EXPECT_EQ(SearchRngcicObject(c.catalogue, c.number, c.suffix, c.component, &ra, &dec, &message),
              c.result);
    // An unsuccessful search returns -2 but is not a failure, so no message number is stored.
    EXPECT_EQ(message, -1);
    if (c.result == 0) {
      EXPECT_EQ(static_cast<float>(ra), c.ra);
    }
  }
}

class PlannerTest : public RngcicTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base one must be called here.
    RngcicTest::SetUp();
    site_ = ObservingSite{Deg(45), 0.0, 0, 0, 0.0};
    helvo::ChartState().site = site_;
    helvo::ChartState().siderealTime = Deg(10);
    std::memset(&criteria_, 0, sizeof criteria_);
    std::strcpy(criteria_.catalogFolder, folder_.c_str());
    criteria_.maxEntries = 3;
    // From here on, out-of-range values switch the bounds off; a test sets only the bound it
    // needs.
    criteria_.zoneRa = criteria_.zoneDec = -1000;
    criteria_.magnitudeMin = criteria_.magnitudeMax = 1000;
    criteria_.sizeMin = criteria_.sizeMax = -1000;
    criteria_.azimuthMin = criteria_.azimuthMax = -1000;
    criteria_.altitudeMin = criteria_.altitudeMax = -1000;
    for (int16_t& k : criteria_.kinds) k = 1;
    std::vector<writers::RngcicObject> objects;
    for (int i = 0; i < 4; ++i) {
      auto o = At(0.1 * i, 0);
      o.number = static_cast<int16_t>(100 + i);
      // Sizes run from 1.00 to 4.00 arcminutes, so a minimum of 2.5 keeps the last two objects.
      o.size1 = static_cast<int16_t>(100 * (i + 1));
      objects.push_back(o);
    }
    ASSERT_TRUE(writers::WriteRngcic(Path("helvo.rni"), objects));
  }
  ObservingSite site_{};
  PlannerCriteria criteria_{};
  PlannerEntry entries_[8]{};
};

TEST_F(PlannerTest, MaximumCountGives5499AndKeepsTheEntries) {
  int32_t count = 0;
  int16_t message = -1;
  // Four objects match but only three entries are allowed: the call fails, yet the count and the
  // entries found so far remain usable. A maximum of exactly four succeeds.
  EXPECT_EQ(ComputePlannerRngcic(&criteria_, entries_, &count, &message), -1);
  EXPECT_EQ(message, 5499);
  EXPECT_EQ(count, 3);
  criteria_.maxEntries = 4;
  EXPECT_EQ(ComputePlannerRngcic(&criteria_, entries_, &count, &message), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(entries_[0].name, 7), "NGC 100");
  // The planner reports the visual magnitude, 100 / 10, not the photographic 11.0.
  EXPECT_FLOAT_EQ(entries_[0].magnitude, 10.0f);
  EXPECT_FLOAT_EQ(entries_[0].size, 1.0f);
  EXPECT_GE(entries_[0].azimuth, 0.0f);
}

TEST_F(PlannerTest, Bounds) {
  struct Case {
    const char* name;
    void (*set)(PlannerCriteria&);
    int32_t expected;
  } const cases[] = {
      {"azimuth range through north accepts nothing",
       [](PlannerCriteria& c) { c.azimuthMin = 5.5f; c.azimuthMax = 0.5f; }, 0},
      {"size 2.5 to 10 arcminutes", [](PlannerCriteria& c) { c.sizeMin = 2.5f; }, 2},
      {"galaxies refused", [](PlannerCriteria& c) { c.kinds[8] = 0; }, 0},
      {"fainter than 9 only", [](PlannerCriteria& c) { c.magnitudeMax = 9.0f; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlannerCriteria criteria = criteria_;
    // Raised above the four objects, to the size of entries_, so that the maximum count cannot end
    // a case early.
    criteria.maxEntries = 8;
    c.set(criteria);
    // Starting from -1 proves that a call accepting nothing still writes a count of 0.
    int32_t count = -1;
    int16_t message = -1;
    EXPECT_EQ(ComputePlannerRngcic(&criteria, entries_, &count, &message), 0);
    EXPECT_EQ(count, c.expected);
  }
}

TEST_F(PlannerTest, MissingFolder) {
  std::strcpy(criteria_.catalogFolder, "/nonexistent/folder");
  int32_t count = 0;
  int16_t message = -1;
  EXPECT_EQ(ComputePlannerRngcic(&criteria_, entries_, &count, &message), -1);
  EXPECT_EQ(message, 969);
}

}  // namespace
