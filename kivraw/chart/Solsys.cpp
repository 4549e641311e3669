/*
 * Computes where the Sun, Moon and planets stand at the chart date and draws them as small icons
 * or, in a narrow enough field, as pictures with phase and satellites. InitSolarSystem loads the
 * ephemeris limits and must precede ComputeSolarSystem, which fills the shared body record that
 * the drawing functions and BodyPosition read. Drawing projects a body, compares its pixel with
 * the marker from the last drawing, then tries the picture before the icon. Icons are inverted
 * into the chart, so those markers must match what it shows. The state sits in one function-local
 * object at the end, reached through accessors.
 */
#include "chart/Solsys.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/NightVisionToggle.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/CatalogChecks.h"
#include "settings/MainServices.h"
#include "settings/NightVision.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace Solsys {
namespace {

using Util::kPi;
constexpr double kTwoPi = 6.28318530718;
constexpr double kHalfPi = 1.570796326795;

using Param::Int;

using Util::LibraryPath;

// Solar-system layers off after a failure, with their toolbar buttons.
void SwitchSolarSystemOff() {
  Param::Int(Param::Solsys_display) = 0;
  Param::Int(Param::Solsys_ac) = 0;
  Param::Int(Param::Solsys_paths) = 0;
  for (const char* key : {"solsys", "ac", "solsyspaths"}) Global::MainWindowServices().SetMainButton(key, false);
}

// True when the report returned -1, which is when callers go on to show their own message. They
// ask only if the library left their preset message number unchanged; a number the library set is
// shown directly.
bool ReportFileErrors() { return Global::ReportCatalogFileErrors() == -1; }

// The entry is not range-checked, so callers must pass a valid index of the chart colour table.
int32_t ChartColour(int entry) { return Tables::ChartColors()[static_cast<size_t>(entry)]; }

void SetObjectsFont(Draw::Picture& p) {
  p.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
            Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
}

struct PlaneXY {
  double u = 0, v = 0;
};

PlaneXY Project(double ra, double dec) {
  const Global::ViewStateRecord& view = Global::ViewState();
  PlaneXY p;
  Equa2XY(ra, dec, view.CentreRA, view.CentreDec, view.FieldLarger, view.Rotation, view.Mirror, &p.u, &p.v);
  return p;
}

// Compares in float, the same way for both axes, and a point exactly on the edge counts as inside.
bool InsideFrame(const PlaneXY& p) {
  return !(static_cast<float>(std::fabs(p.u)) > Global::ViewState().HalfWidth ||
           static_cast<float>(std::fabs(p.v)) > Global::ViewState().HalfHeight);
}

double JulianDayOfChart() { return Date2JulianDay(&SiteDate::Date()); }

// A 9 by 9 icon centred on pixel (4, 4), either a cross or a filled disc. The ground must stay
// black: the icon is inverted into the chart, and black leaves the chart's pixels unchanged.
QImage MakeIcon(int32_t colour, bool cross) {
  QImage icon(9, 9, QImage::Format_RGB32);
  icon.fill(Qt::black);
  QPainter p(&icon);
  p.setPen(Draw::Colour(colour));
  if (cross) {
    p.drawLine(1, 4, 7, 4);
    p.drawLine(4, 1, 4, 7);
  } else {
    p.setBrush(Draw::Colour(colour));
    p.drawEllipse(QPoint(4, 4), 3, 3);
  }
  return icon;
}

// The asteroid and comet icons (11 asteroid, 12 comet, 13 and 14 their
// trajectory points). They are combined with the chart by exclusive or, so
// light pixels on black: a dark sky shows them light, a light sky dark.
QImage MakeMinorBodyIcon(int which) {
  QImage icon(9, 9, QImage::Format_RGB32);
  icon.fill(Qt::black);
  QPainter p(&icon);
  const QColor light(255, 255, 255);
  switch (which) {
    case 11:  // asteroid: a small diamond
      p.setPen(light);
      // Row 4 - d runs from 1 + d to 7 - d: seven pixels wide at d = 0, a single pixel at d = 3.
      // The next loop mirrors this downwards and starts at 1 because the middle row is already
      // drawn.
      for (int d = 0; d <= 3; ++d) p.drawLine(4 - (3 - d), 4 - d, 4 + (3 - d), 4 - d);
      for (int d = 1; d <= 3; ++d) p.drawLine(4 - (3 - d), 4 + d, 4 + (3 - d), 4 + d);
      break;
    case 12:  // comet: a disc in a ring
      p.setPen(light);
      p.drawEllipse(QPoint(4, 4), 4, 4);
      p.setBrush(light);
      p.drawEllipse(QPoint(4, 4), 1, 1);
      break;
    case 13:  // asteroid trajectory point: a 3-pixel square
      p.fillRect(3, 3, 3, 3, light);
      break;
    case 14:  // comet trajectory point: a small ring
      p.setPen(light);
      p.drawRect(2, 2, 4, 4);
      break;
    default: break;
  }
  return icon;
}

// Indexed by body number, in the same order as the field limits in InitSolarSystem and the names
// in PlanetPictureFile. Reordering one means reordering the others.
const int32_t kDiscColours[kBodyCount] = {
    Tables::Rgb(255, 255, 102), Tables::Rgb(192, 192, 192), Tables::Rgb(0, 128, 0), Tables::Rgb(255, 0, 0),
    Tables::Rgb(128, 0, 0),     Tables::Rgb(255, 0, 255),   Tables::Rgb(0, 255, 0), Tables::Rgb(0, 0, 128),
    Tables::Rgb(128, 128, 0),   Tables::Rgb(0, 0, 255)};

}  // namespace

// ---- ephemeris set-up -----------------------------------------------------

QString EphemerisPath() { return Param::Txt(Param::Catalog_path) + QLatin1Char('/') + EphemerisRange().fileName; }

// Sets the ephemeris file name and the range of dates it serves, from the planetary position
// setting. Kind 0 has fixed limits; for any other kind they are read from the file, and a failure
// there switches the solar-system layers off. Run it again whenever that setting changes, since
// later ephemeris calls take their limits from here.
void LoadEphemerisRange() {
  const int16_t kind = Int(Param::Solsys_planetary_pos);
  EphemerisRange().fileName = kind == 0 ? QStringLiteral("helvo.bdl") : QStringLiteral("helvo.b98");
  if (kind == 0) {
    EphemerisRange().firstYear = 1987;
    EphemerisRange().lastYear = 2009;
    // The day limits reach a few weeks beyond the whole years named above, at both ends.
    EphemerisRange().firstJd = 2446768.5;
    EphemerisRange().lastJd = 2455216.5;
    return;
  }
  // Held in a variable because the pointer from constData is valid only as long as the byte array
  // lives.
  const QByteArray path = LibraryPath(EphemerisPath());
  double first = 0, last = 0;
  // Preset so that an unchanged value after a failure means the library gave no message of its
  // own; the test below relies on it.
  int16_t message = 379;
  if (GetSLP98Boundaries(path.constData(), &first, &last, &message) != 0) {
    if (message != 379 || ReportFileErrors()) System::ShowMessage(message, -1);
    SwitchSolarSystemOff();
    SolarSystemBodies().SunDistance = 1.0;
    return;
  }
  EphemerisRange().firstJd = first;
  EphemerisRange().lastJd = last;
  ChartDate d{};
  JulianDay2Date(first, 1, &d);
  // Only whole years are offered: a file that begins during 1950 gives 1951 as its first year, and
  // one that ends during 2050 gives 2049 as its last.
  EphemerisRange().firstYear = static_cast<int16_t>(d.year + 1);
  JulianDay2Date(last, 1, &d);
  EphemerisRange().lastYear = static_cast<int16_t>(d.year - 1);
}

// Prepares everything drawing relies on: ephemeris limits, cleared markers, ecliptic points, field
// limits and disc colours. A missing ecliptic file turns off only the ecliptic, while the bodies
// stay available.
void InitSolarSystem() {
  LoadEphemerisRange();
  const QString ecliptic = Param::Txt(Param::Catalog_path) + QStringLiteral("/helvo.sun");
  // No phase icon has the number -1, so the next drawing sees a difference and sets the legend
  // picture again.
  ShownMoonPhaseIcon() = -1;
  ResetPlanetMarkers();
  const QByteArray path = LibraryPath(ecliptic);
  int16_t message = 401;
  EclipticFileRead() = true;
  if (GetEclipticData(path.constData(), EclipticPoints().ra.data(), EclipticPoints().dec.data(), &message) < 0) {
    if (message != 401 || ReportFileErrors()) System::ShowMessage(message, -1);
    Param::Int(Param::Solsys_ecliptic) = 0;
    EclipticFileRead() = false;
  }
  // Widest field, in radians, at which a body is still drawn as a picture. pi / 10800 is one arc
  // minute, so the entries are 20 degrees, 12 minutes, 2 degrees, 7 minutes, 1 degree, 22 minutes,
  // 7 minutes, 3 minutes, 1 minute and 20 degrees.
  const double limits[kBodyCount] = {kPi / 9,           kPi / 900,  kPi / 90,
                                     21.99114857513 / 10800,   kPi / 180,  34.55751918949 / 5400,
                                     21.99114857513 / 10800,   kPi / 3600, kPi / 10800,
                                     kPi / 9};
  for (int i = 0; i < kBodyCount; ++i) {
    SolarSystemBodies().PictureFieldLimit[i] = limits[i];
    SolarSystemBodies().DiscColor[i] = kDiscColours[i];
  }
  // The sky background colour follows the Sun and the Moon of the chart date,
  // from their J2000 places as the chart's horizontal frame takes them.
  Draw::SetSolarPositionsSource([](double jd, double ra[10], double dec[10], double lit[10]) {
    // The path, the kind and the limits are read at every call, so a later LoadEphemerisRange
    // takes effect without registering the source again.
    const QByteArray file = LibraryPath(EphemerisPath());
    double diam[kBodyCount], mag[kBodyCount], dist[kBodyCount];
    int16_t message = 0;
    constexpr int16_t kJ2000 = 1;
    return EphemerisBdLEquatorial(Param::Int(Param::Solsys_planetary_pos), EphemerisRange().firstJd,
                                  EphemerisRange().lastJd, -1, jd, file.constData(),
                                  kJ2000, ra, dec, lit, diam, mag,
                                  dist, &message) >= 0;
  });
}

int16_t MoonPhaseIconFor(double f, bool waxing) {
  if (f < 0.0625) return 1;
  if (f < 0.1875) return waxing ? 2 : 16;
  if (f < 0.3125) return waxing ? 3 : 15;
  if (f < 0.4375) return waxing ? 4 : 14;
  if (f <= 0.5625) return waxing ? 5 : 13;
  if (f <= 0.6875) return waxing ? 6 : 12;
  if (f <= 0.8125) return waxing ? 7 : 11;
  if (f <= 0.9375) return waxing ? 8 : 10;
  return 9;
}

void PrecessToJ2000(double ra, double dec, double jd, double* ra2000, double* dec2000) {
  PlaceOfDate::J2000OfMean(ra, dec, jd, *ra2000, *dec2000);
}

// Turns a place of the date into the J2000 place used for drawing and the place used for text.
// Parallax comes first because it works with the sidereal time and the coordinates of the date;
// precessing earlier would mix two frames. The text place follows the equinox setting, and both
// places include the parallax when it is on.
FramedPlace PlaceInFrames(double raOfDate, double decOfDate, double distance, double jd, double lst) {
  double r = raOfDate, d = decOfDate;
  if (Int(Param::Solsys_topo) == 1) Parallax(&SiteDate::Site(), distance, lst, raOfDate, decOfDate, &r, &d);
  FramedPlace p;
  PrecessToJ2000(r, d, jd, &p.ra, &p.dec);
  if (Int(Param::Solsys_equinox_date) == 1) {
    p.textRa = r;
    p.textDec = d;
  } else {
    p.textRa = p.ra;
    p.textDec = p.dec;
  }
  return p;
}

// Fills the shared body record for the chart date in two passes: all bodies first, then the Moon a
// moment later to learn whether its lit part grows. If the first pass fails, the record keeps its
// former places and only the Sun's distance is replaced; if the second fails, the new places stay.
void ComputeSolarSystem() {
  SolarSystemBodiesRecord& b = SolarSystemBodies();
  const QByteArray path = LibraryPath(EphemerisPath());
  // Places of the date, where the sidereal time and the parallax belong; the
  // chart's own frame (J2000) follows from them.
  const int16_t ofDate = 0;
  const double jd = JulianDayOfChart();
  int16_t message = 379;
  double ra[kBodyCount], dec[kBodyCount], ill[kBodyCount], diam[kBodyCount], mag[kBodyCount], dist[kBodyCount];
  // Both passes share this ending. Only a failure of the first pass resets the Sun's distance,
  // because by the second pass it has been computed.
  const auto fail = [&](bool first) {
    if (message != 379 || ReportFileErrors()) System::ShowMessage(message, -1);
    SwitchSolarSystemOff();
    if (first) b.SunDistance = 1.0;
  };
  if (EphemerisBdLEquatorial(Int(Param::Solsys_planetary_pos), EphemerisRange().firstJd, EphemerisRange().lastJd, -1,
                             jd, path.constData(), ofDate, ra, dec, ill, diam, mag, dist, &message) < 0) {
    fail(true);
    return;
  }
  for (int i = 0; i < kBodyCount; ++i) {
    const FramedPlace place = PlaceInFrames(ra[i], dec[i], dist[i], jd, SiteDate::LocalSiderealTime());
    b.RA[i] = place.ra;
    b.Dec[i] = place.dec;
    b.TextRA[i] = place.textRa;
    b.TextDec[i] = place.textDec;
    b.IlluminatedFraction[i] = ill[i];
    b.ApparentDiameter[i] = diam[i];
    b.Magnitude[i] = mag[i];
    b.Distance[i] = dist[i];
  }
  b.SunDistance = b.Distance[kSun];
  // Set before the Moon's second pass, so BodyPosition can serve the new places even if that pass
  // fails.
  b.computed = true;
  // Asks for the Moon 0.0007 day, about 60 seconds, later. The same arrays are reused, so the
  // first results must already be copied into the record.
  if (EphemerisBdLEquatorial(Int(Param::Solsys_planetary_pos), EphemerisRange().firstJd, EphemerisRange().lastJd, kMoon,
                             jd + 0.0007, path.constData(), 0, ra, dec, ill, diam, mag, dist, &message) < 0) {
    fail(false);
    return;
  }
  // The later fraction is compared with the stored earlier one. True is kept as -1 here, and
  // readers of the field test for exactly that value.
  b.MoonWaxing = ill[kMoon] > b.IlluminatedFraction[kMoon] ? -1 : 0;
  b.MoonPhaseIcon = MoonPhaseIconFor(b.IlluminatedFraction[kMoon], b.MoonWaxing == -1);
}

// Returns false and leaves the outputs untouched for a number out of range or before the first
// successful computation.
bool BodyPosition(int body, double& ra, double& dec, QString& name) {
  if (body < 0 || body >= kBodyCount || !SolarSystemBodies().computed) return false;
  ra = SolarSystemBodies().RA[body];
  dec = SolarSystemBodies().Dec[body];
  name = Tables::SolarSystemBodyNames()[static_cast<size_t>(body)];
  return true;
}

// The angle of Jupiter's north pole on the sky in radians, counted from north through east,
// between -pi and pi. The pole's place is linear in t, the Julian centuries since J2000.0.
double JupiterAxisPositionAngle(double ra, double dec, double jd) {
  const double t = (jd - 2451545.0) / 36525.0;
  const double deg = kPi / 180.0;
  // The periodic terms of the pole (Ja..Je) stay below 0.0006 degree.
  const double a0 = (268.056595 - 0.006499 * t) * deg;
  const double d0 = (64.495303 + 0.002413 * t) * deg;
  // Position angle of a direction from the body (Meeus, Astronomical
  // Algorithms, ch. 42, the position angle of the pole).
  return std::atan2(std::cos(d0) * std::sin(a0 - ra),
                    std::sin(d0) * std::cos(dec) - std::cos(d0) * std::sin(dec) * std::cos(a0 - ra));
}

// ---- drawing state --------------------------------------------------------

int16_t& ShownMoonPhaseIcon() { return MoonPhaseIcon(); }

// To be called when the chart is painted afresh. A marker left from the old picture would make
// DrawBodyIcon invert an icon that is no longer there, which paints a stray one, and an unmoved
// body would be skipped altogether.
void ResetPlanetMarkers() {
  for (BodyMarker& m : BodyMarkers()) m = BodyMarker{};
}

void ClearSatellitePoints() {
  SatellitePoints().clear();
}

// The icons are built once, at the first call. Slots 1 to 10 hold the body discs (body number plus
// one), 11 to 14 the minor bodies, 15 to 24 white crosses in body order; slot 0 is an empty image,
// as is the answer for an index out of range.
const QImage& SolsysIcon(int index) {
  static const std::vector<QImage> icons = [] {
    std::vector<QImage> list(25);
    for (int i = 0; i < kBodyCount; ++i) {
      // The dark blue disc colour would hardly show on a dark sky at this size, so the icon takes
      // a lighter blue; the large disc keeps its own colour.
      list[static_cast<size_t>(i + 1)] = MakeIcon(kDiscColours[i] == Tables::Rgb(0, 0, 128) ? Tables::Rgb(64, 64, 255)
                                                                                           : kDiscColours[i],
                                                  false);
      list[static_cast<size_t>(15 + i)] = MakeIcon(Tables::Rgb(255, 255, 255), true);
    }
    for (int k = 11; k <= 14; ++k) list[static_cast<size_t>(k)] = MakeMinorBodyIcon(k);
    return list;
  }();
  static const QImage none;
  if (index < 0 || index >= static_cast<int>(icons.size())) return none;
  return icons[static_cast<size_t>(index)];
}

// Legend pictures for the numbers MoonPhaseIconFor gives, 1 to 16, built once at the first call.
// Other numbers, including the -1 that means none shown, give an empty image.
const QImage& MoonPhasePicture(int index) {
  static const std::vector<QImage> pictures = [] {
    std::vector<QImage> list(17);
    for (int k = 1; k <= 16; ++k) {
      const bool waxing = k <= 9;
      // The lit fraction in eighths: icon 1 is 0, icon 5 is 0.5, icon 9 is 1, then icon 10 is
      // 0.875 waning, down to icon 16 at 0.125.
      const double f = waxing ? (k - 1) / 8.0 : (17 - k) / 8.0;
      // Drawn on light grey, which then becomes transparent: the icon sits on
      // the legend row, whose colour is the style's, not the chart's.
      const QRgb background = qRgb(192, 192, 192);
      QImage img(16, 16, QImage::Format_RGB32);
      img.fill(background);
      {
        // The inner block ends the drawing object's life before the image is read. At 15 units per
        // pixel the disc is centred at 7.5 pixels with a radius of 7, which just fits into 16.
        Draw::PictureState state;
        Draw::Picture p(img, state, 15.0f, 15.0f);
        DrawMoonPhaseDisc(p, 7.5f * 15, 7.5f * 15, 7.0f * 15, f, waxing, Tables::Rgb(0, 0, 128));
      }
      QImage icon = img.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
          // Pixels of the disc's outline still showing this same grey become transparent too, so
          // changing either grey alone would leave a ring or a square behind.
          if (icon.pixel(x, y) == background) icon.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
      }
      list[static_cast<size_t>(k)] = icon;
    }
    return list;
  }();
  static const QImage none;
  if (index < 1 || index > 16) return none;
  return pictures[static_cast<size_t>(index)];
}

// Empty for a body number out of range and for the bodies without a picture file; DrawBodyPicture
// then draws a plain disc or, for the Moon, its phase.
QString PlanetPictureFile(int body) {
  static const char* const kFiles[] = {nullptr,      "mercury.gif", "venus.gif",   "mars.gif", "jupiter.gif",
                                       "saturn.gif", "uranus.gif",  "neptune.gif", nullptr,    nullptr};
  if (body < 0 || body >= kBodyCount || !kFiles[body]) return {};
  return Param::Txt(Param::Catalog_path) + QLatin1Char('/') + QString::fromLatin1(kFiles[body]);
}

// ---- bodies on the chart ----------------------------------------------------

void DrawSolarSystemBodies(Draw::Picture& P, const BodyDrawHost& host) {
  if (Int(Param::Solsys_label_names) == 1) {
    SetObjectsFont(P);
    P.state().foreColor = ChartColour(24);
  }
  for (int i = 0; i < kBodyCount; ++i) {
    const PlaneXY uv = Project(SolarSystemBodies().RA[i], SolarSystemBodies().Dec[i]);
    if (!InsideFrame(uv)) continue;
    const float x = Global::PictureX(uv.u), y = Global::PictureY(uv.v);
    // Rounded to whole pixels, so that a shift too small to see does not count as a move.
    const int32_t px = static_cast<int32_t>(std::lround(x / P.Tpx()));
    const int32_t py = static_cast<int32_t>(std::lround(y / P.Tpy()));
    BodyMarker& m = BodyMarkers()[static_cast<size_t>(i)];
    // An unmoved body must be skipped: inverting its icon a second time at the same place would
    // erase it.
    if (px == m.px && py == m.py) continue;
    if (x >= 0 && x <= P.Width() && y >= 0 && y <= P.Height()) {
      // Zero means the field is too wide for a picture, and the icon takes its place.
      if (DrawBodyPicture(P, i, x, y, host) == 0) DrawBodyIcon(P, i, x, y);
    }
    // The pixel is recorded even if the body lay outside the picture and nothing was drawn.
    m.px = px;
    m.py = py;
  }
  int16_t& shown = ShownMoonPhaseIcon();
  // Counted as shown only once drawn: a legend too narrow for the icon hides
  // it, and widening the window shows it again, empty until the next phase.
  if (SolarSystemBodies().MoonPhaseIcon != shown) {
    if (auto* label = qobject_cast<QLabel*>(host.moonPhase); label && label->isVisible()) {
      shown = SolarSystemBodies().MoonPhaseIcon;
      NightVision::ShowLabelPicture(label, QPixmap::fromImage(MoonPhasePicture(shown)));
    }
  }
  if (host.moonPhase) {
    const long percent = std::lround(SolarSystemBodies().IlluminatedFraction[kMoon] * 100.0);
    // The tooltip is renewed at every drawing, since the percentage changes far more often than
    // the icon.
    host.moonPhase->setToolTip(QStringLiteral("Phase: ") + QString::number(percent) + QStringLiteral("%"));
  }
}

// Paints a full disc in one colour, then covers it in the other with a half disc and a half
// ellipse that forms the terminator. With f = 0.75 and waxing, the disc is dark, its right half
// turns white, and a white half ellipse of half the radius extends to the left: 1/2 + 1/4 of the
// area is lit.
void DrawMoonPhaseDisc(Draw::Picture& P, float x, float y, float r, double f, bool waxing, int32_t darkColour) {
  QPainter& painter = P.painter();
  const QColor dark = Draw::Colour(darkColour);
  const QColor white(255, 255, 255);
  const QColor base = f > 0.5 ? dark : white;
  const QColor other = f > 0.5 ? white : dark;
  const double cx = P.Px(x), cy = P.Py(y);
  const double rx = r / P.Tpx(), ry = r / P.Tpx();
  painter.setPen(QColor(192, 192, 192));
  painter.setBrush(base);
  painter.drawEllipse(QPointF(cx, cy), rx, ry);
  // Qt pie angles: sixteenths of a degree, counter-clockwise from 3 o'clock.
  const int right = -90 * 16, left = 90 * 16, half = 180 * 16;
  const bool litRight = waxing;
  // f > 0.5: white half disc on the lit side, white half ellipse opposite;
  // f <= 0.5: dark half disc on the dark side, dark half ellipse on the lit side.
  const int discStart = f > 0.5 ? (litRight ? right : left) : (litRight ? left : right);
  // The ellipse always bulges away from the half disc, extending the second colour across the
  // middle.
  const int ellipseStart = discStart == right ? left : right;
  painter.setPen(other);
  painter.setBrush(other);
  // Half-width of the terminator ellipse: zero at half phase, the full radius at new and full
  // Moon. For f = 0.25 it is half the radius.
  const double ex = rx * std::fabs(f - 0.5) / 0.5;
  // At exactly half lit the terminator is a straight line: no ellipse.
  if (ex >= 0.5) painter.drawPie(QRectF(cx - ex, cy - ry, 2 * ex, 2 * ry), ellipseStart, half);
  painter.drawPie(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), discStart, half);
  painter.setBrush(Qt::NoBrush);
}

namespace {
// Keeps the redraw timer running for the three bodies handled here: every 10 seconds if the radius
// exceeds a quarter of the picture's width, otherwise every 30.
void FastPlanetTimer(const BodyDrawHost& host, int body, double radius, float pictureWidth) {
  if (!host.fastPlanetTimer || (body != kMoon && body != kMercury && body != kVenus)) return;
  const int interval = radius > pictureWidth / 4 ? 10000 : 30000;
  // Restarted only when the interval changes; restarting at every drawing would push the next tick
  // back each time.
  if (host.fastPlanetTimer->interval() != interval) {
    host.fastPlanetTimer->stop();
    host.fastPlanetTimer->setInterval(interval);
    host.fastPlanetTimer->start();
  }
  // Needed when the interval is unchanged but DrawBodyPicture had stopped the timer for a wide
  // field.
  if (!host.fastPlanetTimer->isActive()) host.fastPlanetTimer->start();
}

// `picture` with the pixels of `transparent` see-through.
QImage Masked(const QImage& picture, QRgb transparent) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < out.height(); ++row) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(row));
    for (int col = 0; col < out.width(); ++col) {
      // The alpha byte is left out of the comparison; a match becomes fully transparent black.
      if ((line[col] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[col] = 0;
    }
  }
  return out;
}
}  // namespace

// Draws the body at its true apparent size and returns -1, or returns 0 with nothing drawn when
// the field is wider than the body's limit. Drawing Jupiter also replaces the stored satellite
// points.
int16_t DrawBodyPicture(Draw::Picture& P, int i, float x, float y, const BodyDrawHost& host) {
  const SolarSystemBodiesRecord& b = SolarSystemBodies();
  if (static_cast<float>(b.PictureFieldLimit[i]) < Global::ViewState().FieldWidth) {
    if ((i == kMoon || i == kMercury || i == kVenus) && host.fastPlanetTimer) host.fastPlanetTimer->stop();
    return 0;
  }
  // The radius is measured on the picture: a point half the apparent diameter north of the centre
  // is projected, and its distance from (x, y) taken. This lets the chart's own projection and
  // scale decide the size.
  const PlaneXY edge = Project(b.RA[i], b.Dec[i] + b.ApparentDiameter[i] / 2);
  const double R = std::hypot(Global::PictureX(edge.u) - x, Global::PictureY(edge.v) - y);
  if (i == kMoon) {
    DrawMoonPhaseDisc(P, x, y, static_cast<float>(R), b.IlluminatedFraction[kMoon], b.MoonWaxing == -1,
                      b.DiscColor[kMoon]);
  } else {
    const QString file = PlanetPictureFile(i);
    QImage picture;
    if (!file.isEmpty() && Int(Param::Solsys_planet_images) == 1 && QFile::exists(file)) picture.load(file);
    if (!picture.isNull()) {
      const double turn = i == kJupiter ? NorthAngleAt(-1) : 0.0;
      picture = picture.convertToFormat(QImage::Format_RGB32);
      // The top left pixel is taken as the picture's background. RotatePicture fills the uncovered
      // corners with the same colour, so Masked clears both at once.
      const QRgb transparent = picture.pixel(0, 0);
      const QImage turned = RotatePicture(picture, Int(Param::Map_symmetry_H) != 0, Int(Param::Map_symmetry_V) != 0,
                                          -turn, transparent);
      // Saturn's picture spans twice the disc radius each way, leaving room for the rings. With R
      // = 300 and 15 units per pixel it is 80 pixels wide, where another planet's is 40.
      const double h = i == kSaturn ? 2 * R : R;
      const int left = static_cast<int>(std::lround((x - h) / P.Tpx()));
      const int top = static_cast<int>(std::lround((y - h) / P.Tpy()));
      const int w = static_cast<int>(std::lround(2 * h / P.Tpx()));
      const int hh = static_cast<int>(std::lround(2 * h / P.Tpy()));
      if (w > 0 && hh > 0) P.painter().drawImage(QRect(left, top, w, hh), Masked(turned, transparent));
    } else {
      // Reached when planet images are off, the body has no file, or the file is absent or cannot
      // be loaded.
      P.state().fillStyle = 0;
      P.state().fillColor = b.DiscColor[i];
      P.state().drawStyle = 0;
      P.Circle(x, y, static_cast<float>(R), Tables::Rgb(192, 192, 192));
    }
    if (i == kJupiter) {
      double ox[4] = {}, oy[4] = {};
      // The offsets are in units of Jupiter's radius; the drawing below multiplies them by R.
      JupiterSatPosMeeus(&SiteDate::Date(), ox, oy);
      DrawJupiterSatellites(P, i, x, y, R, 4, ox, oy, Tables::JupiterSatelliteNames().data());
    }
  }
  FastPlanetTimer(host, i, R, P.Width());
  return -1;
}

void DrawBodyIcon(Draw::Picture& P, int i, float x, float y) {
  const QImage& icon = SolsysIcon(i + 1);
  BodyMarker& m = BodyMarkers()[static_cast<size_t>(i)];
  const float w = icon.width() * P.Tpx(), h = icon.height() * P.Tpy();
  // Inverting the old place again restores the chart beneath it. An iconX of -1000 means no icon
  // is on the chart, so there is nothing to take away.
  if (m.iconX != -1000 && (m.iconX != x || m.iconY != y)) {
    P.PaintPicture(icon, m.iconX - w / 2, m.iconY - h / 2, Draw::RasterOp::Invert);
  }
  P.PaintPicture(icon, x - w / 2, y - h / 2, Draw::RasterOp::Invert);
  if (Int(Param::Solsys_label_names) == 1) {
    P.Print(x + w, y - h / 2, Tables::SolarSystemBodyNames()[static_cast<size_t>(i)]);
  }
  // Stored exactly as painted, because the next call must invert the very same pixels.
  m.iconX = x;
  m.iconY = y;
}

// With y pointing down, a positive angle turns clockwise on the screen: (10, 0) about (0, 0) by a
// quarter turn becomes (0, 10). The result is rounded to whole pixels, so repeated turns gather
// rounding errors.
void RotatePointAround(int cx, int cy, int32_t& px, int32_t& py, double a) {
  const double dx = px - cx, dy = py - cy;
  px = static_cast<int32_t>(std::lround(std::cos(a) * dx - std::sin(a) * dy)) + cx;
  py = static_cast<int32_t>(std::lround(std::sin(a) * dx + std::cos(a) * dy)) + cy;
}

// The result keeps the source's size, so corners turned outside are cut off and uncovered areas
// show the background colour.
QImage RotatePicture(const QImage& source, bool mirrorH, bool mirrorV, double angle, QRgb background) {
  QImage out(source.size(), QImage::Format_RGB32);
  out.fill(background);
  if (source.isNull()) return out;
  const double cx = source.width() / 2.0, cy = source.height() / 2.0;
  // Qt applies these steps to the picture from the last to the first: centre to origin, mirror,
  // rotate, move back. Mirroring therefore happens before the turn, and swapping the two would
  // reverse the turn in a singly mirrored chart.
  QTransform t;
  t.translate(cx, cy);
  t.rotateRadians(angle);
  t.scale(mirrorH ? -1 : 1, mirrorV ? -1 : 1);
  t.translate(-cx, -cy);
  QPainter p(&out);
  p.setTransform(t);
  p.drawImage(0, 0, source);
  return out;
}

// ---- Jupiter's satellites ---------------------------------------------------

double NorthAngleAt(int16_t pictureFlag) {
  const Global::ViewStateRecord& view = Global::ViewState();
  ObjectCoordinates centre{};
  ComputeObjectCoordinates(&centre);
  double u = 0, v = 0;
  // A point one arc minute north of the centre, projected without rotation or mirroring; both are
  // added to the angle further down.
  Equa2XY(centre.ra, centre.dec + 0.000290888, view.CentreRA, view.CentreDec, view.FieldLarger, 0, 0, &u, &v);
  const double dx = Global::PictureX(u) - Global::ChartScale().CentreX;
  const double dy = Global::PictureY(v) - Global::ChartScale().CentreY;
  // A vertical difference below one unit would make the quotient meaningless or divide by zero, so
  // a right angle is taken instead.
  double a = std::fabs(dy) < 1 ? kHalfPi : std::atan(dx / dy);
  // Jupiter's satellites orbit in its equator: its axis, not the ecliptic's,
  // sets their line. The pole is given for J2000 and the place may be of the
  // date; the difference turns P by a fraction of a degree, far below what
  // the drawing shows.
  a -= JupiterAxisPositionAngle(SolarSystemBodies().RA[kJupiter], SolarSystemBodies().Dec[kJupiter],
                                JulianDayOfChart());
  a += view.Rotation;
  const int m = view.Mirror;
  // For mirror 3 both rules apply in turn. With a = 0.5, flag 0 gives pi - 0.5, then its negative,
  // and after normalising 3.6416, half a turn further; any other flag brings back 0.5.
  if (m == 1 || m == 3) a = (pictureFlag == 0 ? kPi : kTwoPi) - a;
  if (m == 2 || m == 3) a = -a;
  while (a >= kTwoPi) a -= kTwoPi;
  while (a < 0) a += kTwoPi;
  return a;
}

// Draws and labels n satellites and records them in SatellitePoints; ox and oy must hold n values,
// as must names unless it is null. Another body returns 0 and leaves the recorded points alone.
int16_t DrawJupiterSatellites(Draw::Picture& P, int body, float x, float y, double R, int n, const double* ox,
                              const double* oy, const QString* names) {
  if (body != kJupiter) return 0;
  const double a = NorthAngleAt(0);
  const double c = std::cos(a), s = std::sin(a);
  const bool labels = Int(Param::Solsys_label_names) == 1;
  if (labels) {
    SetObjectsFont(P);
    P.state().foreColor = ChartColour(24);
  }
  const Global::ViewStateRecord& view = Global::ViewState();
  const Global::ChartScaleRecord& scale = Global::ChartScale();
  // Only the latest drawing of Jupiter is kept: one entry per satellite.
  SatellitePoints().clear();
  for (int k = 0; k < n; ++k) {
    const double sx = ox[k] * R, sy = oy[k] * R;
    const float X = x + static_cast<float>(std::floor(c * sx - s * sy + 0.5));
    // Both terms are negative because picture y grows downwards. At angle 0 with R = 100, offsets
    // of 5.9 and 0.2 land 590 to the right and 20 up. Adding 0.5 before floor rounds to the
    // nearest whole unit.
    const float Y = y + static_cast<float>(std::floor(-s * sx - c * sy + 0.5));
    P.Circle(X, Y, 1.5f * P.Tpx(), ChartColour(36));
    SatellitePoint sp;
    ObjectCoordinates oc{};
    // The sky place is worked back from the rounded picture position, so it belongs to the spot
    // actually drawn.
    oc.x = Global::ChartPlaneX(X);
    oc.y = Global::ChartPlaneY(Y);
    oc.rotation = view.Rotation;
    oc.mirror = view.Mirror;
    ComputeObjectCoordinates(&oc);
    sp.ra = oc.ra;
    sp.dec = oc.dec;
    sp.x = (X - scale.CentreX) / scale.Scale;
    // Reversed against x, so that the stored y grows upwards.
    sp.y = (scale.CentreY - Y) / scale.Scale;
    sp.name = names ? names[k] : QString();
    sp.offsetX = static_cast<float>(ox[k]);
    sp.offsetY = static_cast<float>(oy[k]);
    SatellitePoints().push_back(sp);
    if (labels) P.Print(X + 3 * P.Tpx(), Y, sp.name);
  }
  return 1;
}

// Same geometry as DrawJupiterSatellites, so a change to one belongs in the other. Here nothing is
// recorded in SatellitePoints and the colours follow the print settings.
int16_t PrintJupiterSatellites(Draw::Picture& P, float x, float y, double R, int n, const double* ox,
                               const double* oy, const QString* names) {
  const double a = NorthAngleAt(0);
  const double c = std::cos(a), s = std::sin(a);
  const bool colour = Int(Param::Color_printing) == 1;
  const bool autoColour = Int(Param::Color_autocolor) == 1;
  const bool contrast = Int(Param::Color_max_contrast) != 0;
  const int32_t grey = Tables::Rgb(192, 192, 192);
  const bool labels = Int(Param::Solsys_label_names) == 1;
  if (labels) {
    SetObjectsFont(P);
    // Colour printing uses dark grey or the chart's own colour; without colour, maximum contrast
    // gives black and otherwise light grey. The circles below follow the same choice, except that
    // automatic colour makes them black.
    P.state().foreColor = colour ? (autoColour ? Tables::Rgb(72, 72, 72) : ChartColour(24)) : (contrast ? 0 : grey);
  }
  const int32_t line = colour ? (autoColour ? 0 : ChartColour(36)) : (contrast ? 0 : grey);
  // Circles and label gaps are sized by the screen's pixel, not the target's: at 15 units per
  // pixel the radius is 22.5 on any device.
  const float screenTpx = Tables::TwipsPerPixel.x;
  for (int k = 0; k < n; ++k) {
    const double sx = ox[k] * R, sy = oy[k] * R;
    const float X = x + static_cast<float>(std::floor(c * sx - s * sy + 0.5));
    const float Y = y + static_cast<float>(std::floor(-s * sx - c * sy + 0.5));
    P.Circle(X, Y, 1.5f * screenTpx, line);
    if (labels && names) P.Print(X + 3 * screenTpx, Y, names[k]);
  }
  return 1;
}

}  // namespace Solsys

namespace Solsys {
namespace {

// The module's state, in one place for the whole run (Solsys.h says what
// each part holds).
struct SolsysState {
  // Matches no icon number, so the first drawing with a visible legend label sets the picture.
  int16_t moonPhaseIcon = -1;
  EphemerisRangeRecord ephemerisRange;
  EclipticPointsRecord eclipticPoints;
  bool eclipticFileRead = true;
  SolarSystemBodiesRecord solarSystemBodies;
  std::array<BodyMarker, kBodyCount> bodyMarkers;
  std::vector<SatellitePoint> satellitePoints;
  std::vector<PlanetTrajectoryPoint> planetTrajectoryPoints;
  bool trajectoryPointsOverflowed = false;
};

// Built at the first call, so the accessors work whatever the order in which other static objects
// are initialised. The references they return stay valid for the run, but references to elements
// of the vectors do not survive a clear or a growing push_back.
SolsysState& SolsysModule() {
  static SolsysState state;
  return state;
}

}  // namespace

int16_t& MoonPhaseIcon() { return SolsysModule().moonPhaseIcon; }
EphemerisRangeRecord& EphemerisRange() { return SolsysModule().ephemerisRange; }
EclipticPointsRecord& EclipticPoints() { return SolsysModule().eclipticPoints; }
bool& EclipticFileRead() { return SolsysModule().eclipticFileRead; }
SolarSystemBodiesRecord& SolarSystemBodies() { return SolsysModule().solarSystemBodies; }
std::array<BodyMarker, kBodyCount>& BodyMarkers() { return SolsysModule().bodyMarkers; }
std::vector<SatellitePoint>& SatellitePoints() { return SolsysModule().satellitePoints; }
std::vector<PlanetTrajectoryPoint>& PlanetTrajectoryPoints() { return SolsysModule().planetTrajectoryPoints; }
bool& TrajectoryPointsOverflowed() { return SolsysModule().trajectoryPointsOverflowed; }

}  // namespace Solsys
