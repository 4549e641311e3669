/*
 * Checks the deep-sky object routines (fill, info, search) and the extended-object outlines
 * against small catalogue files that the tests write themselves. Deep-sky records are placed by
 * chart-plane position, turned into sky coordinates through the current chart, written to
 * helvo.dsk and read back as drawn objects or search results. The chart, the magnitude limit and
 * the object list are shared state, so a test sets what it needs before it fills. Extended objects
 * go to helvo.eob and come back as a flat array of markers and coordinates. Failures are told
 * apart by return value and message number.
 */
#include <cmath>
#include <cstring>

#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "fills.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;
using cattest::kPi;

class DeepSkyTest : public CatalogTest {
 protected:
  // An object at the chart-plane point (x, y) of the current chart.
  writers::DeepSkyObject At(double x, double y, uint8_t catalogue, const std::string& d) {
    // The result depends on the chart in force at the call: after SetChart with another field, the
    // same (x, y) is another place in the sky.
    double ra = 0, dec = 0;
    PlaneToSky(x, y, &ra, &dec);
    writers::DeepSkyObject o;
    o.catalogue = catalogue;
    o.designation = d;
    // The record holds single precision, so later checks can compare the drawn position with this
    // float exactly.
    o.ra = static_cast<float>(ra);
    o.dec = static_cast<float>(dec);
    // Magnitudes are stored in tenths: 90 is 9.0.
    o.magnitude10 = 90;
    return o;
  }
  void Write(const std::vector<writers::DeepSkyObject>& objects) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(writers::WriteDeepSky(Path("helvo.dsk"), objects));
  }
  // Runs the fill and returns its result. On success the appended count must equal the whole list,
  // which holds only if the list was empty before; on failure the count is compared with itself
  // and so is not checked.
  int Fill() {
    int32_t appended = -1;
    const int16_t result = helvo::FillDeepSkyObjects(appended);
    EXPECT_EQ(appended, result == 0 ? Count() : appended);
    return result;
  }
};

TEST_F(DeepSkyTest, SmallFieldsKeepObjectsUpToTwiceTheFrame) {
  struct Case {
    const char* name;
    double field;
    int expected;
  } const cases[] = {
      {"exactly 2 degrees widens the box", kPi / 90.0, 1},
      {"just above 2 degrees does not", kPi / 90.0 * 1.001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetChart(Deg(10), Deg(20), c.field);
    // Written again on each pass, after SetChart, so that the object stays at x = 1.5 whatever the
    // field: outside the frame, but within twice its size.
    Write({At(1.5, 0.0, 1, "1")});
    EXPECT_EQ(Fill(), 0);
    EXPECT_EQ(Count(), c.expected);
  }
}

TEST_F(DeepSkyTest, MagnitudeFilterAndDrawnRecord) {
  struct Case {
    const char* name;
    int16_t magnitude10;
    double limit;
    bool drawn;
    float magnitude;
  } const cases[] = {
      {"unknown, no limit: drawn at -1000", -100, 1000, true, -1000.0f},
      {"unknown, limit 12: left out", -100, 12, false, 0},
      {"12.0 at limit 12: drawn", 120, 12, true, 12.0f},
      {"12.1 at limit 12: left out", 121, 12, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = At(0.1, 0.2, 3, "31");
    // The value -100 marks an unknown magnitude. Read as -10.0 it would pass a limit of 12, yet
    // that case must be left out; with the limit at 1000 it is drawn as -1000.
    o.magnitude10 = c.magnitude10;
    o.messier = 31;
    o.kind = 8;
    o.size1 = 1780;
    o.size2 = 630;
    o.positionAngle = 35;
    Write({o});
    // The fill reads the limit from the chart state, so it has to be set before Fill. The limit is
    // inclusive: 120 is drawn at 12, 121 is not.
    helvo::ChartState().deepSkyLimit = c.limit;
    SetChart(Deg(10), Deg(20), Deg(5));
    ASSERT_EQ(Fill(), 0);
    ASSERT_EQ(Count(), c.drawn ? 1 : 0);
    // With nothing drawn there is no Object(0) to look at.
    if (!c.drawn) continue;
    const DrawnObject& d = Object(0);
    EXPECT_EQ(d.magnitude, c.magnitude);
    EXPECT_STREQ(d.name, "Messier 31");
    EXPECT_EQ(d.source, 6);
    EXPECT_EQ(d.kind, 8);
    EXPECT_EQ(d.size1, 1780);
    EXPECT_EQ(d.size2, 630);
    EXPECT_EQ(d.positionAngle, 35);
    EXPECT_EQ(d.code, 31);
    // The right ascension is carried through unchanged and compares exactly, while x has been
    // projected again and needs a tolerance.
    EXPECT_EQ(d.ra, o.ra);
    EXPECT_NEAR(d.x, 0.1, 1e-5);
  }
}

TEST_F(DeepSkyTest, FullObjectListFailsWith109) {
  Write({At(0.1, 0.1, 1, "1"), At(0.2, 0.2, 1, "2")});
  // Two objects with a capacity of 2 already fail: the fill reports 109 when the list becomes
  // full, not only when an object no longer fits.
  SetCapacity(2);
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillDeepSkyObjects(appended), -1);
  int16_t message = helvo::CurrentMessage();
  EXPECT_EQ(message, 109);
}

TEST_F(DeepSkyTest, InfoMatchesTheExactDrawnPosition) {
  auto o = At(0.3, -0.2, 1, "224");
  o.messier = 31;
  o.ugc = 454;
  o.constellation = 0;
  o.size1 = 1780;
  // A size of -1 means unknown and must come back as -1.0, not scaled to -0.1; the known size 1780
  // is in tenths and comes back as 178.0.
  o.size2 = -1;
  o.positionAngle = 35;
  o.name = "Andromeda Galaxy";
  Write({o});
  ASSERT_EQ(Fill(), 0);
  ASSERT_EQ(Count(), 1);
  int16_t messier = 0, ugc = 0, constellation = -1, pa = 0, message = -1;
  float s1 = 0, s2 = 0;
  char name[21] = "unchanged";
  ASSERT_EQ(InfoDeepSky(Object(0).ra, Object(0).dec, &messier, &ugc, &constellation, &s1, &s2,
                        &pa, name, &message),
            0);
  EXPECT_EQ(messier, 31);
  EXPECT_EQ(ugc, 454);
  EXPECT_EQ(constellation, 0);
  EXPECT_FLOAT_EQ(s1, 178.0f);
  EXPECT_EQ(s2, -1.0f);
  EXPECT_EQ(pa, 35);
  EXPECT_STREQ(name, "Andromeda Galaxy");
  // One unit in the last place off is another position.
  const float next = std::nextafter(Object(0).ra, 10.0f);
  // The lookup compares floats for equality, so callers must pass the position of a drawn object
  // as it stands, not one computed anew.
  EXPECT_EQ(InfoDeepSky(next, Object(0).dec, &messier, &ugc, &constellation, &s1, &s2, &pa, name,
                        &message),
            -1);
  EXPECT_EQ(message, 957);
}

TEST_F(DeepSkyTest, MissingFileGives239) {
  int16_t message = -1;
  double ra = 0, dec = 0;
  // A file that cannot be read gives -1 with a message, unlike the -2 without a message for an
  // object that is not found.
  EXPECT_EQ(SearchDeepSkyObject(1, "224", &ra, &dec, &message), -1);
  EXPECT_EQ(message, 239);
  int32_t appended = 0;
  EXPECT_EQ(helvo::FillDeepSkyObjects(appended), -1);
}

TEST_F(DeepSkyTest, SearchByCatalogueAndDesignation) {
  // Zone order: hour 0 before hour 1, so the object at 0h30m comes first.
  writers::DeepSkyObject ngcWithoutMessier{1, "7", 8, 0, 0, 0, static_cast<float>(Deg(1)),
                                           static_cast<float>(Deg(5)), 100, 10, 10, 0, ""};
  writers::DeepSkyObject m31Ngc{1, "224", 8, 31, 454, 0, static_cast<float>(Deg(7.5)),
                                static_cast<float>(Deg(41)), 34, 1780, 630, 35, ""};
  // Shares Messier number 31 with the NGC record above. A Messier search goes by that number
  // whatever the catalogue, so it stops at the record at 7.5 degrees and never reaches this one at
  // 20.
  writers::DeepSkyObject messier31{3, "31", 8, 31, 0, 0, static_cast<float>(Deg(20)),
                                   static_cast<float>(Deg(41)), 34, 1780, 630, 35, ""};
  // Begins with the same digits as "224", so a search that compared only the number could not tell
  // the two apart.
  writers::DeepSkyObject suffixed{1, "224A", 8, 0, 0, 0, static_cast<float>(Deg(30)),
                                  static_cast<float>(Deg(-5)), 120, 10, 10, 0, ""};
  writers::DeepSkyObject ic{2, "342", 8, 0, 0, 0, static_cast<float>(Deg(56)),
                            static_cast<float>(Deg(68)), 90, 10, 10, 0, ""};
  Write({ngcWithoutMessier, m31Ngc, messier31, suffixed, ic});
  struct Case {
    const char* name;
    int16_t kind;
    const char* text;
    int16_t result;
    double ra;
  } const cases[] = {
      {"NGC by designation", 1, "224", 0, Deg(7.5)},
      {"lower-case suffix", 1, "224a", 0, Deg(30)},
      {"IC", 2, "342", 0, Deg(56)},
      {"Messier 31: the NGC record comes first in zone order", 3, "31", 0, Deg(7.5)},
      {"Messier 0 matches no NGC object without one", 3, "0", -2, 0},
      {"Messier text without digits matches nothing", 3, "abc", -2, 0},
      {"IC designation is not an NGC one", 1, "342", -2, 0},
      {"unknown kind", 4, "224", -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A writable copy lets the check below notice a routine that changes case in place, as "224a"
    // finding "224A" might tempt it to.
    char text[16];
    std::strcpy(text, c.text);
    double ra = -1, dec = -1;
    int16_t message = -1;
    EXPECT_EQ(SearchDeepSkyObject(c.kind, text, &ra, &dec, &message), c.result);
    // Neither a hit nor a miss touches the message; it keeps its initial -1.
    EXPECT_EQ(message, -1);
    EXPECT_STREQ(text, c.text) << "the caller's text must not be changed";
    if (c.result == 0) {
      EXPECT_NEAR(ra, c.ra, 1e-6);
    }
  }
}

// ---- extended objects ----

class ExtendedTest : public CatalogTest {
 protected:
  // Builds one contour per entry of points, with that many points 0.1 degrees of right ascension
  // apart; contour c lies 0.1 * c degrees north of the label. The flags vector needs at least as
  // many entries as points, since it is indexed without a check.
  writers::ExtendedObject Object(const std::string& name, std::vector<int> points,
                                 std::vector<uint8_t> flags) {
    writers::ExtendedObject o;
    o.name = name;
    o.labelRa = static_cast<float>(Deg(10));
    o.labelDec = static_cast<float>(Deg(20));
    for (size_t c = 0; c < points.size(); ++c) {
      writers::ExtendedContour contour;
      contour.flags = flags[c];
      for (int i = 0; i < points[c]; ++i) {
        contour.points.emplace_back(static_cast<float>(Deg(10 + 0.1 * i)),
                                    static_cast<float>(Deg(20 + 0.1 * c)));
      }
      o.contours.push_back(contour);
    }
    return o;
  }
};

TEST_F(ExtendedTest, NameListNeedsRoomForTheSeparatorAndTerminator) {
  ASSERT_TRUE(writers::WriteExtendedObjects(Path("helvo.eob"),
                                            {Object("M42", {3}, {1}), Object("M8", {3}, {1}),
                                             Object("IC434", {2}, {0})}));
  // Replaces the file written just above: the list expected below holds only these two names.
  ASSERT_TRUE(writers::WriteExtendedObjects(Path("helvo.eob"),
                                            {Object("abc", {3}, {1}), Object("defg", {3}, {1})}));
  char buffer[16];
  int16_t count = 0, message = -1;
  // "abc" + "#" + "defg" + terminator is 3 + 1 + 4 + 1 = 9 bytes, an exact fit; with 8 there is no
  // room for the terminator.
  EXPECT_EQ(BuildExtendedObjectList(9, &count, buffer, &message), 0);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(buffer, "abc#defg");
  EXPECT_EQ(BuildExtendedObjectList(8, &count, buffer, &message), -1);
  EXPECT_EQ(message, 5845);
}

TEST_F(ExtendedTest, OutlineValuesMarkersAndCapacity) {
  ASSERT_TRUE(writers::WriteExtendedObjects(
      Path("helvo.eob"), {Object("M42", {3, 2}, {0, 1 | 4}), Object("M8", {2, 2, 2, 2}, {1, 1 | 8, 1 | 4 | 8, 1})}));
  double points[32];
  int16_t written = 0, message = -1;
  float lra = 0, ldec = 0;
  double lx = 0, ly = 0;
  // A contour takes one marker and two values per point: (1 + 2 * 3) + (1 + 2 * 2) = 12, so 12
  // just fits and the second marker stands at index 7.
  ASSERT_EQ(GetExtendedObject("M42", 12, points, &written, &lra, &ldec, &lx, &ly, &message), 0);
  EXPECT_EQ(written, 12);
  EXPECT_EQ(points[0], -1004.0);
  EXPECT_EQ(points[7], -1002.0);
  EXPECT_NEAR(lx, 0.0, 1e-6);  // the label lies at the chart centre
  EXPECT_FLOAT_EQ(lra, static_cast<float>(Deg(10)));
  EXPECT_EQ(GetExtendedObject("M42", 11, points, &written, &lra, &ldec, &lx, &ly, &message), -1);
  EXPECT_EQ(message, 5844);
  // Four contours of two points take 5 values each, which puts the markers at 0, 5, 10 and 15.
  // Flag 1 alone gives -1001 and 1 | 8 gives -1003; with 4 and 8 both set, 4 wins and gives -1002.
  ASSERT_EQ(GetExtendedObject("M8", 32, points, &written, &lra, &ldec, &lx, &ly, &message), 0);
  EXPECT_EQ(points[0], -1001.0);
  EXPECT_EQ(points[5], -1003.0);
  EXPECT_EQ(points[10], -1002.0);
  EXPECT_EQ(points[15], -1001.0);
  message = -1;
  // Names are matched with their case. An unknown name returns 1, not the -1 of a real failure,
  // but still sets a message.
  EXPECT_EQ(GetExtendedObject("m42", 32, points, &written, &lra, &ldec, &lx, &ly, &message), 1);
  EXPECT_EQ(message, 5851);
}

TEST_F(ExtendedTest, MoreThan32ContoursIsADamagedFile) {
  auto damaged = Object("M42", {3}, {1});
  // Overrides only the count stored in the file, which still holds a single contour; 33 is the
  // first count over the limit.
  damaged.storedContourCount = 33;
  ASSERT_TRUE(writers::WriteExtendedObjects(Path("helvo.eob"), {damaged}));
  double points[256];
  int16_t written = 0, message = -1;
  float lra = 0, ldec = 0;
  double lx = 0, ly = 0;
  EXPECT_EQ(GetExtendedObject("M42", 256, points, &written, &lra, &ldec, &lx, &ly, &message), -1);
  EXPECT_EQ(message, 5843);
}

TEST_F(ExtendedTest, MissingFile) {
  double points[4];
  int16_t written = 0, message = -1, count = 0;
  float lra = 0, ldec = 0;
  double lx = 0, ly = 0;
  EXPECT_EQ(GetExtendedObject("M42", 4, points, &written, &lra, &ldec, &lx, &ly, &message), -1);
  EXPECT_EQ(message, 5842);
  char buffer[8];
  EXPECT_EQ(BuildExtendedObjectList(8, &count, buffer, &message), -1);
  EXPECT_EQ(message, 5842);
}

}  // namespace
