/*
 * Finds the object under a picture point, or at exact coordinates, and copies it into the one
 * shared IdentifiedObject record. A point is first turned into chart-plane coordinates, then each
 * list offers its nearest candidate within the radius, and the closest of these wins and fills the
 * record. Candidates are remembered as row numbers, so the lists must not change between the
 * search and the filling. The lists of asteroids, comets and their path points are also kept here,
 * for other code to fill.
 */
#include "objectinfo/Identify.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/Labels.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/SettingTables.h"

namespace Info {

namespace {

// The distance and index mean something only while found is true. The index is a row of the list
// that the candidate came from, not of a common list.
struct Candidate {
  bool found = false;
  float distance = 0;
  size_t index = 0;
};

// Worked out in double but returned as float, so that the comparison with the float
// kIdentifyRadius is made in single precision.
float Distance(double px, double py, double x, double y) {
  return static_cast<float>(std::hypot(x - px, y - py));
}

// Within lists 2 to 6 the first element within the radius stays unless a
// later one is strictly nearer.
void Consider(Candidate& c, float d, size_t index) {
  // The radius itself is already outside. For distances 0.02, 0.01 and 0.01 the second element is
  // kept, since the third is not strictly nearer.
  if (d >= kIdentifyRadius) return;
  if (!c.found || d < c.distance) {
    c.found = true;
    c.distance = d;
    c.index = index;
  }
}

// Body i (0 Sun .. 9 Moon) as the latest solar-system computation left it.
struct Body {
  bool placed = false;  // false: the body is not computed (no candidate)
  double ra = 0, dec = 0;
  double magnitude = 0;
};

// One computed flag covers all the bodies, so either all of them can be candidates or none.
Body BodyAt(size_t i) {
  const Solsys::SolarSystemBodiesRecord& b = Solsys::SolarSystemBodies();
  return {b.computed, b.RA[i], b.Dec[i], b.Magnitude[i]};
}

// Bodies carry no stored chart position, unlike the entries of the other lists, so theirs is
// projected from the current view at each lookup.
void ProjectBody(const Body& b, double* x, double* y) {
  const auto& v = Global::ViewState();
  Equa2XY(b.ra, b.dec, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, x, y);
}

// The Julian day as the shortest general decimal text (15 significant
// digits at most), cut to the 16-byte name field.
void WriteJulianDayName(DrawnObject& o, double jd) {
  char buffer[40];
  // to_chars writes no ending NUL, so the length comes from r.ptr and the name field is zeroed
  // beforehand. 2451545.5 takes 9 bytes and leaves 7 zeros; 2451545.12345679 has 15 digits and a
  // point and fills all 16 bytes, with no NUL at the end.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, jd, std::chars_format::general, 15);
  std::memset(o.name, 0, sizeof o.name);
  std::memcpy(o.name, buffer, std::min<size_t>(static_cast<size_t>(r.ptr - buffer), sizeof o.name));
}

float RoundedTo(double value, int decimals) {
  char buffer[40];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  float out = 0;
  std::from_chars(buffer, r.ptr, out);
  return out;
}

void FillFromBody(int i) {
  const Body b = BodyAt(static_cast<size_t>(i));
  DrawnObject& o = IdentifiedObject().object;
  double x = 0, y = 0;
  ProjectBody(b, &x, &y);
  o.kind = 22;
  o.source = 7;
  // For a body, size1 carries its index (0 Sun to 9 Moon), which is how the record tells one body
  // from another under the shared kind 22.
  o.size1 = static_cast<int16_t>(i);
  o.ra = static_cast<float>(b.ra);
  o.dec = static_cast<float>(b.dec);
  o.x = static_cast<float>(x);
  o.y = static_cast<float>(y);
  // The Sun gets -1000, the same value that planet path points and satellites get in place of a
  // magnitude.
  o.magnitude = i == 0 ? -1000.0f : RoundedTo(b.magnitude, 2);
}

}  // namespace

// Both lists are emptied together because each path point refers to a row of AcTable through
// acIndex.
void Candidates::Clear() {
  AcTable().clear();
  AcTrajectoryPoints().clear();
}

QString ObjectName(const DrawnObject& object) { return DrawnObjectName(object); }

namespace {

// The nearest candidate of each list, within the identification radius.
struct Nearest {
  Candidate satellite, body, acObject, acPoint, planetPoint, drawn;
};

// The computed lists: satellites and bodies, asteroids and comets, points
// of the trajectories, each as its setting shows it.
void ConsiderComputed(double x, double y, Nearest& n) {
  const bool solsys = Param::Int(Param::Solsys_display) == 1;
  const bool ac = Param::Int(Param::Solsys_ac) == 1;
  const bool paths = Param::Int(Param::Solsys_paths) == 1;
  if (solsys) {
    for (size_t i = 0; i < Solsys::SatellitePoints().size(); ++i) {
      const auto& p = Solsys::SatellitePoints()[i];
      Consider(n.satellite, Distance(x, y, p.x, p.y), i);
    }
    for (size_t i = 0; i < static_cast<size_t>(Solsys::kBodyCount); ++i) {
      const Body b = BodyAt(i);
      if (!b.placed) continue;
      double bx = 0, by = 0;
      ProjectBody(b, &bx, &by);
      Consider(n.body, Distance(x, y, bx, by), i);
    }
  }
  if (ac) {
    for (size_t i = 0; i < Candidates::AcTable().size(); ++i) {
      const auto& r = Candidates::AcTable()[i];
      // A hidden record is skipped but still counted, so i stays the true row in AcTable.
      if (r.showPosition == 1) Consider(n.acObject, Distance(x, y, r.x, r.y), i);
    }
  }
  // This setting alone governs the path points: those of asteroids and comets are considered even
  // when Solsys_ac is off.
  if (paths) {
    for (size_t i = 0; i < Candidates::AcTrajectoryPoints().size(); ++i) {
      const auto& p = Candidates::AcTrajectoryPoints()[i];
      Consider(n.acPoint, Distance(x, y, p.x, p.y), i);
    }
    for (size_t i = 0; i < Solsys::PlanetTrajectoryPoints().size(); ++i) {
      const auto& p = Solsys::PlanetTrajectoryPoints()[i];
      Consider(n.planetPoint, Distance(x, y, p.x, p.y), i);
    }
  }
}

// The drawn objects: the kind the settings prefer (deep sky or stars) wins
// over a nearer one of the other; each one taken is the identified object
// at once.
void ConsiderDrawn(double x, double y, Nearest& n) {
  const bool dsoFirst = Param::Int(Param::Display_identify_DSO_first) == 1;
  bool drawnPreferred = false;
  const auto& list = Global::ChartObjectList();
  // Bounded by the count and by the size of the storage, whichever is smaller, so a count larger
  // than the storage cannot lead past its end.
  for (int i = 0; i < list.count && i < static_cast<int>(list.items.size()); ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    // The filter concerns deep-sky kinds only; kind 0, the stars, passes whatever it says.
    if (o.kind != 0 && Global::DeepSkyKindFilterActive() == 1 && IsDeepSkyKindShown(o.kind) == 0) continue;
    const float d = Distance(x, y, o.x, o.y);
    if (d >= kIdentifyRadius) continue;
    const bool preferred = dsoFirst ? o.kind != 0 : o.kind == 0;
    // Taken if it is the first, if it is nearer within the same preference, or if it is the first
    // preferred one. With deep sky first, a star at 0.005 gives way to a galaxy at 0.02, and a
    // later star at 0.001 no longer displaces that galaxy.
    const bool take = !n.drawn.found || (preferred == drawnPreferred && d < n.drawn.distance) ||
                      (preferred && !drawnPreferred);
    if (!take) continue;
    n.drawn = {true, d, static_cast<size_t>(i)};
    drawnPreferred = preferred;
    IdentifiedObject().object = o;
    IdentifiedObject().flag = 0;
  }
}

enum class Winner { None, Drawn, Body, Ac, AcPoint, PlanetPoint, Satellite };

// The preference between stars and deep sky has no weight here: a preferred nebula at 0.02 still
// loses to a planet at 0.015.
Winner Closest(const Nearest& n) {
  Winner winner = Winner::None;
  float best = 0;
  // The order of this array is the tie rule. A drawn object and a satellite both at 0.01 give the
  // satellite, so moving an entry changes which object wins.
  const std::pair<Winner, const Candidate*> order[] = {{Winner::Drawn, &n.drawn},        {Winner::Body, &n.body},
                                                       {Winner::Ac, &n.acObject},        {Winner::AcPoint, &n.acPoint},
                                                       {Winner::PlanetPoint, &n.planetPoint},
                                                       {Winner::Satellite, &n.satellite}};
  for (const auto& [kind, c] : order) {
    if (!c->found) continue;
    // Ties go to the later list.
    if (winner == Winner::None || c->distance <= best) {
      winner = kind;
      best = c->distance;
    }
  }
  return winner;
}

void FillFromAc(size_t index) {
  DrawnObject& o = IdentifiedObject().object;
  const auto& r = Candidates::AcTable()[index];
  o.kind = r.asteroid == 1 ? 5 : 6;
  o.source = 8;
  // The row in AcTable, by which the record leads back to the asteroid's or comet's own data.
  o.position = static_cast<int32_t>(index);
  o.ra = static_cast<float>(r.ra);
  o.dec = static_cast<float>(r.dec);
  o.x = r.x;
  o.y = r.y;
  o.magnitude = RoundedTo(r.magnitude, 1);
}

void FillFromAcPoint(size_t index) {
  DrawnObject& o = IdentifiedObject().object;
  const auto& p = Candidates::AcTrajectoryPoints()[index];
  // acIndex is checked before the table is read; a point whose index lies outside the table is
  // treated as a comet.
  const bool asteroid = p.acIndex >= 0 && static_cast<size_t>(p.acIndex) < Candidates::AcTable().size() &&
                        Candidates::AcTable()[static_cast<size_t>(p.acIndex)].asteroid == 1;
  o.kind = asteroid ? 5 : 6;
  o.source = 9;
  o.position = p.acIndex;
  o.ra = static_cast<float>(p.ra);
  o.dec = static_cast<float>(p.dec);
  o.x = p.x;
  o.y = p.y;
  o.magnitude = RoundedTo(p.magnitude, 1);
  WriteJulianDayName(o, p.jd);
}

void FillFromPlanetPoint(size_t index) {
  DrawnObject& o = IdentifiedObject().object;
  const auto& p = Solsys::PlanetTrajectoryPoints()[index];
  o.kind = 22;
  o.source = 10;
  // The body's number goes where FillFromBody puts it; source 10 instead of 7 marks a point of the
  // path rather than the body itself.
  o.size1 = p.body;
  o.ra = p.ra;
  o.dec = p.dec;
  o.x = p.x;
  o.y = p.y;
  // No magnitude of its own: the previous object's must not show.
  o.magnitude = -1000.0f;
  WriteJulianDayName(o, p.jd);
}

void FillFromSatellite(size_t index) {
  DrawnObject& o = IdentifiedObject().object;
  const auto& p = Solsys::SatellitePoints()[index];
  o.kind = 7;
  o.source = 13;
  // The row in SatellitePoints, so that list must keep its order for as long as the record is in
  // use.
  o.size1 = static_cast<int16_t>(index);
  o.ra = p.ra;
  o.dec = p.dec;
  o.x = p.x;
  o.y = p.y;
  o.magnitude = -1000.0f;
}

}  // namespace

// Picture y grows downward and chart y upward, hence the reversed subtraction. With centre (5000,
// 4000) and scale 10000, the point (5200, 3900) becomes (0.02, 0.01), about 0.022 from the chart
// centre and so within reach of an object there. The scale must not be 0. When nothing is found
// the record stays as it was, because ConsiderDrawn writes to it only when it has a candidate.
int16_t IdentifyObjectAt(float px, float py) {
  const auto& s = Global::ChartScale();
  const double x = (static_cast<double>(px) - s.CentreX) / s.Scale;
  const double y = (static_cast<double>(s.CentreY) - py) / s.Scale;
  Nearest n;
  ConsiderComputed(x, y, n);
  ConsiderDrawn(x, y, n);
  switch (Closest(n)) {
    case Winner::None:
      return 0;
    case Winner::Drawn:
      IdentifiedObject().object = Global::ChartObjectList().items[n.drawn.index];
      break;
    case Winner::Body:
      FillFromBody(static_cast<int>(n.body.index));
      break;
    case Winner::Ac:
      FillFromAc(n.acObject.index);
      break;
    case Winner::AcPoint:
      FillFromAcPoint(n.acPoint.index);
      break;
    case Winner::PlanetPoint:
      FillFromPlanetPoint(n.planetPoint.index);
      break;
    case Winner::Satellite:
      FillFromSatellite(n.satellite.index);
      break;
  }
  IdentifiedObject().flag = 0;
  return -1;
}

// Compares for exact equality, so the caller must pass the very float values that a list or record
// holds, not recomputed ones. Chart objects are tried before bodies, and the first match wins.
// Without a match the record is left alone.
int16_t SelectObjectAtCoordinates(float ra, float dec) {
  const auto& list = Global::ChartObjectList();
  for (int i = 0; i < list.count && i < static_cast<int>(list.items.size()); ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    if (o.ra == ra && o.dec == dec) {
      IdentifiedObject().object = o;
      IdentifiedObject().flag = 0;
      return -1;
    }
  }
  if (Param::Int(Param::Solsys_display) == 1) {
    for (size_t i = 0; i < static_cast<size_t>(Solsys::kBodyCount); ++i) {
      const Body b = BodyAt(i);
      // The body's double coordinates are narrowed to float first, just as FillFromBody stores
      // them; otherwise a position taken from the record would hardly ever match.
      if (b.placed && static_cast<float>(b.ra) == ra && static_cast<float>(b.dec) == dec) {
        FillFromBody(static_cast<int>(i));
        IdentifiedObject().flag = 0;
        return -1;
      }
    }
  }
  return 0;
}

}  // namespace Info

namespace Info {

// The module's one state value, for the whole run (Identify.h says what it
// holds).
IdentifiedObjectRecord& IdentifiedObject() {
  // Created at the first call, so code that runs early can use it whatever the order of start-up.
  static IdentifiedObjectRecord value;
  return value;
}

}  // namespace Info

namespace Info::Candidates {
namespace {

// The module's state, in one place for the whole run (Identify.h says what
// each part holds).
struct CandidatesState {
  std::vector<AcRecordView> acTable;
  std::vector<AcPathPoint> acTrajectoryPoints;
};

CandidatesState& CandidatesModule() {
  static CandidatesState state;
  return state;
}

}  // namespace

// Hands out the list itself for filling and reading. Adding entries can move the storage, so do
// not keep references to elements across a refill.
std::vector<AcRecordView>& AcTable() { return CandidatesModule().acTable; }
std::vector<AcPathPoint>& AcTrajectoryPoints() { return CandidatesModule().acTrajectoryPoints; }

}  // namespace Info::Candidates
