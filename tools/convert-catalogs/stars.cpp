#include <cmath>
#include <stdexcept>

#include "byte_writer.h"
#include "convert.h"
#include "sao_writer.h"
#include "tsv.h"

namespace convert {

namespace {

// Columns of stars.tsv (tools/sources/stars.py).
enum StarColumn {
  kSao, kRa, kDec, kMag10, kSpectralCode, kFlamsteed, kBayer, kComponent, kConstellation, kMag,
  kVariable, kMultiple, kLuminosity, kName, kStarColumns
};

constexpr int kUnknownSpectralCode = 3;   // blank letter, colour class 3
constexpr int kUnknownMagnitude10 = -100;
constexpr size_t kMaxNameBytes = 31;      // the name buffer holds 32 with its terminator
// Magnitude of an information record whose star has none: above every real
// star, so the search for a constellation's brightest star never picks it.
constexpr float kNoMagnitude = 1000.0f;

template <typename T>
T Checked(int64_t v, int64_t lo, int64_t hi, const TsvRecord& r, const char* what) {
  if (v < lo || v > hi) {
    throw std::runtime_error("stars line " + std::to_string(r.Line()) + ": " + what +
                             " out of range: " + std::to_string(v));
  }
  return static_cast<T>(v);
}

}  // namespace

StarCounts ConvertStars(const std::string& tsv, const std::string& folder) {
  StarCounts counts;
  std::vector<writers::SaoZoneStar> stars;
  std::vector<writers::SaoInfoEntry> infos;
  for (const TsvRecord& r : ReadTsv(tsv, kStarColumns)) {
    writers::SaoZoneStar star;
    star.sao = Checked<int32_t>(r.Integer(kSao), 1, 259999, r, "SAO number");
    star.ra = static_cast<float>(r.Real(kRa));
    star.dec = static_cast<float>(r.Real(kDec));
    const int64_t mag10 = r.Integer(kMag10);
    star.magnitude10 = mag10 <= kUnknownMagnitude10
                           ? static_cast<int8_t>(kUnknownMagnitude10)
                           : Checked<int8_t>(mag10, -99, 127, r, "magnitude");
    // Code 0 stops every chart; only 1..15 are written.
    const int code = Checked<int>(r.Integer(kSpectralCode), 1, 15, r, "spectral code");
    star.spectrum = static_cast<uint8_t>(code);
    if (code == kUnknownSpectralCode) ++counts.unknownSpectrum;
    stars.push_back(star);

    const std::string& name = r.Text(kName);
    if (name.size() > kMaxNameBytes) {
      throw std::runtime_error("stars line " + std::to_string(r.Line()) + ": name longer than 31 bytes");
    }
    SaoInfoRecord info{};
    info.sao = star.sao;
    // The record says "none" with a negative number; a 0 of an older
    // source table means none as well, never a star numbered 0.
    const int16_t flamsteed = Checked<int16_t>(r.Integer(kFlamsteed), -1, 32767, r, "Flamsteed number");
    info.flamsteed = flamsteed > 0 ? flamsteed : int16_t{-1};
    info.bayer = Checked<int16_t>(r.Integer(kBayer), -1, 23, r, "Bayer letter");
    info.bayerComponent = Checked<int16_t>(r.Integer(kComponent), -1, 9, r, "Bayer component");
    info.constellation = Checked<int16_t>(r.Integer(kConstellation), -1, 87, r, "constellation");
    const auto mag = r.OptionalReal(kMag);
    info.magnitude = mag ? static_cast<float>(*mag) : kNoMagnitude;
    info.variable = r.Integer(kVariable) != 0;
    info.multiple = r.Integer(kMultiple) != 0;
    info.luminosity = Checked<uint8_t>(r.Integer(kLuminosity), 0, 15, r, "luminosity class");
    // The information file holds the stars that have something to say
    // beyond the zone record.
    if (info.flamsteed > 0 || info.bayer >= 0 || !name.empty() || info.variable || info.multiple) {
      infos.push_back({info, name});
      if (!name.empty()) ++counts.named;
    }
  }
  if (!writers::WriteSaoCatalogue(folder, stars)) {
    throw std::runtime_error("cannot write the SAO zone files into " + folder);
  }
  if (!writers::WriteFileAtomic(folder + "/helvo.sao", writers::SaoInfoBytes(infos))) {
    throw std::runtime_error("cannot write " + folder + "/helvo.sao");
  }
  counts.stars = static_cast<int>(stars.size());
  counts.infoRecords = static_cast<int>(infos.size());
  return counts;
}

}  // namespace convert
