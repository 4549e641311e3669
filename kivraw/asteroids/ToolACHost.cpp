#include "asteroids/ToolACHost.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QScopeGuard>
#include <cmath>

#include "asteroids/fmToolACimport.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/CommonDialogs.h"
#include "settings/HostSlot.h"
#include "settings/MainServices.h"

namespace ToolAC {
namespace {

QString SaveFileDialog(const QString& start, const QStringList& filters) {
  // Owned by the window that asks (the export dialog), which is made the
  // active window again as the file dialog closes: without an owner the
  // file dialog opened behind it, and the window manager's activation comes
  // later, so the question that may follow at once (the file exists) found
  // no active window and stood over the main window, behind the export
  // dialog.
  QWidget* owner = QApplication::activeWindow();
  const auto giveBack = qScopeGuard([owner = QPointer<QWidget>(owner)] {
    if (owner && owner->isVisible()) QApplication::setActiveWindow(owner);
  });
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  CommonDialogs::PrepareFileDialog(dialog, start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

bool PickThroughMainWindow(double& jd, QWidget* opener) {
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  Global::PickedDateTime value;
  value.day = d.day;
  value.month = d.month;
  value.year = d.year;
  value.hour = d.hour;
  value.minute = d.minute;
  value.seconds = d.seconds;
  value.opener = opener;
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

// The program's own host and the one registered in front of it.
Global::HostSlot<ToolHost>& Slot() {
  static Global::HostSlot<ToolHost> slot;
  return slot;
}

}  // namespace

void ToolHost::RunModal(QDialog& dialog) { dialog.exec(); }

QString ToolHost::ChooseSaveFile(const QString& start, const QStringList& filters) {
  return SaveFileDialog(start, filters);
}

bool ToolHost::PickDate(double& jd, QWidget* opener) { return PickThroughMainWindow(jd, opener); }

void ToolHost::RecomputeChart(int16_t flag) { Global::RecomputeChart(flag); }

void ToolHost::CentreChart(float ra, float dec, float width, float height) {
  View::SetView(ra, dec, width, height);
  Global::DrawArrowMarker(Global::ChartScale().CentreX, Global::ChartScale().CentreY);
}

void ToolHost::ShowImport(QWidget* owner) { ShowImportDialog(owner); }

void ToolHost::RestartAutoRefresh() { Tables::RefreshCounter() = 0; }

void GiveActivationBack(QWidget& dialog) {
  QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
  QWidget* active = QApplication::activeWindow();
  if (owner != nullptr && owner->isVisible() && (active == nullptr || active == &dialog)) {
    QApplication::setActiveWindow(owner);
  }
}

ToolHost* SetToolHost(ToolHost* host) { return Slot().Set(host); }

ToolHost& CurrentToolHost() { return Slot().Current(); }

}  // namespace ToolAC
