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

}  // namespace convert
