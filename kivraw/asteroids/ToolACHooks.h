// What the asteroid and comet tool needs of the windows above it: modal
// dialogs, the three-button question, the file and date pickers, the chart
// and its toolbar. Each hook has a working default; tests replace them to
// drive the dialogs without blocking, and the main window may install its
// own pickers.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "settings/System.h"

class QDialog;
class QWidget;

namespace ToolAC {

struct Hooks {
  // Shows a dialog modally and returns when it is hidden again. Default:
  // exec().
  std::function<void(QDialog& dialog)> runModal;
  // A save request of the file dialog: accepts a new name, asks no question
  // and adds no suffix; `filters` in Qt's form, the first chosen. Empty when
  // cancelled. Default: the options host's file picker when one is
  // installed, else Qt's own non-native dialog.
  std::function<QString(const QString& start, const QStringList& filters)> chooseSaveFile;
  // The date and time picker started on the Julian day `jd` (UT); true and
  // `jd` changed on OK, false and `jd` untouched on Cancel. Default: the
  // options host's picker.
  std::function<bool(double& jd)> pickDate;
  // The main toolbar button `key` ("ac", "solsyspaths") shown pressed or
  // raised, without running its command. Default: the options host.
  std::function<void(const char* key, bool pressed)> setToolbarButton;
  // Global::RecomputeChart with `flag`.
  std::function<void(int16_t flag)> recomputeChart;
  // View::SetView (radians) then the arrow marker at the centre of the chart.
  std::function<void(float ra, float dec, float width, float height)> centreChart;
  // The import dialog, shown modally; the caller rebuilds its list after it
  // whatever it did. Default: fmToolACimport.
  std::function<void(QWidget* owner)> showImport;
  // The main window's automatic refresh starts counting its period again.
  std::function<void()> restartAutoRefresh;

  static Hooks Program();
};

// The hooks in force; Program() until replaced.
Hooks& CurrentHooks();

}  // namespace ToolAC
