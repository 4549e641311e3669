// Cost of a whole chart computation on a full-size SAO-like catalogue
// (259,000 stars, generated at start into a temporary folder, removed at the
// end) for 120, 20 and 2 degree fields, against two references timed in
// turn in the same run:
// - the lean loop: the library's own work written plainly (the same chunked
//   reads, magnitude stop, declination skip, projection, frame test and
//   append, listing the same stars): counter "loop_ratio" (goal 1.5);
// - a plain read of the zone bands the chart touches: counter "read_ratio".
// BM_EmptyChart times the fixed cost of a chart (stars off; grid, Milky Way,
// figures and horizon on): counter "chart_us" (goal at most 150).
#include <benchmark/benchmark.h>

#include <charconv>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "byte_writer.h"
#include "constants.h"
#include "helvo.h"
#include "outline_writer.h"
#include "sao_writer.h"
#include "interleave.h"
#include "state.h"

namespace {

constexpr double kDeg = helvo::kPi / 180.0;
constexpr int kStars = 259000;

// The catalogue folder, made once: stars uniform on the sphere, magnitudes
// rising toward the faint end as in the SAO (most stars 8 to 9.5).
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "helvo-bench-XXXXXX").string();
    std::string path = mkdtemp(pattern.data());
    std::mt19937 random(1234567);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<writers::SaoZoneStar> stars(kStars);
    for (int i = 0; i < kStars; ++i) {
      writers::SaoZoneStar& s = stars[i];
      s.sao = i + 1;
      s.ra = static_cast<float>(unit(random) * 2 * helvo::kPi * 0.999999);
      s.dec = static_cast<float>(std::asin(2 * unit(random) - 1));
      // N(<m) grows by about 10^(0.4 m): invert on 0..9.5.
      const double m = std::log10(1 + unit(random) * (std::pow(10.0, 0.4 * 10.0) - 1)) / 0.4 - 0.5;
      s.magnitude10 = static_cast<int8_t>(std::lround(std::fmin(m, 9.5) * 10));
      s.spectrum = static_cast<uint8_t>(1 + i % 15);
    }
    if (!writers::WriteSaoCatalogue(path, stars)) std::abort();
    // A Milky Way of 2000 entries along a tilted great circle.
    std::vector<std::pair<float, float>> outline;
    for (int k = 0; k < 1000; ++k) {
      const double a = k * 2 * helvo::kPi / 1000;
      outline.push_back({static_cast<float>(std::fmod(a + 2 * helvo::kPi, 2 * helvo::kPi)),
                         static_cast<float>(0.5 * std::sin(a) + 0.1)});
    }
    outline.push_back({writers::kContourEnd, 0});
    for (int k = 0; k < 998; ++k) {
      const double a = k * 2 * helvo::kPi / 998;
      outline.push_back({static_cast<float>(a), static_cast<float>(0.5 * std::sin(a) - 0.2)});
    }
    outline.push_back({writers::kContourEnd, 0});
    if (!writers::WriteFileAtomic(path + "/helvo.mkw", writers::MilkyWayBytes(outline))) std::abort();
    // Dated an hour back, as the files of an installed catalogue are: the
    // library keeps what it read from a file whose time lies well behind
    // (and reads again a file changed a moment ago).
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      std::filesystem::last_write_time(entry.path(), anHourAgo);
    }
    std::filesystem::last_write_time(path, anHourAgo);
    std::printf("fixture: %d stars in %s, dated an hour back\n", kStars, path.c_str());
    // The fixture is never kept: it goes when the run ends.
    // (A plain buffer: the handler runs after this string is destroyed.)
    static char removeAtExit[4096];
    std::snprintf(removeAtExit, sizeof removeAtExit, "%s", path.c_str());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return path;
  }();
  return folder;
}

struct ChartRun {
  ChartParameters p{};
  ObservingSite site{};
  std::vector<DrawnObject> objects = std::vector<DrawnObject>(32000);
  std::vector<double> grid = std::vector<double>(32000), constellations = std::vector<double>(32000),
                      horizon = std::vector<double>(32000), milkyWay = std::vector<double>(32000);

  explicit ChartRun(double fieldDeg, bool stars = true) {
    std::snprintf(p.catalogFolder, sizeof p.catalogFolder, "%s", Folder().c_str());
    p.centreRa = static_cast<float>(6.0 * 15 * kDeg);
    p.centreDec = static_cast<float>(20 * kDeg);
    p.field = static_cast<float>(fieldDeg * kDeg);
    p.halfWidth = 1.0f;
    p.halfHeight = 0.75f;
    p.aspect = 1.0f;
    p.saoOn = stars ? 1 : 0;
    // A 120 deg chart holds more stars than a 16-bit list can count: it is
    // drawn to magnitude 7 (about 7,000 stars), the narrower ones to the end.
    p.starLimit = fieldDeg > 60 ? 7.0f : 1000.0f;
    p.deepSkyLimit = 1000.0f;
    p.objectCapacity = 32000;
    p.gridCapacity = p.constellationCapacity = p.horizonCapacity = p.milkyWayCapacity = 32000;
    site.latitude = 45 * kDeg;
  }
  int16_t Run() {
    p.messageNumber = -1;
    return ComputeObjectsPositions(&p, 1.5, 2000.0, &site, objects.data(), grid.data(),
                                   constellations.data(), horizon.data(), milkyWay.data());
  }
};

// Reads every band of the last chart's zone mask the plain way: open each
// hour file once, read its offset table, read each band's count and records
// in one read, close. Returns the bytes read.
size_t PlainRead(const int32_t (&mask)[24][18]) {
  size_t total = 0;
  std::vector<unsigned char> buffer;
  for (int hour = 0; hour < 24; ++hour) {
    int fd = -1;
    unsigned char header[220];
    for (int band = 0; band < 18; ++band) {
      if (mask[hour][band] == 0) continue;
      if (fd < 0) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s/helvo.s%02d", Folder().c_str(), hour);
        fd = open(path, O_RDONLY);
        if (fd < 0) std::abort();
        if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) std::abort();
        total += sizeof header;
      }
      int32_t offset;
      std::memcpy(&offset, header + 148 + 4 * band, 4);
      unsigned char countBytes[2];
      if (pread(fd, countBytes, 2, offset) != 2) std::abort();
      const int count = static_cast<int16_t>(countBytes[0] | (countBytes[1] << 8));
      buffer.resize(static_cast<size_t>(count) * 13);
      if (pread(fd, buffer.data(), buffer.size(), offset + 2) != static_cast<ssize_t>(buffer.size())) std::abort();
      total += buffer.size() + 2;
    }
    if (fd >= 0) close(fd);
  }
  return total;
}

float LittleF32(const unsigned char* p) {
  float value;
  std::memcpy(&value, p, 4);
  return value;
}

// The lean loop: exactly the work the library's fill must do, written
// plainly. Each hour file the mask touches opened once and its offset table
// read; per band of the mask its count, then its records in reads of 1,024
// (as the library reads them), each decoded; the magnitude limit ends the
// band (a band is stored brightest first); a star farther in declination
// from the centre than the frame's corner is skipped unprojected; the rest
// projected about the chart centre with libm (azimuthal equidistant, Snyder
// 1987, eq. 25-2 to 25-4), tested against the frame and appended with the
// fields the fill sets. Returns the records appended.
size_t LeanLoop(const int32_t (&mask)[24][18], const ChartParameters& p,
                std::vector<DrawnObject>& out) {
  constexpr int kPerRead = 1024;
  out.clear();
  static unsigned char buffer[kPerRead * 13];
  const double ra0 = p.centreRa, dec0 = p.centreDec;
  const double sinDec0 = std::sin(dec0), cosDec0 = std::cos(dec0);
  const double sinRot = std::sin(p.rotation), cosRot = std::cos(p.rotation);
  const double scale = 2 / static_cast<double>(p.field);
  const double reach = std::hypot(p.halfWidth, p.halfHeight) * p.field / 2 + 1e-6;
  const bool screen = reach < helvo::kPi;
  for (int hour = 0; hour < 24; ++hour) {
    int fd = -1;
    unsigned char header[220];
    for (int band = 0; band < 18; ++band) {
      if (mask[hour][band] == 0) continue;
      if (fd < 0) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s/helvo.s%02d", Folder().c_str(), hour);
        fd = open(path, O_RDONLY);
        if (fd < 0) std::abort();
        if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) std::abort();
      }
      int32_t offset;
      std::memcpy(&offset, header + 148 + 4 * band, 4);
      unsigned char countBytes[2];
      if (pread(fd, countBytes, 2, offset) != 2) std::abort();
      const int count = static_cast<int16_t>(countBytes[0] | (countBytes[1] << 8));
      bool fainter = false;
      for (int first = 0; first < count && !fainter; first += kPerRead) {
        const int chunk = std::min(kPerRead, count - first);
        const ssize_t bytes = static_cast<ssize_t>(chunk) * 13;
        if (pread(fd, buffer, static_cast<size_t>(bytes), offset + 2 + 13L * first) != bytes) std::abort();
        for (int i = 0; i < chunk; ++i) {
          const unsigned char* r = buffer + 13 * i;
          const double magnitude = static_cast<int8_t>(r[11]) / 10.0;
          if (magnitude > p.starLimit) {
            fainter = true;
            break;
          }
          const double ra = LittleF32(r + 3), dec = LittleF32(r + 7);
          if (screen && std::fabs(dec - dec0) > reach) continue;
          const double cosDec = std::cos(dec), sinDec = std::sin(dec);
          const double cosDra = std::cos(ra - ra0), sinDra = std::sin(ra - ra0);
          const double cosC = sinDec0 * sinDec + cosDec0 * cosDec * cosDra;
          const double c = std::acos(std::fmax(-1.0, std::fmin(1.0, cosC)));
          const double k = c > 0 ? c / std::sin(c) * scale : scale;
          const double e = -k * cosDec * sinDra;
          const double n = k * (cosDec0 * sinDec - sinDec0 * cosDec * cosDra);
          const double x = e * cosRot - n * sinRot, y = e * sinRot + n * cosRot;
          if (std::fabs(x) > p.halfWidth || std::fabs(y) > p.halfHeight) continue;
          DrawnObject o{};
          o.x = static_cast<float>(x);
          o.y = static_cast<float>(y);
          o.kind = KindStar;
          o.source = SourceSao;
          o.ra = static_cast<float>(ra);
          o.dec = static_cast<float>(dec);
          o.size1 = static_cast<int16_t>(std::floor(23.0 - magnitude));
          o.magnitude = static_cast<float>(magnitude);
          o.size2 = static_cast<int16_t>(r[12] & 0x0F);
          o.code = r[12];
          std::memcpy(o.name, "SAO ", 4);
          uint16_t low;
          std::memcpy(&low, r + 1, 2);
          std::to_chars(o.name + 4, o.name + sizeof o.name - 1, static_cast<int8_t>(r[0]) * 10000 + low);
          out.push_back(o);
        }
      }
    }
    if (fd >= 0) close(fd);
  }
  return out.size();
}

// The chart's list against the lean loop and the plain read of the same
// zones, timed in turn (the thread's processor time, system time of the
// reads included: the files stay in the page cache). Counters "loop_ratio"
// (chart / lean loop, goal at most 1.5) and "read_ratio" (chart / plain
// read). The lean loop must list the same stars, else the run fails.
void BM_ComputeObjectsPositions(benchmark::State& state) {
  ChartRun chart(static_cast<double>(state.range(0)));
  if (chart.Run() != 0) {
    state.SkipWithError("chart failed");
    return;
  }
  int32_t mask[24][18];
  std::memcpy(mask, helvo::ChartState().zoneMask, sizeof mask);
  std::vector<DrawnObject> looped;
  looped.reserve(32000);
  if (static_cast<int>(LeanLoop(mask, chart.p, looped)) != chart.p.starCount) {
    state.SkipWithError("the lean loop and the chart list different stars");
    return;
  }
  bench::Interleaved loop;
  double plain = 0;
  size_t bytes = 0;
  bool ok = true;
  for (auto _ : state) {
    loop.Measured([&] { ok = chart.Run() == 0 && ok; });
    loop.Baseline([&] { benchmark::DoNotOptimize(LeanLoop(mask, chart.p, looped)); });
    plain += bench::CpuSecondsOf([&] { bytes = PlainRead(mask); });
  }
  if (!ok) {
    state.SkipWithError("chart failed while timed");
    return;
  }
  loop.Report(state, "loop_ratio");
  int zones = 0;
  for (auto& hour : mask) for (int flag : hour) zones += flag;
  state.counters["stars"] = chart.p.starCount;
  state.counters["zones"] = zones;
  state.counters["plain_read_us"] = plain / static_cast<double>(state.iterations()) * 1e6;
  state.counters["read_ratio"] = loop.measured / plain;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// A chart with its stars off: the zone mask, grid, constellation figures,
// horizon and Milky Way, whatever the catalogue; counter "chart_us" in the
// thread's processor time (goal at most 150 microseconds up to 180 degrees).
void BM_EmptyChart(benchmark::State& state) {
  ChartRun chart(static_cast<double>(state.range(0)), false);
  if (chart.Run() != 0) {
    state.SkipWithError("chart failed");
    return;
  }
  double chartSeconds = 0;
  bool ok = true;
  for (auto _ : state) chartSeconds += bench::CpuSecondsOf([&] { ok = chart.Run() == 0 && ok; });
  if (!ok) {
    state.SkipWithError("chart failed while timed");
    return;
  }
  state.counters["chart_us"] = chartSeconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["grid_values"] = chart.p.gridCount;
  state.counters["milky_way_values"] = chart.p.milkyWayCount;
}

BENCHMARK(BM_ComputeObjectsPositions)->Arg(120)->Arg(20)->Arg(2)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyChart)->Arg(180)->Arg(120)->Arg(20)->Arg(2)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv); }
