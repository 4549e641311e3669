// Writing a file whole: on a real full file system (a small tmpfs filled to
// its last byte) the file before stays byte for byte, no temporary stays,
// and the failure names the file and the system's reason.
#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/files/WholeFile.h"
#include "platform/testsupport/FullFileSystem.h"
#include "ShortTemporaryFolder.h"
#include "ReachableFolder.h"
#include "UnprivilegedUser.h"

namespace {

namespace fs = std::filesystem;
using platform::testsupport::FullFileSystem;

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
std::set<std::string> EntriesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// How much is written and whether a file was there: a short write stays in
// the buffer until the commit (where QSaveFile's commit() of Qt 6.4 lost its
// failed flush), a long one meets the full disc at a block's write.
struct FullDiscCase {
  const char* name;
  size_t bytes;
  bool oldFile;
};
const FullDiscCase kFullDiscCases[] = {
    {"99 bytes over a file: refused at the commit's write", 99, true},
    {"a page over a file", 4096, true},
    {"600 KiB over a file: refused at a block's write", 600 * 1024, true},
    {"99 bytes, no file before: none appears", 99, false},
};

TEST(WholeFileTest, AFullDiscKeepsTheFileBeforeByteForByte) {
  for (const FullDiscCase& c : kFullDiscCases) {
    SCOPED_TRACE(c.name);
    FullFileSystem disc;
    if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
    const fs::path file = disc.Root() / "helvo.ucl";
    const std::string old = "1 /home/anna/cat/a.kivra\r\n0 /home/anna/cat/b.ccc\r\n";
    if (c.oldFile) disc.Put("helvo.ucl", old);
    ASSERT_TRUE(disc.Fill());

    platform::WriteFailure failure;
    errno = 0;
    EXPECT_FALSE(platform::WriteWholeFile(file, std::string(c.bytes, 'n'), &failure));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(failure.error, ENOSPC);
    EXPECT_EQ(failure.file, file);
    EXPECT_EQ(platform::WriteFailureText(failure, file),
              QFile::decodeName(file.c_str()) + QStringLiteral("\r\nNo space left on device"));
    if (c.oldFile) {
      EXPECT_EQ(FileBytes(file), old);
      EXPECT_EQ(EntriesIn(disc.Root()), (std::set<std::string>{".filler", "helvo.ucl"})) << "no temporary stays";
    } else {
      EXPECT_EQ(EntriesIn(disc.Root()), std::set<std::string>{".filler"});
    }
  }
}

// A file written piece by piece (a download): the pieces are taken while
// they fit the buffer, and the failure comes at the latest at the commit.
TEST(WholeFileTest, PiecesOnAFullDiscFailAtTheLatestAtTheCommit) {
  FullFileSystem disc;
  if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
  disc.Put("list.txt", "old list\r\n");
  ASSERT_TRUE(disc.Fill());
  platform::WholeFile out(disc.Root() / "list.txt");
  ASSERT_TRUE(out.Open());
  EXPECT_TRUE(out.Write(std::string(1000, 'x')));
  EXPECT_FALSE(out.Commit());
  EXPECT_EQ(out.Failure().error, ENOSPC);
  EXPECT_FALSE(out.Write("more")) << "nothing is taken after a failure";
  EXPECT_EQ(FileBytes(disc.Root() / "list.txt"), "old list\r\n");
  EXPECT_EQ(EntriesIn(disc.Root()), (std::set<std::string>{".filler", "list.txt"}));
}

// The same writer where there is room: the whole file, the temporary gone.
TEST(WholeFileTest, WithRoomTheFileIsReplacedWhole) {
  FullFileSystem disc(1024 * 1024);
  if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
  disc.Put("list.txt", "old list\r\n");
  const std::string bytes(600 * 1024 + 7, 'n');
  EXPECT_TRUE(platform::WriteWholeFile(disc.Root() / "list.txt", bytes));
  EXPECT_EQ(FileBytes(disc.Root() / "list.txt"), bytes);
  EXPECT_EQ(EntriesIn(disc.Root()), std::set<std::string>{"list.txt"});
}

// Each way a device refuses a write, through the writer's own seam: the
// failure is the first one, the file stays.
TEST(WholeFileTest, ARefusingDeviceKeepsTheFileAndTellsTheFirstReason) {
  struct Case {
    const char* name;
    long answer;  // what the device's write returns
    int error;    // and its errno
    int told;
  };
  const Case cases[] = {
      {"no space", -1, ENOSPC, ENOSPC},
      {"a quota", -1, EDQUOT, EDQUOT},
      {"an input/output error", -1, EIO, EIO},
      {"a write that takes nothing", 0, 0, ENOSPC},
  };
  const fs::path folder = fs::temp_directory_path() / ("kivra-whole-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / "helvo.ref";
    std::ofstream(file, std::ios::binary) << "old";
    platform::WholeFile out(file);
    out.UseSystemWrite([&c](int, const void*, size_t) {
      errno = c.error;
      return c.answer;
    });
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.Write("new contents"));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Failure().error, c.told);
    EXPECT_EQ(FileBytes(file), "old");
    EXPECT_EQ(EntriesIn(folder), std::set<std::string>{"helvo.ref"});
  }
  fs::remove_all(folder);
}

// A folder that cannot be made is named with the reason: a file stands in
// its place.
TEST(WholeFileTest, AFolderThatCannotBeMadeIsNamed) {
  const fs::path folder = fs::temp_directory_path() / ("kivra-whole-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "data") << "a file, not a folder";
  const fs::path file = folder / "data" / "helvo.ref";
  platform::WriteFailure failure;
  EXPECT_FALSE(platform::WriteWholeFile(file, "x", &failure));
  EXPECT_EQ(failure.error, ENOTDIR);
  EXPECT_EQ(platform::WriteFailureReason(failure, file),
            QFile::decodeName((folder / "data").c_str()) + QStringLiteral(": Not a directory"));
  fs::remove_all(folder);
}

using OwnFolder = kivratest::ReachableFolder;

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What the user may not write is not replaced; what he may is. The file or
// the folder that refused is named with the system's reason, and nothing
// is left behind. As an ordinary user (root may write any file).
TEST(WholeFileTest, AFileOrFolderTheUserMayNotWriteIsKeptAndNamed) {
  struct Case {
    const char* name;
    int fileMode;       // -1: no file before
    mode_t folderMode;
    bool linked;        // written through a symbolic link beside it
    bool written;
    const char* named;  // what the failure names: "file" or "folder"
  };
  const Case cases[] = {
      {"a read-only file (0444)", 0444, 0755, false, false, "file"},
      {"a file of no rights at all (0000)", 0000, 0755, false, false, "file"},
      {"a read-only file through a link", 0444, 0755, true, false, "file"},
      {"a writable file in a folder that takes no new file", 0644, 0555, false, false, "folder"},
      {"a new file in a folder that takes no new file", -1, 0555, false, false, "folder"},
      {"a writable file: replaced, its mode kept", 0640, 0755, false, true, ""},
      {"a writable file through a link: the link stays", 0600, 0755, true, true, ""},
      {"a new file", -1, 0755, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnFolder own;
    const fs::path folder = own.Path() / "data";
    fs::create_directory(folder);
    const fs::path file = folder / "planner.ppl";
    const fs::path written = c.linked ? own.Path() / "link.ppl" : file;
    const std::string old = "1 M 31\r\n";
    if (c.fileMode >= 0) std::ofstream(file, std::ios::binary) << old;
    if (c.linked) fs::create_symlink(file, written);
    for (const fs::path& p : {own.Path(), folder, file, written}) {
      if (fs::exists(fs::symlink_status(p))) {
        ASSERT_TRUE(kivratest::AsUnprivilegedUser::Own(p));
      }
    }
    if (c.fileMode >= 0) {
      ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.fileMode)), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

    platform::WriteFailure failure;
    bool ok = false;
    {
      kivratest::AsUnprivilegedUser user;
      ASSERT_TRUE(user.Ready());
      ok = platform::WriteWholeFile(written, "2 M 42\r\n", &failure);
    }
    EXPECT_EQ(ok, c.written);
    if (c.written) {
      EXPECT_EQ(FileBytes(file), "2 M 42\r\n");
      if (c.fileMode >= 0) {
        EXPECT_EQ(ModeOf(file), static_cast<mode_t>(c.fileMode));
      }
    } else {
      EXPECT_EQ(failure.error, EACCES);
      const fs::path named = std::string(c.named) == "file" ? file : folder;
      EXPECT_EQ(failure.file, named);
      EXPECT_EQ(platform::WriteFailureText(failure, written),
                QFile::decodeName(written.c_str()) + QStringLiteral("\r\n") +
                    (named == file ? QString() : QFile::decodeName(folder.c_str()) + QStringLiteral(": ")) +
                    QStringLiteral("Permission denied"));
      if (c.fileMode >= 0) {
        EXPECT_EQ(FileBytes(file), old) << "the file is kept";
        EXPECT_EQ(ModeOf(file), static_cast<mode_t>(c.fileMode));
      } else {
        EXPECT_FALSE(fs::exists(file));
      }
    }
    if (c.linked) {
      EXPECT_TRUE(fs::is_symlink(written)) << "the link stays a link";
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(EntriesIn(folder), c.fileMode >= 0 || c.written ? std::set<std::string>{"planner.ppl"}
                                                               : std::set<std::string>{})
        << "no temporary stays";
  }
}

// Every name the system allows is written: the temporary's name keeps within
// the longest name (255 bytes), whatever the file's. Japanese letters are
// three bytes each in UTF-8, so a cut must keep whole letters.
TEST(WholeFileTest, EveryNameUpToTheSystemsLongestIsWritten) {
  const std::string kan = "\xE8\xA6\xB3", soku = "\xE6\xB8\xAC";  // 観 測
  std::string eighty, eightyThree;
  for (int i = 0; i < 40; ++i) eighty += kan + soku;
  for (int i = 0; i < 83; ++i) eightyThree += kan;
  struct Case {
    const char* name;
    std::string fileName;
  };
  const Case cases[] = {
      {"one letter", "a"},
      {"237 bytes: the longest whose temporary needs no cut", std::string(237, 'n')},
      {"238 bytes: the shortest that needs the cut", std::string(238, 'n')},
      {"250 bytes", std::string(246, 'n') + ".txt"},
      {"255 bytes: the longest the system takes", std::string(251, 'n') + ".txt"},
      {"245 bytes: 80 Japanese letters", eighty + "x.txt"},
      {"255 bytes: 83 Japanese letters, the cut inside a letter moved before it", "x" + eightyThree + "x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.fileName.size(), size_t{255});
    OwnFolder own;
    const fs::path file = own.Path() / c.fileName;
    std::ofstream(file, std::ios::binary) << "old";
    platform::WholeFile out(file);
    ASSERT_TRUE(out.Open()) << std::strerror(out.Failure().error);
    const std::string temporary = fs::path(out.TemporaryName()).filename().string();
    EXPECT_LE(temporary.size(), size_t{255});
    EXPECT_NE(temporary.find(platform::kTemporaryMark), std::string::npos);
    EXPECT_TRUE(QString::fromUtf8(temporary).toUtf8() == QByteArray::fromStdString(temporary))
        << "whole UTF-8 letters";
    EXPECT_TRUE(out.Write("new"));
    EXPECT_TRUE(out.Commit()) << std::strerror(out.Failure().error);
    EXPECT_EQ(FileBytes(file), "new");
    EXPECT_EQ(EntriesIn(own.Path()), std::set<std::string>{c.fileName});

    // A temporary a cut-short write left goes at the next write, however long
    // the name.
    std::string left;
    const int fd = platform::CreateTemporary(file, platform::FileAccess::KeepTarget, left);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_TRUE(platform::WriteWholeFile(file, "newer"));
    EXPECT_EQ(EntriesIn(own.Path()), std::set<std::string>{c.fileName});
  }
}

}  // namespace
