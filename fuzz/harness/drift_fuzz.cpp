// Tracking drift files (the X and Y position files): the pair read from any
// bytes (the first two bytes say where the X file ends), the statistics, and
// every navigation of the plot.
#include <QByteArray>
#include <optional>

#include "fuzz_support.h"
#include "telescope/TrackingDrift.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const size_t split = std::min<size_t>(in.Word(), in.RestSize());
  const char* rest = reinterpret_cast<const char*>(in.Rest());
  const QByteArray x(rest, static_cast<qsizetype>(split));
  const QByteArray y(rest + split, static_cast<qsizetype>(in.RestSize() - split));
  TrackingDrift::DriftData drift;
  TrackingDrift::DriftView view;
  if (!TrackingDrift::ReadPair(drift, view, x, y).read) return 0;
  TrackingDrift::ComputeStatistics(drift);
  const TrackingDrift::ShownPoints shown = TrackingDrift::SelectShownPoints(drift, view);
  if (drift.count > 0 && (shown.first < 1 || shown.last > drift.count)) fuzz::Fail("shown points outside the data");
  TrackingDrift::ZoomIn(drift, view);
  TrackingDrift::ShiftLeft(drift, view);
  TrackingDrift::ShiftRight(drift, view);
  TrackingDrift::ZoomOut(drift, view);
  TrackingDrift::GlobalView(drift, view);
  TrackingDrift::ClickAt(drift, view, 1, 100.0f, 100.0f);
  TrackingDrift::SelectShownPoints(drift, view);
  return 0;
}
