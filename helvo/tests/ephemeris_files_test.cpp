// The polynomial ephemeris readers on synthetic records whose coefficients
// are known: layouts, storage kinds, record and subinterval boundaries, the
// rotation to the equator, the barycentric sums, and the failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ephemeris/ephemeris.h"
#include "helvo.h"

namespace {

using namespace helvo;
namespace fs = std::filesystem;

void PutF64(std::vector<unsigned char>& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}
void PutF32(std::vector<unsigned char>& b, size_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Coefficients of one record as a stream; the writers place them by kind.
using Stream = std::vector<double>;

std::vector<unsigned char> BdLRecord(double start, double end, const Stream& stream) {
  std::vector<unsigned char> b(kBdLRecordBytes, 0);
  PutF64(b, 0, start);
  PutF64(b, 8, end);
  for (int s = 0; s < kBdLStreamLength; ++s) {
    int slot = 0;
    if (BdLIsDouble(s, &slot)) {
      PutF64(b, 16 + 8 * slot, stream[s]);
    } else {
      PutF32(b, 1136 + 4 * slot, static_cast<float>(stream[s] * 100000.0));
    }
  }
  return b;
}

std::vector<unsigned char> Slp98Record(double start, const Stream& stream) {
  std::vector<unsigned char> b(kSlp98RecordBytes, 0);
  PutF64(b, 0, start);
  for (int s = 0; s < kSlp98StreamLength; ++s) PutF64(b, 8 + 8 * s, stream[s]);
  return b;
}

// Sets coefficient `degree` of `axis` in subinterval j of a series.
void Set(Stream& stream, const SeriesLayout& layout, int j, int axis, int degree, double value) {
  stream[layout.first + 3 * layout.coefficients * j + layout.coefficients * axis + degree] = value;
}


class EphemerisFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("helvo_ephem_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    ResetEphemerisCache();
  }
  void TearDown() override {
    ResetEphemerisCache();
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::vector<std::vector<unsigned char>>& records,
                    size_t cut = 0) {
    const std::string path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<unsigned char> all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    all.resize(all.size() - cut);
    out.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
    return path;
  }
  fs::path dir_;
};

constexpr double kStart = 2451536.5;

// x of the Jupiter series in record r: 1 + r + 0.5 T1 + 0.25 T2 (ecliptic AU).
Stream JupiterStream(int16_t kind, int r) {
  Stream s(kind == kKindBdL ? kBdLStreamLength : kSlp98StreamLength, 0.0);
  const SeriesLayout& jup = kind == kKindBdL ? BdLLayout(kSeriesJupiter) : Slp98Layout(kSeriesJupiter);
  Set(s, jup, 0, 0, 0, 1.0 + r);
  Set(s, jup, 0, 0, 1, 0.5);
  Set(s, jup, 0, 0, 2, 0.25);
  return s;
}

TEST_F(EphemerisFileTest, ChebyshevSumRotationAndRecordBoundaries) {
  struct Case {
    const char* name;
    double x;
    int record;
    double tau;
  };
  const Case cases[] = {
      {"first day: record 0 at tau -1", kStart, 0, -1.0},
      {"inside record 0", kStart + 8.0, 0, -0.5},
      {"first + 32: record 1 at tau -1", kStart + 32.0, 1, -1.0},
      {"last day: last record at tau +1", kStart + 64.0, 1, 1.0},
  };
  for (int16_t kind : {kKindBdL, kKindSlp98}) {
    ResetEphemerisCache();
    std::vector<std::vector<unsigned char>> records;
    for (int r = 0; r < 2; ++r) {
      const double start = kStart + 32.0 * r;
      records.push_back(kind == kKindBdL ? BdLRecord(start, start + 32.0, JupiterStream(kind, r))
                                         : Slp98Record(start, JupiterStream(kind, r)));
    }
    const std::string path = Write("two.eph", records);
    SetEphemerisSpan(kind, kStart, kStart + 64.0);
    ASSERT_EQ(OpenEphemerisFile(kind, path.c_str()), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kind == kKindBdL ? " (BdL)" : " (SLP98)"));
      SeriesPositions p;
      ASSERT_EQ(EvaluateEphemeris(kind, c.x, Bit(kSeriesJupiter) | Bit(kSeriesSun), &p), 0);
      const double xe = 1.0 + c.record + 0.5 * c.tau + 0.25 * (2 * c.tau * c.tau - 1);
      // Ecliptic (xe, 0, 0) turned by the first column of the matrix.
      const double tol = kind == kKindBdL ? 1e-9 : 1e-15;  // f32 singles in BdL
      EXPECT_NEAR(p.v[kSeriesJupiter][0], xe, tol);
      EXPECT_NEAR(p.v[kSeriesJupiter][1], -0.000000479966 * xe, tol);
      EXPECT_NEAR(p.v[kSeriesJupiter][2], 0.0, tol);
    }
  }
}

TEST_F(EphemerisFileTest, SubintervalsOfMercuryAndTheMoon) {
  // Mercury: 4 subintervals of 8 days; degree 1 of x in subinterval j is j + 1.
  for (int16_t kind : {kKindBdL, kKindSlp98}) {
    ResetEphemerisCache();
    Stream s(kind == kKindBdL ? kBdLStreamLength : kSlp98StreamLength, 0.0);
    const SeriesLayout& mer = kind == kKindBdL ? BdLLayout(kSeriesMercury) : Slp98Layout(kSeriesMercury);
    for (int j = 0; j < 4; ++j) Set(s, mer, j, 0, 1, j + 1.0);
    const auto rec = kind == kKindBdL ? BdLRecord(kStart, kStart + 32, s) : Slp98Record(kStart, s);
    const std::string path = Write("mer.eph", {rec});
    SetEphemerisSpan(kind, kStart, kStart + 32.0);
    ASSERT_EQ(OpenEphemerisFile(kind, path.c_str()), 0);
    struct Case {
      const char* name;
      double offset;
      double expected;  // (j + 1) tau
    };
    const Case cases[] = {
        {"start of subinterval 0", 0.0, -1.0},
        {"middle of subinterval 1", 12.0, 0.0},
        {"start of subinterval 3", 24.0, -4.0},
        {"record end: last subinterval at +1", 32.0, 4.0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SeriesPositions p;
      ASSERT_EQ(EvaluateEphemeris(kind, kStart + c.offset, Bit(kSeriesMercury) | Bit(kSeriesSun), &p), 0);
      EXPECT_NEAR(p.v[kSeriesMercury][0], c.expected, 1e-12);
    }
  }
}

TEST(EphemerisLayout, BdLStorageKindsAndStreamEnds) {
  // Mercury x of subinterval 1: doubles 0-3 then singles 0-7.
  for (int d = 0; d < 12; ++d) {
    int slot = -1;
    const bool isDouble = BdLIsDouble(d, &slot);
    EXPECT_EQ(isDouble, d < 4) << d;
    EXPECT_EQ(slot, d < 4 ? d : d - 4) << d;
  }
  // The Moon's third subinterval x: D, F, D for degrees 0, 1, 2.
  const SeriesLayout& moon = BdLLayout(kSeriesMoon);
  const int base = moon.first + 3 * moon.coefficients * 2;
  int slot = 0;
  EXPECT_TRUE(BdLIsDouble(base, &slot));
  EXPECT_FALSE(BdLIsDouble(base + 1, &slot));
  EXPECT_TRUE(BdLIsDouble(base + 2, &slot));
  // The last stream coefficient (Sun z, degree 14) is the last single slot.
  EXPECT_FALSE(BdLIsDouble(kBdLStreamLength - 1, &slot));
  EXPECT_EQ(slot, 411);

  // Values come back from their slots; indexes past the stream read -1.
  Stream s(kBdLStreamLength);
  for (int i = 0; i < kBdLStreamLength; ++i) s[i] = 0.5 + i;  // exact in f32 x 100000
  const auto bdl = BdLRecord(kStart, kStart + 32, s);
  EXPECT_EQ(StreamCoefficient(kKindBdL, bdl.data(), 0), 0.5);
  EXPECT_EQ(StreamCoefficient(kKindBdL, bdl.data(), base + 1), 0.5 + base + 1);
  EXPECT_EQ(StreamCoefficient(kKindBdL, bdl.data(), 551), 551.5);
  EXPECT_EQ(StreamCoefficient(kKindBdL, bdl.data(), 552), -1.0);
  EXPECT_EQ(StreamCoefficient(kKindBdL, bdl.data(), 600), -1.0);
  Stream t(kSlp98StreamLength);
  for (int i = 0; i < kSlp98StreamLength; ++i) t[i] = 0.25 + i;
  const auto slp = Slp98Record(kStart, t);
  EXPECT_EQ(StreamCoefficient(kKindSlp98, slp.data(), 713), 713.25);
  EXPECT_EQ(StreamCoefficient(kKindSlp98, slp.data(), 714), -1.0);
}

TEST_F(EphemerisFileTest, BarycentricSumsOfEarthAndMoon) {
  Stream s(kSlp98StreamLength, 0.0);
  Set(s, Slp98Layout(kSeriesSun), 0, 0, 0, 0.01);  // Sun at x = 0.01 (ecliptic)
  Set(s, Slp98Layout(kSeriesSun), 1, 0, 0, 0.01);
  Set(s, Slp98Layout(kSeriesEmb), 0, 0, 0, 1.0);
  Set(s, Slp98Layout(kSeriesEmb), 1, 0, 0, 1.0);
  for (int j = 0; j < 4; ++j) Set(s, Slp98Layout(kSeriesMoon), j, 0, 0, 0.0025);
  const std::string path = Write("bary.eph", {Slp98Record(kStart, s)});
  SetEphemerisSpan(kKindSlp98, kStart, kStart + 32);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);

  SeriesPositions p;
  const SeriesSet noEarth = Bit(kSeriesEmb) | Bit(kSeriesMoon) | Bit(kSeriesSun);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 3, noEarth, &p), 0);
  EXPECT_NEAR(p.v[kSeriesMoon][0], 1.01 + kMoonFromEmb * 0.0025, 1e-15);
  EXPECT_EQ(p.v[kSeriesEarth][0], 0.0);

  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 3, noEarth | Bit(kSeriesEarth), &p), 0);
  EXPECT_NEAR(p.v[kSeriesEarth][0], 1.01 - kEarthFromEmb * 0.0025, 1e-15);
  ASSERT_EQ(CentreOnSeries(kSeriesEarth, noEarth | Bit(kSeriesEarth), &p), 0);
  EXPECT_NEAR(p.v[kSeriesMoon][0], 0.0025, 1e-15);  // geocentric again
  EXPECT_NEAR(p.v[kSeriesSun][0], 0.01 - (1.01 - kEarthFromEmb * 0.0025), 1e-15);
  EXPECT_EQ(p.v[kSeriesEarth][0], 0.0);
  EXPECT_EQ(CentreOnSeries(kSeriesMars, noEarth, &p), 382);
}

TEST_F(EphemerisFileTest, FailuresOfSpanRecordAndShortReads) {
  const std::string path =
      Write("short.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0)),
                          Slp98Record(kStart + 32, JupiterStream(kKindSlp98, 1))},
            /*cut=*/100);
  SetEphemerisSpan(kKindSlp98, kStart, kStart + 64);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  SeriesPositions p;
  p.v[kSeriesJupiter][0] = 42.0;
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun);
  // Outside the span: 380 and the positions untouched.
  EXPECT_EQ(EvaluateEphemeris(kKindSlp98, kStart - 1, jup, &p), 380);
  EXPECT_EQ(p.v[kSeriesJupiter][0], 42.0);
  EXPECT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 64.5, jup, &p), 380);
  // Record 0 is read whole; record 1 is cut short: 381 rather than the
  // positions of record 0 still in the buffer.
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 10, jup, &p), 0);
  EXPECT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 40, jup, &p), 381);
  // A span that starts before the file's first record: the record read
  // does not cover the date.
  ResetEphemerisCache();
  SetEphemerisSpan(kKindSlp98, kStart - 32, kStart + 32);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  EXPECT_EQ(EvaluateEphemeris(kKindSlp98, kStart - 10, jup, &p), 381);
  EXPECT_EQ(OpenEphemerisFile(kKindSlp98, (dir_ / "missing.eph").c_str()), 379);
}

TEST_F(EphemerisFileTest, FileRewrittenBetweenCallsIsReadAfresh) {
  const std::string path = Write("re.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0))});
  SetEphemerisSpan(kKindSlp98, kStart, kStart + 32);
  SeriesPositions p;
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 1.0 - 0.25, 1e-15);
  // Replaced by a file with other coefficients (another inode).
  const std::string other = Write("re2.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 5))});
  fs::rename(other, path);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 6.0 - 0.25, 1e-15);
}

// Written over in place (the same inode, other coefficients and one record
// more) while the records of the first content are kept: the next open
// reads afresh.
TEST_F(EphemerisFileTest, FileWrittenOverInPlaceIsReadAfresh) {
  const std::string path = Write("inplace.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0)),
                                                 Slp98Record(kStart + 32, JupiterStream(kKindSlp98, 1))});
  SetEphemerisSpan(kKindSlp98, kStart, kStart + 64);
  SeriesPositions p;
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 48, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 2.0 - 0.25, 1e-15);
  Write("inplace.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 7)),
                        Slp98Record(kStart + 32, JupiterStream(kKindSlp98, 8)),
                        Slp98Record(kStart + 64, JupiterStream(kKindSlp98, 9))});
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 8.0 - 0.25, 1e-15);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 48, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 9.0 - 0.25, 1e-15);
  // Removed: the open fails although records were kept.
  fs::remove(path);
  EXPECT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 379);
}

// The file replaced, or the next open made, on a thread other than the one
// that opened it first: the change is seen either way, once the thread that
// made it has been waited for.
TEST_F(EphemerisFileTest, FileReplacedOnAnotherThreadIsReadAfresh) {
  struct Case {
    const char* name;
    bool replaceElsewhere;
    bool openElsewhere;
  };
  const Case kCases[] = {
      {"replaced by another thread, opened by the first", true, false},
      {"replaced by the first thread, opened by another", false, true},
      {"both on another thread", true, true},
  };
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun);
  int round = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResetEphemerisCache();
    const std::string path = Write("thread.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0))});
    SetEphemerisSpan(kKindSlp98, kStart, kStart + 32);
    SeriesPositions p;
    ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
    ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
    ASSERT_NEAR(p.v[kSeriesJupiter][0], 1.0 - 0.25, 1e-15);
    // Several rounds: a change must be seen every time, not only the first.
    for (int k = 1; k <= 3; ++k, ++round) {
      const std::string other = Write("thread" + std::to_string(round) + ".eph",
                                      {Slp98Record(kStart, JupiterStream(kKindSlp98, k))});
      const auto replace = [&] { fs::rename(other, path); };
      if (c.replaceElsewhere) {
        std::thread(replace).join();
      } else {
        replace();
      }
      int16_t opened = -1;
      int16_t evaluated = -1;
      const auto open = [&] {
        opened = OpenEphemerisFile(kKindSlp98, path.c_str());
        evaluated = EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p);
      };
      if (c.openElsewhere) {
        std::thread(open).join();
      } else {
        open();
      }
      ASSERT_EQ(opened, 0);
      ASSERT_EQ(evaluated, 0);
      EXPECT_NEAR(p.v[kSeriesJupiter][0], k + 1.0 - 0.25, 1e-15) << "round " << k;
    }
  }
}

// A folder two levels above the file moved away and another put in its
// place: the same path names another file, read afresh.
TEST_F(EphemerisFileTest, FolderAboveReplacedIsReadAfresh) {
  fs::create_directories(dir_ / "g" / "f");
  fs::create_directories(dir_ / "h" / "f");
  const std::string path = Write("g/f/up.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0))});
  Write("h/f/up.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 6))});
  SetEphemerisSpan(kKindSlp98, kStart, kStart + 32);
  SeriesPositions p;
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun);
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 1.0 - 0.25, 1e-15);
  fs::rename(dir_ / "g", dir_ / "old");
  fs::rename(dir_ / "h", dir_ / "g");
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, path.c_str()), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 7.0 - 0.25, 1e-15);
}

// A relative path names another file once the working folder changes,
// without any change to either file.
TEST_F(EphemerisFileTest, RelativePathFollowsTheWorkingFolder) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  Write("a/rel.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0))});
  Write("b/rel.eph", {Slp98Record(kStart, JupiterStream(kKindSlp98, 3))});
  const fs::path before = fs::current_path();
  SetEphemerisSpan(kKindSlp98, kStart, kStart + 32);
  SeriesPositions p;
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun);
  fs::current_path(dir_ / "a");
  ASSERT_EQ(OpenEphemerisFile(kKindSlp98, "rel.eph"), 0);
  ASSERT_EQ(EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p), 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 1.0 - 0.25, 1e-15);
  fs::current_path(dir_ / "b");
  const int16_t opened = OpenEphemerisFile(kKindSlp98, "rel.eph");
  const int16_t evaluated = EvaluateEphemeris(kKindSlp98, kStart + 16, jup, &p);
  fs::current_path(before);
  ASSERT_EQ(opened, 0);
  ASSERT_EQ(evaluated, 0);
  EXPECT_NEAR(p.v[kSeriesJupiter][0], 4.0 - 0.25, 1e-15);
}

TEST_F(EphemerisFileTest, Slp98Boundaries) {
  double first = 0;
  double last = 0;
  int16_t message = 0;
  const std::string one = Write("one.b98", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0))});
  EXPECT_EQ(GetSLP98Boundaries(one.c_str(), &first, &last, &message), 0);
  EXPECT_EQ(first, kStart);
  EXPECT_EQ(last, kStart + 32);

  const std::string three =
      Write("three.b98", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0)),
                          Slp98Record(kStart + 32, JupiterStream(kKindSlp98, 0)),
                          Slp98Record(kStart + 64, JupiterStream(kKindSlp98, 0))});
  EXPECT_EQ(GetSLP98Boundaries(three.c_str(), &first, &last, &message), 0);
  EXPECT_EQ(first, kStart);
  EXPECT_EQ(last, kStart + 96);

  first = last = -7;
  EXPECT_EQ(GetSLP98Boundaries((dir_ / "none.b98").c_str(), &first, &last, &message), 1);
  EXPECT_EQ(message, 379);
  // Shorter than one record: nothing to read, 5822 and no boundaries.
  const std::string tiny = Write("tiny.b98", {Slp98Record(kStart, JupiterStream(kKindSlp98, 0))}, 5000);
  message = 0;
  EXPECT_EQ(GetSLP98Boundaries(tiny.c_str(), &first, &last, &message), 1);
  EXPECT_EQ(message, 5822);
  EXPECT_EQ(first, -7);
}

// A damaged record header must not send the subinterval index outside the
// coefficient table: each record's span is checked against its place in the
// file, on both kinds, and the date fails with 381 as an uncovering record.
TEST_F(EphemerisFileTest, DamagedRecordSpansAreRefused) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    double start, end;  // of record 1; end only for BdL
    bool bdlOnly;
  };
  const Case kCases[] = {
      {"absurd start and end", -1e12, 1e12, false},
      {"end before start", kStart + 32, kStart + 20, true},
      {"end a year after the start", kStart + 32, kStart + 400, true},
      {"start not a number", nan, kStart + 64, false},
      {"start far from its place", kStart + 3200, kStart + 3232, false},
  };
  const SeriesSet jup = Bit(kSeriesJupiter) | Bit(kSeriesSun) | Bit(kSeriesMercury) | Bit(kSeriesMoon);
  for (int16_t kind : {kKindBdL, kKindSlp98}) {
    for (const Case& c : kCases) {
      if (c.bdlOnly && kind != kKindBdL) continue;
      SCOPED_TRACE(std::string(c.name) + (kind == kKindBdL ? " (BdL)" : " (SLP98)"));
      ResetEphemerisCache();
      const auto record = [&](double start, double end, int r) {
        return kind == kKindBdL ? BdLRecord(start, end, JupiterStream(kind, r))
                                : Slp98Record(start, JupiterStream(kind, r));
      };
      const std::string path =
          Write("damaged.eph", {record(kStart, kStart + 32, 0), record(c.start, c.end, 1)});
      SetEphemerisSpan(kind, kStart, kStart + 64);
      ASSERT_EQ(OpenEphemerisFile(kind, path.c_str()), 0);
      SeriesPositions p;
      EXPECT_EQ(EvaluateEphemeris(kind, kStart + 10, jup, &p), 0);  // record 0 is sound
      EXPECT_EQ(EvaluateEphemeris(kind, kStart + 40, jup, &p), 381);
      EXPECT_EQ(EvaluateEphemeris(kind, kStart + 63.5, jup, &p), 381);
    }
  }
}

TEST_F(EphemerisFileTest, Slp98BoundariesOfDamagedFilesAreRefused) {
  struct Case {
    const char* name;
    double first, last;  // starts of the first and the last record
  };
  const Case kCases[] = {
      {"first not a number", std::nan(""), kStart},
      {"last beyond the calendar", kStart, 1e300},
      {"first before the calendar", -1e12, kStart},
      {"last before first", kStart + 64, kStart},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        Write("bad.b98", {Slp98Record(c.first, JupiterStream(kKindSlp98, 0)),
                          Slp98Record(c.last, JupiterStream(kKindSlp98, 1))});
    double first = -7, last = -7;
    int16_t message = 0;
    EXPECT_EQ(GetSLP98Boundaries(path.c_str(), &first, &last, &message), 1);
    EXPECT_EQ(message, 5822);
    EXPECT_EQ(first, -7);
    EXPECT_EQ(last, -7);
  }
}

}  // namespace
