// Two copies of the program on one element database: saves that meet lose
// nothing (each copy's changes end in the database or in a kept copy of its
// own beside it), a kept copy is never replaced, and the user is told of it
// once.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "AsteroidTestSupport.h"
#include "ToolTestSupport.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/FileLock.h"
#include "platform/registry/Registry.h"
#include "settings/ProgramEnd.h"

namespace {

using actest::AsteroidTest;
using actest::MakeRecord;
using actest::ReadAll;
using actest::WriteRecords;
using ToolAC::ACrepository;
namespace reg = platform::registry;

class CopiesTest : public AsteroidTest {
 protected:
  void TearDown() override {
    System::ResetProgramEnd();
    AsteroidTest::TearDown();
  }
  // The names of the records of a record file.
  static std::set<std::string> NamesIn(const std::filesystem::path& file) {
    ACrepository reader;
    reader.Load(file);
    std::set<std::string> names;
    for (int32_t i = 1; i <= reader.Table().Count(); ++i) {
      std::string name(reader.Table()[i].name, ToolAC::kAcNameLength);
      names.insert(name.substr(0, name.find_last_not_of(std::string(" \0", 2)) + 1));
    }
    return names;
  }
};

// What one copy of the program does once the barrier lets it go.
enum class Copy {
  End,          // ended by the logout's signal: the end's save
  Interactive,  // Apply pressed: asked about another copy's file, it answers
                // No, and the logout ends it afterwards
};

// What a copy's process tells its parent by its status.
constexpr int kSavedInPlace = 0, kKept = 1, kLost = 2;

// Records each copy adds, as an import would: enough that a save takes a
// while, so that two saves without a common lock overlap.
constexpr int kRecordsPerCopy = 20000;

// Runs one copy in a process of its own: loads the database, imports its
// records, says it is ready, waits for the barrier to open (its writing end
// closed), saves as `what` says.
pid_t StartCopy(const std::filesystem::path& database, const std::string& tag, Copy what, int barrier[2],
                int ready, actest::RecordingSink& sink) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(barrier[1]);
  // What an end tells goes to the standard error; the test's output stays
  // readable.
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  ACrepository copy;
  copy.Load(database);
  const double* elements = copy.Table()[1].elements;
  for (int i = 1; i <= kRecordsPerCopy; ++i) {
    copy.Add(true, QString::fromStdString(tag + '-' + std::to_string(i)), i, elements, 10, 0.15f, 0, 0, 0, 3);
  }
  copy.HasChanged = true;
  char go = 1;
  if (::write(ready, &go, 1) != 1) ::_exit(kLost);
  while (::read(barrier[0], &go, 1) < 0 && errno == EINTR) {
  }
  if (what == Copy::Interactive) {
    sink.answer = System::Answer::No;
    if (copy.Save(database)) ::_exit(kSavedInPlace);
  }
  System::EndNestedLoops();
  const std::filesystem::path kept = copy.SaveAtEnd(database);
  ::_exit(!copy.HasChanged ? kSavedInPlace : kept.empty() ? kLost : kKept);
}

// Two copies released together, as a logout ends every program at once,
// round after round: each copy's records are found whole in the database or
// in a kept copy, the database holds one copy's table whole, and a copy an
// earlier end kept stays as it was.
TEST_F(CopiesTest, TwoCopiesSavingTogetherLoseNothing) {
  const struct {
    const char* name;
    Copy first, second;
    bool earlierKept;  // a kept copy left by an earlier end is there
  } kCases[] = {
      {"two ends at once (a logout)", Copy::End, Copy::End, false},
      {"an interactive save and an end", Copy::Interactive, Copy::End, false},
      {"two ends beside a copy an earlier end kept", Copy::End, Copy::End, true},
  };
  constexpr int kRounds = 4;
  const auto database = Path("helvo.ac");
  for (const auto& c : kCases) {
    for (int round = 1; round <= kRounds; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      for (const auto& e : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(e.path());
      WriteRecords(database, {MakeRecord(true, "common", 1)});
      const auto earlier = ToolAC::KeptCopyName(database, 1);
      if (c.earlierKept) WriteRecords(earlier, {MakeRecord(true, "earlier", 7)});
      const QByteArray earlierBytes = ReadAll(earlier);

      int barrier[2], ready[2];
      ASSERT_EQ(::pipe(barrier), 0);
      ASSERT_EQ(::pipe(ready), 0);
      const std::string tags[2] = {"first", "second"};
      const pid_t copies[2] = {StartCopy(database, tags[0], c.first, barrier, ready[1], sink),
                               StartCopy(database, tags[1], c.second, barrier, ready[1], sink)};
      ::close(ready[1]);
      ::close(barrier[0]);
      // Both copies ready (or ended, which the statuses below tell), then
      // both go at once.
      char byte = 0;
      for (int k = 0; k < 2 && ::read(ready[0], &byte, 1) == 1; ++k) {
      }
      ::close(ready[0]);
      ::close(barrier[1]);
      int outcomes[2] = {-1, -1};
      for (int k = 0; k < 2; ++k) {
        ASSERT_GT(copies[k], 0);
        int status = 0;
        ASSERT_EQ(::waitpid(copies[k], &status, 0), copies[k]);
        ASSERT_TRUE(WIFEXITED(status));
        outcomes[k] = WEXITSTATUS(status);
        EXPECT_NE(outcomes[k], kLost) << tags[k];
      }

      std::vector<std::filesystem::path> files = ToolAC::KeptCopies(database);
      if (c.earlierKept) {
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.front(), earlier);
        EXPECT_EQ(ReadAll(earlier), earlierBytes) << "an earlier kept copy was replaced";
        files.erase(files.begin());
      }
      files.insert(files.begin(), database);
      // Every copy's records whole in one file; each file one copy's table.
      int inDatabase = 0, kept = 0;
      for (int k = 0; k < 2; ++k) {
        const std::string firstRecord = tags[k] + "-1";
        const std::string lastRecord = tags[k] + '-' + std::to_string(kRecordsPerCopy);
        bool found = false;
        for (const auto& file : files) {
          const std::set<std::string> names = NamesIn(file);
          if (!names.count(firstRecord)) continue;
          found = true;
          EXPECT_TRUE(names.count(lastRecord)) << file;
          EXPECT_TRUE(names.count("common")) << file;
          EXPECT_EQ(names.size(), static_cast<size_t>(kRecordsPerCopy + 1)) << file;
          (file == database ? inDatabase : kept) += 1;
          EXPECT_EQ(outcomes[k], file == database ? kSavedInPlace : kKept) << tags[k];
        }
        EXPECT_TRUE(found) << tags[k] << "'s changes were lost";
      }
      EXPECT_EQ(inDatabase, 1);
      EXPECT_EQ(kept, 1);
      EXPECT_EQ(files.size(), 2u) << "kept copies of nothing";
      const QStringList left = QDir(dir_.path()).entryList({QStringLiteral(".*kivra-tmp*")},
                                                           QDir::Files | QDir::Hidden);
      EXPECT_TRUE(left.isEmpty()) << left.join('|').toStdString();
    }
  }
}

// Another copy holds the database's lock and does not let it go (stopped in
// the middle of its save): a save waits for it no longer than its bound,
// and then writes nothing there. Pressed by the user, it says that another
// copy holds the file and keeps the changes in the table; at an end by
// itself, they are kept beside.
TEST_F(CopiesTest, ASaveWaitsForAHeldLockOnlyItsBound) {
  const struct {
    const char* name;
    bool ending;
  } kCases[] = {
      {"Apply: not saved, told, the changes still in the table", false},
      {"an end by itself: kept beside", true},
  };
  const auto database = Path("helvo.ac");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    System::ResetProgramEnd();
    for (const auto& e : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(e.path());
    WriteRecords(database, {MakeRecord(true, "common", 1)});
    const QByteArray before = ReadAll(database);
    ACrepository copy;
    copy.Load(database);
    copy.Add(true, QStringLiteral("new"), 2, copy.Table()[1].elements, 10, 0.15f, 0, 0, 0, 3);
    copy.HasChanged = true;
    copy.saveLockWait = std::chrono::milliseconds(200);
    const reg::FileLock other(database.string() + ".lock");
    ASSERT_TRUE(other.Held());
    sink.boxes.clear();
    if (c.ending) System::EndNestedLoops();
    const std::filesystem::path kept = copy.SaveAtEnd(database);
    EXPECT_EQ(ReadAll(database), before);
    EXPECT_TRUE(copy.HasChanged);
    if (c.ending) {
      EXPECT_EQ(kept, ToolAC::KeptCopyName(database, 1));
      EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"common", "new"}));
    } else {
      EXPECT_TRUE(kept.empty());
      EXPECT_TRUE(ToolAC::KeptCopies(database).empty());
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text.toStdString(),
                (Messages::Text(6027) + QStringLiteral("\r\n")).toStdString() + database.string());
    }
  }
}

// Every box of a save, a question or a failure, stands while the lock is
// free: another copy's end never waits for the user to answer.
TEST_F(CopiesTest, NoBoxOfASaveHoldsTheLock) {
  class LockProbe : public System::MessageSink {
   public:
    explicit LockProbe(std::filesystem::path lockFile) : lockFile_(std::move(lockFile)) {}
    System::Answer Show(const System::MessageBox& box) override {
      texts.push_back(box.text);
      lockFree.push_back(reg::FileLock(lockFile_, 0600, std::chrono::milliseconds(0)).Held());
      return System::Answer::No;
    }
    std::vector<QString> texts;
    std::vector<bool> lockFree;

   private:
    std::filesystem::path lockFile_;
  };
  const struct {
    const char* name;
    bool writesFail;        // the disc is full
    bool writtenByAnother;  // another copy saved since this one read
    int message;            // the box shown
  } kCases[] = {
      {"a failed write: 5991", true, false, 5991},
      {"the file written by another copy: 6033", false, true, 6033},
  };
  const auto database = Path("helvo.ac");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteRecords(database, {MakeRecord(true, "common", 1)});
    ACrepository copy(nullptr, c.writesFail ? actest::FailingWrites() : ToolAC::RecordFileIo::System());
    copy.Load(database);
    for (int i = 0; i < 9000; ++i) copy.Add(true, QStringLiteral("new"), i, copy.Table()[1].elements, 1, 1, 0, 0, 0, 3);
    if (c.writtenByAnother) {
      ACrepository other;
      other.Load(database);
      ASSERT_TRUE(other.Save(database));
    }
    LockProbe probe(database.string() + ".lock");
    System::MessageSink* previous = System::SetMessageSink(&probe);
    EXPECT_FALSE(copy.Save(database));
    System::SetMessageSink(previous);
    ASSERT_EQ(probe.texts.size(), 1u);
    EXPECT_TRUE(probe.texts[0].startsWith(Messages::Text(c.message))) << probe.texts[0].toStdString();
    EXPECT_TRUE(probe.lockFree[0]) << "the box stood while the lock was held";
  }
}

// Kept copies are named one after another and never replaced; the user's own
// files that look alike are none of them.
TEST_F(CopiesTest, KeptCopiesTakeFreeNamesOnly) {
  const auto database = Path("helvo.ac");
  WriteRecords(database, {MakeRecord(true, "common", 1)});
  for (const char* own : {"helvo.ac.unsaved.old", "helvo.ac.unsaved-02", "helvo.ac.unsaved-x", "helvo.ac.unsaved2"})
    WriteRecords(Path(own), {MakeRecord(true, own, 1)});
  ACrepository copy;
  copy.Load(database);
  const std::filesystem::path expected[] = {Path("helvo.ac.unsaved"), Path("helvo.ac.unsaved-2"),
                                            Path("helvo.ac.unsaved-3")};
  std::vector<QByteArray> contents;
  for (int n = 0; n < 3; ++n) {
    copy.Add(true, QStringLiteral("added %1").arg(n), n, copy.Table()[1].elements, 10, 0.15f, 0, 0, 0, 3);
    EXPECT_EQ(copy.KeepBeside(database), expected[n]);
    contents.push_back(ReadAll(expected[n]));
  }
  EXPECT_EQ(ToolAC::KeptCopies(database), std::vector<std::filesystem::path>(std::begin(expected), std::end(expected)));
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(ReadAll(expected[n]), contents[static_cast<size_t>(n)]) << expected[n];
    EXPECT_EQ(NamesIn(expected[n]).size(), static_cast<size_t>(n + 2)) << expected[n];
  }
  EXPECT_TRUE(sink.boxes.empty());
}

// The kept copies are told once each, in one box naming them, when the
// program starts or the tool window opens (both call TellKeptCopies).
TEST_F(CopiesTest, EachKeptCopyIsToldOnce) {
  const auto database = Path("helvo.ac");
  WriteRecords(database, {MakeRecord(true, "common", 1)});
  reg::Store store(folder_ / "registry");
  ACrepository copy;
  copy.Load(database);
  const auto box = [](const std::vector<std::filesystem::path>& files) {
    QStringList names;
    for (const auto& f : files) names << QString::fromStdString(f.string());
    return System::ComposeMessageWithText(6037, names.join(QStringLiteral("\r\n")), 0).text;
  };
  const auto keep = [&](int n) { return copy.KeepBeside(database) == ToolAC::KeptCopyName(database, n); };
  const struct {
    const char* name;
    std::function<bool()> before;  // what happens before the start; false: the row cannot run
    bool ending;                   // the program ends by itself meanwhile
    std::vector<int> told;         // the kept copies the box names (KeptCopyName's n); none: no box
  } kCases[] = {
      {"no kept copy: nothing", [] { return true; }, false, {}},
      {"an end kept a copy: named", [&] { return keep(1); }, false, {1}},
      {"told before: nothing", [] { return true; }, false, {}},
      {"two more kept: one box naming both", [&] { return keep(2) && keep(3); }, false, {2, 3}},
      {"the user's own look-alike: nothing",
       [&] {
         WriteRecords(Path("helvo.ac.unsaved.mine"), {MakeRecord(true, "mine", 1)});
         return true;
       },
       false,
       {}},
      {"a told copy removed, a new one takes its name: named",
       [&] { return std::filesystem::remove(ToolAC::KeptCopyName(database, 2)) && keep(2); }, false, {2}},
      {"a new one told while ending (on the standard error): not yet told", [&] { return keep(4); }, true, {}},
      {"the start after it: named", [] { return true; }, false, {4}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.before());
    sink.boxes.clear();
    if (c.ending) System::EndNestedLoops();
    ToolAC::TellKeptCopies(store, database);
    System::ResetProgramEnd();
    if (c.told.empty()) {
      EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes[0].text.toStdString());
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (int n : c.told) files.push_back(ToolAC::KeptCopyName(database, n));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, box(files));
  }
}

// A kept copy told once is not told again after its file system was
// mounted again: FAT and exFAT give its file another inode number at each
// mount, an NFS or FUSE home (and a USB disc) another device number, and a
// disc may be mounted at another place. A new copy that takes the name of
// one told is told, and so is another file of the same size and time where
// inode numbers last. Values told by an earlier version, which held the
// device and inode numbers, still count. The mounts are stood in for by
// the file status the teller reads.
TEST_F(CopiesTest, AKeptCopyIsToldOnceAcrossRemounts) {
  struct Mount {
    long fileSystem;  // statfs(2)'s f_type
    dev_t deviceShift = 0;
    ino_t inodeShift = 0;
  };
  const auto mounted = [](Mount m) {
    return [m](const std::filesystem::path& file, ToolAC::FileStatus* status) {
      if (!ToolAC::ReadFileStatus(file, status)) return false;
      status->st.st_dev += m.deviceShift;
      status->st.st_ino += m.inodeShift;
      status->fileSystem = m.fileSystem;
      return true;
    };
  };
  const struct {
    const char* name;
    Mount first, again;
    bool toldByEarlierVersion;  // the first look was an earlier version's
    bool newCopyBetween;        // the copy is removed and a new one (one record more) takes its name
    bool mountedElsewhere;      // the second look finds the folder at another path
    bool toldAgain;
  } kCases[] = {
      {"the same mount: not told again", {EXT4_SUPER_MAGIC}, {EXT4_SUPER_MAGIC}, false, false, false, false},
      {"FAT mounted again, other inode numbers: not told again", {MSDOS_SUPER_MAGIC},
       {MSDOS_SUPER_MAGIC, 0, 1000}, false, false, false, false},
      {"exFAT mounted again, other inode numbers: not told again", {EXFAT_SUPER_MAGIC},
       {EXFAT_SUPER_MAGIC, 0, 1000}, false, false, false, false},
      {"an NFS home mounted again, another device number: not told again", {NFS_SUPER_MAGIC},
       {NFS_SUPER_MAGIC, 1, 0}, false, false, false, false},
      {"a FUSE home mounted again, other device and inode numbers: not told again", {FUSE_SUPER_MAGIC},
       {FUSE_SUPER_MAGIC, 1, 1000}, false, false, false, false},
      {"an SMB share mounted again: not told again", {SMB2_SUPER_MAGIC}, {SMB2_SUPER_MAGIC, 1, 1000}, false, false,
       false, false},
      {"an ext4 disc on another device number: not told again", {EXT4_SUPER_MAGIC}, {EXT4_SUPER_MAGIC, 1, 0}, false,
       false, false, false},
      {"exFAT mounted at another place: not told again", {EXFAT_SUPER_MAGIC}, {EXFAT_SUPER_MAGIC, 0, 1000}, false,
       false, true, false},
      {"told by an earlier version, exFAT mounted again: not told again", {EXFAT_SUPER_MAGIC},
       {EXFAT_SUPER_MAGIC, 0, 1000}, true, false, false, false},
      {"told by an earlier version, NFS mounted again: not told again", {NFS_SUPER_MAGIC}, {NFS_SUPER_MAGIC, 1, 0},
       true, false, false, false},
      {"told by an earlier version, the same mount: not told again", {EXT4_SUPER_MAGIC}, {EXT4_SUPER_MAGIC}, true,
       false, false, false},
      {"exFAT mounted again, a new copy of the same name: told", {EXFAT_SUPER_MAGIC}, {EXFAT_SUPER_MAGIC, 0, 1000},
       false, true, false, true},
      {"ext4, another file of the same name, size and time: told", {EXT4_SUPER_MAGIC}, {EXT4_SUPER_MAGIC, 0, 1},
       false, false, false, true},
  };
  int row = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = folder_ / ("mount" + std::to_string(++row));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const auto database = folder / "helvo.ac";
    WriteRecords(database, {MakeRecord(true, "common", 1)});
    reg::Store store(folder / "registry");
    ACrepository copy;
    copy.Load(database);
    const std::filesystem::path kept = copy.KeepBeside(database);
    ASSERT_EQ(kept, ToolAC::KeptCopyName(database, 1));
    sink.boxes.clear();
    if (c.toldByEarlierVersion) {
      ToolAC::FileStatus was;
      ASSERT_TRUE(mounted(c.first)(kept, &was));
      const std::string told = std::to_string(was.st.st_dev) + ':' + std::to_string(was.st.st_ino) + ':' +
                               std::to_string(was.st.st_size) + ':' + std::to_string(was.st.st_mtim.tv_sec) + '.' +
                               std::to_string(was.st.st_mtim.tv_nsec);
      ASSERT_EQ(store.SetValue(reg::Hive::LocalMachine, ToolAC::kKeptCopiesKey, {kept.string(), reg::kTypeString, told}),
                reg::Status::Ok);
    } else {
      ToolAC::TellKeptCopies(store, database, mounted(c.first));
      ASSERT_EQ(sink.boxes.size(), 1u) << "the kept copy was not told at first";
    }
    if (c.newCopyBetween) {
      ASSERT_TRUE(std::filesystem::remove(kept));
      copy.Add(true, QStringLiteral("added"), 2, copy.Table()[1].elements, 10, 0.15f, 0, 0, 0, 3);
      ASSERT_EQ(copy.KeepBeside(database), kept);
    }
    std::filesystem::path look = database;
    if (c.mountedElsewhere) {
      const std::filesystem::path elsewhere = folder_ / ("elsewhere" + std::to_string(row));
      std::filesystem::create_directory_symlink(folder, elsewhere);
      look = elsewhere / "helvo.ac";
    }
    sink.boxes.clear();
    ToolAC::TellKeptCopies(store, look, mounted(c.again));
    if (!c.toldAgain) {
      EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes[0].text.toStdString());
      continue;
    }
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text,
              System::ComposeMessageWithText(6037, QString::fromStdString((look.parent_path() / kept.filename()).string()), 0).text);
  }
}

// Where the file system gives no file a second name (link(2) refused: EPERM
// on FAT and exFAT, ENOTSUP or ENOSYS on many FUSE and SMB mounts), a kept
// copy still takes the first free name, whole, and never replaces a file.
TEST_F(CopiesTest, KeptCopyWhereHardLinksAreRefused) {
  const struct {
    const char* name;
    int linkError;         // what link(2) fails with; 0: it works
    bool discFullLater;    // every write after the temporary's fails
    int expected;          // KeptCopyName's n of the kept copy; 0: none
  } kCases[] = {
      {"link works: the next free name", 0, false, 2},
      {"link refused with EPERM (FAT, exFAT): the next free name all the same", EPERM, false, 2},
      {"link refused with ENOTSUP (a FUSE mount)", ENOTSUP, false, 2},
      {"link refused with ENOSYS (an SMB mount)", ENOSYS, false, 2},
      {"link refused and the disc full: nothing left, told", EPERM, true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = folder_ / c.name;
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const auto database = folder / "helvo.ac";
    WriteRecords(database, {MakeRecord(true, "common", 1)});
    // An earlier kept copy and the user's own file that looks alike.
    WriteRecords(ToolAC::KeptCopyName(database, 1), {MakeRecord(true, "kept before", 1)});
    WriteRecords(folder / "helvo.ac.unsaved-02", {MakeRecord(true, "mine", 1)});
    const QByteArray before = ReadAll(ToolAC::KeptCopyName(database, 1));
    ToolAC::RecordFileIo io = ToolAC::RecordFileIo::System();
    if (c.linkError != 0) {
      io.link = [error = c.linkError](const char*, const char*) {
        errno = error;
        return -1;
      };
    }
    auto writes = std::make_shared<int>(0);
    if (c.discFullLater) {
      io.write = [writes](int fd, const void* b, size_t n) -> long {
        if (++*writes > 1) {
          errno = ENOSPC;
          return -1;
        }
        return static_cast<long>(::write(fd, b, n));
      };
    }
    ACrepository copy(nullptr, io);
    copy.Load(database);
    copy.Add(true, QStringLiteral("added"), 2, copy.Table()[1].elements, 10, 0.15f, 0, 0, 0, 3);
    sink.boxes.clear();
    const std::filesystem::path kept = copy.KeepBeside(database);
    if (c.expected == 0) {
      EXPECT_TRUE(kept.empty()) << kept;
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(5991))) << sink.boxes[0].text.toStdString();
      EXPECT_EQ(ToolAC::KeptCopies(database), std::vector<std::filesystem::path>{ToolAC::KeptCopyName(database, 1)});
    } else {
      EXPECT_EQ(kept, ToolAC::KeptCopyName(database, c.expected));
      EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"common", "added"}));
      EXPECT_TRUE(sink.boxes.empty());
    }
    // What was there stays as it was; no temporary is left beside them.
    EXPECT_EQ(ReadAll(ToolAC::KeptCopyName(database, 1)), before);
    EXPECT_EQ(NamesIn(folder / "helvo.ac.unsaved-02"), std::set<std::string>{"mine"});
    EXPECT_EQ(NamesIn(database), std::set<std::string>{"common"});
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find(platform::kTemporaryMark), std::string::npos)
          << entry.path();
    }
  }
}

}  // namespace
