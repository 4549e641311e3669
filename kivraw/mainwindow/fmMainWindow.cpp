#include "mainwindow/fmMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "asteroids/ToolAC.h"
#include "chart/ChartCompute.h"
#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawMessages.h"
#include "chart/ExtObj.h"
#include "chart/FieldHistory.h"
#include "chart/Markers.h"
#include "chart/NightVisionToggle.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "images/Backimages.h"
#include "images/Picture.h"
#include "mainwindow/CommandModel.h"
#include "mainwindow/DialogCommands.h"
#include "mainwindow/MainInteraction.h"
#include "mainwindow/MainLogic.h"
#include "mainwindow/Modules.h"
#include "mainwindow/SmallWindows.h"
#include "mainwindow/Toolbars.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/fmField.h"
#include "objectinfo/Find.h"
#include "options/Options.h"
#include "platform/graphics/LargePageImage.h"
#include "platform/registry/Registry.h"
#include "platform/session/SessionBus.h"
#include "settings/CatalogChecks.h"
#include "settings/LockWait.h"
#include "settings/Constellations.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/ToolbarFlags.h"
#include "settings/Twips.h"
#include "solarsystem/Visibility.h"
#include "telescope/Telescope.h"
#include "telescope/fmThc.h"

namespace {

using Param::Int;

const char* const kCentreBoxes[] = {"txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "txtLgdDEd", "txtLgdDEm", "txtLgdDEs"};

// What an ordinary frame with a title bar adds to a window, in pixels, until
// the window manager has framed the main window.
constexpr QSize kTitleBarFrame(8, 34);

// The main window as the picture window's host: the viewer mode of the
// command line, Exit, and the field map's controls. Reaches the window that
// is registered as the main window, so it outlives any one of them.
class MainWindowPictureHost : public Picture::PictureHost {
 public:
  int16_t ImageViewerMode() override { return MainWindow::ImageOnlyStart(); }
  void ExitProgram() override {
    if (fmMainWindow* w = Window()) w->ExitMenuItemClick();
  }
  void SwitchToFieldMap() override {
    fmMainWindow* w = Window();
    if (w && w->Interaction()) w->Interaction()->FieldViewControls(true);
  }

 private:
  static fmMainWindow* Window() { return dynamic_cast<fmMainWindow*>(&Global::MainWindowServices()); }
};

}  // namespace

ChartPicture::ChartPicture(QWidget* parent) : QWidget(parent) {
  setObjectName("picMap");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartPicture::MatchSize() {
  if (image_.size() != size()) {
    // Window-sized fresh memory: large pages spare hundreds of page faults.
    image_ = platform::graphics::LargePageImage(size(), QImage::Format_RGB32);
    if (image_.isNull()) image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Qt::black);
  }
}

void ChartPicture::paintEvent(QPaintEvent* event) {
  // A second paint from inside the first (a neighbour repainted while the
  // chart is drawn) would open a second painter on this widget, which ends
  // the program; the first paint shows the whole picture anyway.
  if (painting_) return;
  const QScopedValueRollback<bool> painting(painting_, true);
  emit painted();
  QPainter p(this);
  if (NightVision::NightVisionOn() == -1) {
    const QRect area = event->rect() & image_.rect();
    p.drawImage(area.topLeft(), NightVision::NightPicture(image_, area));
  } else {
    p.drawImage(0, 0, image_);
  }
}

fmMainWindow::fmMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("fmMainWindow");
  CreateOnce();
  WindowPlacement::Install(this);
  Global::SetChartHost(this);
  Global::SetSettingsHost(this);
  Global::SetMainServices(this);
  SiteDate::SetSiteDateHost(this);
}

fmMainWindow::~fmMainWindow() {
  // No event reaches the interaction while the window's parts go away.
  if (interaction_) qApp->removeEventFilter(interaction_);
  if (&Global::Host() == this) Global::SetChartHost(nullptr);
  if (&Global::Settings() == this) Global::SetSettingsHost(nullptr);
  if (&Global::MainWindowServices() == static_cast<Global::MainServices*>(this)) Global::SetMainServices(nullptr);
  if (&SiteDate::CurrentSiteDateHost() == this) SiteDate::SetSiteDateHost(nullptr);
  System::SetStatusBox(nullptr);
}

void fmMainWindow::HookMouseWheel() {
  // The chart's own wheel handling (MainInteraction) sees the wheel before
  // the window does; the hook keeps what reaches the window itself from
  // scrolling anything else.
  MouseWheel::HookMainWindow(this, [](int, int, int, int) {});
}

void fmMainWindow::DrawSolarSystemBodies() {
  QImage* image = ChartImage();
  if (!image || image->isNull()) return;
  Solsys::BodyDrawHost bodyHost;
  bodyHost.fastPlanetTimer = tmrFastPlanet;
  bodyHost.moonPhase = findChild<QLabel*>(QStringLiteral("picMoonPhase"));
  {
    Draw::Picture picture(*image, Draw::MapPictureState(), TwipsPerPixelX(), TwipsPerPixelY());
    Solsys::DrawSolarSystemBodies(picture, bodyHost);
  }
  UpdateChartImage();
}

void fmMainWindow::ShowFieldDialog(bool onTop) { FieldDialog::ShowFieldDialog(onTop); }
void fmMainWindow::FieldViewAccepted() { FieldDialog::TakeAppliedFieldDefinition(); }

float fmMainWindow::Twx(int px) const { return Twips::FromPixelsX(px); }
float fmMainWindow::Twy(int px) const { return Twips::FromPixelsY(px); }
int fmMainWindow::Pxx(float twips) const { return Twips::ToPixelsX(twips); }
int fmMainWindow::Pxy(float twips) const { return Twips::ToPixelsY(twips); }
void fmMainWindow::SetTop(QWidget* w, float twips) { w->move(w->x(), Pxy(twips)); }
void fmMainWindow::SetLeft(QWidget* w, float twips) { w->move(Pxx(twips), w->y()); }

namespace {
class LegendStatus : public System::StatusBox {
 public:
  LegendStatus(QLineEdit* box, const ChartPicture* chart) : box_(box), chart_(chart) {}
  void SetText(const QString& text) override { box_->setText(text); }
  void SetTextColor(const QColor& color) override {
    QPalette p = box_->palette();
    p.setColor(QPalette::Text, color);
    box_->setPalette(p);
  }
  // Inside the chart's paint (the chart drawn as it is shown) the box is
  // painted with it: painting it at once would paint into the paint under
  // way, which ends the program where a fractional screen scale rounds the
  // two areas into each other.
  void RepaintNow() override {
    if (chart_ && chart_->Painting()) {
      box_->update();
    } else {
      box_->repaint();
    }
  }
  void Beep() override { QApplication::beep(); }

 private:
  QLineEdit* box_;
  const ChartPicture* chart_;
};
}  // namespace

// Everything that exists once per window: a second start-up (after a
// configuration load) finds them and only applies the settings again.
void fmMainWindow::CreateOnce() {
  if (created_) return;
  created_ = true;
  auto* central = new QWidget(this);
  central->setObjectName("centralArea");
  setCentralWidget(central);
  BuildMenus();
  BuildToolbars();
  picMap = new ChartPicture(central);
  connect(picMap, &ChartPicture::painted, this, &fmMainWindow::PaintChartIfPending);
  BuildLegendRow();
  static LegendStatus status(txtLegend, picMap);
  status = LegendStatus(txtLegend, picMap);
  System::SetStatusBox(&status);

  tmrSecond = new QTimer(this);
  tmrSecond->setObjectName("tmrSecond");
  tmrSecond->setInterval(1000);
  connect(tmrSecond, &QTimer::timeout, this, &fmMainWindow::tmrSecondTimer);
  tmrMinute = new QTimer(this);
  tmrMinute->setObjectName("tmrMinute");
  tmrMinute->setInterval(60000);
  connect(tmrMinute, &QTimer::timeout, this, &fmMainWindow::tmrMinuteTimer);
  tmrMinute->start();
  tmrFastPlanet = new QTimer(this);
  tmrFastPlanet->setObjectName("tmrFastPlanet");
  tmrFastPlanet->setInterval(30000);
  tmrFastPlanet->setSingleShot(true);
  connect(tmrFastPlanet, &QTimer::timeout, this, &fmMainWindow::tmrFastPlanetTimer);
  message_ = std::make_unique<fmMessage>(this);
  interaction_ = new MainInteraction(this);
  DialogCommands::RegisterCommands(this);
}

void fmMainWindow::BuildMenus() {
  // Every menu, its submenus and both context menus, from the one model.
  // The context menus are not in the menu bar; their actions still belong
  // to the window so that nothing of them reacts to keys.
  using CommandModel::Kind;
  {
    // Making the menu bar asks the session bus whether the desktop shows
    // menus in a bar of its own; where no bus can be reached the answer is
    // known, without a failing attempt to start one.
    const platform::session::NoBusAttempt noBus(platform::session::CurrentBusEnvironment());
    menuBar();
  }
  for (const CommandModel::Menu& model : CommandModel::kMenus) {
    QMenu* top = model.inMenuBar ? menuBar()->addMenu(QString()) : new QMenu(this);
    top->setObjectName(QString::fromLatin1(model.name));
    QMenu* target = top;
    for (const CommandModel::Entry& e : model.entries) {
      const QString name = QString::fromLatin1(e.name);
      switch (e.kind) {
        case Kind::EndSubmenu:
          target = top;
          break;
        case Kind::Separator: {
          QAction* separator = target->addSeparator();
          if (!name.isEmpty()) {
            separator->setObjectName(name);
            items_[name] = separator;
          }
          break;
        }
        case Kind::Submenu: {
          auto* sub = new QMenu(target);
          sub->setObjectName(name);
          sub->menuAction()->setObjectName(name);
          target->addMenu(sub);
          items_[name] = sub->menuAction();
          target = sub;
          break;
        }
        case Kind::Item: {
          auto* a = new QAction(target);
          a->setObjectName(name);
          a->setCheckable(e.check != CommandModel::Check::None);
          if (*e.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
          }
          target->addAction(a);
          items_[name] = a;
          break;
        }
      }
    }
  }
}

QAction* fmMainWindow::Item(const char* name) const {
  const auto it = items_.find(QString::fromLatin1(name));
  return it == items_.end() ? nullptr : it->second;
}

void fmMainWindow::BuildToolbars() {
  tbMain = new QToolBar(centralWidget());
  tbMain->setObjectName("tbMain");
  tbMain->setIconSize(QSize(16, 16));
  for (const CommandModel::Button& model : CommandModel::kMainToolbar) {
    const char* key = model.key;
    if (*key == '\0') {
      tbMain->addSeparator();
      continue;
    }
    auto* button = new QToolButton(tbMain);
    button->setObjectName(QString::fromLatin1(key));
    button->setText(QString::fromLatin1(key).left(3));
    button->setAutoRaise(true);
    button->setCheckable(model.checkable);
    if (std::strcmp(key, "gridType") == 0) {
      auto* menu = new QMenu(button);
      auto* e = menu->addAction(QString());
      e->setObjectName("gridTypeE");
      auto* a = menu->addAction(QString());
      a->setObjectName("gridTypeA");
      button->setMenu(menu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    mainButtons_[button->objectName()] = button;
    mainButtonActions_[button->objectName()] = tbMain->addWidget(button);
  }
  tbSecondary = new QToolBar(centralWidget());
  tbSecondary->setObjectName("tbSecondary");
  for (const char* key : Toolbars::kSecondaryKeys) {
    auto* a = tbSecondary->addAction(QString::fromLatin1(key));
    a->setObjectName(QString::fromLatin1(key));
    if (std::strcmp(key, "hSym") == 0 || std::strcmp(key, "vSym") == 0) a->setCheckable(true);
    if (std::strcmp(key, "M3") == 0) {
      auto* field = new QLineEdit(tbSecondary);
      field->setObjectName("txtFieldVal");
      field->setMaxLength(6);
      field->setFixedWidth(Pxx(715));
      tbSecondary->addWidget(field);
    }
    if (std::strcmp(key, "vSym") == 0) {
      auto* rot = new QLineEdit(tbSecondary);
      rot->setObjectName("txtRot");
      rot->setMaxLength(6);
      rot->setFixedWidth(Pxx(800));
      tbSecondary->addWidget(rot);
    }
  }
}

QToolButton* fmMainWindow::MainButton(const char* key) const {
  const auto it = mainButtons_.find(QString::fromLatin1(key));
  return it == mainButtons_.end() ? nullptr : it->second;
}

void fmMainWindow::BuildLegendRow() {
  auto* parent = centralWidget();
  const auto box = [&](const char* name, int widthTwips) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedSize(Pxx(static_cast<float>(widthTwips)), Pxy(285));
    e->setAlignment(Qt::AlignCenter);
    e->setFrame(false);
    legend_[e->objectName()] = e;
    return e;
  };
  const auto label = [&](const char* name, int widthTwips) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(Pxx(static_cast<float>(widthTwips)), Pxy(255));
    legend_[l->objectName()] = l;
    return l;
  };
  txtLegend = box("txtLegend", 2100);
  txtLegend->setReadOnly(true);
  txtLegend->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  float x = 2160;
  SetLeft(txtLegend, 30);
  const auto place = [&](QWidget* w, float width) {
    SetLeft(w, x);
    x += width + 30;
  };
  place(label("lblLgdRA", 360), 360);
  for (int i = 0; i < 3; ++i) place(box(kCentreBoxes[i], 330), 330);
  place(label("lblLgdDE", 360), 360);
  for (int i = 3; i < 6; ++i) place(box(kCentreBoxes[i], i == 3 ? 420 : 330), i == 3 ? 420 : 330);
  place(label("lblLgdFD", 540), 540);
  const float fieldLeft = x;
  place(box("txtLgdFDd", 390), 390);
  place(box("txtLgdFDm", 330), 330);
  place(box("txtLgdFDs", 330), 330);
  auto* field = box("txtLgdField", 1650);
  SetLeft(field, fieldLeft);
  box("txtLgdPos", 2800);
  label("picStarMagFilter", 240);
  label("picDeepSkyMagFilter", 240);
  lblDate = label("lblDate", 2000);
  lblLoc = label("lblLoc", 2000);
  label("picMoonPhase", 240);
  for (const char* name : {"sldSizeShift", "sldLUT"}) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setFixedSize(Pxx(1200), Pxy(180));
    s->setRange(name[3] == 'S' ? -5 : 0, 5);
    legend_[s->objectName()] = s;
  }
  for (const char* name : {"cmdMagPlus", "cmdMagMinus"}) {
    auto* b = new QPushButton(name[6] == 'P' ? "+" : "-", parent);
    b->setObjectName(name);
    b->setFixedSize(Pxx(300), Pxy(255));
    legend_[b->objectName()] = b;
  }
}

void fmMainWindow::SetCaptions() {
  setWindowTitle(Messages::Text(3));
  qobject_cast<QLabel*>(legend_["lblLgdRA"])->setText(Messages::Text(48));
  qobject_cast<QLabel*>(legend_["lblLgdDE"])->setText(Messages::Text(200));
  qobject_cast<QLabel*>(legend_["lblLgdFD"])->setText(Messages::Text(201));
  for (QMenu* m : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
    for (const CommandModel::Menu& model : CommandModel::kMenus) {
      if (m->objectName() == QLatin1String(model.name)) m->setTitle(Messages::Text(model.message));
    }
  }
  for (const CommandModel::Menu& model : CommandModel::kMenus) {
    for (const CommandModel::Entry& e : model.entries) {
      if (e.kind != CommandModel::Kind::Item && e.kind != CommandModel::Kind::Submenu) continue;
      Item(e.name)->setText(e.message != 0 ? Messages::Text(e.message) : QString::fromLatin1(e.caption));
    }
  }

  if (auto* grid = MainButton("gridType")) {
    for (QAction* a : grid->menu()->actions()) {
      a->setText(Messages::Text(a->objectName() == QLatin1String("gridTypeE") ? 777 : 778));
    }
  }
}

void fmMainWindow::InitConstantsAndVariables() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
  const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  Tables::InitConstantTables(dpiX, dpiY, size.width(), size.height());
  MainWindow::NightVisionOn() = 0;
}

void fmMainWindow::PrepareLaunch() {
  Param::LoadSettingsFromRegistry(Param::SettingsStore(), MainLogic::SettingsKey(settingsKeyBase_));
  MainLogic::SettingsToTables(cdromDrive_);
}

void fmMainWindow::InitInterface() {
  Tables::EnglishTexts() = Messages::Text(248) == QLatin1String("English") ? 1 : 0;
  // The check marks that mirror a setting, and the toolbar buttons that run
  // the same commands, as the model gives them.
  for (const CommandModel::Menu& model : CommandModel::kMenus) {
    for (const CommandModel::Entry& e : model.entries) {
      if (e.check == CommandModel::Check::Setting) Item(e.name)->setChecked(Int(e.setting) == 1);
    }
  }
  for (const CommandModel::Button& b : CommandModel::kMainToolbar) {
    const CommandModel::Entry* e = CommandModel::Find(b.command);
    if (b.checkable && e && e->check == CommandModel::Check::Setting) SetMainButton(b.key, Int(e->setting) == 1);
  }
  Item("ManualSwingTelescopeMenuItem")->setEnabled(Int(Param::Thc_swing_on) == 1);
  if (auto* b = MainButton("gridType")) {
    b->setEnabled(Int(Param::Grid_displayed) == 1);
    for (QAction* a : b->menu()->actions()) {
      const bool equatorial = a->objectName() == QLatin1String("gridTypeE");
      a->setEnabled(Int(Param::Grid_type) != 0 ? equatorial : !equatorial);
    }
  }
  // The toolbar's own display buttons: pressed while their setting is not 0.
  const std::pair<const char*, Param::IntegerSetting> pressedUnlessZero[] = {
      {"horizon", Param::Display_horizon}, {"stars", Param::Display_stars}, {"deepSky", Param::Display_deepsky},
      {"solsys", Param::Solsys_display},   {"ac", Param::Solsys_ac},        {"solsyspaths", Param::Solsys_paths}};
  for (const auto& [key, setting] : pressedUnlessZero) SetMainButton(key, Int(setting) != 0);
  Item("RefPointsMenuItem")->setChecked(false);
  SetMainButton("starsBw", Int(Param::Colored_SAO_stars) != 1);

  const bool fieldView = Int(Param::Map_field) == 1;
  for (QAction* a : tbSecondary->actions()) {
    if (a->objectName() == QLatin1String("hSym")) {
      a->setEnabled(fieldView);
      a->setChecked(fieldView && Int(Param::Map_symmetry_H) == 1);
    } else if (a->objectName() == QLatin1String("vSym")) {
      a->setEnabled(fieldView);
      a->setChecked(fieldView && Int(Param::Map_symmetry_V) == 1);
    }
  }
  if (auto* rot = tbSecondary->findChild<QLineEdit*>("txtRot")) {
    rot->setEnabled(fieldView);
    rot->setText(fieldView ? QString::number(Param::Sng(Param::Map_field_rotation)) : QString());
  }
  // Deep-sky icons are 32, 24 and 16 pixels square.
  const float sizes[3] = {32, 24, 16};
  for (int i = 0; i < 3; ++i) {
    Tables::DeepSkyIconHalfSize()[static_cast<size_t>(2 * i)] = sizes[i] * Tables::TwipsPerPixel.x / 2;
    Tables::DeepSkyIconHalfSize()[static_cast<size_t>(2 * i + 1)] = sizes[i] * Tables::TwipsPerPixel.y / 2;
  }
  ApplyToolbarButtonFlags();
}

void fmMainWindow::ApplyToolbarButtonFlags() { Global::ApplyToolbarButtonFlags(tbMain); }

void fmMainWindow::UpdateVariablesBeforeSaving() {
  // A run with only the picture window never showed the main window: its
  // place is the one the settings hold (another copy of the program may
  // have stored it since), not this hidden window's.
  if (MainWindow::ImageOnlyStart() == -1 && !isVisible()) {
    MainLogic::TablesToSettings();
    return;
  }
  if (isMaximized()) {
    Param::Int(Param::Main_window_maximized) = 1;
  } else {
    Param::Int(Param::Main_window_maximized) = 0;
    // The normal placement, also while minimised: a minimised window's
    // own geometry would reopen it off the screen.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    // The start-up placement moves the frame, whose corner lies above and
    // left of the client area by the window decoration: storing the client
    // corner would move the window down by its title bar at every start.
    const QPoint decoration = geometry().topLeft() - pos();
    Param::Sng(Param::Mainwin_left) = Twx(g.x() - decoration.x());
    Param::Sng(Param::Mainwin_top) = Twy(g.y() - decoration.y());
    Param::Sng(Param::Mainwin_width) = Twx(g.width());
    Param::Sng(Param::Mainwin_height) = Twy(g.height());
  }
  MainLogic::TablesToSettings();
}

void fmMainWindow::FormLoad() {
  System::GetWindowsVersion();
  static MainWindowPictureHost pictureHost;
  Picture::SetPictureHost(&pictureHost);
  settingsKeyBase_ = Messages::Text(916);
  {
    const auto env = Param::CurrentEnvironment();
    cdromDrive_ = QString::fromStdString(env.firstCdrom.string());
    Param::InitSettingTables(env);
  }
  std::unique_ptr<fmLoading> loading;
  if (!isVisible() || MainWindow::CommandLineDone() == 0) {
    // The picture is installed with the default data, not beside the program.
    loading = std::make_unique<fmLoading>(QString::fromStdString(Param::ProgramDataFolder().string()));
    loading->show();
    loading->repaint();
  }
  InitConstantsAndVariables();
  SetCaptions();
  Global::AllocateChartLists();
  Global::ResetFieldHistory();
  PrepareLaunch();
  if (Param::Int(Param::Version_product) >= 0) {
    const auto stored = Tables::VersionCode(Param::Int(Param::Version_product));
    if (!stored || *stored < *Tables::VersionCode(Tables::kProgramVersion)) System::ShowMessage(892, 0);
  }
  Param::Int(Param::Version_product) = Tables::kProgramVersion;
  Picture::SetAtlasImageFormat();
  System::SelectDefaultPrinter();
  Global::LoadConstellationNames();
  Global::BuildConstellationList();
  InitInterface();
  View::ResetHorizonDirection();
  Global::CheckCatalogDirectory();
  SiteDate::LoadPredefinedSites();
  SiteDate::UpdateObservingSite();
  SiteDate::UpdateChartDate();
  Solsys::InitSolarSystem();
  if (Int(Param::Map_field) == 0) View::CenterOnHorizontal(Param::Dbl(Param::Az), Param::Dbl(Param::Alt));
  if (View::ApplyViewSettings() == 0) Global::ResetView();

  if (windowState() == Qt::WindowNoState) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    MainLogic::Placement p = MainLogic::StartupPlacement(
        {Param::Sng(Param::Mainwin_left), Param::Sng(Param::Mainwin_top), Param::Sng(Param::Mainwin_width),
         Param::Sng(Param::Mainwin_height)},
        Twx(s.width()), Twy(s.height()), Tables::TwipsPerPixel.x, Tables::TwipsPerPixel.y);
    // Inside the part of the screen the panels leave, with the frame: the
    // window manager's when it has framed the window already (a configuration
    // load runs this again), else an ordinary title bar's.
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), s);
    const QSize frame = isVisible() ? frameGeometry().size() - size() : kTitleBarFrame;
    p = MainLogic::FittedInto(p, {Twx(area.x()), Twy(area.y()), Twx(area.width()), Twy(area.height())},
                              Twx(frame.width()), Twy(frame.height()));
    ignoreResize_ = -1;
    resize(Pxx(p.width), Pxy(p.height));
    ignoreResize_ = 0;
    move(Pxx(p.left), Pxy(p.top));
  }
  // The window is not laid out before it is shown: the client area is the
  // window less its menu bar.
  const QSize client(width(), std::max(0, height() - menuBar()->sizeHint().height()));
  const float chartWidth = Twx(client.width());
  const float chartHeight = MainLogic::StartupChartHeight(client.height(), Tables::TwipsPerPixel.y,
                                                          Int(Param::Toolbar_display_main) == 1,
                                                          Int(Param::Toolbar_display_secondary) == 1, Twy(height()));
  picMap->resize(Pxx(chartWidth), std::max(0, Pxy(chartHeight)));
  picMap->MatchSize();
  Global::ComputeChartScale(Twx(picMap->width()), Twy(picMap->height()));
  ApplyToolbarLayout(0, 0);
  ArrangeLegends();
  interaction_->ApplyTooltips();
  loading.reset();
  Backimages::LoadBackImageList();
  Global::ChartRedrawPending() = 0;
  ToolAC::LoadToolWindow();
  Telescope::HandController();
  Global::ComputeChartObjects();
  ExtObj::LoadExtendedObjectPositions();
  ExtObj::LoadExtendedObjectNames();
  ignoreResize_ = -1;
  if (System::IsImageFileCommand()) {
    MainWindow::ImageOnlyStart() = -1;
  } else {
    MainWindow::ImageOnlyStart() = 0;
    show();
  }
  ignoreResize_ = 0;
  Global::ShowLegendCoordinates();
  if (Int(Param::Main_window_maximized) == 1) setWindowState(Qt::WindowMaximized);
  Global::InvalidateChart();
  lastFormWidth_ = Twx(width());
  lastFormHeight_ = Twy(height());
  // What the start-up derived from the stored settings is no change of this
  // run's: at its end it does not go over what another copy stored since.
  MainLogic::TablesToSettings();
  Param::CountValuesAsLoaded();
  // At program start only, not when a configuration load runs the start-up again.
  if (Int(Param::Display_welcome_window) == 1 && MainWindow::AllowWelcomeWindow() && MainWindow::CommandLineDone() == 0) {
    fmWelcome welcome(this);
    welcome.exec();
  }
  tmrSecond->start();
  tmrSecondTimer();
  LoadHiddenWindows();
  OpenToolWindowsOfLastExit();
  MainWindow::FocusTarget() = 1;
  MainWindow::ReportCatalogFileErrors() = -1;
  HookMouseWheel();
  if (MainWindow::CommandLineDone() == 0) {
    MainWindow::CommandLineDone() = 1;
    System::ProcessCommandLine();
    // Changes an earlier end kept beside the element database.
    ToolAC::TellKeptCopies();
  }
}

void fmMainWindow::ApplyToolbarLayout(int16_t mainChanged, int16_t secondaryChanged) {
  float d = 0;
  if (mainChanged == -1) d = Int(Param::Toolbar_display_main) == 1 ? 360.0f : -360.0f;
  if (secondaryChanged == -1) d += Int(Param::Toolbar_display_secondary) == 1 ? 360.0f : -360.0f;
  // The window's width: before the first show the central area is not laid
  // out yet and would give the toolbars its default width.
  const int barWidth = width();
  float y = 0;
  tbMain->setVisible(Int(Param::Toolbar_display_main) == 1);
  if (Int(Param::Toolbar_display_main) == 1) {
    tbMain->setGeometry(0, 0, barWidth, Pxy(360));
    y = 360;
  }
  tbSecondary->setVisible(Int(Param::Toolbar_display_secondary) == 1);
  if (Int(Param::Toolbar_display_secondary) == 1) {
    tbSecondary->setGeometry(0, Pxy(y), barWidth, Pxy(360));
    y += 360;
  }
  SetTop(picMap, y);
  if (isMinimized()) {
  } else if (isMaximized()) {
    picMap->resize(picMap->width(), std::max(0, picMap->height() - Pxy(d)));
  } else if (d != 0) {
    ignoreResize_ = -1;
    resize(width(), height() + Pxy(d));
    ignoreResize_ = 0;
  }
  ArrangeLegends();
}

void fmMainWindow::ArrangeLegends() {
  const float tpx = Tables::TwipsPerPixel.x;
  const auto L = [&](const char* name) { return legend_[QString::fromLatin1(name)]; };
  const auto left = [&](QWidget* w) { return Twx(w->x()); };
  const auto wid = [&](QWidget* w) { return Twx(w->width()); };
  const float b = Twy(picMap->y() + picMap->height());
  for (const char* n : {"txtLegend", "txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "txtLgdDEd", "txtLgdDEm", "txtLgdDEs",
                        "txtLgdFDd", "txtLgdFDm", "txtLgdFDs", "txtLgdField", "txtLgdPos"}) {
    SetTop(L(n), b + 10);
  }
  for (const char* n : {"lblLgdRA", "lblLgdDE", "lblLgdFD"}) SetTop(L(n), b + 50);
  const bool square = Int(Param::Field_square) == 1;
  L("txtLgdField")->setVisible(!square);
  for (const char* n : {"txtLgdFDd", "txtLgdFDm", "txtLgdFDs"}) L(n)->setVisible(square);
  QWidget* f = Int(Param::Field_square) != 0 ? L("txtLgdFDs") : L("txtLgdField");
  QWidget* star = L("picStarMagFilter");
  QWidget* deep = L("picDeepSkyMagFilter");
  QWidget* pos = L("txtLgdPos");
  SetLeft(star, left(f) + wid(f) + 50);
  SetLeft(deep, left(star) + wid(star));
  const float l = left(f) + wid(f) + 2 * wid(star) + 100;
  const float r = Twx(width()) - wid(pos) - 100;
  SetLeft(pos, l < r ? r : l + 100);
  SetTop(star, b + 10);
  SetTop(deep, b + 10);
  const auto fits = [&](QWidget* w) { return left(pos) - 50 > left(w) + wid(w); };
  SetLeft(lblDate, left(deep) + wid(deep) + 50);
  SetTop(lblDate, b + 10);
  lblDate->setVisible(fits(lblDate));
  QWidget* moon = L("picMoonPhase");
  moon->setFixedWidth(16);
  SetTop(moon, b + 10);
  SetLeft(moon, left(lblDate) + wid(lblDate) + 50);
  moon->setVisible(fits(moon));
  auto* size = qobject_cast<QSlider*>(L("sldSizeShift"));
  SetTop(size, b - 30);
  SetLeft(size, left(moon) + wid(moon) + 50);
  size->setVisible(fits(size));
  if (fits(size)) size->setValue(Int(Param::SizeShift));
  auto* lut = qobject_cast<QSlider*>(L("sldLUT"));
  SetTop(lut, b + 120);
  SetLeft(lut, left(size));
  lut->setVisible(fits(lut));
  if (fits(lut)) lut->setValue(Int(Param::StarLut));
  QWidget* plus = L("cmdMagPlus");
  QWidget* minus = L("cmdMagMinus");
  SetTop(plus, b + 30);
  SetLeft(plus, left(size) + wid(size) + 50);
  plus->setVisible(fits(plus));
  SetTop(minus, b + 30);
  SetLeft(minus, left(plus) + wid(plus));
  minus->setVisible(fits(minus));
  ArrangeSiteCaption();
  (void)tpx;
}

namespace {
// Below this width a shortened site caption would say nothing.
constexpr int kMinSiteCaptionPx = 40;
}  // namespace

// The legend row is one line high, so the site caption cannot sit under the
// date: it takes the room between the last control shown and the position
// box, shortened with an ellipsis when that room is narrow. A narrow window
// loses it after the buttons and sliders and before the date.
void fmMainWindow::ArrangeSiteCaption() {
  QWidget* last = lblDate;
  for (const char* n : {"picMoonPhase", "sldSizeShift", "cmdMagPlus", "cmdMagMinus"}) {
    QWidget* w = legend_[QString::fromLatin1(n)];
    if (!w->isHidden()) last = w;
  }
  QWidget* pos = legend_[QStringLiteral("txtLgdPos")];
  const int left = last->x() + last->width() + Pxx(100);
  const int room = pos->x() - Pxx(50) - left;
  const QFontMetrics metrics(lblLoc->font());
  const int wanted = metrics.horizontalAdvance(siteCaption_) + metrics.averageCharWidth();
  const int width = std::min(room, wanted);
  const bool shown = !lblDate->isHidden() && !siteCaption_.isEmpty() && width >= kMinSiteCaptionPx;
  lblLoc->setVisible(shown);
  if (!shown) return;
  lblLoc->setFixedWidth(width);
  lblLoc->move(left, lblDate->y());
  const QString shownText = metrics.elidedText(siteCaption_, Qt::ElideRight, width);
  lblLoc->setText(shownText);
  // A shortened caption keeps the whole one within reach of the pointer.
  lblLoc->setToolTip(shownText == siteCaption_ ? QString() : siteCaption_);
}

void fmMainWindow::SetSiteCaption(const QString& caption) {
  siteCaption_ = caption;
  if (created_) ArrangeSiteCaption();
}

bool fmMainWindow::VisibilityShown() { return Visibility::Shown(); }

void fmMainWindow::RefreshVisibilityGraph() { Visibility::RefreshGraph(); }

void fmMainWindow::FillSiteList(const QStringList& entries) { Options::FillSiteList(entries); }

void fmMainWindow::Resized() {
  if (ignoreResize_ == -1 || !created_) return;
  // Minimised, the tool windows the main window owns go down with it and
  // come back with it: the window manager does that for owned windows.
  if (isMinimized()) return;
  if (Twx(width()) == lastFormWidth_ && Twy(height()) == lastFormHeight_) return;
  Global::ResetArrowMarker();
  Global::ResetTargetMarker();
  Solsys::ResetPlanetMarkers();
  const QSize client = centralWidget()->size();
  picMap->resize(std::max(0, client.width()),
                 Pxy(MainLogic::ResizedChartHeight(client.height(), Tables::TwipsPerPixel.y,
                                                   Int(Param::Toolbar_display_main) == 1,
                                                   Int(Param::Toolbar_display_secondary) == 1)));
  picMap->MatchSize();
  ApplyToolbarLayout(0, 0);
  Global::ComputeChartScale(Twx(picMap->width()), Twy(picMap->height()));
  Global::CoverChartScale();
  lastFormWidth_ = Twx(width());
  lastFormHeight_ = Twy(height());
  Global::ChartRedrawPending() = -1;
  picMap->update();
}

void fmMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Resized();
}

void fmMainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) Resized();
}

void fmMainWindow::PaintChartIfPending() {
  if (Global::ChartRedrawPending() == -1) {
    // Cleared first: the status line below is repainted at once, and where
    // its area touches the chart's (a fractional screen scale rounds them
    // into each other) the chart's paint asks for this drawing again, from
    // inside that repaint.
    Global::ChartRedrawPending() = 0;
    System::ShowStatus(2);
    // No pointer rests on a window that is not on the screen yet (the start's
    // first chart is drawn before the window is first shown): the busy
    // pointer, which on an X server means loading the pointer theme, is
    // left out there.
    const bool onScreen = windowHandle() != nullptr && windowHandle()->isExposed();
    if (onScreen) SetBusyPointer(true);
    picMap->MatchSize();
    Global::ResetArrowMarker();
    Global::ResetTargetMarker();
    Solsys::ResetPlanetMarkers();
    lastReport_ = Draw::DrawChart(picMap->image(), Draw::MapPictureState(), Tables::TwipsPerPixel.x,
                                  Tables::TwipsPerPixel.y);
    if (onScreen) SetBusyPointer(false);
    System::ShowStatus(1);
    if (!lastReport_.failedLayer.isEmpty() && !failureReported_) {
      failureReported_ = true;
      // Never from inside the paint: the box comes once the paint is over.
      QTimer::singleShot(0, this, &fmMainWindow::ReportDrawFailure);
    }
    // Messages the layers raised are shown once, after the paint.
    if (Draw::HasDeferredMessages()) QTimer::singleShot(0, this, [] { Draw::ShowDeferredMessages(); });
  }
}

void fmMainWindow::ReportDrawFailure() {
  System::ShowMessageWithText(43, QStringLiteral("\r\n") + lastReport_.failedLayer + QStringLiteral(": ") + lastReport_.what, -1);
}

void fmMainWindow::tmrSecondTimer() {
  SiteDate::UpdateChartDate();
  const int colour = MainLogic::NamedColourOfDateLabel(Int(Param::Date_PC_time), MainWindow::NightVisionOn(),
                                                       Int(Param::Time_display_local_time));
  QPalette p = lblDate->palette();
  p.setColor(QPalette::WindowText, Tables::NamedQColor(colour));
  lblDate->setPalette(p);
  ChartDate shown = SiteDate::Date();
  if (Int(Param::Time_display_local_time) == 1) {
    ChartDate ut = SiteDate::Date();
    Legal2UT(&shown, &ut, &SiteDate::Site(), 0, 1);
  }
  const QString text = MainLogic::DateLabelText(shown);
  if (lblDate->text() != text) lblDate->setText(text);
  if (Int(Param::Solsys_ac) == 1 || Int(Param::Display_horizon) == 1) {
    if (Int(Param::Date_PC_time) == 1) ++Tables::RefreshCounter();
    if (Tables::RefreshCounter() >= Int(Param::Refresh_value)) {
      Tables::RefreshCounter() = 0;
      Global::RecomputeChart(-1);
    }
  }
  if (Int(Param::Solsys_every_second) == 1 && Int(Param::Solsys_display) == 1) Solsys::ComputeSolarSystem();
  if (Int(Param::Solsys_display) != 0) {
    DrawSolarSystemBodies();
  } else {
    MainWindow::MoonPhaseIcon() = -1;
  }
}

void fmMainWindow::tmrMinuteTimer() {
  if (Int(Param::Solsys_every_second) == 0 && Int(Param::Solsys_display) == 1) Solsys::ComputeSolarSystem();
}

void fmMainWindow::tmrFastPlanetTimer() {
  tmrFastPlanet->stop();
  Global::InvalidateChart();
}

void fmMainWindow::PrepareExit() {
  if (exited_) return;
  exited_ = true;
  const QString key = MainLogic::SettingsKey(settingsKeyBase_);
  if (MainWindow::NightVisionOn() == -1) NightVision::ToggleNightVision(this);
  Picture::StoreWindowPlace();
  Global::UnloadToolWindows();
  UpdateVariablesBeforeSaving();
  message_->ShowText(Messages::Text(530));
  repaint();
  const bool saved = Param::SaveSettingsToRegistry(Param::SettingsStore(), key);
  message_->hide();
  // The last chance to say it: on a full or read-only disc, or with the
  // settings file held by another copy, the session's changes are lost.
  if (!saved) System::TellSettingsNotSaved(Param::SettingsStore());
  MouseWheel::UnhookMainWindow(0);
  MouseWheel::UnhookPictureWindow(0);
  tmrSecond->stop();
  tmrMinute->stop();
  tmrFastPlanet->stop();
}

void fmMainWindow::ExitMenuItemClick() {
  // An exit already under way (waiting for the telescope's stops) ends the
  // program itself when done: a second one would end the event loops, and
  // that wait with them, half way.
  if (exited_) return;
  PrepareExit();
  QCoreApplication::exit(0);
}

void fmMainWindow::closeEvent(QCloseEvent* event) {
  if (exited_) {
    event->ignore();
    return;
  }
  PrepareExit();
  event->accept();
  QCoreApplication::exit(0);
}

namespace MainWindow {
namespace {

// The module's state, in one place for the whole run (fmMainWindow.h says what
// each part holds).
struct MainWindowState {
  int16_t commandLineDone = 0;
  int16_t imageOnlyStart = 0;
  int16_t focusTarget = 1;
  bool allowWelcomeWindow = true;
};

MainWindowState& MainWindowModule() {
  static MainWindowState state;
  return state;
}

}  // namespace

int16_t& CommandLineDone() { return MainWindowModule().commandLineDone; }
int16_t& ImageOnlyStart() { return MainWindowModule().imageOnlyStart; }
bool PictureOnlyStartFailed() { return ImageOnlyStart() == -1 && !Picture::PictureShown(); }
int16_t& FocusTarget() { return MainWindowModule().focusTarget; }
bool& AllowWelcomeWindow() { return MainWindowModule().allowWelcomeWindow; }

}  // namespace MainWindow
