// The fixture of the tests that draw the shipped sky data: the chart tests'
// defaults, the screen's colour table, and the data folder; a test is
// skipped when the folder lacks the catalogues.
#pragma once

#include "ChartTestSupport.h"
#include "SkyScenes.h"

namespace skyscenes {

class SkyDataTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    data_ = DataFolder();
    if (!HasSkyData(data_)) GTEST_SKIP() << "no sky data in " << data_.toStdString();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
  }
  QString data_;
};

}  // namespace skyscenes
