/*
 * Turns comma-joined integers into vectors and back, with one template each way behind the int32_t
 * and int16_t functions. Parsing is all or nothing: one bad piece drops the values already read. A
 * formatted list of one or more values reads back the same when given the same count.
 */
#include "settings/SettingLists.h"

#include <QByteArray>
#include <QStringList>
#include <charconv>
#include <limits>

namespace Param {
namespace {

// A piece of a list setting: an optional sign and digits, nothing else.
std::optional<int64_t> ParsePiece(const QString& piece) {
  const QByteArray bytes = piece.toLatin1();
  if (bytes.isEmpty()) return std::nullopt;
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  if (*first == '+') ++first;
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character it can't use, so "1.5" ends early with ptr before last
  // and is refused.
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  return value;
}

template <typename T>
std::optional<std::vector<T>> ParseList(const QString& text, int count) {
  const QStringList pieces = text.split(QLatin1Char(','));
  // Empty pieces are kept and counted: "1,,2" makes three, and the empty one then fails in
  // ParsePiece.
  if (pieces.size() != count) return std::nullopt;
  std::vector<T> values;
  values.reserve(static_cast<size_t>(count));
  for (const QString& piece : pieces) {
    const auto v = ParsePiece(piece);
    // Checked in 64 bits before narrowing: 40000 fits int32_t but is refused for int16_t, not
    // wrapped.
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return std::nullopt;
    values.push_back(static_cast<T>(*v));
  }
  return values;
}

template <typename T>
QString Format(const T* values, int count) {
  QStringList pieces;
  pieces.reserve(count);
  for (int i = 0; i < count; ++i) pieces << QString::number(values[i]);
  return pieces.join(QLatin1Char(','));
}

}  // namespace

std::optional<std::vector<int32_t>> ParseLongList(const QString& text, int count) {
  return ParseList<int32_t>(text, count);
}
std::optional<std::vector<int16_t>> ParseIntegerList(const QString& text, int count) {
  return ParseList<int16_t>(text, count);
}
QString FormatList(const int32_t* values, int count) { return Format(values, count); }
QString FormatList(const int16_t* values, int count) { return Format(values, count); }

}  // namespace Param
