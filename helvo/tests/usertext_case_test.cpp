// The library lower-cases the names of user catalogues by the same rule as
// the program lower-cases what the user types in Find: Qt's QString::toLower.
// Qt is the oracle here only; the library itself knows nothing of it.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "usercat/lowercase_table.h"
#include "usercat/usertext.h"

namespace {

std::string Utf8Of(char32_t c) {
  const QString text = QString::fromUcs4(&c, 1);
  return text.toUtf8().toStdString();
}

// Every code point but the surrogates (no UTF-8 holds them): 835 capitals
// of Latin Extended-B, -C, -D, Greek Extended and other alphabets were kept
// as capitals, so "Ștefan cel Mare" typed as written was not found. A Qt of
// a later Unicode with capitals of its own fails here: regenerate the table
// (tools/unicode_lower) from that Unicode.
TEST(UserTextCase, LowerCaseIsQtsOverEveryCodePoint) {
  int differing = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string expected = QString::fromUcs4(&c, 1).toLower().toUtf8().toStdString();
    if (helvo::LowerUserText(Utf8Of(c)) != expected && ++differing <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(helvo::kLowerCaseUnicodeVersion[0], 15);
}

// Whole names as a user types them, in any case, lower-cased alike.
TEST(UserTextCase, NamesOfEveryAlphabetLowerCaseAsTheProgramsSearch) {
  const char* const kNames[] = {
      "\u0218tefan cel Mare", "\u021Aara",       "\u01A0n Vi\u1EC7t",  "\u01CDn\u00FAm",
      "\u018Fli",             "\u1F08\u03BD\u03B4\u03C1\u03BF\u03BC\u03AD\u03B4\u03B1",
      "\u0130stanbul",        "\u00C9toile du Berger", "\u0422\u0443\u043C\u0430\u043D\u043D\u0456\u0441\u0442\u044C",
      "\u10A0\u10D0",         "\uA7AE",           "\U0001E900\U0001E922"};
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const QString typed = QString::fromUtf8(name);
    for (const QString& asTyped : {typed, typed.toUpper(), typed.toLower()}) {
      EXPECT_EQ(helvo::LowerUserText(asTyped.toUtf8().toStdString()), typed.toLower().toUtf8().toStdString());
    }
  }
}

}  // namespace
