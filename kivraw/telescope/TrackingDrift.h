// The tracking drift analysis without its window: the pair of position
// files written by the image-processing program (one for X, one for Y),
// their statistics in single precision, the time window the plot shows and
// its navigation. Arrays are indexed from 1, as the files' line numbers.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace TrackingDrift {

struct DriftData {
  std::vector<float> times;        // [0] unused
  std::vector<float> xValues;
  std::vector<float> yValues;
  std::vector<float> xNormalised;
  std::vector<float> yNormalised;
  int32_t capacity = 0;
  int32_t count = 0;
  float sigmaX = 0;
  float sigmaY = 0;
  float slopeX = 0;  // pixels per second
  float slopeY = 0;
};

struct DriftView {
  float span = 0;
  float fullSpan = 0;
  float start = 0;
  float end = 0;
  int16_t globalView = -1;
  int32_t visibleIntervals = 0;
};

// The X and Y files of a chosen file: empty paths when the name does not
// end in "x.dat" or "y.dat" (any case).
struct FilePair {
  QString xPath;
  QString yPath;
  bool recognised = false;
};
FilePair PartnerFiles(const QString& chosen);

// A number read invariantly from the start of a field: blanks, tabs and
// line feeds anywhere are skipped; no number reads 0.
float ReadNumber(std::string_view field);
// The lines of a text whatever their ends (CR LF, LF or CR); a final line
// end does not open one more line.
std::vector<std::string_view> SplitLines(std::string_view text);

// m "m" ss "s": 754.6 gives 12m35s, 59.7 gives 1m00s.
QString MinuteSecondText(float seconds);
// The readout's variant: seconds without a leading zero.
QString MinuteSecondShortText(float seconds);
// Label of time t under the plot for a label step (seconds).
QString TimeLabel(float t, float step);
// Label spacing of the copy's time axis: every row for 7 intervals or fewer.
int32_t CopyLabelSpacing(int32_t visibleIntervals);

// Reads the pair from their contents (nullopt: the file could not be
// opened). Returns false and changes nothing when either is missing. A Y
// file of another line count sets `lineCountsDiffer`; the lines it lacks
// hold 0.
struct ReadOutcome {
  bool read = false;
  bool lineCountsDiffer = false;
};
ReadOutcome ReadPair(DriftData& data, DriftView& view, const std::optional<QByteArray>& xFile,
                     const std::optional<QByteArray>& yFile);
// Means, slopes, detrended series and standard deviations, all in single
// precision with every sum rounded after each addition.
void ComputeStatistics(DriftData& data);

// The points the plot shows (first..last, from 1); writes visibleIntervals.
struct ShownPoints {
  int32_t first = 1;
  int32_t last = 0;
};
ShownPoints SelectShownPoints(const DriftData& data, DriftView& view);

// Navigation; each does nothing while count is below 1 and returns whether
// the plot must be drawn again.
bool ZoomIn(const DriftData& data, DriftView& view);
bool ZoomOut(const DriftData& data, DriftView& view);
bool ShiftLeft(const DriftData& data, DriftView& view);
bool ShiftRight(const DriftData& data, DriftView& view);
bool GlobalView(const DriftData& data, DriftView& view);
// A mouse button at (x, y) twips of the plot control; button 1 is the left.
bool ClickAt(const DriftData& data, DriftView& view, int button, float x, float y);

// The plot area in twips of the chart control.
constexpr float kPlotLeft = 675;
constexpr float kPlotRight = 9135;
constexpr float kPlotTop = 360;
constexpr float kPlotBottom = 5010;
bool InsidePlotArea(float x, float y);

}  // namespace TrackingDrift
