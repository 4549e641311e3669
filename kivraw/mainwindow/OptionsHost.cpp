#include "mainwindow/OptionsHost.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "chart/ChartHost.h"
#include "mainwindow/DialogCommands.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/MainInteraction.h"
#include "mainwindow/fmMainWindow.h"
#include "options/Options.h"
#include "options/OptionsHost.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"

namespace {

// Reaches the main window's controls by their object names, set without
// running their commands.
class MainWindowOptionsHost : public Options::Host {
 public:
  void SetMenuChecked(const char* item, bool checked) override {
    if (QAction* a = Action(item)) a->setChecked(checked);
  }
  void SetMainButton(const char* key, bool pressed) override {
    if (QToolButton* b = MainButton(key)) b->setChecked(pressed);
  }
  void SetMainButtonEnabled(const char* key, bool enabled) override {
    if (QToolButton* b = MainButton(key)) b->setEnabled(enabled);
  }
  void SetSecondaryButton(const char* key, bool pressed) override {
    if (QAction* a = Secondary(key)) a->setChecked(pressed);
  }
  void SetSecondaryButtonEnabled(const char* key, bool enabled) override {
    if (QAction* a = Secondary(key)) a->setEnabled(enabled);
  }
  void SetGridTypeEntries(int16_t gridType) override {
    if (QAction* e = Action("gridTypeE")) e->setEnabled(gridType != 0);
    if (QAction* a = Action("gridTypeA")) a->setEnabled(gridType == 0);
  }
  void SetRotationBox(bool fieldMap, const QString& text) override {
    fmMainWindow* w = Window();
    auto* rot = w ? w->findChild<QLineEdit*>(QStringLiteral("txtRot")) : nullptr;
    if (!rot) return;
    rot->setEnabled(fieldMap);
    rot->setText(fieldMap ? text : QString());
    QPalette p = rot->palette();
    p.setColor(QPalette::Base, rot->style()->standardPalette().color(fieldMap ? QPalette::Base : QPalette::Button));
    rot->setPalette(p);
  }
  void SetSolarSystemShown(bool shown) override {
    fmMainWindow* w = Window();
    if (!w) return;
    if (auto* moon = w->findChild<QLabel*>(QStringLiteral("picMoonPhase"))) moon->setVisible(shown);
    if (!shown && w->tmrFastPlanet) w->tmrFastPlanet->stop();
  }
  void SquareFieldChanged(bool /*square*/) override {
    if (fmMainWindow* w = Window()) w->ArrangeLegends();
  }
  void ApplyMainTooltips() override {
    if (MainInteraction* m = CurrentInteraction()) m->ApplyTooltips();
  }
  void SetWheelForwarding(bool on) override {
    fmMainWindow* w = Window();
    if (on) {
      // The chart's own wheel handling sees the wheel first; the hook keeps
      // the rest of the window from scrolling.
      if (w) MouseWheel::HookMainWindow(w, [](int, int, int, int) {});
    } else {
      MouseWheel::UnhookMainWindow(-1);
      MouseWheel::UnhookPictureWindow(-1);
    }
  }
  QString PickFolder(const QString& start) override {
    DirectoryPickerPath = start;
    return Dialogs::ShowDirectoryPicker();
  }
  QString PickFile(const QStringList& filters, const QString& start) override {
    DialogCommands::FileRequest request;
    request.filters = filters;
    request.startFolder = start;
    return DialogCommands::ChooseFile(request);
  }
  bool PickDateTime(Options::PickedDateTime& value) override {
    DateTimePickerData.Day = value.day;
    DateTimePickerData.Month = value.month;
    DateTimePickerData.Year = value.year;
    DateTimePickerData.Hour = value.hour;
    DateTimePickerData.Minute = value.minute;
    DateTimePickerData.Seconds = value.seconds;
    DateTimePickerData.StartFromJulianDate = 0;
    if (Dialogs::ShowDateTimePicker() != 0) return false;
    value.day = DateTimePickerData.Day;
    value.month = DateTimePickerData.Month;
    value.year = DateTimePickerData.Year;
    value.hour = DateTimePickerData.Hour;
    value.minute = DateTimePickerData.Minute;
    value.seconds = DateTimePickerData.Seconds;
    return true;
  }
  QWidget* Owner() override { return Window(); }

 private:
  static fmMainWindow* Window() { return dynamic_cast<fmMainWindow*>(&Global::Host()); }
  static QAction* Action(const char* name) {
    fmMainWindow* w = Window();
    return w ? w->findChild<QAction*>(QLatin1String(name)) : nullptr;
  }
  static QToolButton* MainButton(const char* key) {
    fmMainWindow* w = Window();
    return w && w->tbMain ? w->tbMain->findChild<QToolButton*>(QLatin1String(key)) : nullptr;
  }
  static QAction* Secondary(const char* key) {
    fmMainWindow* w = Window();
    if (!w || !w->tbSecondary) return nullptr;
    for (QAction* a : w->tbSecondary->actions()) {
      if (a->objectName() == QLatin1String(key)) return a;
    }
    return nullptr;
  }
};

}  // namespace

namespace Modules {

void InstallOptions() {
  static MainWindowOptionsHost host;
  Options::SetHost(&host);
  Options::Install();
}

}  // namespace Modules
