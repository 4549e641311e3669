#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>

#include "catalog_writers.h"
#include "convert.h"
#include "tsv.h"

namespace convert {

namespace {

// Columns of deepsky.tsv (tools/sources/deepsky.py).
enum DeepSkyColumn {
  kCatalogue, kNumber, kSuffix, kComponent, kDesignation, kKind, kMessier, kUgc, kPgc,
  kConstellation, kRa, kDec, kMag, kVmag, kBmag, kSize1, kSize2, kPa, kCommon, kDescription,
  kIds, kRemark1, kRemark2, kSame, kDreyer, kDeepSkyColumns
};

constexpr int16_t kUnknownMagnitude10 = -100;
constexpr int16_t kUnknownSize = -1;
constexpr int kMaxKind = 22;
constexpr double kPi = 3.14159265358979323846;

// Field widths without the terminator.
constexpr size_t kDeepSkyDesignationBytes = 8;
constexpr size_t kMessierDesignationBytes = 7;  // "Messier " + 7 fills the drawn 16-byte name
constexpr size_t kCommonNameBytes = 20;
constexpr size_t kDescriptionBytes = 8;
constexpr size_t kIdentificationBytes = 14;
constexpr size_t kRemarkBytes = 32;
constexpr size_t kSameObjectBytes = 11;
constexpr int kIdentifications = 6;

// Outline limits of the extended-object reader and the renderer.
constexpr int kMaxContours = 32;
constexpr size_t kMaxPointsPerContour = 512;
constexpr size_t kMaxValuesPerObject = 1024;  // one marker and two values a point, per contour
constexpr size_t kMaxNameListBytes = 1024;    // all names joined by '#', with the terminator
constexpr size_t kMaxOutlineNameBytes = 63;

[[noreturn]] void Bad(const char* file, const TsvRecord& r, const std::string& what) {
  throw std::runtime_error(std::string(file) + " line " + std::to_string(r.Line()) + ": " + what);
}

template <typename T>
T Checked(int64_t v, int64_t lo, int64_t hi, const TsvRecord& r, const char* what) {
  if (v < lo || v > hi) Bad("deep sky", r, std::string(what) + " out of range: " + std::to_string(v));
  return static_cast<T>(v);
}

const std::string& Fitting(const TsvRecord& r, size_t column, size_t bytes, const char* what) {
  const std::string& t = r.Text(column);
  if (t.size() > bytes) Bad("deep sky", r, std::string(what) + " longer than " + std::to_string(bytes) + " bytes: " + t);
  return t;
}

// Magnitude x 10 with the format's "not known"; a value the field cannot
// hold is refused rather than wrapped.
int16_t Magnitude10(std::optional<double> m, const TsvRecord& r) {
  if (!m) return kUnknownMagnitude10;
  // Stellarium keeps magnitudes in single precision (9.65 as 9.6499996):
  // rounding to thousandths first gives the catalogue's 9.65 back.
  const long v = std::lround(std::round(*m * 1000.0) / 100.0);
  return Checked<int16_t>(v, kUnknownMagnitude10 + 1, 32767, r, "magnitude");
}

// Size in `perArcminute` units; sizes beyond the 16-bit field are clamped
// to its largest value (the object is at least that large).
int16_t Size(std::optional<double> arcmin, double perArcminute) {
  if (!arcmin || *arcmin < 0) return kUnknownSize;
  return static_cast<int16_t>(std::min<long>(std::lround(*arcmin * perArcminute), 32767));
}

// Values shared by both files, checked once.
struct Common {
  uint8_t catalogue, kind, messier, constellation;
  int16_t number, component, ugc, positionAngle;
  float ra, dec;
};

Common ReadCommon(const TsvRecord& r, DeepSkyCounts* counts) {
  Common c;
  c.catalogue = Checked<uint8_t>(r.Integer(kCatalogue), 1, 3, r, "catalogue");
  c.number = Checked<int16_t>(r.Integer(kNumber), 1, 32767, r, "number");
  c.component = Checked<int16_t>(r.Integer(kComponent), 0, 32767, r, "component");
  c.kind = Checked<uint8_t>(r.Integer(kKind), 0, kMaxKind, r, "kind");
  c.messier = Checked<uint8_t>(r.Integer(kMessier), 0, 110, r, "Messier number");
  c.ugc = Checked<int16_t>(r.Integer(kUgc), 0, 32767, r, "UGC number");
  c.constellation = Checked<uint8_t>(r.Integer(kConstellation), 0, 87, r, "constellation");
  c.positionAngle = Checked<int16_t>(r.Integer(kPa), -360, 360, r, "position angle");
  const double ra = r.Real(kRa), dec = r.Real(kDec);
  if (ra < 0 || ra > 6.3 || std::fabs(dec) > 1.5708) Bad("deep sky", r, "position out of range");
  c.ra = static_cast<float>(ra);
  c.dec = static_cast<float>(dec);
  if (counts) {
    ++counts->objects;
    ++counts->perKind[c.kind];
  }
  return c;
}

// The chart magnitude: visual where known, else OpenNGC's catalogue value,
// else the blue magnitude.
std::optional<double> ChartMagnitude(const TsvRecord& r) {
  if (auto v = r.OptionalReal(kVmag)) return v;
  if (auto m = r.OptionalReal(kMag)) return m;
  return r.OptionalReal(kBmag);
}

}  // namespace

DeepSkyCounts ConvertDeepSky(const std::string& tsv, const std::string& folder) {
  DeepSkyCounts counts;
  std::vector<writers::DeepSkyObject> objects;
  for (const TsvRecord& r : ReadTsv(tsv, kDeepSkyColumns)) {
    const Common c = ReadCommon(r, &counts);
    writers::DeepSkyObject o;
    o.catalogue = c.catalogue;
    o.designation = Fitting(r, kDesignation, c.catalogue == 3 ? kMessierDesignationBytes
                                                               : kDeepSkyDesignationBytes, "designation");
    o.kind = c.kind;
    o.messier = c.messier;
    o.ugc = c.ugc;
    o.constellation = c.constellation;
    o.ra = c.ra;
    o.dec = c.dec;
    o.magnitude10 = Magnitude10(ChartMagnitude(r), r);
    if (o.magnitude10 == kUnknownMagnitude10) ++counts.unknownMagnitude;
    o.size1 = Size(r.OptionalReal(kSize1), 10.0);
    o.size2 = Size(r.OptionalReal(kSize2), 10.0);
    o.positionAngle = c.positionAngle;
    o.name = Fitting(r, kCommon, kCommonNameBytes, "common name");
    objects.push_back(std::move(o));
  }
  if (!writers::WriteDeepSky(folder + "/helvo.dsk", objects)) {
    throw std::runtime_error("cannot write " + folder + "/helvo.dsk");
  }
  return counts;
}

DeepSkyCounts ConvertRngcic(const std::string& tsv, const std::string& folder) {
  DeepSkyCounts counts;
  std::vector<writers::RngcicObject> objects;
  for (const TsvRecord& r : ReadTsv(tsv, kDeepSkyColumns)) {
    const std::string& suffix = r.Text(kSuffix);
    if (std::any_of(suffix.begin(), suffix.end(), [](char ch) { return ch < 'A' || ch > 'Z'; })) {
      Bad("deep sky", r, "suffix is not made of capital letters: " + suffix);
    }
    // The record has room for one suffix letter: IC 715NW and IC 715SE stay
    // in the deep-sky file only, rather than under a designation they lack.
    if (suffix.size() > 1) {
      ++counts.leftOut;
      continue;
    }
    const Common c = ReadCommon(r, &counts);
    writers::RngcicObject o;
    o.catalogue = c.catalogue;
    o.number = c.number;
    o.suffix = suffix.empty() ? 0 : suffix[0];
    o.component = c.component;
    o.dreyer = r.Integer(kDreyer) != 0 ? 1 : 0;
    o.kind = c.kind;
    o.messier = c.messier;
    // OpenNGC gives every position to the arcsecond or better.
    o.highPrecision = 1;
    o.constellation = c.constellation;
    o.description = Fitting(r, kDescription, kDescriptionBytes, "description");
    o.ra = c.ra;
    o.dec = c.dec;
    const auto vmag = r.OptionalReal(kVmag);
    o.visual10 = Magnitude10(vmag ? vmag : r.OptionalReal(kMag), r);
    o.photographic10 = Magnitude10(r.OptionalReal(kBmag), r);
    if (o.visual10 == kUnknownMagnitude10) ++counts.unknownMagnitude;
    // The sources give no surface brightness.
    o.surface10 = kUnknownMagnitude10;
    o.size1 = Size(r.OptionalReal(kSize1), 100.0);
    o.size2 = Size(r.OptionalReal(kSize2), 100.0);
    o.positionAngle = c.positionAngle;
    o.pgc = Checked<int32_t>(r.Integer(kPgc), 0, INT32_MAX, r, "PGC number");
    const std::string& ids = r.Text(kIds);
    int slot = 0;
    for (size_t start = 0; !ids.empty() && start <= ids.size();) {
      size_t bar = ids.find('|', start);
      if (bar == std::string::npos) bar = ids.size();
      if (slot == kIdentifications) Bad("deep sky", r, "more than 6 identifications");
      o.ids[slot] = ids.substr(start, bar - start);
      if (o.ids[slot].size() > kIdentificationBytes) Bad("deep sky", r, "identification too long: " + o.ids[slot]);
      ++slot;
      start = bar + 1;
    }
    o.remarks[0] = Fitting(r, kRemark1, kRemarkBytes, "remark");
    o.remarks[1] = Fitting(r, kRemark2, kRemarkBytes, "remark");
    o.sameObject = Fitting(r, kSame, kSameObjectBytes, "same-object text");
    objects.push_back(std::move(o));
  }
  if (!writers::WriteRngcic(folder + "/helvo.rni", objects)) {
    throw std::runtime_error("cannot write " + folder + "/helvo.rni");
  }
  return counts;
}

OutlineCounts ConvertOutlines(const std::string& tsv, const std::string& folder) {
  OutlineCounts counts;
  std::vector<writers::ExtendedObject> objects;
  std::map<std::string, size_t> index;
  for (const TsvRecord& r : ReadTsv(tsv, 5)) {
    const std::string& name = r.Text(0);
    if (name.empty() || name.size() > kMaxOutlineNameBytes || name.find('#') != std::string::npos) {
      Bad("outlines", r, "name empty, too long or holding '#': " + name);
    }
    auto [it, added] = index.emplace(name, objects.size());
    if (added) {
      objects.push_back({});
      objects.back().name = name;
    }
    writers::ExtendedObject& o = objects[it->second];
    // Records of one object are consecutive, contour after contour.
    if (!added && it->second != objects.size() - 1) Bad("outlines", r, "object split: " + name);
    const int64_t contour = r.Integer(1);
    const int64_t flags = r.Integer(2);
    if (flags < 0 || flags > 255) Bad("outlines", r, "flags out of range");
    const int64_t current = static_cast<int64_t>(o.contours.size()) - 1;
    if (contour == current + 1) {
      if (contour >= kMaxContours) Bad("outlines", r, "more than 32 contours: " + name);
      o.contours.push_back({});
      o.contours.back().flags = static_cast<uint8_t>(flags);
      ++counts.contours;
    } else if (contour != current) {
      Bad("outlines", r, "contours out of order: " + name);
    }
    writers::ExtendedContour& c = o.contours.back();
    if (flags != c.flags) Bad("outlines", r, "flags differ within a contour");
    if (c.points.size() == kMaxPointsPerContour) Bad("outlines", r, "more than 512 points in a contour");
    c.points.emplace_back(static_cast<float>(r.Real(3)), static_cast<float>(r.Real(4)));
    ++counts.points;
  }
  // The RNGC/IC objects are labelled and placed by the catalogue fill; the
  // program's own named objects (Rosette, LMC, ...) are found and drawn by
  // their label point alone, which is the mean direction of their outline.
  for (auto& o : objects) {
    if (o.name.rfind("NGC ", 0) == 0 || o.name.rfind("IC ", 0) == 0) continue;
    double x = 0, y = 0, z = 0;
    for (const auto& c : o.contours) {
      for (const auto& [ra, dec] : c.points) {
        x += std::cos(dec) * std::cos(ra);
        y += std::cos(dec) * std::sin(ra);
        z += std::sin(dec);
      }
    }
    const double ra = std::atan2(y, x);
    o.labelRa = static_cast<float>(ra < 0 ? ra + 2 * kPi : ra);
    o.labelDec = static_cast<float>(std::atan2(z, std::hypot(x, y)));
  }
  size_t names = 0;
  for (const auto& o : objects) {
    size_t values = 0;
    for (const auto& c : o.contours) {
      // The renderer stops at a contour of fewer than 4 points.
      if (c.points.size() < 4) throw std::runtime_error("outlines: a contour of " + o.name + " has fewer than 4 points");
      values += 1 + 2 * c.points.size();
    }
    if (values > kMaxValuesPerObject) {
      throw std::runtime_error("outlines: " + o.name + " needs more than 1024 values");
    }
    names += o.name.size() + (names ? 1 : 0);
  }
  if (names + 1 > kMaxNameListBytes) throw std::runtime_error("outlines: the names exceed 1024 bytes");
  if (objects.size() > 32767) throw std::runtime_error("outlines: too many objects");
  if (!writers::WriteExtendedObjects(folder + "/helvo.eob", objects)) {
    throw std::runtime_error("cannot write " + folder + "/helvo.eob");
  }
  counts.objects = static_cast<int>(objects.size());
  return counts;
}

}  // namespace convert
