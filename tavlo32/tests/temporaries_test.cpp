// Temporary files of the writers: what an earlier write cut short (a kill, a
// full disc) goes at the next write into the same folder; what another
// program or a write running now keeps there stays. (A write that fails
// removes its own temporary file at once: Pic.WriteErrorReports253AndKeepsOldFile.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "tavlo32.h"

namespace {

using tavlotest::FileExists;
using tavlotest::TempDir;

void Age(const std::string& path, time_t seconds) {
  const time_t then = time(nullptr) - seconds;
  utimbuf times{then, then};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(WriterTemporaries, StaleOnesOfOurPatternGoAtTheNextWrite) {
  TempDir dir;
  struct Leftover {
    const char* name;
    time_t age;  // seconds
    bool removed;
  };
  const Leftover kLeftovers[] = {
      {".tavlo-a1B2c3", 3600, true},    // a write killed an hour ago
      {".tavlo-Zz9Yy8", 86400, true},   // and one a day ago
      {".tavlo-q0w9e8", 0, false},      // a write running now elsewhere
      {".tavlo-abc", 3600, false},      // not a name of our pattern
      {".tavlo-abcdefg", 3600, false},  // nor this one
      {"notes.tavlo-abcdef", 3600, false},
  };
  for (const Leftover& l : kLeftovers) {
    tavlotest::WriteBytes(dir.File(l.name), {1, 2, 3});
    Age(dir.File(l.name), l.age);
  }
  ImageFileInfo info{};
  std::strncpy(info.path, dir.File("out.pic").c_str(), sizeof info.path - 1);
  info.width = 2;
  info.height = 2;
  const std::vector<int16_t> pixels = {1, 2, 3, 4};
  ASSERT_EQ(writepic(&info, pixels.data()), 0);
  for (const Leftover& l : kLeftovers) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(FileExists(dir.File(l.name)), !l.removed);
  }
  EXPECT_TRUE(FileExists(dir.File("out.pic")));
}

}  // namespace
