// Automatic limiting magnitudes: the faintest star and deep-sky magnitude of
// a chart, by field size and star catalogue.
#pragma once

#include <QString>
#include <cstdint>

namespace Global {

struct ChartLimitingMagnitudesRecord {
  float StarLimit = 1000;              // magnitude; 1000 or more: no limit
  float DeepSkyLimit = 1000;           // magnitude; 1000: no limit
  int16_t StarLimitAutomatic = 0;      // -1 from the table, 0 manual Star_mag_filter
  int16_t DeepSkyLimitAutomatic = 0;   // -1 from the table, 0 otherwise
};
ChartLimitingMagnitudesRecord& ChartLimitingMagnitudes();

// The star limit for field F (radians, the larger side): Automag_star by
// field and Star_database, else Star_mag_filter. Sets StarLimitAutomatic.
float AutoStarMagnitude(float field);
// The deep-sky limit for field F: Automag_deepsky when Auto_DS_filter is 1,
// else Deepsky_mag_filter; 1000 below 30 degrees. Sets DeepSkyLimitAutomatic.
float AutoDeepSkyMagnitude(float field);

// The number a piece of a magnitude list begins with: blanks ignored, "." as
// the decimal separator whatever the locale, read up to the first character
// that cannot continue the number; 0 when it does not begin with one.
double LeadingNumber(const QString& piece);

}  // namespace Global
