#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "textreader.h"

namespace {

using helvo::CurrentLine;
using helvo::LineCounter;
using helvo::LineCursor;
using helvo::TokenBuffer;

// A temporary file with the given bytes, open for reading, and the text or
// block reader on it; both are closed at the end of the test.
class ReaderFile {
 public:
  explicit ReaderFile(const std::string& bytes) {
    char name[] = "/tmp/helvo_reader_XXXXXX";
    fd_ = ::mkstemp(name);
    path_ = name;
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd_, 0, SEEK_SET);
    size_ = static_cast<int64_t>(bytes.size());
  }
  ~ReaderFile() {
    helvo::CloseTextReader();
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  int OpenText(int64_t start = 0, unsigned char first = 0) {
    return helvo::OpenTextReader(fd_, size_, start, first);
  }
  int OpenBlock(int64_t start = 0) { return helvo::OpenBlockReader(fd_, size_, start); }

  // Every line until the reader stops, with the last result.
  std::vector<std::string> AllLines(int* lastResult = nullptr) {
    std::vector<std::string> lines;
    int result = 0;
    while ((result = helvo::ReadTextLine()) == helvo::kLineRead) lines.emplace_back(CurrentLine());
    if (lastResult != nullptr) *lastResult = result;
    return lines;
  }

 private:
  int fd_ = -1;
  std::string path_;
  int64_t size_ = 0;
};

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const LineCase kLineCases[] = {
    {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
    {"last line without a line end is delivered", "a\nb", {"a", "b"}},
    {"empty line between LFs", "a\n\nb", {"a", "", "b"}},
    {"CR-only file reads like CR LF", "a\rb\r", {"a", "b"}},
    {"two CRs make an empty line", "a\r\rb", {"a", "", "b"}},
    {"the byte after CR is kept unless LF", "a\rxb\n", {"a", "xb"}},
    {"LF CR LF: an empty line", "a\n\r\nb", {"a", "", "b"}},
    {"byte 255 is data", "\xff" "ab\n\xff\n", {"\xff" "ab", "\xff"}},
    {"255 before the end of a last line", "ab\xff", {"ab\xff"}},
    {"empty file", "", {}},
    {"only a line end", "\r\n", {""}},
};

TEST(TextReader, LineEnds) {
  for (const auto& c : kLineCases) {
    ReaderFile file(c.bytes);
    ASSERT_EQ(file.OpenText(), 1) << c.name;
    int last = -1;
    EXPECT_EQ(file.AllLines(&last), c.lines) << c.name;
    EXPECT_EQ(last, helvo::kLineEnd) << c.name;
    EXPECT_EQ(LineCounter(), static_cast<int32_t>(c.lines.size())) << c.name;
    EXPECT_EQ(helvo::ReadTextLine(), helvo::kLineEnd) << c.name << ": stays at the end";
  }
}

TEST(TextReader, LineEndSplitAcrossBlocks) {
  std::string bytes;
  std::vector<std::string> expected;
  // Short lines, then one whose CR lands at file offset `crAt`.
  auto fillUpTo = [&](size_t crAt) {
    while (bytes.size() + 100 < crAt) {
      expected.push_back(std::string(99, static_cast<char>('a' + expected.size() % 26)));
      bytes += expected.back() + "\n";
    }
    expected.push_back(std::string(crAt - bytes.size(), 'x'));
    bytes += expected.back() + "\r";
  };
  const size_t block = helvo::kTextBlockSize;
  fillUpTo(block - 1);  // CR last of the first block, LF first of the second
  bytes += "\n";
  fillUpTo(2 * block - 1);  // a lone CR last of the second block
  expected.push_back("z");
  bytes += "z";
  ASSERT_EQ(bytes[block - 1], '\r');
  ASSERT_EQ(bytes[block], '\n');
  ASSERT_EQ(bytes[2 * block - 1], '\r');
  ReaderFile file(bytes);
  ASSERT_EQ(file.OpenText(), 1);
  EXPECT_EQ(file.AllLines(), expected);
}

// Whether each line had its line end: a file cut short ends in a line
// without one, which the readers of fixed-column lines must not take for a
// line that ends where its text ends. The data's end at a block's end, and
// a line end that is the first byte of the next block, are told apart too.
TEST(TextReader, EachLineSaysWhetherItHadItsLineEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<bool> ended;
  };
  // Lines of 100 bytes up to 84 bytes before the first block's end, and
  // the last line, which fills the block.
  constexpr size_t block = helvo::kTextBlockSize;
  constexpr size_t fillerLines = (block - 84) / 100;
  std::string filler;
  for (size_t i = 0; i < fillerLines; ++i) filler += std::string(99, 'f') + "\n";
  const std::string toBlockEnd = filler + std::string(block - filler.size(), 'x');
  const auto filled = [](bool lastEnded) {
    std::vector<bool> ended(fillerLines, true);
    ended.push_back(lastEnded);
    return ended;
  };
  const Case kCases[] = {
      {"LF, then a last line without one", "a\nb", {true, false}},
      {"every line ended", "a\nb\n", {true, true}},
      {"CR LF", "a\r\nb\r\n", {true, true}},
      {"a lone CR last", "a\rb\r", {true, true}},
      {"empty line, then the cut", "a\n\nbc", {true, true, false}},
      {"the data ends at a block's end", toBlockEnd, filled(false)},
      {"the LF is the next block's first byte", toBlockEnd + "\n", filled(true)},
      {"the CR LF split by the block's end", toBlockEnd.substr(0, block - 1) + "\r\n", filled(true)},
      {"the cut one byte into the next block", toBlockEnd + "y", filled(false)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ReaderFile file(c.bytes);
    ASSERT_EQ(file.OpenText(), 1);
    std::vector<bool> ended;
    while (helvo::ReadTextLine() == helvo::kLineRead) ended.push_back(helvo::CurrentLineEnded());
    EXPECT_EQ(ended, c.ended);
  }
  // An overlong line says it too.
  ReaderFile file(std::string(helvo::kLineCapacity, 'b') + "\nc");
  ASSERT_EQ(file.OpenText(), 1);
  ASSERT_EQ(helvo::ReadTextLine(), helvo::kLineTooLong);
  EXPECT_TRUE(helvo::CurrentLineEnded());
  ASSERT_EQ(helvo::ReadTextLine(), helvo::kLineRead);
  EXPECT_FALSE(helvo::CurrentLineEnded());
}

TEST(TextReader, LongLines) {
  const std::string ok(helvo::kLineCapacity - 1, 'a');      // 2047
  const std::string tooLong(helvo::kLineCapacity, 'b');      // 2048
  ReaderFile file(ok + "\n" + tooLong + "\r\nafter\n");
  ASSERT_EQ(file.OpenText(), 1);
  ASSERT_EQ(helvo::ReadTextLine(), helvo::kLineRead);
  EXPECT_EQ(std::string(CurrentLine()), ok);
  // The overlong line is its own result, not the end of the data, and it is
  // counted so that the caller can name it.
  EXPECT_EQ(helvo::ReadTextLine(), helvo::kLineTooLong);
  EXPECT_EQ(LineCounter(), 2);
  EXPECT_EQ(std::strlen(CurrentLine()), static_cast<size_t>(helvo::kLineCapacity - 1));
  ASSERT_EQ(helvo::ReadTextLine(), helvo::kLineRead);
  EXPECT_STREQ(CurrentLine(), "after");
  EXPECT_EQ(helvo::ReadTextLine(), helvo::kLineEnd);
}

TEST(TextReader, OpenWithStartOffsetAndExpectedFirstByte) {
  ReaderFile file("HEADER0first\nsecond");
  EXPECT_EQ(file.OpenText(6, '1'), 0);  // the part starts with '0'
  ASSERT_EQ(file.OpenText(6, '0'), 1);
  EXPECT_EQ(file.AllLines(), (std::vector<std::string>{"0first", "second"}));
  ReaderFile empty("");
  EXPECT_EQ(empty.OpenText(0, 'x'), 0);  // no first byte at all
}

TEST(TextReader, FixedRecords) {
  // Three 5-byte records ending exactly at the end of the file; byte 255 is
  // data. The last record is delivered.
  std::string bytes = "abcde\xff\xff\xff\xff\xff" "vwxyz";
  {
    ReaderFile file(bytes);
    ASSERT_EQ(file.OpenText(), 1);
    ASSERT_EQ(helvo::ReadTextRecord(5), 1);
    EXPECT_STREQ(CurrentLine(), "abcde");
    ASSERT_EQ(helvo::ReadTextRecord(5), 1);
    EXPECT_EQ(std::string(CurrentLine()), std::string(5, '\xff'));
    ASSERT_EQ(helvo::ReadTextRecord(5), 1);
    EXPECT_STREQ(CurrentLine(), "vwxyz");
    EXPECT_EQ(LineCounter(), 3);
    EXPECT_EQ(helvo::ReadTextRecord(5), 0);
  }
  {
    // A record cut by the end of the data is not delivered.
    ReaderFile file("abcdefg");
    ASSERT_EQ(file.OpenText(), 1);
    ASSERT_EQ(helvo::ReadTextRecord(5), 1);
    EXPECT_EQ(helvo::ReadTextRecord(5), 0);
    EXPECT_EQ(helvo::ReadTextRecord(helvo::kLineCapacity), 0);  // beyond CurrentLine
  }
  {
    // Records that straddle the block boundary (45 does not divide 16384).
    std::string many;
    for (int i = 0; i < 1000; ++i) {
      std::string record = std::to_string(i);
      record.resize(45, '.');
      many += record;
    }
    ReaderFile file(many);
    ASSERT_EQ(file.OpenText(), 1);
    int count = 0;
    while (helvo::ReadTextRecord(45) == 1) {
      EXPECT_EQ(std::atoi(CurrentLine()), count);
      ++count;
    }
    EXPECT_EQ(count, 1000);
  }
}

TEST(BlockReader, BytesAcrossBlocks) {
  std::string bytes;
  for (int i = 0; i < helvo::kBlockReaderSize + 100; ++i) bytes += static_cast<char>(i % 251);
  ReaderFile file(bytes);
  EXPECT_EQ(file.OpenBlock(static_cast<int64_t>(bytes.size()) + 1), 0);  // beyond the end
  ASSERT_EQ(file.OpenBlock(10), 1);
  std::vector<unsigned char> out(helvo::kBlockReaderSize);
  helvo::ReadBlockBytes(out.data(), helvo::kBlockReaderSize);  // runs into the second block
  for (int i = 0; i < helvo::kBlockReaderSize; ++i) {
    ASSERT_EQ(out[i], (i + 10) % 251) << i;
  }
  unsigned char tail[200];
  std::memset(tail, 0xAA, sizeof tail);
  helvo::ReadBlockBytes(tail, 200);  // 90 bytes left, the rest zeroed
  EXPECT_EQ(tail[89], (helvo::kBlockReaderSize + 99) % 251);
  EXPECT_EQ(tail[90], 0);
  EXPECT_EQ(tail[199], 0);
  EXPECT_EQ(helvo::FillBlockBuffer(), 1);
  helvo::CloseBlockReader();
}

// Sets the current line as if read from a file.
void SetLine(const std::string& text) {
  std::strcpy(CurrentLine(), text.c_str());
  LineCursor() = 0;
}

struct TokenStep {
  int result;
  const char* token;
};

TEST(Tokens, CharAndBlankTokens) {
  SetLine("a,,b");
  EXPECT_EQ(helvo::NextCharToken(','), 1);
  EXPECT_STREQ(TokenBuffer(), "a");
  EXPECT_EQ(helvo::NextCharToken(','), 1);
  EXPECT_STREQ(TokenBuffer(), "b");
  EXPECT_EQ(helvo::NextCharToken(','), 0);
  SetLine(",,,");
  EXPECT_EQ(helvo::NextCharToken(','), 0);

  SetLine(" \t12.5\t -3  x");
  EXPECT_EQ(helvo::NextBlankToken(), 1);
  EXPECT_STREQ(TokenBuffer(), "12.5");
  EXPECT_EQ(helvo::NextBlankToken(), 1);
  EXPECT_STREQ(TokenBuffer(), "-3");
  EXPECT_EQ(helvo::NextBlankToken(), 1);
  EXPECT_STREQ(TokenBuffer(), "x");
  EXPECT_EQ(helvo::NextBlankToken(), 0);
}

TEST(Tokens, ListFields) {
  SetLine("12 , 34;");
  EXPECT_EQ(helvo::NextListField(), 1);
  EXPECT_STREQ(TokenBuffer(), "12");
  EXPECT_EQ(helvo::NextListField(), 2);
  EXPECT_STREQ(TokenBuffer(), "34");
  SetLine("  ;");
  EXPECT_EQ(helvo::NextListField(), 0);

  // Coordinates as the user catalogues write them.
  SetLine("12h34m56.5s, +41\xb0" "16' 9\"; rest");
  EXPECT_EQ(helvo::NextTokenBefore('h'), 1);
  EXPECT_STREQ(TokenBuffer(), "12");
  EXPECT_EQ(helvo::NextTokenBeforeEither('m', ','), 1);
  EXPECT_STREQ(TokenBuffer(), "34");
  EXPECT_EQ(helvo::NextListFieldBefore('s'), 1);
  EXPECT_STREQ(TokenBuffer(), "56.5");
  EXPECT_EQ(helvo::NextTokenBefore('\xb0'), 1);  // the comma after 's' was skipped
  EXPECT_STREQ(TokenBuffer(), "+41");
  EXPECT_EQ(helvo::NextTokenBeforeEither('\'', ','), 1);
  EXPECT_STREQ(TokenBuffer(), "16");
  EXPECT_EQ(helvo::NextListFieldBefore('"'), 1);
  EXPECT_STREQ(TokenBuffer(), "9");

  SetLine("12 ,34; x");
  EXPECT_EQ(helvo::NextTokenBefore('h'), 1);  // ended by a blank, then one comma skipped
  EXPECT_STREQ(TokenBuffer(), "12");
  EXPECT_EQ(helvo::NextTokenBeforeEither('m', ','), 2);  // ended by ';'
  EXPECT_STREQ(TokenBuffer(), "34");
}

TEST(Tokens, QuotedFields) {
  SetLine(" \"M 31\", 10");
  EXPECT_EQ(helvo::NextQuotedField(), 1);
  EXPECT_STREQ(TokenBuffer(), "M 31");
  EXPECT_STREQ(CurrentLine() + LineCursor(), "10");
  SetLine("M31");
  EXPECT_EQ(helvo::NextQuotedField(), -1);
  SetLine("");
  EXPECT_EQ(helvo::NextQuotedField(), -2);
  SetLine("  ; \"x\"");
  EXPECT_EQ(helvo::NextQuotedField(), -2);
  SetLine("\"\"");
  EXPECT_EQ(helvo::NextQuotedField(), 0);
  SetLine("\"open");
  EXPECT_EQ(helvo::NextQuotedField(), -1);
}

// A token of 512 characters or more never runs past the 512-byte buffer.
TEST(Tokens, OverlongTokensStayInsideTheBuffer) {
  const std::string big(1500, 'q');
  using Op = int (*)();
  const struct {
    const char* name;
    Op op;
    int refused;
  } kOps[] = {
      {"NextBlankToken", [] { return helvo::NextBlankToken(); }, 0},
      {"NextCharToken", [] { return helvo::NextCharToken(','); }, 0},
      {"NextTokenBefore", [] { return helvo::NextTokenBefore('h'); }, 0},
      {"NextTokenBeforeEither", [] { return helvo::NextTokenBeforeEither('m', ','); }, 0},
      {"NextListField", [] { return helvo::NextListField(); }, 0},
      {"NextListFieldBefore", [] { return helvo::NextListFieldBefore('s'); }, 0},
  };
  for (const auto& op : kOps) {
    SetLine(big + ",x");
    EXPECT_EQ(op.op(), op.refused) << op.name;
    EXPECT_LE(std::strlen(TokenBuffer()), static_cast<size_t>(helvo::kTokenCapacity - 1))
        << op.name;
  }
  SetLine("\"" + big + "\"");
  EXPECT_EQ(helvo::NextQuotedField(), -1);
  EXPECT_LE(std::strlen(TokenBuffer()), static_cast<size_t>(helvo::kTokenCapacity - 1));
  // 511 characters are still a token.
  SetLine(std::string(511, 'r'));
  EXPECT_EQ(helvo::NextBlankToken(), 1);
  EXPECT_EQ(std::strlen(TokenBuffer()), 511u);
}

struct FieldCase {
  const char* text;
  bool number, integer, real;
};

// number: optional point, blanks around; integer: no blank after a digit;
// real: integer plus one point.
const FieldCase kFieldCases[] = {
    {"", true, true, true},
    {"  -12.5  ", true, false, false},
    {"1.2.3", false, false, false},
    {"1 2", false, false, false},
    {"12 ", true, false, false},
    {" 1.5", true, false, true},
    {".", true, false, true},
    {"+7", true, true, true},
    {"-", true, true, true},
    {"+-1", false, false, false},
    {"1-", false, false, false},
    {"1e5", false, false, false},
    {"1,5", false, false, false},
    {" -0042", true, true, true},
};

TEST(TextHelpers, FieldTests) {
  for (const auto& c : kFieldCases) {
    EXPECT_EQ(helvo::IsNumberField(c.text), c.number) << "'" << c.text << "'";
    EXPECT_EQ(helvo::IsIntegerField(c.text), c.integer) << "'" << c.text << "'";
    EXPECT_EQ(helvo::IsRealField(c.text), c.real) << "'" << c.text << "'";
  }
}

TEST(TextHelpers, CopiesWorkInPlace) {
  char buf[64];
  std::strcpy(buf, "com\xe8te \xc9T\xe9");
  helvo::FoldAccents(buf, buf);
  EXPECT_STREQ(buf, "comete \xc9Te");  // the capital keeps its accent
  std::strcpy(buf, "Ab\xe9Z");
  helvo::ToLowerAscii(buf, buf);
  EXPECT_STREQ(buf, "ab\xe9z");
  helvo::ToUpperAscii(buf, buf);
  EXPECT_STREQ(buf, "AB\xe9Z");
  std::strcpy(buf, " a b\tc ");
  helvo::CopyWithoutBlanks(buf, buf);
  EXPECT_STREQ(buf, "ab\tc");
  std::strcpy(buf, "  two words  ");
  char out[64];
  helvo::CopyTrimLeft(out, buf);
  EXPECT_STREQ(out, "two words  ");
  helvo::CopyTrimRight(out, buf);
  EXPECT_STREQ(out, "  two words");
  helvo::CopyTrim(buf, buf);
  EXPECT_STREQ(buf, "two words");
  std::strcpy(buf, "   ");
  helvo::CopyTrim(buf, buf);
  EXPECT_STREQ(buf, "");
}

}  // namespace
