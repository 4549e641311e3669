#include "asteroids/ToolAC.h"

#include <cstdio>
#include <cstring>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QStringList>

#include "asteroids/fmToolAC.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACimport.h"
#include "asteroids/fmToolACupdate.h"
#include "chart/ModuleLayers.h"
#include "platform/files/WholeFile.h"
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

// Whether inode numbers last from one mount to the next on a file system of
// statfs(2)'s type: not on FAT and exFAT (made up at each mount), nor on
// FUSE, SMB and CIFS mounts (often given by the mount, not the file).
bool InodesLast(long fileSystem) {
  switch (static_cast<unsigned long>(fileSystem) & 0xffffffffUL) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0UL:  // not known
      return false;
    default: return true;
  }
}

// The fields of a told value, split at ':'.
std::vector<std::string> ToldFields(const std::string& told) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t colon = told.find(':', start);
    fields.push_back(told.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) return fields;
    start = colon + 1;
  }
}

}  // namespace

bool ReadFileStatus(const std::filesystem::path& file, FileStatus* status) {
  *status = FileStatus{};
  if (::stat(file.c_str(), &status->st) != 0) return false;
  struct statfs fs {};
  if (::statfs(file.c_str(), &fs) == 0) status->fileSystem = static_cast<long>(fs.f_type);
  return true;
}

std::string KeptCopyFacts(const FileStatus& status) {
  const struct stat& st = status.st;
  return "2:" + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
         std::to_string(st.st_mtim.tv_nsec) + ':' + (InodesLast(status.fileSystem) ? std::to_string(st.st_ino) : "");
}

bool SameKeptCopy(const std::string& told, const std::string& now) {
  const std::vector<std::string> n = ToldFields(now);
  const std::vector<std::string> t = ToldFields(told);
  if (n.size() != 4) return false;
  std::string size, time, inode;
  if (t.size() == 4 && t[0] == "2") {
    size = t[1], time = t[2], inode = t[3];
  } else if (t.size() == 4) {
    // An earlier version's "<device>:<inode>:<size>:<time>".
    inode = t[1], size = t[2], time = t[3];
  } else {
    return false;
  }
  // The inode counts only where it lasts, now as when told.
  return size == n[1] && time == n[2] && (n[3].empty() || inode.empty() || inode == n[3]);
}

ModuleState& State() {
  static ModuleState state;
  return state;
}

std::filesystem::path DatabasePath() { return platform::WritableDataFolder() / "helvo.ac"; }
std::filesystem::path TemporaryPath() { return platform::WritableDataFolder() / "helvo.act"; }

void RemoveLeftImportFiles() {
  // One written in the last minute may belong to another copy of the
  // program importing now.
  const auto before = std::filesystem::file_time_type::clock::now() - platform::kStaleTemporaryAge;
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
  TellKeptCopies(store, database, ReadFileStatus);
}

void TellKeptCopies(platform::registry::Store& store, const std::filesystem::path& database,
                    const FileStatusReader& readStatus) {
  namespace reg = platform::registry;
  std::vector<reg::Value> untold;
  QStringList names;
  for (const std::filesystem::path& kept : KeptCopies(database)) {
    FileStatus status;
    if (!readStatus(kept, &status)) continue;
    const std::string facts = KeptCopyFacts(status);
    // Remembered by name within the folder, which a mount elsewhere keeps;
    // an earlier version remembered the whole path.
    const std::string name = kept.filename().string();
    auto told = store.QueryValue(reg::Hive::LocalMachine, kKeptCopiesKey, name);
    if (!told) told = store.QueryValue(reg::Hive::LocalMachine, kKeptCopiesKey, kept.string());
    if (told && SameKeptCopy(told->data, facts)) continue;
    untold.push_back({name, reg::kTypeString, facts});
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
