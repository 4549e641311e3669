// The whole start-up of Kivraw, process start to its first chart painted,
// against an empty Qt Widgets main window painted once (bench_startup_empty),
// both started in turn in each iteration as processes of their own on the
// offscreen platform, timed by the wall clock (start-up waits for the disk
// and the loader as much as for the processor). Counter "ratio" = Kivraw /
// the empty window (goal: 1.6 at most).
//
// Kivraw runs the ordinary start of a user who has used it before: settings
// present (the first start's defaults, stored once with the welcome window
// turned off), a private HOME, settings folder and data folder, the shipped
// sky data. KIVRA_EXIT_AFTER_FIRST_CHART=1 makes it end with status 0 once
// the chart has been painted; any other end, or none within the time
// limit, stops the benchmark with an error.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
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
                                               "KIVRA_EXIT_AFTER_FIRST_CHART=", "KIVRA_FIRST_CHART_REPORT="};
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      bool keep = true;
      for (const std::string& name : replaced) keep = keep && entry.rfind(name, 0) != 0;
      if (keep) env_.push_back(entry);
    }
    env_.push_back("HOME=" + home.string());
    env_.push_back("KIVRA_REGISTRY_ROOT=" + registry.string());
    env_.push_back("KIVRA_DATA_HOME=" + data.string());
    env_.push_back("QT_QPA_PLATFORM=offscreen");
    env_.push_back("KIVRA_EXIT_AFTER_FIRST_CHART=1");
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

// Starts `program` and waits for its end: the wall-clock seconds, or a
// negative value when it did not end with status 0 within the time limit.
double SecondsToCleanExit(const char* program) {
  std::vector<char*> env = Folders().Environment();
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, env.data()) != 0) return -1;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = true;
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    ended = poll(&p, 1, kTimeLimitMs) == 1;
    close(pidfd);
  }
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return elapsed.count();
}

void BM_StartupToFirstChart(benchmark::State& state) {
  if (!Folders().Ready()) {
    state.SkipWithError("the private settings could not be made");
    return;
  }
  // Once each before timing: the programs and their libraries in the page cache.
  if (SecondsToCleanExit(KIVRAW_PROGRAM) < 0 || SecondsToCleanExit(EMPTY_WINDOW_PROGRAM) < 0) {
    state.SkipWithError("Kivraw or the empty window did not reach its first paint");
    return;
  }
  double kivraw = 0, empty = 0;
  for (auto _ : state) {
    const double k = SecondsToCleanExit(KIVRAW_PROGRAM);
    const double e = SecondsToCleanExit(EMPTY_WINDOW_PROGRAM);
    if (k < 0 || e < 0) {
      state.SkipWithError(k < 0 ? "Kivraw did not reach its first chart" : "the empty window did not paint");
      return;
    }
    state.SetIterationTime(k);
    kivraw += k;
    empty += e;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["kivraw_ms"] = kivraw / n * 1e3;
  state.counters["empty_ms"] = empty / n * 1e3;
  state.counters["ratio"] = kivraw / empty;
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
