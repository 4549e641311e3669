// The geometry of the asteroid and comet layer, for its tests.
#pragma once

#include <QPointF>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "asteroids/AcRecord.h"
#include "chart/DrawPicture.h"

namespace ToolAC {

// Angle (0..2 pi, from the picture's x axis towards its top) from (x, y) to
// the reference point (xr, yr); all in twips.
double TailAngle(float x, float y, float xr, float yr);
// The picture point (twips) of a place a small step from (ra, dec) towards
// the Sun at (sunRa, sunDec), along the straight line in RA and Dec.
QPointF TailReference(double ra, double dec, double sunRa, double sunDec);
// The comet tail: a line 5 to 25 pixels from (cx, cy) on the side away from
// `reference`, the angle measured from (measureX, measureY).
void DrawTail(Draw::Picture& picture, float measureX, float measureY, QPointF reference, float cx, float cy);
// Whether the next drawn trajectory point gets a date label when every
// `every`-th point does (every > 0): the first point, every `every`-th one
// after the last labelled and the point of the last date. `counter` starts
// at -1 for each trajectory.
bool DateLabelDue(int& counter, int16_t every, bool beforeLastDate);
// The date label of a Julian day: the date, and the time below it unless it
// is midnight.
QStringList DateLabelLines(double jd);
// A record's label: the name up to its first NUL, or the number when there
// is no name (between blanks beside the object's own icon).
QString LabelText(const AcRecord& r, bool blanksAroundNumber);
// One date of a trajectory walk: the place computed for it, `drawn` false
// when the library failed or the place lies outside the chart frame.
struct TrajectoryDate {
  double date = 0;
  bool drawn = false;
  bool beforeLastDate = false;  // a later date of the walk follows
  float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
  double sunRa = 0, sunDec = 0;
};
// Walks the dates of `r`'s trajectory from its start, by its step, to before
// its end (the start alone when both are equal), at most 1000, computing each
// place with the library for the current view. Nothing when the trajectory
// cannot be drawn: no dates, no step count, the end before the start, or an
// unknown unit (the start repeated a thousand times would show nothing).
void WalkTrajectory(const AcRecord& r, const std::function<void(const TrajectoryDate&)>& visit);
// Refills the identification lists from the table and the drawn points.
void PublishIdentificationCandidates();

}  // namespace ToolAC
