#include "asteroids/ToolAC.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QStringList>

#include "asteroids/fmToolAC.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACimport.h"
#include "asteroids/fmToolACupdate.h"
#include "chart/ModuleLayers.h"
#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "settings/CommandLineTargets.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/ProgramEnd.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/WindowRegistry.h"

namespace ToolAC {
namespace {

QPointer<fmToolAC>& ToolWindow() { return WindowRegistry::Slot<fmToolAC>(); }

// "The Asteroids and Comets file could not be replaced while the program
// was ending: the unsaved changes were kept in:"
constexpr int16_t kMsgKeptCopies = 6037;

// The file at `path` as the told list remembers it: a new file of the same
// name differs.
std::string FileIdentity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' +
         std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

ModuleState& State() {
  static ModuleState state;
  return state;
}

std::filesystem::path DatabasePath() { return platform::WritableDataFolder() / "helvo.ac"; }
std::filesystem::path TemporaryPath() { return platform::WritableDataFolder() / "helvo.act"; }

void RemoveLeftImportFiles() {
  // One written in the last minute may belong to another copy of the
  // program importing now.
  const auto before = std::filesystem::file_time_type::clock::now() - platform::registry::kStaleTemporaryAge;
  for (const std::filesystem::path& file : {TemporaryPath(), ImportTemporaryPath()}) {
    // Only a file the program made: a link of that name (and what it points
    // to) or a folder is the user's.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)) || ec) continue;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (!ec && written < before) std::filesystem::remove(file, ec);
  }
}

void LoadToolWindow() {
  if (ToolWindow()) return;
  RemoveLeftImportFiles();
  RemoveLeftExportTemporaries();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* window = new fmToolAC();
  ToolWindow() = window;
  window->FormLoad();
  Global::ToolWindowLoaded(Global::ToolWindow::ToolAC, window, [] {
    if (fmToolAC* w = ToolWindow()) {
      w->FormUnload();
      Global::ToolWindowUnloaded(Global::ToolWindow::ToolAC);
      w->hide();
      w->deleteLater();
      ToolWindow() = nullptr;
    }
  });
}

ACrepository& Repository() {
  ModuleState& s = State();
  if (!s.repository) LoadToolWindow();
  // Without a window (a run without widgets) the table still exists, empty.
  if (!s.repository) s.repository = std::make_unique<ACrepository>();
  return *s.repository;
}

AcTable& Table() { return Repository().Table(); }

std::vector<::AcRecord> LibraryRecords() {
  static_assert(sizeof(::AcRecord) == kAcRecordBytes);
  if (LibraryRecordsSource) return LibraryRecordsSource();
  const AcTable& table = Table();
  std::vector<::AcRecord> records(static_cast<size_t>(table.Count()));
  for (int32_t i = 1; i <= table.Count(); ++i) {
    unsigned char bytes[kAcRecordBytes];
    EncodeRecord(table[i], bytes);
    std::memcpy(&records[static_cast<size_t>(i - 1)], bytes, kAcRecordBytes);
  }
  return records;
}

void ShowToolAC() {
  LoadToolWindow();
  // Also out of the minimised state: a plain show would leave a window the
  // user minimised where it is, its command looking dead.
  if (fmToolAC* w = ToolWindow()) System::ShowInFront(w);
  TellKeptCopies();
}

void TellKeptCopies(platform::registry::Store& store, const std::filesystem::path& database) {
  namespace reg = platform::registry;
  std::vector<reg::Value> untold;
  QStringList names;
  for (const std::filesystem::path& kept : KeptCopies(database)) {
    const std::string identity = FileIdentity(kept);
    const auto told = store.QueryValue(reg::Hive::LocalMachine, kKeptCopiesKey, kept.string());
    if (identity.empty() || (told && told->data == identity)) continue;
    untold.push_back({kept.string(), reg::kTypeString, identity});
    names << QFile::decodeName(kept.c_str());
  }
  if (untold.empty()) return;
  System::Show(System::ComposeMessageWithText(kMsgKeptCopies, names.join(QStringLiteral("\r\n")), 0));
  if (!System::ProgramEnding()) store.SetValues(reg::Hive::LocalMachine, kKeptCopiesKey, untold);
}

void TellKeptCopies() { TellKeptCopies(Param::SettingsStore(), DatabasePath()); }

void ShowToolACUpdate() {
  fmToolACupdate& window = UpdateWindow();
  window.show();
  window.raise();
  window.activateWindow();
}

void RunUpdateAndExit() {
  const int status = RunCommandLineUpdate(WriteToStandardError);
  UpdateExit()(status);
}

void RegisterCommands() {
  Draw::ModuleLayers().computeAsteroidsAndComets = ComputeChartPositions;
  Draw::ModuleLayers().drawAsteroidsAndComets = DrawObjects;
  Draw::ModuleLayers().printAsteroidsAndComets = PrintObjects;
  Commands::RegisterEntry(Entries::ShowToolAC, ShowToolAC);
  Commands::RegisterEntry(Entries::ShowToolACUpdate, ShowToolACUpdate);
  Commands::RegisterEntry(Entries::RunUpdateAndExit, RunUpdateAndExit);
  CommandLine::Targets().runOrbitalElementsUpdate = RunUpdateAndExit;
  Commands::Register(QStringLiteral("ToolACMenuItem"),
                     [](const Commands::Context&) { ShowToolAC(); });
}

}  // namespace ToolAC
