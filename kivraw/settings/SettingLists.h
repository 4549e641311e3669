// List-valued settings: decimal integers joined by single commas (colour
// tables, toolbar flags, deep-sky filter flags).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace Param {

// A text with
// a piece count other than `count`, or with a piece that is not an integer of
// the element's range, gives nothing (the caller takes its fallback).
std::optional<std::vector<int32_t>> ParseLongList(const QString& text, int count);
std::optional<std::vector<int16_t>> ParseIntegerList(const QString& text, int count);
QString FormatList(const int32_t* values, int count);
QString FormatList(const int16_t* values, int count);

}  // namespace Param
