// Test support: stands in for the windows above the asteroid and comet tool
// (ToolAC::CurrentToolHost()) and for the main window's toolbar buttons it
// presses (Global::MainWindowServices()). A test sets the calls it wants to
// answer or see (modal dialogs shown without blocking, the pickers' answers,
// the chart calls, the pressed buttons: setMainButton); every other call
// does what the program does. While it lives it is the registered host and
// main window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "asteroids/ToolACHost.h"
#include "testsupport/MainServicesRelay.h"

namespace testsupport {

class ToolACStandIn final : public ToolAC::ToolHost, public MainServicesRelay {
 public:
  std::function<void(QDialog& dialog)> runModal;
  std::function<QString(const QString& start, const QStringList& filters)> chooseSaveFile;
  std::function<bool(double& jd)> pickDate;
  std::function<void(int16_t flag)> recomputeChart;
  std::function<void(float ra, float dec, float width, float height)> centreChart;
  std::function<void(QWidget* owner)> showImport;
  std::function<void()> restartAutoRefresh;

  ToolACStandIn() : previousHost_(ToolAC::SetToolHost(this)) {}
  ~ToolACStandIn() override { ToolAC::SetToolHost(previousHost_); }
  ToolACStandIn(const ToolACStandIn&) = delete;
  ToolACStandIn& operator=(const ToolACStandIn&) = delete;

  void RunModal(QDialog& dialog) override {
    if (runModal) runModal(dialog);
    else ToolHost::RunModal(dialog);
  }
  QString ChooseSaveFile(const QString& start, const QStringList& filters) override {
    return chooseSaveFile ? chooseSaveFile(start, filters) : ToolHost::ChooseSaveFile(start, filters);
  }
  bool PickDate(double& jd) override { return pickDate ? pickDate(jd) : ToolHost::PickDate(jd); }
  void RecomputeChart(int16_t flag) override {
    if (recomputeChart) recomputeChart(flag);
    else ToolHost::RecomputeChart(flag);
  }
  void CentreChart(float ra, float dec, float width, float height) override {
    if (centreChart) centreChart(ra, dec, width, height);
    else ToolHost::CentreChart(ra, dec, width, height);
  }
  void ShowImport(QWidget* owner) override {
    if (showImport) showImport(owner);
    else ToolHost::ShowImport(owner);
  }
  void RestartAutoRefresh() override {
    if (restartAutoRefresh) restartAutoRefresh();
    else ToolHost::RestartAutoRefresh();
  }

 private:
  ToolAC::ToolHost* previousHost_;
};

}  // namespace testsupport
