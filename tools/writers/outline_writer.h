// Writers of the Milky Way outline helvo.mkw and the constellation
// boundaries helvo.bnd.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace writers {

// A Milky Way entry whose right ascension is this value ends a contour.
constexpr float kContourEnd = -1000.0f;

// helvo.mkw: i16 count, then f32 RA, f32 Dec (radians) per entry. At most
// 32767 entries; returns an empty vector beyond that.
std::vector<uint8_t> MilkyWayBytes(const std::vector<std::pair<float, float>>& entries);

// helvo.bnd from the boundary of each constellation row 0..87 (vertices RA,
// Dec in radians; Serpens holds its two parts separated by one (0, 0)
// vertex). The file holds the boundaries in the order of the Latin names,
// with an i32 offset table in that order. Returns an empty vector when a
// row is missing or has more than 32767 vertices.
std::vector<uint8_t> BoundaryBytes(const std::vector<std::vector<std::pair<double, double>>>& byRow);

}  // namespace writers
