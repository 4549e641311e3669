// The telescope's reference stars: the star names of helvo.vrs in the
// catalogue folder, found in the SAO catalogue and marked on the chart,
// which turns to an all-sky view centred high in the south.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace TelescopeRefPoints {

struct ReferenceStar {
  QString name;  // the line as read
  double RA = 0;   // radians
  double Dec = 0;  // radians
};

constexpr int kMostReferenceStars = 512;

struct ReferenceStarListRecord {
  std::array<ReferenceStar, kMostReferenceStars + 1> entries;  // [1..count]
  int16_t count = 0;
};
ReferenceStarListRecord& ReferenceStarList();

// The name search of the catalogue library (Windows-1252 name); tests
// replace it. True when found.
using StarSearch = std::function<bool(const std::string& name, double& ra, double& dec)>;
StarSearch& Search();

// Reads helvo.vrs, fills the list and changes the view; see the module note.
void LoadReferenceStars();
void ClearReferenceStars();
// Each star of the list, for the chart.
void ForEachReferenceStar(const std::function<void(double ra, double dec, const QString& name)>& visit);
// helvo.vrs in `folder`, whatever the letter case of its name on disk.
QString ReferenceFilePath(const QString& folder);

}  // namespace TelescopeRefPoints
