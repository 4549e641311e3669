// Converters from the normalised records of tools/sources to the program's
// catalogue files. Each reads one .tsv, writes its files into `folder`
// through the record writers, and returns the counts it reports; failures
// throw std::runtime_error with a message naming the record.
#pragma once

#include <string>

namespace convert {

struct StarCounts {
  int stars = 0;         // records in the zone files
  int infoRecords = 0;   // records in helvo.sao
  int named = 0;         // of those, with a proper name
  int unknownSpectrum = 0;
};
// stars.tsv -> helvo.s00..helvo.s23 and helvo.sao.
StarCounts ConvertStars(const std::string& tsv, const std::string& folder);

struct ShapeCounts {
  int parts = 0;     // contours or constellations
  int vertices = 0;  // points written
};
// milkyway.tsv -> helvo.mkw.
ShapeCounts ConvertMilkyWay(const std::string& tsv, const std::string& folder);
// bounds.tsv -> helvo.bnd.
ShapeCounts ConvertBoundaries(const std::string& tsv, const std::string& folder);

struct DeepSkyCounts {
  int objects = 0;
  int perKind[23] = {};    // by ObjectKind 0..22
  int unknownMagnitude = 0;
  int leftOut = 0;         // records the file cannot designate
};
// deepsky.tsv -> helvo.dsk (NGC, IC and Messier-only objects, chart fields).
DeepSkyCounts ConvertDeepSky(const std::string& tsv, const std::string& folder);
// deepsky.tsv -> helvo.rni (the same objects with both magnitudes,
// cross-identifications and remarks).
DeepSkyCounts ConvertRngcic(const std::string& tsv, const std::string& folder);

struct OutlineCounts {
  int objects = 0;
  int contours = 0;
  int points = 0;
};
// outlines.tsv -> helvo.eob; refuses anything beyond the reader's limits
// (32 contours, 512 points a contour, 1024 values an object, 1024 bytes of
// names).
OutlineCounts ConvertOutlines(const std::string& tsv, const std::string& folder);

}  // namespace convert
