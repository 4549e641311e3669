// Writers of the deep-sky, extended-object, RNGC/IC, Guide Star, USNO,
// Tycho-2, UCAC1, UCAC2 and atlas catalogue files and of the atlas
// information archive. Records are grouped into the 432 zones the library's
// zone mask uses (ZoneOfPosition); every file is written atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helvo.h"

namespace writers {

// Zone index hour * 18 + band of a position (radians), as the chart's mask.
int ZoneIndex(double ra, double dec);

struct DeepSkyObject {
  uint8_t catalogue = 1;      // 1 NGC, 2 IC, 3 Messier, other: none
  std::string designation;    // at most 8 characters
  uint8_t kind = 8;
  uint8_t messier = 0;
  int16_t ugc = 0;
  uint8_t constellation = 0;
  float ra = 0, dec = 0;      // radians
  int16_t magnitude10 = -100; // -100 or less: unknown
  int16_t size1 = -1, size2 = -1;  // tenths of an arcminute
  int16_t positionAngle = 0;
  std::string name;           // at most 20 characters
};
bool WriteDeepSky(const std::string& path, const std::vector<DeepSkyObject>& objects);

struct ExtendedContour {
  uint8_t flags = 0;
  std::vector<std::pair<float, float>> points;  // RA, Dec radians
};
struct ExtendedObject {
  std::string name;
  float labelRa = -1000.0f, labelDec = -1000.0f;
  std::vector<ExtendedContour> contours;
  // Written as the contour count instead of contours.size() when not -1
  // (damaged files for tests).
  int16_t storedContourCount = -1;
};
bool WriteExtendedObjects(const std::string& path, const std::vector<ExtendedObject>& objects);

struct RngcicObject {
  uint8_t catalogue = 1;
  int16_t number = 0;
  char suffix = 0;
  int16_t component = 0;
  uint8_t dreyer = 1, kind = 8, messier = 0, highPrecision = 0, constellation = 0;
  std::string description;
  float ra = 0, dec = 0;
  int16_t visual10 = -100, photographic10 = -100, surface10 = -100;
  int16_t size1 = -1, size2 = -1;  // hundredths of an arcminute
  int16_t positionAngle = 0;
  int32_t pgc = 0;
  std::string ids[6];
  std::string remarks[2];
  std::string sameObject;
};
bool WriteRngcic(const std::string& path, const std::vector<RngcicObject>& objects);

// Guide Star region files.
struct GscCompactStar {
  float ra = 0, dec = 0;  // radians; non-stellar: dec + 4.71238898
  uint8_t code = 3;       // magnitude = (code - 3) / 10
};
bool WriteGscCompact(const std::string& path, const std::vector<GscCompactStar>& stars);
struct GscTableRow {
  int number = 1;
  double raDeg = 0, decDeg = 0;
  double positionError = 0.2, magnitude = 12, magnitudeError = 0.3;
  char cls = '0';              // '0' star
  std::string plate = "0A1B";  // 4 characters
};
bool WriteGscFitsTable(const std::string& path, const std::vector<GscTableRow>& rows);
// Path of a region file below the Guide Star folder ("N0000/0001.GSC").
std::string GscRegionPath(const std::string& folder, int band, int region);

// USNO: one zone's star file and accelerator file. Stars are sorted by RA.
struct UsnoStar {
  int32_t raCas = 0;   // hundredths of an arcsecond
  int32_t spdCas = 0;  // south polar distance, hundredths of an arcsecond
  int32_t packed = 0;
};
int32_t PackUsnoMagnitudes(int field, int blue10, int red10);
bool WriteUsnoZone(const std::string& folder, int zone, std::vector<UsnoStar> stars);

// Tycho-2 and UCAC1: one file, hour table of band entries.
bool WriteTycho2(const std::string& path, const std::vector<Tycho2Record>& stars);
struct Ucac1Star {
  int32_t number = 0, raMas = 0, decMas = 0;
  int16_t magnitude100 = 1200, seRa = 20, seDec = 20;
  uint8_t observations = 3;
  int16_t epoch1997 = 500;  // epoch - 1997, thousandths of a year
  int32_t pmRa10 = 0, pmDec10 = 0;
  int16_t sePmRa10 = 50, sePmDec10 = 50;
  uint8_t positions = 2;
};
bool WriteUcac1(const std::string& path, const std::vector<Ucac1Star>& stars);
struct Ucac2Star {
  int32_t number = 0, raMas = 0, decMas = 0;
  int16_t magnitude100 = 1200;
  int8_t seRa = -107, seDec = -107, observations = 3, observationError = -100, catalogues = 4,
         catalogueFlag = 0;
  int16_t epochRa = 2500, epochDec = 2500;  // - 1975, thousandths (hundredths for flag < 0)
  int32_t pmRa10 = 0, pmDec10 = 0;
  int8_t sePmRa = -77, sePmDec = -77, fitPmRa = -107, fitPmDec = -107;
  int32_t twoMassKey = 0;
  int16_t j = 11000, h = 10500, ks = 10400;
  int8_t quality = -127, confusion = -127;
};
// Writes UCAC2_hh.DAT for every hour that has stars (or every hour with
// allHours), into `folder`.
bool WriteUcac2(const std::string& folder, const std::vector<Ucac2Star>& stars,
                bool allHours = true);

// Atlas catalogue helvo.tavlo.
struct AtlasObject {
  int16_t kind = 8;
  float ra = 0, dec = 0;
  float magnitude = -100.0f;
  int16_t size1 = 0, size2 = 0, positionAngle = 0;
  int8_t messier = 0;
  std::string designation1, designation2, designation3, image;
};
bool WriteAtlas(const std::string& path, const std::vector<AtlasObject>& objects);

// Atlas information archive: entries and their texts. Each line is written
// with CR LF; `terminate` adds the "^" line.
struct InfoText {
  std::string image;
  std::vector<std::string> lines;
  bool terminate = true;
  int16_t storedNameLength = -1;  // not -1: written instead of the true length
};
bool WriteInfoArchive(const std::string& path, const std::vector<InfoText>& texts);

// A deterministic atlas with designations in most of the 51 catalogues, the
// 109 Messier objects among them; used by tests, the designation table
// generator and benchmarks.
std::vector<AtlasObject> FixtureAtlasObjects();

}  // namespace writers
