// Positions of 10,000 asteroids for one chart date: ComputeACObjectPosition
// against libnova's ln_get_ell_body_equ_coords on the same elements. The
// ratio of the two processor times, timed in turn, is the figure to watch
// (counter "ratio", goal: 7 or more). The Sun
// comes from a fixed vector, as it does from the ephemeris file once per
// chart date; libnova computes the Earth (VSOP87) for every object, which is
// its own way of doing the same work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <libnova/elliptic_motion.h>
#include <libnova/ln_types.h>

#include "helvo.h"
#include "orbits/sunsource.h"
#include "interleave.h"

namespace {

constexpr int kAsteroids = 10000;
constexpr double kChartJd = 2459017.5;  // 2020-06-17 0h UT

struct Elements {
  double block[9];  // M, a, q, e, peri, node, incl, T, epoch
};

// Main-belt-like orbits spread over the usual ranges, reproducible.
std::vector<Elements> MakeAsteroids() {
  std::vector<Elements> out(kAsteroids);
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (Elements& e : out) {
    e.block[0] = 360.0 * next();          // M
    e.block[1] = 2.0 + 1.5 * next();      // a
    e.block[2] = 0.0;
    e.block[3] = 0.3 * next();            // e
    e.block[4] = 360.0 * next();          // peri
    e.block[5] = 360.0 * next();          // node
    e.block[6] = 30.0 * next();           // incl
    e.block[7] = 0.0;
    e.block[8] = 2459000.5;               // epoch
  }
  return out;
}

int16_t FixedSun(double, const char*, double xyz[3]) {
  xyz[0] = 0.070946909671;
  xyz[1] = 0.929902849216;
  xyz[2] = 0.403108197924;
  return 0;
}

double HelvoPass(const std::vector<Elements>& asteroids) {
  ObservingSite site{};
  double sum = 0;
  for (const Elements& e : asteroids) {
    float ra, dec, x, y, mag;
    double distance;
    ComputeACObjectPosition(1, 0, e.block, 10.0f, 0.15f, 0, kChartJd, &site, 0.5, 0.2, 1.0, 0.0,
                            0, 1.0156, "bench.bdl", &ra, &dec, &x, &y, &mag, &distance);
    sum += ra;
  }
  return sum;
}

std::vector<ln_ell_orbit> LibnovaOrbits(const std::vector<Elements>& asteroids) {
  std::vector<ln_ell_orbit> orbits(asteroids.size());
  for (size_t i = 0; i < asteroids.size(); ++i) {
    const double* b = asteroids[i].block;
    ln_ell_orbit& o = orbits[i];
    o.a = b[1];
    o.e = b[3];
    o.i = b[6];
    o.w = b[4];
    o.omega = b[5];
    o.n = 0.9856076686 / (b[1] * std::sqrt(b[1]));  // degrees per day
    o.JD = b[8] - b[0] / o.n;                          // perihelion passage
  }
  return orbits;
}

double LibnovaPass(std::vector<ln_ell_orbit>& orbits) {
  double sum = 0;
  for (ln_ell_orbit& o : orbits) {
    ln_equ_posn p;
    ln_get_ell_body_equ_coords(kChartJd, &o, &p);
    sum += p.ra;
  }
  return sum;
}

// Both passes timed in turn; counter "ratio" libnova / Helvo (goal at
// least 7).
void BM_HelvoAgainstLibnova(benchmark::State& state) {
  const std::vector<Elements> asteroids = MakeAsteroids();
  std::vector<ln_ell_orbit> orbits = LibnovaOrbits(asteroids);
  helvo::SetEarthSunSource(FixedSun);
  bench::Interleaved t;
  double sum = 0;
  for (auto _ : state) {
    t.Measured([&] { sum += HelvoPass(asteroids); });
    t.Baseline([&] { sum += LibnovaPass(orbits); });
  }
  benchmark::DoNotOptimize(sum);
  helvo::SetEarthSunSource(nullptr);
  t.Report(state, "ratio", true);
  state.SetItemsProcessed(state.iterations() * kAsteroids);
}
BENCHMARK(BM_HelvoAgainstLibnova)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv); }
