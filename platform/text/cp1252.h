// Windows-1252 <-> UTF-8. Text inside library records is Windows-1252; the
// user interface works in UTF-8 (QString). File-system paths are never
// converted: they stay the file system's own bytes.
//
// Text files hold what a user chose or typed by one rule, so that nothing
// changes on its way through a file: a text Windows-1252 holds whole is
// written in Windows-1252 (files of earlier versions and other programs hold
// the same bytes), any other text in UTF-8; reading takes well-formed UTF-8
// beyond ASCII as UTF-8 and every other byte sequence as Windows-1252.
// Windows-1252 text is practically never well-formed UTF-8: its accented
// letters (0xC0-0xFF) are followed by letters, blanks or digits, never by
// the bytes 0x80-0xBF that continue a UTF-8 sequence. A text whose
// Windows-1252 bytes would be (as "\u00C3\u00A9") is written in UTF-8, so
// that every text comes back as written.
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

// True when `bytes` are well-formed UTF-8 (shortest forms, no surrogates, at
// most U+10FFFF) holding at least one character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes);

// The bytes a text file holds for the text `utf8` (well-formed UTF-8), by
// the rule above: Windows-1252 when it holds the text whole and its bytes
// cannot be taken for UTF-8, otherwise `utf8` unchanged.
std::string EncodeFileText(std::string_view utf8);

// The UTF-8 text of bytes read from a text file, by the rule above: UTF-8
// when IsUtf8BeyondAscii, otherwise Windows-1252 (every byte a character).
// For every text t, DecodeFileText(EncodeFileText(t)) == t, and a path
// written as the file system's UTF-8 bytes reads back as itself too.
std::string DecodeFileText(std::string_view bytes);

}  // namespace platform
