// The planner search: the Plnr_ settings turned into a search zone and
// limits, and PlannerResults filled with the Sun, Moon, planets, asteroids
// and comets (computed and filtered here) or with RNGC/IC objects (found by
// the library); the planner window's status line.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "helvo/helvo_catalogs.h"
#include "settings/System.h"

class QPrinter;

namespace Planner {

// What the planner needs of the dialogs and the desktop around it. The base
// class does what the program does; a host registered with SetPlannerHost
// (test support, see testsupport/PlannerStandIn.h) answers instead, without
// a modal window. The main toolbar buttons and the Moon phase picture are
// the main window's (Global::MainWindowServices()).
class PlannerHost {
 public:
  virtual ~PlannerHost() = default;
  // A question with Yes, No and Cancel; the answer is Yes, No or Cancel:
  // System::AskYesNoCancel, Yes the default button.
  virtual System::Answer AskYesNoCancel(const System::MessageBox& box);
  // Writes the asteroid and comet database after a search that computed
  // asteroids or comets: the repository's Save to helvo.ac.
  virtual bool SaveAcDatabase();
  // The save and open dialogs with `filter`: the chosen path, empty after
  // Cancel. They ask no question of their own: the common file dialog.
  virtual QString ChooseSaveFile(const QString& filter);
  virtual QString ChooseOpenFile(const QString& filter);
  // The page setup in printing mode: true to print. The printing
  // subsystem's page setup, judged by PageSetupMode afterwards.
  virtual bool PageSetup();
  // The printer the list goes to; nullptr when the user cancelled. The
  // printer chosen in the page setup or, when none is installed, the PDF
  // file the user names.
  virtual std::unique_ptr<QPrinter> MakePrinter();
  // Starts `program` with `arguments` without a shell and without waiting.
  virtual bool StartDetached(const QString& program, const QStringList& arguments);
  // Opens a document with the desktop's default program.
  virtual bool OpenDocument(const QString& path);
  // The full path of a program on the PATH, empty when there is none.
  virtual QString FindProgram(const QString& name);
  // The user's temporary folder (printing writes helvo.plr there).
  virtual QString TemporaryFolder();
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
PlannerHost* SetPlannerHost(PlannerHost* host);
// The registered host, else the program's own; never a null reference.
PlannerHost& CurrentPlannerHost();

// Planner.ShowStatus: the status box of the planner window, repainted at once.
using StatusSink = std::function<void(const QString& text)>;
void SetStatusSink(StatusSink sink);
void ShowStatus(const QString& text);

// Planner.RunSearch: 0 when the search ran to its end, stopped at 2000
// objects or was refused by one of its checks (5494 to 5498, the list then
// unchanged); -1 after Cancel or No to a question that stops it, or when a
// computation failed.
int16_t RunSearch();

// The deep-sky layer question of a search or a load (5511, 5512 or 5513, at
// most one): false after Cancel; Yes switches the layer or catalogue on.
bool AskDeepSkyLayer();

// The search zone of the settings (centre RA, Dec and diameter, radians,
// -1000 each for the whole sky); false after a refusal, already shown.
struct SearchZone {
  float ra = -1000, dec = -1000, diameter = -1000;
};
bool ComputeSearchZone(SearchZone& zone);

// The deep-sky request of the settings and `zone`. The record's folder field
// holds the catalogue folder when it fits its 128 bytes and is left empty
// otherwise: the search takes the folder beside the record, whatever its
// length.
void FillDeepSkyCriteria(PlannerCriteria& criteria, const SearchZone& zone);

// The library's deep-sky search (ComputePlannerRngcicIn: the catalogue folder
// as the file system's bytes, then the request), replaceable by tests.
using RngcicSearch = std::function<int16_t(const char* catalogFolder, const PlannerCriteria* criteria,
                                           PlannerEntry* entries, int32_t* count, int16_t* message)>;
void SetRngcicSearch(RngcicSearch search);

// One solar-system candidate through the shared filters: false when a limit
// drops it; its azimuth and altitude are computed on the way.
struct Limits {
  SearchZone zone;
  float magMin = 1000, magMax = 1000;
  float azMin = -1000, azMax = -1000, altMin = -1000, altMax = -1000;
};
Limits LimitsFromSettings(const SearchZone& zone);
bool PassesLimits(const Limits& limits, double ra, double dec, float magnitude, float& azimuth, float& altitude);

}  // namespace Planner
