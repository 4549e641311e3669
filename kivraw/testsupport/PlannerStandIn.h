// Test support: stands in for the dialogs and the desktop around the planner
// (Planner::CurrentPlannerHost()) and for the main window's toolbar buttons
// and Moon picture it reaches (Global::MainWindowServices()). A test sets
// the calls it wants to answer or see (the questions, the file dialogs, the
// page setup and printer, the programs started, the pressed buttons:
// setMainButton, the Moon picture: showMoonPhase); every other call does
// what the program does. While it lives it is the registered host and main
// window.
#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "planner/PlannerSearch.h"
#include "testsupport/MainServicesRelay.h"

namespace testsupport {

class PlannerStandIn final : public Planner::PlannerHost, public MainServicesRelay {
 public:
  std::function<System::Answer(const System::MessageBox& box)> askYesNoCancel;
  std::function<bool()> saveAcDatabase;
  std::function<QString(const QString& filter)> chooseSaveFile;
  std::function<QString(const QString& filter)> chooseOpenFile;
  std::function<bool()> pageSetup;
  std::function<std::unique_ptr<QPrinter>()> makePrinter;
  std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
  std::function<bool(const QString& path)> openDocument;
  std::function<QString(const QString& name)> findProgram;
  std::function<QString()> temporaryFolder;

  PlannerStandIn() : previousHost_(Planner::SetPlannerHost(this)) {}
  ~PlannerStandIn() override { Planner::SetPlannerHost(previousHost_); }
  PlannerStandIn(const PlannerStandIn&) = delete;
  PlannerStandIn& operator=(const PlannerStandIn&) = delete;

  System::Answer AskYesNoCancel(const System::MessageBox& box) override {
    return askYesNoCancel ? askYesNoCancel(box) : PlannerHost::AskYesNoCancel(box);
  }
  bool SaveAcDatabase() override { return saveAcDatabase ? saveAcDatabase() : PlannerHost::SaveAcDatabase(); }
  QString ChooseSaveFile(const QString& filter) override {
    return chooseSaveFile ? chooseSaveFile(filter) : PlannerHost::ChooseSaveFile(filter);
  }
  QString ChooseOpenFile(const QString& filter) override {
    return chooseOpenFile ? chooseOpenFile(filter) : PlannerHost::ChooseOpenFile(filter);
  }
  bool PageSetup() override { return pageSetup ? pageSetup() : PlannerHost::PageSetup(); }
  std::unique_ptr<QPrinter> MakePrinter() override { return makePrinter ? makePrinter() : PlannerHost::MakePrinter(); }
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    return startDetached ? startDetached(program, arguments) : PlannerHost::StartDetached(program, arguments);
  }
  bool OpenDocument(const QString& path) override {
    return openDocument ? openDocument(path) : PlannerHost::OpenDocument(path);
  }
  QString FindProgram(const QString& name) override {
    return findProgram ? findProgram(name) : PlannerHost::FindProgram(name);
  }
  QString TemporaryFolder() override { return temporaryFolder ? temporaryFolder() : PlannerHost::TemporaryFolder(); }

 private:
  Planner::PlannerHost* previousHost_;
};

}  // namespace testsupport
