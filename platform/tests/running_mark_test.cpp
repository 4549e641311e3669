// The running program's mark as Reset sees it from another process: held
// while the program runs, gone when it ends, a crash included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/session/RunningMark.h"

namespace {

using platform::session::RunningMark;
using platform::session::SoleUse;

class RunningMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kivra-running-mark-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// A second process holds the mark, as a running Kivraw does, until told to
// end (`crash`: killed instead of ending).
class MarkingProcess {
 public:
  MarkingProcess(const std::filesystem::path& folder, bool crash) : crash_(crash) {
    if (::pipe(ready_) != 0 || ::pipe(end_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const RunningMark mark(folder);
      const char held = mark.Held() ? '1' : '0';
      if (::write(ready_[1], &held, 1) != 1) ::_exit(2);
      char c;
      while (::read(end_[0], &c, 1) < 0) {
      }
      ::_exit(0);
    }
    char held = 0;
    if (pid_ > 0 && ::read(ready_[0], &held, 1) == 1) held_ = held == '1';
  }
  ~MarkingProcess() { End(); }
  bool Held() const { return held_; }
  void End() {
    if (pid_ <= 0) return;
    if (crash_) {
      ::kill(pid_, SIGKILL);
    } else {
      const char c = 'x';
      (void)!::write(end_[1], &c, 1);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    for (int fd : {ready_[0], ready_[1], end_[0], end_[1]}) ::close(fd);
  }

 private:
  bool crash_;
  pid_t pid_ = -1;
  bool held_ = false;
  int ready_[2] = {-1, -1};
  int end_[2] = {-1, -1};
};

TEST_F(RunningMarkTest, ResetSeesARunningProgramUntilItEnds) {
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "killed" : "ended");
    MarkingProcess program(dir_, crash);
    ASSERT_TRUE(program.Held());
    EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Running);
    {
      // Two programs at once hold the mark together.
      const RunningMark second(dir_);
      EXPECT_TRUE(second.Held());
    }
    EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Running);
    program.End();
    EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Sole);
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / platform::session::kRunningMarkName));
}

// No folder: no program has run with this registry; Reset does not create
// one. The program creates it, readable by the user only.
TEST_F(RunningMarkTest, TheProgramMakesThePrivateFolderResetMakesNone) {
  EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Unknown);
  EXPECT_FALSE(std::filesystem::exists(dir_));
  {
    const RunningMark mark(dir_);
    EXPECT_TRUE(mark.Held());
    EXPECT_EQ(std::filesystem::status(dir_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
  }
  EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Sole);
}

}  // namespace
