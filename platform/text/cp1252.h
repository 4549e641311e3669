// Windows-1252 <-> UTF-8. Text inside data files and library records is
// Windows-1252; the user interface works in UTF-8 (QString). File-system
// paths are never converted: they stay the file system's own bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte maps to a character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, as Windows itself does.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters without a Windows-1252 byte become `replacement`; malformed
// UTF-8 sequences become one replacement each.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

}  // namespace platform
