// The catalogue fills through the chart list builder: order, counts and the
// object list the program receives.
#include <cstring>

#include "byte_writer.h"
#include "catalog_fixture.h"
#include "catalog_writers.h"
#include "outline_writer.h"

namespace {

using cattest::CatalogTest;
using cattest::Deg;

TEST_F(CatalogTest, DeepSkyRngcicAndAtlasThroughTheChartBuilder) {
  const float ra = static_cast<float>(Deg(10)), dec = static_cast<float>(Deg(20));
  writers::DeepSkyObject ds;
  ds.designation = "224";
  ds.ra = ra;
  ds.dec = dec;
  ds.magnitude10 = 34;
  ASSERT_TRUE(writers::WriteDeepSky(Path("helvo.dsk"), {ds}));
  writers::RngcicObject rn;
  rn.number = 224;
  rn.ra = ra;
  rn.dec = dec;
  rn.visual10 = 34;
  ASSERT_TRUE(writers::WriteRngcic(Path("helvo.rni"), {rn}));
  writers::AtlasObject at;
  at.ra = ra;
  at.dec = dec;
  at.magnitude = 3.4f;
  at.designation1 = "N224";
  ASSERT_TRUE(writers::WriteAtlas(Path("helvo.tavlo"), {at}));
  ASSERT_TRUE(writers::WriteFileAtomic(Path("helvo.mkw"), writers::MilkyWayBytes({})));

  ChartParameters p{};
  std::strcpy(p.catalogFolder, folder_.c_str());
  p.centreRa = ra;
  p.centreDec = dec;
  p.field = static_cast<float>(Deg(5));
  p.halfWidth = p.halfHeight = 1.0f;
  p.aspect = 1.0f;
  p.deepSkyOn = p.rngcicOn = p.atlasOn = 1;
  p.starLimit = 12;
  p.deepSkyLimit = 12;
  p.objectCapacity = 100;
  p.gridCapacity = p.constellationCapacity = p.horizonCapacity = p.milkyWayCapacity = 30000;
  p.messageNumber = -1;
  std::vector<DrawnObject> objects(100);
  std::vector<double> grid(30000), constellations(30000), horizon(30000), milkyWay(30000);
  ObservingSite site{Deg(45), 0, 0, 0, 0};
  const int16_t result = ComputeObjectsPositions(&p, 0.0, 2000.0, &site, objects.data(), grid.data(),
                                                 constellations.data(), horizon.data(),
                                                 milkyWay.data());
  // Files of other families (constellations) may be missing here; the
  // object list is complete once the catalogue fills have run.
  if (result == 0) {
    EXPECT_EQ(p.deepSkyCount, 1);
    EXPECT_EQ(p.rngcicCount, 1);
    EXPECT_EQ(p.atlasCount, 1);
    EXPECT_EQ(p.objectCount, 3);
  } else {
    EXPECT_NE(p.messageNumber, 109);
  }
  // Builder order: atlas, deep sky, RNGC/IC.
  EXPECT_EQ(objects[0].source, 5);
  EXPECT_EQ(objects[1].source, 6);
  EXPECT_EQ(objects[2].source, 11);
  EXPECT_STREQ(objects[1].name, "NGC 224");
  EXPECT_STREQ(objects[2].name, "NGC 224");
  // The identification export finds the object from the drawn values.
  int16_t messier, ugc, constellation, pa, message = -1;
  float s1, s2;
  char name[21];
  EXPECT_EQ(InfoDeepSky(objects[1].ra, objects[1].dec, &messier, &ugc, &constellation, &s1, &s2,
                        &pa, name, &message),
            0);
}

}  // namespace
