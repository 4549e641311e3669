// Recent import sources: helvo.ref as written and read, and the picker.
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <cerrno>
#include <set>

#include "AsteroidTestSupport.h"
#include "asteroids/RecentSources.h"
#include "asteroids/fmToolACRecent.h"
#include "platform/testsupport/FullFileSystem.h"

namespace {

using actest::AsteroidTest;
using actest::ReadAll;

// The file ends with a line break, so the split yields one empty piece at the end; it is dropped
// to make the size equal the number of lines. Empty lines elsewhere would still count.
QStringList Lines(const QByteArray& contents) {
  QStringList lines = QString::fromLatin1(contents).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}
// Categories count from 1 and the lists from 0. Entries without text are unused places and are
// left out; the order of the rest is kept.
QStringList EntryTexts(const ToolAC::RecentLists& lists, int category) {
  QStringList t;
  for (const auto& e : lists[static_cast<size_t>(category - 1)])
    if (!e.text.isEmpty()) t << e.text;
  return t;
}

class RecentTest : public AsteroidTest {
 protected:
  // Reads the file again at each call, so the tests judge what was stored on disc and not a list
  // held in memory.
  ToolAC::RecentLists Stored() const { return ToolAC::ReadRecentSources(ToolAC::RecentSourcesPath()); }
};

TEST_F(RecentTest, FirstSourceWritesSixtyLinesInCategoryOrder) {
  ToolAC::AddRecentSource(QStringLiteral("CURL"), QStringLiteral("http://h/c\u00e9.txt"), 1);
  const QByteArray file = ReadAll(ToolAC::RecentSourcesPath());
  const QStringList lines = Lines(file);
  ASSERT_EQ(lines.size(), 60);
  EXPECT_EQ(lines[0], QStringLiteral("AFIL 0 "));
  EXPECT_EQ(lines[10], QStringLiteral("AURL 0 "));
  EXPECT_EQ(lines[40], QString::fromLatin1("CURL 1 http://h/c\xe9.txt"));  // Windows-1252 byte
  EXPECT_EQ(lines[59], QStringLiteral("CFTP 0 "));
  // Every line but the one just recorded must be an unused place, hence 59 of 60.
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^.... 0 $"))).size(), 59);
  EXPECT_TRUE(file.contains("c\xe9.txt\r\n"));
}

// The newest entry goes first. After a to e the list reads e d c b a; recording c again moves it
// to the front instead of adding a second c. Eleven entries leave f11 down to f2.
TEST_F(RecentTest, RecordingOrdersMovesAndDrops) {
  struct Case {
    const char* name;
    QStringList recorded;  // in order
    QStringList expected;  // category AFIL afterwards, first entry first
  };
  QStringList eleven;
  for (int i = 1; i <= 11; ++i) eleven << QStringLiteral("f%1").arg(i);
  QStringList lastTen;
  for (int i = 11; i >= 2; --i) lastTen << QStringLiteral("f%1").arg(i);
  const Case cases[] = {
      {"third recorded again becomes first", {"a", "b", "c", "d", "e", "c"}, {"c", "e", "d", "b", "a"}},
      {"an eleventh drops the oldest", eleven, lastTen},
      {"other capitals make a second entry", {"/x/File", "/x/file"}, {"/x/file", "/x/File"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty start; entries left by the case before would otherwise follow its
    // own in the list.
    std::filesystem::remove(ToolAC::RecentSourcesPath());
    for (const QString& t : c.recorded) ToolAC::AddRecentSource(QStringLiteral("AFIL"), t, 2);
    EXPECT_EQ(EntryTexts(Stored(), 1), c.expected);
  }
}

TEST_F(RecentTest, UnknownCodeWritesNothing) {
  ToolAC::AddRecentSource(QStringLiteral("AFIL"), QStringLiteral("kept"), 0);
  const QByteArray before = ReadAll(ToolAC::RecentSourcesPath());
  // Codes must match exactly: a wrong letter, small letters, an extra letter and no code at all
  // are each refused. The entry recorded first gives the comparison a file with content.
  for (const char* code : {"XFIL", "afil", "AFILX", ""}) ToolAC::AddRecentSource(QLatin1String(code), "t", 0);
  EXPECT_EQ(ReadAll(ToolAC::RecentSourcesPath()), before);
}

TEST_F(RecentTest, ReadingSkipsBadLinesAndKeepsTheRest) {
  struct Case {
    const char* name;
    QByteArray line;
    bool taken;
  };
  const Case cases[] = {
      {"well formed", "AFIL 3 /a/b", true},
      {"one-digit format then blank", "AFIL 2 x", true},
      {"too short", "AFIL 1", false},
      {"format not a number", "AFIL x /a", false},
      {"unknown code", "ZZZZ 1 /a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tested line stands between two good ones, so reading that stopped at it would lose
    // "after".
    const ToolAC::RecentLists lists = ToolAC::ParseRecentSources("AFIL 1 before\r\n" + c.line + "\r\nAFIL 4 after\r\n");
    const QStringList texts = EntryTexts(lists, 1);
    EXPECT_EQ(texts.size(), c.taken ? 3 : 2);
    EXPECT_EQ(texts.front(), QStringLiteral("before"));
    EXPECT_EQ(texts.back(), QStringLiteral("after"));  // a bad line no longer ends the reading
    EXPECT_EQ(lists[0].back().format, 4);
  }
  // Entries beyond ten in a category are dropped, later categories still read.
  QByteArray many;
  // Twelve entries overfill category 2 by two; the comet line behind them shows that the surplus
  // does not end the reading.
  for (int i = 0; i < 12; ++i) many += "AURL 0 u" + QByteArray::number(i) + "\r\n";
  many += "CFIL 1 comets\r\n";
  const ToolAC::RecentLists lists = ToolAC::ParseRecentSources(many);
  EXPECT_EQ(EntryTexts(lists, 2).size(), 10);
  EXPECT_EQ(EntryTexts(lists, 4), QStringList{QStringLiteral("comets")});
}

TEST_F(RecentTest, MalformedLineKeepsLaterEntriesThroughARewrite) {
  {
    // The inner block closes the file, and so writes out its buffer, before AddRecentSource reads
    // it.
    QFile f(QString::fromStdString(ToolAC::RecentSourcesPath().string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("AFIL 1 first\r\nAFIL\r\nAFIL 2 third\r\n");
  }
  ToolAC::AddRecentSource(QStringLiteral("AFIL"), QStringLiteral("new"), 0);
  // Recording rewrites the whole file from what was read, so an entry lost in reading would be
  // gone for good. "third" must therefore survive the bare "AFIL" line before it.
  EXPECT_EQ(EntryTexts(Stored(), 1), (QStringList{"new", "first", "third"}));
}

// On a full disc the list that was there stays byte for byte, and the
// failure names the system's reason. A writer that trusted QSaveFile's
// commit() replaced it by an empty file here (Qt 6.4).
TEST_F(RecentTest, AFullDiscKeepsTheOldListByteForByte) {
  platform::testsupport::FullFileSystem disc;
  // The skip comes before KIVRA_DATA_HOME is changed, so a skipped run leaves the data folder as
  // it was for the tests that follow.
  if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
  ::setenv("KIVRA_DATA_HOME", disc.Root().c_str(), 1);
  ToolAC::AddRecentSource(QStringLiteral("AFIL"), QStringLiteral("old"), 0);
  const QByteArray before = ReadAll(ToolAC::RecentSourcesPath());
  // Makes sure a complete list was written while there was room; otherwise the comparison below
  // could pass on two empty files.
  ASSERT_EQ(before.count('\n'), 60);
  ASSERT_TRUE(disc.Fill());
  platform::WriteFailure failure;
  EXPECT_FALSE(ToolAC::AddRecentSource(QStringLiteral("AFIL"), QStringLiteral("new"), 0, &failure));
  EXPECT_EQ(ReadAll(ToolAC::RecentSourcesPath()), before);
  EXPECT_EQ(failure.error, ENOSPC);
  EXPECT_EQ(platform::WriteFailureText(failure, ToolAC::RecentSourcesPath()),
            QFile::decodeName(ToolAC::RecentSourcesPath().c_str()) + "\r\nNo space left on device");
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(disc.Root())) names.insert(e.path().filename().string());
  // The exact set of names is compared, so a leftover of the failed write under whatever name
  // fails the test.
  EXPECT_EQ(names, (std::set<std::string>{".filler", "helvo.ref"})) << "no temporary file stays";
  ::setenv("KIVRA_DATA_HOME", folder_.c_str(), 1);
}

// Runs the picker without a user: ModalRunner, shared by all dialogs that go through it, is
// replaced by a function that reads the dialog and clicks a button. The former runner is put back
// in TearDown so that later tests do not inherit it.
class RecentPickerTest : public RecentTest {
 protected:
  void SetUp() override {
    RecentTest::SetUp();
    saved_ = ToolAC::ModalRunner();
  }
  void TearDown() override {
    ToolAC::ModalRunner() = saved_;
    RecentTest::TearDown();
  }
  // Shows the picker for `category` and presses `button`; returns the list.
  QStringList Pick(int category, const char* button) {
    ToolAC::RecentPicker().AcRecentCategory = static_cast<int16_t>(category);
    // A leftover text from an earlier choice; the checks for an empty result after Cancel or an
    // empty list show that the picker clears it.
    ToolAC::RecentPicker().AcRecentText = QStringLiteral("stale");
    QStringList shown;
    QString title;
    // The list and title are read before the click, while the dialog is still up, and handed out
    // through the captured locals.
    ToolAC::ModalRunner() = [&](QDialog& d) {
      d.show();
      auto* list = d.findChild<QListWidget*>(QStringLiteral("lstRecent"));
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
      title = d.windowTitle();
      d.findChild<QPushButton*>(QLatin1String(button))->click();
    };
    ToolAC::ShowRecentPicker(nullptr);
    title_ = title;
    return shown;
  }
  std::function<void(QDialog&)> saved_;
  QString title_;
};

TEST_F(RecentPickerTest, ShowsTheCategoryAndReturnsTheChoice) {
  ToolAC::AddRecentSource(QStringLiteral("CFIL"), QStringLiteral("/c/one"), 2);
  ToolAC::AddRecentSource(QStringLiteral("CFIL"), QStringLiteral("/c/two"), 3);
  // Nothing is selected by the test, so OK takes the first entry, the newest: "/c/two" with its
  // format 3.
  EXPECT_EQ(Pick(4, "cmdOk"), (QStringList{"/c/two", "/c/one"}));
  EXPECT_EQ(title_, Messages::Text(691));
  EXPECT_EQ(ToolAC::RecentPicker().AcRecentText, QStringLiteral("/c/two"));
  EXPECT_EQ(ToolAC::RecentPicker().AcRecentFormat, 3);

  EXPECT_TRUE(Pick(1, "cmdOk").isEmpty());  // no asteroid file yet
  EXPECT_EQ(title_, Messages::Text(688));
  EXPECT_EQ(ToolAC::RecentPicker().AcRecentText, QString());
  EXPECT_EQ(ToolAC::RecentPicker().AcRecentFormat, -1);

  // Category 4 has entries, but Cancel gives the same result as an empty list: no text and format
  // -1.
  Pick(4, "cmdCancel");
  EXPECT_EQ(ToolAC::RecentPicker().AcRecentText, QString());
  EXPECT_EQ(ToolAC::RecentPicker().AcRecentFormat, -1);
}

// With nothing recorded, the address categories are not empty like the file ones: each offers its
// default address, with format 3 for asteroids and 1 for comets.
TEST_F(RecentPickerTest, AddressCategoriesOfferOnlyTheDefaultAddress) {
  struct Case {
    const char* name;
    int category;
    QString address;
    int16_t format;
  };
  const Case cases[] = {
      {"asteroid addresses", 2, ToolAC::DefaultAddress(1), 3},
      {"comet addresses", 5, ToolAC::DefaultAddress(0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EntryTexts leaves out empty texts, so an empty default could never match the stored list
    // below.
    ASSERT_FALSE(c.address.isEmpty());
    EXPECT_EQ(Pick(c.category, "cmdOk"), QStringList{c.address});
    EXPECT_EQ(ToolAC::RecentPicker().AcRecentFormat, c.format);
    EXPECT_EQ(EntryTexts(Stored(), c.category), QStringList{c.address});  // recorded at once
  }
}

TEST_F(RecentPickerTest, ResetEmptiesEverythingBackToTheDefaults) {
  ToolAC::AddRecentSource(QStringLiteral("AFIL"), QStringLiteral("/a/file"), 0);
  ToolAC::AddRecentSource(QStringLiteral("CURL"), QStringLiteral("http://h/mine"), 0);
  // Answers the confirmation that the reset button raises; it is the single box counted below.
  sink.answer = System::Answer::Yes;
  ToolAC::RecentPicker().AcRecentCategory = 5;
  ToolAC::ModalRunner() = [](QDialog& d) {
    d.show();
    d.findChild<QPushButton*>(QStringLiteral("cmdReset"))->click();
    // The dialog is left with Cancel, yet the checks below find the lists reset: the reset takes
    // effect at its own button and Cancel does not undo it.
    d.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  };
  ToolAC::ShowRecentPicker(nullptr);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(894));
  EXPECT_EQ(EntryTexts(Stored(), 5), QStringList{ToolAC::DefaultAddress(0)});
  // The picker was opened on category 5, but the asteroid files of category 1 are emptied as well.
  EXPECT_TRUE(EntryTexts(Stored(), 1).isEmpty());
  EXPECT_TRUE(Pick(1, "cmdOk").isEmpty());
}

}  // namespace
