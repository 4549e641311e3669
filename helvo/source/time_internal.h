// Internal time routines beside the exports of helvo_time.h.
#pragma once

namespace helvo {

// Julian centuries of 36525 days from J2000.0 (JD 2451545.0).
double JulianCenturies(double jd);

}  // namespace helvo
