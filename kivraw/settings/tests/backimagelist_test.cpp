/*
 * Checks how the list of background pictures moves between memory and its text file, and what the
 * user is told when that fails. The fixture points the program at a temporary folder, empties the
 * shared list and catches message boxes. Tests then either write raw bytes and load them, or fill
 * the list, save it and compare the bytes on disc. The list, the program folder, the message sink
 * and the write fault outlive a single test, so whatever a test changes there has to be put back
 * or reset.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform/files/WholeFile.h"
#include "settings/BackImageList.h"
#include "settings/System.h"

namespace fs = std::filesystem;

namespace {

// Answers Ok at once and keeps a copy of the box, so a test never waits for a user and can check
// both the number of messages and their text.
class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;
};

class BackimagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test programs running side by side out of each
    // other's folder; leftovers of an earlier run with the same id are removed first.
    dir_ = fs::temp_directory_path() /
           ("kivra-bil-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Backimages::SetProgramFolder(dir_);
    // The list is shared by the whole process, so entries left by the test before would otherwise
    // be saved or counted here.
    Backimages::BackImageList() = {};
    previous_ = System::SetMessageSink(&sink_);
  }
  void TearDown() override {
    // The sink is a member of the fixture and dies with it, so the previous one must be back
    // before then.
    System::SetMessageSink(previous_);
    Backimages::SetProgramFolder({});
    fs::remove_all(dir_);
  }
  void WriteList(const QByteArray& bytes) {
    QFile f(QString::fromStdString(Backimages::ListFile().string()));
    // A failed ASSERT returns from this helper alone; the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadList() {
    QFile f(QString::fromStdString(Backimages::ListFile().string()));
    // A file that cannot be opened reads as empty bytes, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  fs::path dir_;
  RecordingSink sink_;
  System::MessageSink* previous_ = nullptr;
};

// One line of the file and what parsing it must give; when `ok` is false the fields after it are
// not compared.
struct LineCase {
  const char* name;
  const char* line;
  bool ok;
  const char* pic;
  float rotation;
  int16_t visible;
};

// The full form is name, image, PIC file, four numbers, rotation, visibility. The word null stands
// for no PIC file. Without the last two fields the rotation is 0 and the visibility 1. A separator
// after the ninth field makes an empty tenth, which is refused.
const LineCase kLineCases[] = {
    {"nine fields", "Orion field;/sky/a.bmp;/sky/a.pic;1.463;-0.0942;0.01745329;0.01308997;0.5;0", true,
     "/sky/a.pic", 0.5f, 0},
    {"null PIC file", "n;/sky/a.bmp;null;1;2;3;4;0;1", true, "", 0, 1},
    {"seven fields default the rotation and visibility", "n;/sky/a.bmp;null;1;2;3;4", true, "", 0, 1},
    {"six fields have no PIC file", "n;/sky/a.bmp;1;2;3;4", true, "", 0, 1},
    {"comma decimal separator", "n;/a.bmp;null;1,5;2;3;4;0,25;1", true, "", 0.25f, 1},
    {"trailing separator adds a field", "n;/sky/a.bmp;null;1;2;3;4;0;1;", false, "", 0, 0},
    {"empty line", "", false, "", 0, 0},
    {"number that does not convert", "n;/sky/a.bmp;1;x;3;4", false, "", 0, 0},
};

TEST_F(BackimagesTest, ReadsTheThreeLineForms) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    Backimages::BackImageEntry e;
    EXPECT_EQ(Backimages::ParseLine(QString::fromLatin1(c.line), e), c.ok);
    if (!c.ok) continue;
    // -1 marks a slot in use, 0 a free one.
    EXPECT_EQ(e.inUse, -1);
    EXPECT_EQ(e.picFile, QString::fromLatin1(c.pic));
    EXPECT_FLOAT_EQ(e.rotation, c.rotation);
    EXPECT_EQ(e.visible, c.visible);
  }
}

TEST_F(BackimagesTest, LoadStopsAtABadLineAndKeepsTheEntriesAbove) {
  WriteList("# comment\r\na;/x/a.bmp;1;2;3;4\r\n\r\nb;/x/b.bmp;1;2;3;4\r\n");
  Backimages::LoadBackImageList();
  EXPECT_EQ(Backimages::BackImageList().count, 1);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.endsWith(QStringLiteral("\r\n3")));
}

// A list a user saved as "UTF-8 with BOM": the mark is no part of the first
// entry's name.
TEST_F(BackimagesTest, ListSavedWithAMarkReadsItsFirstName) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows, and C, a and f are such digits.
  WriteList("\xEF\xBB\xBF" "Caf\xC3\xA9;/x/a.bmp;1;2;3;4\r\n");
  Backimages::LoadBackImageList();
  ASSERT_EQ(Backimages::BackImageList().count, 1);
  EXPECT_EQ(Backimages::BackImageList().entries[0].name, QString::fromUtf8("Caf\u00e9"));
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(BackimagesTest, SaveAndLoadKeepSevenDigitsAndFreeSlotsDisappear) {
  auto& list = Backimages::BackImageList();
  list.count = 3;
  list.entries[0] = {-1, "first", "/x/a.bmp", "", 1.4634567f, -0.0942f, 0.01745329f, 0.01308997f, 0.1f, 1};
  // With 0 as its first value this slot is free, so saving skips it: three slots become two lines,
  // and the third entry comes back at index 1.
  list.entries[1] = {0, "removed", "/x/b.bmp", "", 0, 0, 0, 0, 0, 1};
  list.entries[2] = {-1, " third", "/x/c.gif", "/x/c.pic", 6.0f, 1.0e-6f, 0.2f, 0.3f, -12.5f, 0};
  Backimages::SaveBackImageList();
  const QByteArray written = ReadList();
  // Seven significant digits are written, so 1.4634567 becomes 1.463457; an empty PIC file is
  // written as null.
  EXPECT_TRUE(written.startsWith("first;/x/a.bmp;null;1.463457;-0.0942;0.01745329;0.01308997;0.1;1\r\n"));
  Backimages::LoadBackImageList();
  ASSERT_EQ(list.count, 2);
  EXPECT_FLOAT_EQ(list.entries[0].ra, 1.463457f);
  EXPECT_EQ(list.entries[1].name, QStringLiteral("third"));  // leading spaces are dropped
  EXPECT_FLOAT_EQ(list.entries[1].dec, 1.0e-6f);
  EXPECT_EQ(list.entries[1].picFile, QStringLiteral("/x/c.pic"));
  EXPECT_TRUE(sink_.boxes.empty());
}

// A list not written is told with its file and the system's reason (a
// full disc), and the list before stays.
TEST_F(BackimagesTest, AListNotWrittenIsToldWithItsReason) {
  WriteList("first;/x/a.bmp;null;1.463457;-0.0942;0.01745329;0.01308997;0.1;1\r\n");
  const QByteArray before = ReadList();
  auto& list = Backimages::BackImageList();
  list.count = 1;
  list.entries[0] = {-1, "second", "/x/b.bmp", "", 1.0f, 0.5f, 0.01f, 0.01f, 0.0f, 1};
  platform::SetWriteFault([](const fs::path& file) { return file.filename() == "helvo.bil"; });
  Backimages::SaveBackImageList();
  // Cleared before the assertions, since a failed ASSERT leaves the test early and the fault would
  // stay set for the tests after it.
  platform::SetWriteFault({});
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text,
            System::ComposeMessageWithText(5116,
                                           QFile::decodeName(Backimages::ListFile().c_str()) +
                                               QStringLiteral("\r\nNo space left on device"),
                                           -1)
                .text);
  EXPECT_EQ(ReadList(), before);
}

// The image and PIC paths are written as the file system's bytes and read
// back as the same names, whatever their letters; the entry's name stays
// Windows-1252 text. A path under "Звёзды" went as "??????" and the picture
// was lost. Reference bytes: UTF-8 of each letter; Windows-1252 E9 for "é".
TEST_F(BackimagesTest, PathsKeepTheirLettersAndNamesStayWindows1252) {
  struct Case {
    const char* name;
    QString folder;
    QByteArray folderBytes;
  };
  // The last folder holds characters that a URL or a comment would treat specially; they must
  // reach the file unescaped.
  const Case cases[] = {
      {"accented letter", QString::fromUtf8("/home/jos\u00e9"), "/home/jos\xC3\xA9"},
      {"Cyrillic", QString::fromUtf8("/\u0417\u0432"), "/\xD0\x97\xD0\xB2"},
      {"CJK", QString::fromUtf8("/\u661f"), "/\xE6\x98\x9F"},
      {"signs", QStringLiteral("/x.Zy #%[(/a b"), "/x.Zy #%[(/a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& list = Backimages::BackImageList();
    list = {};
    list.count = 1;
    list.entries[0] = {-1, QString::fromUtf8("Caf\u00e9"), c.folder + "/a.bmp", c.folder + "/a.pic", 1, 0.5f, 0.1f,
                       0.1f, 0, 1};
    Backimages::SaveBackImageList();
    // One line mixes two encodings: in the first case é is the byte E9 in the name but C3 A9 in
    // both paths, so the line cannot be decoded as a whole.
    EXPECT_EQ(ReadList(), "Caf\xE9;" + c.folderBytes + "/a.bmp;" + c.folderBytes + "/a.pic;1;0.5;0.1;0.1;0;1\r\n");
    // Emptied so that the values compared below can come from the file alone.
    list = {};
    Backimages::LoadBackImageList();
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].name, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(list.entries[0].imageFile, c.folder + "/a.bmp");
    EXPECT_EQ(list.entries[0].picFile, c.folder + "/a.pic");
  }
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(BackimagesTest, NamesTheFileCannotHoldAreRefused) {
  // A semicolon would split the name into two fields, a line break would split the entry, and a
  // leading # would turn it into a comment, even after spaces. A # further in does no harm.
  const char* bad[] = {"a;b", "#comment", "  #late", "two\nlines"};
  for (const char* name : bad) EXPECT_FALSE(Backimages::IsStorableName(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(Backimages::IsStorableName(QStringLiteral("M 31 # 2")));
  // An entry renamed to such a name leaves the file as it was: no later entry is lost.
  auto& list = Backimages::BackImageList();
  list.count = 2;
  list.entries[0] = {-1, "good", "/x/a.bmp", "", 1, 1, 1, 1, 0, 1};
  list.entries[1] = {-1, "later", "/x/b.bmp", "", 1, 1, 1, 1, 0, 1};
  Backimages::SaveBackImageList();
  const QByteArray before = ReadList();
  list.entries[0].name = QStringLiteral("#hidden;x");
  Backimages::SaveBackImageList();
  // One bad name holds back the whole save, so the file keeps both old entries; the two saves
  // together give a single message.
  EXPECT_EQ(ReadList(), before);
  EXPECT_EQ(sink_.boxes.size(), 1u);
}

TEST_F(BackimagesTest, AddCopiesIntoBackimgAndFillsAFreeSlotFirst) {
  const QString source = QString::fromStdString((dir_ / "Source.GIF").string());
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The GIF signature alone is enough here: adding copies the file without needing a complete
    // picture.
    f.write("GIF89a");
  }
  auto& list = Backimages::BackImageList();
  list.count = 2;
  list.entries[0] = {-1, "kept", "/x/a.bmp", "", 1, 1, 1, 1, 0, 1};
  list.entries[1] = {0, "free", "/x/b.bmp", "", 1, 1, 1, 1, 0, 1};
  // Slot 1 is free, so the new entry goes there and the count stays 2.
  const int16_t index = Backimages::AddBackImage(QStringLiteral("new"), source, QString(), 1, 0.5f, 0.1f, 0.1f, 0, 1);
  ASSERT_EQ(index, 1);
  const QFileInfo copy(list.entries[1].imageFile);
  EXPECT_EQ(copy.absolutePath(), QString::fromStdString((dir_ / "backimg").string()));
  EXPECT_TRUE(copy.fileName().startsWith(QStringLiteral("Img")));
  // The copy gets a name of its own, with the extension .GIF in small letters.
  EXPECT_TRUE(copy.fileName().endsWith(QStringLiteral(".gif")));
  EXPECT_TRUE(copy.exists());
  EXPECT_EQ(list.count, 2);
  // The test never calls the save itself: adding has written the list.
  EXPECT_TRUE(ReadList().contains("new;"));
  // Fills slots 2 to 63; with 0 and 1 in use already, all 64 are taken and the next add returns
  // -1.
  for (int i = 0; i < 62; ++i) list.entries[static_cast<size_t>(2 + i)] = {-1, "x", "/x/x.bmp", "", 1, 1, 1, 1, 0, 1};
  list.count = 64;
  EXPECT_EQ(Backimages::AddBackImage(QStringLiteral("full"), source, QString(), 1, 0.5f, 0.1f, 0.1f, 0, 1), -1);
}

}  // namespace
