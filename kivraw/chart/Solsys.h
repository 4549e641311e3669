// The Sun, the Moon and the planets on the chart: the ephemeris file and its
// span, the ecliptic, the bodies' places at the chart date, their drawing
// over the finished chart (icons, discs, phases, pictures), their
// trajectories and Jupiter's four large satellites.
//
// Angles are radians; positions on pictures are twips unless said otherwise.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "chart/DrawLayers.h"
#include "chart/DrawPicture.h"

class QTimer;
class QWidget;

namespace Solsys {

// Positions of the Sun, Moon and planets for the new chart.
void ComputeSolarSystem();
// Forgets the inverting body icons drawn over the chart.
void ResetPlanetMarkers();
// Empties SatellitePoints before a computation.
void ClearSatellitePoints();
// -1 while the solar system is off (forces the Moon picture at the next drawing).
int16_t& MoonPhaseIcon();

constexpr int kBodyCount = 10;  // 0 Sun, 1 Mercury .. 8 Pluto, 9 Moon
constexpr int kSun = 0, kMercury = 1, kVenus = 2, kJupiter = 4, kSaturn = 5, kPluto = 8, kMoon = 9;

// The ephemeris file in use and the span it covers.
struct EphemerisRangeRecord {
  QString fileName;        // "helvo.bdl" or "helvo.b98", without folder
  double firstJd = 0;      // first instant covered (TT Julian day)
  double lastJd = 0;
  int16_t firstYear = 0;   // first calendar year the date inputs accept
  int16_t lastYear = 0;
};
EphemerisRangeRecord& EphemerisRange();

// 365 points of the ecliptic (J2000), radians.
struct EclipticPointsRecord {
  std::array<float, 365> ra{};
  std::array<float, 365> dec{};
};
EclipticPointsRecord& EclipticPoints();
// False after the ecliptic file could not be read: the options dialog then
// offers no ecliptic.
bool& EclipticFileRead();

struct SolarSystemBodiesRecord {
  // Filled by the library in body order.
  // Where the chart draws each body: mean equator and equinox J2000, the
  // frame of the star catalogues; topocentric when Solsys_topo is 1.
  double RA[kBodyCount] = {};                   // radians
  double Dec[kBodyCount] = {};
  // The same places in the frame Solsys_equinox_date chooses for the
  // coordinates shown as text (1: equinox of the date, else J2000).
  double TextRA[kBodyCount] = {};               // radians
  double TextDec[kBodyCount] = {};
  double IlluminatedFraction[kBodyCount] = {};  // 0..1
  double ApparentDiameter[kBodyCount] = {};     // radians
  double Magnitude[kBodyCount] = {};
  double Distance[kBodyCount] = {};             // AU from the Earth's centre
  double PictureFieldLimit[kBodyCount] = {};    // widest field (radians) with a disc or picture
  int32_t DiscColor[kBodyCount] = {};           // red + 256 green + 65536 blue
  double SunDistance = 1.0;                     // AU
  int16_t MoonWaxing = 0;                       // -1 while the lit fraction grows
  int16_t MoonPhaseIcon = 1;                    // 1 new, 5 first quarter, 9 full, 13 last quarter
  bool computed = false;                        // a computation has succeeded
};
SolarSystemBodiesRecord& SolarSystemBodies();

// A place of mean equator and equinox of the date jd (universal time) taken
// back to J2000 (IAU 1976 precession; Meeus, Astronomical Algorithms, ch. 21,
// the rigorous method inverted), radians.
void PrecessToJ2000(double ra, double dec, double jd, double* ra2000, double* dec2000);
// A body's place of the date from the ephemeris made topocentric when
// Solsys_topo is 1 (in the frame of the date, where the sidereal time lst
// belongs), then given in both frames: J2000 for the chart, and the frame
// Solsys_equinox_date chooses for text.
struct FramedPlace {
  double ra = 0, dec = 0;          // J2000
  double textRa = 0, textDec = 0;  // the text frame
};
FramedPlace PlaceInFrames(double raOfDate, double decOfDate, double distance, double jd, double lst);

// Where a body was last drawn since the last repaint (-1000: not drawn).
struct BodyMarker {
  int32_t px = -1000, py = -1000;  // pixel
  float iconX = -1000, iconY = -1000;  // twips
};
std::array<BodyMarker, kBodyCount>& BodyMarkers();

// One drawn satellite of Jupiter, for identification.
struct SatellitePoint {
  float ra = 0, dec = 0;  // radians
  float x = 0, y = 0;     // chart plane
  QString name;
  float offsetX = 0, offsetY = 0;  // Jupiter radii
};
// The satellites of the latest drawing of Jupiter only (four entries at most).
std::vector<SatellitePoint>& SatellitePoints();

// One drawn trajectory position, for identification.
struct PlanetTrajectoryPoint {
  int16_t body = 0;
  double jd = 0;
  float ra = 0, dec = 0;  // radians, topocentric when that applies
  float x = 0, y = 0;     // chart plane
};
constexpr int kTrajectoryPointCapacity = 3000;
std::vector<PlanetTrajectoryPoint>& PlanetTrajectoryPoints();
// True once message 686 was due in the last drawing.
bool& TrajectoryPointsOverflowed();

// ---- ephemeris set-up and positions -----------------------------------------

void LoadEphemerisRange();
void InitSolarSystem();
// Full path of the ephemeris file: Catalog_path "/" file name.
QString EphemerisPath();

// The Moon phase picture 1..16 for the lit fraction `f` and the waxing flag.
int16_t MoonPhaseIconFor(double f, bool waxing);

// Position angle of Jupiter's north pole (radians, from north through east)
// for its place `ra`, `dec` (radians) at Julian day `jd`: IAU WGCCRE pole of
// Jupiter, Archinal et al. 2018, Celest. Mech. Dyn. Astr. 130:22, Table 2.
double JupiterAxisPositionAngle(double ra, double dec, double jd);

// Step of the trajectories in days for `step` units of `stepType`
// (0 s, 1 min, 2 h, 3 d, 4 weeks, 5 months of 30.41 d, 6 years of 365 d);
// 0 for an unknown unit.
double TrajectoryStepDays(int16_t step, int16_t stepType);
// Radius factor of a trajectory mark (pixels), or 0 for the point icon, for
// a field of width x height radians and n drawn positions.
double TrajectoryMarkFactor(float fieldWidth, float fieldHeight, int n);

// ---- drawing ----------------------------------------------------------------

// What the body drawing needs of the main window besides the picture.
struct BodyDrawHost {
  QTimer* fastPlanetTimer = nullptr;  // tmrFastPlanet
  QWidget* moonPhase = nullptr;       // picMoonPhase (a QLabel)
};

// Icons of ilSolsys: the bodies (image 1..10 = body + 1), the asteroid (11),
// the comet (12), their trajectory points (13, 14) and the bodies' trajectory
// points (15 + body); 16 Moon phase pictures of ilMoonPhase (1..16).
const QImage& SolsysIcon(int index);
const QImage& MoonPhasePicture(int index);
// Index of the Moon phase picture shown last; -1 forces the next drawing.
int16_t& ShownMoonPhaseIcon();

void DrawSolarSystemBodies(Draw::Picture& picture, const BodyDrawHost& host);
// -1 drew a disc or picture, 0 the body is too small for the field.
int16_t DrawBodyPicture(Draw::Picture& picture, int body, float x, float y, const BodyDrawHost& host);
void DrawBodyIcon(Draw::Picture& picture, int body, float x, float y);
// The Moon's phase disc of radius r twips centred on (x, y).
void DrawMoonPhaseDisc(Draw::Picture& picture, float x, float y, float r, double f, bool waxing,
                       int32_t darkColour);

// `source` mirrored and turned by `angle` about its centre (a positive angle
// turns clockwise on the screen), in a picture of the same size whose
// uncovered parts take `background`.
QImage RotatePicture(const QImage& source, bool mirrorH, bool mirrorV, double angle, QRgb background);
// Turns the pixel point (px, py) about (cx, cy) by `angle` (rows downwards).
void RotatePointAround(int cx, int cy, int32_t& px, int32_t& py, double angle);

// Angle of the chart's north direction at the chart centre, 0..2 pi, turned
// by Jupiter's axis. `pictureFlag` -1 for Jupiter's picture, 0 for the
// satellites (how a horizontal mirror acts).
double NorthAngleAt(int16_t pictureFlag);
// Draws the satellites around Jupiter (body 4 only); 1 drew, 0 not Jupiter.
int16_t DrawJupiterSatellites(Draw::Picture& picture, int body, float x, float y, double radius, int count,
                              const double* ox, const double* oy, const QString* names);

// ---- the printed chart ----------------------------------------------------------

// Where the chart plane lies on the printed page (printer twips) and how the
// page draws a body's point symbol (symbol family 1, size mode 2, code body + 1).
struct PrintSurface {
  float scale = 1, centreX = 0, centreY = 0;
  std::function<void(int body, float x, float y)> pointSymbol;
};
// The trajectories on the page, in the colours of the print mode
// (Color_printing, Color_autocolor); remembers nothing.
void PrintSolarSystemPaths(Draw::Picture& page, const PrintSurface& print);
// Jupiter's satellites on the page around (x, y) with the drawn radius (printer
// twips), turned as on the screen; remembers nothing. Returns 1.
int16_t PrintJupiterSatellites(Draw::Picture& page, float x, float y, double radius, int count, const double* ox,
                               const double* oy, const QString* names);

// The planet picture files in the catalogue folder, by body (empty: none).
QString PlanetPictureFile(int body);

}  // namespace Solsys
