/*
 * Times three chart engine steps on their own: projecting one position, building the zone mask for
 * a fixed view, and splitting a text line into fields.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "coordinates.h"
#include "helvo.h"
#include "state.h"
#include "textreader.h"
#include "interleave.h"

namespace {

void BM_Equa2XY(benchmark::State& state) {
  double ra = 0.1;
  double x = 0, y = 0;
  for (auto _ : state) {
    Equa2XY(ra, 0.3, 1.0, 0.4, 0.2, 0.1, 1, &x, &y);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    // A slightly different input each round, so that the projection cannot be computed once and
    // reused.
    ra += 1e-6;
  }
}
BENCHMARK(BM_Equa2XY);

void BM_BuildZoneMask(benchmark::State& state) {
  auto& g = helvo::ChartState().geometry;
  g.centreRa = 0.01;
  g.centreDec = 0.7;
  g.field = 1.0;
  g.halfWidth = 1.0;
  g.halfHeight = 1.0;
  for (auto _ : state) benchmark::DoNotOptimize(helvo::BuildZoneMask());
}
BENCHMARK(BM_BuildZoneMask);

void BM_ListField(benchmark::State& state) {
  for (auto _ : state) {
    std::snprintf(helvo::CurrentLine(), helvo::kLineCapacity, "%s",
                  "12h34m56.5s, +41 16' 9\", 8.5, 12.0, 7.0, 45, \"NGC 224\"");
    // Parsing moves the cursor, so each round rewinds it; refilling the line is timed too.
    helvo::LineCursor() = 0;
    while (helvo::NextListField() == 1) {
    }
  }
}
BENCHMARK(BM_ListField);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv); }
