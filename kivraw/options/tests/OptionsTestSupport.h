// What the options dialog's tests start from: their own settings store, the
// default settings, a message sink that records every box and a host that
// records what the dialog asks of the main window.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "options/OptionsHost.h"
#include "options/OptionsState.h"
#include "options/fmOptions.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/System.h"

namespace optionstest {

class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes << box;
    return System::Answer::Ok;
  }
  // The message numbers are not kept with the box: tests compare texts.
  QList<System::MessageBox> boxes;
};

class RecordingHost : public Options::Host {
 public:
  void SetMenuChecked(const char* item, bool checked) override {
    calls << QStringLiteral("menu %1 %2").arg(QLatin1String(item)).arg(checked);
  }
  void SetMainButton(const char* key, bool pressed) override {
    calls << QStringLiteral("button %1 %2").arg(QLatin1String(key)).arg(pressed);
  }
  void SquareFieldChanged(bool square) override { calls << QStringLiteral("square %1").arg(square); }
  void SetWheelForwarding(bool on) override { calls << QStringLiteral("wheel %1").arg(on); }
  QString PickFolder(const QString& start) override {
    calls << QStringLiteral("folder %1").arg(start);
    return folderAnswer;
  }
  QString PickFile(const QStringList& filters, const QString& start) override {
    calls << QStringLiteral("file %1 %2").arg(filters.join(QLatin1Char(';')), start);
    return fileAnswer;
  }
  bool PickDateTime(Options::PickedDateTime& value) override {
    picked = value;
    return false;
  }
  QStringList calls;
  QString folderAnswer, fileAnswer;
  Options::PickedDateTime picked;
};

// Records the calls by which the chart follows OK; the info window (0) is
// shown when `infoShown`.
struct ChartRecorder {
  Options::ChartCalls Calls() {
    Options::ChartCalls c;
    const auto rec = [this](const char* n) { return [this, n] { calls << QLatin1String(n); }; };
    c.loadPredefinedSites = rec("sites");
    c.initSolarSystem = rec("solsys");
    c.showHorizonView = rec("horizon");
    c.applyViewSettings = rec("view");
    c.centerOnHorizontal = [this](double, double) { calls << QStringLiteral("centre"); };
    c.computeChartScale = rec("scale");
    c.computeChartObjects = rec("objects");
    c.showLegendCoordinates = rec("legend");
    c.invalidateChart = rec("redraw");
    c.windowVisible = [this](int w) { return w == 0 && infoShown; };
    c.setWindowOnTop = [this](int w, bool on) { calls << QStringLiteral("top %1 %2").arg(w).arg(on); };
    return c;
  }
  QStringList calls;
  bool infoShown = false;
};

// Fresh settings, sink and host for each test; the one dialog of the run
// is hidden and reloaded by the next opening.
class OptionsFixture {
 public:
  OptionsFixture() {
    qputenv("KIVRA_REGISTRY_ROOT", dir.filePath("registry").toUtf8());
    qputenv("KIVRA_DATA_HOME", dir.filePath("data").toUtf8());
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    previousSink = System::SetMessageSink(&sink);
    previousHost = Options::SetHost(&host);
    SiteDate::UpdateObservingSite();
    RecordChart();
  }
  ~OptionsFixture() {
    Options::Dialog().hide();
    Options::SetHost(previousHost);
    System::SetMessageSink(previousSink);
  }
  OptionsFixture(const OptionsFixture&) = delete;
  OptionsFixture& operator=(const OptionsFixture&) = delete;

  // Opens the dialog (without a blocking exec) on `tab`.
  fmOptions& Open(int16_t tab = -1) {
    fmOptions& d = Options::Dialog();
    d.hide();
    d.Prepare(tab);
    d.show();
    d.activateWindow();
    // The offscreen platform does not activate a window shown again by itself.
    if (!d.isActiveWindow()) QApplication::setActiveWindow(&d);
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&d, 2000);
    QApplication::processEvents();
    return d;
  }
  template <typename T>
  T* Find(const char* name) {
    return Options::Dialog().findChild<T*>(QLatin1String(name));
  }
  // Records the calls by which the chart follows OK.
  void RecordChart() { Options::Dialog().SetChartCalls(chartRecorder.Calls()); }
  ChartRecorder chartRecorder;
  QStringList& chart = chartRecorder.calls;

  QStringList Texts() const {
    QStringList t;
    for (const auto& b : sink.boxes) t << b.text;
    return t;
  }

  QTemporaryDir dir;
  RecordingSink sink;
  RecordingHost host;
  System::MessageSink* previousSink = nullptr;
  Options::Host* previousHost = nullptr;
};

}  // namespace optionstest
