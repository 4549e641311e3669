// The object under a point of the chart: IdentifiedObject, the one current
// object of the program, found over the chart's object list and the
// solar-system, asteroid and comet lists.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "helvo/helvo_records.h"

namespace Info {

struct IdentifiedObjectRecord {
  DrawnObject object{};
  // -1 until the first identification of the run, 0 after each success.
  int16_t flag = -1;
};
IdentifiedObjectRecord& IdentifiedObject();

// The asteroid and comet lists that identification looks at besides the
// chart's object list and the solar system's own state; the asteroid and
// comet tool fills them at every chart computation.
namespace Candidates {
struct AcRecordView {
  int16_t showPosition = 0;  // 1: drawn on the chart
  int16_t asteroid = 1;      // 1 asteroid, 0 comet
  float magnitude = 0;
  double ra = 0, dec = 0;    // radians
  float x = 0, y = 0;        // chart plane
  QString name;              // the record's 48-character name field
  int32_t number = 0;        // the asteroid's number; 0 none
};
// AcTable, in its order (the record index of an identified asteroid).
std::vector<AcRecordView>& AcTable();
struct AcPathPoint {
  int32_t acIndex = 0;
  double jd = 0;
  float magnitude = 0;
  double ra = 0, dec = 0;
  float x = 0, y = 0;
};
std::vector<AcPathPoint>& AcTrajectoryPoints();  // at most 1000
void Clear();
}  // namespace Candidates

// The identification radius in chart-plane units (compared in single precision).
constexpr float kIdentifyRadius = 0.03f;

// The object within kIdentifyRadius of the picture point (x, y twips of the
// chart picture). -1 found (IdentifiedObject filled), 0 none (unchanged).
int16_t IdentifyObjectAt(float x, float y);
// Makes the chart object or body at exactly (ra, dec) the IdentifiedObject.
int16_t SelectObjectAtCoordinates(float ra, float dec);

// The 16-byte name of an object as text, cut at its first NUL.
QString ObjectName(const DrawnObject& object);

}  // namespace Info
