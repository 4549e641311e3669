/*
 * Lets the options dialog act on the main window without knowing its class. Calls for shared
 * controls pass straight to the main window's services; the others look up the window and then the
 * control by object name, and do nothing when either is missing. The window is looked up afresh on
 * each call, so the host keeps no pointer to it and holds no state of its own. The file and folder
 * pickers are reached through the same object.
 */
#include "mainwindow/OptionsHost.h"

#include <QAction>
#include <QMenu>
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

// What the options dialog asks of the main window: the controls shared with
// the other subsystems through the main window's services, the rest of its
// controls by their object names, set without running their commands.
class MainWindowOptionsHost : public Options::Host {
 public:
  void SetMenuChecked(const char* item, bool checked) override { Main().SetMenuChecked(item, checked); }
  void SetMainButton(const char* key, bool pressed) override { Main().SetMainButton(key, pressed); }
  void SetMainButtonEnabled(const char* key, bool enabled) override {
    fmMainWindow* w = Window();
    if (QToolButton* b = w && w->tbMain ? w->tbMain->findChild<QToolButton*>(QLatin1String(key)) : nullptr) {
      b->setEnabled(enabled);
    }
  }
  void SetSecondaryButton(const char* key, bool pressed) override {
    // setChecked() does not emit triggered(), the signal the secondary toolbar's commands are
    // connected to, so the dialog can set the button without starting SecondaryToolbarClick.
    if (QAction* a = Secondary(key)) a->setChecked(pressed);
  }
  void SetSecondaryButtonEnabled(const char* key, bool enabled) override {
    Main().SetSecondaryButtonEnabled(key, enabled);
  }
  // Leaves only the other type open to choice: for grid type 0 the E entry is disabled and the A
  // entry enabled.
  void SetGridTypeEntries(int16_t gridType) override {
    if (QAction* e = Action("gridTypeE")) e->setEnabled(gridType != 0);
    if (QAction* a = Action("gridTypeA")) a->setEnabled(gridType == 0);
  }
  void SetRotationBox(bool fieldMap, const QString& text) override { Main().SetRotationBox(fieldMap, text); }
  void SetSolarSystemShown(bool shown) override {
    fmMainWindow* w = Window();
    if (!w) return;
    w->ShowMoonPhase(shown);
    // Hiding the solar system stops the timer; showing it again does not start it here.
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
      // Turning forwarding off releases the picture window's hook too, although turning it on sets
      // only the main window's.
      MouseWheel::UnhookMainWindow(-1);
      MouseWheel::UnhookPictureWindow(-1);
    }
  }
  QString PickFolder(const QString& start) override {
    // The picker takes its starting folder from this shared path, so it has to be set before the
    // dialog opens.
    DirectoryPickerPath() = start;
    return Dialogs::ShowDirectoryPicker();
  }
  QString PickFile(const QStringList& filters, const QString& start) override {
    DialogCommands::FileRequest request;
    request.filters = filters;
    request.startFolder = start;
    return DialogCommands::ChooseFile(request);
  }
  bool PickDateTime(Options::PickedDateTime& value) override { return Main().PickDateTime(value); }
  QWidget* Owner() override { return Main().Owner(); }

 private:
  static Global::MainServices& Main() { return Global::MainWindowServices(); }
  // The services may be implemented by something other than the real window. The cast then gives
  // null, which is why the callers test the result.
  static fmMainWindow* Window() { return dynamic_cast<fmMainWindow*>(&Global::MainWindowServices()); }
  static QAction* Action(const char* name) {
    fmMainWindow* w = Window();
    return w ? w->findChild<QAction*>(QLatin1String(name)) : nullptr;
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
  // SetHost receives only an address, so the host is static and lives until the program ends.
  static MainWindowOptionsHost host;
  Options::SetHost(&host);
}

}  // namespace Modules
