// The import wrappers over the library's parsers and the export.
#include <QFile>
#include <sys/stat.h>

#include <optional>
#include <set>

#include "AsteroidTestSupport.h"
#include "asteroids/ElementFiles.h"
#include "helvo.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACimport.h"
#include "settings/ToolWindows.h"

namespace {

using actest::MakeRecord;
using actest::WriteRecords;

const char kCeres[] =
    "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
    "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
    "(1) Ceres              20190915";

// Ceres with a letter in its eccentricity.
std::string BrokenCeres() {
  std::string line = kCeres;
  line.replace(72, 1, "x");
  return line;
}

class ElementFilesTest : public actest::ElementStoreTest {};

TEST_F(ElementFilesTest, ImportResults) {
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += std::string(kCeres) + "\n";
  std::string six;
  for (int i = 0; i < 6; ++i) six += std::string(kCeres) + "\n";
  struct Row {
    const char* what;
    std::string text;
    bool exists;
    int16_t result;
    QString message;
    int32_t count;
  };
  const Row rows[] = {
      {"two good lines", std::string(kCeres) + "\n" + kCeres + "\n", true, 1, QString(), 2},
      {"12th line malformed", eleven + BrokenCeres() + "\n", true, 0,
       Messages::Text(561) + QStringLiteral("12\r\n") + Messages::Text(795), 0},
      // A download cut short in its last line, inside the name ("(1) Cer")
      // or before it: once six objects loaded and a seventh with part of a
      // name or none.
      {"7th line cut in its name", six + std::string(kCeres).substr(0, 178), true, 0,
       Messages::Text(561) + QStringLiteral("7\r\n") + Messages::Text(795), 0},
      {"7th line cut before its name", six + std::string(kCeres).substr(0, 140), true, 0,
       Messages::Text(561) + QStringLiteral("7\r\n") + Messages::Text(795), 0},
      {"empty source", "", true, 0, Messages::Text(5716), 0},
      {"missing source", "", false, 0, Messages::Text(552), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    sink.boxes.clear();
    repository.Load(Path("none.ac"));
    QString source = Source(r.text);
    if (!r.exists) source = QString::fromStdString(Path("absent.txt").string());
    EXPECT_EQ(ToolAC::ImportMpc(1, source, Store()), r.result);
    EXPECT_EQ(repository.Table().Count(), r.count);
    // A refused source leaves no partial record file behind either.
    EXPECT_FALSE(std::filesystem::exists(Path("helvo.act")));
    if (r.message.isEmpty()) {
      EXPECT_TRUE(sink.boxes.empty());
    } else {
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, r.message);
      EXPECT_EQ(sink.boxes[0].title, Messages::Text(550));
    }
  }
}

TEST_F(ElementFilesTest, MalformedIauIsReportedWithTheMpcText) {
  EXPECT_EQ(ToolAC::ImportIau(1, Source("Epoch 2000 Jan. 1.5 TT = JDT 2451545.0\nrubbish\n"), Store()), 0);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(561))) << sink.boxes[0].text.toStdString();
}

// A Bowell (astorb) line of an asteroid numbered `number`.
std::string BowellLine(int number) {
  std::string l(266, ' ');
  const auto put = [&l](int column, const std::string& text) { l.replace(column - 1, text.size(), text); };
  char field[8];
  std::snprintf(field, sizeof field, "%5d", number);
  put(1, field);
  put(7, "Minor planet");
  put(42, " 3.34");
  put(48, " 0.12");
  put(106, "20200531");
  put(115, "162.686310");
  put(126, " 73.731610");
  put(137, " 80.286980");
  put(148, "10.588620");
  put(158, " 0.0775571");
  put(169, "  2.76765690");
  return l + "\n";
}

TEST_F(ElementFilesTest, BowellLineLimit) {
  std::string text;
  for (int i = 1; i <= 600; ++i) text += BowellLine(i);
  const QString source = Source(text);
  const std::pair<int16_t, int32_t> rows[] = {{500, 500}, {0, 600}};
  for (const auto& [limit, count] : rows) {
    repository.Load(Path("none.ac"));
    EXPECT_EQ(ToolAC::ImportBowell(limit, source, Store()), 1);
    EXPECT_EQ(repository.Table().Count(), count) << limit;
    EXPECT_EQ(repository.Table()[count].number, count);
  }
}

// The parsed records go into the table without a record file on the way:
// while the parse runs nothing is written beside the database, and the
// count the progress box shows comes from the records read.
TEST_F(ElementFilesTest, ParsedRecordsReachTheTableWithoutARecordFile) {
  ToolAC::ElementStore store = Store();
  const QString source = Source(std::string(kCeres) + "\n" + kCeres + "\n");
  const auto names = [this] {
    std::set<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(Path(""))) all.insert(e.path().filename().string());
    return all;
  };
  const std::set<std::string> before = names();
  std::set<std::string> during;
  int32_t counted = -1;
  store.wait = [&](ToolAC::ParseJob job, ToolAC::ParseCount count) {
    const ToolAC::ParseOutcome outcome = job();
    during = names();
    counted = count();
    return std::optional<ToolAC::ParseOutcome>(outcome);
  };
  EXPECT_EQ(ToolAC::ImportMpc(1, source, store), 1);
  EXPECT_EQ(during, before);
  EXPECT_EQ(counted, 2);
  EXPECT_EQ(repository.Table().Count(), 2);
  EXPECT_TRUE(sink.boxes.empty());
}

// A parse run in place (the batch update's) asks the store's stop at each
// record: once it says so the parse ends there, as a cancelled wait does,
// without reading the rest of the source: no box, the table untouched.
TEST_F(ElementFilesTest, AStopEndsAParseInPlaceAtItsNextRecord) {
  constexpr int kLines = 2000;
  std::string many;
  for (int i = 0; i < kLines; ++i) many += std::string(kCeres) + "\n";
  const struct {
    const char* name;
    int stopAt;        // the record at which the stop says so; 0 never
    bool damagedEnd;   // a last line the parse would refuse, were it read
    int16_t result;
    int asked;         // times the stop is asked
    int32_t count;
  } rows[] = {
      {"stopped at the third record", 3, false, 0, 3, 0},
      {"stopped at the first record of a list whose last line is damaged", 1, true, 0, 1, 0},
      {"never stopped: every record", 0, false, 1, kLines, kLines},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    sink.boxes.clear();
    repository.Load(Path("none.ac"));
    ToolAC::ElementStore store = Store();
    int asked = 0;
    store.stop = [&] { return ++asked == r.stopAt; };
    const QString source = Source(many + (r.damagedEnd ? BrokenCeres() + "\n" : std::string()));
    EXPECT_EQ(ToolAC::ImportMpc(1, source, store), r.result);
    EXPECT_EQ(asked, r.asked);
    EXPECT_EQ(repository.Table().Count(), r.count);
    EXPECT_TRUE(sink.boxes.empty()) << sink.boxes.front().text.toStdString();
  }
}

// Every field of every record comes through the import as the library's
// record file carries it (the sample files, both kinds, every field used).
TEST_F(ElementFilesTest, ImportedRecordsAreThoseOfTheLibrarysRecordFile) {
  struct Case {
    const char* name;
    int16_t asteroids;
    const char* file;
  };
  const Case kCases[] = {
      {"asteroids", 1, KIVRA_SOURCE_DATA_DIR "/Exemple_asteroides.kivra"},
      {"comets", 0, KIVRA_SOURCE_DATA_DIR "/Exemple_cometes.kivra"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t line = 0;
    const auto act = Path("library.act");
    ASSERT_EQ(ParseACKivra(c.asteroids, c.file, act.c_str(), &line), 0);
    ToolAC::ACrepository fromFile, imported;
    fromFile.Load(act);
    ToolAC::ElementStore store = Store();
    store.repository = &imported;
    ASSERT_EQ(ToolAC::ImportKivra(c.asteroids, QFile::decodeName(c.file), store), 1);
    ASSERT_GT(imported.Table().Count(), 0);
    EXPECT_EQ(imported.Table().Count(), fromFile.Table().Count());
    EXPECT_TRUE(actest::TableBytes(imported) == actest::TableBytes(fromFile));
  }
}

// An import killed midway leaves the parsers' record file and the fetched
// source; the next start of the module removes them, but not those written
// in the last minute (another copy of the program importing now).
TEST_F(ElementFilesTest, FilesOfAKilledImportGoAtTheNextStart) {
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& file : {ToolAC::TemporaryPath(), ToolAC::ImportTemporaryPath()}) {
    std::ofstream(file) << std::string(4096, 'x');
    std::filesystem::last_write_time(file, old);
  }
  ToolAC::RemoveLeftImportFiles();
  EXPECT_FALSE(std::filesystem::exists(ToolAC::TemporaryPath()));
  EXPECT_FALSE(std::filesystem::exists(ToolAC::ImportTemporaryPath()));

  std::ofstream(ToolAC::TemporaryPath()) << "being written";
  ToolAC::RemoveLeftImportFiles();
  EXPECT_TRUE(std::filesystem::exists(ToolAC::TemporaryPath()));
}

// The start of the module clears what killed exports left beside the two
// remembered export files, as it clears a killed import's files, without
// waiting for the next export to the same name; a temporary written in the
// last minute (another copy exporting now) and the user's own files stay.
// Only regular files go: a link bearing a temporary's or helvo.act's name
// stays, and so does the file it names.
TEST_F(ElementFilesTest, KilledExportTemporariesGoAtTheNextStart) {
  namespace fs = std::filesystem;
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::create_directories(Path("exports"));
  Param::Txt(Param::Ac_exp_a_file) = QString::fromStdString(Path("exports/asteroids.txt").string());
  Param::Txt(Param::Ac_exp_c_file) = QString::fromStdString(Path("comets.txt").string());
  const fs::path usersFile = Path("exports/mine.txt");
  std::ofstream(usersFile) << "the user's";
  fs::last_write_time(usersFile, hourAgo);
  struct LeftCase {
    const char* name;
    bool old;
    bool link;  // a link to the user's file, not a file
    bool removed;
  };
  const LeftCase kCases[] = {
      {"exports/.asteroids.txt.kivra-tmp-a1B2c3", true, false, true},
      {".comets.txt.kivra-tmp-Q7w8E9", true, false, true},
      {"exports/.asteroids.txt.kivra-tmp-Zz9yY8", false, false, false},  // being written now
      {"exports/.asteroids.txt.a1B2c3", true, false, false},             // the user's own
      {"exports/.asteroids.txt.kivra-tmp-LnK001", true, true, false},
      {"helvo.act", true, true, false},
  };
  for (const LeftCase& c : kCases) {
    if (c.link) {
      fs::create_symlink(usersFile, Path(c.name));
    } else {
      std::ofstream(Path(c.name)) << std::string(4096, 'x');
      if (c.old) fs::last_write_time(Path(c.name), hourAgo);
    }
  }
  ToolAC::LoadToolWindow();
  for (const LeftCase& c : kCases) {
    std::error_code ec;
    EXPECT_EQ(fs::symlink_status(Path(c.name), ec).type() == fs::file_type::not_found, c.removed) << c.name;
  }
  EXPECT_EQ(actest::ReadAll(usersFile).toStdString(), "the user's");
  Global::UnloadToolWindows();
  ToolAC::State().repository.reset();
}

// A new export file gets the mode the user's umask gives, as any program's
// file does; a file exported over keeps its own.
TEST_F(ElementFilesTest, ExportedFileTakesTheUmask) {
  WriteRecords(ToolAC::DatabasePath(), {MakeRecord(true, "Shown", 1)});
  struct ModeCase {
    const char* name;
    mode_t umask;
    mode_t expected;
  };
  const ModeCase kCases[] = {
      {"the usual umask", 022, 0644},
      {"a group-only umask", 027, 0640},
      {"a shared-group umask", 002, 0664},
  };
  const mode_t saved = ::umask(022);
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto target = Path("fresh.txt");
    std::filesystem::remove(target);
    ::umask(c.umask);
    ASSERT_TRUE(ToolAC::ExportKivraFile(1, 0, 0, QString::fromStdString(target.string())));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    ASSERT_TRUE(ToolAC::ExportKivraFile(1, 0, 1, QString::fromStdString(target.string())));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
  }
  ::umask(saved);
  Global::UnloadToolWindows();
  ToolAC::State().repository.reset();
}

TEST_F(ElementFilesTest, ExportListedAndFailures) {
  ToolAC::AcRecord shown = MakeRecord(true, "Shown", 1), hidden = MakeRecord(true, "Hidden", 2);
  hidden.hidden = 1;
  WriteRecords(Path("helvo.ac"), {shown, hidden, MakeRecord(false, "Comet")});
  const QString target = QString::fromStdString(Path("out.txt").string());
  ToolAC::ExportKivra(1, 1, 0, target, Store());
  const QByteArray text = actest::ReadAll(Path("out.txt"));
  EXPECT_TRUE(text.contains("\"Shown\""));
  EXPECT_FALSE(text.contains("\"Hidden\""));
  EXPECT_FALSE(text.contains("Comet"));
  EXPECT_TRUE(sink.boxes.empty());

  ToolAC::ExportKivra(1, 0, 0, QStringLiteral("/dev/full"), Store());
  ASSERT_EQ(sink.boxes.size(), 1u);
  // The file and the system's reason.
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5990) + QStringLiteral("\r\n/dev/full\r\nNo space left on device"));
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(670));

  // A comma in a name is counted.
  sink.boxes.clear();
  WriteRecords(Path("helvo.ac"), {MakeRecord(true, "A, B", 3)});
  ToolAC::ExportKivra(1, 0, 0, target, Store());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5993) + QStringLiteral("1"));
}

// An export that leaves records out (elements that element files cannot
// hold: Ceres edited to M = 400 in an older version, e = 1.5, a comet with
// q = 0) says how many and which, and writes every other record.
TEST_F(ElementFilesTest, ExportNamesTheRecordsItLeavesOut) {
  ToolAC::AcRecord ceres = MakeRecord(true, "Ceres", 1), unnamed = MakeRecord(true, "", 7);
  ceres.elements[ToolAC::kM] = 400;
  unnamed.elements[ToolAC::kE] = 1.5;
  ToolAC::AcRecord comet = MakeRecord(false, "C/2020 F3");
  comet.elements[ToolAC::kQ] = 0;
  WriteRecords(Path("helvo.ac"), {MakeRecord(true, "Pallas", 2), ceres, unnamed, comet, MakeRecord(false, "1P")});
  const QString target = QString::fromStdString(Path("out.txt").string());
  EXPECT_EQ(ToolAC::ExportKivra(1, 0, 0, target, Store()), 0);
  const QByteArray text = actest::ReadAll(Path("out.txt"));
  EXPECT_TRUE(text.contains("\"Pallas\""));
  EXPECT_EQ(text.count('\n'), 1);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(670));
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(6036) + QStringLiteral("2\nCeres: M (\u00b0) = 400\n(7): e = 1.5"));
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Warning);

  sink.boxes.clear();
  EXPECT_EQ(ToolAC::ExportKivra(0, 0, 0, target, Store()), 0);
  EXPECT_TRUE(actest::ReadAll(Path("out.txt")).contains("\"1P\""));
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(6036) + QStringLiteral("1\nC/2020 F3: q (AU) = 0"));

  // Beyond 20 records the list ends with "...".
  std::vector<ToolAC::LeftOutRecord> many(21, ToolAC::LeftOutRecord{QStringLiteral("X"), ToolAC::kE, 0, QStringLiteral("2")});
  const QString listed = ToolAC::LeftOutText(many);
  EXPECT_EQ(listed.count(QStringLiteral("\nX: e = 2")), 20);
  EXPECT_TRUE(listed.startsWith(Messages::Text(6036) + QStringLiteral("21\n")));
  EXPECT_TRUE(listed.endsWith(QStringLiteral("\n...")));
}

// The export to a file reached through a link replaces the file the link
// names, with its mode, and clears what exports killed earlier left there,
// never the user's own files beside it.
TEST_F(ElementFilesTest, ExportThroughALinkKeepsTheLinkAndClearsOldTemporaries) {
  WriteRecords(ToolAC::DatabasePath(), {MakeRecord(true, "Shown", 1)});
  std::filesystem::create_directories(Path("real"));
  const auto target = Path("real/out.txt");
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0640);
  std::filesystem::create_symlink("real/out.txt", Path("out.txt"));
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const auto left = Path("real/.out.txt.kivra-tmp-a1B2c3");
  std::ofstream(left) << std::string(4096, 'x');
  std::filesystem::last_write_time(left, hourAgo);
  const char* const kUsersFiles[] = {"real/.out.txt.a1B2c3", "real/out.txt.backup", "real/out.txt.old-01"};
  for (const char* name : kUsersFiles) {
    std::ofstream(Path(name)) << name;
    std::filesystem::last_write_time(Path(name), hourAgo);
  }

  ASSERT_TRUE(ToolAC::ExportKivraFile(1, 0, 0, QString::fromStdString(Path("out.txt").string())));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("out.txt")));
  EXPECT_TRUE(actest::ReadAll(target).contains("\"Shown\""));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const char* name : kUsersFiles) EXPECT_EQ(actest::ReadAll(Path(name)).toStdString(), name);
  // The export reached the program's repository, which loads the tool
  // window; later tests expect to load it themselves.
  Global::UnloadToolWindows();
  ToolAC::State().repository.reset();
}

}  // namespace
