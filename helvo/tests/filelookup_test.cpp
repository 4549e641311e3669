#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "filelookup.h"
#include "helvo.h"

namespace {

namespace fs = std::filesystem;

// A catalogue folder as it comes from another system: mixed-case names, an
// empty sub-folder.
class LookupFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/helvo_lookup_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
    fs::create_directory(root_ / "Usno");
    fs::create_directory(root_ / "Empty");
    Touch(root_ / "Usno" / "ZONE0001.CAT", "zone");
    Touch(root_ / "Helvo.s00", "sao");
    Touch(root_ / "noext", "x");
    helvo::ClearLookupCache();
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Touch(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Root() const { return root_.string(); }

  fs::path root_;
};

TEST_F(LookupFolder, ResolvesWithoutRegardToCase) {
  EXPECT_EQ(helvo::ResolvePath(Root(), "usno\\zone0001.cat"), Root() + "/Usno/ZONE0001.CAT");
  EXPECT_EQ(helvo::ResolvePath(Root() + "/", "/HELVO.S00"), Root() + "/Helvo.s00");
  EXPECT_EQ(helvo::ResolvePath(Root(), "helvo.s01"), "");
  EXPECT_EQ(helvo::ResolveFullPath(Root() + "\\USNO\\Zone0001.cat"), Root() + "/Usno/ZONE0001.CAT");
}

TEST_F(LookupFolder, PrefersTheExactName) {
  Touch(root_ / "helvo.s00", "exact");
  EXPECT_EQ(helvo::ResolvePath(Root(), "helvo.s00"), Root() + "/helvo.s00");
  EXPECT_EQ(helvo::ResolvePath(Root(), "Helvo.s00"), Root() + "/Helvo.s00");
}

TEST_F(LookupFolder, SeesFilesAddedAfterAListingWasCached) {
  EXPECT_EQ(helvo::ResolvePath(Root(), "HELVO.DSK"), "");
  Touch(root_ / "helvo.dsk", "dsk");
  EXPECT_EQ(helvo::ResolvePath(Root(), "HELVO.DSK"), Root() + "/helvo.dsk");
}

TEST_F(LookupFolder, OpensResolvedFilesOnly) {
  int64_t size = -1;
  const int fd = helvo::OpenResolved(Root(), "usno/zone0001.cat", &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, 4);
  ::close(fd);
  EXPECT_EQ(helvo::OpenResolved(Root(), "usno", &size), -1);  // a folder is not a file
  EXPECT_EQ(helvo::OpenResolved(Root(), "missing.cat", &size), -1);
}

// OpenResolved opens the very file ResolvePath names (or fails where it
// names none or a folder), whichever way the name differs from the file's.
TEST_F(LookupFolder, OpensTheFileTheResolutionNames) {
  Touch(root_ / "Twice.dat", "upper");
  Touch(root_ / "twice.dat", "lower");
  Touch(root_ / "helvo.s01", "real");
  fs::create_symlink(root_ / "gone", root_ / "Helvo.s01");  // sorts before helvo.s01
  struct OpenCase {
    const char* name;
    const char* content;  // nullptr: no file is opened
  };
  const OpenCase cases[] = {
      {"Helvo.s00", "sao"},            // as written
      {"HELVO.S00", "sao"},            // the last name in another case
      {"Usno/ZONE0001.CAT", "zone"},   // as written, in a folder
      {"Usno/zone0001.cat", "zone"},   // folder as written, file not
      {"usno/ZONE0001.CAT", "zone"},   // folder not, file as written
      {"USNO\\Zone0001.Cat", "zone"},  // neither, other separator
      {"twice.dat", "lower"},          // the exact name before a folded one
      {"TWICE.DAT", "upper"},          // the first folded name in order
      {"Helvo.s01", nullptr},          // a dangling link, as the resolution finds it
      {"HELVO.S01", nullptr},          // whose name comes first folded
      {"missing.cat", nullptr},
      {"Usno/missing.cat", nullptr},
      {"Nowhere/ZONE0001.CAT", nullptr},
      {"Usno", nullptr},               // a folder is not a file
      {"Usno/", nullptr},
      {"Usno/.", nullptr},
  };
  for (int round = 0; round < 2; ++round) {  // the second with the listings cached
    for (const OpenCase& c : cases) {
      SCOPED_TRACE(c.name);
      int64_t size = -1;
      const int fd = helvo::OpenResolved(Root(), c.name, &size);
      if (c.content == nullptr) {
        EXPECT_EQ(fd, -1);
        if (fd >= 0) ::close(fd);
        continue;
      }
      ASSERT_GE(fd, 0);
      std::string text(static_cast<size_t>(size), '\0');
      EXPECT_EQ(::read(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      EXPECT_EQ(text, c.content);
      struct stat opened {}, named {};
      ASSERT_EQ(::fstat(fd, &opened), 0);
      ::close(fd);
      const std::string path = helvo::ResolvePath(Root(), c.name);
      ASSERT_EQ(::stat(path.c_str(), &named), 0) << path;
      EXPECT_EQ(opened.st_ino, named.st_ino) << path;
    }
  }
  // A file given its exact name after the folder's listing was cached.
  Touch(root_ / "Usno" / "late.cat", "late");
  int64_t size = -1;
  const int fd = helvo::OpenResolved(Root(), "Usno/late.cat", &size);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(size, 4);
  if (fd >= 0) ::close(fd);
}

// Reads the file OpenResolved opens for `name`; "" when it opens none.
std::string ContentOpened(const std::string& folder, const char* name) {
  int64_t size = -1;
  const int fd = helvo::OpenResolved(folder, name, &size);
  if (fd < 0) return "";
  std::string text(static_cast<size_t>(size), '\0');
  const ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  return got == size ? text : "(short read)";
}

// Gives a folder a modification time long past, as a catalogue folder has
// that nobody has touched for a while.
void AgeFolder(const fs::path& folder) {
  struct timespec times[2];
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &times[0]), 0);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// A name found by its case-folded match is taken from the folder's listing
// alone once the listing was read well after the folder's last change; the
// file of the exact name still wins as soon as the folder holds one,
// whether that change is seen at once or after it, too, has aged.
TEST_F(LookupFolder, ANameFoundFoldedFollowsTheFolderAsItChanges) {
  AgeFolder(root_);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "sao") << round;
  }
  // The exact name added, and the change aged before the name is opened.
  Touch(root_ / "helvo.s00", "exact");  // sorts after Helvo.s00
  AgeFolder(root_);
  EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "exact");
  EXPECT_EQ(ContentOpened(Root(), "HELVO.S00"), "sao");  // the first folded name in order
  // Taken away: the folded name again, at once and once aged.
  fs::remove(root_ / "helvo.s00");
  EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "sao");
  AgeFolder(root_);
  EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "sao");
  // Added again and opened at once.
  Touch(root_ / "helvo.s00", "exact again");
  EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "exact again");
  fs::remove(root_ / "helvo.s00");
  fs::remove(root_ / "Helvo.s00");
  AgeFolder(root_);
  EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "");
}

// Inside a round the folder is looked at once, so a change made during the
// round may go unseen there; once the outermost round is over, every change
// is seen again, also by a round that follows.
TEST_F(LookupFolder, ARoundTakesTheFolderAsItWasOnlyWhileItLasts) {
  {
    const helvo::LookupRound round;
    EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "sao");
    {
      const helvo::LookupRound inner;
      EXPECT_EQ(ContentOpened(Root(), "HELVO.S00"), "sao");
    }
    EXPECT_EQ(ContentOpened(Root(), "USNO/zone0001.cat"), "zone");
  }
  fs::rename(root_ / "Helvo.s00", root_ / "HELVO.s00");
  Touch(root_ / "Usno" / "zone0001.cat", "exact");
  EXPECT_EQ(ContentOpened(Root(), "Helvo.S00"), "sao");
  const helvo::LookupRound round;
  EXPECT_EQ(ContentOpened(Root(), "helvo.s00"), "sao");
  EXPECT_EQ(ContentOpened(Root(), "USNO/zone0001.cat"), "exact");
  EXPECT_EQ(helvo::ResolvePath(Root(), "HELVO.S00"), Root() + "/HELVO.s00");
}

struct PathCase {
  const char* name;
  const char* relative;  // appended to the folder; "" is the folder itself
  int16_t expected;
};

// The Windows meaning of a directory-search pattern.
const PathCase kPathCases[] = {
    {"folder with *.*", "\\*.*", 1},
    {"folder with /*.*", "/*.*", 1},
    {"empty folder with *.*", "\\Empty\\*.*", 1},
    {"empty folder, other case", "/empty/*.*", 1},
    {"missing folder with *.*", "\\Missing\\*.*", 0},
    {"*.cat without regard to case", "/USNO/*.cat", 1},
    {"no match in a folder", "/Usno/*.xyz", 0},
    {"? wildcard", "/Usno/zone000?.CAT", 1},
    {"name without a dot matches *.", "/noext*.", 1},
    {"plain file, other case", "/helvo.S00", 1},
    {"plain folder", "/usno", 1},
    {"missing file", "/helvo.s23", 0},
};

TEST_F(LookupFolder, CheckValidPath) {
  for (const auto& c : kPathCases) {
    const std::string path = Root() + c.relative;
    EXPECT_EQ(CheckValidPath(path.c_str()), c.expected) << c.name;
  }
  EXPECT_EQ(CheckValidPath(""), 0);
  EXPECT_EQ(CheckValidPath(nullptr), 0);
}

}  // namespace
