// Guide Star Catalogue 1.1: region files in band folders, in the compact
// binary form (first byte 0xAA) or the catalogue's own FITS ASCII table.
#include "gsc.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bytes.h"
#include "catalog_common.h"
#include "constants.h"
#include "coordinates.h"
#include "filelookup.h"
#include "fills.h"
#include "textreader.h"

namespace helvo {
namespace {

// Finds which Guide Star Catalogue region files the last chart needs and appends their stars to
// the drawn objects. FillGscStars drives the work: GscRegionsOfChart turns lattice points into
// regions through GscRegionOfPosition, adds regions the lattice stepped over, and orders them by
// disc. ReadRegion then reads one file at a time, in either format, filtering by magnitude, object
// class and frame. Band indices 0 to 11 run from the equator to the north pole and 12 to 23 from
// the equator to the south pole; the band table, the region arithmetic and the box test all rely
// on this numbering.
struct Run {
  int n, length;
};
// The runs list the large regions in order of right ascension: length neighbours in a row, each
// cut into n x n regions. Region numbers continue from band to band, so a wrong run would shift
// the later numbers in its band. The first row shows the check: 9*9 + 9*16 + 12*9 + 14*16 + 4*9 =
// 593 regions from number 1, and the next band starts at 594.
struct BandRow {
  const char* folder;
  int largeRegions;
  int firstLarge;
  int firstRegion;
  std::vector<Run> runs;
};

// The large-region table of the Guide Star Catalogue 1.1 (Lasker et al.
// 1990, AJ 99, 2019; the catalogue's regions.tbl).
const BandRow kBands[kGscBands] = {
    {"N0000", 48, 1, 1, {{3, 9}, {4, 9}, {3, 12}, {4, 14}, {3, 4}}},
    {"N0730", 47, 49, 594, {{3, 8}, {4, 9}, {3, 13}, {4, 14}, {3, 3}}},
    {"N1500", 45, 96, 1178, {{3, 6}, {4, 10}, {3, 5}, {2, 3}, {3, 6}, {4, 13}, {3, 2}}},
    {"N2230", 43, 141, 1729, {{3, 4}, {4, 11}, {3, 4}, {2, 5}, {3, 5}, {4, 13}, {3, 1}}},
    {"N3000", 40, 184, 2259, {{4, 14}, {3, 4}, {2, 4}, {3, 6}, {4, 12}}},
    {"N3730", 36, 224, 2781, {{4, 12}, {3, 4}, {2, 4}, {3, 5}, {4, 11}}},
    {"N4500", 32, 260, 3246, {{4, 10}, {3, 5}, {2, 3}, {3, 5}, {4, 9}}},
    {"N5230", 27, 292, 3652, {{4, 9}, {3, 10}, {4, 8}}},
    {"N6000", 21, 319, 4014, {{4, 7}, {3, 8}, {4, 6}}},
    {"N6730", 15, 340, 4294, {{4, 5}, {3, 6}, {4, 4}}},
    {"N7500", 9, 355, 4492, {{4, 3}, {3, 3}, {4, 3}}},
    {"N8230", 3, 364, 4615, {{4, 3}}},
    {"S0000", 48, 367, 4663, {{3, 2}, {2, 2}, {3, 5}, {4, 10}, {3, 10}, {4, 15}, {3, 4}}},
    {"S0730", 47, 415, 5260, {{3, 1}, {2, 4}, {3, 5}, {4, 10}, {3, 8}, {4, 15}, {3, 4}}},
    {"S1500", 45, 462, 5838, {{3, 1}, {2, 4}, {3, 4}, {4, 11}, {3, 5}, {4, 16}, {3, 4}}},
    {"S2230", 43, 507, 6412, {{3, 1}, {2, 4}, {3, 4}, {4, 30}, {3, 4}}},
    {"S3000", 40, 550, 6989, {{3, 1}, {2, 3}, {3, 5}, {4, 27}, {3, 4}}},
    {"S3730", 36, 590, 7523, {{3, 8}, {4, 25}, {3, 3}}},
    {"S4500", 32, 626, 8022, {{3, 7}, {4, 22}, {3, 3}}},
    {"S5230", 27, 658, 8464, {{3, 6}, {4, 19}, {3, 2}}},
    {"S6000", 21, 685, 8840, {{3, 4}, {4, 15}, {3, 2}}},
    {"S6730", 15, 706, 9134, {{3, 3}, {4, 11}, {3, 1}}},
    {"S7500", 9, 721, 9346, {{4, 9}}},
    {"S8230", 3, 730, 9490, {{4, 3}}},
};

std::vector<std::vector<GscLargeRegion>> BuildLargeRegions() {
  std::vector<std::vector<GscLargeRegion>> all(kGscBands);
  for (int b = 0; b < kGscBands; ++b) {
    int first = kBands[b].firstRegion;
    for (const Run& run : kBands[b].runs) {
      // Each large region takes n * n consecutive numbers, so its first number follows from those
      // before it. In band 0 the run {3, 9} yields first numbers 1, 10, 19 and so on up to 73, and
      // the next run starts at 82.
      for (int i = 0; i < run.length; ++i) {
        all[b].push_back({first, run.n});
        first += run.n * run.n;
      }
    }
  }
  return all;
}

constexpr char kCaption[] = "Guide Star";

// An empty resolved path counts as absent, and so does a plain file with the band's name.
bool FolderExists(const std::string& folder, const char* band) {
  const std::string path = ResolvePath(folder, band);
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads a decimal field of a fixed-width table row; blanks around it allowed.
bool ParseField(const char* row, int from, int to, double* value) {
  while (from <= to && row[from] == ' ') ++from;
  while (to >= from && row[to] == ' ') --to;
  if (from > to) return false;
  // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here. The end
  // pointer must then reach the last non-blank character, which rejects a field such as "1 2".
  const char* first = row + from;
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, row + to + 1, *value);
  // "nan", "inf" and numbers beyond a double are no catalogue values.
  return ec == std::errc() && end == row + to + 1 && std::isfinite(*value);
}

// A finite value truncated into [low, high]: a damaged row must not make
// the conversion to an integer undefined.
template <typename Int>
Int TruncatedInto(double value, double low, double high) {
  // std::clamp brings an infinity from an overflowing product back into range but would let a NaN
  // through, so callers must pass values ParseField has accepted. For int16_t bounds, 100000.0
  // becomes 32767.
  return static_cast<Int>(std::clamp(std::trunc(value), low, high));
}

void FillCommon(DrawnObject& o, double ra, double dec, double x, double y, double magnitude,
                bool nonStellar) {
  SetStarObject(o, SourceGsc, ra, dec, x, y, magnitude);
  o.size2 = nonStellar ? 1 : 0;
}

// One region file; 0, or -1 with 159 or 109.
int16_t ReadRegion(const GscRegion& region, int16_t nonStellar, int32_t& appended) {
  const LastChartState& state = ChartState();
  char name[16];
  // The region number alone names the file within its band folder, padded to four digits: region
  // 626 is 0626.GSC. The highest number the table yields is 9537.
  std::snprintf(name, sizeof name, "%04d.GSC", region.region);
  const std::string folder = JoinPath(state.gscFolder, GscBandFolder(region.band));
  int64_t size = 0;
  FileHandle file(OpenCatalogFile(folder, name, &size));
  if (!file.ok()) return Fail(159);
  unsigned char first = 0;
  if (!ReadRange(file.get(), 0, 1, &first)) return Fail(159);
  if (first == 0xAA) {
    // After the marker byte come records of nine bytes: right ascension and declination as 32-bit
    // floats, then one magnitude byte. The integer division drops an incomplete record at the end.
    const int64_t records = (size - 1) / 9;
    std::vector<unsigned char> bytes;
    if (!ReadRange(file.get(), 1, static_cast<size_t>(records) * 9, bytes)) return Fail(159);
    for (int64_t i = 0; i < records; ++i) {
      const unsigned char* p = bytes.data() + 9 * i;
      // The byte holds tenths of a magnitude shifted by 3, which leaves room for slightly negative
      // values: 123 gives 12.0 and 0 gives -0.3.
      const double magnitude = (static_cast<int>(p[8]) - 3) / 10.0;
      if (BeyondStarLimit(magnitude, state.starLimit)) continue;
      const double ra = GetF32(p);
      double dec = GetF32(p + 4);
      // The object class is folded into the declination. A real declination never exceeds pi/2, so
      // a value of pi or more marks a non-stellar object whose declination was raised by 3 pi/2; a
      // stored 5.21238898 stands for 0.5. The offset must come off before the position is
      // projected.
      const bool isNonStellar = dec >= kPi;
      if (isNonStellar) {
        if (nonStellar == 0) continue;
        dec -= 4.71238898;
      }
      double x = 0, y = 0;
      if (!ProjectInsideFrame(ra, dec, &x, &y)) continue;
      DrawnObject o{};
      FillCommon(o, ra, dec, x, y, magnitude, isNonStellar);
      // This form carries no star number, plate or errors, so the name is blank and both error
      // fields are set to -1.
      CopyField(o.name, sizeof o.name, "    ");
      o.positionAngle = -1;
      o.position = -1;
      if (!AppendObject(o)) return -1;
      ++appended;
    }
    return 0;
  }
  // The FITS ASCII table: rows of 45 characters from offset 8640.
  if (OpenTextReader(file.get(), size, 8640, '0') != 1) return Fail(159);
  // Closes the text reader on every way out below, including the failures in mid-table. It is
  // declared after the file handle and therefore destroyed before it, so the reader is closed
  // while the handle still exists.
  struct Closer {
    ~Closer() { CloseTextReader(); }
  } closer;
  long previous = -1;
  while (ReadTextRecord(45) == 1) {
    const char* row = CurrentLine();
    // A row that begins with a blank ends the table, so the padding after the last row is not
    // parsed as data.
    if (row[0] == ' ') break;
    double number = 0, raDeg = 0, decDeg = 0, posError = 0, magnitude = 0, magError = 0;
    // One unreadable field fails the whole region, but stars from earlier rows have already been
    // appended and counted.
    if (!ParseField(row, 0, 4, &number) || !ParseField(row, 5, 13, &raDeg) ||
        !ParseField(row, 14, 22, &decDeg) || !ParseField(row, 23, 27, &posError) ||
        !ParseField(row, 28, 32, &magnitude) || !ParseField(row, 33, 36, &magError)) {
      return Fail(159);
    }
    const bool isNonStellar = row[39] != '0';
    if (isNonStellar && nonStellar == 0) continue;
    if (BeyondStarLimit(magnitude, state.starLimit)) continue;
    // A star measured on two plates has two rows with one number.
    const long star = TruncatedInto<int32_t>(number, INT32_MIN, INT32_MAX);
    // Only neighbouring rows are compared, so the repeats must be adjacent. Rows dropped for class
    // or magnitude never reach this test, so a star's second row can still be drawn when its first
    // was too faint. A first row outside the frame, however, does suppress the second.
    if (star == previous) continue;
    previous = star;
    const double ra = raDeg * kPi / 180.0, dec = decDeg * kPi / 180.0;
    double x = 0, y = 0;
    if (!ProjectInsideFrame(ra, dec, &x, &y)) continue;
    DrawnObject o{};
    FillCommon(o, ra, dec, x, y, magnitude, isNonStellar);
    const std::string plate(row + 40, 4);
    char designation[48];
    // The name joins plate, region and star number without padding, as in "002H 626/17".
    std::snprintf(designation, sizeof designation, "%s %d/%ld", plate.c_str(), region.region, star);
    CopyField(o.name, sizeof o.name, designation);
    // The two catalogue errors travel in fields named for other things, as whole hundredths: a
    // position error of 0.25 is stored as 25, and the magnitude error goes into position likewise.
    o.positionAngle = TruncatedInto<int16_t>(posError * 100.0, INT16_MIN, INT16_MAX);
    o.position = TruncatedInto<int32_t>(magError * 100.0, INT32_MIN, INT32_MAX);
    if (!AppendObject(o)) return -1;
    ++appended;
  }
  return 0;
}

}  // namespace

const char* GscBandFolder(int band) { return kBands[band].folder; }

// The table is built on the first call and kept, so the returned reference stays valid. The band
// is not checked and must lie in 0 to 23.
const std::vector<GscLargeRegion>& GscLargeRegions(int band) {
  static const std::vector<std::vector<GscLargeRegion>> all = BuildLargeRegions();
  return all[band];
}

// The integer parts of a and e select band and large region, and their fractions select row and
// column. Rows count away from the equator in both hemispheres. For ra 0.5 and dec 11 degrees, a
// is 1.467 and e is 3.74, giving band 1 and large region 3 with n = 3 and first number 621; row 1
// and column 2 then make region 626.
GscRegion GscRegionOfPosition(double ra, double dec) {
  const double degrees = std::fabs(dec) * 180.0 / kPi;
  double a = degrees / 7.5;
  int band = static_cast<int>(std::floor(a));
  // At a pole the band index would run past the last band; the pole belongs
  // to the polar band's row nearest it.
  if (band >= 12) {
    band = 11;
    a = std::nextafter(12.0, 0.0);
  }
  if (dec < 0) band += 12;
  const std::vector<GscLargeRegion>& large = GscLargeRegions(band);
  const int count = static_cast<int>(large.size());
  int j;
  double e;
  if (ra >= kTwoPi) {
    j = count - 1;
    e = j;
  } else {
    e = (ra < 0 ? 0.0 : ra) * count / kTwoPi;
    j = static_cast<int>(std::floor(e));
    if (j >= count) j = count - 1;
  }
  const int n = large[j].subdivision;
  int row = static_cast<int>(std::floor(n * (a - std::floor(a))));
  int column = static_cast<int>(std::floor(n * (e - j)));
  // Rounding in the products could otherwise give an index of n, which would land in a
  // neighbouring row or large region.
  row = std::clamp(row, 0, n - 1);
  column = std::clamp(column, 0, n - 1);
  return {band, large[j].firstRegion + row * n + column};
}

void GscOrderByDisc(std::vector<GscRegion>& regions) {
  const bool first = std::any_of(regions.begin(), regions.end(),
                                 [](const GscRegion& r) { return r.band <= 12; });
  const bool second = std::any_of(regions.begin(), regions.end(),
                                  [](const GscRegion& r) { return r.band >= 13; });
  // With two regions there is at most one disc change in either order, so sorting starts at three.
  // The partition is stable, so regions on the same disc keep the order in which they were found.
  if (first && second && regions.size() >= 3) {
    std::stable_partition(regions.begin(), regions.end(),
                          [](const GscRegion& r) { return r.band <= 12; });
  }
}

namespace {

// A region can clip a corner of the frame between two lattice points: every
// region whose box reaches into the frame is added after the ones the
// lattice found. The boxes follow GscRegionOfPosition: bands of 7.5 degrees
// of |Dec|, large regions of equal right ascension, each cut n x n.
void AddRegionsMissedByLattice(std::vector<GscRegion>& regions) {
  // Radians; each box is widened by this much so that rounding cannot lose a region that just
  // touches the frame.
  constexpr double kHair = 1e-6;
  const double degree = kPi / 180;
  for (int band = 0; band < kGscBands; ++band) {
    const int ring = band % 12;
    const bool south = band >= 12;
    const double low = ring * 7.5, high = (ring + 1) * 7.5;  // |Dec|, degrees
    auto decBox = [&](double from, double to) {  // |Dec| range to a Dec range
      // In the south the ends swap as well as change sign, so that the smaller declination comes
      // first: 7.5 to 15 becomes -15 to -7.5.
      return south ? std::pair{-to * degree - kHair, -from * degree + kHair}
                   : std::pair{from * degree - kHair, to * degree + kHair};
    };
    const auto [bandMin, bandMax] = decBox(low, ring == 11 ? 90.0 : high);
    // Whole bands and then whole large regions are ruled out first, which spares the box test for
    // most of the thousands of small regions.
    if (!SkyBoxTouchesChart({0, kTwoPi, bandMin, bandMax})) continue;
    const std::vector<GscLargeRegion>& large = GscLargeRegions(band);
    const int count = static_cast<int>(large.size());
    for (int j = 0; j < count; ++j) {
      const double raFrom = j * kTwoPi / count, raTo = (j + 1) * kTwoPi / count;
      if (!SkyBoxTouchesChart({raFrom - kHair, raTo + kHair, bandMin, bandMax})) continue;
      const int n = large[j].subdivision;
      for (int row = 0; row < n; ++row) {
        const double to = row == n - 1 && ring == 11 ? 90.0 : low + (row + 1) * 7.5 / n;
        const auto [decMin, decMax] = decBox(low + row * 7.5 / n, to);
        for (int column = 0; column < n; ++column) {
          const GscRegion r{band, large[j].firstRegion + row * n + column};
          const bool known = std::any_of(regions.begin(), regions.end(), [&](const GscRegion& k) {
            return k.band == r.band && k.region == r.region;
          });
          // Each entry in the list is read once, so a duplicate would draw its stars twice.
          if (known) continue;
          const SkyBox box{(j + static_cast<double>(column) / n) * kTwoPi / count - kHair,
                           (j + static_cast<double>(column + 1) / n) * kTwoPi / count + kHair,
                           decMin, decMax};
          if (SkyBoxTouchesChart(box)) regions.push_back(r);
        }
      }
    }
  }
}

}  // namespace

std::vector<GscRegion> GscRegionsOfChart() {
  // The lattice has 1681 points, so the list never needs more entries; a
  // fixed limit would fail for large fields.
  std::vector<GscRegion> regions;
  VisitFrameLattice([&](double ra, double dec) {
    const GscRegion r = GscRegionOfPosition(ra, dec);
    for (const GscRegion& known : regions) {
      if (known.band == r.band && known.region == r.region) return;
    }
    // Regions are kept in the order the lattice first meets them; the return above skips only the
    // current point.
    regions.push_back(r);
  });
  AddRegionsMissedByLattice(regions);
  GscOrderByDisc(regions);
  return regions;
}

// Returns -1 when a region fails and 0 otherwise, including after a cancelled prompt. In each case
// appended holds the number of stars already placed, so callers must not take 0 to mean that every
// region was read.
int16_t FillGscStars(int16_t nonStellar, int32_t& appended) {
  appended = 0;
  const LastChartState& state = ChartState();
  for (const GscRegion& region : GscRegionsOfChart()) {
    // The prompt repeats until the band folder is found or the user cancels. The lookup cache is
    // cleared before each new test because its entries date from before the disc was changed.
    while (!FolderExists(state.gscFolder, GscBandFolder(region.band))) {
      const std::string& prompt = region.band <= 12 ? state.gscPrompt1 : state.gscPrompt2;
      // Cancel keeps the stars placed so far and ends this catalogue only.
      if (!AskForDisc(kCaption, prompt)) return 0;
      ClearLookupCache();
    }
    if (ReadRegion(region, nonStellar, appended) != 0) return -1;
  }
  return 0;
}

}  // namespace helvo
