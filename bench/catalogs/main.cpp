// The UCAC2 and USNO chart fills of a 1 and a 5 degree field near the
// galactic centre (RA 17h45m, Dec -29), with fixtures of realistic density
// generated at start for the touched zones only (UCAC2 about 48 million stars
// over the sky, USNO-A about 500 million, both three times denser here),
// against a plain read of the same byte ranges in the same run. The counter
// "ratio" is fill time / plain read time, both in the thread's processor time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalog_common.h"
#include "catalog_writers.h"
#include "coordinates.h"
#include "fills.h"
#include "state.h"
#include "usno.h"
#include "interleave.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kRaDeg = 266.25, kDecDeg = -29.0;
constexpr double kUcac2PerDeg2 = 3 * 48e6 / 41253.0;
constexpr double kUsnoPerDeg2 = 3 * 500e6 / 41253.0;

std::string g_folder;
std::vector<DrawnObject> g_objects;

void SetChart(double fieldDeg) {
  helvo::LastChartState& s = helvo::ChartState();
  s.geometry = {kRaDeg * kPi / 180, kDecDeg * kPi / 180, fieldDeg * kPi / 180, 1.0, 1.0, 0.0, 0};
  s.starLimit = 14.0;
  s.epoch = 2025.0;
  helvo::BuildZoneMask();
}

// Stars uniform over a box of the sky; star counts grow by a factor 10^0.35
// per magnitude up to the catalogue's limit near 21 (a Milky Way field).
template <typename Make>
void Scatter(double raMin, double raMax, double decMin, double decMax, double perDeg2, Make make) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0, 1);
  const double area = (raMax - raMin) * (std::sin(decMax * kPi / 180) - std::sin(decMin * kPi / 180)) * 180 / kPi;
  const long n = static_cast<long>(area * perDeg2);
  for (long i = 0; i < n; ++i) {
    const double ra = raMin + (raMax - raMin) * u(random);
    const double sd = std::sin(decMin * kPi / 180) + u(random) * (std::sin(decMax * kPi / 180) - std::sin(decMin * kPi / 180));
    const double mag = std::max(6.0, 21.0 + std::log10(u(random) + 1e-12) / 0.35);
    make(ra, std::asin(sd) * 180 / kPi, mag);
  }
}

void BuildFixtures() {
  g_folder = (std::filesystem::temp_directory_path() / "kivra_bench_catalogs").string();
  std::filesystem::create_directories(g_folder + "/usno");
  std::filesystem::create_directories(g_folder + "/ucac2");
  helvo::ChartState().usnoFolder = g_folder + "/usno";
  helvo::ChartState().usnoFolderAlt = g_folder + "/usno";
  helvo::ChartState().ucac2Folder = g_folder + "/ucac2";
  // The 5 degree field covers the 1 degree one: build its zones and slices.
  SetChart(5.0);
  std::vector<writers::Ucac2Star> ucac;
  int32_t number = 1;
  for (int band = 0; band < 18; ++band) {
    if (!helvo::ChartState().zoneMask[17][band]) continue;
    const double decMax = 90 - 10.0 * band, decMin = decMax - 10;
    Scatter(255, 270, decMin, decMax, kUcac2PerDeg2, [&](double ra, double dec, double mag) {
      writers::Ucac2Star s;
      s.number = number++;
      s.raMas = static_cast<int32_t>(ra * 3600000);
      s.decMas = static_cast<int32_t>(dec * 3600000);
      s.magnitude100 = static_cast<int16_t>(mag * 100);
      s.pmRa10 = 50;
      ucac.push_back(s);
    });
  }
  writers::WriteUcac2(g_folder + "/ucac2", ucac, false);
  std::vector<std::vector<writers::UsnoStar>> zones(24);
  for (const helvo::UsnoSlice& slice : helvo::UsnoSlicesOfChart()) {
    const double raMin = slice.slot * 3.75, decMin = slice.zone * 7.5 - 90;
    Scatter(raMin, raMin + 3.75, decMin, decMin + 7.5, kUsnoPerDeg2, [&](double ra, double dec, double mag) {
      zones[slice.zone].push_back({static_cast<int32_t>(ra * 360000), static_cast<int32_t>((dec + 90) * 360000),
                                   writers::PackUsnoMagnitudes(1, static_cast<int>(mag * 10), static_cast<int>(mag * 10 - 5))});
    });
  }
  for (int z = 0; z < 24; ++z) {
    if (!zones[z].empty()) writers::WriteUsnoZone(g_folder + "/usno", z, zones[z]);
  }
  g_objects.resize(4000000);
}

void ResetList() { helvo::Lists().objects = {g_objects.data(), static_cast<int32_t>(g_objects.size()), 0}; }

// The thread's processor time (system time of the reads included): the
// machine is shared, and the files stay in the page cache.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The byte ranges the fills read, read plainly with one call each.
double PlainRead(bool usno) {
  const double start = CpuSeconds();
  std::vector<unsigned char> bytes;
  if (usno) {
    for (const helvo::UsnoSlice& slice : helvo::UsnoSlicesOfChart()) {
      char name[32];
      std::snprintf(name, sizeof name, "/usno/ZONE%04d", 75 * slice.zone);
      // Slice bounds from the accelerator, as the fill finds them.
      FILE* acc = std::fopen((g_folder + name + std::string(".ACC")).c_str(), "rb");
      double hour = 0;
      long first = 0, count = 0;
      for (int s = 0; s <= slice.slot; ++s) {
        if (std::fscanf(acc, "%lf %ld %ld", &hour, &first, &count) != 3) break;
      }
      std::fclose(acc);
      const int fd = ::open((g_folder + name + std::string(".CAT")).c_str(), O_RDONLY);
      helvo::ReadRange(fd, (first - 1) * 12, static_cast<size_t>(count) * 12, bytes);
      benchmark::DoNotOptimize(bytes.data());
      ::close(fd);
    }
  } else {
    const auto& mask = helvo::ChartState().zoneMask;
    for (int h = 0; h < 24; ++h) {
      char name[32];
      std::snprintf(name, sizeof name, "/ucac2/UCAC2_%02d.DAT", h);
      const int fd = ::open((g_folder + name).c_str(), O_RDONLY);
      for (int b = 0; b < 18; ++b) {
        if (!mask[h][b] || fd < 0) continue;
        unsigned char entry[8];
        helvo::ReadRange(fd, 8 + 8 * b, 8, entry);
        int32_t offset, count;
        std::memcpy(&offset, entry, 4);
        std::memcpy(&count, entry + 4, 4);
        helvo::ReadRange(fd, offset, static_cast<size_t>(count) * 48, bytes);
        benchmark::DoNotOptimize(bytes.data());
      }
      if (fd >= 0) ::close(fd);
    }
  }
  return CpuSeconds() - start;
}

void BM_Fill(benchmark::State& state, bool usno) {
  SetChart(static_cast<double>(state.range(0)));
  double fill = 0, plain = 0;
  int32_t placed = 0;
  for (auto _ : state) {
    ResetList();
    const double start = CpuSeconds();
    const int16_t result = usno ? helvo::FillUsnoStars(0, placed) : helvo::FillUcac2Stars(1, placed);
    fill += CpuSeconds() - start;
    if (result != 0) state.SkipWithError("fill failed");
    plain += PlainRead(usno);
  }
  state.counters["placed"] = placed;
  state.counters["ratio"] = plain > 0 ? fill / plain : 0;
}

}  // namespace

int main(int argc, char** argv) {
  BuildFixtures();
  benchmark::RegisterBenchmark("UCAC2 chart", BM_Fill, false)->Arg(1)->Arg(5)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("USNO chart", BM_Fill, true)->Arg(1)->Arg(5)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMillisecond);
  const int result = bench::RunAll(argc, argv);
  std::filesystem::remove_all(g_folder);
  return result;
}
