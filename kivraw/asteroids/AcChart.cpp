// The asteroids and comets on the screen chart: their places at each chart
// computation and their layer (icons, names, comet tails, trajectories with
// date labels) at each drawing.
#include <QFile>
#include <cmath>
#include <vector>

#include "asteroids/AcChart.h"
#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "chart/ChartTables.h"
#include "chart/DrawMessages.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "objectinfo/Identify.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace ToolAC {
namespace {

using Util::kPi;
// Marks "no previous point" in the prevX and labelX of DrawObjects. It is assigned and compared as
// it stands, never computed, so the exact float comparison holds.
constexpr float kPenUp = -100000.0f;

using Param::Int;

using Util::ZeroPadTwo;

// Takes chart coordinates measured from the centre, before PictureX and PictureY turn them into
// twips. The borders count as inside, and a NaN coordinate fails the comparison and so counts as
// outside.
bool InsideFrame(float x, float y) {
  const auto& v = Global::ViewState();
  return std::fabs(x) <= v.HalfWidth && std::fabs(y) <= v.HalfHeight;
}

// Callers must keep the returned array in a local variable for as long as they use its
// constData(), since the pointer dies with the array.
QByteArray EphemerisPathBytes() { return QFile::encodeName(Solsys::EphemerisPath()); }

struct Icons {
  const QImage& object;
  const QImage& point;
  float w, h;  // twips
};

}  // namespace

// A name wins over a number. A record with no name and a number below 1 gives an empty string,
// which DrawObjects takes as nothing to print.
QString LabelText(const AcRecord& r, bool blanksAroundNumber) {
  const QString name = NameText(r);
  if (!name.isEmpty()) return name;
  if (r.number < 1) return {};
  const QString n = QString::number(r.number);
  return blanksAroundNumber ? QLatin1Char(' ') + n + QLatin1Char(' ') : n;
}

namespace {

// The slot is built on first use. Chart positions and trajectories both reach the library through
// CurrentLibraryHost(), so the host found here serves both.
Global::HostSlot<LibraryHost>& LibrarySlot() {
  static Global::HostSlot<LibraryHost> slot;
  return slot;
}

}  // namespace

int16_t LibraryHost::Position(int16_t asteroid, int16_t topocentric, const double elements[9], float h, float g,
                              int16_t law, double jd, const ObservingSite* site, double centreRa, double centreDec,
                              double field, double rotation, int16_t mirror, double earthSunDistance,
                              const char* ephemerisPath, float* ra, float* dec, float* x, float* y, float* magnitude,
                              double* distance) {
  return ComputeACObjectPosition(asteroid, topocentric, elements, h, g, law, jd, site, centreRa, centreDec, field,
                                 rotation, mirror, earthSunDistance, ephemerisPath, ra, dec, x, y, magnitude, distance);
}

// Gives the Sun's place for one date, which WalkTrajectory needs before it can ask for the
// object's place on that date. On failure it returns false and leaves the three outputs as they
// were.
bool LibraryHost::Sun(double jd, const char* ephemerisPath, double* ra, double* dec, double* distance) {
  // The library fills one entry per body. Only entry 0, the Sun, is passed on, but the arrays must
  // have room for the others.
  double r[10], d[10], ill[10], diam[10], mag[10], dist[10];
  int16_t message = 0;
  const int16_t j2000 = Int(Param::Solsys_equinox_date) != 1 ? 1 : 0;
  if (EphemerisBdLEquatorial(Int(Param::Solsys_planetary_pos), Solsys::EphemerisRange().firstJd,
                             Solsys::EphemerisRange().lastJd, -1, jd, ephemerisPath, j2000, r, d, ill, diam, mag, dist,
                             &message) < 0) {
    return false;
  }
  *ra = r[0];
  *dec = d[0];
  *distance = dist[0];
  return true;
}

LibraryHost* SetLibraryHost(LibraryHost* host) { return LibrarySlot().Set(host); }

LibraryHost& CurrentLibraryHost() { return LibrarySlot().Current(); }

// Picture y grows downwards, so yr < y means the reference is higher on the picture. From (0, 0),
// the reference (100, -100) gives pi/4 and (-100, -100) gives 3 pi/4.
double TailAngle(float x, float y, float xr, float yr) {
  // The aligned cases come first because the division below needs xr to differ from x. Coinciding
  // points have no direction and give 0.
  if (xr == x && yr == y) return 0;
  if (xr == x) return yr < y ? kPi / 2 : 3 * kPi / 2;
  if (yr == y) return xr > x ? 0 : kPi;
  // The absolute values give an angle between 0 and pi/2; the tests that follow place it in its
  // quadrant.
  const double a = std::atan(std::fabs(static_cast<double>(yr) - y) / std::fabs(static_cast<double>(xr) - x));
  if (xr > x && yr < y) return a;
  if (xr < x && yr < y) return kPi - a;
  if (xr < x && yr > y) return kPi + a;
  return 2 * kPi - a;
}

QPointF TailReference(double ra, double dec, double sunRa, double sunDec) {
  const auto& v = Global::ViewState();
  // A step small enough for the projection to stay valid near the comet and
  // large enough for the point to leave the comet's pixel on any field.
  const double s = static_cast<double>(v.FieldLarger) / 200.0;
  // The difference is brought into -pi..pi so that the step takes the short way round. With the
  // Sun at 0.1 and the comet at 6.2, -6.1 becomes about 0.18, and the step goes across zero
  // towards growing RA.
  double dRa = sunRa - ra;
  while (dRa > kPi) dRa -= 2 * kPi;
  while (dRa < -kPi) dRa += 2 * kPi;
  const double dDec = sunDec - dec;
  double ra2 = ra, dec2 = dec;
  // RA moves by s towards the Sun and Dec follows the slope dDec / dRa. With dRa = 0.2 and dDec =
  // 0.1, Dec moves by s / 2.
  if (dRa > 0) {
    ra2 = ra + s;
    dec2 = dec + s * dDec / dRa;
  } else if (dRa < 0) {
    ra2 = ra - s;
    // Here dRa is negative, so subtracting keeps Dec moving towards the Sun: dRa = -0.2 and dDec =
    // 0.1 give dec + s / 2.
    dec2 = dec - s * dDec / dRa;
  } else {
    // With equal RA the slope would divide by zero, so the whole step goes into Dec.
    dec2 = dDec >= 0 ? dec + s : dec - s;
  }
  double u = 0, w = 0;
  // Uses the same view values as the library call that placed the comet, then goes on to twips, so
  // the point can be compared directly with the comet's picture position.
  Equa2XY(ra2, dec2, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &u, &w);
  return {Global::PictureX(u), Global::PictureY(w)};
}

// Both ends lie opposite to theta: the cosine is subtracted in x, while the sine is added in y
// because picture y grows downwards. A reference straight above gives theta = pi/2 and a line from
// 5 to 25 pixels below (cx, cy).
void DrawTail(Draw::Picture& P, float measureX, float measureY, QPointF reference, float cx, float cy) {
  const double theta = TailAngle(measureX, measureY, static_cast<float>(reference.x()),
                                 static_cast<float>(reference.y()));
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  const float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
  P.state().drawStyle = 0;
  P.Line(cx - 5 * tx * c, cy + 5 * ty * s, cx - 25 * tx * c, cy + 25 * ty * s, Tables::Rgb(255, 0, 0));
}

// With every = 3 the counter goes from -1 to 1 (label), 2, 3, then back to 1 (label), so points 1,
// 4 and 7 are labelled. DrawObjects calls this for drawn points only, so dates outside the frame
// are not counted.
bool DateLabelDue(int& counter, int16_t every, bool beforeLastDate) {
  if (counter >= 0 && counter <= every - 1 && beforeLastDate) {
    ++counter;
    return false;
  }
  // The labelled point counts as the first of the next group, hence 1 and not 0. With every = 1
  // this fails the test above at the next call, and each point gets its label.
  counter = 1;
  return true;
}

// The list holds one or two lines, so callers may read the first without a test but must check the
// size before reading the second.
QStringList DateLabelLines(double jd) {
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  QStringList lines{ZeroPadTwo(d.day) + QLatin1Char('/') + ZeroPadTwo(d.month) + QLatin1Char('/') +
                    QString::number(d.year)};
  const QString time = ZeroPadTwo(d.hour) + QLatin1Char(':') + ZeroPadTwo(d.minute) + QLatin1Char(':') +
                       ZeroPadTwo(static_cast<int>(std::lround(d.seconds)));
  if (time != QLatin1String("00:00:00")) lines << time;
  return lines;
}

// Both lists are rebuilt from scratch, so this must run after the positions or the trajectory
// points change. Without a repository both are left empty.
void PublishIdentificationCandidates() {
  auto& out = Info::Candidates::AcTable();
  out.clear();
  if (!State().repository) {
    Info::Candidates::AcTrajectoryPoints().clear();
    return;
  }
  const AcTable& table = State().repository->Table();
  // Identification reaches only the records shown on the chart: the list
  // ends with the last of them, and only they carry their names.
  int32_t last = 0;
  // Searching from the end finds the last shown record at once. If records 2 and 5 of 8 are shown,
  // the list gets 5 entries; if none is, it gets 0.
  for (int32_t i = table.Count(); i >= 1; --i) {
    if (table[i].inUse == 1 && (table[i].showPosition == 1 || table[i].showTrajectory == 1)) {
      last = i;
      break;
    }
  }
  out.resize(static_cast<size_t>(last));
  // Table records count from 1 and list entries from 0. Hidden records before the last shown one
  // keep their entry, so that entry i - 1 stays record i.
  for (int32_t i = 1; i <= last; ++i) {
    const AcRecord& r = table[i];
    auto& v = out[static_cast<size_t>(i - 1)];
    // A record that is not in use may still carry its flag, so it is published as not shown.
    v.showPosition = r.inUse == 1 ? r.showPosition : 0;
    v.asteroid = r.asteroid;
    v.magnitude = r.magnitude;
    v.ra = r.ra;
    v.dec = r.dec;
    v.x = r.x;
    v.y = r.y;
    v.number = r.number;
    if (r.inUse == 1 && (r.showPosition == 1 || r.showTrajectory == 1)) v.name = QString(NameText(r));
  }
  auto& points = Info::Candidates::AcTrajectoryPoints();
  points.clear();
  for (const AcTrajectoryPoint& p : State().trajectoryPoints) {
    // The record number is lowered by one to match the zero-based entries filled above.
    points.push_back({p.record - 1, p.jd, p.magnitude, p.ra, p.dec, p.x, p.y});
  }
}

// Stores place and magnitude in the table records, where DrawObjects reads them without computing
// them again. It must therefore run after a change of date, site or view and before the drawing.
void ComputeChartPositions() {
  ACrepository& repository = Repository();
  AcTable& table = repository.Table();
  if (table.Count() == 0) return;
  RepositoryDisplay* display = State().display;
  const bool visible = display && display->Visible();
  const QByteArray path = EphemerisPathBytes();
  if (visible) display->Progress(Messages::Text(580), true);
  const double jd = Date2JulianDay(&SiteDate::Date());
  const auto& view = Global::ViewState();
  const int16_t topo = Int(Param::Solsys_topo);
  // One Sun distance serves all objects because they share one date. It comes from the solar
  // system bodies, which must already be computed for that date.
  const double sunDistance = Solsys::SolarSystemBodies().SunDistance;
  LibraryHost& library = CurrentLibraryHost();
  const int32_t count = table.Count();
  for (int32_t i = 1; i <= count; ++i) {
    AcRecord& r = table[i];
    // Skipped records keep the place and magnitude of an earlier computation.
    if (r.inUse != 1 || r.showPosition != 1) continue;
    float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
    double distance = 0;
    const int16_t status = library.Position(r.asteroid, topo, r.elements, r.h, r.g, r.magnitudeLaw, jd,
                                            &SiteDate::Site(), view.CentreRA, view.CentreDec, view.FieldLarger,
                                            view.Rotation, view.Mirror, sunDistance, path.constData(), &ra, &dec, &x,
                                            &y, &magnitude, &distance);
    // The first failure ends the whole computation, so the warning appears once and not for each
    // object. Records already done keep their new values, the others their old ones, and the lists
    // are published in that state.
    if (status < 0) {
      System::MessageBox box;
      box.title = Messages::Text(573);
      box.text = Messages::Text(891);
      box.icon = System::Icon::Warning;
      System::Show(box);
      if (visible) display->Busy(false);
      PublishIdentificationCandidates();
      return;
    }
    r.ra = ra;
    r.dec = dec;
    r.x = x;
    r.y = y;
    r.magnitude = magnitude;
  }
  if (visible) display->Progress(Messages::Text(581), false);
  if (display) display->SetText(CountLine(table.Count(), State().AcListCount));
  PublishIdentificationCandidates();
}

// The dates run up to the end but do not include it: start 100, end 110 and step 5 visit 100 and
// 105. DrawObjects does its trajectory drawing inside `visit`.
void WalkTrajectory(const AcRecord& r, const std::function<void(const TrajectoryDate&)>& visit) {
  if (!(r.trajectoryStart > 0 && r.trajectoryEnd > 0 && r.trajectorySteps >= 1 &&
        r.trajectoryEnd >= r.trajectoryStart)) {
    return;
  }
  const double step = Solsys::TrajectoryStepDays(r.trajectorySteps, r.trajectoryUnit);
  if (!(step > 0)) return;
  const QByteArray path = EphemerisPathBytes();
  const int16_t topo = Int(Param::Solsys_topo);
  const auto& view = Global::ViewState();
  double date = r.trajectoryStart;
  for (int n = 0; n < 1000;) {
    TrajectoryDate t;
    t.date = date;
    // In the example of 100 to 110 by 5, this is true at 100 and false at 105, where DateLabelDue
    // then forces a label.
    t.beforeLastDate = date + step < r.trajectoryEnd;
    double sunDistance = 0, distance = 0;
    // The Sun comes first because Position needs its distance for the same date.
    bool ok = CurrentLibraryHost().Sun(date, path.constData(), &t.sunRa, &t.sunDec, &sunDistance);
    if (ok) {
      ok = CurrentLibraryHost().Position(r.asteroid, topo, r.elements, r.h, r.g, r.magnitudeLaw, date,
                                         &SiteDate::Site(), view.CentreRA, view.CentreDec, view.FieldLarger,
                                         view.Rotation, view.Mirror, sunDistance, path.constData(), &t.ra, &t.dec,
                                         &t.x, &t.y, &t.magnitude, &distance) >= 0;
    }
    t.drawn = ok && InsideFrame(t.x, t.y);
    // Dates that failed or fall outside the frame are visited too, so that the visitor can break
    // its line there.
    visit(t);
    date += step;
    ++n;
    // Testing after the visit lets a trajectory with equal start and end still give its one date.
    if (!(date < r.trajectoryEnd)) break;
  }
}

// Draws from the places left by ComputeChartPositions, but computes trajectories afresh through
// WalkTrajectory. It refills State().trajectoryPoints on the way and publishes them at the end.
int16_t DrawObjects(Draw::Picture& P) {
  ModuleState& S = State();
  // Emptied before any drawing, so that identification sees only the points of this drawing and
  // the overflow is reported at most once for it.
  S.trajectoryPoints.clear();
  S.trajectoryOverflow = false;
  AcTable& table = Repository().Table();
  const bool names = Int(Param::Solsys_label_names) == 1;
  const bool dates = Int(Param::Solsys_label_dates) == 1;
  const bool tails = Int(Param::Solsys_comet_tail) == 1;
  const bool positions = Int(Param::Solsys_ac) == 1;
  const bool paths = Int(Param::Solsys_paths) == 1;
  const int16_t dateSteps = Int(Param::Solsys_traj_date_steps);
  if (names) {
    P.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
              Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
  }
  const float tpx = Tables::TwipsPerPixel.x, tpy = Tables::TwipsPerPixel.y;
  const QImage& anyIcon = Solsys::SolsysIcon(11);
  // The size of this one icon centres all the object and point icons and spaces their labels.
  const float W = anyIcon.width() * tpx, H = anyIcon.height() * tpy;
  const int32_t asteroidLabel = Tables::ChartColors()[27], cometLabel = Tables::ChartColors()[28];
  const int32_t dateColour = Tables::ChartColors()[29];
  const double sunRa = Solsys::SolarSystemBodies().RA[0], sunDec = Solsys::SolarSystemBodies().Dec[0];
  // Has the length of a date line and serves only to measure the room a label needs.
  const QString sample = QStringLiteral("xx/xx/xxxx");

  const int32_t count = table.Count();
  for (int32_t i = 1; i <= count; ++i) {
    const AcRecord& r = table[i];
    if (r.inUse != 1) continue;
    const bool asteroid = r.asteroid == 1;
    const int32_t labelColour = asteroid ? asteroidLabel : cometLabel;

    if (r.showPosition == 1 && positions && InsideFrame(r.x, r.y)) {
      const float px = Global::PictureX(r.x), py = Global::PictureY(r.y);
      P.state().foreColor = labelColour;
      P.PaintPicture(Solsys::SolsysIcon(asteroid ? 11 : 12), px - W / 2, py - H / 2, Draw::RasterOp::Invert);
      if (!asteroid && tails) DrawTail(P, px, py, TailReference(r.ra, r.dec, sunRa, sunDec), px, py);
      if (names) {
        const QString text = LabelText(r, true);
        if (!text.isEmpty()) P.Print(px + W, py - H / 2, text);
      }
    }

    if (r.showTrajectory != 1 || !paths) continue;
    const QImage& pointIcon = Solsys::SolsysIcon(asteroid ? 13 : 14);
    const int32_t segmentColour = asteroid ? cometLabel : asteroidLabel;
    std::vector<QPointF> corners, references;
    float prevX = kPenUp, prevY = kPenUp;
    float labelX = kPenUp, labelY = kPenUp;
    bool first = true;
    int counter = -1;
    WalkTrajectory(r, [&](const TrajectoryDate& t) {
      if (!t.drawn) {
        // Lifts the pen, so that no segment joins the points on either side of a gap.
        prevX = kPenUp;
      } else {
        const double date = t.date;
        const float ra = t.ra, dec = t.dec, x = t.x, y = t.y, magnitude = t.magnitude;
        const float px = Global::PictureX(x), py = Global::PictureY(y);
        if (prevX != kPenUp) {
          P.state().drawStyle = 0;
          P.Line(prevX, prevY, px, py, segmentColour);
        }
        corners.emplace_back(px - W / 2, py - H / 2);
        // The condition is the same as in the icon loop below, which relies on references[k]
        // belonging to corners[k].
        if (!asteroid && tails) references.push_back(TailReference(ra, dec, t.sunRa, t.sunDec));
        prevX = px;
        prevY = py;
        // Points beyond the capacity are still drawn but cannot be identified.
        if (static_cast<int>(S.trajectoryPoints.size()) < kTrajectoryPointCapacity) {
          S.trajectoryPoints.push_back({i, date, magnitude, ra, dec, x, y});
        } else if (!S.trajectoryOverflow) {
          S.trajectoryOverflow = true;
          Draw::ReportTrajectoryOverflowLater();
        }
        if (dates) {
          bool label = false;
          if (dateSteps != 0) {
            label = DateLabelDue(counter, dateSteps, t.beforeLastDate);
          } else {
            // Without a step count, labels are spaced by their size: a new one needs more than 1.5
            // label widths across or 2 label heights down from the last labelled point.
            label = labelX == kPenUp || std::fabs(px - labelX) > 1.5f * P.TextWidth(sample) ||
                    std::fabs(py - labelY) > 2.0f * P.TextHeight(sample);
          }
          if (label) {
            labelX = px;
            labelY = py;
            const QStringList lines = DateLabelLines(date);
            P.state().foreColor = dateColour;
            P.Print(px + W, py - H / 2, lines[0]);
            if (lines.size() > 1) P.Print(px + W, py - H / 2 + P.TextHeight(lines[0]), lines[1]);
          }
        }
        if (names && first) {
          const QString text = LabelText(r, false);
          if (!text.isEmpty()) {
            // Date labels take the place right of the icon, so the name then moves to the left,
            // set back by its own width.
            const float lx = dates ? px - W - P.TextWidth(text) : px + W;
            P.state().foreColor = labelColour;
            P.Print(lx, py - H / 2, text);
          }
        }
        first = false;
      }
    });
    // The icons wait until the walk is over; painted during it, each would be crossed by the
    // segment that starts at its centre.
    for (size_t k = 0; k < corners.size(); ++k) {
      const QPointF c = corners[k];
      P.PaintPicture(pointIcon, static_cast<float>(c.x()), static_cast<float>(c.y()), Draw::RasterOp::Invert);
      if (!asteroid && tails) {
        DrawTail(P, static_cast<float>(c.x()), static_cast<float>(c.y()), references[k],
                 static_cast<float>(c.x()) + W / 2, static_cast<float>(c.y()) + H / 2);
      }
    }
  }
  PublishIdentificationCandidates();
  return 0;
}

}  // namespace ToolAC
