// Text files that other programs open as a whole: one encoding per file.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/text/FileText.h"

namespace {

struct LinesCase {
  const char* name;
  QStringList lines;
  QByteArray bytes;  // reference: the Windows-1252 code chart and UTF-8 of each letter
};

const LinesCase kLinesCases[] = {
    {"ascii", {QStringLiteral("M 42"), QString()}, "M 42\r\n\r\n"},
    {"French throughout: Windows-1252",
     {QString::fromUtf8("N\u00e9buleuse"), QStringLiteral("M 42")},
     "N\xE9" "buleuse\r\nM 42\r\n"},
    {"one Czech line: the whole file in UTF-8",
     {QString::fromUtf8("N\u00e9buleuse"), QString::fromUtf8("Ho\u0159ice")},
     "N\xC3\xA9" "buleuse\r\nHo\xC5\x99ice\r\n"},
    {"a Japanese heading: the whole file in UTF-8",
     {QString::fromUtf8("\u661f\u56f3"), QString::fromUtf8("12\u00b0")},
     "\xE6\x98\x9F\xE5\x9B\xB3\r\n12\xC2\xB0\r\n"},
    {"Windows-1252 bytes that look like UTF-8: UTF-8", {QString::fromUtf8("\u00c3\u00a9")}, "\xC3\x83\xC2\xA9\r\n"},
    {"no lines", {}, ""},
};

TEST(FileLines, OneEncodingPerFileAndEveryLineReadsBack) {
  for (const LinesCase& c : kLinesCases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = platform::FileLinesBytes(c.lines);
    EXPECT_EQ(bytes.toHex(' ').toStdString(), c.bytes.toHex(' ').toStdString());
    QList<QByteArray> read = bytes.split('\n');
    read.removeLast();
    ASSERT_EQ(read.size(), c.lines.size());
    for (qsizetype i = 0; i < read.size(); ++i)
      EXPECT_EQ(platform::FileTextOf(read[i].chopped(1)).toStdString(), c.lines[i].toStdString());
  }
}

// A byte-order mark read inside a field or a path is a character of it, at
// its start too: dropped there, a path beginning with U+FEFF named another
// file after each read and save of the list that held it.
TEST(FileText, AMarkAtTheStartIsACharacterOfTheText) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;  // reference: U+FEFF is EF BB BF in UTF-8
  };
  const Case kCases[] = {
      {"one mark", "\xEF\xBB\xBF", QString(QChar(0xFEFF))},
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF", QString(2, QChar(0xFEFF))},
      {"a mark before a name", "\xEF\xBB\xBF" "M31", QChar(0xFEFF) + QStringLiteral("M31")},
      {"a mark inside a name", "M\xEF\xBB\xBF" "31", QStringLiteral("M\uFEFF31")},
      {"Windows-1252 letters after it stay Windows-1252", "\xEF\xBB\xBF\xE9t\xE9",
       QStringLiteral("\u00EF\u00BB\u00BF\u00E9t\u00E9")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::FileTextOf(c.bytes).toStdU16String(), c.text.toStdU16String());
    EXPECT_EQ(platform::FileTextOf(platform::FileTextBytes(c.text)).toStdU16String(), c.text.toStdU16String());
  }
}

}  // namespace
