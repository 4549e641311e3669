// Checks the committed default data in data/ through the library: charts
// of the program's usual views fit the lists the program grows, and the
// famous objects are where and what they should be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "helvo.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kDeg = kPi / 180.0;
const std::string kDataDir = KIVRA_DATA_DIR;

// Initial list sizes and growth steps of the program's chart computation;
// the 16-bit capacities stop at 32000.
struct Chart {
  ChartParameters p{};
  // The chart owns these buffers and lends the library raw pointers to them, so a pointer from
  // Find is valid only while the Chart lives.
  std::vector<DrawnObject> objects = std::vector<DrawnObject>(2000);
  std::vector<double> grid = std::vector<double>(4000), constellations = std::vector<double>(4000),
                      horizon = std::vector<double>(2000), milkyWay = std::vector<double>(4000);
  // Outcome of the last computation. It stays nonzero when no list could grow or the attempts ran
  // out, so a test checks it before it trusts the counts.
  int16_t result = -1;
  int milkyWayGrowths = 0;

  // Computes the chart at once. deepSky picks one source: 1 the deep-sky file, 2 RNGC/IC, 0
  // neither. Right ascension arrives in hours and becomes radians at 15 degrees an hour: 5.6 h is
  // 84 degrees, about 1.466 rad.
  Chart(double raHours, double decDeg, double fieldDeg, float starLimit, float deepSkyLimit, int deepSky) {
    std::snprintf(p.catalogFolder, sizeof p.catalogFolder, "%s", kDataDir.c_str());
    p.centreRa = static_cast<float>(raHours * 15 * kDeg);
    p.centreDec = static_cast<float>(decDeg * kDeg);
    p.field = static_cast<float>(fieldDeg * kDeg);
    p.halfWidth = 1.0f;
    p.halfHeight = 1.0f;
    p.aspect = 1.0f;
    p.saoOn = 1;
    p.starLimit = starLimit;
    p.deepSkyLimit = deepSkyLimit;
    p.deepSkyOn = deepSky == 1;
    p.rngcicOn = deepSky == 2;
    // Paris, 2024-01-15 21:00 UT: Orion high in the south.
    ObservingSite site{};
    site.latitude = 48.85 * kDeg;
    // Longitude counts positive to the west here, so Paris, 2.35 degrees east, is negative.
    site.longitude = -2.35 * kDeg;
    ChartDate date{};
    date.year = 2024;
    date.month = 1;
    date.day = 15;
    date.hour = 21;
    const double lst = SideralTime(&date, &site);
    // Each failed attempt names one full list, which grows before the next try. Capacities and
    // data pointers are taken afresh every time because resize changes the size and may move the
    // storage.
    for (int attempt = 0; attempt < 20; ++attempt) {
      p.objectCapacity = static_cast<int16_t>(objects.size());
      p.gridCapacity = static_cast<int16_t>(grid.size());
      p.constellationCapacity = static_cast<int16_t>(constellations.size());
      p.horizonCapacity = static_cast<int16_t>(horizon.size());
      p.milkyWayCapacity = static_cast<int16_t>(milkyWay.size());
      // Cleared so that a number left by the previous attempt cannot pick a list to grow.
      p.messageNumber = -1;
      result = ComputeObjectsPositions(&p, lst, 2024.04, &site, objects.data(), grid.data(),
                                       constellations.data(), horizon.data(), milkyWay.data());
      if (result == 0) return;
      // Reports whether the list really became longer. From 30000 a step of 2000 reaches 32000 and
      // returns true; the next call stays at 32000 and returns false, which ends the retries. The
      // ceiling keeps the size within int16_t.
      auto grow = [](auto& list, size_t by) {
        const size_t before = list.size();
        list.resize(std::min<size_t>(list.size() + by, 32000));
        return list.size() > before;
      };
      bool grown = false;
      switch (p.messageNumber) {
        case 109: grown = grow(objects, 2000); break;
        case 110: grown = grow(grid, 1000); break;
        case 111: grown = grow(constellations, 1000); break;
        case 425: grown = grow(horizon, 200); break;
        case 5831: grown = grow(milkyWay, 1000); ++milkyWayGrowths; break;
        default: break;
      }
      if (!grown) return;
    }
  }

  // Looks for an exact name among the first objectCount entries only; the vector is usually
  // longer, and the slots behind them are not part of the chart. Returns null when the name is
  // absent.
  const DrawnObject* Find(const char* name) const {
    for (int i = 0; i < p.objectCount; ++i) {
      if (std::strcmp(objects[i].name, name) == 0) return &objects[i];
    }
    return nullptr;
  }
};

TEST(DefaultDataTest, UsualChartsFitTheListsAndShowTheFamousObjects) {
  struct Case {
    const char* name;
    double raHours, decDeg, fieldDeg;
    float starLimit, deepSkyLimit;  // the program's automatic limits of that field
    int deepSky;
    int minStars;
  };
  const Case kCases[] = {
      {"Orion, 60 degrees, RNGC/IC", 5.6, 0, 60, 7.5f, 15.0f, 2, 2000},
      {"Orion, 60 degrees, deep-sky file", 5.6, 0, 60, 7.5f, 15.0f, 1, 2000},
      {"whole sky, 200 degrees", 4.5, 49, 200, 5.7f, 12.0f, 1, 1500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Chart chart(c.raHours, c.decDeg, c.fieldDeg, c.starLimit, c.deepSkyLimit, c.deepSky);
    // A failed chart ends the whole test here, since the counts and objects below would mean
    // nothing.
    ASSERT_EQ(chart.result, 0) << "message " << chart.p.messageNumber;
    EXPECT_GE(chart.p.starCount, c.minStars);
    // The Milky Way fits the list of one computation.
    EXPECT_EQ(chart.milkyWayGrowths, 0);
    EXPECT_GT(chart.p.milkyWayCount, 100);
    EXPECT_GT(chart.p.constellationCount, 100);
    EXPECT_GT(c.deepSky == 1 ? chart.p.deepSkyCount : chart.p.rngcicCount, 50);

    struct Star {
      const char* name;
      float magnitude;  // V, Hipparcos via d3-celestial
      char letter;      // spectral letter of the drawn star
    };
    const Star kStars[] = {{"SAO 113271", 0.45f, 'M'}, {"SAO 131907", 0.18f, 'B'}};
    for (const Star& s : kStars) {
      SCOPED_TRACE(s.name);
      const DrawnObject* o = chart.Find(s.name);
      ASSERT_NE(o, nullptr);
      // The tolerance leaves room for a magnitude rounded to tenths: 0.45 drawn as 0.4 or 0.5 is
      // off by 0.05, and the extra 0.001 absorbs float error.
      EXPECT_NEAR(o->magnitude, s.magnitude, 0.051);
      EXPECT_EQ(o->code, s.letter);
    }
    const DrawnObject* m42 = chart.Find("NGC 1976");
    ASSERT_NE(m42, nullptr);
    EXPECT_EQ(m42->kind, 12);
    EXPECT_EQ(m42->code, 42);
    // OpenNGC gives M 42 no position angle: "not known", never 0 degrees.
    EXPECT_EQ(m42->positionAngle, -1);
  }
}

TEST(DefaultDataTest, StarDesignationsSayNoneWithANegativeNumber) {
  // Every record of helvo.sao: a Flamsteed number, Bayer letter and
  // superscript are either real or negative ("none"), never 0 for none.
  std::FILE* f = std::fopen((kDataDir + "/helvo.sao").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<unsigned char> bytes;
  // The int keeps EOF apart from a data byte of 255, which a char could confuse with it.
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  ASSERT_GT(bytes.size(), 1560u);
  // Both readers put little-endian bytes together whatever the host's order: FF FF becomes 65535
  // and then -1. at() throws when a damaged offset or count points past the end of the file.
  const auto i16 = [&](size_t at) { return static_cast<int16_t>(bytes.at(at) | (bytes.at(at + 1) << 8)); };
  const auto i32 = [&](size_t at) {
    return static_cast<int32_t>(bytes.at(at) | (bytes.at(at + 1) << 8) | (bytes.at(at + 2) << 16) |
                                (static_cast<uint32_t>(bytes.at(at + 3)) << 24));
  };
  int records = 0, flamsteed = 0, none = 0;
  // The file opens with 260 four-byte offsets (bytes 0 to 1039) and 260 two-byte record counts
  // (1040 to 1559), hence the 1560 above. Each offset leads to that group's records of 26 bytes.
  for (int g = 0; g < 260; ++g) {
    const size_t offset = static_cast<size_t>(i32(4 * g));
    for (int k = 0; k < i16(1040 + 2 * g); ++k) {
      const size_t r = offset + 26 * static_cast<size_t>(k);
      SCOPED_TRACE("SAO " + std::to_string(i32(r)));
      ++records;
      EXPECT_NE(i16(r + 4), 0) << "Flamsteed 0";
      // -1 stands for no letter, and 0 to 23 leave 24 values, as many as the Greek alphabet has
      // letters. Unlike the Flamsteed number, 0 is therefore accepted here.
      EXPECT_GE(i16(r + 6), -1);
      EXPECT_LE(i16(r + 6), 23);
      // The rule runs one way: a record without a letter must have no superscript, while one with
      // a letter may go without.
      if (i16(r + 6) < 0) {
        EXPECT_LT(i16(r + 8), 0) << "a superscript without a Bayer letter";
      }
      flamsteed += i16(r + 4) > 0;
      none += i16(r + 4) < 0;
    }
  }
  EXPECT_GT(records, 20000);
  EXPECT_GT(flamsteed, 2000);  // the Bright Star Catalogue's Flamsteed stars
  EXPECT_EQ(flamsteed + none, records);
}

TEST(DefaultDataTest, NamedExtendedObjectsAreWhereTheSkyHasThem) {
  // Centres from SIMBAD (LMC, SMC) and OpenNGC (NGC 2237, NGC 2264,
  // NGC 3372); an outline's mean point lies within a degree of them.
  const Chart chart(5.6, 0, 60, 7.5f, 15.0f, 0);
  ASSERT_EQ(chart.result, 0);
  struct Case {
    const char* name;
    double raHours, decDeg;
  };
  // Sexagesimal values are written out as sums. The minus sign stands outside the brackets so that
  // minutes and seconds count southward too: the LMC's declination is about -69.756 degrees.
  // Dividing by 60.0 avoids integer division, which would turn 45 / 60 into 0.
  const Case kCases[] = {
      {"LMC", 5 + 23 / 60.0 + 34.5 / 3600, -(69 + 45 / 60.0 + 22 / 3600.0)},
      {"SMC", 0 + 52 / 60.0 + 44.8 / 3600, -(72 + 49 / 60.0 + 43 / 3600.0)},
      {"Rosette", 6 + 32 / 60.0 + 19 / 3600.0, 5 + 3 / 60.0},
      {"Cone", 6 + 41 / 60.0 + 6 / 3600.0, 9 + 53 / 60.0},
      {"Carenae", 10 + 45 / 60.0 + 8.5 / 3600, -(59 + 52 / 60.0 + 4 / 3600.0)},
  };
  std::vector<double> values(1024);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int16_t written = 0, message = 0;
    float ra = 0, dec = 0;
    double x = 0, y = 0;
    ASSERT_EQ(GetExtendedObject(c.name, 1024, values.data(), &written, &ra, &dec, &x, &y, &message), 0) << message;
    ASSERT_GT(ra, -1000.0f) << "no label point: neither found nor drawn";
    // Both positions are in radians, and the limit is one degree measured along the sky, so it is
    // equally strict near the pole, where right ascension changes quickly.
    EXPECT_LT(AngularDistance(ra, dec, c.raHours * 15 * kDeg, c.decDeg * kDeg), 1.0 * kDeg);
  }
}

TEST(DefaultDataTest, ExtendedObjectsAreAllReadableAtTheRendererCapacity) {
  // A chart leaves its geometry for the outline projection.
  const Chart chart(5.6, 0, 60, 7.5f, 15.0f, 0);
  ASSERT_EQ(chart.result, 0);
  char names[1024] = {};
  int16_t count = 0, message = 0;
  ASSERT_EQ(BuildExtendedObjectList(sizeof names, &count, names, &message), 0) << message;
  EXPECT_GE(count, 60);
  std::vector<double> values(1024);
  int found = 0;
  // strtok cuts the '#'-separated list in place and remembers its position between calls, so names
  // must stay untouched until the loop ends.
  for (char* name = std::strtok(names, "#"); name != nullptr; name = std::strtok(nullptr, "#")) {
    SCOPED_TRACE(name);
    int16_t written = 0;
    float labelRa = 0, labelDec = 0;
    double labelX = 0, labelY = 0;
    ASSERT_EQ(GetExtendedObject(name, 1024, values.data(), &written, &labelRa, &labelDec, &labelX, &labelY,
                                &message), 0) << message;
    // A marker takes one value and a point two, so the smallest contour, one marker and 4 points,
    // fills 9 values.
    ASSERT_GT(written, 8);
    // Contours start with a filled marker and hold at least 4 points.
    int points = -1;
    // Walks the mixed list by 1 for a marker and by 2 for a point. With a marker at 0 and 4 points
    // after it, i runs 1, 3, 5, 7 and meets the next marker at 9.
    for (int i = 0; i < written;) {
      // All four marker values are recognised, so that an unfilled one is reported as such and not
      // counted as a coordinate.
      if (values[i] <= -1001.0 && values[i] >= -1004.0) {
        EXPECT_TRUE(values[i] == -1002.0 || values[i] == -1003.0) << values[i];
        // The first marker closes no contour, so there is nothing to check yet.
        if (points >= 0) {
          EXPECT_GE(points, 4);
        }
        points = 0;
        ++i;
      } else {
        ++points;
        i += 2;
      }
    }
    // No marker follows the last contour, so its points are checked after the loop.
    EXPECT_GE(points, 4);
    ++found;
  }
  EXPECT_EQ(found, count);
}

}  // namespace
