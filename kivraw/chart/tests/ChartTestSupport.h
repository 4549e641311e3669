// Shared fixture of the chart tests: default settings, recorded message
// boxes and a main-window host that records what the pipeline asks of it.
#pragma once

#include "chart/ChartCompute.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

#include "chart/ChartHost.h"
#include "chart/ChartLists.h"
#include "chart/FieldHistory.h"
#include "chart/ViewState.h"
#include "settings/CatalogChecks.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"

namespace charttest {

class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return answer ? answer(box) : System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;
  // The user's answer to a box (empty: OK).
  std::function<System::Answer(const System::MessageBox&)> answer;
};

class RecordingHost : public Global::ChartHost {
 public:
  QSizeF ChartSizeTwips() const override { return size; }
  QImage* ChartImage() override { return image.isNull() ? nullptr : &image; }
  void RefreshChart() override { ++refreshes; }
  void SetUserCataloguesChecked(bool checked) override { userCataloguesChecked = checked; }
  void SetFieldCommands(bool previous, bool next) override {
    previousEnabled = previous;
    nextEnabled = next;
  }
  void ShowLegend(const Global::LegendTexts& texts) override { legend = texts; }
  void SetMarkerButtonEnabled(int marker, bool enabled) override { markerButtons[marker] = enabled; }
  QImage ArrowPicture() const override { return arrow; }
  QImage TargetPicture() const override { return target; }
  void Beep() override { ++beeps; }

  QSizeF size{9000, 6000};
  QImage image;
  QImage arrow, target;
  int refreshes = 0;
  int beeps = 0;
  bool userCataloguesChecked = true;
  bool previousEnabled = true, nextEnabled = true;
  int markerButtons[3] = {-1, -1, -1};
  Global::LegendTexts legend;
};

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent/kivra/data";
    env.writableData = "/nonexistent/kivra/write";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    previousSink_ = System::SetMessageSink(&sink);
    previousHost_ = Global::SetChartHost(&host);
    Global::AllocateChartLists();
    Global::ViewState() = Global::ViewStateRecord{};
    Global::ChartScale() = Global::ChartScaleRecord{};
    Global::ResetFieldHistory();
    SiteDate::Site() = ObservingSite{0.8527, -0.0407, 100, 0, 1.0};
    SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
    SiteDate::LocalSiderealTime() = 1.2;
    // As after a start-up that found the catalogue folder missing: the
    // solar system computed with every chart stays silent about its file.
    Global::ReportCatalogFileErrors() = 0;
  }
  void TearDown() override {
    System::SetMessageSink(previousSink_);
    Global::SetChartHost(previousHost_);
  }
  // The message numbers of the boxes shown, by their text.
  RecordingSink sink;
  RecordingHost host;

 private:
  System::MessageSink* previousSink_ = nullptr;
  Global::ChartHost* previousHost_ = nullptr;
};

// Sets the view settings of a centre (h m s, d m s) and a field (degrees).
inline void SetViewSettings(int raH, int raM, int raS, int deD, int deM, int deS, int fxD, int fxM,
                            int fxS, int fyD, int fyM, int fyS) {
  using namespace Param;
  Int(Ra_h) = raH, Int(Ra_m) = raM, Int(Ra_s) = raS;
  Int(De_d) = deD, Int(De_m) = deM, Int(De_s) = deS, Int(De_negzero) = 0;
  Int(Field_x_d) = fxD, Int(Field_x_m) = fxM, Int(Field_x_s) = fxS;
  Int(Field_y_d) = fyD, Int(Field_y_m) = fyM, Int(Field_y_s) = fyS;
}

}  // namespace charttest
