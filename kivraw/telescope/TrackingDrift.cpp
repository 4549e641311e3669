// Built with -ffp-contract=off: the sums must be the plain single-precision
// additions, never fused or kept wider, so the statistics stay reproducible.
#include "telescope/TrackingDrift.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace TrackingDrift {
namespace {

// Reads a pair of text files, one of X and one of Y values over time, derives their statistics and
// trend-free series, and manages the time window shown of them. ReadPair fills DriftData and
// resets DriftView to the whole recording; zooms, shifts and clicks then change the window, and
// SelectShownPoints turns it into point numbers. The series count from 1, with place 0 unused, so
// count is also the last index. In the view, globalView is -1 when the window covers everything.
constexpr int32_t kCapacityStep = 10000;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double NearestInt(double v) { return std::floor(v + 0.5); }

// The minute count in 32 bits, so texts stay right beyond the 16-bit range.
void SplitMinutes(float seconds, int32_t& m, int32_t& s) {
  // Floor keeps the rest at or above zero for negative times too: -10 s becomes minute -1 and
  // second 50.
  m = static_cast<int32_t>(std::floor(static_cast<double>(seconds / 60.0f)));
  const float rest = seconds - 60.0f * static_cast<float>(m);
  s = static_cast<int32_t>(NearestInt(rest));
  // Rounding can fill the minute: 119.7 s splits into 1 and 59.7, which rounds to 60 and is
  // carried to 2m00s.
  if (s >= 60) {
    s = 0;
    ++m;
  }
}

// Calls `take` for each line, whatever its end (CR LF, LF or CR); a final
// line end does not open one more line.
template <typename Take>
void ForEachLine(std::string_view text, Take&& take) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* stop = p;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    // The view points into the caller's text and holds no line end; an empty line is passed on as
    // an empty view.
    take(std::string_view(p, static_cast<size_t>(stop - p)));
    // CR LF counts as one end; without this step each such line would be followed by an empty one.
    if (stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
    p = stop + 1;
  }
}

// Brings the window back inside the recording, starting at the step the caller still needs: 1
// clamps the start, 2 derives the end from it, 3 only recomputes the span and the global flag. A
// window cut at the last time gets a smaller span: start 80 with span 40 and a last time of 100
// ends as 80 to 100, span 20.
void CommonEnd(const DriftData& data, DriftView& view, int fromStep) {
  const float t1 = data.times[1];
  const float tn = data.times[data.count];
  if (fromStep <= 1) {
    if (view.start < t1) view.start = t1;
    if (view.start > tn) view.start = tn;
  }
  if (fromStep <= 2) view.end = std::min(static_cast<float>(view.start + view.span), tn);
  if (fromStep <= 3) {
    view.globalView = 0;
    view.span = view.end - view.start;
    if (view.start <= t1 && view.end >= tn) view.globalView = -1;
  }
}

}  // namespace

// The last five characters decide, in either case of letters, while the partner's ending is
// written in lower case: "runX.DAT" is paired with "runy.dat". With another ending the pair is
// returned as default-constructed.
FilePair PartnerFiles(const QString& chosen) {
  FilePair pair;
  const QString ending = chosen.right(5).toLower();
  const QString stem = chosen.left(chosen.size() - 5);
  if (ending == QLatin1String("x.dat")) {
    pair = {chosen, stem + QLatin1String("y.dat"), true};
  } else if (ending == QLatin1String("y.dat")) {
    pair = {stem + QLatin1String("x.dat"), chosen, true};
  }
  return pair;
}

// Reads as far as the text is a number, so "12.5abc" gives 12.5. An empty, unreadable or
// out-of-range field gives 0, which the caller cannot tell from a real zero.
float ReadNumber(std::string_view field) {
  // Most fields hold no blank: they are read in place.
  std::string packed;
  bool spaced = false;
  for (char c : field) spaced |= c == ' ' || c == '\t' || c == '\n';
  if (spaced) {
    packed.reserve(field.size());
    for (char c : field) {
      if (c != ' ' && c != '\t' && c != '\n') packed.push_back(c);
    }
    // The field now points into packed, which must therefore live until the number has been read.
    field = packed;
  }
  const char* begin = field.data();
  const char* end = begin + field.size();
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a leading plus.
  if (begin != end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  if (begin != end && (*begin == '+' || *begin == '-')) return 0;  // from_chars would take a second sign
  double value = 0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec != std::errc()) value = 0;
  return static_cast<float>(negative ? -value : value);
}

// The views share the caller's text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

QString MinuteSecondText(float seconds) {
  int32_t m = 0;
  int32_t s = 0;
  SplitMinutes(seconds, m, s);
  return QStringLiteral("%1m%2s").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString MinuteSecondShortText(float seconds) {
  int32_t m = 0;
  int32_t s = 0;
  SplitMinutes(seconds, m, s);
  return QStringLiteral("%1m%2s").arg(m).arg(s);
}

// The label gets coarser as the step between labels grows. For 95 s, a step of 60 gives 1m35s, a
// step of 75 rounds to tens of seconds and gives 1m40s, and a step of 120 gives 2m.
QString TimeLabel(float t, float step) {
  if (step <= 60) return MinuteSecondText(t);
  if (step <= 90) {
    int32_t m = static_cast<int32_t>(std::floor(static_cast<double>(t / 60.0f)));
    int32_t s = static_cast<int32_t>(NearestInt((t - 60.0f * static_cast<float>(m)) / 10.0f)) * 10;
    if (s >= 60) {
      s = 0;
      ++m;
    }
    return QStringLiteral("%1m%2s").arg(m).arg(s);
  }
  return QStringLiteral("%1m").arg(static_cast<int32_t>(NearestInt(t / 60.0f)));
}

// Aims at about 14 labels: 100 intervals give a spacing of 7. The floor of 1 keeps the spacing
// usable for short recordings.
int32_t CopyLabelSpacing(int32_t visibleIntervals) {
  const auto k = static_cast<int32_t>(std::nearbyint(static_cast<double>(visibleIntervals) / 14.0));
  return k < 1 ? 1 : k;
}

// The X file sets the times and the number of points; the Y file only adds values by line number.
// If either file is absent, data and view stay as they were, and otherwise both are replaced once
// everything has been read.
ReadOutcome ReadPair(DriftData& data, DriftView& view, const std::optional<QByteArray>& xFile,
                     const std::optional<QByteArray>& yFile) {
  ReadOutcome outcome;
  if (!xFile || !yFile) return outcome;
  DriftData fresh;
  fresh.capacity = kCapacityStep;
  // One place more than the capacity, since the points start at index 1.
  fresh.times.assign(static_cast<size_t>(fresh.capacity) + 1, 0.0f);
  fresh.xValues.assign(static_cast<size_t>(fresh.capacity) + 1, 0.0f);
  int32_t i = 0;
  ForEachLine(std::string_view(xFile->constData(), xFile->size()), [&](std::string_view line) {
    ++i;
    // Every counted line has its place, a line without a blank too.
    if (i > fresh.capacity) {
      fresh.capacity += kCapacityStep;
      fresh.times.resize(static_cast<size_t>(fresh.capacity) + 1, 0.0f);
      fresh.xValues.resize(static_cast<size_t>(fresh.capacity) + 1, 0.0f);
    }
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return;
    // The first space separates time and value; further blanks before the value are dropped by
    // ReadNumber.
    fresh.times[i] = ReadNumber(line.substr(0, blank));
    fresh.xValues[i] = ReadNumber(line.substr(blank + 1));
  });
  fresh.count = i;
  // The lines a shorter Y file lacks read 0, whatever the pair before held.
  fresh.yValues.assign(static_cast<size_t>(fresh.count) + 1, 0.0f);
  int32_t j = 0;
  bool stopped = false;
  ForEachLine(std::string_view(yFile->constData(), yFile->size()), [&](std::string_view line) {
    if (stopped) return;
    ++j;
    // The first Y line too many ends the reading but leaves j one above count, which reports the
    // difference below. ForEachLine cannot be left early, hence the flag.
    if (j > fresh.count) {
      stopped = true;
      return;
    }
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return;
    fresh.yValues[j] = ReadNumber(line.substr(blank + 1));
  });
  outcome.lineCountsDiffer = j != fresh.count;
  ComputeStatistics(fresh);
  data = std::move(fresh);
  view = DriftView{};
  if (data.count >= 1) {
    view.start = data.times[1];
    view.end = data.times[data.count];
  }
  // fullSpan stays fixed from here on and bounds the zooms: never wider than it, nor narrower than
  // a twentieth of it when zooming in.
  view.span = view.fullSpan = view.end - view.start;
  view.globalView = -1;
  outcome.read = true;
  return outcome;
}

// Fits a straight line to each series by least squares and subtracts slope times time. The line's
// offset stays: values 5, 7, 9 at times 0, 1, 2 have slope 2 and become 5, 5, 5. The sigmas
// describe the values as read, trend included, and divide by n, not n - 1.
void ComputeStatistics(DriftData& data) {
  const int32_t n = data.count;
  data.xNormalised.assign(static_cast<size_t>(n) + 1, 0.0f);
  data.yNormalised.assign(static_cast<size_t>(n) + 1, 0.0f);
  data.sigmaX = data.sigmaY = data.slopeX = data.slopeY = 0;
  if (n < 1) return;
  const double dn = n;
  float sumT = 0, sumX = 0, sumY = 0;
  // Sums are kept in float and in index order; a wider type or another order would change the last
  // digits.
  for (int32_t i = 1; i <= n; ++i) {
    sumT += data.times[i];
    sumX += data.xValues[i];
    sumY += data.yValues[i];
  }
  const auto meanT = static_cast<float>(sumT / dn);
  const auto meanX = static_cast<float>(sumX / dn);
  const auto meanY = static_cast<float>(sumY / dn);
  float st = 0, sx = 0, sy = 0, sxt = 0, syt = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const float dt = data.times[i] - meanT;
    const float dx = data.xValues[i] - meanX;
    const float dy = data.yValues[i] - meanY;
    const float dt2 = dt * dt;
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    const float dxt = dx * dt;
    const float dyt = dt * dy;
    st += dt2;
    sx += dx2;
    sy += dy2;
    sxt += dxt;
    syt += dyt;
  }
  const auto vt = static_cast<float>(st / dn);
  const auto vx = static_cast<float>(sx / dn);
  const auto vy = static_cast<float>(sy / dn);
  const auto cxt = static_cast<float>(sxt / dn);
  const auto cyt = static_cast<float>(syt / dn);
  // Equal times (a single line too) have no trend: the series stay as read.
  if (vt != 0) {
    data.slopeX = static_cast<float>(static_cast<double>(cxt) / vt);
    data.slopeY = static_cast<float>(static_cast<double>(cyt) / vt);
  }
  for (int32_t i = 1; i <= n; ++i) {
    const float trendX = data.slopeX * data.times[i];
    const float trendY = data.slopeY * data.times[i];
    data.xNormalised[i] = data.xValues[i] - trendX;
    data.yNormalised[i] = data.yValues[i] - trendY;
  }
  data.sigmaX = static_cast<float>(std::sqrt(static_cast<double>(vx)));
  data.sigmaY = static_cast<float>(std::sqrt(static_cast<double>(vy)));
}

// Expects rising times. The first point is the earliest at or after the start, the last the one
// before the end is reached: times 0, 10, 20, 30, 40 with a window from 10 to 30 give points 2 to
// 3.
ShownPoints SelectShownPoints(const DriftData& data, DriftView& view) {
  ShownPoints shown{1, data.count};
  if (view.globalView == -1) {
    view.visibleIntervals = data.count;
    return shown;
  }
  bool firstFound = false;
  for (int32_t i = 1; i <= data.count; ++i) {
    if (!firstFound && data.times[i] >= view.start) {
      shown.first = i;
      firstFound = true;
    }
    if (data.times[i] >= view.end) {
      shown.last = i - 1;
      break;
    }
  }
  // A window holding fewer than two points, such as 12 to 18 in that series, falls back to all of
  // them.
  if (shown.first >= shown.last) shown = {1, data.count};
  view.visibleIntervals = shown.last - shown.first;
  return shown;
}

bool ZoomIn(const DriftData& data, DriftView& view) {
  if (data.count < 1) return false;
  const float old = view.span;
  const float least = view.fullSpan / 20.0f;
  view.span = std::max(old / 2.0f, least);
  // Keeps the middle of the window in place: 0 to 100 becomes 25 to 75.
  view.start = view.start + old / 2.0f - view.span / 2.0f;
  const float tn = data.times[data.count];
  // Near the end the window is moved back, not cut, so it keeps its new span.
  if (static_cast<float>(view.start + view.span) > tn) view.start = tn - view.span;
  CommonEnd(data, view, 1);
  return true;
}

bool ZoomOut(const DriftData& data, DriftView& view) {
  if (data.count < 1) return false;
  const float old = view.span;
  view.span = old * 2.0f;
  if (view.span > view.fullSpan) {
    view.span = view.fullSpan;
    view.start = data.times[1];
  } else {
    // Widens around the middle; a start before the first time is raised by CommonEnd.
    view.start = view.start + old / 2.0f - view.span / 2.0f;
  }
  CommonEnd(data, view, 1);
  return true;
}

bool ShiftLeft(const DriftData& data, DriftView& view) {
  if (data.count < 1) return false;
  const float t1 = data.times[1];
  const float tn = data.times[data.count];
  // A tenth of the old window stays in sight: 50 to 70 moves to 32 to 52.
  view.start = view.start - 0.9f * view.span;
  if (view.start < t1) view.start = t1;
  view.end = std::min(static_cast<float>(view.start + view.span), tn);
  CommonEnd(data, view, 3);
  return true;
}

bool ShiftRight(const DriftData& data, DriftView& view) {
  if (data.count < 1) return false;
  const float t1 = data.times[1];
  const float tn = data.times[data.count];
  // The end is moved first and the start follows from it, so the window keeps its width at the
  // last time: 70 to 90 in a recording of 100 becomes 80 to 100.
  view.end = std::min(static_cast<float>(view.end + 0.9f * view.span), tn);
  view.start = std::max(static_cast<float>(view.end - view.span), t1);
  CommonEnd(data, view, 3);
  return true;
}

bool GlobalView(const DriftData& data, DriftView& view) {
  if (data.count < 1) return false;
  view.start = data.times[1];
  view.end = data.times[data.count];
  view.globalView = -1;
  view.span = view.end - view.start;
  return true;
}

bool InsidePlotArea(float x, float y) {
  return x >= kPlotLeft && x <= kPlotRight && y >= kPlotTop && y <= kPlotBottom;
}

// Clicks beside the plot shift the window, clicks inside it zoom in with button 1 and out with any
// other, and those above or below do nothing and return false.
bool ClickAt(const DriftData& data, DriftView& view, int button, float x, float y) {
  if (data.count < 1) return false;
  if (y < kPlotTop || y > kPlotBottom) return false;
  if (x < kPlotLeft) return ShiftLeft(data, view);
  if (x > kPlotRight) return ShiftRight(data, view);
  const float f = (x - kPlotLeft) / (kPlotRight - kPlotLeft);
  const float old = view.span;
  if (button == 1) {
    view.span = std::max(old / 2.0f, view.fullSpan / 20.0f);
    // Centres the new window on the time clicked: at a quarter of 0 to 100, the centre is 25 and
    // the window 0 to 50.
    view.start = view.start + old * f - view.span / 2.0f;
    const float tn = data.times[data.count];
    if (static_cast<float>(view.start + view.span) > tn) view.start = tn - view.span;
  } else {
    view.span = old * 2.0f;
    if (view.span > view.fullSpan) {
      view.span = view.fullSpan;
      view.start = data.times[1];
    } else {
      view.start = view.start + old * f - view.span / 2.0f;
    }
  }
  CommonEnd(data, view, 1);
  return true;
}

}  // namespace TrackingDrift
