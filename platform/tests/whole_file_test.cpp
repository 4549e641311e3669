// Writing a file whole: on a real full file system (a small tmpfs filled to
// its last byte) the file before stays byte for byte, no temporary stays,
// and the failure names the file and the system's reason.
#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/files/WholeFile.h"
#include "platform/testsupport/FullFileSystem.h"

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

}  // namespace
