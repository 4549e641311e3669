/*
 * Gives the graphs their Sun times and their shared backdrop and label drawing. PlacesAround has
 * to succeed first, since SunRiseSet takes its three Sun places from the NightPlaces it fills.
 */
#include "solarsystem/GraphDrawing.h"

#include "chart/ChartTables.h"
#include "helvo.h"

namespace GraphDrawing {

bool PlacesAround(const EphemerisFile& file, const ObservingSite& site, double jd, NightPlaces& places) {
  // Places of the date, where the sidereal time belongs, whatever equinox
  // the chart's texts use. The instant itself comes last, so the bodies'
  // places left are its own.
  constexpr int16_t kOfDate = 0;
  const double instants[3] = {jd - 1, jd + 1, jd};
  // Maps the calling order to the day order: the second call, for jd + 1, fills slot 2 and the
  // last, for jd, slot 1.
  const int slot[3] = {0, 2, 1};
  for (int k = 0; k < 3; ++k) {
    int16_t message = 0;
    // Each call overwrites the bodies' arrays; after a failure places may be partly filled and
    // must not be used.
    if (EphemerisBdLEquatorial(file.kind, file.firstJd, file.lastJd, -1, instants[k], file.path.constData(), kOfDate,
                               places.ra, places.dec, places.lit, places.dia, places.mag, places.dist, &message) != 0)
      return false;
    ChartDate at{};
    JulianDay2Date(instants[k], 1, &at);
    const double lst = SideralTime(&at, &site);
    Parallax(&site, places.dist[0], lst, places.ra[0], places.dec[0], &places.sunRa[slot[k]],
             &places.sunDec[slot[k]]);
  }
  return true;
}

SunTimes SunRiseSet(const ObservingSite& site, const ChartDate& date, const NightPlaces& places) {
  SunTimes t;
  RiseSet(0, &site, &date, places.sunRa[0], places.sunDec[0], places.sunRa[1], places.sunDec[1], places.sunRa[2],
          places.sunDec[2], &t.status, &t.rise, &t.transit, &t.set);
  return t;
}

void SkyAndGround(Draw::Picture& p, double width, double height, double groundTop, int32_t sky, int32_t ground) {
  p.BoxFilled(0, 0, static_cast<float>(width), static_cast<float>(height), sky);
  // The ground goes over the sky, so this order matters.
  p.BoxFilled(0, static_cast<float>(groundTop), static_cast<float>(width), static_cast<float>(height), ground);
}

void BoxedLabel(Draw::Picture& p, const QString& text, int32_t colour, float x1, float y1, float x2, float y2, float tx,
                float ty) {
  p.BoxFilled(x1, y1, x2, y2, Tables::Rgb(0, 0, 0));
  // The text colour is not put back afterwards.
  p.state().foreColor = colour;
  p.Print(tx, ty, text);
}

}  // namespace GraphDrawing
