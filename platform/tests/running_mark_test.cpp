// The running program's mark as Reset sees it from another process: held
// while the program runs, gone when it ends, a crash included.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/session/RunningMark.h"

namespace {

using platform::session::MarkOpen;
using platform::session::OpenMarkFile;
using platform::session::RunningMark;
using platform::session::SoleUse;

// The mark's file as a run under another user left it: this one may read it
// but not write it. Injected, as the tests run as root, whom no mode keeps
// from writing.
int OpenReadableOnly(const char* path, int flags, mode_t mode) {
  if ((flags & O_ACCMODE) != O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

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
  MarkingProcess(const std::filesystem::path& folder, bool crash, MarkOpen openFile = OpenMarkFile)
      : crash_(crash) {
    if (::pipe(ready_) != 0 || ::pipe(end_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const RunningMark mark(folder, openFile);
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

// A mark file the user may read but not write (left by a run under another
// user in the same folder) once left the program unmarked, and Reset then
// changed the settings the program wrote back at its exit. The program
// holds it and Reset sees it, the file there already or made by this run.
TEST_F(RunningMarkTest, AMarkThatCannotBeWrittenStillMarksTheRunningProgram) {
  struct Case {
    const char* name;
    bool fileThere;
    bool crash;
  };
  const Case kCases[] = {
      {"left by another run, program ends", true, false},
      {"left by another run, program killed", true, true},
      {"made by this run", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    if (c.fileThere) {
      const RunningMark earlier(dir_);
      ASSERT_TRUE(earlier.Held());
    }
    ASSERT_EQ(std::filesystem::exists(dir_ / platform::session::kRunningMarkName), c.fileThere);
    MarkingProcess program(dir_, c.crash, OpenReadableOnly);
    ASSERT_TRUE(program.Held());
    EXPECT_EQ(SoleUse(dir_, OpenReadableOnly).Result(), SoleUse::State::Running);
    EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Running);
    program.End();
    EXPECT_EQ(SoleUse(dir_, OpenReadableOnly).Result(), SoleUse::State::Sole);
    EXPECT_TRUE(std::filesystem::exists(dir_ / platform::session::kRunningMarkName));
  }
}

// A second process holds the mark alone, as Reset does while it changes
// the key, until told to let go.
class ResetProcess {
 public:
  explicit ResetProcess(const std::filesystem::path& folder) {
    if (::pipe(ready_) != 0 || ::pipe(end_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const SoleUse sole(folder);
      const char held = sole.Result() == SoleUse::State::Sole ? '1' : '0';
      if (::write(ready_[1], &held, 1) != 1) ::_exit(2);
      char c;
      while (::read(end_[0], &c, 1) < 0) {
      }
      ::_exit(0);
    }
    char held = 0;
    if (pid_ > 0 && ::read(ready_[0], &held, 1) == 1) sole_ = held == '1';
  }
  ~ResetProcess() { LetGo(); }
  bool Sole() const { return sole_; }
  void LetGo() {
    if (pid_ <= 0) return;
    const char c = 'x';
    (void)!::write(end_[1], &c, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    for (int fd : {ready_[0], ready_[1], end_[0], end_[1]}) ::close(fd);
  }

 private:
  pid_t pid_ = -1;
  bool sole_ = false;
  int ready_[2] = {-1, -1};
  int end_[2] = {-1, -1};
};

// A start while Reset holds the mark alone waits through the wait it is
// given, asking without blocking: marked once Reset lets go; a wait given
// up (the user's Cancel, its bound) leaves it unmarked and says so, and the
// program must not start. A start with nobody holding the mark alone, or
// with other programs holding it too, asks the wait nothing.
TEST_F(RunningMarkTest, AStartWhileResetHoldsTheMarkWaitsThroughItsWait) {
  enum class Holder { None, Program, Reset };
  const struct {
    const char* name;
    Holder holder;
    bool giveUp;     // the wait gives up after its first try
    bool held;
    bool waited;     // the wait was asked
  } kCases[] = {
      {"nobody: marked, no wait", Holder::None, false, true, false},
      {"a running program: marked together, no wait", Holder::Program, false, true, false},
      {"Reset, let go during the wait: marked", Holder::Reset, false, true, true},
      {"Reset, the wait given up: not marked, waited in vain", Holder::Reset, true, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(dir_);
    std::optional<MarkingProcess> program;
    std::optional<ResetProcess> reset;
    if (c.holder == Holder::Program) {
      program.emplace(dir_, false);
      ASSERT_TRUE(program->Held());
    } else if (c.holder == Holder::Reset) {
      reset.emplace(dir_);
      ASSERT_TRUE(reset->Sole());
    }
    bool asked = false;
    const auto wait = [&](const std::function<bool()>& tryLock) {
      asked = true;
      if (tryLock()) return true;
      if (c.giveUp) return false;
      reset->LetGo();
      // Let go: the lock is free for the next try.
      return tryLock();
    };
    {
      const RunningMark mark(dir_, OpenMarkFile, wait);
      EXPECT_EQ(mark.Held(), c.held);
      EXPECT_EQ(mark.WaitedInVain(), !c.held);
      EXPECT_EQ(asked, c.waited);
      if (c.held) {
        EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Running);
      }
    }
    reset.reset();
    program.reset();
    EXPECT_EQ(SoleUse(dir_).Result(), SoleUse::State::Sole) << "the mark is left held";
  }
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
