// The whole start-up of Kivraw, process start to its first chart painted,
// against an empty Qt Widgets main window painted once (bench_startup_empty),
// both started in turn in each iteration as processes of their own on the
// offscreen platform, timed by the wall clock (start-up waits for the disk
// and the loader as much as for the processor). Counter "ratio" = Kivraw /
// the empty window (goal: 1.6 at most); "cpu_ratio" the same for the
// processes' processor time.
//
// Kivraw runs the ordinary start of a user who has used it before: settings
// present (the first start's defaults, stored once with the welcome window
// turned off), a private HOME, settings folder and data folder, the shipped
// sky data. KIVRA_FIRST_CHART_REPORT makes it write its report and end with
// status 0 once the chart has been painted; any other end, or none within
// the time limit, stops the benchmark with an error.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interleave.h"
#include "platform/registry/Registry.h"
#include "settings/SettingTables.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTimeLimitMs = 30000;

// The private folders and the environment both programs start with.
class StartFolders {
 public:
  StartFolders() {
    if (!dir_.isValid()) return;
    const fs::path root(dir_.path().toStdString());
    const fs::path home = root / "home", registry = root / "registry", data = root / "data";
    for (const fs::path& p : {home, registry, data}) fs::create_directories(p);
    // The settings a first start makes, as the program would store them,
    // with the welcome window turned off as a returning user has it.
    Param::SettingEnvironment env = Param::CurrentEnvironment();
    env.writableData = data;
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    Param::Int(Param::Display_welcome_window) = 0;
    platform::registry::Store store(registry);
    if (!Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath())) return;

    const std::vector<std::string> replaced = {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=",
                                               "KIVRA_REGISTRY_ROOT=", "KIVRA_DATA_HOME=", "QT_QPA_PLATFORM=",
                                               "KIVRA_FIRST_CHART_REPORT="};
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      bool keep = true;
      for (const std::string& name : replaced) keep = keep && entry.rfind(name, 0) != 0;
      if (keep) env_.push_back(entry);
    }
    env_.push_back("HOME=" + home.string());
    env_.push_back("KIVRA_REGISTRY_ROOT=" + registry.string());
    env_.push_back("KIVRA_DATA_HOME=" + data.string());
    // KIVRA_STARTUP_PLATFORM=xcb times both programs on the X server in
    // DISPLAY, as a user starts them; the offscreen one leaves the server out.
    const char* platformName = std::getenv("KIVRA_STARTUP_PLATFORM");
    env_.push_back(std::string("QT_QPA_PLATFORM=") + (platformName && *platformName ? platformName : "offscreen"));
    env_.push_back("KIVRA_FIRST_CHART_REPORT=" + (root / "first-chart.txt").string());
    ready_ = true;
  }
  bool Ready() const { return ready_; }
  std::vector<char*> Environment() {
    std::vector<char*> out;
    for (std::string& e : env_) out.push_back(e.data());
    out.push_back(nullptr);
    return out;
  }

 private:
  QTemporaryDir dir_;
  std::vector<std::string> env_;
  bool ready_ = false;
};

StartFolders& Folders() {
  static StartFolders folders;
  return folders;
}

struct Run {
  double wall = -1;  // seconds; negative when the program did not end with status 0 in time
  double cpu = 0;    // the process's user and system time, seconds
};

// Starts `program` and waits for its end.
Run RunToCleanExit(const char* program) {
  std::vector<char*> env = Folders().Environment();
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, env.data()) != 0) return {};
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = true;
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    ended = poll(&p, 1, kTimeLimitMs) == 1;
    close(pidfd);
  }
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return {elapsed.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The program timed: the build's own Kivraw, or the one named by
// KIVRA_STARTUP_PROGRAM (another build, for a before-and-after comparison).
const char* Kivraw() {
  static const std::string program = [] {
    const char* other = std::getenv("KIVRA_STARTUP_PROGRAM");
    return std::string(other && *other ? other : KIVRAW_PROGRAM);
  }();
  return program.c_str();
}

void BM_StartupToFirstChart(benchmark::State& state) {
  if (!Folders().Ready()) {
    state.SkipWithError("the private settings could not be made");
    return;
  }
  // Once each before timing: the programs and their libraries in the page cache.
  if (RunToCleanExit(Kivraw()).wall < 0 || RunToCleanExit(EMPTY_WINDOW_PROGRAM).wall < 0) {
    state.SkipWithError("Kivraw or the empty window did not reach its first paint");
    return;
  }
  Run kivraw, empty;
  kivraw.wall = empty.wall = 0;
  for (auto _ : state) {
    const Run k = RunToCleanExit(Kivraw());
    const Run e = RunToCleanExit(EMPTY_WINDOW_PROGRAM);
    if (k.wall < 0 || e.wall < 0) {
      state.SkipWithError(k.wall < 0 ? "Kivraw did not reach its first chart" : "the empty window did not paint");
      return;
    }
    state.SetIterationTime(k.wall);
    kivraw.wall += k.wall;
    kivraw.cpu += k.cpu;
    empty.wall += e.wall;
    empty.cpu += e.cpu;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["kivraw_ms"] = kivraw.wall / n * 1e3;
  state.counters["empty_ms"] = empty.wall / n * 1e3;
  state.counters["ratio"] = kivraw.wall / empty.wall;
  // The processor time of both processes: steadier than the wall clock on
  // a busy machine, though it leaves out the waits.
  state.counters["kivraw_cpu_ms"] = kivraw.cpu / n * 1e3;
  state.counters["empty_cpu_ms"] = empty.cpu / n * 1e3;
  state.counters["cpu_ratio"] = kivraw.cpu / empty.cpu;
}
BENCHMARK(BM_StartupToFirstChart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4)->Apply(
    bench::FiveRepetitions);

}  // namespace

int main(int argc, char** argv) {
  // The stored defaults depend on the screen: the offscreen one, as the programs see it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench::RunAll(argc, argv);
}
