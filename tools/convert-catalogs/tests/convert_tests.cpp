// Runs the source readers (tools/sources) and the converters on the small
// committed excerpts of tools/testdata/sky-sources and checks the records
// written, decoded byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

#include "../../../helvo/source/bytes.h"
#include "../../../helvo/source/state.h"
#include "catalog_writers.h"
#include "convert.h"
#include "helvo.h"
#include "tsv.h"

namespace fs = std::filesystem;
using helvo::GetF32;
using helvo::GetI16;
using helvo::GetI32;
using helvo::GetU16;
using helvo::GetU32;

namespace {

const std::string kSources = KIVRA_SOURCES_DIR;
const std::string kData = KIVRA_TESTDATA_DIR;

class SkySourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kivra-convert-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a reader script; every argument is a fixed test path.
  void RunReader(const std::string& script, const std::vector<std::string>& args) {
    std::string command = std::string(KIVRA_PYTHON) + " '" + kSources + "/" + script + "'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " > '" + dir_ + "/reader.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  std::vector<unsigned char> Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_;
};

struct ZoneStar {
  int32_t sao;
  float ra, dec;
  int mag10;
  int spectral;
};

// The stars of one band of a zone file.
std::vector<ZoneStar> BandStars(const std::vector<unsigned char>& f, int band) {
  std::vector<ZoneStar> out;
  const uint32_t offset = GetU32(&f[148 + 4 * band]);
  const int count = GetI16(&f[offset]);
  for (int i = 0; i < count; ++i) {
    const unsigned char* r = &f[offset + 2 + 13 * i];
    out.push_back({static_cast<int8_t>(r[0]) * 10000 + GetU16(r + 1), GetF32(r + 3), GetF32(r + 7),
                   static_cast<int8_t>(r[11]), static_cast<int>(r[12] & 0x0F)});
  }
  return out;
}

struct InfoRecord {
  int32_t sao;
  int flamsteed, bayer, constellation, luminosity;
  bool variable;
  std::string name;
};

bool FindInfo(const std::vector<unsigned char>& f, int32_t sao, InfoRecord* out) {
  const int group = sao / 1000;
  const uint32_t offset = GetU32(&f[4 * group]);
  const int count = GetI16(&f[1040 + 2 * group]);
  for (int i = 0; i < count; ++i) {
    const unsigned char* r = &f[offset + 26 * i];
    if (GetI32(r) != sao) continue;
    out->sao = sao;
    out->flamsteed = GetI16(r + 4);
    out->bayer = GetI16(r + 6);
    out->constellation = GetI16(r + 10);
    out->variable = r[16] != 0;
    out->luminosity = r[18];
    const int length = static_cast<int8_t>(r[21]);
    out->name = length > 0 ? std::string(reinterpret_cast<const char*>(&f[GetU32(r + 22)])) : "";
    return true;
  }
  return false;
}

TEST_F(SkySourcesTest, StarsCarryTheirSaoNumbersDesignationsAndSpectra) {
  RunReader("stars.py", {kData + "/d3", kData + "/stellarium", kData + "/BSC", dir_ + "/stars.tsv"});
  const auto counts = convert::ConvertStars(dir_ + "/stars.tsv", dir_);
  EXPECT_EQ(counts.stars, 13);

  struct Case {
    const char* name;
    int32_t sao;
    int hour, band;
    int mag10;
    int spectral;    // 1 A, 3 blank, 6 M, 7 B
    int constellation, bayer, flamsteed;  // negative: none, as the record says
    const char* properName;
  };
  // SAO numbers, Bayer letters and Flamsteed numbers as the Bright Star
  // Catalogue lists them; rows by the alphabetical abbreviations (Car 12,
  // CMa 19, Ori 59). Canopus has no Flamsteed number in the catalogue and,
  // being in the catalogue only, no name or spectral type of the chart list.
  const Case kCases[] = {
      {"Sirius", 151881, 6, 10, -14, 1, 19, 0, 9, "Sirius"},
      {"Betelgeuse", 113271, 5, 8, 5, 6, 59, 0, 58, "Betelgeuse"},
      {"Rigel", 131907, 5, 9, 2, 7, 59, 1, 19, "Rigel"},
      {"Canopus, no Flamsteed number", 234480, 6, 14, -7, 3, 12, 0, -1, ""},
  };
  const auto info = Read("helvo.sao");
  ASSERT_GT(info.size(), 1560u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char file[16];
    std::snprintf(file, sizeof file, "helvo.s%02d", c.hour);
    const auto zone = Read(file);
    ASSERT_GT(zone.size(), 148u + 72u);
    const auto band = BandStars(zone, c.band);
    bool found = false;
    for (size_t i = 0; i < band.size(); ++i) {
      if (i > 0) {
        EXPECT_LE(band[i - 1].mag10, band[i].mag10) << "band not sorted brightest first";
      }
      EXPECT_NE(band[i].spectral, 0) << "spectral code 0 stops every chart";
      if (band[i].sao != c.sao) continue;
      found = true;
      EXPECT_EQ(band[i].mag10, c.mag10);
      EXPECT_EQ(band[i].spectral, c.spectral);
    }
    EXPECT_TRUE(found);
    EXPECT_LE(GetI32(&zone[4 + 4 * c.band]), c.sao);
    EXPECT_GE(GetI32(&zone[76 + 4 * c.band]), c.sao);
    InfoRecord r{};
    ASSERT_TRUE(FindInfo(info, c.sao, &r));
    EXPECT_EQ(r.constellation, c.constellation);
    EXPECT_EQ(r.bayer, c.bayer);
    EXPECT_EQ(r.flamsteed, c.flamsteed);
    EXPECT_EQ(r.name, c.properName);
  }
}

TEST_F(SkySourcesTest, FlamsteedZeroOfAnOlderTableMeansNone) {
  // Tables written before "none" was -1 said 0; the record never gets a
  // star numbered 0.
  std::ofstream(dir_ + "/old.tsv") << "1\t0.1\t0.1\t50\t3\t0\t2\t-1\t0\t5.0\t0\t0\t15\t\n";
  convert::ConvertStars(dir_ + "/old.tsv", dir_);
  InfoRecord r{};
  ASSERT_TRUE(FindInfo(Read("helvo.sao"), 1, &r));
  EXPECT_EQ(r.flamsteed, -1);
  EXPECT_EQ(r.bayer, 2);
}

TEST_F(SkySourcesTest, SpectralCodeZeroIsRefused) {
  // A record whose spectral code is 0 must never reach a zone file.
  std::ofstream(dir_ + "/bad.tsv") << "1\t0.1\t0.1\t50\t0\t0\t-1\t-1\t0\t5.0\t0\t0\t15\t\n";
  EXPECT_THROW(convert::ConvertStars(dir_ + "/bad.tsv", dir_), std::runtime_error);
}

TEST_F(SkySourcesTest, DeepSkyRecordsKeepKindSizeAndCrossNumbers) {
  RunReader("deepsky.py", {kData + "/kstars/OpenNGC.kscat", kData + "/stellarium/nebulae/default/catalog.dat",
                           kData + "/stellarium/data/constellations_spans.dat", dir_ + "/deepsky.tsv"});
  bool m31 = false, m42 = false;
  for (const auto& r : convert::ReadTsv(dir_ + "/deepsky.tsv", 25)) {
    if (r.Integer(0) == 1 && r.Integer(1) == 224) {
      m31 = true;
      EXPECT_EQ(r.Integer(5), 8);   // galaxy
      EXPECT_EQ(r.Integer(6), 31);  // Messier number
      EXPECT_EQ(r.Integer(7), 454); // UGC number (Stellarium)
      EXPECT_NEAR(r.Real(15), 177.83, 1e-9);  // OpenNGC major axis, arcmin
      EXPECT_NEAR(r.Real(16), 69.66, 1e-9);
      EXPECT_EQ(r.Text(18), "Andromeda Galaxy");
      EXPECT_EQ(r.Integer(9), 0);   // Andromeda
    }
    if (r.Integer(0) == 1 && r.Integer(1) == 1976) {
      m42 = true;
      EXPECT_EQ(r.Integer(5), 12);  // diffuse nebula
      EXPECT_EQ(r.Integer(9), 59);  // Orion
    }
    if (r.Integer(0) == 1 && r.Integer(1) == 317) {
      EXPECT_EQ(r.Text(2), "B");
    }
    // An unknown size stays unknown.
    if (r.Integer(0) == 3 && r.Integer(1) == 45) {
      EXPECT_FALSE(r.OptionalReal(16).has_value());
    }
  }
  EXPECT_TRUE(m31);
  EXPECT_TRUE(m42);
}

// One record of the deep-sky file helvo.dsk, decoded byte by byte.
struct DeepSkyRecord {
  int zone;
  int catalogue;
  std::string designation;
  int kind, messier, ugc, constellation;
  float ra, dec;
  int mag10, size1, size2, pa;
  std::string name;
};

std::vector<DeepSkyRecord> DeepSkyRecords(const std::vector<unsigned char>& f) {
  std::vector<DeepSkyRecord> out;
  for (int z = 0; z < 432; ++z) {
    const uint32_t offset = GetU32(&f[4 * z]);
    const int count = GetI16(&f[1728 + 2 * z]);
    for (int i = 0; i < count; ++i) {
      const unsigned char* r = &f.at(offset + 52 * i);
      out.push_back({z, r[0], reinterpret_cast<const char*>(r + 1), r[10], r[11], GetI16(r + 12), r[14],
                     GetF32(r + 15), GetF32(r + 19), GetI16(r + 23), GetI16(r + 25), GetI16(r + 27),
                     GetI16(r + 29), reinterpret_cast<const char*>(r + 31)});
    }
  }
  return out;
}

class DeepSkyFilesTest : public SkySourcesTest {
 protected:
  void SetUp() override {
    SkySourcesTest::SetUp();
    RunReader("deepsky.py", {kData + "/kstars/OpenNGC.kscat", kData + "/stellarium/nebulae/default/catalog.dat",
                             kData + "/stellarium/data/constellations_spans.dat", dir_ + "/deepsky.tsv"});
    helvo::ChartState().catalogFolder = dir_;
  }
};

TEST_F(DeepSkyFilesTest, DeepSkyFileHoldsKindSizeAndNumbersInTheirZones) {
  const auto counts = convert::ConvertDeepSky(dir_ + "/deepsky.tsv", dir_);
  EXPECT_EQ(counts.objects, 12);
  EXPECT_EQ(counts.perKind[8], 6);   // galaxies of the excerpt
  EXPECT_EQ(counts.perKind[12], 4);  // diffuse nebulae
  const auto records = DeepSkyRecords(Read("helvo.dsk"));
  ASSERT_EQ(records.size(), 12u);

  struct Case {
    const char* name;
    int catalogue;
    const char* designation;
    int kind, messier, ugc, constellation;
    int mag10, size1, size2, pa;
    const char* common;
  };
  // Sizes: OpenNGC axes in arcminutes x 10, rounded; magnitudes: Stellarium's
  // V, else OpenNGC's value; -1 / -100: the sources give none (OpenNGC
  // leaves the position angle of M 42, M 40 and the Rosette empty).
  const Case kCases[] = {
      {"M 31: galaxy, Messier and UGC numbers", 1, "224", 8, 31, 454, 0, 34, 1778, 697, 35, "Andromeda Galaxy"},
      {"M 42 is NGC 1976, diffuse nebula in Orion", 1, "1976", 12, 42, 0, 59, 40, 900, 600, -1, "Great Orion Nebula"},
      {"Messier-only object keeps catalogue 3", 3, "40", 2, 40, 0, 82, 97, 490, -1, -1, ""},
      {"NED component of IC 80", 2, "80-1", 8, 0, 0, 16, 148, 15, 10, 83, ""},
      {"lettered NGC 317B", 1, "317B", 8, 0, 0, 0, 142, 10, 5, 94, ""},
      {"no magnitude or angle in any source", 1, "2237", 12, 0, 0, 54, -100, 800, 500, -1, "Rosette A"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto it = std::find_if(records.begin(), records.end(), [&](const DeepSkyRecord& r) {
      return r.catalogue == c.catalogue && r.designation == c.designation;
    });
    ASSERT_NE(it, records.end());
    EXPECT_EQ(it->kind, c.kind);
    EXPECT_EQ(it->messier, c.messier);
    EXPECT_EQ(it->ugc, c.ugc);
    EXPECT_EQ(it->constellation, c.constellation);
    EXPECT_EQ(it->mag10, c.mag10);
    EXPECT_EQ(it->size1, c.size1);
    EXPECT_EQ(it->size2, c.size2);
    EXPECT_EQ(it->pa, c.pa);
    EXPECT_EQ(it->name, c.common);
    EXPECT_EQ(it->zone, writers::ZoneIndex(it->ra, it->dec));
  }

  // The library finds M 31 by its Messier number where the record stands.
  double ra = 0, dec = 0;
  int16_t message = 0;
  ASSERT_EQ(SearchDeepSkyObject(3, "31", &ra, &dec, &message), 0) << message;
  EXPECT_NEAR(ra * 180 / 3.141592654, 10.6847, 1e-3);   // OpenNGC, 00h42m44.3s
  EXPECT_NEAR(dec * 180 / 3.141592654, 41.2688, 1e-3);  // +41d16m08s
}

TEST_F(DeepSkyFilesTest, RngcicFileIsSearchedByTheLibraryAndKeepsBothMagnitudes) {
  const auto counts = convert::ConvertRngcic(dir_ + "/deepsky.tsv", dir_);
  EXPECT_EQ(counts.objects, 12);

  struct Case {
    const char* name;
    int16_t catalogue, number;
    const char* suffix;
    int16_t component;
    bool found;
  };
  const Case kCases[] = {
      {"NGC 224", 1, 224, "", 0, true},
      {"Messier 42 through NGC 1976's Messier number", 3, 42, "", 0, true},
      {"Messier-only M 45", 3, 45, "", 0, true},
      {"NGC 317B by a lower-case suffix", 1, 317, "b", 0, true},
      {"IC 80-1", 2, 80, "", 1, true},
      {"IC 80 itself is not in the excerpt", 2, 80, "", 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    double ra = 0, dec = 0;
    int16_t message = 0;
    EXPECT_EQ(SearchRngcicObject(c.catalogue, c.number, c.suffix, c.component, &ra, &dec, &message),
              c.found ? 0 : -2) << message;
  }

  // M 31's record: sizes in hundredths of an arcminute, V and B magnitudes
  // of Stellarium, identifications in their slots.
  const auto f = Read("helvo.rni");
  bool m31 = false;
  for (int z = 0; z < 432; ++z) {
    const uint32_t offset = GetU32(&f[4 * z]);
    for (int i = 0; i < GetI16(&f[1728 + 2 * z]); ++i) {
      const unsigned char* r = &f.at(offset + 212 * i);
      if (r[0] != 1 || GetI16(r + 1) != 224) continue;
      m31 = true;
      EXPECT_EQ(r[7], 8);
      EXPECT_EQ(r[8], 31);
      EXPECT_EQ(r[6], 1) << "in Dreyer's catalogue";
      EXPECT_STREQ(reinterpret_cast<const char*>(r + 11), "SA(s)b");
      EXPECT_EQ(GetI16(r + 28), 34);
      EXPECT_EQ(GetI16(r + 30), 44);
      EXPECT_EQ(GetI16(r + 32), -100) << "no surface brightness in the sources";
      EXPECT_EQ(GetI16(r + 34), 17783);
      EXPECT_EQ(GetI16(r + 36), 6966);
      EXPECT_EQ(GetI32(r + 40), 2557);
      EXPECT_STREQ(reinterpret_cast<const char*>(r + 44), "M 31");
      EXPECT_STREQ(reinterpret_cast<const char*>(r + 59), "PGC 2557");
      EXPECT_STREQ(reinterpret_cast<const char*>(r + 74), "UGC 454");
      EXPECT_STREQ(reinterpret_cast<const char*>(r + 89), "Andromeda Galaxy");
    }
  }
  EXPECT_TRUE(m31);
}

TEST_F(DeepSkyFilesTest, SizesBeyondTheFieldsAreClampedAndBadRecordsRefused) {
  // A 400 arcminute object: 4000 tenths fit the deep-sky field, 40000
  // hundredths do not fit the RNGC/IC field and are clamped.
  const std::string big =
      "1\t7000\t\t0\t7000\t12\t0\t0\t0\t30\t5.48\t0.77\t\t\t\t400.0\t1.0\t0\t\t\t\t\t\t\t1\n";
  std::ofstream(dir_ + "/big.tsv") << big;
  convert::ConvertDeepSky(dir_ + "/big.tsv", dir_);
  const auto dsk = DeepSkyRecords(Read("helvo.dsk"));
  ASSERT_EQ(dsk.size(), 1u);
  EXPECT_EQ(dsk[0].size1, 4000);
  EXPECT_EQ(dsk[0].size2, 10);
  EXPECT_EQ(dsk[0].mag10, -100);
  convert::ConvertRngcic(dir_ + "/big.tsv", dir_);
  const auto rni = Read("helvo.rni");
  ASSERT_EQ(rni.size(), 2592u + 212u);
  EXPECT_EQ(GetI16(&rni[2592 + 34]), 32767);
  EXPECT_EQ(GetI16(&rni[2592 + 36]), 100);

  // A two-letter suffix (IC 715NW) keeps its designation in the deep-sky
  // file; the RNGC/IC record has room for one letter and leaves it out.
  std::ofstream(dir_ + "/nw.tsv") << big
                                  << "2\t715\tNW\t0\t715NW\t8\t0\t0\t0\t54\t3.0\t0.3\t15.2\t\t\t0.9\t0.5\t0"
                                     "\t\t\t\t\t\t\t1\n";
  convert::ConvertDeepSky(dir_ + "/nw.tsv", dir_);
  const auto withNw = DeepSkyRecords(Read("helvo.dsk"));
  ASSERT_EQ(withNw.size(), 2u);
  EXPECT_TRUE(withNw[0].designation == "715NW" || withNw[1].designation == "715NW");
  const auto rniCounts = convert::ConvertRngcic(dir_ + "/nw.tsv", dir_);
  EXPECT_EQ(rniCounts.objects, 1);
  EXPECT_EQ(rniCounts.leftOut, 1);
  EXPECT_EQ(Read("helvo.rni").size(), 2592u + 212u);

  struct Bad {
    const char* name;
    std::string from, to;
  };
  const Bad kBad[] = {
      {"kind beyond the kinds", "\t12\t0\t0\t0\t30\t", "\t23\t0\t0\t0\t30\t"},
      {"constellation beyond row 87", "\t0\t30\t5.48", "\t0\t88\t5.48"},
      {"designation over 8 bytes", "\t7000\t12\t", "\t7000ABCDE\t12\t"},
  };
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.name);
    std::string line = big;
    const size_t at = line.find(b.from);
    ASSERT_NE(at, std::string::npos);
    line.replace(at, b.from.size(), b.to);
    std::ofstream(dir_ + "/bad.tsv") << line;
    EXPECT_THROW(convert::ConvertDeepSky(dir_ + "/bad.tsv", dir_), std::runtime_error);
  }
}

TEST_F(SkySourcesTest, OrionBoundaryClosesAndSerpensPartsAreJoined) {
  RunReader("shapes.py", {"bounds", kData + "/kstars/cbounds.dat", dir_ + "/bounds.tsv", "--partial"});
  std::vector<std::pair<double, double>> orion, serpens;
  for (const auto& r : convert::ReadTsv(dir_ + "/bounds.tsv", 3)) {
    if (r.Integer(0) == 59) {
      orion.emplace_back(r.Real(1), r.Real(2));
    } else if (r.Integer(0) == 73) {
      serpens.emplace_back(r.Real(1), r.Real(2));
    }
  }
  ASSERT_GT(orion.size(), 10u);
  // The reader closes a boundary from its last vertex back to the first:
  // that last step is one densified step of the source, well under 2 degrees.
  const double step = std::hypot(orion.back().first - orion.front().first, orion.back().second - orion.front().second);
  EXPECT_GT(step, 0.0);
  EXPECT_LT(step, 2.0 * 3.141592654 / 180.0);

  int separators = 0;
  size_t at = 0;
  for (size_t i = 0; i < serpens.size(); ++i) {
    if (serpens[i].first == 0.0 && serpens[i].second == 0.0) {
      ++separators;
      at = i;
    }
  }
  ASSERT_EQ(separators, 1);
  ASSERT_GT(at, 2u);
  // The first part (Caput) is closed in the data, since the reader only
  // closes the part after the separator.
  EXPECT_EQ(serpens[at - 1], serpens[0]);
  EXPECT_LT(at + 3, serpens.size());
}

TEST_F(SkySourcesTest, OutlinesAreNamedAsTheRngcicFileNamesThem) {
  RunReader("shapes.py", {"outlines", kData + "/stellarium/nebulae/default/outlines.dat",
                          kData + "/kstars/OpenNGC.kscat", dir_ + "/outlines.tsv"});
  std::set<std::string> names;
  for (const auto& r : convert::ReadTsv(dir_ + "/outlines.tsv", 5)) {
    names.insert(r.Text(0));
    const int64_t flags = r.Integer(2);
    EXPECT_TRUE(flags == 5 || flags == 9) << "filled, inside on one side: " << flags;
  }
  EXPECT_TRUE(names.count("NGC 1976"));
  EXPECT_FALSE(names.count("M 42"));
  EXPECT_TRUE(names.count("IC 434"));
  EXPECT_TRUE(names.count("Carenae"));  // the program's named object, NGC 3372
  EXPECT_TRUE(names.count("Rosette"));  // Sh2-275
}

TEST_F(SkySourcesTest, ExtendedObjectFileNamesOutlinesAsTheRngcicFill) {
  RunReader("shapes.py", {"outlines", kData + "/stellarium/nebulae/default/outlines.dat",
                          kData + "/kstars/OpenNGC.kscat", dir_ + "/outlines.tsv"});
  const auto counts = convert::ConvertOutlines(dir_ + "/outlines.tsv", dir_);
  EXPECT_GT(counts.objects, 0);
  helvo::ChartState().catalogFolder = dir_;

  char buffer[1024] = {};
  int16_t count = 0, message = 0;
  ASSERT_EQ(BuildExtendedObjectList(sizeof buffer, &count, buffer, &message), 0) << message;
  EXPECT_EQ(count, counts.objects);
  std::set<std::string> names;
  for (std::string list = buffer; !list.empty();) {
    const size_t hash = list.find('#');
    names.insert(list.substr(0, hash));
    list = hash == std::string::npos ? "" : list.substr(hash + 1);
  }
  // The RNGC/IC fill names M 42 "NGC 1976" (catalogue 1, number 1976).
  EXPECT_TRUE(names.count("NGC 1976"));
  EXPECT_FALSE(names.count("M 42"));
  EXPECT_TRUE(names.count("Carenae"));

  // The program's named objects are found and drawn by their label point:
  // it lies in their outline's middle. The RNGC/IC objects are placed by
  // their catalogue records and carry none. Places: OpenNGC, NGC 3372
  // 10h45m09s -59d52m (Carina); Stellarium's Sh2-275 outline around the
  // Rosette, 6h32m +4d57m.
  struct LabelCase {
    const char* name;
    bool labelled;
    double raHours, decDeg, toleranceDeg;
  };
  const LabelCase kLabels[] = {
      {"Carenae", true, 10.753, -59.87, 1.5},
      {"Rosette", true, 6.53, 4.95, 1.0},
      {"NGC 1976", false, 0, 0, 0},
  };
  for (const LabelCase& c : kLabels) {
    SCOPED_TRACE(c.name);
    std::vector<double> points(1024);
    int16_t written = 0;
    float ra = 0, dec = 0;
    double lx = 0, ly = 0;
    ASSERT_EQ(GetExtendedObject(c.name, 1024, points.data(), &written, &ra, &dec, &lx, &ly, &message), 0);
    if (!c.labelled) {
      EXPECT_LE(ra, -1000.0f);
      continue;
    }
    EXPECT_NEAR(ra * 12 / 3.141592654, c.raHours, c.toleranceDeg / 15 / std::cos(c.decDeg * 3.141592654 / 180));
    EXPECT_NEAR(dec * 180 / 3.141592654, c.decDeg, c.toleranceDeg);
  }

  // Every contour starts with a filled marker, inside on one side.
  const auto f = Read("helvo.eob");
  const int n = GetI16(&f[0]);
  ASSERT_EQ(n, counts.objects);
  size_t end = 0;
  int contours = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t header = GetU32(&f[2 + 64 * n + 4 * i]);
    const int k = GetI16(&f[header]);
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 32);
    size_t points = 0;
    for (int c = 0; c < k; ++c) {
      points += GetI16(&f[header + 2 + 2 * c]);
      const int flags = f[header + 66 + c];
      EXPECT_TRUE(flags == 5 || flags == 9) << flags;
    }
    contours += k;
    end = std::max(end, header + 106 + 8 * points);
  }
  EXPECT_EQ(contours, counts.contours);
  EXPECT_EQ(end, f.size());
}

TEST_F(SkySourcesTest, OutlineFarFromTheObjectItNamesIsLeftOut) {
  // Stellarium names an Orion outline "NGC 1978" (a cluster in the LMC). Two
  // outlines in the source's layout: NGC 224 drawn around M 31 (RA 0.712h,
  // Dec +41.27) and NGC 224 drawn in Orion, 60 degrees away.
  std::ofstream out(dir_ + "/outlines.dat");
  out << "00.6900 +41.00 start NGC 224\n00.7400 +41.00 vertex\n00.7400 +41.50 vertex\n"
         "00.6900 +41.50 end\n"
         "05.5800 -04.80 start NGC 224\n05.6200 -04.80 vertex\n05.6200 -05.00 vertex\n"
         "05.5800 -05.00 end\n";
  out.close();
  RunReader("shapes.py", {"outlines", dir_ + "/outlines.dat", kData + "/kstars/OpenNGC.kscat", dir_ + "/o.tsv"});
  std::set<int64_t> contours;
  for (const auto& r : convert::ReadTsv(dir_ + "/o.tsv", 5)) {
    EXPECT_EQ(r.Text(0), "NGC 224");
    EXPECT_NEAR(r.Real(4), 41.25 * 3.141592654 / 180, 0.3 * 3.141592654 / 180) << "a vertex of the Orion contour";
    contours.insert(r.Integer(1));
  }
  EXPECT_EQ(contours, std::set<int64_t>{0});
}

TEST_F(SkySourcesTest, OutlinesBeyondTheReaderLimitsAreRefused) {
  struct Case {
    const char* name;
    int contours, points;
    bool ok;
  };
  // The renderer passes 1024 values: a marker and two values a point per
  // contour, so 32 contours of 15 points (992) fit and one of 512 (1025)
  // does not; it refuses contours of fewer than 4 points.
  const Case kCases[] = {
      {"32 contours of 15 points", 32, 15, true},
      {"33 contours", 33, 4, false},
      {"511 points in one contour", 1, 511, true},
      {"512 points need 1025 values", 1, 512, false},
      {"contour of 3 points", 1, 3, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream out(dir_ + "/o.tsv");
    for (int k = 0; k < c.contours; ++k) {
      for (int p = 0; p < c.points; ++p) out << "NGC 1\t" << k << "\t5\t0.1\t" << p * 1e-4 << "\n";
    }
    out.close();
    if (c.ok) {
      EXPECT_NO_THROW(convert::ConvertOutlines(dir_ + "/o.tsv", dir_));
    } else {
      EXPECT_THROW(convert::ConvertOutlines(dir_ + "/o.tsv", dir_), std::runtime_error);
    }
  }
}

TEST_F(SkySourcesTest, SitesFileKeepsTheReaderRules) {
  RunReader("sites.py", {kData + "/kstars/citydb.sqlite", dir_ + "/helvo.loc", "8"});
  const auto bytes = Read("helvo.loc");
  std::string text(bytes.begin(), bytes.end());
  int sites = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty() || line[0] == '#') continue;
    ++sites;
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 5) << line;
    EXPECT_NE(line.find('\xB0'), std::string::npos) << "degree sign as the byte 0xB0: " << line;
    EXPECT_EQ(line.find("\xC2\xB0"), std::string::npos) << "UTF-8 degree sign: " << line;
    EXPECT_NE(line.find(", UTC"), std::string::npos) << line;
  }
  EXPECT_EQ(sites, 8);
}

}  // namespace
