// The user catalogue list helvo.ucl and the User Catalogues dialog.
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "PlannerTestSupport.h"
#include <fstream>

#include "byte_writer.h"
#include "platform/text/FileText.h"
#include "planner/Planner.h"
#include "planner/PlannerFiles.h"
#include "planner/UserCatalogue.h"
#include "planner/fmUserCatalogue.h"
#include "testsupport/AwkwardFolders.h"

namespace {

using namespace plannertest;
using UserCatalogue::fmUserCatalogue;

class UserCatalogueTest : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    list_ = Global::UserCatalogueListPath();
    previousVisual_ = qEnvironmentVariable("VISUAL");
    previousEditor_ = qEnvironmentVariable("EDITOR");
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    testsupport::PlannerStandIn& s = *host_;
    s.startDetached = [this](const QString& program, const QStringList& arguments) {
      started.push_back(QStringList{program} + arguments);
      return editorStarts;
    };
    s.openDocument = [this](const QString& path) {
      opened << path;
      return false;
    };
    Param::Int(Param::Display_user_catalogues) = 1;
  }
  void TearDown() override {
    if (dialog_) dialog_->hide();
    Planner::FailWriteStep = nullptr;
    qputenv("VISUAL", previousVisual_.toLocal8Bit());
    qputenv("EDITOR", previousEditor_.toLocal8Bit());
    if (previousVisual_.isEmpty()) qunsetenv("VISUAL");
    if (previousEditor_.isEmpty()) qunsetenv("EDITOR");
    PlannerTest::TearDown();
  }
  // The dialog shown modeless (the test answers for the user) and activated.
  fmUserCatalogue& Shown() {
    dialog_ = &fmUserCatalogue::Instance();
    dialog_->show();
    return *dialog_;
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < dialog_->lstFiles->count(); ++i)
      items << (dialog_->lstFiles->item(i)->checkState() == Qt::Checked ? "1 " : "0 ") + dialog_->lstFiles->item(i)->text();
    return items;
  }
  QString list_;
  QString previousVisual_, previousEditor_;
  std::vector<QStringList> started;
  QStringList opened;
  bool editorStarts = true;
  fmUserCatalogue* dialog_ = nullptr;
};

TEST_F(UserCatalogueTest, ReadingTheListFile) {
  struct Case {
    QByteArray bytes;
    bool complete;
    QStringList entries;  // "1 path" / "0 path"
    int faultyLine;
  } cases[] = {
      {"1 C:\\cat\\a.kivra\r\n\r\n0 C:\\cat\\b.ccc\r\n", true, {"1 C:\\cat\\a.kivra", "0 C:\\cat\\b.ccc"}, 0},
      {"X /cat/x.kivra\n", true, {"0 /cat/x.kivra"}, 0},
      {"1 \r\n", true, {"1 "}, 0},
      {"1 /a\r\n0 /b\r\n1\r\n0 /c\r\n", false, {"1 /a", "0 /b"}, 3},
      {"", true, {}, 0},
      {"\xEF\xBB\xBF" "1 /a\r\n", true, {"1 /a"}, 0},  // saved as "UTF-8 with BOM"
  };
  for (const Case& c : cases) {
    WriteFile(list_, c.bytes);
    EXPECT_EQ(Planner::LoadUserCatalogueList(), c.complete) << c.bytes.constData();
    QStringList entries;
    for (size_t i = 0; i < Planner::UserCatalogueList().size(); ++i)
      entries << (UserCatalogue::Shown()[i] ? "1 " : "0 ") + Planner::UserCatalogueList()[i];
    EXPECT_EQ(entries, c.entries) << c.bytes.constData();
    EXPECT_EQ(UserCatalogue::FaultyLine(), c.faultyLine);
  }
  QFile::remove(list_);
  EXPECT_FALSE(Planner::LoadUserCatalogueList());
  EXPECT_TRUE(Planner::UserCatalogueList().empty());
  // Paths are the file system's bytes, not text of a code page.
  const QString odd = QStringLiteral("/cat/\u00e9t\u00e9 \u2116.kivra");
  WriteFile(list_, "1 " + QFile::encodeName(odd) + "\r\n");
  ASSERT_TRUE(Planner::LoadUserCatalogueList());
  EXPECT_EQ(Planner::UserCatalogueList()[0], odd);
}

TEST_F(UserCatalogueTest, OkWritesTheListAsShown) {
  WriteFile(list_, "1 C:\\cat\\a.kivra\r\n\r\nX C:\\cat\\b.ccc\r\n");
  fmUserCatalogue& d = Shown();
  EXPECT_EQ(Items(), (QStringList{"1 C:\\cat\\a.kivra", "0 C:\\cat\\b.ccc"}));
  EXPECT_TRUE(d.cmdRemove->isEnabled());
  ASSERT_TRUE(d.AddPath(Path("same.kivra")));
  ASSERT_TRUE(d.AddPath(Path("same.kivra")));
  d.cmdOkClick();
  const QByteArray same = QFile::encodeName(Path("same.kivra"));
  EXPECT_EQ(ReadFile(list_), "1 C:\\cat\\a.kivra\r\n0 C:\\cat\\b.ccc\r\n1 " + same + "\r\n1 " + same + "\r\n");
  EXPECT_FALSE(d.isVisible());
  for (const auto& box : answers.boxes) EXPECT_NE(box.title, Messages::Text(5241));  // the layer is on: nothing asked

  Shown();
  answers.answer = System::Answer::Yes;
  d.cmdClearClick();
  EXPECT_EQ(d.lstFiles->count(), 0);
  EXPECT_FALSE(d.cmdEdit->isEnabled());
  d.cmdOkClick();
  EXPECT_EQ(ReadFile(list_), QByteArray());
  EXPECT_TRUE(QFile::exists(list_));
  EXPECT_TRUE(Planner::LoadUserCatalogueList());
  EXPECT_TRUE(Planner::UserCatalogueList().empty());
}

// An older list names its catalogues as an earlier version wrote them. The
// library reads each by its text, or by its bytes as they are when only
// those name a file (a catalogue copied with its Windows-1252 name); the
// dialog showed such an entry without its title, and OK rewrote it in UTF-8,
// so the next chart said "A user catalogue cannot be found". Each entry
// keeps naming the file the library reads, through an OK with nothing
// changed; so does one whose file is missing at OK (its drive not plugged
// in), which names it again once the drive is back.
TEST_F(UserCatalogueTest, OlderListKeepsNamingTheFilesTheLibraryReads) {
  const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
  struct Case {
    const char* name;
    QByteArray onDisk;   // the file's name as the file system holds it, empty: none
    QByteArray listed;   // the older list's path
    QByteArray written;  // the path OK writes
    QString title;       // shown on a click, as the catalogue spells it
    QString shownEnd;    // the end of the listed text
  };
  const QString utf8Name = dir_.filePath(QStringLiteral("caf\u00E9.kivra"));
  const QString utf8Again = dir_.filePath(QStringLiteral("\u00E9t\u00E9.kivra"));
  const QString missing = dir_.filePath(QStringLiteral("absent\u00E9.kivra"));
  const Case kCases[] = {
      {"a file named in Windows-1252 on disk", folder + "vieux \xE9t\xE9.kivra", folder + "vieux \xE9t\xE9.kivra",
       folder + "vieux \xE9t\xE9.kivra", QStringLiteral("Vieux \u00E9t\u00E9"), QStringLiteral("/vieux \u00E9t\u00E9.kivra")},
      {"a Windows-1252 path of a file the system names in UTF-8", QFile::encodeName(utf8Name),
       platform::FileTextBytes(utf8Name), QFile::encodeName(utf8Name), QStringLiteral("Caf\u00E9"),
       QStringLiteral("/caf\u00E9.kivra")},
      {"a UTF-8 path, as the program writes it now", QFile::encodeName(utf8Again), QFile::encodeName(utf8Again),
       QFile::encodeName(utf8Again), QStringLiteral("\u00C9t\u00E9"), QStringLiteral("/\u00E9t\u00E9.kivra")},
      {"a Windows-1252 path of a file that is missing", {}, platform::FileTextBytes(missing),
       platform::FileTextBytes(missing), QString(), QStringLiteral("/absent\u00E9.kivra")},
  };
  QByteArray list;
  QByteArray written;
  for (const Case& c : kCases) {
    if (!c.onDisk.isEmpty()) {
      std::ofstream(c.onDisk.constData(), std::ios::binary) << "$ " << platform::FileTextBytes(c.title).constData()
                                                            << "\r\n";
    }
    list += "1 " + c.listed + "\r\n";
    written += "1 " + c.written + "\r\n";
  }
  WriteFile(list_, list);
  fmUserCatalogue& d = Shown();
  ASSERT_EQ(d.lstFiles->count(), static_cast<int>(std::size(kCases)));
  for (int i = 0; i < d.lstFiles->count(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    EXPECT_TRUE(d.lstFiles->item(i)->text().endsWith(kCases[i].shownEnd)) << d.lstFiles->item(i)->text().toStdString();
    d.lstFiles->setCurrentRow(i);
    d.lstFilesClick();
    EXPECT_EQ(d.txtCatalogue->text(), kCases[i].title);
  }
  d.cmdOkClick();
  EXPECT_EQ(ReadFile(list_), written);
  // Shown again from the file OK wrote: the same files, titles and all.
  Shown();
  d.lstFiles->setCurrentRow(0);
  d.lstFilesClick();
  EXPECT_EQ(d.txtCatalogue->text(), kCases[0].title);
  // The drive is back: the missing catalogue is there under its Windows-1252
  // name, and the entry OK wrote names it.
  std::ofstream(platform::FileTextBytes(missing).constData(), std::ios::binary) << "$ Retour\r\n";
  Shown();
  d.lstFiles->setCurrentRow(3);
  d.lstFilesClick();
  EXPECT_EQ(d.txtCatalogue->text(), QStringLiteral("Retour"));
}

// Edit hands the editor the file's name as text; a file named by bytes that
// are no UTF-8 text cannot be named to it (the editor opened an empty new
// file of the name's UTF-8 spelling): the user is told why instead.
TEST_F(UserCatalogueTest, EditNeverHandsTheEditorAnotherFile) {
  const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
  const QString utf8Name = dir_.filePath(QStringLiteral("caf\u00E9.kivra"));
  struct Case {
    const char* name;
    QByteArray onDisk;   // the file's name as the file system holds it
    QByteArray listed;   // the list's path
    QString edited;      // handed to the editor, empty: none
    bool told;           // the box that says why it cannot be edited
  };
  const Case kCases[] = {
      {"a file named in Windows-1252 on disk", folder + "vieux \xE9t\xE9.kivra", folder + "vieux \xE9t\xE9.kivra", {},
       true},
      {"a Windows-1252 path of a file the system names in UTF-8", QFile::encodeName(utf8Name),
       platform::FileTextBytes(utf8Name), utf8Name, false},
      {"a UTF-8 path", QFile::encodeName(utf8Name), QFile::encodeName(utf8Name), utf8Name, false},
  };
  qputenv("VISUAL", "kivra-editor");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream(c.onDisk.constData(), std::ios::binary) << "$ Stars\r\n";
    WriteFile(list_, "1 " + c.listed + "\r\n");
    started.clear();
    answers.boxes.clear();
    fmUserCatalogue& d = Shown();
    d.lstFiles->setCurrentRow(0);
    d.cmdEditClick();
    if (c.edited.isEmpty()) {
      EXPECT_TRUE(started.empty());
    } else {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0], (QStringList{"kivra-editor", "--", c.edited}));
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(answers.Showed(UserCatalogue::kNameNotTextMessage), c.told);
    if (c.told) {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].text, Messages::Text(UserCatalogue::kNameNotTextMessage) + "\r\n" +
                                           d.lstFiles->item(0)->text());
    }
    d.cmdCancelClick();
  }
}

TEST_F(UserCatalogueTest, ClearAsksWithCancelAndOnlyYesClears) {
  WriteFile(list_, "1 C:\\cat\\a.kivra\r\n");
  fmUserCatalogue& d = Shown();
  for (System::Answer answer : {System::Answer::No, System::Answer::Cancel, System::Answer::Yes}) {
    answers.boxes.clear();
    answers.answer = answer;
    d.cmdClearClick();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, Messages::Text(5212));
    EXPECT_EQ(answers.boxes[0].buttons, System::Buttons::YesNoCancel);
    EXPECT_TRUE(answers.boxes[0].defaultNo);
    EXPECT_EQ(d.lstFiles->count(), answer == System::Answer::Yes ? 0 : 1);
  }
}

TEST_F(UserCatalogueTest, OkWithTheLayerOffAsksAndWritesEitherWay) {
  Param::Int(Param::Display_user_catalogues) = 0;
  host.userCataloguesChecked = false;
  fmUserCatalogue& d = Shown();
  WriteFile(Path("a.kivra"), "$ A\r\n");
  d.AddPath(Path("a.kivra"));
  answers.answer = System::Answer::No;
  d.cmdOkClick();
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes[0].title, Messages::Text(5241));
  EXPECT_TRUE(answers.boxes[0].defaultNo);
  EXPECT_EQ(Param::Int(Param::Display_user_catalogues), 0);
  EXPECT_FALSE(host.userCataloguesChecked);
  EXPECT_EQ(ReadFile(list_), "1 " + QFile::encodeName(Path("a.kivra")) + "\r\n");
  Shown();
  answers.answer = System::Answer::Yes;
  d.cmdOkClick();
  EXPECT_EQ(Param::Int(Param::Display_user_catalogues), 1);
}

TEST_F(UserCatalogueTest, CancelAndFaultyListsKeepTheFile) {
  const QByteArray original = "1 /a.kivra\r\n0 /b.ccc\r\n1\r\n0 /c.kivra\r\n";
  WriteFile(list_, original);
  fmUserCatalogue& d = Shown();
  // The entries before the faulty line are listed, with a warning naming it.
  EXPECT_EQ(Items(), (QStringList{"1 /a.kivra", "0 /b.ccc"}));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Messages::Text(UserCatalogue::kFaultyLineMessage) + "\r\n3");
  d.AddPath(Path("x.kivra"));
  d.lstFiles->setCurrentRow(0);
  d.cmdRemoveClick();
  d.cmdCancelClick();
  EXPECT_EQ(ReadFile(list_), original);
  EXPECT_FALSE(d.isVisible());
  Shown();
  EXPECT_EQ(Items(), (QStringList{"1 /a.kivra", "0 /b.ccc"}));

  // A list that cannot be written keeps the old one and says so.
  Planner::FailWriteStep = [](int step) { return step == 2; };
  answers.boxes.clear();
  d.cmdOkClick();
  EXPECT_EQ(ReadFile(list_), original);
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes[0].text,
            Messages::Text(Planner::kFileNotWrittenMessage) + "\r\n" + list_ + "\r\n" + std::strerror(ENOSPC));
}

// A path is added whatever its length up to the longest the system opens,
// and kept whole in the list file; only a longer one is refused, told in
// bytes. A catalogue "~/Документи/Мої каталоги/Галактики Місцевої групи.txt"
// of 129 bytes was refused as too long for 127 characters.
struct AddPathCase {
  const char* name;
  QString path;
  bool added;
};

TEST_F(UserCatalogueTest, AddTakesEveryPathTheSystemOpensAndRefusesOnlyLonger) {
  const QString kLetter(QChar(0x0416));  // Ж, 2 bytes
  const QString cyrillic = QString::fromUtf8("/home/\u041E\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430");
  const AddPathCase kCases[] = {
      {"127 bytes, the old field's most", QStringLiteral("/") + QString(126, QLatin1Char('p')), true},
      {"128 bytes, ASCII", QStringLiteral("/") + QString(127, QLatin1Char('p')), true},
      {"129 bytes, Cyrillic", testsupport::PathOfBytes(cyrillic, 129, kLetter), true},
      {"4095 bytes, the longest the system opens", testsupport::PathOfBytes(cyrillic, PATH_MAX - 1, kLetter), true},
      {"4096 bytes, longer than the system opens", testsupport::PathOfBytes(cyrillic, PATH_MAX, kLetter), false},
  };
  fmUserCatalogue& d = Shown();
  answers.answer = System::Answer::Yes;
  for (const AddPathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    d.cmdClearClick();
    answers.boxes.clear();
    EXPECT_EQ(d.AddPath(c.path), c.added);
    if (c.added) {
      EXPECT_TRUE(answers.boxes.empty());
      d.cmdOkClick();
      EXPECT_EQ(ReadFile(list_), "1 " + QFile::encodeName(c.path) + "\r\n");
      Shown();
    } else {
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_EQ(answers.boxes[0].text,
                System::ComposeMessageWithText(Messages::kPathLongerThanSystemOpens, c.path, 0).text);
      EXPECT_EQ(d.lstFiles->count(), 0);
    }
  }
}

TEST_F(UserCatalogueTest, AddRefusesTheTwoHundredFiftySeventhCatalogue) {
  fmUserCatalogue& d = Shown();
  answers.answer = System::Answer::Yes;
  d.cmdClearClick();
  ASSERT_TRUE(d.AddPath(QStringLiteral("/cat/0.kivra")));
  for (int i = 1; i < 256; ++i) ASSERT_TRUE(d.AddPath(QStringLiteral("/cat/%1.kivra").arg(i)));
  EXPECT_FALSE(d.AddPath(QStringLiteral("/cat/257.kivra")));
  EXPECT_TRUE(answers.Showed(UserCatalogue::kTooManyCataloguesMessage));
  EXPECT_EQ(d.lstFiles->count(), 256);
  host_->chooseOpenFile = [](const QString& filter) {
    EXPECT_TRUE(filter.startsWith(Messages::Text(5211) + " (*.kivra)"));
    return QString();
  };
  d.cmdAddClick();  // cancelled: nothing
  EXPECT_EQ(d.lstFiles->count(), 256);
}

TEST_F(UserCatalogueTest, EditDescribesCompiledCataloguesAndStartsTheEditorSafely) {
  writers::ByteWriter w;
  w.U8(0), w.U8(1);
  const std::string title = "Messier";
  w.I16(static_cast<int16_t>(title.size()));
  w.Raw(title.data(), title.size());
  w.I16(1), w.I16(2), w.I32(110), w.I16(0), w.I16(0), w.I32(0);
  const QString compiled = Path("m.ccc");
  WriteFile(compiled, QByteArray(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<int>(w.Bytes().size())) +
                          QByteArray(110 * 31, '\0'));  // the 31-byte records the header announces
  const QString text = Path("-x my catalogue.kivra");
  WriteFile(text, "$ My stars\r\n");
  WriteFile(list_, "1 " + QFile::encodeName(compiled) + "\r\n1 " + QFile::encodeName(text) + "\r\n0 /missing.kivra\r\n");
  fmUserCatalogue& d = Shown();
  d.lstFiles->setCurrentRow(0);
  d.lstFilesClick();
  EXPECT_EQ(d.txtCatalogue->text(), QStringLiteral("Messier"));
  d.cmdEditClick();
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, Messages::Text(5387));
  EXPECT_EQ(answers.boxes[0].text, "Compiled Catalogue\r\nCatalogue: Messier\r\nFile: " + compiled + "\r\nNumber of objects: 110");

  qputenv("VISUAL", "kivra-editor --wait");
  d.lstFiles->setCurrentRow(1);
  d.lstFilesClick();
  EXPECT_EQ(d.txtCatalogue->text(), QStringLiteral("My stars"));
  d.cmdEditClick();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (QStringList{"kivra-editor", "--wait", "--", text}));  // the path is one argument

  qunsetenv("VISUAL");
  qputenv("EDITOR", "ed");
  editorStarts = false;
  answers.boxes.clear();
  d.cmdEditClick();
  EXPECT_EQ(opened, QStringList{text});
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Messages::Text(5230));
  EXPECT_EQ(answers.boxes[0].icon, System::Icon::Error);
  EXPECT_FALSE(Messages::Text(5230).contains(QStringLiteral("notepad"), Qt::CaseInsensitive));

  d.lstFiles->setCurrentRow(2);
  answers.boxes.clear();
  d.cmdEditClick();
  EXPECT_TRUE(answers.Showed(5389));
  d.lstFilesClick();
  EXPECT_TRUE(d.txtCatalogue->text().isEmpty());
}

TEST(ShellWords, SplitAsAShellSplitsThem) {
  struct Case {
    const char* command;
    QStringList words;
    bool complete;
  };
  // Reference: what dash prints for `set -- <command>; printf '[%s]' "$@"`.
  const Case cases[] = {
      {"vim", {"vim"}, true},
      {"  code   --wait ", {"code", "--wait"}, true},
      {"'/opt/my editor/bin/ed' -n", {"/opt/my editor/bin/ed", "-n"}, true},
      {"'it''s'", {"its"}, true},
      {"\"a \\\"b\\\" $c\" 'd\\e'", {"a \"b\" $c", "d\\e"}, true},
      {"a\\ b c", {"a b", "c"}, true},
      {"''", {""}, true},
      {"'open", {"open"}, false},
      {"", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    bool complete = !c.complete;
    EXPECT_EQ(UserCatalogue::SplitShellWords(QString::fromUtf8(c.command), &complete), c.words);
    EXPECT_EQ(complete, c.complete);
  }
}

// Real programs started the way Edit starts them: a fake editor (and a fake
// terminal) that write their argument vectors to a file.
TEST_F(UserCatalogueTest, EditorGetsTheAbsolutePathAfterTheOptionsEnd) {
  host_.emplace();
  QStringList opened;
  QString terminal;
  testsupport::PlannerStandIn& services = *host_;
  services.openDocument = [&](const QString& path) {
    opened << path;
    return true;
  };
  services.findProgram = [&](const QString& name) {
    return name == QLatin1String("x-terminal-emulator") ? terminal : QString();
  };
  const QString log = Path("argv.txt");
  const auto fake = [&](const QString& name) {
    const QString script = Path(name.toUtf8().constData());
    WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + QFile::encodeName(log) +
                          ".part' && mv '" + QFile::encodeName(log) + ".part' '" + QFile::encodeName(log) + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
  };
  const QString editor = fake(QStringLiteral("my editor"));
  const QString vimTerminal = fake(QStringLiteral("terminal"));
  const auto argv = [&]() -> QStringList {
    for (int i = 0; i < 100 && !QFile::exists(log); ++i) QThread::msleep(50);
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(nothing started)")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    f.remove();
    return lines;
  };
  // A relative entry as helvo.ucl may hold: vim would run "+!..." as a command.
  const QString relative = QStringLiteral("+!touch X.kivra");
  const QString absolute = QDir::current().absoluteFilePath(relative);
  struct Case {
    const char* name;
    QByteArray editorVariable;
    QString terminal;
    QStringList argv;     // recorded, empty when nothing starts
    QStringList opened;   // by the desktop's default program
  };
  const Case cases[] = {
      {"single-quoted program with a blank", "'" + QFile::encodeName(editor) + "' --wait", {},
       {"--wait", "--", absolute}, {}},
      {"terminal editor in the terminal", "vim", vimTerminal, {"-e", "vim", "--", absolute}, {}},
      {"terminal editor without a terminal", "nano", {}, {}, {absolute}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    terminal = c.terminal;
    qputenv("EDITOR", c.editorVariable);
    EXPECT_TRUE(UserCatalogue::StartEditor(relative));
    if (!c.argv.isEmpty()) {
      EXPECT_EQ(argv(), c.argv);
    }
    EXPECT_EQ(opened, c.opened);
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("X.kivra")));
}

TEST_F(UserCatalogueTest, ScreenshotWithTwoEntries) {
  WriteFile(list_, "1 /home/user/catalogues/double stars.kivra\r\n0 /home/user/catalogues/quasars.ccc\r\n");
  fmUserCatalogue& d = Shown();
  EXPECT_EQ(d.lstFiles->count(), 2);
  EXPECT_TRUE(d.grab().toImage().save(QStringLiteral(KIVRA_BUILD_DIR "/user_catalogues.png")));
}

}  // namespace
