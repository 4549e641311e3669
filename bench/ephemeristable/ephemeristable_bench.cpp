// EphemerisTable::Compute for the Sun, the Moon, the eight planets, one
// asteroid and one comet, 1000 rows each at 6-hour steps, and in the same run
// a plain loop making the same library calls: the place of each row with its
// parallax, the three places of each date with RiseSet, and the Moon's three
// checks of its events. The counter "ratio" is the table's time over the
// plain loop's (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstring>

#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "solarsystem/EphemerisTable.h"
#include "interleave.h"

namespace {

using namespace EphemerisTable;

constexpr double kFrom = 2453371.5;  // 2005-01-01 0 h
// In days, so 0.25 is the 6 hours that MakeRequest passes as text. The plain loop steps by this
// constant and the table by that text, so the two must change together or the ratio compares
// different work.
constexpr double kStep = 0.25;
constexpr int kRows = 1000;

// Answers at once with Ok, so a message raised during a run cannot hold up the timing.
class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox&) override { return System::Answer::Ok; }
};

AcRecord Vesta() {
  AcRecord r{};
  r.inUse = 1;
  r.isAsteroid = 1;
  std::strcpy(r.name, "Vesta");
  r.number = 4;
  r.meanAnomaly = 341.0, r.semiMajorAxis = 2.3617, r.eccentricity = 0.0895, r.argPerihelion = 150.0;
  r.node = 103.9, r.inclination = 7.13, r.epoch = 2451545.0, r.h = 3.2f, r.g = 0.32f;
  return r;
}

// Fields left unset, such as meanAnomaly, semiMajorAxis and isAsteroid, stay zero from the value
// initialisation. PlainLoop still passes them on in its nine elements.
AcRecord Halley() {
  AcRecord r{};
  r.inUse = 1;
  std::strcpy(r.name, "1P/Halley");
  r.perihelion = 0.5871, r.eccentricity = 0.9673, r.argPerihelion = 111.85, r.node = 58.14;
  r.inclination = 162.24, r.perihelionTime = 2446470.95, r.epoch = 2446470.5, r.h = 5.5f, r.g = 8.0f;
  r.magnitudeLaw = 1;
  return r;
}

Context MakeContext() {
  Context c;
  c.site = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
  c.fileKind = 0;
  // The range has to cover one day more than the rows on either side, because the rise and set
  // work also asks for the places of the day before and the day after.
  c.firstJd = 2446768.5;
  c.lastJd = 2455216.5;
  c.firstYear = 1987;
  c.lastYear = 2009;
  c.path = QFile::encodeName(QStringLiteral(KIVRA_REPO_DATA "/helvo.bdl"));
  for (int i = 0; i < 10; ++i) c.bodyNames << QStringLiteral("Body %1").arg(i);
  c.field = 0.5;
  return c;
}

Request MakeRequest() {
  Request r;
  r.bodies.fill(true);
  r.asteroid = r.comet = true;
  r.asteroidObject = {Vesta(), QStringLiteral("(4) Vesta")};
  r.cometObject = {Halley(), QStringLiteral("1P/Halley")};
  r.fromText = QString::number(kFrom, 'f', 2);
  // Rows count from 0, so the last one lies 999 steps after the first: 2453371.5 + 249.75 =
  // 2453621.25. Two decimals hold quarter days exactly.
  r.toText = QString::number(kFrom + (kRows - 1) * kStep, 'f', 2);
  r.stepText = QStringLiteral("6");
  r.unit = 2;
  return r;
}

// The library calls of the table and nothing else.
int PlainLoop(const Context& c, const Request& r) {
  double ra[10], dec[10], lit[10], dia[10], mag[10], dist[10];
  int16_t message = 0;
  int calls = 0;
  // Numbers below 10 index the ephemeris arrays, 10 is the asteroid and any other number the
  // comet. An ephemeris call fills the arrays for all ten bodies and one entry is picked out, so
  // asking for a single body costs the full set.
  auto place = [&](int body, double jd, double& pra, double& pdec, double& pdist) {
    if (body < 10) {
      EphemerisBdLEquatorial(c.fileKind, c.firstJd, c.lastJd, -1, jd, c.path.constData(), 1, ra, dec, lit, dia, mag,
                             dist, &message);
      pra = ra[body], pdec = dec[body], pdist = dist[body];
    } else {
      const AcRecord& a = body == 10 ? r.asteroidObject.record : r.cometObject.record;
      const double el[9] = {a.meanAnomaly, a.semiMajorAxis, a.perihelion, a.eccentricity, a.argPerihelion,
                            a.node,        a.inclination,   a.perihelionTime, a.epoch};
      // The asteroid and comet routine writes its coordinates as float; they are widened to double
      // below so that both branches return the same types.
      float fra = 0, fdec = 0, x = 0, y = 0, fmag = 0;
      ComputeACObjectPosition(a.isAsteroid, 0, el, a.h, a.g, a.magnitudeLaw, jd, &c.site, c.centreRa, c.centreDec,
                              c.field, c.rotation, c.mirror, c.sunDistance, c.path.constData(), &fra, &fdec, &x, &y,
                              &fmag, &pdist);
      pra = fra, pdec = fdec;
    }
    ++calls;
  };
  for (int body : kBodyOrder) {
    // Matches no day of the month and is reset for each body, so the first row always runs the
    // daily part.
    int16_t lastDay = -1;
    for (int k = 0; k < kRows; ++k) {
      const double jd = kFrom + k * kStep;
      ChartDate d{};
      JulianDay2Date(jd, 1, &d);
      double pra = 0, pdec = 0, pdist = 0, tra = 0, tdec = 0;
      place(body, jd, pra, pdec, pdist);
      Parallax(&c.site, pdist, SideralTime(&d, &c.site), pra, pdec, &tra, &tdec);
      // Four rows share a date, so the 1000 rows run this part 250 times per body. Comparing the
      // day of the month is enough at 6-hour steps.
      if (d.day != lastDay) {
        lastDay = d.day;
        ChartDate day = d;
        day.hour = day.minute = 0;
        day.seconds = 0;
        const double jd0 = Date2JulianDay(&day);
        double r3[3], d3[3], dist3 = 0;
        // Index 0 is the date itself, 1 the day before and 2 the day after. RiseSet takes them in
        // time order, hence 1, 0, 2 below.
        for (int i = 0; i < 3; ++i) place(body, jd0 + (i == 0 ? 0 : i == 1 ? -1 : 1), r3[i], d3[i], dist3);
        int16_t status = 0;
        double rise = 0, transit = 0, set = 0;
        RiseSet(static_cast<int16_t>(body), &c.site, &day, r3[1], d3[1], r3[0], d3[0], r3[2], d3[2], &status, &rise,
                &transit, &set);
        // This overwrites pra, pdec and pdist, which is harmless because the row's parallax has
        // already been computed. It brings the Moon to 1000 + 250 * 3 + 250 * 3 = 2500 place
        // calls, against 1750 for another body.
        if (body == 9) {
          for (double t : {rise, set, transit}) {
            ChartDate at = day;
            R2Hms(t, &at.hour, &at.minute, &at.seconds);
            place(9, Date2JulianDay(&at), pra, pdec, pdist);
            double az = 0, alt = 0;
            Equa2Horiz(pra, pdec, SideralTime(&at, &c.site), &c.site, &az, &alt);
          }
        }
      }
    }
  }
  return calls;
}

void BM_EphemerisTable(benchmark::State& state) {
  // Static, so the address handed over stays valid after the function returns.
  static SilentSink sink;
  System::SetMessageSink(&sink);
  const Context context = MakeContext();
  const Request request = MakeRequest();
  using Clock = std::chrono::steady_clock;
  double tableSeconds = 0, plainSeconds = 0;
  size_t rows = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const Result result = Compute(request, context);
    benchmark::DoNotOptimize(result);
    rows = result.rows.size();
    tableSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    // The plain loop runs right after the table in each iteration, so slow changes in machine
    // speed affect both. Pausing keeps it out of the benchmark's own time, while the two sums come
    // from the separate clock.
    state.PauseTiming();
    start = Clock::now();
    benchmark::DoNotOptimize(PlainLoop(context, request));
    plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["table_ms"] = tableSeconds / iterations * 1000;
  state.counters["plain_ms"] = plainSeconds / iterations * 1000;
  state.counters["ratio"] = plainSeconds > 0 ? tableSeconds / plainSeconds : 0;
}
BENCHMARK(BM_EphemerisTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen when QApplication is constructed, so the variable must be set before
  // that. A value set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Param::SettingEnvironment env;
  env.programData = "/nonexistent";
  env.writableData = "/nonexistent";
  Param::InitSettingTables(env);
  Param::ApplyDefaults();
  return bench::RunAll(argc, argv);
}
