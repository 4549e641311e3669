// Unicode's lower-case letters (lowercase_table.cpp, written by
// tools/unicode_lower/generate.py from the Unicode Character Database).
#pragma once

#include <cstddef>

namespace helvo {

struct LowerCasePair {
  char32_t capital;
  char32_t lower;
};

// Every character with a simple lower-case mapping and its lower-case
// letter, in increasing order of the capitals.
extern const LowerCasePair kLowerCasePairs[];
extern const size_t kLowerCasePairCount;
// The one capital lower-cased to two characters by Unicode's unconditional
// mappings (U+0130: i and a combining dot above), as Qt lower-cases it.
extern const char32_t kLowerCaseTwoLetterCapital;
extern const char32_t kLowerCaseTwoLetters[2];
// The version of the Unicode Character Database the table comes from.
extern const int kLowerCaseUnicodeVersion[3];

}  // namespace helvo
