#include "mainwindow/DialogCommands.h"

#include <QAction>
#include <QClipboard>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QToolButton>

#include "chart/ChartCompute.h"
#include "chart/ViewState.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "mainwindow/fmAbout.h"
#include "mainwindow/fmMainWindow.h"
#include "printing/Print.h"
#include "settings/ConfigFile.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace DialogCommands {


namespace {

void Hook(fmMainWindow* w, const char* item, const std::function<void()>& command) {
  if (auto* a = w->findChild<QAction*>(QLatin1String(item))) QObject::connect(a, &QAction::triggered, w, command);
}

}  // namespace

FileRequest ConfigFileRequest(bool save) {
  FileRequest r;
  r.save = save;
  r.filters = DialogLogic::QtFileFilters(Messages::Text(948) + QLatin1Char('|') + Messages::Text(949));
  const QString folder = Param::Txt(Param::Config_default_dir);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) r.startFolder = folder;
  return r;
}

void OpenConfigMenuItemClick() {
  const QString path = ChooseFile(ConfigFileRequest(false));
  if (path.isEmpty()) return;
  Param::Txt(Param::Config_default_dir) = DialogLogic::DirectoryPart(path);
  System::LoadConfigFile(path);
}

void SaveConfigMenuItemClick(fmMainWindow* window) {
  const QString path = ChooseFile(ConfigFileRequest(true));
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path)) {
    System::MessageBox box;
    box.title = Messages::Text(952);
    box.text = path + Messages::Text(679);
    box.icon = System::Icon::Warning;
    box.buttons = System::Buttons::YesNo;
    if (System::Show(box) != System::Answer::Yes) return;
  }
  if (window) window->UpdateVariablesBeforeSaving();
  Param::Txt(Param::Config_default_dir) = DialogLogic::DirectoryPart(path);
  System::SaveConfigFile(path);
}

void HelpMenuItemClick() { Help::ShowIndex(); }
void HelpContextClick(int context) { Help::ShowContext(context); }
// There is no maker's page to open: the help page tells how the program
// and its data are brought up to date.
void ProductUpgradesMenuItemClick() { Help::ShowUpgrades(); }

void CopyMenuItemClick(fmMainWindow* window) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  if (window && window->picMap) clipboard->setImage(window->picMap->image());
}

void PrintMenuItemClick(fmMainWindow* window) {
  const bool partial = Param::Int(Param::FullFieldVisible) == 0;
  if (partial) {
    Global::ChartScale.Aspect = 1;
    Global::ComputeChartObjects();
  }
  Print::PrintMap(window ? window->picMap : nullptr);
  if (partial && window) {
    const QSizeF size = window->ChartSizeTwips();
    Global::ComputeChartScale(static_cast<float>(size.width()), static_cast<float>(size.height()));
    Global::ComputeChartObjects();
  }
}

void PageSetupMenuItemClick() { Print::ShowPageSetup(0); }

void Connect(fmMainWindow* w) {
  // With no printer installed the chart is printed into a PDF file named here.
  Print::SetPdfPathChooser([] {
    FileRequest r;
    r.save = true;
    r.filters = QStringList{QStringLiteral("PDF (*.pdf)")};
    return ChooseFile(r);
  });
  Hook(w, "OpenConfigMenuItem", [] { OpenConfigMenuItemClick(); });
  Hook(w, "SaveConfigMenuItem", [w] { SaveConfigMenuItemClick(w); });
  Hook(w, "HelpMenuItem", [] { HelpMenuItemClick(); });
  Hook(w, "HelpMainScreenMenuItem", [] { HelpContextClick(Help::kMainScreen); });
  Hook(w, "HelpMouseKeyboardMenuItem", [] { HelpContextClick(Help::kMouseKeyboard); });
  Hook(w, "HelpSymbolsMenuItem", [] { HelpContextClick(Help::kSymbols); });
  Hook(w, "ProductUpgradesMenuItem", [] { ProductUpgradesMenuItemClick(); });
  Hook(w, "CopyMenuItem", [w] { CopyMenuItemClick(w); });
  Hook(w, "PrintMenuItem", [w] { PrintMenuItemClick(w); });
  Hook(w, "PageSetupMenuItem", [] { PageSetupMenuItemClick(); });
  // The toolbar's field and marker buttons and the legend's "Field:" label
  // trigger these items, so they reach the dialogs through here as well.
  Hook(w, "FieldMenuItem", [] { Dialogs::OpenFieldWindow(); });
  Hook(w, "FieldBordersMenuItem", [] { Dialogs::ShowFieldMarkers(); });
  Hook(w, "MainToolbarMenuItem", [] { Dialogs::ShowToolbarCustomising(); });
  Hook(w, "AboutMenuItem", [] { Dialogs::ShowAbout(); });
  if (auto* open = w->findChild<QToolButton*>(QStringLiteral("open")))
    QObject::connect(open, &QToolButton::clicked, w, [] { OpenConfigMenuItemClick(); });
  if (auto* save = w->findChild<QToolButton*>(QStringLiteral("save")))
    QObject::connect(save, &QToolButton::clicked, w, [w] { SaveConfigMenuItemClick(w); });
}

}  // namespace DialogCommands
