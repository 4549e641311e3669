// TrackingDrift::ReadPair on a 100,000-line pair read from disk (the reading,
// the statistics and the detrended series), and in the same run a plain loop
// that reads the same two files and parses two numbers a line with
// std::from_chars. The counter "ratio" is the load's time over the plain
// loop's (goal: at most 2).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <chrono>
#include <optional>

#include "telescope/TrackingDrift.h"

namespace {

constexpr int kLines = 100000;

std::optional<QByteArray> ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

void WriteFile(const QString& path, double slope) {
  QByteArray text;
  text.reserve(kLines * 20);
  for (int i = 0; i < kLines; ++i) {
    text += QByteArray::number(i * 2.5, 'f', 1) + ' ' + QByteArray::number(512.25 + slope * i + (i % 17) * 0.03, 'f', 3) +
            "\r\n";
  }
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
}

double PlainLoop(const QString& x, const QString& y) {
  double checksum = 0;
  for (const QString& path : {x, y}) {
    const std::optional<QByteArray> bytes = ReadAll(path);
    const char* p = bytes->constData();
    const char* end = p + bytes->size();
    while (p < end) {
      float t = 0, v = 0;
      auto r = std::from_chars(p, end, t);
      p = r.ptr;
      while (p < end && *p == ' ') ++p;
      r = std::from_chars(p, end, v);
      p = r.ptr;
      while (p < end && (*p == '\r' || *p == '\n')) ++p;
      checksum += t + v;
    }
  }
  return checksum;
}

void BM_DriftLoad(benchmark::State& state) {
  QTemporaryDir dir;
  const QString x = dir.filePath(QStringLiteral("guidex.dat"));
  const QString y = dir.filePath(QStringLiteral("guidey.dat"));
  WriteFile(x, 0.001);
  WriteFile(y, -0.002);
  using Clock = std::chrono::steady_clock;
  double loadSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    TrackingDrift::DriftData data;
    TrackingDrift::DriftView view;
    TrackingDrift::ReadPair(data, view, ReadAll(x), ReadAll(y));
    benchmark::DoNotOptimize(data.sigmaX);
    loadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    benchmark::DoNotOptimize(PlainLoop(x, y));
    plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadSeconds / iterations * 1000;
  state.counters["plain_ms"] = plainSeconds / iterations * 1000;
  state.counters["ratio"] = plainSeconds > 0 ? loadSeconds / plainSeconds : 0;
}
BENCHMARK(BM_DriftLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
