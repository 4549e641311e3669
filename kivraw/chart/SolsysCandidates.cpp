// What identification sees of the solar system: the bodies' places after
// each computation, and the satellites and trajectory points the latest
// drawing put on the chart.
#include "chart/Solsys.h"
#include "mainwindow/Tables.h"
#include "objectinfo/Identify.h"

namespace Solsys {

void PublishIdentificationCandidates() {
  auto& bodies = Info::Candidates::SolarSystemBodies;
  const SolarSystemBodiesRecord& b = SolarSystemBodies;
  for (int i = 0; i < kBodyCount; ++i) {
    auto& c = bodies[static_cast<size_t>(i)];
    c.placed = b.computed;
    c.ra = b.RA[i];
    c.dec = b.Dec[i];
    c.magnitude = b.Magnitude[i];
    c.name = Tables::SolarSystemBodyNames[static_cast<size_t>(i)];
  }
  auto& satellites = Info::Candidates::DrawnSatellites;
  satellites.clear();
  for (const SatellitePoint& p : SatellitePoints) satellites.push_back({p.ra, p.dec, p.x, p.y, p.name});
  auto& points = Info::Candidates::PlanetPathPoints;
  points.clear();
  for (const PlanetTrajectoryPoint& p : PlanetTrajectoryPoints) {
    points.push_back({p.body, p.jd, p.ra, p.dec, p.x, p.y});
  }
}

}  // namespace Solsys
