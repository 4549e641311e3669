/*
 * Converts text between UTF-8 and Windows-1252 and picks which of the two a file's text is stored
 * in. Nothing marks the choice in the bytes: the decoder takes valid UTF-8 with a non-ASCII
 * character as UTF-8, and the rest as Windows-1252. The encoder applies the same test to its own
 * result, so that what it writes reads back unchanged. Reading of UTF-8 goes through one sequence
 * parser, whose length moves the callers' loops on.
 */
#include "platform/text/cp1252.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Three bytes are the longest form needed, as the largest code point in the table is U+2122.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The reverse of CodePointOf, or -1 where the page has no byte. U+0081 is found in the table and
// gives 0x81, but U+0080 is not there and gives -1.
int ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// One UTF-8 sequence at `at`. A malformed one (bad lead, missing
// continuation, overlong form, surrogate, beyond U+10FFFF) is not valid and
// takes its lead and the continuation bytes that follow it together.
struct Sequence {
  char32_t cp = 0;
  size_t length = 1;
  bool valid = false;
};

Sequence NextSequence(std::string_view utf8, size_t at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    length = 1;
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  }
  // A lead that fits no pattern leaves length 0: the loop below is skipped and one byte is taken,
  // so a caller still moves on.
  bool valid = length > 0 && at + length <= utf8.size();
  size_t taken = 1;
  for (size_t k = 1; k < length && at + k < utf8.size(); ++k) {
    const auto next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) {
      valid = false;
      break;
    }
    cp = (cp << 6) | (next & 0x3F);
    ++taken;
  }
  static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms: C1 81 would give 0x41, below the 0x80 that two bytes start at.
  if (valid && (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
  if (!valid) return {0, taken, false};
  return {cp, length, true};
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char c : cp1252) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const Sequence s = NextSequence(utf8, i);
    const int byte = s.valid ? ByteOf(s.cp) : -1;
    // A malformed sequence gives one replacement, however many bytes it took.
    out += byte >= 0 ? static_cast<char>(byte) : replacement;
    i += s.length;
  }
  return out;
}

bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  size_t i = 0;
  while (i < bytes.size()) {
    const Sequence s = NextSequence(bytes, i);
    if (!s.valid) return false;
    beyond = beyond || s.cp >= 0x80;
    i += s.length;
  }
  return beyond;
}

std::string EncodeFileText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const Sequence s = NextSequence(utf8, i);
    const int byte = s.valid ? ByteOf(s.cp) : -1;
    if (byte < 0) return std::string(utf8);
    out += static_cast<char>(byte);
    i += s.length;
  }
  // "Ã©" would become C3 A9, which reads back as "é", so such a text stays in UTF-8.
  return IsUtf8BeyondAscii(out) ? std::string(utf8) : out;
}

std::string DecodeFileText(std::string_view bytes) {
  return IsUtf8BeyondAscii(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

}  // namespace platform
