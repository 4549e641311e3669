/*
 * Supplies the program's own behaviour for the hooks the asteroid and comet tool calls on its
 * surroundings: dialogs, the date picker, toolbar, chart and refresh counter. Hooks::Program fills
 * a table of callables from small lambdas and two helper functions, and CurrentHooks keeps one
 * such table for the whole process. Callers go through that shared table, so replacing a member
 * there changes what later calls do.
 */
#include "asteroids/ToolACHooks.h"

#include <QDialog>
#include <QFileDialog>
#include <cmath>

#include "asteroids/fmToolACimport.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/MainServices.h"

namespace ToolAC {
namespace {

// The overwrite question is switched off, so a caller that minds replacing an existing file has to
// check for it itself. Cancel and an empty selection both give an empty string.
QString SaveFileDialog(const QString& start, const QStringList& filters) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  if (!start.isEmpty()) dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// Converts jd to calendar fields, lets the main window edit them and converts back. jd is assigned
// only after the picker returns true, so Cancel leaves it as it was. Seconds are rounded to whole
// ones: 12.6 would be stored as 13.
bool PickThroughMainWindow(double& jd) {
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  Global::PickedDateTime value;
  value.day = d.day;
  value.month = d.month;
  value.year = d.year;
  value.hour = d.hour;
  value.minute = d.minute;
  value.seconds = d.seconds;
  if (!Global::MainWindowServices().PickDateTime(value)) return false;
  ChartDate out{};
  out.day = value.day;
  out.month = value.month;
  out.year = value.year;
  out.hour = value.hour;
  out.minute = value.minute;
  out.seconds = std::round(value.seconds);
  jd = Date2JulianDay(&out);
  return true;
}

}  // namespace

Hooks Hooks::Program() {
  Hooks h;
  h.runModal = [](QDialog& dialog) { dialog.exec(); };
  h.chooseSaveFile = SaveFileDialog;
  h.pickDate = PickThroughMainWindow;
  h.setToolbarButton = [](const char* key, bool pressed) { Global::MainWindowServices().SetMainButton(key, pressed); };
  h.recomputeChart = [](int16_t flag) { Global::RecomputeChart(flag); };
  h.centreChart = [](float ra, float dec, float width, float height) {
    View::SetView(ra, dec, width, height);
    Global::DrawArrowMarker(Global::ChartScale().CentreX, Global::ChartScale().CentreY);
  };
  h.showImport = [](QWidget* owner) { ShowImportDialog(owner); };
  h.restartAutoRefresh = [] { Tables::RefreshCounter() = 0; };
  return h;
}

// The table is built on the first call and handed out by reference, so a hook assigned through it
// stays in force for later callers.
Hooks& CurrentHooks() {
  static Hooks hooks = Hooks::Program();
  return hooks;
}

}  // namespace ToolAC
