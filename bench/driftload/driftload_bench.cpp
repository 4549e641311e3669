// TrackingDrift::ReadPair on a 100,000-line pair read from disk (the reading,
// the statistics and the detrended series), and in turn in the same run a
// plain loop that reads the same two files, parses two numbers a line with
// std::from_chars and runs the same statistics. The counter "ratio" is the
// load's processor time over the plain loop's (goal: at most 2).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <optional>

#include "interleave.h"
#include "telescope/TrackingDrift.h"

namespace {

constexpr int kLines = 100000;

std::optional<QByteArray> ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

bool WriteFile(const QString& path, double slope) {
  QByteArray text;
  text.reserve(kLines * 20);
  for (int i = 0; i < kLines; ++i) {
    text += QByteArray::number(i * 2.5, 'f', 1) + ' ' + QByteArray::number(512.25 + slope * i + (i % 17) * 0.03, 'f', 3) +
            "\r\n";
  }
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The plain way: read both files, parse two numbers a line with
// std::from_chars into the same float arrays, and run the same statistics
// and detrending (TrackingDrift::ComputeStatistics) over them.
float PlainLoad(const QString& x, const QString& y) {
  TrackingDrift::DriftData data;
  data.times.assign(1, 0.0f);
  data.xValues.assign(1, 0.0f);
  data.yValues.assign(1, 0.0f);
  bool first = true;
  for (const QString& path : {x, y}) {
    const std::optional<QByteArray> bytes = ReadAll(path);
    if (!bytes) return -1;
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
      if (first) {
        data.times.push_back(t);
        data.xValues.push_back(v);
      } else {
        data.yValues.push_back(v);
      }
    }
    first = false;
  }
  data.count = static_cast<int32_t>(data.times.size()) - 1;
  data.yValues.resize(data.times.size(), 0.0f);
  TrackingDrift::ComputeStatistics(data);
  return data.sigmaX;
}

void BM_DriftLoad(benchmark::State& state) {
  QTemporaryDir dir;
  const QString x = dir.filePath(QStringLiteral("guidex.dat"));
  const QString y = dir.filePath(QStringLiteral("guidey.dat"));
  if (!WriteFile(x, 0.001) || !WriteFile(y, -0.002)) {
    state.SkipWithError("cannot write the drift files");
    return;
  }
  TrackingDrift::DriftData check;
  TrackingDrift::DriftView checkView;
  TrackingDrift::ReadPair(check, checkView, ReadAll(x), ReadAll(y));
  if (check.count != kLines || check.sigmaX != PlainLoad(x, y)) {
    state.SkipWithError("the load and the plain loop do not agree");
    return;
  }
  bench::Interleaved t;
  for (auto _ : state) {
    t.Measured([&] {
      TrackingDrift::DriftData data;
      TrackingDrift::DriftView view;
      TrackingDrift::ReadPair(data, view, ReadAll(x), ReadAll(y));
      benchmark::DoNotOptimize(data.sigmaX);
    });
    t.Baseline([&] { benchmark::DoNotOptimize(PlainLoad(x, y)); });
  }
  t.Report(state, "ratio");
}
BENCHMARK(BM_DriftLoad)->Apply(bench::FiveRepetitions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv); }
