#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "chart/DrawChart.h"
#include "chart/ViewState.h"
#include "mainwindow/MainLogic.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace {

// Answers every box with OK and keeps its text.
class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    return System::Answer::Ok;
  }
  QStringList texts;
};

// A fresh registry and data folder per test, and the settings of a fixed
// site (Paris) and date (2024-01-15 21:00 UT) with the chart on Orion.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qputenv("KIVRA_REGISTRY_ROOT", dir_.filePath("registry").toUtf8());
    qputenv("KIVRA_DATA_HOME", dir_.filePath("data").toUtf8());
    previous_ = System::SetMessageSink(&sink_);
    MainWindow::AllowWelcomeWindow = false;
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    Param::Int(Param::Display_welcome_window) = 0;
    Param::Int(Param::Date_PC_time) = 0;
    Param::Int(Param::Date_day) = 15;
    Param::Int(Param::Date_month) = 1;
    Param::Int(Param::Date_year) = 2024;
    Param::Int(Param::Date_hours) = 21;
    Param::Int(Param::Date_minutes) = 0;
    Param::Int(Param::Predef_loc) = 0;
    Param::Int(Param::Latitude_d) = 48;
    Param::Int(Param::Latitude_m) = 51;
    Param::Int(Param::Latitude_south) = 0;
    Param::Int(Param::Longitude_d) = 2;
    Param::Int(Param::Longitude_m) = 21;
    Param::Int(Param::Longitude_east) = 1;
    Param::Int(Param::Ra_h) = 5;
    Param::Int(Param::Ra_m) = 35;
    Param::Int(Param::De_d) = 0;
    Param::Int(Param::Field_x_d) = 60;
    Param::Int(Param::Field_y_d) = 60;
    Param::Sng(Param::Mainwin_width) = 1000 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 700 * 15.0f;
    Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  }
  void TearDown() override { System::SetMessageSink(previous_); }

  QTemporaryDir dir_;
  RecordingSink sink_;
  System::MessageSink* previous_ = nullptr;
};

TEST_F(MainWindowTest, StartsDrawsAndSavesPlacementOnExit) {
  {
    fmMainWindow window;
    window.FormLoad();
    EXPECT_EQ(window.windowTitle(), Messages::Text(3));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Param::Int(Param::Version_product), 2019);
    window.PaintChartIfPending();
    EXPECT_TRUE(window.LastDrawReport().failedLayer.isEmpty()) << window.LastDrawReport().failedLayer.toStdString();
    const QImage& chart = window.picMap->image();
    ASSERT_FALSE(chart.isNull());
    EXPECT_EQ(chart.format(), QImage::Format_RGB32);

    const QString out = QStringLiteral(KIVRA_BUILD_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(out);
    EXPECT_TRUE(window.grab().save(out + QStringLiteral("/mainwindow.png")));
    EXPECT_TRUE(chart.save(out + QStringLiteral("/chart.png")));

    // Minimised at exit: the normal placement is what is stored.
    window.showMinimized();
    window.PrepareExit();
  }
  Param::ApplyDefaults();
  Param::LoadSettingsFromRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  EXPECT_GE(Param::Sng(Param::Mainwin_width), 200 * 15.0f);
  EXPECT_EQ(Param::Txt(Param::Color_preferences).split(',').size(), 40);
  for (const QString& t : sink_.texts) {
    // Only the boxes of missing data files (the splash picture, the star
    // and outline files while the default data are not installed) may appear.
    EXPECT_TRUE(t.contains("290") || t.contains(Messages::Text(43)) || t.contains(Messages::Text(5846)))
        << t.toStdString();
  }
}

TEST_F(MainWindowTest, OlderVersionWarnsOnce) {
  Param::Int(Param::Version_product) = 1990;
  Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  fmMainWindow window;
  window.FormLoad();
  const auto versionBoxes = [&] {
    return sink_.texts.filter(QStringLiteral("892")).size() + sink_.texts.filter(QStringLiteral("previous version")).size();
  };
  EXPECT_EQ(versionBoxes(), 1);
  sink_.texts.clear();
  // A configuration load writes every setting to the key, then runs the start-up again.
  Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
  window.FormLoad();
  EXPECT_EQ(versionBoxes(), 0);
  window.PrepareExit();
}

}  // namespace
