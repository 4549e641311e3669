// Ten bodies at 10,000 dates: EphemerisBdLEquatorial on the SLP98 file
// against ERFA's eraPlan94 + eraMoon98 + eraEpv00 doing the same work
// (geocentric places of J2000 corrected for light time), with the largest
// error of each against DE405.
//
// The DE405 places come from the SLP98 file's coefficients evaluated with
// the light time iterated to convergence: check-ephemeris measured the file
// against DE405 itself to 0.00004" at most, far below both errors here.
// ERFA has no Pluto; its error covers the other nine bodies.
#include <benchmark/benchmark.h>
#include <erfa.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris/ephemeris.h"
#include "helvo.h"

namespace {

using namespace helvo;

constexpr int kDates = 10000;
constexpr double kFirstUt = 2437000.5;  // 1960
constexpr double kLastUt = 2473000.5;   // 2058
constexpr double kC = 173.1446334844206;  // AU per day
constexpr double kArcsecPerRad = 206264.80624709636;
// SolarSystemBody to series, and to ERFA's planet number (0 none).
constexpr int kSeries[10] = {kSeriesSun, 0, 1, 3, 4, 5, 6, 7, 8, kSeriesMoon};
constexpr int kErfaPlanet[10] = {0, 1, 2, 4, 5, 6, 7, 8, 0, 0};

const std::string& PathB98() {
  static const std::string path = std::string(KIVRA_DATA_DIR) + "/helvo.b98";
  return path;
}

std::vector<double> Dates() {
  std::vector<double> d(kDates);
  for (int i = 0; i < kDates; ++i) d[i] = kFirstUt + (kLastUt - kFirstUt) * (i + 0.37) / kDates;
  return d;
}

struct Places {
  double ra[10], dec[10];
};

double SpanFirst = 0;
double SpanLast = 0;

void Helvo(double jd, Places* p) {
  double f[10], dia[10], mag[10], dist[10];
  int16_t message = 0;
  EphemerisBdLEquatorial(1, SpanFirst, SpanLast, -1, jd, PathB98().c_str(), 1, p->ra, p->dec, f,
                         dia, mag, dist, &message);
}

void ToRaDec(const double v[3], double* ra, double* dec) {
  *ra = std::atan2(v[1], v[0]);
  *dec = std::atan2(v[2], std::hypot(v[0], v[1]));
}

// Heliocentric position of body b at TT (2400000.5 + mjd), ERFA.
void ErfaHelio(int b, double mjd, double out[3]) {
  if (b == 0) {
    out[0] = out[1] = out[2] = 0.0;
    return;
  }
  double pv[2][3];
  eraPlan94(2400000.5, mjd, kErfaPlanet[b], pv);
  for (int a = 0; a < 3; ++a) out[a] = pv[0][a];
}

void Erfa(double jd, Places* p) {
  const double mjd = jd - 2400000.5 + DeltaT(jd);
  double pvh[2][3], pvb[2][3];
  eraEpv00(2400000.5, mjd, pvh, pvb);
  for (int b = 0; b < 10; ++b) {
    if (b == 8) continue;
    double v[3];
    if (b == 9) {
      // Moon: geocentric at t - tau plus the Earth's motion over tau.
      double tau = 0.0;
      for (int k = 0; k < 2; ++k) {
        double pm[2][3], h2[2][3], b2[2][3];
        eraMoon98(2400000.5, mjd - tau, pm);
        eraEpv00(2400000.5, mjd - tau, h2, b2);
        for (int a = 0; a < 3; ++a) v[a] = pm[0][a] + b2[0][a] - pvb[0][a];
        tau = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / kC;
      }
    } else {
      double tau = 0.0;
      for (int k = 0; k < 3; ++k) {
        double h[3];
        ErfaHelio(b, mjd - tau, h);
        for (int a = 0; a < 3; ++a) v[a] = h[a] - pvh[0][a];
        tau = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / kC;
      }
    }
    ToRaDec(v, &p->ra[b], &p->dec[b]);
  }
}

// DE405 places through the file's coefficients, light time converged.
void Reference(double jd, Places* p) {
  const double x = jd + DeltaT(jd);
  SeriesPositions pos;
  EvaluateEphemeris(1, x, kAllSeries, &pos);
  const double* earth = pos.v[kSeriesEarth];
  for (int b = 0; b < 10; ++b) {
    const int q = kSeries[b];
    SeriesPositions at;
    double v[3] = {0, 0, 0};
    double t = x;
    for (int k = 0; k < 30; ++k) {
      EvaluateEphemeris(1, t, kAllSeries, &at);
      for (int a = 0; a < 3; ++a) v[a] = at.v[q][a] - earth[a];
      const double next = x - std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / kC;
      if (std::fabs(next - t) < 1e-13) break;
      t = next;
    }
    ToRaDec(v, &p->ra[b], &p->dec[b]);
  }
}

double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double x = std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2) + std::sin(dec1) * std::sin(dec2);
  const double y = std::hypot(std::cos(dec2) * std::sin(ra1 - ra2),
                              std::cos(dec1) * std::sin(dec2) - std::sin(dec1) * std::cos(dec2) * std::cos(ra1 - ra2));
  return std::atan2(y, x);
}

void BM_HelvoSlp98(benchmark::State& state) {
  const std::vector<double> dates = Dates();
  Places p;
  for (auto _ : state) {
    for (double jd : dates) {
      Helvo(jd, &p);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDates);
}
BENCHMARK(BM_HelvoSlp98)->Unit(benchmark::kMillisecond);

void BM_Erfa(benchmark::State& state) {
  const std::vector<double> dates = Dates();
  Places p;
  for (auto _ : state) {
    for (double jd : dates) {
      Erfa(jd, &p);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDates);
}
BENCHMARK(BM_Erfa)->Unit(benchmark::kMillisecond);

template <typename F>
double Seconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Summary() {
  const std::vector<double> dates = Dates();
  double worstHelvo[10] = {};
  double worstErfa[10] = {};
  for (double jd : dates) {
    Places h, e, r;
    Helvo(jd, &h);
    Erfa(jd, &e);
    Reference(jd, &r);
    for (int b = 0; b < 10; ++b) {
      worstHelvo[b] = std::fmax(worstHelvo[b], Separation(h.ra[b], h.dec[b], r.ra[b], r.dec[b]));
      if (b != 8) worstErfa[b] = std::fmax(worstErfa[b], Separation(e.ra[b], e.dec[b], r.ra[b], r.dec[b]));
    }
  }
  Places p;
  double tHelvo = 1e30, tErfa = 1e30;
  for (int round = 0; round < 3; ++round) {
    tHelvo = std::fmin(tHelvo, Seconds([&] { for (double jd : dates) Helvo(jd, &p); }));
    tErfa = std::fmin(tErfa, Seconds([&] { for (double jd : dates) Erfa(jd, &p); }));
  }
  const char* names[10] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus",
                           "Neptune", "Pluto", "Moon"};
  std::printf("\n%d dates, 10 bodies: Helvo %.1f ms, ERFA %.1f ms, ERFA / Helvo = %.1f\n", kDates,
              tHelvo * 1e3, tErfa * 1e3, tErfa / tHelvo);
  std::printf("max error against DE405 (arcsec):   Helvo SLP98      ERFA\n");
  double maxH = 0, maxE = 0;
  for (int b = 0; b < 10; ++b) {
    maxH = std::fmax(maxH, worstHelvo[b]);
    maxE = std::fmax(maxE, worstErfa[b]);
    if (b == 8) {
      std::printf("  %-8s %27.5f %9s\n", names[b], worstHelvo[b] * kArcsecPerRad, "-");
    } else {
      std::printf("  %-8s %27.5f %9.3f\n", names[b], worstHelvo[b] * kArcsecPerRad,
                  worstErfa[b] * kArcsecPerRad);
    }
  }
  std::printf("  all bodies %23.5f %9.3f\n", maxH * kArcsecPerRad, maxE * kArcsecPerRad);
}

}  // namespace

int main(int argc, char** argv) {
  int16_t message = 0;
  if (GetSLP98Boundaries(PathB98().c_str(), &SpanFirst, &SpanLast, &message) != 0) {
    std::fprintf(stderr, "cannot read %s (message %d)\n", PathB98().c_str(), message);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summary();
  return 0;
}
