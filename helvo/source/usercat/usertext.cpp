/*
 * Converts catalogue text between Windows-1252, UTF-16 and UTF-8, lower-cases it for comparing and
 * fits it into fixed-size fields. Text comes in through UserTextToUtf8 or Utf16ToUtf8, is handled
 * as UTF-8, and goes out through PutUserText, which leaves the choice of encoding to
 * UserTextForField. The same test for UTF-8 decides how bytes are read and which encoding is
 * written, so a change to it affects both directions. The functions share constant tables and keep
 * no state between calls.
 */
#include "usercat/usertext.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "usercat/lowercase_table.h"

namespace helvo {
namespace {

// Code points of the Windows-1252 bytes 0x80..0x9F; the rest of the page
// equals Latin-1. The five bytes the page leaves undefined map to the C1
// controls of the same value, as Windows itself does.
constexpr std::array<char32_t, 32> kUserTextHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Does not check its input: the caller must keep surrogates and values above U+10FFFF out. U+00E9
// becomes C3 A9, and U+20AC becomes E2 82 AC.
void AppendUserTextUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The well-formed UTF-8 sequence at `at` (shortest form, no surrogate, at
// most U+10FFFF): its length, or 0 when the bytes there are not one.
size_t UserTextSequence(std::string_view bytes, size_t at, char32_t* cp) {
  // `at` must lie inside the text. *cp is set just when the length returned is not 0.
  const auto lead = static_cast<unsigned char>(bytes[at]);
  size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read. This
  // is also how a Windows-1252 text ending in E9 is told from UTF-8, as E9 would lead three bytes.
  if (at + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0 in two
  // bytes, below 0x80, and is refused.
  static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return length;
}

// One ill-formed sequence makes the whole text count as not UTF-8. Plain ASCII also gives false,
// which does no harm because its bytes are the same in both encodings.
bool IsUserTextUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t length = UserTextSequence(bytes, i, &cp);
    if (length == 0) return false;
    beyond = beyond || cp >= 0x80;
    i += length;
  }
  return beyond;
}

// The Windows-1252 byte of a code point, or -1 when the page has none.
int UserTextCp1252Byte(char32_t cp) {
  // 0x80 to 0x9F are left to the table, where U+20AC stands first and gives byte 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kUserTextHighControls.size(); ++i) {
    if (kUserTextHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// The character's lower-case letter by Unicode's simple mapping, or the
// character itself.
char32_t LowerUserLetter(char32_t c) {
  // The binary search needs the table sorted by capital in rising order.
  const LowerCasePair* end = kLowerCasePairs + kLowerCasePairCount;
  const LowerCasePair* at =
      std::lower_bound(kLowerCasePairs, end, c, [](const LowerCasePair& p, char32_t v) { return p.capital < v; });
  return at != end && at->capital == c ? at->lower : c;
}

}  // namespace

std::string UserTextToUtf8(std::string_view bytes) {
  if (IsUserTextUtf8BeyondAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Each byte is one character here: 0x80 goes through the table to U+20AC, while 0xE9 is its
    // own code point.
    AppendUserTextUtf8(out, byte >= 0x80 && byte <= 0x9F ? kUserTextHighControls[byte - 0x80] : byte);
  }
  return out;
}

std::string FoldFinalSigma(std::string_view utf8) {
  // U+03C2 is CF 82 in UTF-8, U+03C3 CF 83; CF only ever leads a sequence,
  // so no other letter holds these two bytes.
  std::string out(utf8);
  // Both sigmas take two bytes, so changing the second in place keeps the length and the positions
  // after it.
  for (size_t at = out.find("\xCF\x82"); at != std::string::npos; at = out.find("\xCF\x82", at + 2)) out[at + 1] = '\x83';
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  constexpr char32_t kReplacement = 0xFFFD;
  // Needs two bytes from `at`, which the callers below test first.
  const auto unitAt = [&](size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (first << 8) | second : (second << 8) | first;
  };
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  size_t at = 0;
  while (at + 1 < bytes.size()) {
    const char32_t unit = unitAt(at);
    at += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < bytes.size()) {
      const char32_t low = unitAt(at);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
        AppendUserTextUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    // A surrogate without its partner becomes U+FFFD. The unit after it has not been consumed and
    // is read on its own in the next round.
    AppendUserTextUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
  }
  // An odd byte at the end is half a unit and is shown as one replacement character.
  if (at < bytes.size()) AppendUserTextUtf8(out, kReplacement);
  return out;
}

// The capacity includes the terminator, and 0 means no limit. Windows-1252 is preferred; UTF-8 is
// used when a character is not in that page or when the Windows bytes would be read back as UTF-8.
std::string UserTextForField(std::string_view utf8, size_t capacity) {
  const size_t room = capacity == 0 ? utf8.size() : capacity - 1;
  std::string windows;
  windows.reserve(utf8.size());
  bool whole = true;
  for (size_t i = 0; i < utf8.size() && whole;) {
    char32_t cp = 0;
    const size_t length = UserTextSequence(utf8, i, &cp);
    const int byte = length > 0 ? UserTextCp1252Byte(cp) : -1;
    // Also ends the loop for an ill-formed sequence, whose length of 0 would otherwise hold `i` in
    // place. The byte appended below is then of no account, as `windows` is dropped.
    if (byte < 0) whole = false;
    windows += static_cast<char>(byte);
    i += length;
  }
  if (whole) {
    // One byte is one character here, so a cut cannot split a letter. The cut comes before the
    // UTF-8 test because the test must judge the bytes the field will hold.
    windows.resize(windows.size() < room ? windows.size() : room);
    // Bytes the program would take for UTF-8 ("\u00C3\u00A9") go in UTF-8.
    if (!IsUserTextUtf8BeyondAscii(windows)) return windows;
  }
  if (utf8.size() <= room) return std::string(utf8);
  // The text is longer than `room`, so utf8[end] exists. If the cut falls inside a character,
  // `end` moves back to its first byte and the whole character is left out: a two-byte letter at
  // 14 and 15 with room for 15 gives 14 bytes.
  size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return std::string(utf8.substr(0, end));
}

// The capacity must be at least 1, since 0 would ask UserTextForField for uncut text. At least one
// zero byte stays after the copied ones as terminator.
void PutUserText(std::string_view utf8, char* field, size_t capacity) {
  const std::string bytes = UserTextForField(utf8, capacity);
  std::memset(field, 0, capacity);
  std::memcpy(field, bytes.data(), bytes.size());
}

std::string LowerUserText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const size_t length = UserTextSequence(utf8, i, &cp);
    if (length == 0) {
      // A byte that belongs to no valid sequence is copied unchanged, so the loop moves on and
      // nothing is lost.
      out += utf8[i++];
      continue;
    }
    // This capital becomes more than one code point, which the one-to-one table cannot express.
    if (cp == kLowerCaseTwoLetterCapital) {
      for (char32_t letter : kLowerCaseTwoLetters) AppendUserTextUtf8(out, letter);
    } else {
      AppendUserTextUtf8(out, LowerUserLetter(cp));
    }
    i += length;
  }
  return out;
}

}  // namespace helvo
