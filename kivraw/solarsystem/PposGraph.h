// The planet positions graph: where the chosen bodies stand (azimuth
// across, altitude up) at one instant of each night of a month: the
// beginning, the middle or the end of the night, from the Sun's set, transit
// and rise at the site. The Moon is placed every day, the Sun and the
// planets on the first, middle and last day. Drawn into an image with
// Draw::Picture, in twips.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "chart/DrawPicture.h"
#include "helvo/helvo_records.h"

namespace PposGraph {

constexpr int kColourCount = 18;
constexpr float kUnplaced = -1000;

struct Inputs {
  int16_t month = 1, year = 2000;
  int16_t nightVal = 0;  // 0 beginning (sunset), 2 end (sunrise), else the middle
  int16_t beginVal = 0, beginSet = 0, endVal = 0, endSet = 0;  // shifts, minutes; 0 before, 1 after
  QString solarSystem = QStringLiteral("0,1,1,1,1,1,0,0,0,1");
  int16_t azimMin = 0, azimMax = 360, altMax = 80;
  int16_t azimutLabels = 1, altMain = 1, altSecondary = 1;
  int16_t expand = 0, displayDots = 0;
  int16_t links = 1, names = 1, dates = 1, time = 1;
  ObservingSite site{};
  // The ephemeris file.
  int16_t fileKind = 0;
  double firstJd = 0, lastJd = 0;
  QByteArray path;
  std::array<int32_t, kColourCount> colours{};
  std::array<QString, 10> bodyNames;
  QString ut = QStringLiteral("UT");  // message 5166
};

struct Point {
  float x = kUnplaced, y = kUnplaced;
  bool placed() const { return x > kUnplaced; }
};

// What a drawing found, for tests and the window.
struct Outcome {
  int16_t azimMin = 0, azimMax = 360, altMax = 80;  // the scales drawn
  int v = 0;                          // altitude rows
  int J = 0, S = 0, N = 0;            // azimuth grid
  std::vector<int> azimuthLabels;     // values of the azimuth lines, in order
  std::vector<float> azimuthLineX;
  std::vector<int> mainAltitudes, secondaryAltitudes;
  int days = 0, middleDay = 0;
  std::array<std::array<Point, 3>, 9> planets{};  // Sun .. Pluto on the first, middle, last day
  std::array<Point, 32> moon{};                    // by day 1..31
  std::array<ChartDate, 32> instants{};            // night instant of each day (UT)
  std::array<bool, 32> dayComputed{};
  int links = 0;
  bool dottedLinks = false;
  QString timeText;  // empty: not written
};

// The rounding of the graph's scales: to the nearest integer, halves to the even one.
int RoundHalfEven(double value);
// The step of the azimuth labels for J (the range in tens of degrees).
int AzimuthStep(int J);
// Whether a body at `azimuth` and `altitude` (degrees) is placed.
bool InsideLimits(float azimuth, float altitude, int azimMin, int azimMax, int altMax);
// The middle sample day of a month of `days` days.
int MiddleDay(int days);

// The links of a drawing: each placed point joined to the placed point
// before it (the Sun to Pluto over their three days, then the Moon over the
// days of the month); a point not placed breaks the chain.
struct Segment {
  Point from, to;
};
std::vector<Segment> LinkSegments(const std::array<std::array<Point, 3>, 9>& planets, const std::array<Point, 32>& moon);

// Draws the whole graph into `image`, which covers `widthTwips` x
// `heightTwips` at `tpx`, `tpy` twips per pixel; `state` carries the
// picture's font, fill and draw style from one drawing to the next.
Outcome Draw(QImage& image, Draw::PictureState& state, float widthTwips, float heightTwips, float tpx, float tpy,
             const Inputs& in);

}  // namespace PposGraph
