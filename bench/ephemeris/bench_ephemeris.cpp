// The Sun, Moon and eight planets at 10,000 dates from 1960 to 2058: Helvo's
// EphemerisBdLEquatorial on the shipped SLP98 file against ERFA with the
// fewest calls that give the same places (geocentric, J2000, corrected for
// light time), timed in turn in one run, with the dates once ascending and
// once in random order (ascending dates reuse a record already read).
//
// The ERFA baseline per date: eraEpv00 once (the Earth, and the Sun from
// it), eraPlan94 once per planet and eraMoon98 once, the light time taken
// from each body's velocity (first order: the second-order term is below
// 0.01" for every body here, far under ERFA's own error). Helvo does more
// (Pluto, phases, magnitudes and diameters), never less.
//
// Counter "ratio" is ERFA's processor time over Helvo's (goal at least 10
// in random order). Before timing, every place of both is compared: they
// must agree within ERFA's accuracy (eraPlan94's stated error, a few
// arcseconds to about 1' for the outer planets), else the benchmark fails.
#include <benchmark/benchmark.h>
#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/ephemeris.h"
#include "helvo.h"
#include "interleave.h"

namespace {

constexpr int kDates = 10000;
constexpr double kFirstUt = 2437000.5;  // 1960
constexpr double kLastUt = 2473000.5;   // 2058
constexpr double kC = 173.1446334844206;  // AU per day
constexpr double kArcsecPerRad = 206264.80624709636;
// ERFA's planet number by SolarSystemBody (0 the Sun, 8 Pluto, 9 the Moon).
constexpr int kErfaPlanet[10] = {0, 1, 2, 4, 5, 6, 7, 8, 0, 0};
// Largest disagreement allowed before the baseline counts as broken: ERFA's
// Plan94 reaches about 1' for Saturn and Uranus over this span.
constexpr double kAgreementArcsec = 120.0;
constexpr const char* kNames[10] = {"Sun",    "Mercury", "Venus",   "Mars", "Jupiter",
                                    "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};

const std::string& PathB98() {
  static const std::string path = std::string(KIVRA_DATA_DIR) + "/helvo.b98";
  return path;
}

std::vector<double> AscendingDates() {
  std::vector<double> d(kDates);
  for (int i = 0; i < kDates; ++i) d[i] = kFirstUt + (kLastUt - kFirstUt) * (i + 0.37) / kDates;
  return d;
}

std::vector<double> RandomDates() {
  std::vector<double> d = AscendingDates();
  std::mt19937 random(20261213);
  std::shuffle(d.begin(), d.end(), random);
  return d;
}

struct Places {
  double ra[10], dec[10];
};

double SpanFirst = 0;
double SpanLast = 0;

bool Helvo(double jd, Places* p) {
  double f[10], dia[10], mag[10], dist[10];
  int16_t message = 0;
  return EphemerisBdLEquatorial(1, SpanFirst, SpanLast, -1, jd, PathB98().c_str(), 1, p->ra,
                                p->dec, f, dia, mag, dist, &message) == 0;
}

void ToRaDec(const double v[3], double* ra, double* dec) {
  *ra = std::atan2(v[1], v[0]);
  *dec = std::atan2(v[2], std::hypot(v[0], v[1]));
}

// v - w * tau, then its direction.
void Retarded(const double v[3], const double w[3], double* ra, double* dec) {
  const double tau = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / kC;
  const double r[3] = {v[0] - w[0] * tau, v[1] - w[1] * tau, v[2] - w[2] * tau};
  ToRaDec(r, ra, dec);
}

void Erfa(double jd, Places* p) {
  const double mjd = jd - 2400000.5 + helvo::DeltaT(jd);
  double pvh[2][3], pvb[2][3];
  eraEpv00(2400000.5, mjd, pvh, pvb);
  // The Sun's barycentric velocity; the Earth's heliocentric position.
  double sunVelocity[3], toSun[3];
  for (int a = 0; a < 3; ++a) {
    sunVelocity[a] = pvb[1][a] - pvh[1][a];
    toSun[a] = -pvh[0][a];
  }
  Retarded(toSun, sunVelocity, &p->ra[0], &p->dec[0]);
  for (int b = 1; b <= 7; ++b) {
    double pv[2][3];
    eraPlan94(2400000.5, mjd, kErfaPlanet[b], pv);
    double v[3], w[3];
    for (int a = 0; a < 3; ++a) {
      v[a] = pv[0][a] - pvh[0][a];
      w[a] = pv[1][a] + sunVelocity[a];
    }
    Retarded(v, w, &p->ra[b], &p->dec[b]);
  }
  double pm[2][3];
  eraMoon98(2400000.5, mjd, pm);
  double w[3];
  for (int a = 0; a < 3; ++a) w[a] = pm[1][a] + pvb[1][a];
  Retarded(pm[0], w, &p->ra[9], &p->dec[9]);
}

double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double x = std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2) + std::sin(dec1) * std::sin(dec2);
  const double y = std::hypot(std::cos(dec2) * std::sin(ra1 - ra2),
                              std::cos(dec1) * std::sin(dec2) - std::sin(dec1) * std::cos(dec2) * std::cos(ra1 - ra2));
  return std::atan2(y, x);
}

// Both computed at every date; false (with the reason) when Helvo fails or
// the two disagree beyond ERFA's accuracy.
bool Agree(const std::vector<double>& dates, std::string* why) {
  double worst[10] = {};
  for (double jd : dates) {
    Places h, e;
    if (!Helvo(jd, &h)) {
      *why = "Helvo failed at JD " + std::to_string(jd);
      return false;
    }
    Erfa(jd, &e);
    for (int b = 0; b < 10; ++b) {
      if (b == 8) continue;
      worst[b] = std::fmax(worst[b], Separation(h.ra[b], h.dec[b], e.ra[b], e.dec[b]) * kArcsecPerRad);
    }
  }
  static bool printed = false;
  if (!printed) {
    printed = true;
    std::printf("largest Helvo - ERFA difference (arcsec):");
    for (int b = 0; b < 10; ++b) {
      if (b != 8) std::printf(" %s %.2f", kNames[b], worst[b]);
    }
    std::printf("\n");
  }
  for (int b = 0; b < 10; ++b) {
    if (worst[b] > kAgreementArcsec) {
      *why = std::string(kNames[b]) + " differs from ERFA by " + std::to_string(worst[b]) + "\"";
      return false;
    }
  }
  return true;
}

void BM_HelvoAgainstErfa(benchmark::State& state, bool random) {
  const std::vector<double> dates = random ? RandomDates() : AscendingDates();
  std::string why;
  if (!Agree(dates, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  bench::Interleaved t;
  Places p;
  bool ok = true;
  for (auto _ : state) {
    t.Baseline([&] {
      for (double jd : dates) {
        Erfa(jd, &p);
        benchmark::DoNotOptimize(p);
      }
    });
    t.Measured([&] {
      for (double jd : dates) {
        ok = Helvo(jd, &p) && ok;
        benchmark::DoNotOptimize(p);
      }
    });
  }
  if (!ok) {
    state.SkipWithError("Helvo failed while timed");
    return;
  }
  t.Report(state, "ratio", true);
  state.counters["helvo_us_per_date"] = state.counters["measured_us"] / kDates;
  state.counters["erfa_us_per_date"] = state.counters["baseline_us"] / kDates;
  state.SetItemsProcessed(state.iterations() * kDates);
}
BENCHMARK_CAPTURE(BM_HelvoAgainstErfa, ascending, false)
    ->Apply(bench::FiveRepetitions)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HelvoAgainstErfa, random_order, true)
    ->Apply(bench::FiveRepetitions)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int16_t message = 0;
  if (GetSLP98Boundaries(PathB98().c_str(), &SpanFirst, &SpanLast, &message) != 0) {
    std::fprintf(stderr, "cannot read %s (message %d)\n", PathB98().c_str(), message);
    return 1;
  }
  return bench::RunAll(argc, argv);
}
