// The small valid catalogues the harnesses start from, and the seeds of
// their corpus: a few stars and objects around the chart's centre, written
// with the project's own writers.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog_writers.h"
#include "gsc.h"
#include "harness.h"
#include "helvo.h"
#include "usno.h"

namespace fuzzcat {

// Degrees to milliarcseconds, rounded: 1.5 becomes 5400000. A full circle, 1296000000, still fits
// in 32 bits.
inline int32_t Mas(double degrees) { return static_cast<int32_t>(std::lround(degrees * 3600000.0)); }

// ---- Guide Star Catalogue ----

inline std::vector<writers::GscCompactStar> GscStars() {
  const float ra = static_cast<float>(Deg(kCentreRa)), dec = static_cast<float>(Deg(kCentreDec));
  return {{ra, dec, 80}, {ra + 1e-3f, dec, 120}, {ra, dec + 1e-3f + 4.71238898f, 100}};
}

inline std::vector<writers::GscTableRow> GscRows() {
  // The first two rows share number 7 and position but differ in magnitude and last text, so a
  // reader meets one star listed twice.
  return {{7, kCentreRa, kCentreDec, 0.25, 11.0, 0.4, '0', "0A1B"},
          {7, kCentreRa, kCentreDec, 0.25, 11.2, 0.4, '0', "0A1C"},
          {8, kCentreRa + 0.05, kCentreDec, 0.3, 12.5, 0.3, '3', "0A1B"}};
}

// Writes an empty region file for every region around the chart and the
// stars into the centre's region; returns the centre region's path.
inline std::string WriteGsc(const std::string& gscFolder, bool fitsTable) {
  const helvo::GscRegion centre = helvo::GscRegionOfPosition(Deg(kCentreRa), Deg(kCentreDec));
  // Samples the surroundings every 0.05 degree, up to about 1.5 degrees each way. Many samples
  // fall into the same region, so a file already there, even from an earlier run, is left alone.
  for (double dRa = -1.5; dRa <= 1.5; dRa += 0.05) {
    for (double dDec = -1.5; dDec <= 1.5; dDec += 0.05) {
      const helvo::GscRegion r = helvo::GscRegionOfPosition(Deg(kCentreRa + dRa), Deg(kCentreDec + dDec));
      // The centre is left out here because its file is written below, anew on each call.
      if (r.region == centre.region) continue;
      const std::string path = writers::GscRegionPath(gscFolder, r.band, r.region);
      if (std::filesystem::exists(path)) continue;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      writers::WriteGscCompact(path, {});
    }
  }
  const std::string path = writers::GscRegionPath(gscFolder, centre.band, centre.region);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (fitsTable) {
    writers::WriteGscFitsTable(path, GscRows());
  } else {
    writers::WriteGscCompact(path, GscStars());
  }
  // The compact harness overwrites the file at this path with its input, while the empty
  // neighbours stay valid.
  return path;
}

// ---- USNO-A/SA ----

inline int UsnoZone() { return helvo::UsnoSliceOfPosition(Deg(kCentreRa), Deg(kCentreDec)).zone; }

// Names the file of the centre's zone, the same zone WriteUsno fills. The number is padded to four
// digits: 75 gives "/ZONE0075." and the extension.
inline std::string UsnoFile(const std::string& usnoFolder, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/ZONE%04d.%s", helvo::UsnoFileNumber(UsnoZone()), extension);
  return usnoFolder + name;
}

inline void WriteUsno(const std::string& usnoFolder) {
  std::filesystem::create_directories(usnoFolder);
  auto star = [](double raDeg, double decDeg, int blue10, int red10) {
    // Both coordinates are in hundredths of an arcsecond, declination counted from the south pole
    // so that it is not negative: declination 0 is stored as 32400000.
    return writers::UsnoStar{static_cast<int32_t>(std::lround(raDeg * 360000)),
                             static_cast<int32_t>(std::lround((decDeg + 90) * 360000)),
                             writers::PackUsnoMagnitudes(1, blue10, red10)};
  };
  writers::WriteUsnoZone(usnoFolder, UsnoZone(),
                         {star(kCentreRa, kCentreDec, 123, 111), star(kCentreRa + 0.01, kCentreDec, 260, 260),
                          star(kCentreRa + 0.2, kCentreDec - 0.1, 150, 140)});
}

// ---- Tycho-2, UCAC1, UCAC2 ----

inline std::vector<Tycho2Record> TychoStars() {
  std::vector<Tycho2Record> stars;
  for (int16_t i = 1; i <= 3; ++i) {
    // Zeroed first, so that fields not set below hold no stray values.
    Tycho2Record r{};
    r.tyc1 = 1234;
    r.tyc2 = i;
    r.tyc3 = 1;
    // Only the third star carries flag 2, and only the first a hip number, so both cases of each
    // field occur.
    r.meanPositionFlag = static_cast<int16_t>(i == 3 ? 2 : 0);
    // The stars step away from the centre: the third lies 0.06 degree further in right ascension
    // and 0.03 lower in declination.
    r.meanRa = static_cast<float>(Deg(kCentreRa + 0.02 * i));
    r.meanDec = static_cast<float>(Deg(kCentreDec - 0.01 * i));
    r.pmRa = 150.0f * i;
    r.pmDec = -80.0f;
    r.vt = 9.0f + i;
    r.bt = 9.5f + i;
    r.hip = i == 1 ? 4711 : -1;
    // Copies just the four characters, without the literal's closing null.
    std::memcpy(r.ccdm, "A   ", 4);
    stars.push_back(r);
  }
  return stars;
}

inline std::vector<writers::Ucac1Star> Ucac1Stars() {
  // Fields not assigned keep what writers::Ucac1Star starts with; the first star's magnitude is
  // one of them.
  std::vector<writers::Ucac1Star> stars(2);
  stars[0].number = 4711;
  stars[0].raMas = Mas(kCentreRa);
  stars[0].decMas = Mas(kCentreDec);
  stars[0].pmRa10 = 125;
  stars[1].number = 4712;
  stars[1].raMas = Mas(kCentreRa + 0.1);
  stars[1].decMas = Mas(kCentreDec + 0.1);
  stars[1].magnitude100 = 1350;
  return stars;
}

inline std::vector<writers::Ucac2Star> Ucac2Stars() {
  std::vector<writers::Ucac2Star> stars(2);
  // Numbers differ from those in Ucac1Stars, though the first star of both lies exactly on the
  // centre, so results can be told apart.
  stars[0].number = 5711;
  stars[0].raMas = Mas(kCentreRa);
  stars[0].decMas = Mas(kCentreDec);
  stars[0].pmRa10 = 10000;
  stars[0].catalogueFlag = -1;
  stars[1].number = 5712;
  stars[1].raMas = Mas(kCentreRa - 0.1);
  stars[1].decMas = Mas(kCentreDec + 0.05);
  return stars;
}

// Eighteen consecutive zone indices share one file, by integer division: 0 to 17 give 0, 100 gives
// 5 and so "/UCAC2_05.DAT" in Ucac2File.
inline int Ucac2Hour() { return writers::ZoneIndex(Deg(kCentreRa), Deg(kCentreDec)) / 18; }

inline std::string Ucac2File(const std::string& folder) {
  char name[32];
  std::snprintf(name, sizeof name, "/UCAC2_%02d.DAT", Ucac2Hour());
  return folder + name;
}

// ---- atlas and its information archive ----

inline std::vector<writers::AtlasObject> AtlasObjects() {
  std::vector<writers::AtlasObject> objects(3);
  objects[0] = {8, static_cast<float>(Deg(kCentreRa)), static_cast<float>(Deg(kCentreDec)), 9.5f, 30, 12, 45, 0,
                "NGC 9999", "UGC 1", "", "n9999"};
  objects[1] = {10, static_cast<float>(Deg(kCentreRa + 0.1)), static_cast<float>(Deg(kCentreDec)), 6.0f, 80, 80,
                0, 31, "NGC 224", "", "", "m31"};
  // The sparse case: magnitude -100, a single name and no image key, hence no entry in InfoTexts.
  objects[2] = {14, static_cast<float>(Deg(kCentreRa - 0.2)), static_cast<float>(Deg(kCentreDec + 0.1)),
                -100.0f, 5, 4, 0, 0, "IC 7", "", "", ""};
  return objects;
}

inline std::vector<writers::InfoText> InfoTexts() {
  // The keys must equal the image strings in AtlasObjects, since the archive harness extracts
  // texts by them; "n9999" and "m31" belong to the first two objects.
  return {{"n9999", {"A galaxy near the centre.", "Second line."}, true, -1},
          {"m31", {"The Andromeda galaxy."}, true, -1}};
}

}  // namespace fuzzcat
