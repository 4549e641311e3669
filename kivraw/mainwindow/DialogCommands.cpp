#include "mainwindow/DialogCommands.h"

#include <QAction>
#include <QClipboard>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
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

class QtFileChooser : public FileChooser {
 public:
  QString Choose(const FileRequest& r) override {
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The command asks its own question (message 679) and writes the name
    // exactly as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilters(r.filters);
    if (!r.filters.isEmpty()) dialog.selectNameFilter(r.filters.first());
    if (!r.startFolder.isEmpty()) dialog.setDirectory(r.startFolder);
    if (!r.save) dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  }
};

FileChooser*& Installed() {
  static FileChooser* chooser = nullptr;
  return chooser;
}

FileChooser& Current() {
  static QtFileChooser program;
  return Installed() ? *Installed() : program;
}

QString Choose(const FileRequest& r) { return Current().Choose(r); }

}  // namespace

QString ChooseFile(const FileRequest& request) { return Choose(request); }

namespace {

void Hook(fmMainWindow* w, const char* item, const std::function<void()>& command) {
  if (auto* a = w->findChild<QAction*>(QLatin1String(item))) QObject::connect(a, &QAction::triggered, w, command);
}

}  // namespace

int32_t FileChooser::ChooseColor(int32_t start) {
  const QColor initial(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
  if (!chosen.isValid()) return start;
  return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

bool FileChooser::ChooseFont(FontChoice& font) {
  QFont initial(font.name);
  initial.setPointSizeF(font.size > 0 ? font.size : 8);
  initial.setBold(font.bold);
  initial.setItalic(font.italic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), QString(),
                                            QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts);
  if (!ok) return false;
  font.name = chosen.family();
  font.size = static_cast<float>(chosen.pointSizeF());
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  return true;
}

int32_t ChooseColor(int32_t start) { return Current().ChooseColor(start); }

bool ChooseFont(FontChoice& font) { return Current().ChooseFont(font); }

FileChooser* SetFileChooser(FileChooser* chooser) {
  FileChooser* previous = Installed();
  Installed() = chooser;
  return previous;
}

FileRequest ConfigFileRequest(bool save) {
  FileRequest r;
  r.save = save;
  r.filters = DialogLogic::QtFileFilters(Messages::Text(948) + QLatin1Char('|') + Messages::Text(949));
  const QString folder = Param::Txt(Param::Config_default_dir);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) r.startFolder = folder;
  return r;
}

void OpenConfigMenuItemClick() {
  const QString path = Choose(ConfigFileRequest(false));
  if (path.isEmpty()) return;
  Param::Txt(Param::Config_default_dir) = DialogLogic::DirectoryPart(path);
  System::LoadConfigFile(path);
}

void SaveConfigMenuItemClick(fmMainWindow* window) {
  const QString path = Choose(ConfigFileRequest(true));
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
void ProductUpgradesMenuItemClick() { fmAbout::lblWebSiteClick(); }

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
    return Choose(r);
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
