// Internals of the solar-system family: the polynomial ephemeris readers,
// the evaluation into rectangular positions, and the geometry shared by the
// apparent places, the phases and the magnitudes.
#pragma once

#include <cstdint>

namespace helvo {

// EphemerisSeries: the bodies of an evaluation.
enum Series : int {
  kSeriesMercury = 0,
  kSeriesVenus = 1,
  kSeriesEmb = 2,  // Earth-Moon barycentre
  kSeriesMars = 3,
  kSeriesJupiter = 4,
  kSeriesSaturn = 5,
  kSeriesUranus = 6,
  kSeriesNeptune = 7,
  kSeriesPluto = 8,
  kSeriesMoon = 9,
  kSeriesSun = 10,
  kSeriesEarth = 11,  // no coefficients: derived from the barycentre and the Moon
};
constexpr int kSeriesCount = 12;
constexpr int kCoefficientSeries = 11;

// EphemerisFileKind: 0 BdL, any other value SLP98.
constexpr int16_t kKindBdL = 0;
constexpr int16_t kKindSlp98 = 1;

constexpr int kBdLRecordBytes = 2784;
constexpr int kSlp98RecordBytes = 5720;
constexpr int kBdLStreamLength = 552;
constexpr int kSlp98StreamLength = 714;
constexpr double kRecordDays = 32.0;

// One series' layout inside a record's coefficient stream.
struct SeriesLayout {
  int first;         // stream index of degree 0 of x in subinterval 0
  int coefficients;  // per coordinate (N)
  int subintervals;
  double days;       // length of one subinterval
};

// Layouts by series 0..10.
const SeriesLayout& BdLLayout(int series);
const SeriesLayout& Slp98Layout(int series);

// Coefficient of stream index s of a raw record of the kind (BdL singles
// divided by 100000); an index past the kind's stream reads as -1.
double StreamCoefficient(int16_t kind, const unsigned char* record, int stream);

// Storage of BdL stream coefficient s: true for a double slot, false for a
// single slot (f32 x 100000); slot receives the index within its kind.
bool BdLIsDouble(int stream, int* slot);

// The result of an evaluation: x, y, z (AU, mean equator and equinox J2000)
// of the 12 series; unrequested series hold 0, 0, 0.
struct SeriesPositions {
  double v[kSeriesCount][3] = {};
};

// Set of requested series, bit n for series n.
using SeriesSet = uint32_t;
constexpr SeriesSet Bit(int series) { return SeriesSet{1} << series; }
constexpr SeriesSet kAllSeries = (SeriesSet{1} << kSeriesCount) - 1;

// Ecliptic-to-equator rotation of J2000 applied to every evaluated vector.
// The generator of the files rotates with its exact inverse.
extern const double kEclipticToEquator[3][3];

// Barycentric factors of the Earth and the Moon from the Earth-Moon mass
// ratio 81.30056: 1 / (1 + ratio) and ratio / (1 + ratio).
constexpr double kEarthFromEmb = 0.012150564940516908;
constexpr double kMoonFromEmb = 0.9878494350594831;

// ---- the open file and the record buffers ------------------------------------

// The span (first and last Julian day, TT) of each kind, as the last
// EphemerisBdLEquatorial call of that kind gave it.
void SetEphemerisSpan(int16_t kind, double first, double last);
void GetEphemerisSpan(int16_t kind, double* first, double* last);
// The kind of the last EphemerisBdLEquatorial call (0 before any call).
int16_t LastEphemerisKind();
void SetLastEphemerisKind(int16_t kind);

// Opens the file of a kind for the computation that follows. The file and
// the record last read stay open between computations while the path, the
// kind and the file itself (device, inode, size, modification time) stay the
// same; this gives the same values as opening it afresh.
// Returns 0, or message 379.
int16_t OpenEphemerisFile(int16_t kind, const char* path);
// Ends the computation; the file stays cached for the next one.
void CloseEphemerisFile();
// Closes the file and forgets the record buffers (tests; a rewritten file).
void ResetEphemerisCache();

// Evaluates the requested series at a TT Julian day into barycentric
// positions (equator J2000). Returns 0, or the message of the failure: 380
// outside the span (positions not touched), 381 record not covering the
// date, short or unreadable. The internal routines return message numbers
// rather than storing them, so that the Earth's position for asteroids can
// fail without a message.
int16_t EvaluateEphemeris(int16_t kind, double jd_tt, SeriesSet request, SeriesPositions* out);

// Subtracts one series from every requested series and zeroes it.
// Returns 0, or 382 when the centre was not requested.
int16_t CentreOnSeries(int series, SeriesSet request, SeriesPositions* p);

// ---- geometry shared by the apparent places and the magnitudes ---------------

// TT - UT in days for a universal-time Julian day.
double DeltaT(double jd_ut);

// Longitude (0..2 pi), latitude and length of one series' vector; mode 1
// radians, mode 2 degrees.
void ToSpherical(int mode, int series, const SeriesPositions& p, double* longitude,
                 double* latitude, double* length);

// IAU 1976 precession angles zeta, z, theta (radians) for a Julian day.
void PrecessionAngles(double jd, double* zeta, double* z, double* theta);
// Rotation from the mean equator of J2000 to that of the day.
void PrecessionMatrix(double jd, double m[3][3]);
// Right ascension and declination of J2000 precessed to the mean equator
// and equinox of a day.
void PrecessFromJ2000(double ra, double dec, double jd, double* raOut, double* decOut);
// Mean obliquity of the ecliptic (radians); the last day's value is kept.
double MeanObliquity(double jd);
// Turns one series' vector from the equator to the ecliptic.
void EquatorialToEcliptic(double obliquity, const SeriesPositions& in, SeriesPositions* out,
                          int series);
void ApplyMatrix(SeriesPositions* p, int series, const double m[3][3]);

// Phase angle (degrees) and visual magnitude of series q at TT day x from
// geometric geocentric positions in which the Sun and q are present.
void PhaseAndMagnitude(double jd_tt, int q, const SeriesPositions& geocentric, double* magnitude,
                       double* phase);

// Apparent semi-diameter in degrees of series q at a distance in AU.
double SemiDiameter(double distance, int q);

// The Earth's surroundings for the asteroid and comet positions: geometric
// geocentric x, y, z (AU, equator J2000) of the barycentre (2), the Moon (9)
// and the Sun (10) at a universal-time Julian day, 0 for the other series;
// the Earth-to-Sun vector is x[10], y[10], z[10]. It reads the file with the
// reader and span of the kind that the last EphemerisBdLEquatorial call used.
// Returns 0, or -1 on failure; no message number is stored.
int16_t LoadEarthPosition(double jd_ut, const char* path, double x[12], double y[12],
                          double z[12]);

}  // namespace helvo
