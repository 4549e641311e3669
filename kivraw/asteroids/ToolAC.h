// The asteroid and comet tools: the user's database of orbital elements,
// their places and layer on the chart, the tool window fmToolAC and the
// orbital elements update fmToolACupdate.
#pragma once

#include <sys/stat.h>

#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "asteroids/ACrepository.h"
#include "chart/DrawPicture.h"
#include "helvo/helvo_orbits.h"
#include "helvo/helvo_records.h"

namespace platform::printer {
class Printer;
}
namespace platform::registry {
class Store;
}
namespace System {
class MessageSink;
}

namespace ToolAC {

// ---- module state ---------------------------------------------------------

constexpr int kListCapacity = 2000;
constexpr int kTrajectoryPointCapacity = 1000;

// One trajectory point drawn on the screen chart, for identification.
struct AcTrajectoryPoint {
  int32_t record = 0;  // AcTable index
  double jd = 0;
  float magnitude = kNoValue;  // -1000 none
  float ra = 0, dec = 0;       // radians
  float x = 0, y = 0;          // chart plane
};

struct ModuleState {
  // Created by fmToolAC's load; lives for the whole run.
  std::unique_ptr<ACrepository> repository;
  // The tool window's status line, while the window is loaded.
  RepositoryDisplay* display = nullptr;
  // The tool list: AcTable indices of its lines, and their number.
  std::array<int32_t, kListCapacity> AcListMap{};
  int32_t AcListCount = 0;
  int16_t AcShownKind = 1;  // 1 asteroids, 0 comets
  // Set by every list build; the ephemeris window clears them when it has
  // refilled its object lists (asteroids, comets).
  std::array<int16_t, 2> AcListChanged{};
  // The trajectory points of the last screen drawing, and whether more were
  // drawn than kept.
  std::vector<AcTrajectoryPoint> trajectoryPoints;
  bool trajectoryOverflow = false;

  // fmToolACadd's input and results.
  int16_t AcAddDialogMode = -1;  // -1 add; 0 rename an asteroid; 1 rename a comet
  QString AcAddDialogOldName;
  int32_t AcAddDialogOldNumber = -1;
  int16_t AcAddDialogResult = 0;  // -1 OK with a name, 0 otherwise
  int16_t AcAddDialogAsteroid = -1;
  QString AcAddDialogName;
  int32_t AcAddDialogNumber = -1;

  // The search, scope and sort dialogs: -1 OK, 0 Cancel.
  int16_t AcSearchDialogResult = 0;
  int16_t AcSortDialogResult = 0;
  // Set by the caller before the scope dialog: 1 Clear, 2 Position All,
  // 3 Position None, 4 Trajectory None.
  int16_t AcScopeDialogMode = 1;
  int16_t AcScopeDialogResult = 0;
  // Set on OK: 0 the listed objects, 1 all, 2 all asteroids, 3 all comets.
  int16_t AcScopeChoice = 0;
};
ModuleState& State();

// The repository, loading the tool window hidden (and with it helvo.ac) the
// first time.
ACrepository& Repository();
// The table of the repository.
AcTable& Table();
// The database as the library's records, in database order (record i from
// 1 is element i - 1), for the windows that hand records to the library.
std::vector<::AcRecord> LibraryRecords();
// Where LibraryRecords takes them from instead, when set (tests).
inline std::function<std::vector<::AcRecord>()> LibraryRecordsSource;

// helvo.ac and helvo.act, the record file imports went through before they
// handed their records over in memory, in the writable data folder.
std::filesystem::path DatabasePath();
std::filesystem::path TemporaryPath();
// Removes a helvo.act left behind and the fetched import source left by an
// import that was killed (each as large as the source); done when the module
// loads.
void RemoveLeftImportFiles();

// The library's position calls. The base class asks the library; a test
// registers another with SetLibraryHost (testsupport/ToolACStandIn.h) to
// place the objects where it wants them.
class LibraryHost {
 public:
  virtual ~LibraryHost() = default;
  // ComputeACObjectPosition.
  virtual int16_t Position(int16_t asteroid, int16_t topocentric, const double elements[9], float h, float g,
                           int16_t law, double jd, const ObservingSite* site, double centreRa, double centreDec,
                           double field, double rotation, int16_t mirror, double earthSunDistance,
                           const char* ephemerisPath, float* ra, float* dec, float* x, float* y, float* magnitude,
                           double* distance);
  // The Sun's RA, Dec (radians) and distance (AU) at `jd`; false when the
  // ephemeris file cannot give them.
  virtual bool Sun(double jd, const char* ephemerisPath, double* ra, double* dec, double* distance);
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
LibraryHost* SetLibraryHost(LibraryHost* host);
// The registered host, else the program's own; never a null reference.
LibraryHost& CurrentLibraryHost();

// ---- entries --------------------------------------------------------------

// fmToolAC loaded hidden: the repository is created, helvo.ac read and both
// kinds filtered. Runs once; later calls do nothing.
void LoadToolWindow();
// Places of the shown asteroids and comets for the new chart; nothing while
// the table is empty.
void ComputeChartPositions();
// The asteroid and comet layer of the chart: icons, labels, tails and
// trajectories. Returns 0.
int16_t DrawObjects(Draw::Picture& picture);
// The asteroid and comet layer of the printed chart on `page`, placed with
// Print::PrintGeometry: symbols, names, trajectories and date labels.
void PrintObjects(platform::printer::Printer& page);
// fmToolAC shown modeless; then the kept copies not told yet are told.
void ShowToolAC();
// Tells the user of the kept copies of the database (ACrepository::
// KeepBeside, at an end of a copy of the program that found the database
// written by another) that have not been told yet: one box (6037) naming
// them, at the program's start and when the tool window is opened. Each is
// told once: the key kKeptCopiesKey of `store` remembers the files told, by
// name within the data folder and by what the file system keeps of the file
// across a remount (KeptCopyFacts), so that a later kept copy that takes the
// name of one removed is told again, and the same copy is not, after its
// file system was mounted again or elsewhere. A box answered while the
// program ends by itself (written to the standard error) tells nobody: it
// is told again.
void TellKeptCopies(platform::registry::Store& store, const std::filesystem::path& database);

// What the told list reads of a file: stat(2) and the type of its file
// system (statfs(2)'s f_type, 0 when not known).
struct FileStatus {
  struct stat st {};
  long fileSystem = 0;
};
// Fills `status`; false when the file cannot be reached. Tests stand in for
// a file system mounted again.
using FileStatusReader = std::function<bool(const std::filesystem::path& file, FileStatus* status)>;
bool ReadFileStatus(const std::filesystem::path& file, FileStatus* status);
void TellKeptCopies(platform::registry::Store& store, const std::filesystem::path& database,
                    const FileStatusReader& readStatus);
// What the told list remembers of a kept copy: "2:<size>:<seconds>.<nano-
// seconds>:<inode>". Size and time of the last write are kept by every file
// system (to its own step: 2 s on FAT, 10 ms on exFAT, the server's on NFS
// and SMB) and read back the same after a remount; a new copy is written
// later, so its time differs. The device number is left out (an NFS or
// FUSE home and a USB disc take another one at each mount), and so is the
// inode number where it does not last (FAT and exFAT make one up at each
// mount, FUSE and SMB mounts often too): the inode is empty there.
std::string KeptCopyFacts(const FileStatus& status);
// Whether `told` (KeptCopyFacts of an earlier look, or an earlier version's
// "<device>:<inode>:<size>:<time>") names the file whose facts are `now`.
bool SameKeptCopy(const std::string& told, const std::string& now);
// The same with the program's settings store and database.
void TellKeptCopies();
inline constexpr const char* kKeptCopiesKey = "SOFTWARE\\Kivra\\Kivraw\\AsteroidsKeptCopies";
// fmToolACupdate shown modeless.
void ShowToolACUpdate();
// The "/update_orbel" command line: the update dialog's whole update, then
// the program ends saving the settings.
void RunUpdateAndExit();
// An unattended "/update_orbel" run has nobody to close a box: this sink
// writes every box to standard error and answers it at once (No to a
// question). The program installs it before its start-up when the command
// line asks for the update.
System::MessageSink& UnattendedMessageSink();

// Installs the chart steps and the command-line entry of this folder and
// registers its commands.
void RegisterCommands();

}  // namespace ToolAC
