// What every test of the offscreen main window starts from: its own settings
// store and data folder, the default settings, no welcome window, and a
// message sink that answers every box without a dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>
#include <memory>

#include "mainwindow/fmMainWindow.h"
#include "platform/registry/Registry.h"
#include "settings/ProgramEnd.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "telescope/fmThc.h"

namespace mainwindowtest {

// Keeps the text of every box; answers Yes to a question when
// `yesToQuestions`, else OK to everything.
class RecordingSink : public System::MessageSink {
 public:
  explicit RecordingSink(bool yesToQuestions = false) : yesToQuestions_(yesToQuestions) {}
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    if (yesToQuestions_ && box.buttons == System::Buttons::YesNo) return System::Answer::Yes;
    return System::Answer::Ok;
  }
  QStringList texts;

 private:
  bool yesToQuestions_;
};

// Points the settings store and the writable data folder into `dir` and
// starts from the default settings with the welcome window off. The hand
// controller lives for the whole process: an earlier main window's exit
// unloads it but leaves it in place (in the program the exit ends the
// process), and the next start-up would then find it and not load it again.
inline void UseFreshSettings(const QTemporaryDir& dir) {
  if (Telescope::HandControllerLoaded()) delete &Telescope::HandController();
  qputenv("KIVRA_REGISTRY_ROOT", dir.filePath("registry").toUtf8());
  qputenv("KIVRA_DATA_HOME", dir.filePath("data").toUtf8());
  MainWindow::AllowWelcomeWindow() = false;
  Param::InitSettingTables(Param::CurrentEnvironment());
  Param::ApplyDefaults();
  Param::Int(Param::Display_welcome_window) = 0;
}

// Stores the settings where the start-up reads them.
inline void StoreSettings() {
  Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
}

// Whether settings were stored where the start-up reads them (the exit
// writes them there).
inline bool SettingsStored() {
  return Param::SettingsStore().KeyExists(platform::registry::Hive::LocalMachine,
                                         Param::SettingsKeyPath().toStdString());
}

// The hand controller drives the ASCOM telescope `telescopeId` (a simulated
// mount) alone, without its sounds, every rate set so that no move warns of
// a missing one.
inline void UseAscomTelescope(const QString& telescopeId) {
  Param::Int(Param::Telescope_type) = 2;
  Param::Txt(Param::Ascom_scope_driver_id) = telescopeId;
  Param::Int(Param::Ascom_use_focuser) = 0;
  Param::Int(Param::Thc_sounds) = 0;
  for (Param::DoubleSetting rate : {Param::Ascom_rate_ra_c_m, Param::Ascom_rate_ra_c, Param::Ascom_rate_ra_p,
                                    Param::Ascom_rate_ra_m, Param::Ascom_rate_de_c_m, Param::Ascom_rate_de_c,
                                    Param::Ascom_rate_de_p, Param::Ascom_rate_de_m}) {
    Param::Dbl(rate) = 1;
  }
}

// The start every main-window test fixture shares: fresh settings in its own
// folder, its messages recorded, its own settings (Configure) stored where
// the start-up reads them. StartWindow makes the window and runs its
// start-up; TearDown closes it and gives the message sink back.
class MainWindowFixture : public ::testing::Test {
 protected:
  explicit MainWindowFixture(bool yesToQuestions = false) : sink_(yesToQuestions) {}
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previous_ = System::SetMessageSink(&sink_);
    UseFreshSettings(dir_);
    Configure();
    StoreSettings();
  }
  void TearDown() override {
    window_.reset();
    System::SetMessageSink(previous_);
    // An end by a signal marks the whole process as ending.
    System::ResetProgramEnd();
  }
  // The fixture's settings, on top of the defaults.
  virtual void Configure() {}
  fmMainWindow& StartWindow() {
    window_ = std::make_unique<fmMainWindow>();
    window_->FormLoad();
    return *window_;
  }
  // A new run of the program in the same process (a table's row): the
  // previous window gone, a program not yet ending, the fixture's settings
  // fresh, and the window started.
  fmMainWindow& StartNewRun() {
    window_.reset();
    System::ResetProgramEnd();
    UseFreshSettings(dir_);
    Configure();
    StoreSettings();
    return StartWindow();
  }
  // The top-level event loop, until the program's exit ends it: its status,
  // or 99 when nothing ends it within `deadlineMs` (the test then fails
  // instead of hanging).
  static int RunTopLoopUntilExit(int deadlineMs) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(deadlineMs);
    return QApplication::exec();
  }

  QTemporaryDir dir_;
  RecordingSink sink_;
  System::MessageSink* previous_ = nullptr;
  std::unique_ptr<fmMainWindow> window_;
};

}  // namespace mainwindowtest
