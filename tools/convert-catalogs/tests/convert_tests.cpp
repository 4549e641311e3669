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
#include "convert.h"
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
  EXPECT_EQ(counts.stars, 12);

  struct Case {
    const char* name;
    int32_t sao;
    int hour, band;
    int mag10;
    int spectral;    // 1 A, 6 M, 7 B
    int constellation, bayer, flamsteed;
  };
  // SAO numbers, Bayer letters and Flamsteed numbers as the Bright Star
  // Catalogue lists them; rows by the alphabetical abbreviations (CMa 19, Ori 59).
  const Case kCases[] = {
      {"Sirius", 151881, 6, 10, -14, 1, 19, 0, 9},
      {"Betelgeuse", 113271, 5, 8, 5, 6, 59, 0, 58},
      {"Rigel", 131907, 5, 9, 2, 7, 59, 1, 19},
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
    EXPECT_EQ(r.name, c.name);
  }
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
