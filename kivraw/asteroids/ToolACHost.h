// What the asteroid and comet tool needs of the windows above it: modal
// dialogs, the file and date pickers, the chart's recompute and centring, the
// import dialog and the automatic refresh. The base class does what the
// program does; a host registered with SetToolHost (test support, see
// testsupport/ToolACStandIn.h) answers instead, e.g. to drive the dialogs
// without blocking. The toolbar buttons are the main window's
// (Global::MainWindowServices().SetMainButton).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QDialog;
class QWidget;

namespace ToolAC {

class ToolHost {
 public:
  virtual ~ToolHost() = default;
  // Shows a dialog modally and returns when it is hidden again: exec().
  virtual void RunModal(QDialog& dialog);
  // A save request of the file dialog: accepts a new name, asks no question
  // and adds no suffix; `filters` in Qt's form, the first chosen. Empty when
  // cancelled. Qt's own non-native dialog.
  virtual QString ChooseSaveFile(const QString& start, const QStringList& filters);
  // The date and time picker started on the Julian day `jd` (UT); true and
  // `jd` changed on OK, false and `jd` untouched on Cancel. The main
  // window's picker, owned by `opener`, the window it is opened from.
  virtual bool PickDate(double& jd, QWidget* opener);
  // Global::RecomputeChart with `flag`.
  virtual void RecomputeChart(int16_t flag);
  // View::SetView (radians) then the arrow marker at the centre of the chart.
  virtual void CentreChart(float ra, float dec, float width, float height);
  // The import dialog, shown modally; the caller rebuilds its list after it
  // whatever it did: fmToolACimport.
  virtual void ShowImport(QWidget* owner);
  // The main window's automatic refresh starts counting its period again.
  virtual void RestartAutoRefresh();
};

// Called as one of the tool's dialogs is hidden: the window it stands over
// (its parent's window) becomes the active window at once, when the dialog
// was the active one. The window manager's activation comes later, and a
// box that follows at once (an import's or export's message) would find no
// active window and stand over the main window instead of the tool.
void GiveActivationBack(QWidget& dialog);

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
ToolHost* SetToolHost(ToolHost* host);
// The registered host, else the program's own; never a null reference.
ToolHost& CurrentToolHost();

}  // namespace ToolAC
