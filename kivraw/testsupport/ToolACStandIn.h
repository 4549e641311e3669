// Test support: stands in for the windows above the asteroid and comet tool
// (ToolAC::CurrentToolHost()) and for the main window's toolbar buttons it
// presses (Global::MainWindowServices()). A test sets the calls it wants to
// answer or see (modal dialogs shown without blocking, the pickers' answers,
// the chart calls, the pressed buttons: setMainButton); every other call
// does what the program does. While it lives it is the registered host and
// main window. ToolACLibraryStandIn below stands in for the library's
// position calls.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "asteroids/ToolAC.h"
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
  bool PickDate(double& jd, QWidget* opener) override { return pickDate ? pickDate(jd) : ToolHost::PickDate(jd, opener); }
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

// Stands in for the library's position calls of the asteroid and comet tool
// (ToolAC::CurrentLibraryHost()): a test sets the place or the Sun it wants;
// an unset call asks the library. While it lives it is the registered host.
class ToolACLibraryStandIn final : public ToolAC::LibraryHost {
 public:
  std::function<int16_t(int16_t asteroid, int16_t topocentric, const double elements[9], float h, float g,
                        int16_t law, double jd, const ObservingSite* site, double centreRa, double centreDec,
                        double field, double rotation, int16_t mirror, double earthSunDistance,
                        const char* ephemerisPath, float* ra, float* dec, float* x, float* y, float* magnitude,
                        double* distance)>
      position;
  std::function<bool(double jd, const char* ephemerisPath, double* ra, double* dec, double* distance)> sun;

  ToolACLibraryStandIn() : previousHost_(ToolAC::SetLibraryHost(this)) {}
  ~ToolACLibraryStandIn() override { ToolAC::SetLibraryHost(previousHost_); }
  ToolACLibraryStandIn(const ToolACLibraryStandIn&) = delete;
  ToolACLibraryStandIn& operator=(const ToolACLibraryStandIn&) = delete;

  int16_t Position(int16_t asteroid, int16_t topocentric, const double elements[9], float h, float g, int16_t law,
                   double jd, const ObservingSite* site, double centreRa, double centreDec, double field,
                   double rotation, int16_t mirror, double earthSunDistance, const char* ephemerisPath, float* ra,
                   float* dec, float* x, float* y, float* magnitude, double* distance) override {
    if (position) {
      return position(asteroid, topocentric, elements, h, g, law, jd, site, centreRa, centreDec, field, rotation,
                      mirror, earthSunDistance, ephemerisPath, ra, dec, x, y, magnitude, distance);
    }
    return LibraryHost::Position(asteroid, topocentric, elements, h, g, law, jd, site, centreRa, centreDec, field,
                                 rotation, mirror, earthSunDistance, ephemerisPath, ra, dec, x, y, magnitude, distance);
  }
  bool Sun(double jd, const char* ephemerisPath, double* ra, double* dec, double* distance) override {
    return sun ? sun(jd, ephemerisPath, ra, dec, distance) : LibraryHost::Sun(jd, ephemerisPath, ra, dec, distance);
  }

 private:
  ToolAC::LibraryHost* previousHost_;
};

}  // namespace testsupport
