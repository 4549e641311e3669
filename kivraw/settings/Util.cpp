#include "settings/Util.h"

#include <cstring>

#include "platform/text/cp1252.h"

namespace Util {

bool CopyToField(const QString& text, char* field, std::size_t capacity) {
  if (capacity == 0) return false;
  std::memset(field, 0, capacity);
  const std::string bytes = platform::Utf8ToCp1252(text.toStdString());
  if (bytes.size() > capacity - 1) return false;
  std::memcpy(field, bytes.data(), bytes.size());
  return true;
}

}  // namespace Util
