#include "platform/files/WholeFile.h"
#include "platform/registry/Registry.h"

#include "platform/registry/FileLock.h"
#include "platform/tests/support/NfsLockRule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <iterator>

namespace reg = platform::registry;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("kivra-reg-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
  const std::string key_ = "Software\\Kivra\\Kivra pour Windows\\2.0";
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(RegistryTest, ValuesRoundTripAndNamesIgnoreCase) {
  reg::Store store(root_);
  EXPECT_FALSE(store.KeyExists(reg::Hive::LocalMachine, key_));
  std::string long_value(400, 'x');
  ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, key_,
                            {{"Display_stars", reg::kTypeString, "1"}, {"Color_preferences", reg::kTypeString, long_value}}),
            reg::Status::Ok);
  auto v = store.QueryValue(reg::Hive::LocalMachine, "software\\KIVRA\\kivra pour windows\\2.0", "DISPLAY_STARS");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->data, "1");
  EXPECT_EQ(v->name, "Display_stars");
  EXPECT_EQ(store.QueryValue(reg::Hive::LocalMachine, key_, "Color_preferences")->data, long_value);
  // Replacing by another case keeps one value and its first name.
  ASSERT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"display_STARS", reg::kTypeString, "0"}), reg::Status::Ok);
  auto all = store.Values(reg::Hive::LocalMachine, key_);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Display_stars");
  EXPECT_EQ(all[0].data, "0");
  // The other hive is separate.
  EXPECT_FALSE(store.KeyExists(reg::Hive::ClassesRoot, key_));
}

TEST_F(RegistryTest, FilesAreReadableByTheUserOnly) {
  reg::Store store(root_);
  ASSERT_EQ(store.CreateKey(reg::Hive::LocalMachine, key_), reg::Status::Ok);
  struct stat st {};
  ASSERT_EQ(::stat((root_ / "HKEY_LOCAL_MACHINE.hive").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  ASSERT_EQ(::stat(root_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(RegistryTest, DeleteKeyRemovesOnlyTheLastKey) {
  reg::Store store(root_);
  ASSERT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"A", reg::kTypeString, "1"}), reg::Status::Ok);
  EXPECT_EQ(store.DeleteKey(reg::Hive::LocalMachine, "Software\\Kivra"), reg::Status::HasSubkeys);
  EXPECT_EQ(store.DeleteKey(reg::Hive::LocalMachine, key_), reg::Status::Ok);
  EXPECT_FALSE(store.KeyExists(reg::Hive::LocalMachine, key_));
  EXPECT_TRUE(store.KeyExists(reg::Hive::LocalMachine, "Software\\Kivra\\Kivra pour Windows"));
  EXPECT_EQ(store.DeleteKey(reg::Hive::LocalMachine, key_), reg::Status::NotFound);
}

TEST_F(RegistryTest, SavedKeyRestoresByteIdentical) {
  reg::Store store(root_);
  ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, key_,
                            {{"A", reg::kTypeString, "1"}, {"B", reg::kTypeDword, std::string("\x01\0\0\0", 4)}}),
            reg::Status::Ok);
  const auto file = root_ / "kivra.rpf";
  ASSERT_EQ(store.SaveKey(reg::Hive::LocalMachine, key_, file), reg::Status::Ok);
  const std::string before = ReadAll(root_ / "HKEY_LOCAL_MACHINE.hive");
  ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, key_, {{"A", reg::kTypeString, "2"}, {"C", reg::kTypeString, "x"}}),
            reg::Status::Ok);
  ASSERT_EQ(store.RestoreKey(reg::Hive::LocalMachine, key_, file), reg::Status::Ok);
  EXPECT_EQ(ReadAll(root_ / "HKEY_LOCAL_MACHINE.hive"), before);
}

TEST_F(RegistryTest, DamagedOrForeignSavedKeyIsRefusedAndKeyUntouched) {
  reg::Store store(root_);
  ASSERT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"A", reg::kTypeString, "1"}), reg::Status::Ok);
  const auto file = root_ / "kivra.rpf";
  ASSERT_EQ(store.SaveKey(reg::Hive::LocalMachine, key_, file), reg::Status::Ok);
  const std::string good = ReadAll(file);
  ASSERT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"A", reg::kTypeString, "changed"}), reg::Status::Ok);
  const std::string hive = ReadAll(root_ / "HKEY_LOCAL_MACHINE.hive");

  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x20;
  const Case cases[] = {
      {"one byte changed", flipped},
      {"cut short", good.substr(0, good.size() - 3)},
      {"empty", ""},
      {"not ours", "regf\0\0\0\0 Windows hive bytes"},
      {"trailing bytes", good + "x"},
  };
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(store.RestoreKey(reg::Hive::LocalMachine, key_, file), reg::Status::BadFile) << c.name;
    EXPECT_EQ(ReadAll(root_ / "HKEY_LOCAL_MACHINE.hive"), hive) << c.name;
  }
  std::filesystem::remove(file);
  EXPECT_EQ(store.RestoreKey(reg::Hive::LocalMachine, key_, file), reg::Status::NotFound);
}

TEST_F(RegistryTest, DamagedHiveIsNeverOverwritten) {
  reg::Store store(root_);
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "HKEY_LOCAL_MACHINE.hive", std::ios::binary) << "garbage";
  EXPECT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"A", reg::kTypeString, "1"}), reg::Status::BadFile);
  EXPECT_EQ(ReadAll(root_ / "HKEY_LOCAL_MACHINE.hive"), "garbage");
}

TEST_F(RegistryTest, TwoProgramsWritingAtOnceLoseNothing) {
  // Two processes each set their own values of one key, value by value: the
  // lock makes every reread-apply-replace whole, so all of them remain.
  constexpr int kEach = 150;
  std::filesystem::create_directories(root_);
  const auto writeAll = [this](const char* prefix) {
    reg::Store store(root_);
    for (int i = 0; i < kEach; ++i) {
      if (store.SetValue(reg::Hive::LocalMachine, key_, {prefix + std::to_string(i), reg::kTypeString, "v"}) !=
          reg::Status::Ok) {
        return false;
      }
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(writeAll("child") ? 0 : 1);
  const bool parentOk = writeAll("parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(parentOk);
  EXPECT_EQ(reg::Store(root_).Values(reg::Hive::LocalMachine, key_).size(), size_t{2 * kEach});
}

// The lock the running programs share: taken at once when free; held by
// another (another open of the file: a second process, or this one), a
// bounded wait gives up, an unbounded one waits for the holder to let go.
TEST_F(RegistryTest, FileLockExcludesOtherHoldersAndWaitsOnlyItsBound) {
  std::filesystem::create_directories(root_);
  const std::filesystem::path lockFile = root_ / "helvo.ac.lock";
  struct LockCase {
    const char* name;
    bool heldElsewhere;                                // another holds it when asked
    bool letGoByAnotherProcess;                        // a child holds it, then ends
    std::optional<std::chrono::milliseconds> bound;
    bool taken;
  };
  const LockCase kCases[] = {
      {"free: taken at once, even without waiting", false, false, std::chrono::milliseconds(0), true},
      {"held in this process: the bound passes", true, false, std::chrono::milliseconds(100), false},
      {"held by another process that ends: taken unbounded", false, true, std::nullopt, true},
  };
  for (const LockCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<reg::FileLock> other;
    if (c.heldElsewhere) other.emplace(lockFile);
    // The child holds the lock until it is told to end: however late a
    // loaded machine runs this process, the lock is still held when it is
    // tried without waiting.
    int holding[2] = {-1, -1};
    int ending[2] = {-1, -1};
    pid_t child = -1;
    if (c.letGoByAnotherProcess) {
      ASSERT_EQ(::pipe(holding), 0);
      ASSERT_EQ(::pipe(ending), 0);
      child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const reg::FileLock held(lockFile);
        const char byte = held.Held() ? 1 : 0;
        if (::write(holding[1], &byte, 1) != 1) ::_exit(1);
        char end = 0;
        if (::read(ending[0], &end, 1) != 1) ::_exit(1);
        ::_exit(0);  // the end lets the lock go
      }
      char byte = 0;
      ASSERT_EQ(::read(holding[0], &byte, 1), 1);
      ASSERT_EQ(byte, 1);
      EXPECT_FALSE(reg::FileLock(lockFile, 0600, std::chrono::milliseconds(0)).Held()) << "not excluded";
      // Told to end just before the wait without bound begins.
      const char end = 1;
      ASSERT_EQ(::write(ending[1], &end, 1), 1);
    }
    EXPECT_EQ(reg::FileLock(lockFile, 0600, c.bound).Held(), c.taken);
    if (child > 0) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      for (int fd : {holding[0], holding[1], ending[0], ending[1]}) ::close(fd);
    }
  }
  EXPECT_TRUE(std::filesystem::exists(lockFile)) << "a lock file stays";
}

// Where the file system offers a lock, the lock file takes it: on NFS an
// exclusive lock needs a file open for writing, so the lock file is opened
// for writing, and for reading only when this user may not write it (a lock
// file another user made), which locks on a local file system. A lock not
// taken says why: another holder, a refusal (and that the file was open for
// reading only), a lock file that cannot be opened. The settings store
// takes the same lock for each change and says the same.
TEST_F(RegistryTest, TheLockWorksWhereTheFileSystemOffersOneAndSaysWhyNot) {
  using Kind = reg::LockFailure::Kind;
  struct NfsCase {
    const char* name;
    bool nfs;                // the NFS client's rule on flock
    bool othersLockFile;     // this user may only read the lock file
    bool heldByAnother;      // a child process holds the lock
    bool folderMissing;      // the lock file's folder does not exist
    Kind failure;            // Kind::None: taken
    int error;               // the failure's errno
    bool readOnly;           // the failure says the file was open for reading only
  };
  const NfsCase kCases[] = {
      {"local file system: taken", false, false, false, false, Kind::None, 0, false},
      {"NFS: taken, the lock file open for writing", true, false, false, false, Kind::None, 0, false},
      {"local, another user's lock file: taken, open for reading", false, true, false, false, Kind::None, 0, false},
      {"NFS, another user's lock file: refused, and why", true, true, false, false, Kind::Refused, EBADF, true},
      {"NFS, held by another process: busy", true, false, true, false, Kind::Busy, 0, false},
      {"no folder for the lock file: not opened", true, false, false, true, Kind::Open, ENOENT, false},
  };
  for (const NfsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    const std::filesystem::path lockFile = (c.folderMissing ? root_ / "missing" : root_) / "helvo.ac.lock";
    { std::ofstream touch(root_ / "helvo.ac.lock"); }
    // One pipe each way: the child says it holds the lock, the parent says
    // when it may let go.
    int holding[2] = {-1, -1};
    int letGo[2] = {-1, -1};
    pid_t child = -1;
    if (c.heldByAnother) {
      ASSERT_EQ(::pipe(holding), 0);
      ASSERT_EQ(::pipe(letGo), 0);
      child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const reg::FileLock held(lockFile);
        const char byte = held.Held() ? 1 : 0;
        if (::write(holding[1], &byte, 1) != 1) ::_exit(1);
        char end = 0;
        (void)!::read(letGo[0], &end, 1);
        ::_exit(0);
      }
      char byte = 0;
      ASSERT_EQ(::read(holding[0], &byte, 1), 1);
      ASSERT_EQ(byte, 1);
    }
    {
      std::optional<testsupport::NfsLockRule> nfs;
      if (c.nfs) nfs.emplace();
      if (c.othersLockFile) {
        reg::SetLockFileWriteRefusal([&](const std::filesystem::path& p) { return p == lockFile; });
      }
      const reg::FileLock lock(lockFile, 0600, std::chrono::milliseconds(0));
      reg::SetLockFileWriteRefusal({});
      EXPECT_EQ(lock.Held(), c.failure == Kind::None);
      EXPECT_EQ(lock.Failure().kind, c.failure);
      EXPECT_EQ(lock.Failure().error, c.error);
      if (c.failure != Kind::None) {
        EXPECT_EQ(lock.Failure().readOnly, c.readOnly);
        EXPECT_EQ(lock.Failure().lockFile, lockFile);
      }
    }
    if (child > 0) {
      const char end = 0;
      ASSERT_EQ(::write(letGo[1], &end, 1), 1);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      for (int fd : {holding[0], holding[1], letGo[0], letGo[1]}) ::close(fd);
    }
  }
}

TEST_F(RegistryTest, TheSettingsStoreWritesUnderTheNfsLockRuleAndSaysWhyNot) {
  using Kind = reg::LockFailure::Kind;
  struct StoreCase {
    const char* name;
    bool othersLockFile;
    reg::Status status;
    Kind failure;
  };
  const StoreCase kCases[] = {
      {"the store's own lock file: written", false, reg::Status::Ok, Kind::None},
      {"another user's lock file: not written, refused", true, reg::Status::NotLocked, Kind::Refused},
  };
  for (const StoreCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_);
    reg::Store store(root_);
    ASSERT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"Before", reg::kTypeString, "1"}), reg::Status::Ok);
    const std::string before = ReadAll(store.HiveFile(reg::Hive::LocalMachine));
    const testsupport::NfsLockRule nfs;
    if (c.othersLockFile) reg::SetLockFileWriteRefusal([](const std::filesystem::path&) { return true; });
    EXPECT_EQ(store.SetValue(reg::Hive::LocalMachine, key_, {"After", reg::kTypeString, "2"}), c.status);
    reg::SetLockFileWriteRefusal({});
    EXPECT_EQ(store.LastLockFailure().kind, c.failure);
    EXPECT_EQ(store.QueryValue(reg::Hive::LocalMachine, key_, "After").has_value(), c.status == reg::Status::Ok);
    if (c.status != reg::Status::Ok) {
      EXPECT_EQ(ReadAll(store.HiveFile(reg::Hive::LocalMachine)), before);
    }
  }
}

// Temporaries left by writes that were killed are cleared by the next write
// of the same file; a fresh one (another process writing now), other files'
// and the user's own files that only look alike stay, byte for byte; a
// failed write leaves nothing.
TEST_F(RegistryTest, NextWriteRemovesItsOwnStaleTemporaries) {
  std::filesystem::create_directories(root_);
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  struct TempCase { const char* name; bool stale; bool removed; };
  const TempCase kCases[] = {
      {".HKEY_LOCAL_MACHINE.hive.kivra-tmp-a1B2c3", true, true},    // the hive writer's, killed
      {".HKEY_LOCAL_MACHINE.hive.kivra-tmp-Zz9yY8", false, false},  // being written right now
      {".HKEY_CLASSES_ROOT.hive.kivra-tmp-a1B2c3", true, false},    // another file's
      {".HKEY_LOCAL_MACHINE.hive.kivra-tmp-a1B2c3d", true, false},  // not six characters
      {"HKEY_LOCAL_MACHINE.hive.kivra-tmp-a1B2c3", true, false},    // not hidden
      // The user's own copies, named as people name them: six characters
      // after the name, hidden or not.
      {".HKEY_LOCAL_MACHINE.hive.a1B2c3", true, false},
      {".HKEY_LOCAL_MACHINE.hive.backup", true, false},
      {"HKEY_LOCAL_MACHINE.hive.131226", true, false},
      {".HKEY_LOCAL_MACHINE.hive.old-01", true, false},
  };
  for (const TempCase& c : kCases) {
    std::ofstream(root_ / c.name) << c.name;
    if (c.stale) std::filesystem::last_write_time(root_ / c.name, old);
  }
  ASSERT_EQ(reg::Store(root_).CreateKey(reg::Hive::LocalMachine, key_), reg::Status::Ok);
  for (const TempCase& c : kCases) {
    EXPECT_EQ(std::filesystem::exists(root_ / c.name), !c.removed) << c.name;
    if (!c.removed) {
      EXPECT_EQ(ReadAll(root_ / c.name), c.name);
    }
  }

  // A configuration file written through the same writer.
  const std::filesystem::path ccf = root_ / "sky.ccf";
  for (const char* left : {".sky.ccf.kivra-tmp-Q7w8E9", ".sky.ccf.Q7w8E9", "sky.ccf.2026v1"}) {
    std::ofstream(root_ / left) << left;
    std::filesystem::last_write_time(root_ / left, old);
  }
  ASSERT_TRUE(platform::WriteWholeFile(ccf, "$\n"));
  EXPECT_FALSE(std::filesystem::exists(root_ / ".sky.ccf.kivra-tmp-Q7w8E9"));
  EXPECT_EQ(ReadAll(root_ / ".sky.ccf.Q7w8E9"), ".sky.ccf.Q7w8E9");
  EXPECT_EQ(ReadAll(root_ / "sky.ccf.2026v1"), "sky.ccf.2026v1");

  // A write whose rename fails (a folder stands where the file goes) leaves
  // no temporary of its own.
  const std::filesystem::path blocked = root_ / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_FALSE(platform::WriteWholeFile(blocked, "bytes"));
  for (const auto& entry : std::filesystem::directory_iterator(root_))
    EXPECT_NE(entry.path().filename().string().rfind(".blocked.", 0), 0u) << entry.path();
}

// A file reached through a symbolic link (a configuration kept in a synced
// folder, say) is replaced where it lives: the link stays a link, and the
// file keeps the mode the user gave it; secrets are always user-only, and a
// refused write (the test's fault) leaves the old bytes.
TEST_F(RegistryTest, WriteFollowsALinkAndKeepsTheTargetsMode) {
  namespace fs = std::filesystem;
  fs::create_directories(root_ / "real");
  const fs::path target = root_ / "real" / "night.ccf";
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0640);
  const fs::path link = root_ / "night.ccf";
  fs::create_symlink("real/night.ccf", link);
  // An earlier write killed beside the target is cleared there.
  std::ofstream(root_ / "real" / ".night.ccf.kivra-tmp-a1B2c3") << "partial";
  fs::last_write_time(root_ / "real" / ".night.ccf.kivra-tmp-a1B2c3", fs::file_time_type::clock::now() - std::chrono::hours(1));

  ASSERT_TRUE(platform::WriteWholeFile(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(fs::exists(root_ / "real" / ".night.ccf.kivra-tmp-a1B2c3"));
  EXPECT_EQ(platform::WriteTarget(link), root_ / "real" / "night.ccf");

  const fs::path secrets = root_ / "secrets.hive";
  std::ofstream(secrets) << "x";
  ::chmod(secrets.c_str(), 0644);
  ASSERT_TRUE(platform::WriteWholeFile(secrets, "y", nullptr, platform::FileAccess::UserOnly));
  ASSERT_EQ(::stat(secrets.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  platform::SetWriteFault([&](const fs::path& f) { return f == link; });
  EXPECT_FALSE(platform::WriteWholeFile(link, "refused"));
  EXPECT_TRUE(platform::WriteWholeFile(secrets, "other files still write"));
  platform::SetWriteFault({});
  EXPECT_EQ(ReadAll(target), "new");
}

// A new file gets the mode the user's umask gives, as from any program: a
// saved configuration is readable by the group and the others under the
// usual 022, not by its owner alone. Only the secrets file is the user's
// alone, whatever the umask. A file replaced keeps its own mode.
TEST_F(RegistryTest, NewFilesTakeTheUmaskSecretsStayPrivate) {
  namespace fs = std::filesystem;
  fs::create_directories(root_);
  struct ModeCase {
    const char* name;
    mode_t umask;
    platform::FileAccess access;
    mode_t expected;
  };
  const ModeCase kCases[] = {
      {"the usual umask", 022, platform::FileAccess::KeepTarget, 0644},
      {"a group-only umask", 027, platform::FileAccess::KeepTarget, 0640},
      {"a shared-group umask", 002, platform::FileAccess::KeepTarget, 0664},
      {"a private umask", 077, platform::FileAccess::KeepTarget, 0600},
      {"secrets under the usual umask", 022, platform::FileAccess::UserOnly, 0600},
      {"secrets under an open umask", 0, platform::FileAccess::UserOnly, 0600},
  };
  const mode_t saved = ::umask(022);
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "fresh.ccf";
    fs::remove(file);
    ::umask(c.umask);
    ASSERT_TRUE(platform::WriteWholeFile(file, "$", nullptr, c.access));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
    // Written again, it keeps the mode it has.
    ASSERT_TRUE(platform::WriteWholeFile(file, "$$", nullptr, c.access));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
  }
  ::umask(saved);
}

// The clean-up of killed writes judges each entry by itself (lstat): a
// link that bears a temporary's exact name is not a temporary, whatever it
// points to and however old that is; neither is a folder. The link's target
// stays too.
TEST_F(RegistryTest, CleanUpRemovesOnlyRegularFilesNeverALinkOrWhatItNames) {
  namespace fs = std::filesystem;
  fs::create_directories(root_ / "elsewhere");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const fs::path kept = root_ / "elsewhere" / "notes.txt";
  std::ofstream(kept) << "the user's";
  fs::last_write_time(kept, old);
  struct EntryCase {
    const char* name;
    enum Kind { File, LinkToOldFile, DanglingLink, Folder } kind;
    bool removed;
  };
  const EntryCase kCases[] = {
      {".sky.ccf.kivra-tmp-aaaaaa", EntryCase::File, true},
      {".sky.ccf.kivra-tmp-bbbbbb", EntryCase::LinkToOldFile, false},
      {".sky.ccf.kivra-tmp-cccccc", EntryCase::DanglingLink, false},
      {".sky.ccf.kivra-tmp-dddddd", EntryCase::Folder, false},
  };
  for (const EntryCase& c : kCases) {
    const fs::path entry = root_ / c.name;
    switch (c.kind) {
      case EntryCase::File:
        std::ofstream(entry) << "partial";
        fs::last_write_time(entry, old);
        break;
      case EntryCase::LinkToOldFile: fs::create_symlink(kept, entry); break;
      case EntryCase::DanglingLink: fs::create_symlink(root_ / "nowhere", entry); break;
      case EntryCase::Folder:
        fs::create_directories(entry);
        fs::last_write_time(entry, old);
        break;
    }
  }
  platform::RemoveStaleTemporaries(root_ / "sky.ccf", fs::file_time_type::clock::now() - platform::kStaleTemporaryAge);
  for (const EntryCase& c : kCases) {
    std::error_code ec;
    EXPECT_EQ(fs::symlink_status(root_ / c.name, ec).type() == fs::file_type::not_found, c.removed) << c.name;
  }
  EXPECT_EQ(ReadAll(kept), "the user's");
}

TEST(RegistryFormat, Crc32OfKnownText) {
  // The standard check value of CRC-32/ISO-HDLC.
  EXPECT_EQ(reg::Crc32("123456789"), 0xCBF43926u);
}

}  // namespace
