#include "mainwindow/DialogCommands.h"

#include <QClipboard>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include "chart/ChartCompute.h"
#include "chart/NightVisionToggle.h"
#include "chart/ViewState.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "mainwindow/fmAbout.h"
#include "mainwindow/fmMainWindow.h"
#include "printing/Print.h"
#include "settings/Commands.h"
#include "settings/ConfigFile.h"
#include "settings/Entries.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace DialogCommands {


namespace {

// Registers `command` under `item`; it runs while `window` lives.
void On(fmMainWindow* window, const char* item, const std::function<void(fmMainWindow*)>& command) {
  const QPointer<fmMainWindow> w(window);
  Commands::Register(QString::fromLatin1(item), [w, command](const Commands::Context&) {
    if (w) command(w);
  });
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
  // A folder whose file could not be read is no place to start the next
  // dialog in (/proc, a folder just taken away).
  const QString previous = Param::Txt(Param::Config_default_dir);
  Param::Txt(Param::Config_default_dir) = DialogLogic::DirectoryPart(path);
  if (!System::LoadConfigFile(path)) Param::Txt(Param::Config_default_dir) = previous;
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
  // The file holds the folder it is saved to; a folder it could not be
  // saved to is not kept for the next dialog.
  const QString previous = Param::Txt(Param::Config_default_dir);
  Param::Txt(Param::Config_default_dir) = DialogLogic::DirectoryPart(path);
  if (!System::SaveConfigFile(path)) Param::Txt(Param::Config_default_dir) = previous;
}

void HelpMenuItemClick() { Help::ShowIndex(); }
void HelpContextClick(int context) { Help::ShowContext(context); }
// There is no maker's page to open: the help page tells how the program
// and its data are brought up to date.
void ProductUpgradesMenuItemClick() { Help::ShowUpgrades(); }

void CopyMenuItemClick(fmMainWindow* window) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  if (!window || !window->picMap) return;
  // Another program shows the copy as the chart is shown here: at night in
  // its night form, so that pasting it lights no day colours.
  const QImage& chart = window->picMap->image();
  clipboard->setImage(NightVision::NightVisionOn() == -1 ? NightVision::NightPicture(chart, chart.rect()) : chart);
}

void PrintMenuItemClick(fmMainWindow* window) {
  const bool partial = Param::Int(Param::FullFieldVisible) == 0;
  if (partial) {
    Global::ChartScale().Aspect = 1;
    Global::ComputeChartObjects();
  }
  Commands::Enter(Entries::PrintMap, window ? window->picMap : nullptr);
  if (partial && window) {
    const QSizeF size = window->ChartSizeTwips();
    Global::ComputeChartScale(static_cast<float>(size.width()), static_cast<float>(size.height()));
    Global::ComputeChartObjects();
  }
}

void PageSetupMenuItemClick() { Commands::Enter(Entries::ShowPageSetup, int16_t{0}); }

void RegisterCommands(fmMainWindow* window) {
  // With no printer installed the chart is printed into a PDF file named here.
  Print::SetPdfPathChooser([] {
    FileRequest r;
    r.save = true;
    r.filters = QStringList{QStringLiteral("PDF (*.pdf)")};
    return ChooseFile(r);
  });
  On(window, "OpenConfigMenuItem", [](fmMainWindow*) { OpenConfigMenuItemClick(); });
  On(window, "SaveConfigMenuItem", [](fmMainWindow* w) { SaveConfigMenuItemClick(w); });
  On(window, "HelpMenuItem", [](fmMainWindow*) { HelpMenuItemClick(); });
  On(window, "HelpMainScreenMenuItem", [](fmMainWindow*) { HelpContextClick(Help::kMainScreen); });
  On(window, "HelpMouseKeyboardMenuItem", [](fmMainWindow*) { HelpContextClick(Help::kMouseKeyboard); });
  On(window, "HelpSymbolsMenuItem", [](fmMainWindow*) { HelpContextClick(Help::kSymbols); });
  On(window, "ProductUpgradesMenuItem", [](fmMainWindow*) { ProductUpgradesMenuItemClick(); });
  On(window, "CopyMenuItem", [](fmMainWindow* w) { CopyMenuItemClick(w); });
  On(window, "PrintMenuItem", [](fmMainWindow* w) { PrintMenuItemClick(w); });
  On(window, "PageSetupMenuItem", [](fmMainWindow*) { PageSetupMenuItemClick(); });
  On(window, "FieldMenuItem", [](fmMainWindow*) { Dialogs::OpenFieldWindow(); });
  On(window, "FieldBordersMenuItem", [](fmMainWindow*) { Dialogs::ShowFieldMarkers(); });
  On(window, "MainToolbarMenuItem", [](fmMainWindow*) { Dialogs::ShowToolbarCustomising(); });
  On(window, "AboutMenuItem", [](fmMainWindow*) { Dialogs::ShowAbout(); });
}

}  // namespace DialogCommands
