/*
 * Covers saving, parsing and loading of .ccf configuration files and of the .bil image list that
 * travels beside them. A test writes or saves a file, changes settings, loads it, and compares the
 * settings, the files on disk and the boxes caught by AnsweringSink. Settings, image list, program
 * folder and message sink are shared by the whole process, so the fixture sets them before each
 * test and withdraws its own sink and folder afterwards. Refused writes come from real file modes
 * under an ordinary user or from a write fault set for one path, which must be cleared again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "mainwindow/fmMainWindow.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/Registry.h"
#include "settings/BackImageList.h"
#include "settings/ConfigFile.h"
#include "settings/NightVision.h"
#include "settings/SettingLists.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

#include "ReachableFolder.h"
#include "UnprivilegedUser.h"

namespace fs = std::filesystem;

namespace {

// The settings key and the data folder of this test binary live in a
// folder of their own, never in the user's, and go with the process: CTest
// runs each test in a process of its own, which would leave a folder each
// in the temporary folder.
const fs::path kRoot = fs::temp_directory_path() / ("kivra-ccf-" + std::to_string(::getpid()));
// Runs while the globals are initialised, before main, so both variables are set before a test can
// open the registry or the data folder. kRoot is defined above it and is therefore already built.
// The last argument 1 replaces values inherited from the caller's environment.
const bool kIsolated = [] {
  setenv("KIVRA_REGISTRY_ROOT", (kRoot / "registry").c_str(), 1);
  setenv("KIVRA_DATA_HOME", (kRoot / "data").c_str(), 1);
  return true;
}();
// Globals are destroyed in reverse order, so kRoot is still alive when this destructor uses it.
// The overload with an error code keeps a failed removal from throwing out of a destructor.
const struct RemovedAtTheEnd {
  ~RemovedAtTheEnd() {
    std::error_code ignored;
    fs::remove_all(kRoot, ignored);
  }
} kRemovedAtTheEnd;

// Plays the user as well as recording the boxes. Answers are used from the front, one for each
// Yes/No question, and once they run out the answer is No, so a question the test did not foresee
// is declined.
class AnsweringSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    // Boxes with other buttons use up no answer, so the prepared answers stay in step with the
    // questions.
    if (box.buttons != System::Buttons::YesNo) return System::Answer::Ok;
    const System::Answer a = answers.empty() ? System::Answer::No : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  }
  std::vector<System::Answer> answers;
  std::vector<System::MessageBox> boxes;
};

// A missing file and an empty one both give an empty array; where the difference matters the tests
// ask for existence separately.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders as needed. The QFile destructor closes the file, so the bytes are
// written out when the helper returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kIsolated);
    dir_ = kRoot / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run may have left under the same test name, since several tests check
    // that a file does not exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "program");
    Backimages::SetProgramFolder(dir_ / "program");
    Backimages::BackImageList() = {};
    Param::SettingEnvironment env;
    env.programData = "/nonexistent/kivra/data";
    env.writableData = dir_ / "program";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    // The sink goes in last, so boxes from the preparation would not count in a test's
    // expectations.
    previous_ = System::SetMessageSink(&sink_);
  }
  void TearDown() override {
    // The sink is a member of the fixture; left in place, the program would keep a pointer to a
    // destroyed object.
    System::SetMessageSink(previous_);
    Backimages::SetProgramFolder({});
    fs::remove_all(dir_);
  }
  QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

  fs::path dir_;
  AnsweringSink sink_;
  System::MessageSink* previous_ = nullptr;
};

TEST_F(ConfigFileTest, DefaultFileStartsWithTheFirstIntegersAndEndsWithTheMarker) {
  const QString path = Path("default.ccf");
  System::SaveConfigFile(path);
  // Splitting at LF leaves the CR on each piece and one empty piece at the end: "a 1\r\n$\r\n"
  // gives "a 1\r", "$\r" and "". The marker is thus the last but one piece.
  const QList<QByteArray> lines = ReadFile(path).split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QByteArray("AC_a_sort 5\r"));
  EXPECT_EQ(lines[1], QByteArray("Ac_asteroid 1\r"));
  EXPECT_EQ(lines[lines.size() - 2], QByteArray("$\r"));
  EXPECT_TRUE(lines.last().isEmpty());
  // Every setting and the marker (the last piece is after the final CR LF).
  EXPECT_EQ(lines.size() - 2, Param::kSettingCount);
  EXPECT_TRUE(sink_.boxes.empty());
}

struct ParseCase {
  const char* name;
  const char* file;
  int errorLine;        // 0 none
  int takenValues;      // settings taken
  const char* setting;  // a Text or Integer setting to check after applying, or null
  const char* expected;
};

// Cases from the format's description: exact names with the configuration
// flag only, the value after the first space, "$" ends the reading.
const ParseCase kParseCases[] = {
    {"integer value", "Display_stars 0\r\n$\r\n", 0, 1, "Display_stars", "0"},
    {"name in lower case is unknown", "display_stars 0\r\n", 0, 0, nullptr, nullptr},
    {"setting without the flag is ignored", "Mouse_wheel 1\r\n", 0, 0, nullptr, nullptr},
    {"text with a space", "Ephem_fontname Courier New\r\n", 0, 1, "Ephem_fontname", "Courier New"},
    {"empty text", "Ephem_fontname \r\n", 0, 1, "Ephem_fontname", ""},
    {"empty number fails on its line", "Ac_asteroid 0\r\nDisplay_stars \r\n", 2, 1, nullptr, nullptr},
    {"name alone is skipped", "Display_stars\r\n\r\nAc_asteroid 0\r\n", 0, 1, "Ac_asteroid", "0"},
    {"nothing after the marker", "$\r\nDisplay_stars 0\r\n", 0, 0, nullptr, nullptr},
    {"later line overrides", "Display_stars 0\nDisplay_stars 1\n", 0, 2, "Display_stars", "1"},
    {"passwords never come from a file", "Ac_imp_a_ftp_password secret\r\n", 0, 0, nullptr, nullptr},
    {"saved as UTF-8 with BOM: the mark is no part of the first name", "\xEF\xBB\xBF" "Display_stars 0\r\n$\r\n", 0, 1,
     "Display_stars", "0"},
};

TEST_F(ConfigFileTest, ParsesLinesAsTheFormatSays) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    const System::ConfigParse p = System::ParseConfigText(QByteArray(c.file));
    EXPECT_EQ(p.errorLine, c.errorLine);
    EXPECT_EQ(static_cast<int>(p.values.size()), c.takenValues);
    if (c.setting) {
      ASSERT_FALSE(p.values.empty());
      // The last value taken is compared. For the overriding row both lines are kept in file order
      // and the second, with value 1, is at the back.
      const System::ConfigValue& v = p.values.back();
      EXPECT_STREQ(Param::Name(v.table, v.index), c.setting);
      EXPECT_EQ(v.value, QString::fromLatin1(c.expected));
    }
  }
}

// The first line is valid and would turn Display_stars from 1 to 0; that it stays 1 shows that
// nothing is applied until the whole file has been read.
TEST_F(ConfigFileTest, FailedLoadChangesNothing) {
  const QString path = Path("broken.ccf");
  WriteFile(path, "Display_stars 0\r\nAc_asteroid x\r\n$\r\n");
  Param::Int(Param::Display_stars) = 1;
  System::LoadConfigFile(path);
  EXPECT_EQ(Param::Int(Param::Display_stars), 1);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.contains(QStringLiteral("Line: 2")));
  EXPECT_TRUE(sink_.boxes[0].text.contains(QStringLiteral("(Ac_asteroid x)")));
}

// The closing "$" is demanded by the loading and not by the parser: ParseConfigText reports no
// error for a text without it, yet the row cut before the closing line is refused here, although
// both its settings are known.
TEST_F(ConfigFileTest, FileThatIsNoConfigurationIsRefusedWithItsName) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"random bytes", QByteArray::fromHex("8f3a00ff10c4e2b7a1995d0d0a7e")},
      {"no known setting", "Not_a_setting 1\r\nNeither 2\r\n$\r\n"},
      {"cut before the closing line", "Display_stars 0\r\nDisplay_deepsky 0\r\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    sink_.boxes.clear();
    const QString path = Path("notaconfig.ccf");
    WriteFile(path, c.bytes);
    // Set back to 1 for each row, because the cut file asks for 0 and a wrongly applied value must
    // show.
    Param::Int(Param::Display_stars) = 1;
    System::LoadConfigFile(path);
    EXPECT_EQ(Param::Int(Param::Display_stars), 1) << c.name;
    ASSERT_EQ(sink_.boxes.size(), 1u) << c.name;
    EXPECT_TRUE(sink_.boxes[0].text.startsWith(Messages::Text(System::kMsgNotAConfigFile))) << c.name;
    EXPECT_TRUE(sink_.boxes[0].text.contains(path)) << c.name;
  }
}

TEST_F(ConfigFileTest, MissingFileReportsMessage950) {
  System::LoadConfigFile(Path("absent.ccf"));
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.startsWith(QStringLiteral("Unable to open Kivra configuration file:")));
}

// A configuration or its companion list that cannot be written is told
// with the path and, on the next line, the system's reason, preceded by the
// folder when the folder takes no new file, as every writer of the program
// tells it; no configuration file is left where the write failed. The
// refusals of permissions run as an ordinary user (root may write any file).
TEST_F(ConfigFileTest, FailedSaveTellsThePathAndTheReason) {
  // What fails: the configuration (953, its path), its companion list (5117,
  // the list's path) or the copy of an image into the configuration's
  // folder (5113, the image's path, and the copy that failed before the reason).
  enum class Failing { Configuration, Companion, ImageCopy };
  // FileInFolderPlace comes from the tree, the next two from file modes. FullDisk is imitated by a
  // write fault, which is reported as ENOSPC.
  enum class Refusal { FileInFolderPlace, ReadOnlyFile, FolderTakesNoNewFile, FullDisk };
  struct Case {
    const char* name;
    Failing failing;
    Refusal refusal;
    int error;  // the system's reason
  };
  const Case kCases[] = {
      {"configuration: a file where its folder should be", Failing::Configuration, Refusal::FileInFolderPlace, ENOTDIR},
      {"configuration: a read-only file", Failing::Configuration, Refusal::ReadOnlyFile, EACCES},
      {"configuration: a folder without write permission for a new file", Failing::Configuration,
       Refusal::FolderTakesNoNewFile, EACCES},
      {"configuration: a full disk", Failing::Configuration, Refusal::FullDisk, ENOSPC},
      {"companion list: a read-only file", Failing::Companion, Refusal::ReadOnlyFile, EACCES},
      {"companion list: a folder without write permission for a new file", Failing::Companion,
       Refusal::FolderTakesNoNewFile, EACCES},
      {"companion list: a full disk", Failing::Companion, Refusal::FullDisk, ENOSPC},
      {"image copy: a full disk", Failing::ImageCopy, Refusal::FullDisk, ENOSPC},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sink_.boxes.clear();
    // Each row gets a folder of its own, so the changed modes and leftover files of one row do not
    // reach the next.
    kivratest::ReachableFolder own("kivra-ccf");
    ASSERT_FALSE(own.Path().empty());
    const fs::path program = own.Path() / "program", folder = own.Path() / "saved";
    const fs::path image = program / "backimg" / "Img00042.gif";
    fs::create_directories(program / "backimg");
    Backimages::SetProgramFolder(program);
    Backimages::BackImageList() = {};
    // With an empty image list the refusal is met at the configuration file itself. An entry with
    // a real image makes the save go through the image copy and the companion list, both of which
    // come before the .ccf.
    if (c.failing != Failing::Configuration) {
      WriteFile(QString::fromStdString(image.string()), "GIF89a");
      Backimages::BackImageList().count = 1;
      Backimages::BackImageList().entries[0] = {
          -1, "M31", QString::fromStdString(image.string()), {}, 0.18f, 0.72f, 0.05f, 0.04f, 0, 1};
      Backimages::SaveBackImageList();
    }
    const fs::path ccf = (c.refusal == Refusal::FileInFolderPlace ? own.Path() / "plain" : folder) / "night.ccf";
    // The path whose writing is refused: saved/night.bil for the companion list,
    // program/backimg/night/Img00042.gif for the image copy. The message names the same path
    // except for the copy, where it names the source image.
    const fs::path failing = c.failing == Failing::Configuration ? ccf
                             : c.failing == Failing::Companion   ? folder / "night.bil"
                                                                 : program / "backimg" / "night" / image.filename();
    const fs::path shown = c.failing == Failing::ImageCopy ? image : failing;
    if (c.refusal == Refusal::FileInFolderPlace) {
      // A plain file takes the place of the parent folder, so creating plain/night.ccf fails with
      // ENOTDIR.
      WriteFile(QString::fromStdString((own.Path() / "plain").string()), "not a folder");
    } else {
      fs::create_directories(folder);
    }
    const QByteArray older = "Display_stars 0\r\n$\r\n";
    if (c.refusal == Refusal::ReadOnlyFile) {
      WriteFile(QString::fromStdString(failing.string()), older);
    }
    for (const auto& entry : fs::recursive_directory_iterator(own.Path())) {
      ASSERT_TRUE(kivratest::AsUnprivilegedUser::Own(entry.path().string()));
    }
    // The iterator above yields what lies below the folder but not the folder itself, so it needs
    // a call of its own. This comes before the modes are restricted.
    ASSERT_TRUE(kivratest::AsUnprivilegedUser::Own(own.Path().string()));
    if (c.refusal == Refusal::ReadOnlyFile) {
      fs::permissions(failing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    if (c.refusal == Refusal::FolderTakesNoNewFile) {
      // Takes away the write bits alone; the folder can still be entered and read, so the refusal
      // concerns the new file and nothing earlier.
      fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
    if (c.refusal == Refusal::FullDisk) {
      // Only the one path fails. In the companion row the image copy therefore succeeds and the
      // save gets as far as the list.
      platform::SetWriteFault([&](const fs::path& f) { return f == failing; });
    }
    bool saved = true;
    {
      // The ordinary user lasts for this block only; the checks below run as the user the test was
      // started with.
      kivratest::AsUnprivilegedUser user;
      ASSERT_TRUE(user.Ready());
      saved = System::SaveConfigFile(QString::fromStdString(ccf.string()));
    }
    // Cleared before any check, because the fault holds for the whole process and its lambda
    // refers to a local of this row.
    platform::SetWriteFault({});
    EXPECT_FALSE(saved);
    // Named before the reason: the folder that refused, or the file that
    // failed when the message names another.
    const fs::path atFault = c.refusal == Refusal::FileInFolderPlace      ? failing.parent_path()
                             : c.refusal == Refusal::FolderTakesNoNewFile ? folder
                             : failing != shown                           ? failing
                                                                          : fs::path();
    const int message = c.failing == Failing::Configuration ? 953 : c.failing == Failing::Companion ? 5117 : 5113;
    // Message text, path and reason on three lines. For the file in the folder's place that is
    // text 953, then .../plain/night.ccf, then ".../plain: " with the text for ENOTDIR. The
    // read-only rows have no path before the reason, as it would repeat the line above.
    const QString expected = Messages::Text(static_cast<int16_t>(message)) + QStringLiteral("\r\n") +
                             QString::fromStdString(shown.string()) + QStringLiteral("\r\n") +
                             (atFault.empty() ? QString() : QString::fromStdString(atFault.string()) + QStringLiteral(": ")) +
                             QString::fromLocal8Bit(std::strerror(c.error));
    ASSERT_EQ(sink_.boxes.size(), 1u);
    EXPECT_EQ(sink_.boxes[0].text.toStdString(), expected.toStdString());
    EXPECT_EQ(sink_.boxes[0].icon, System::Icon::Error);
    if (c.refusal == Refusal::ReadOnlyFile) {
      EXPECT_EQ(ReadFile(QString::fromStdString(failing.string())), older) << "a file the user may not write is kept";
    }
    // The row left out is the one where the .ccf itself is the read-only file, which was there
    // beforehand and has to stay.
    if (c.failing != Failing::Configuration || c.refusal != Refusal::ReadOnlyFile) {
      EXPECT_FALSE(fs::exists(ccf)) << "no configuration file is written";
    }
  }
  // The program folder still points into the folder of the last row, so the fixture's own is put
  // back.
  Backimages::SetProgramFolder(dir_ / "program");
}

// A saved configuration is the user's file like any other: it gets the mode
// the umask gives (0644 under 022, 0640 under 027), not the owner's alone;
// the settings saved at the same time keep their secrets file private.
TEST_F(ConfigFileTest, SavedFileTakesTheUmaskAndTheSecretsStayPrivate) {
  struct ModeCase {
    const char* name;
    mode_t umask;
    mode_t expected;
  };
  const ModeCase kCases[] = {
      {"the usual umask", 022, 0644},
      {"a group-only umask", 027, 0640},
  };
  // umask can be read only by setting it, so the former mask is taken from this call and restored
  // at the end. The expected modes follow from 0666 without the masked bits: 022 leaves 0644 and
  // 027 leaves 0640.
  const mode_t saved = ::umask(022);
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ::umask(c.umask);
    // A name for each mask, so the second row does not meet a file that already carries the first
    // row's mode.
    const QString path = Path(c.umask == 022 ? "usual.ccf" : "group.ccf");
    ASSERT_TRUE(System::SaveConfigFile(path));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // st_mode also holds the file type; 07777 leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, c.expected);

    // The number is written in decimal, so the folders are registry-18 and registry-23. Separate
    // stores make each mask create a secrets file of its own, and it has to be 0600 under both.
    platform::registry::Store store(dir_ / (std::string("registry-") + std::to_string(c.umask)));
    ASSERT_TRUE(Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath()));
    ASSERT_EQ(::stat(Param::SecretsFile(store).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  ::umask(saved);
}

// Loading a configuration exchanges helvo.bil; when writing the new list
// fails, the former list stays whole where it was.
TEST_F(ConfigFileTest, FailedListExchangeKeepsTheFormerList) {
  const QString list = QString::fromStdString(Backimages::ListFile().string());
  WriteFile(list, "M31;a.gif;null;1;0.5;0.01;0.01;0;1\r\n");
  const QByteArray before = ReadFile(list);
  WriteFile(Path("trip.ccf"), "Display_stars 1\r\n$\r\n");
  WriteFile(Path("trip.bil"), "M42;b.gif;null;1;0.5;0.01;0.01;0;1\r\n");
  // Fails the writing of the program's own list and nothing else, so trip.ccf and trip.bil are
  // still read and the exchange stops at its last file.
  platform::SetWriteFault([&](const fs::path& f) { return f == Backimages::ListFile(); });
  System::LoadConfigFile(Path("trip.ccf"));
  platform::SetWriteFault({});
  EXPECT_EQ(ReadFile(list), before);
  ASSERT_FALSE(sink_.boxes.empty());
  // The list that could not be written and the system's reason.
  EXPECT_EQ(sink_.boxes.back().text.toStdString(),
            (Messages::Text(5117) + QStringLiteral("\r\n") + list + QStringLiteral("\r\n") +
             QString::fromLocal8Bit(std::strerror(ENOSPC)))
                .toStdString());

  // Once it can be written, the former list is kept as helvo.bil.old.
  sink_.boxes.clear();
  // The same load without the fault goes through: the former list moves to the .old name, and
  // b.gif from trip.bil appears with the path of the configuration's own image folder.
  System::LoadConfigFile(Path("trip.ccf"));
  EXPECT_EQ(ReadFile(list + QStringLiteral(".old")), before);
  EXPECT_TRUE(ReadFile(list).contains("/trip/b.gif"));
}

TEST_F(ConfigFileTest, SavedUnderACommaLocaleReadsBackTheSame) {
  const char* saved = std::setlocale(LC_ALL, nullptr);
  // Copied into a string because the next setlocale call may overwrite the text the pointer refers
  // to.
  const std::string previousLocale = saved ? saved : "C";
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  // Qt keeps its default locale apart from the C library's, so both are switched; either could put
  // a comma into a number.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Param::Sng(Param::Fm_x_0) = 1.25f;
  Param::Dbl(Param::Sstraj_from) = 2453401.5;
  const QString path = Path("comma.ccf");
  System::SaveConfigFile(path);
  const QByteArray text = ReadFile(path);
  EXPECT_TRUE(text.contains("\r\nSstraj_from 2453401.5\r\n"));
  // Zeroed so that the values compared at the end can come from the file alone.
  Param::Sng(Param::Fm_x_0) = 0;
  Param::Dbl(Param::Sstraj_from) = 0;
  System::LoadConfigFile(path);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_ALL, previousLocale.c_str());
  EXPECT_FLOAT_EQ(Param::Sng(Param::Fm_x_0), 1.25f);
  EXPECT_DOUBLE_EQ(Param::Dbl(Param::Sstraj_from), 2453401.5);
  // Stands last so that the comparisons have already run; the test is then marked as skipped and
  // not as passed in full.
  if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed; checked under the C locale only";
}

TEST_F(ConfigFileTest, ValueWithALineBreakIsRefusedAndTheOldFileKept) {
  const QString path = Path("keep.ccf");
  System::SaveConfigFile(path);
  const QByteArray before = ReadFile(path);
  // Written as it is, this value would span two lines, and the second would read back as a setting
  // of its own, Display_stars 0. The save is refused, and the box names the setting at fault.
  Param::Txt(Param::Page_setup_text0) = QStringLiteral("first\r\nDisplay_stars 0");
  System::SaveConfigFile(path);
  EXPECT_EQ(ReadFile(path), before);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.contains(QStringLiteral("Page_setup_text0")));
}

TEST_F(ConfigFileTest, SavedDuringNightVisionKeepsTheDayColours) {
  Tables::ChartColors().fill(Tables::Rgb(10, 20, 30));
  Tables::NightChartColors().fill(Tables::Rgb(128, 0, 0));
  Param::Int(Param::Colored_SAO_stars) = 1;
  NightVision::ToggleNightVision(nullptr);
  ASSERT_EQ(MainWindow::NightVisionOn(), -1);
  // What the window writes back before a save: the tables as they are now.
  Param::Txt(Param::Color_preferences) = Param::FormatList(Tables::ChartColors().data(), Tables::kChartColorCount);
  const std::optional<QByteArray> text = System::ConfigFileText();
  // Switched back before the text is asserted, so a failure there does not leave night vision on.
  // The chart table then holds the day colours again, from which the expected line is formed.
  NightVision::ToggleNightVision(nullptr);
  ASSERT_TRUE(text.has_value());
  const QString day = Param::FormatList(Tables::ChartColors().data(), Tables::kChartColorCount);
  EXPECT_TRUE(text->contains("\r\nColor_preferences " + day.toLatin1() + "\r\n"));
  EXPECT_TRUE(text->contains("\r\nColored_SAO_stars 1\r\n"));
}

TEST_F(ConfigFileTest, FileFromOutsideIsAppliedOnlyAfterTheUserAgrees) {
  const QString path = Path("outside.ccf");
  WriteFile(path, "Display_stars 0\r\n$\r\n");
  Param::Int(Param::Display_stars) = 1;
  // For a file from outside, No drops it entirely: Display_stars stays 1 although that setting
  // needs no confirmation in a file the user opens himself.
  sink_.answers = {System::Answer::No};
  System::LoadConfigFile(path, System::ConfigOrigin::Outside);
  EXPECT_EQ(Param::Int(Param::Display_stars), 1);
  sink_.answers = {System::Answer::Yes};
  System::LoadConfigFile(path, System::ConfigOrigin::Outside);
  EXPECT_EQ(Param::Int(Param::Display_stars), 0);
}

TEST_F(ConfigFileTest, WritePathsAndAddressesNeedConfirmation) {
  const QString path = Path("guarded.ccf");
  WriteFile(path,
            "Display_stars 0\r\nThc_debug_trace_file /home/user/.bashrc\r\n"
            "Ac_imp_a_url http://evil.example/x\r\n$\r\n");
  const QString trace = Param::Txt(Param::Thc_debug_trace_file);
  const QString url = Param::Txt(Param::Ac_imp_a_url);
  sink_.answers = {System::Answer::No};
  System::LoadConfigFile(path);
  // No holds back the guarded values alone; the harmless setting of the same file is applied. This
  // differs from a file of outside origin, where No applies nothing.
  EXPECT_EQ(Param::Int(Param::Display_stars), 0);
  EXPECT_EQ(Param::Txt(Param::Thc_debug_trace_file), trace);
  EXPECT_EQ(Param::Txt(Param::Ac_imp_a_url), url);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_TRUE(sink_.boxes[0].text.contains(QStringLiteral("Thc_debug_trace_file = /home/user/.bashrc")));
  sink_.answers = {System::Answer::Yes};
  System::LoadConfigFile(path);
  EXPECT_EQ(Param::Txt(Param::Thc_debug_trace_file), QStringLiteral("/home/user/.bashrc"));
}

// The program's own file saved with no image open holds an empty image path:
// clearing a path redirects nothing, so opening it asks no question.
TEST_F(ConfigFileTest, AnEmptyGuardedPathAsksNothing) {
  const QString path = Path("own.ccf");
  WriteFile(path, "Display_stars 0\r\nImage_path \r\n$\r\n");
  // A path that is not empty beforehand, so the empty value in the file is a real change and its
  // arrival can be checked.
  Param::Txt(Param::Image_path) = Path("_Kivraw_tmp.bmp");
  Param::Int(Param::Display_stars) = 1;
  System::LoadConfigFile(path);
  for (const auto& box : sink_.boxes) EXPECT_NE(box.buttons, System::Buttons::YesNo) << box.text.toStdString();
  EXPECT_EQ(Param::Int(Param::Display_stars), 0);
  EXPECT_EQ(Param::Txt(Param::Image_path), QString());
}

TEST_F(ConfigFileTest, CompanionNamesDeriveFromTheBasePath) {
  EXPECT_EQ(System::ConfigBasePath(QStringLiteral("/a/b/Night.CCF")), QStringLiteral("/a/b/Night"));
  EXPECT_EQ(System::ConfigBasePath(QStringLiteral("/a/setup.txt")), QStringLiteral("/a/setup.txt"));
  EXPECT_EQ(System::ConfigName(QStringLiteral("/a/setup.txt")), QStringLiteral("setup.txt"));
  // Taking ".ccf" off "...ccf" leaves "..", which names the parent folder and must not become the
  // name of an image folder.
  EXPECT_FALSE(System::IsPlainName(System::ConfigName(QStringLiteral("/a/...ccf"))));
  EXPECT_FALSE(System::IsPlainName(QStringLiteral("a\\b")));
  EXPECT_TRUE(System::IsPlainName(QStringLiteral("night")));
}

TEST_F(ConfigFileTest, HostileCompanionListCopiesNothingOutsideBackimg) {
  // A list as a received configuration might carry: an absolute system
  // path, a climb out of the folder and a plain file name.
  const fs::path outside = dir_ / "outside.bmp";
  WriteFile(QString::fromStdString(outside.string()), "original");
  const QString path = Path("recv/trip.ccf");
  WriteFile(path, "Display_stars 1\r\n$\r\n");
  // Only the last part of each path counts. The first two entries both end in outside.bmp and so
  // lead to the same file in backimg/trip, and ../x.pic becomes x.pic there. The third, "..", has
  // no file name and drops out, so two of three entries remain.
  const QByteArray list = "a;" + QByteArray::fromStdString(outside.string()) +
                          ";null;1;0.5;0.01;0.01;0;1\r\n"
                          "b;../../../../outside.bmp;../x.pic;1;0.5;0.01;0.01;0;1\r\n"
                          "c;..;null;1;0.5;0.01;0.01;0;1\r\n";
  WriteFile(Path("recv/trip.bil"), list);
  const QString folder = QString::fromStdString((dir_ / "program" / "backimg" / "trip").string());
  // Put in place beforehand with other content than the outside file, so a copy in the wrong
  // direction would change the "original" checked below.
  WriteFile(folder + QStringLiteral("/outside.bmp"), "copy from the configuration");
  ASSERT_FALSE(QFile::exists(QString::fromStdString(Backimages::ListFile().string())));
  System::LoadConfigFile(path);
  // There was no list to keep: nothing is renamed to helvo.bil.old.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Backimages::ListFile().string()) + QStringLiteral(".old")));

  EXPECT_EQ(ReadFile(QString::fromStdString(outside.string())), QByteArray("original"));
  ASSERT_EQ(Backimages::BackImageList().count, 2);
  for (int i = 0; i < 2; ++i) {
    const Backimages::BackImageEntry& e = Backimages::BackImageList().entries[static_cast<size_t>(i)];
    EXPECT_EQ(e.imageFile, folder + QStringLiteral("/outside.bmp"));
  }
  EXPECT_EQ(Backimages::BackImageList().entries[1].picFile, folder + QStringLiteral("/x.pic"));
  // Nothing was written beside the configuration's folder either.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    const std::string p = entry.path().string();
    const bool allowed = p.find("/program") != std::string::npos || p.find("/recv") != std::string::npos ||
                         entry.path() == outside;
    EXPECT_TRUE(allowed) << p;
  }
}

TEST_F(ConfigFileTest, SaveCopiesTheImagesIntoTheConfigurationsFolder) {
  const QString image = Path("program/backimg/Img00042.gif");
  WriteFile(image, "GIF89a");
  Backimages::BackImageList().count = 2;
  Backimages::BackImageList().entries[0] = {-1, "M31", image, {}, 0.18f, 0.72f, 0.05f, 0.04f, 0, 1};
  // This image is never created. The save goes on without it, and the entry is also marked as
  // unused in the list held in memory.
  Backimages::BackImageList().entries[1] = {-1, "gone", Path("program/backimg/missing.gif"), {}, 0, 0, 0.1f, 0.1f, 0, 1};
  Backimages::SaveBackImageList();
  System::SaveConfigFile(Path("night.ccf"));
  EXPECT_EQ(ReadFile(Path("program/backimg/night/Img00042.gif")), QByteArray("GIF89a"));
  EXPECT_TRUE(ReadFile(Path("night.bil")).startsWith("M31;"));
  // The entry whose image is gone is dropped from the companion list too.
  EXPECT_FALSE(ReadFile(Path("night.bil")).contains("gone;"));
  EXPECT_EQ(ReadFile(Path("night.bil")).count("\r\n"), 1);
  EXPECT_EQ(Backimages::BackImageList().entries[1].inUse, 0);
  EXPECT_TRUE(QFile::exists(Path("night.ccf")));
}

}  // namespace
