// What the planet positions graph and the visibility graph share when they
// draw: the sky and the ground, the places of the bodies around a night with
// the Sun's rise and set from them, and a label in a black box.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "chart/DrawPicture.h"
#include "helvo/helvo_records.h"

namespace GraphDrawing {

// The ephemeris file a graph reads its places from.
struct EphemerisFile {
  int16_t kind = 0;
  double firstJd = 0, lastJd = 0;
  QByteArray path;
};

// The places around one instant: every body's (0 Sun .. 9 Moon) of the date
// at the instant itself, and the Sun's topocentric ones a day before, at
// and a day after it, as RiseSet takes them.
struct NightPlaces {
  double ra[10] = {}, dec[10] = {}, lit[10] = {}, dia[10] = {}, mag[10] = {}, dist[10] = {};
  double sunRa[3] = {}, sunDec[3] = {};  // the day before, the instant, the day after
};

// The places around `jd` (UT) at `site`; false when the library cannot give
// one of them (the date lies outside the file, or the file cannot be read).
bool PlacesAround(const EphemerisFile& file, const ObservingSite& site, double jd, NightPlaces& places);

// The Sun's rise, transit and set (radians of hour angle, UT) on `date` at `site`.
struct SunTimes {
  int16_t status = 0;  // RiseSet's: 0 rises and sets, 1 always up, -1 always down
  double rise = 0, transit = 0, set = 0;
};
SunTimes SunRiseSet(const ObservingSite& site, const ChartDate& date, const NightPlaces& places);

// The graph's sky over the whole of it, the ground from `groundTop` down; twips.
void SkyAndGround(Draw::Picture& p, double width, double height, double groundTop, int32_t sky, int32_t ground);

// `text` in `colour` at (tx, ty) over a black box from (x1, y1) to (x2, y2); twips.
void BoxedLabel(Draw::Picture& p, const QString& text, int32_t colour, float x1, float y1, float x2, float y2, float tx,
                float ty);

}  // namespace GraphDrawing
