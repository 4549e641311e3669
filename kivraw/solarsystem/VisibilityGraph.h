// The visibility graph: for the night that holds the chart date, the sky
// over the site from noon to noon (day, twilight, night), the hour and
// altitude scales, the altitude curves of the identified object and of the
// ticked bodies, the Sun and chart-time marks, and the date and object
// labels. Drawn into an image with Draw::Picture, in twips.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

#include "helvo/helvo_records.h"

namespace VisibilityGraph {

// Message shown in the graph when the positions of the night cannot be
// computed (the date lies outside the ephemeris file, or it cannot be read).
constexpr int16_t kNoPositionsMessage = 5982;

struct Inputs {
  ObservingSite site{};
  ChartDate chartDate{};  // UT
  // The settings, 1 on.
  int16_t displayTime = 1, localTime = 1, mainAlt = 1, secondaryAlt = 1, curve = 1, mapTime = 1, sunMarks = 1,
          expand = 0;
  QString solarSystem = QStringLiteral("0,0,0,0,0,0,0,0,0,0");
  // The ephemeris file.
  int16_t fileKind = 0;
  double firstJd = 0, lastJd = 0;
  QByteArray path;
  // The identified object: whether there is one, its J2000 place and its label.
  bool identified = false;
  float ra = 0, dec = 0;
  QString objectLabel;
  int16_t moonPhaseIndex = 0;  // Moon phase picture 1..16, 0 none
};

// What a drawing found, for the window (the Moon picture) and for tests.
struct Outcome {
  bool positions = true;       // false: the library failed, only the frame and a line of text
  std::array<bool, 10> bodies{};
  int16_t status = 0;          // RiseSet's status for the Sun
  int sunsetX = -1, duskX = -1, dawnX = -1, sunriseX = -1;  // band starts, whole twips
  int16_t moonPicture = 0;     // picture to show in picMoonPhase, 0 none
  QString dateLabel;
  int firstHourLabel = -1;
  float hourLineOffset = 0;    // x0 of the hour lines, twips
  float chartTimeX = -1;
};

// The ticked bodies of Visibility_solar_system: exactly ten pieces, a body
// ticked by a piece of exactly "1".
std::array<bool, 10> BodyFlags(const QString& text);
QString BodyFlagsText(const std::array<bool, 10>& flags);

// Draws the whole graph into `image`, which covers `widthTwips` x
// `heightTwips` at `tpx`, `tpy` twips per pixel.
Outcome Draw(QImage& image, float widthTwips, float heightTwips, float tpx, float tpy, const Inputs& in);

// The label of an identified object by its source; empty for none.
QString ObjectLabel(const DrawnObject& object);

}  // namespace VisibilityGraph
