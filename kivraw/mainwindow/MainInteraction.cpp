#include "mainwindow/MainInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include "asteroids/ToolAC.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/DrawChart.h"
#include "chart/FieldHistory.h"
#include "chart/Limits.h"
#include "chart/Markers.h"
#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "mainwindow/Icons.h"
#include "mainwindow/Modules.h"
#include "mainwindow/SmallWindows.h"
#include "mainwindow/Toolbars.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/Actions.h"
#include "objectinfo/Identify.h"
#include "objectinfo/Info.h"
#include "objectinfo/TextBuffer.h"
#include "options/Options.h"
#include "planner/Planner.h"
#include "platform/paths/Folders.h"
#include "settings/CatalogChecks.h"
#include "settings/Commands.h"
#include "settings/RestorePoint.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/Telescope.h"

namespace {

MainInteraction* current = nullptr;
int16_t& I(Param::IntegerSetting s) { return Param::Int(s); }
constexpr double kProgramPi = 3.14159265359;

// The menu tree: ">" opens a submenu (until "<"), "-" is a separator.
struct TreeEntry {
  const char* name;
  int message;  // 0: no message (the caption stays as given in `caption`)
  const char* shortcut;
  const char* caption = nullptr;
};
struct MenuTree {
  const char* menu;
  std::vector<TreeEntry> entries;
};
const MenuTree kTree[] = {
    {"FileMenu",
     {{"OpenConfigMenuItem", 954, "Ctrl+O"}, {"SaveConfigMenuItem", 955, "Ctrl+S"}, {"RestorePointMenuItem", 5818, ""},
      {"-", 0, ""}, {"UserCatalogueListMenuItem", 5220, "Ctrl+U"}, {"-", 0, ""}, {"PageSetupMenuItem", 293, "Ctrl+M"},
      {"PrintMenuItem", 291, "Ctrl+P"}, {"-", 0, ""}, {"ExitMenuItem", 205, ""}}},
    {"EditMenu",
     {{"CopyMenuItem", 5272, "Ctrl+C"}, {"-", 0, ""}, {"ZoomInMenuItem", 210, "F3"}, {"ZoomOutMenuItem", 211, "F4"},
      {"-", 0, ""}, {"PreviousFieldMenuItem", 260, "F5"}, {"NextFieldMenuItem", 766, "F6"}, {"-", 0, ""},
      {"FieldMenuItem", 214, "Ctrl+H"}, {"-", 0, ""}, {"FindMenuItem", 207, "Ctrl+F"}}},
    {"ViewMenu",
     {{"GridMenuItem", 212, "Ctrl+G"}, {"MeridianMenuItem", 911, "Ctrl+I"}, {"ConstellMenuItem", 213, "Ctrl+K"},
      {"ConstellNamesMenuItem", 305, "Ctrl+N"}, {"MilkyWayMenuItem", 5830, "Ctrl+J"},
      {"EclipticMenuItem", 406, "Ctrl+L"}, {"SyntheticMenuItem", 962, "Ctrl+Y"}, {"-", 0, ""},
      {">LabelsMenuItem", 989, ""}, {"LabelStarsMenuItem", 986, "Ctrl+F1"}, {"LabelDeepSkyMenuItem", 987, "Ctrl+F2"},
      {"LabelSolarSystemMenuItem", 988, "Ctrl+F3"}, {"<", 0, ""}, {"-", 0, ""},
      {">StarDatabaseMenuItem", 779, ""}, {"SAOMenuItem", 333, ""}, {"GuideStarMenuItem", 334, ""},
      {"USNOMenuItem", 335, ""}, {"Tycho2MenuItem", 707, ""}, {"Ucac1MenuItem", 5029, ""},
      {"Ucac2MenuItem", 0, "", "UCAC&2"}, {"<", 0, ""}, {">DeepSkyDatabaseMenuItem", 780, ""},
      {"TavloAtlasMenuItem", 336, ""}, {"RngcicMenuItem", 973, ""}, {"DeepSkyMenuItem", 337, ""}, {"<", 0, ""},
      {"UserCataloguesMenuItem", 5215, ""}, {"-", 0, ""}, {"DisplayFieldViewMenuItem", 781, ""},
      {"DisplayHorizonViewMenuItem", 5201, ""}, {">DisplayHorizonMenuItem", 782, ""},
      {"HorizonSouthMenuItem", 783, ""}, {"HorizonNorthMenuItem", 784, ""}, {"HorizonEastMenuItem", 785, ""},
      {"HorizonWestMenuItem", 786, ""}, {"HorizonAzimutMenuItem", 787, ""}, {"<", 0, ""}, {"-", 0, ""},
      {"NightVisionMenuItem", 761, "Ctrl+F12"}, {"TextBufferMenuItem", 5828, "Ctrl+B"}}},
    {"ToolsMenu",
     {{"SsTrajMenuItem", 928, "Ctrl+T"}, {"ToolACMenuItem", 482, "Ctrl+A"}, {"EphemerisMenuItem", 849, "Ctrl+E"},
      {"MoonPhasesMenuItem", 5112, "Ctrl+Z"}, {"PposMenuItem", 5135, "Ctrl+W"}, {"-", 0, ""},
      {"FieldBordersMenuItem", 803, "Ctrl+R"}, {"SnaphotMenuItem", 763, "Ctrl+V"}, {"-", 0, ""},
      {"OptionsMenuItem", 208, "F7"}, {"FileAssociationMenuItem", 5273, ""}, {"-", 0, ""},
      {">ToolBarsDisplayMenuItem", 5198, ""}, {"MainToolBarDisplayMenuItem", 5199, ""},
      {"SecondaryToolBarDisplayBarMenuItem", 5200, ""}, {"<", 0, ""}, {"MainToolbarMenuItem", 789, ""}}},
    {"ImagesMenu",
     {{"DSSMenuItem", 5050, "F8"}, {"DSSonFieldMenuItem", 5051, "Ctrl+F8"}, {"-", 0, ""},
      {"BrowseTavloMenuItem", 5049, "F9"}, {"-", 0, ""}, {"ImageProcessingMenuItem", 5082, "F11"},
      {"BackgroundImagesMenuItem", 5131, "F12"}}},
    {"TelescopeMenu",
     {{"TelescopeHandControllerMenuItem", 5287, "Shift+F1"}, {"-", 0, ""},
      {"TelescopeConnectMenuItem", 5405, "Shift+F2"}, {"TelescopePositionMenuItem", 5406, "Shift+F3"},
      {"ManualSwingTelescopeMenuItem", 5796, "Shift+F7"}, {"-", 0, ""},
      {"ObservationPlannerMenuItem", 5526, "Shift+F4"}, {"TrackingDriftAnalysisMenuItem", 5668, "Shift+F5"},
      {"RefPointsMenuItem", 5676, "Shift+F6"}, {"-", 0, ""}, {"TelescopeOptionsMenuItem", 5286, "Shift+F12"}}},
    {"HelpMenu",
     {{"HelpMenuItem", 216, ""}, {"HelpMainScreenMenuItem", 884, ""}, {"HelpMouseKeyboardMenuItem", 886, ""},
      {"HelpSymbolsMenuItem", 885, ""}, {"-", 0, ""}, {"ProductUpgradesMenuItem", 873, ""}, {"-", 0, ""},
      {"AboutMenuItem", 217, ""}}},
    {"MapContextMenu",
     {{"InfosMenuItem", 218, ""}, {"VisibilityMenuItem", 896, ""}, {"ImageMenuItem", 219, ""},
      {"CenterMenuItem", 220, ""}, {"-", 0, ""}, {"PopupBoundariesMenuItem", 264, ""},
      {"PopupClearBoundariesMenuItem", 338, ""}, {"-SeparatorMapContextMenu2", 0, ""},
      {"ZoomInContextMenuItem", 221, ""}, {"ZoomOutContextMenuItem", 222, ""}, {"-", 0, ""},
      {">PopupTelescopeMenu", 325, ""}, {"PopupSlewMenuItem", 315, ""}, {"PopupCalibrateMenuItem", 314, ""},
      {"-", 0, ""}, {"PopupTelescopeCopyMenuItem", 5508, ""}, {"-", 0, ""}, {"PopupConnectMenuItem", 5405, ""},
      {"PopupRestoreMenuItem", 327, ""}, {"<", 0, ""}}},
    {"DatabaseContextMenu",
     {{"dbSaoMenuItem", 333, ""}, {"dbGuideStarMenuItem", 334, ""}, {"dbUsnoMenuItem", 335, ""},
      {"dbTycho2MenuItem", 707, ""}, {"dbUcac1MenuItem", 5029, ""}, {"dbUcac2MenuItem", 5680, ""}, {"-", 0, ""},
      {"dbTavloAtlasMenuItem", 336, ""}, {"dbRngcicMenuItem", 973, ""}, {"dbDeepSkyMenuItem", 337, ""},
      {"-", 0, ""}, {"dbSolsysMenuItem", 405, ""}, {"-", 0, ""}, {"dbUserCataloguesMenuItem", 5215, ""}}},
};

const char* const kCheckable[] = {
    "SAOMenuItem", "GuideStarMenuItem", "USNOMenuItem", "Tycho2MenuItem", "Ucac1MenuItem", "Ucac2MenuItem",
    "TavloAtlasMenuItem", "RngcicMenuItem", "DeepSkyMenuItem", "dbSaoMenuItem", "dbGuideStarMenuItem",
    "dbUsnoMenuItem", "dbTycho2MenuItem", "dbUcac1MenuItem", "dbUcac2MenuItem", "dbTavloAtlasMenuItem",
    "dbRngcicMenuItem", "dbDeepSkyMenuItem", "dbSolsysMenuItem", "dbUserCataloguesMenuItem"};

// Items another module connects (configuration, help, print, copy and the
// shared dialogs): their captions and shortcuts are set here, their
// commands there.
const char* const kConnectedElsewhere[] = {
    "OpenConfigMenuItem", "SaveConfigMenuItem", "HelpMenuItem", "HelpMainScreenMenuItem",
    "HelpMouseKeyboardMenuItem", "HelpSymbolsMenuItem", "ProductUpgradesMenuItem", "CopyMenuItem",
    "PrintMenuItem", "PageSetupMenuItem", "FieldMenuItem", "FieldBordersMenuItem", "MainToolbarMenuItem",
    "AboutMenuItem", "ExitMenuItem"};

// Star catalogue items by database value; deep-sky items likewise.
const std::pair<int16_t, const char*> kStarItems[] = {{1, "SAO"},    {2, "GuideStar"}, {3, "USNO"},
                                                      {4, "Tycho2"}, {12, "Ucac1"},    {15, "Ucac2"}};
const std::pair<int16_t, const char*> kStarContext[] = {{1, "dbSao"},    {2, "dbGuideStar"}, {3, "dbUsno"},
                                                        {4, "dbTycho2"}, {12, "dbUcac1"},    {15, "dbUcac2"}};
const std::pair<int16_t, const char*> kDeepItems[] = {{5, "TavloAtlas"}, {11, "Rngcic"}, {6, "DeepSky"}};
const std::pair<int16_t, const char*> kDeepContext[] = {{5, "dbTavloAtlas"}, {11, "dbRngcic"}, {6, "dbDeepSky"}};
using CatalogueItems = std::span<const std::pair<int16_t, const char*>>;

// Display toggles of the View menu: setting, toolbar key, recompute (else redraw).
struct Toggle {
  const char* item;
  Param::IntegerSetting setting;
  const char* key;
  bool recompute;
};
const Toggle kToggles[] = {
    {"GridMenuItem", Param::Grid_displayed, "grid", true},
    {"MeridianMenuItem", Param::Meridian_displayed, "meridian", true},
    {"ConstellMenuItem", Param::Constellation_displayed, "constellations", false},
    {"ConstellNamesMenuItem", Param::Constellation_names_displayed, "constellationNames", false},
    {"MilkyWayMenuItem", Param::Milkyway_displayed, "milkyway", false},
    {"EclipticMenuItem", Param::Solsys_ecliptic, "ecliptic", false},
    {"SyntheticMenuItem", Param::SynthDisplay, nullptr, false},
    {"LabelStarsMenuItem", Param::Stars_label_names, nullptr, false},
    {"LabelDeepSkyMenuItem", Param::Deepsky_label_names, nullptr, false},
    {"LabelSolarSystemMenuItem", Param::Solsys_label_names, nullptr, false},
};

// Tool tips: main toolbar keys, secondary toolbar keys, legend controls.
const std::pair<const char*, int> kMainTips[] = {
    {"open", 1415}, {"save", 1416}, {"zoomIn", 1247}, {"zoomOut", 1249}, {"back", 1250}, {"next", 1251},
    {"right", 1281}, {"left", 1282}, {"up", 1283}, {"down", 1284}, {"fieldDef", 1288}, {"find", 1289},
    {"grid", 1252}, {"gridType", 1253}, {"meridian", 1402}, {"constellations", 1254},
    {"constellationNames", 1255}, {"milkyway", 1841}, {"horizon", 1256}, {"ecliptic", 1257}, {"starsBw", 1285},
    {"stars", 1258}, {"deepSky", 1259}, {"solsys", 1260}, {"ac", 1261}, {"solsyspaths", 1404}, {"south", 1262},
    {"north", 1263}, {"east", 1264}, {"west", 1265}, {"field", 1266}, {"horizview", 1546}, {"location", 1267},
    {"date", 1268}, {"actool", 1269}, {"ephemeris", 1338}, {"fieldMarkers", 1290}, {"snap", 1270},
    {"options", 1291}, {"imageProcessor", 1789}, {"backImages", 1790}, {"DSS", 1547}, {"ESODSS", 1548},
    {"Tavlo", 1549}, {"telescope", 1618}};
const std::pair<const char*, int> kSecondaryTips[] = {
    {"global", 1550}, {"120d", 1551}, {"60d", 1552}, {"30d", 1553}, {"10d", 1554}, {"5d", 1555}, {"2d", 1556},
    {"1d", 1557}, {"30m", 1558}, {"10m", 1559}, {"5m", 1560}, {"1m", 1561}, {"M1", 1562}, {"M2", 1563},
    {"M3", 1564}, {"hSym", 1286}, {"vSym", 1287}, {"incrMinus", 1615}, {"incrPlus", 1616}, {"incrEqual", 1617}};
const std::pair<const char*, int> kLegendTips[] = {
    {"picStarMagFilter", 1417}, {"picDeepSkyMagFilter", 1418}, {"cmdMagPlus", 1419}, {"cmdMagMinus", 1420},
    {"sldSizeShift", 1421},     {"sldLUT", 1422}};
const std::pair<const char*, int> kBufferTips[] = {
    {"cmdBufferCopy", 1836}, {"cmdBufferClear", 1837}, {"cmdBufferClose", 1838}};

}  // namespace

// The zoom rectangle and the distance line, drawn above the chart picture
// without touching its image.
class ChartOverlay : public QWidget {
 public:
  explicit ChartOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(parent->size());
    parent->installEventFilter(this);
  }
  bool rectVisible = false;
  QRect rect;
  QColor rectColour;
  bool lineVisible = false;
  QLine line;
  QColor lineColour;

  void Changed() {
    setVisible(rectVisible || lineVisible);
    raise();
    update();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == parent() && e->type() == QEvent::Resize) resize(parentWidget()->size());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (rectVisible) {
      p.setPen(QPen(rectColour, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(rect);
    }
    if (lineVisible) {
      p.setPen(QPen(lineColour, 1));
      p.drawLine(line);
    }
  }
};

MainInteraction* CurrentInteraction() { return current; }

MainInteraction::MainInteraction(fmMainWindow* window) : QObject(window), w_(window) {
  current = this;
  popupMenu = [](QMenu* menu) { menu->exec(QCursor::pos()); };
  inputBox = [this](const QString& prompt, const QString& title, const QString& defaultText) {
    return QInputDialog::getText(w_, title, prompt, QLineEdit::Normal, defaultText);
  };
  popup_ = new fmPopup(w_);
  // A frameless tool window that never takes the focus: the main window
  // keeps the keys and the mouse while a popup is shown.
  popup_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  popup_->setAttribute(Qt::WA_ShowWithoutActivating);
  overlay_ = new ChartOverlay(w_->picMap);
  overlay_->hide();
  w_->picMap->setFocusPolicy(Qt::StrongFocus);
  w_->picMap->setMouseTracking(true);
  txtFieldVal_ = w_->tbSecondary->findChild<QLineEdit*>("txtFieldVal");
  txtRot_ = w_->tbSecondary->findChild<QLineEdit*>("txtRot");
  magPopupTimer_.setSingleShot(true);
  magPopupTimer_.setInterval(1000);
  connect(&magPopupTimer_, &QTimer::timeout, popup_, &QWidget::hide);
  CompleteMenus();
  Modules::RegisterAll();
  RegisterCommands();
  ConnectCommands();
  ConnectToolbars();
  BuildTextBuffer();
  InstallFilters();
  // The secondary toolbar's groups: sizes, markers, the size box, mirrors
  // with the rotation box, time steps.
  const auto separatorBefore = [this](QAction* before) {
    if (before) w_->tbSecondary->insertSeparator(before);
  };
  separatorBefore(Secondary("120d"));
  separatorBefore(Secondary("M1"));
  for (QAction* a : w_->tbSecondary->actions()) {
    if (w_->tbSecondary->widgetForAction(a) == txtFieldVal_ && txtFieldVal_) separatorBefore(a);
  }
  separatorBefore(Secondary("hSym"));
  separatorBefore(Secondary("incrMinus"));
  for (QToolBar* bar : {w_->tbMain, w_->tbSecondary}) {
    bar->setMovable(false);
    bar->setFloatable(false);
    // Qt's own toolbar menu would hide a toolbar behind the settings' back.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  // The sliders' steps (their ranges come with them), and the lamps and the
  // Moon at the left edge, vertically centred.
  for (const char* name : {"sldSizeShift", "sldLUT"}) {
    if (auto* slider = qobject_cast<QSlider*>(Legend(name))) {
      slider->setSingleStep(1);
      slider->setPageStep(1);
    }
  }
  for (const char* name : {"picStarMagFilter", "picDeepSkyMagFilter", "picMoonPhase"}) {
    if (auto* picture = qobject_cast<QLabel*>(Legend(name))) picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (const auto& [key, picture] : Icons::MainToolbarPictures()) {
    if (QToolButton* b = Button(key)) b->setIcon(QIcon(QPixmap::fromImage(picture)));
  }
  for (const auto& [key, picture] : Icons::SecondaryToolbarPictures()) {
    if (QAction* a = Secondary(key)) a->setIcon(QIcon(QPixmap::fromImage(picture)));
  }
}

MainInteraction::~MainInteraction() {
  if (current == this) current = nullptr;
  Info::SetTextBufferControls({});
}

QAction* MainInteraction::Item(const QString& name) const {
  const auto it = added_.find(name);
  if (it != added_.end()) return it->second;
  return w_->Item(name.toLatin1().constData());
}

QToolButton* MainInteraction::Button(const char* key) const { return w_->MainButton(key); }

QAction* MainInteraction::Secondary(const char* key) const {
  for (QAction* a : w_->tbSecondary->actions()) {
    if (a->objectName() == QLatin1String(key)) return a;
  }
  return nullptr;
}

QWidget* MainInteraction::Legend(const char* name) const {
  const auto it = w_->legend_.find(QString::fromLatin1(name));
  return it == w_->legend_.end() ? nullptr : it->second;
}

float MainInteraction::Tx() const { return Tables::TwipsPerPixel.x; }
float MainInteraction::Ty() const { return Tables::TwipsPerPixel.y; }

void MainInteraction::Recompute() {
  ++recomputeCount;
  Global::RecomputeChart(-1);
}

void MainInteraction::Redraw() {
  ++redrawCount;
  Global::InvalidateChart();
}

// The window's start-up made the items flat; here they take their places in
// the tree with submenus and separators, and the context menus are made.
void MainInteraction::CompleteMenus() {
  std::map<QString, QMenu*> tops;
  for (QMenu* m : w_->menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
    tops[m->objectName()] = m;
  }
  for (const MenuTree& tree : kTree) {
    const QString menuName = QString::fromLatin1(tree.menu);
    QMenu* top = tops.count(menuName) ? tops[menuName] : nullptr;
    if (!top) {
      top = new QMenu(w_);
      top->setObjectName(menuName);
      if (menuName == QLatin1String("MapContextMenu")) mapMenu_ = top;
      if (menuName == QLatin1String("DatabaseContextMenu")) databaseMenu_ = top;
    }
    for (QAction* a : top->actions()) top->removeAction(a);
    QMenu* target = top;
    for (const TreeEntry& e : tree.entries) {
      const QString name = QString::fromLatin1(e.name);
      if (name == QLatin1String("<")) {
        target = top;
      } else if (name.startsWith(QLatin1Char('-'))) {
        QAction* sep = target->addSeparator();
        if (name.size() > 1) {
          sep->setObjectName(name.mid(1));
          added_[sep->objectName()] = sep;
        }
      } else if (name.startsWith(QLatin1Char('>'))) {
        auto* sub = new QMenu(target);
        sub->setObjectName(name.mid(1));
        sub->menuAction()->setObjectName(name.mid(1));
        target->addMenu(sub);
        added_[sub->objectName()] = sub->menuAction();
        target = sub;
      } else {
        QAction* a = w_->Item(e.name);
        if (!a) {
          a = new QAction(target);
          a->setObjectName(name);
          added_[name] = a;
        }
        target->addAction(a);
        if (*e.shortcut) {
          a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
          a->setShortcutContext(Qt::WindowShortcut);
        }
      }
    }
  }
  for (const char* name : kCheckable) Item(QString::fromLatin1(name))->setCheckable(true);
  Item(QStringLiteral("PopupRestoreMenuItem"))->setVisible(false);
  // The context menus are not in the menu bar; their actions still belong
  // to the window so that nothing of them reacts to keys.
}

void MainInteraction::SetCaptions() {
  for (const MenuTree& tree : kTree) {
    for (const TreeEntry& e : tree.entries) {
      const QString name = QString::fromLatin1(e.name);
      if (name.startsWith(QLatin1Char('-')) || name == QLatin1String("<")) continue;
      const QString itemName = name.startsWith(QLatin1Char('>')) ? name.mid(1) : name;
      QAction* a = Item(itemName);
      if (!a) continue;
      a->setText(e.message != 0 ? Messages::Text(e.message) : QString::fromLatin1(e.caption));
    }
  }
}

void MainInteraction::ConnectCommands() {
  std::vector<QString> names;
  for (const MenuTree& tree : kTree) {
    for (const TreeEntry& e : tree.entries) {
      const QString name = QString::fromLatin1(e.name);
      if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('>')) || name == QLatin1String("<")) continue;
      bool elsewhere = false;
      for (const char* other : kConnectedElsewhere) elsewhere = elsewhere || name == QLatin1String(other);
      if (!elsewhere) names.push_back(name);
    }
  }
  for (const QString& name : names) {
    QAction* a = Item(name);
    // Qt has already flipped a checkable item's mark: `checked` is the new state.
    connect(a, &QAction::triggered, this, [this, name](bool checked) { Command(name, checked); });
  }
  if (QMenu* view = w_->menuBar()->findChild<QMenu*>("ViewMenu")) {
    connect(view, &QMenu::aboutToShow, this, &MainInteraction::ViewMenuClick);
  }
}

void MainInteraction::ConnectToolbars() {
  for (const char* key : Toolbars::kMainEntries) {
    if (*key == '\0') continue;
    QToolButton* b = Button(key);
    if (!b) continue;
    const QString k = QString::fromLatin1(key);
    connect(b, &QToolButton::clicked, this, [this, k] { MainToolbarClick(k); });
    if (b->menu()) {
      for (QAction* a : b->menu()->actions()) {
        const QString entry = a->objectName();
        connect(a, &QAction::triggered, this, [this, entry] { GridTypeMenuClick(entry); });
      }
    }
  }
  for (const char* key : Toolbars::kSecondaryKeys) {
    if (QAction* a = Secondary(key)) {
      const QString k = QString::fromLatin1(key);
      connect(a, &QAction::triggered, this, [this, k] { SecondaryToolbarClick(k); });
    }
  }
}

void MainInteraction::BuildTextBuffer() {
  // The buffer and its buttons lie over the chart picture's top left corner.
  QWidget* parent = w_->picMap;
  txtBuffer = new QPlainTextEdit(parent);
  txtBuffer->setObjectName("txtBuffer");
  txtBuffer->setReadOnly(true);
  txtBuffer->setFrameShape(QFrame::NoFrame);
  txtBuffer->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtBuffer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtBuffer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setPointSizeF(8.25);
  txtBuffer->setFont(font);
  txtBuffer->hide();
  QPushButton* buttons[3] = {};
  const char* names[3] = {"cmdBufferCopy", "cmdBufferClear", "cmdBufferClose"};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new QPushButton(parent);
    buttons[i]->setObjectName(names[i]);
    buttons[i]->setFixedSize(static_cast<int>(315 / Tx()), static_cast<int>(315 / Ty()));
    buttons[i]->setIcon(QIcon(QPixmap::fromImage(Icons::BufferButton(i))));
    buttons[i]->setFocusPolicy(Qt::NoFocus);
    buttons[i]->hide();
  }
  connect(buttons[0], &QPushButton::clicked, this, [] { Info::CopyTextBuffer(); });
  connect(buttons[1], &QPushButton::clicked, this, [] { Info::ClearTextBuffer(); });
  connect(buttons[2], &QPushButton::clicked, this, [] { Info::ToggleTextBuffer(); });
  txtBuffer->setGeometry(static_cast<int>(std::lround(120 / Tx())), static_cast<int>(std::lround(360 / Ty())),
                         static_cast<int>(std::lround(3015 / Tx())), static_cast<int>(std::lround(2655 / Ty())));
  Info::SetTextBufferControls({txtBuffer, buttons[0], buttons[1], buttons[2],
                               Item(QStringLiteral("TextBufferMenuItem")), w_->picMap});
}

void MainInteraction::InstallFilters() {
  // Key preview and the wheel: every widget of this window passes through
  // the application filter, which keeps only the main window's own.
  // The same filter sees the chart's mouse, the legend controls and the
  // two boxes of the secondary toolbar.
  qApp->installEventFilter(this);
}

// ---------------------------------------------------------------- events

bool MainInteraction::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const QEvent::Type type = event->type();
  // Only the main window's own widgets: a digit typed or a slider moved in
  // another window is none of the chart's business.
  if (!widget || widget->window() != w_) return false;
  {
    if (type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // The same key passed on to a parent of the widget that had it first.
      if (key == lastKeyEvent_ && lastKeyWidget_ && widget != lastKeyWidget_ && widget->isAncestorOf(lastKeyWidget_)) {
        return false;
      }
      lastKeyEvent_ = key;
      lastKeyWidget_ = widget;
      return HandleKey(watched, key);
    }
    if (type == QEvent::Wheel) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (qobject_cast<QSlider*>(widget) || I(Param::Mouse_wheel) == 1) {
        if (I(Param::Mouse_wheel) == 1) {
          const int delta = ChartInput::WheelDelta(wheel->angleDelta(), wheel->modifiers());
          const int steps = wheel_.Add(delta);
          for (int i = 0; i < std::abs(steps); ++i) {
            MouseWheelMain(ChartInput::WheelKeyState(wheel->modifiers(), wheel->buttons()), steps > 0 ? 120 : -120);
          }
        }
        wheel->accept();
        return true;
      }
    }
  }
  if (watched == w_ && type == QEvent::Show) {
    // Typed keys belong to the chart from the start.
    w_->picMap->setFocus(Qt::OtherFocusReason);
    MainWindow::FocusTarget = 1;
    return false;
  }
  if (watched == w_->picMap) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const auto button = [&] {
      return mouse->button() == Qt::LeftButton ? 1 : (mouse->button() == Qt::RightButton ? 2 : 4);
    };
    switch (type) {
      case QEvent::MouseButtonPress:
        w_->picMap->setFocus(Qt::MouseFocusReason);
        MouseDown(button(), ChartInput::ShiftMask(mouse->modifiers()), mouse->position().x() * Tx(),
                  mouse->position().y() * Ty());
        return true;
      case QEvent::MouseMove:
        MouseMove(static_cast<float>(mouse->position().x() * Tx()), static_cast<float>(mouse->position().y() * Ty()));
        return true;
      case QEvent::MouseButtonRelease:
        MouseUp(static_cast<float>(mouse->position().x() * Tx()), static_cast<float>(mouse->position().y() * Ty()));
        return true;
      case QEvent::MouseButtonDblClick:
        // The second press of a double click is not a new press: it acts on
        // the point of the press that began it.
        DblClick();
        return true;
      case QEvent::FocusIn:
        MainWindow::FocusTarget = 1;
        return false;
      default:
        return false;
    }
  }
  if (watched == txtFieldVal_ || watched == txtRot_) {
    if (type == QEvent::FocusIn) {
      const int16_t target = watched == txtFieldVal_ ? 2 : 3;
      auto* box = static_cast<QLineEdit*>(watched);
      if (MainWindow::FocusTarget != target) QTimer::singleShot(0, box, &QLineEdit::selectAll);
      MainWindow::FocusTarget = target;
    }
    return false;
  }
  const QString name = watched->objectName();
  if ((name == QLatin1String("cmdMagPlus") || name == QLatin1String("cmdMagMinus")) &&
      type == QEvent::MouseButtonPress) {
    // Any button: QPushButton itself ignores the right one.
    auto* mouse = static_cast<QMouseEvent*>(event);
    MagButtonDown(name == QLatin1String("cmdMagPlus"), mouse->button() == Qt::RightButton ? 2 : 1);
    return true;
  }
  if (auto* slider = qobject_cast<QSlider*>(watched)) {
    if (type == QEvent::FocusIn) {
      QTimer::singleShot(0, w_->picMap, [this] { w_->picMap->setFocus(); });
    } else if (type == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool r = QObject::eventFilter(watched, event);
      QTimer::singleShot(0, this, [this, slider, b = mouse->button()] { SliderUp(slider, b == Qt::LeftButton ? 1 : 2); });
      return r;
    }
    return false;
  }
  if (type == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (name == QLatin1String("picMoonPhase")) {
      if (mouse->button() == Qt::LeftButton) {
        OptionsOnTab(2);
      } else {
        Command(QStringLiteral("MoonPhasesMenuItem"), false);
      }
      return true;
    }
    const std::pair<const char*, int16_t> tabs[] = {{"picStarMagFilter", 0}, {"picDeepSkyMagFilter", 1},
                                                    {"lblLgdRA", 3},         {"lblLgdDE", 4},
                                                    {"lblDate", 5},          {"lblLoc", 6}};
    for (const auto& [control, tab] : tabs) {
      if (name == QLatin1String(control)) {
        OptionsOnTab(tab);
        return true;
      }
    }
    if (name == QLatin1String("lblLgdFD")) {
      Item(QStringLiteral("FieldMenuItem"))->trigger();
      return true;
    }
  }
  if (name == QLatin1String("txtLgdPos") && type == QEvent::MouseButtonDblClick) {
    auto* box = static_cast<QLineEdit*>(watched);
    QPalette p = box->palette();
    if (I(Param::Legend_pos_RADE) == 0) {
      p.setColor(QPalette::Text, Tables::ToQColor(0x4000));
      box->setText(Messages::Text(995));
      I(Param::Legend_pos_RADE) = 1;
    } else {
      p.setColor(QPalette::Text, Tables::ToQColor(0x80));
      box->setText(Messages::Text(996));
      I(Param::Legend_pos_RADE) = 0;
    }
    box->setPalette(p);
    w_->picMap->setFocus();
    return true;
  }
  return false;
}

bool MainInteraction::HandleKey(QObject* watched, QKeyEvent* e) {
  const int16_t shift = ChartInput::ShiftMask(e->modifiers());
  // The boxes' own keys first: Enter and Esc go no further.
  if (watched == txtFieldVal_ || watched == txtRot_) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (watched == txtFieldVal_) {
        FieldValueEnter();
      } else {
        RotationEnter();
      }
      return true;
    }
    if (e->key() == Qt::Key_Escape) {
      static_cast<QLineEdit*>(watched)->clear();
      w_->picMap->setFocus();
      MainWindow::FocusTarget = 1;
      return true;
    }
  }
  // The main window's help context, as every window of the program has
  // one; Shift and Ctrl + F1 are menu shortcuts.
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    Help::ShowContext(Help::kMainScreen, w_);
    return true;
  }
  int code = 0;
  switch (e->key()) {
    case Qt::Key_Right: code = 39; break;
    case Qt::Key_Left: code = 37; break;
    case Qt::Key_Up: code = 38; break;
    case Qt::Key_Down: code = 40; break;
    case Qt::Key_Space: code = 32; break;
    case Qt::Key_F2: code = 113; break;
    case Qt::Key_E: code = 69; break;
    case Qt::Key_PageUp: code = 33; break;
    case Qt::Key_PageDown: code = 34; break;
    case Qt::Key_Plus: code = (e->modifiers() & Qt::KeypadModifier) ? 107 : 0; break;
    case Qt::Key_Minus: code = (e->modifiers() & Qt::KeypadModifier) ? 109 : 0; break;
    default: break;
  }
  // Key codes act whatever has the focus and let the key go on.
  if (code != 0) KeyDown(code, shift);
  // Characters only without Ctrl and Alt (Qt gives text to Ctrl + keypad
  // "+" and to Alt + letters).
  if ((shift & 6) == 0 && !e->text().isEmpty() && MainWindow::FocusTarget == 1) {
    const QChar c = e->text().at(0);
    if (c.isPrint()) {
      const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
      KeyPress(c);
      if (digit && MainWindow::FocusTarget == 2) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- mouse

bool MainInteraction::ZoomRectVisible() const { return overlay_->rectVisible; }
bool MainInteraction::DistanceLineVisible() const { return overlay_->lineVisible; }

void MainInteraction::MouseDown(int button, int16_t shift, float x, float y) {
  if (button == 1) {
    contextX = x;
    contextY = y;
  }
  const ChartInput::PressKind kind = ChartInput::DispatchPress(button, shift);
  switch (kind) {
    case ChartInput::PressKind::NamePopup:
      ShowNamePopup();
      break;
    case ChartInput::PressKind::AzAltPopup:
      ShowAzAltPopup(x, y);
      break;
    case ChartInput::PressKind::DistanceLine: {
      overlay_->lineColour = Tables::ToQColor(Tables::ChartColors[16]);
      overlay_->line = QLine(static_cast<int>(x / Tx()), static_cast<int>(y / Ty()), static_cast<int>(x / Tx()),
                             static_cast<int>(y / Ty()));
      overlay_->lineVisible = true;
      overlay_->Changed();
      distanceStatusShown_ = false;
      anchorX_ = x;
      anchorY_ = y;
      const auto& v = Global::ViewState;
      popup_->SetInfo(ChartInput::DistanceInitialText(v.FieldWidth, v.FieldHeight),
                      Tables::ToQColor(Tables::ChartColors[20]));
      PlacePopup(x, y, 25, false);
      break;
    }
    case ChartInput::PressKind::ZoomOut:
    case ChartInput::PressKind::ZoomIn:
      zoomOut_ = kind == ChartInput::PressKind::ZoomOut;
      overlay_->rectColour = Tables::ToQColor(Tables::ChartColors[zoomOut_ ? 15 : 14]);
      anchorX_ = x;
      anchorY_ = y;
      overlay_->rect = QRect(static_cast<int>(x / Tx()), static_cast<int>(y / Ty()), 0, 0);
      overlay_->rectVisible = true;
      overlay_->Changed();
      zoomStatusShown_ = false;
      break;
    case ChartInput::PressKind::CatalogueMenu:
      contextX = contextY = -1;
      PrepareCatalogueMenu();
      break;
    case ChartInput::PressKind::CentreAtPoint:
      contextX = contextY = -1;
      Info::ActOnObjectAt(3, x, y);
      break;
    case ChartInput::PressKind::ChartMenu:
      contextX = x;
      contextY = y;
      PrepareChartMenu();
      break;
    case ChartInput::PressKind::None:
      break;
  }
}

void MainInteraction::PlacePopup(float x, float y, float k, bool hideFirst) {
  if (hideFirst) popup_->hide();
  const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
  const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QPoint picInWindow = w_->picMap->mapTo(w_, QPoint(0, 0));
  const QRect frame = w_->frameGeometry();
  const ChartInput::PopupRect r = ChartInput::PlacePopup(
      (picInWindow.x() + (w_->geometry().x() - frame.x())) * Tx(),
      (picInWindow.y() + (w_->geometry().y() - frame.y())) * Ty(), (frame.x() - s.x()) * Tx(),
      (frame.y() - s.y()) * Ty(), x, y, k, popup_->lblInfo->width() * Tx(), popup_->lblInfo->height() * Ty(),
      s.width() * Tx(), s.height() * Ty(), Tx(), Ty());
  popup_->setGeometry(s.x() + static_cast<int>(std::lround(r.left / Tx())),
                      s.y() + static_cast<int>(std::lround(r.top / Ty())),
                      static_cast<int>(std::lround(r.width / Tx())), static_cast<int>(std::lround(r.height / Ty())));
  popup_->raise();
  popup_->show();
}

ChartInput::NameSources MainInteraction::NameSources() const {
  ChartInput::NameSources s;
  s.infoSao = [](int32_t sao, SaoInfoRecord* record, char name[32]) {
    int16_t message = 0;
    return InfoSao(sao, record, name, &message);
  };
  s.genitive = [](int16_t row) {
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(row, Tables::EnglishTexts, latin, genitive, common, abbreviation);
    return QString::fromLatin1(genitive, static_cast<int>(strnlen(genitive, sizeof genitive)));
  };
  s.greek = [](int16_t index) {
    char text[32] = {};
    GreekId(index, text);
    return QString::fromLatin1(text, static_cast<int>(strnlen(text, sizeof text)));
  };
  s.bodyName = [](int16_t body) {
    return body >= 0 && body < 10 ? Tables::SolarSystemBodyNames[static_cast<size_t>(body)] : QString();
  };
  s.satelliteName = [](int16_t i) {
    const auto& list = Solsys::SatellitePoints;
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].name : QString();
  };
  s.acRecord = [](int32_t index, QString* name, int32_t* number) {
    const auto& table = Info::Candidates::AcTable;
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return false;
    *name = table[static_cast<size_t>(index)].name.trimmed();
    *number = table[static_cast<size_t>(index)].number;
    return true;
  };
  s.userCatalogueText = [this](const DrawnObject& o) { return UserCatalogueText(o); };
  s.message = [](int n) { return Messages::Text(n); };
  return s;
}

QString MainInteraction::UserCatalogueText(const DrawnObject& o) const {
  const QString name = Info::ObjectName(o);
  if (!name.isEmpty()) return name;
  const auto& list = Planner::UserCatalogueList;
  if (!Planner::LoadUserCatalogueList() || o.userCatalogue < 0 ||
      static_cast<size_t>(o.userCatalogue) >= list.size() || o.position < 0) {
    return Messages::Text(5227);
  }
  const QByteArray path = QFile::encodeName(list[static_cast<size_t>(o.userCatalogue)]);
  char title[128] = {};
  int16_t kind = 0;
  int32_t count = 0;
  QString head;
  if (GetUserCatalogueInfo(path.constData(), title, &kind, &count) == 0) {
    head = QString::fromLatin1(title, static_cast<int>(strnlen(title, sizeof title)));
  }
  std::vector<char> description(8192);
  char objectName[104] = {};
  const bool ok = InfoCompiledCatalogueObject(path.constData(), o.position, description.data(), objectName) == 0;
  const QString body = ok ? QString::fromLatin1(objectName, static_cast<int>(strnlen(objectName, sizeof objectName)))
                          : Messages::Text(5227);
  return head.isEmpty() ? body : head + QStringLiteral("\r\n") + body;
}

void MainInteraction::ShowNamePopup() {
  if (Info::IdentifyObjectAt(contextX, contextY) == 0) return;
  const std::optional<QString> text = ChartInput::NamePopupText(Info::IdentifiedObject.object, NameSources());
  if (!text) return;
  popup_->SetInfo(*text, Tables::ToQColor(Tables::ChartColors[19]));
  PlacePopup(contextX, contextY, 62, true);
}

void MainInteraction::ShowAzAltPopup(float x, float y) {
  ObjectCoordinates c{};
  c.x = Global::ChartPlaneX(x);
  c.y = Global::ChartPlaneY(y);
  c.rotation = Global::ViewState.Rotation;
  c.mirror = Global::ViewState.Mirror;
  ComputeObjectCoordinates(&c);
  double az = 0, alt = 0;
  Equa2Horiz(c.ra, c.dec, SiteDate::LocalSiderealTime(), &SiteDate::Site(), &az, &alt);
  DecDetailsLp a{};
  a.dec = static_cast<float>(az);
  ComputeDEDetailsLp(&a);
  DecDetailsLp h{};
  h.dec = static_cast<float>(alt);
  ComputeDEDetailsLp(&h);
  const QColor colour = popup_->lblInfo->palette().color(QPalette::WindowText);
  popup_->SetInfo(ChartInput::AzAltPopupText(a, h, Global::ViewState.FieldLarger), colour);
  PlacePopup(x, y, 62, true);
}

void MainInteraction::MouseMove(float x, float y) {
  const auto plane = [&](float px, float py, float* u, float* v) {
    *u = Global::ChartPlaneX(px);
    *v = Global::ChartPlaneY(py);
    return std::fabs(*u) <= 1 && std::fabs(*v) <= 1;
  };
  if (overlay_->rectVisible) {
    if (!zoomStatusShown_) {
      System::ShowStatus(zoomOut_ ? 13 : 12);
      zoomStatusShown_ = true;
    }
    const int ax = static_cast<int>(anchorX_ / Tx()), ay = static_cast<int>(anchorY_ / Ty());
    const int px = static_cast<int>(x / Tx()), py = static_cast<int>(y / Ty());
    overlay_->rect = QRect(std::min(ax, px), std::min(ay, py), std::abs(px - ax), std::abs(py - ay));
    overlay_->Changed();
  }
  if (overlay_->lineVisible) {
    if (!distanceStatusShown_) {
      System::ShowStatus(15);
      distanceStatusShown_ = true;
    }
    overlay_->line.setP2(QPoint(static_cast<int>(x / Tx()), static_cast<int>(y / Ty())));
    overlay_->Changed();
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    if ((anchorX_ != x || anchorY_ != y) && plane(anchorX_, anchorY_, &u1, &v1) && plane(x, y, &u2, &v2)) {
      ObjectCoordinates c1{}, c2{};
      c1.x = u1, c1.y = v1, c2.x = u2, c2.y = v2;
      c1.rotation = c2.rotation = Global::ViewState.Rotation;
      c1.mirror = c2.mirror = Global::ViewState.Mirror;
      ComputeObjectCoordinates(&c1);
      ComputeObjectCoordinates(&c2);
      DecDetailsLp d{};
      d.dec = static_cast<float>(AngularDistance(c1.ra, c1.dec, c2.ra, c2.dec));
      ComputeDEDetailsLp(&d);
      const auto& v = Global::ViewState;
      const QPoint keep = popup_->pos();
      popup_->SetInfo(ChartInput::DistanceText(d, v.FieldWidth, v.FieldHeight),
                      popup_->lblInfo->palette().color(QPalette::WindowText));
      const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
      const QRect sc = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
      ChartInput::PopupRect r{(keep.x() - sc.x()) * Tx(), (keep.y() - sc.y()) * Ty(), 0, 0};
      r = ChartInput::ClampPopup(r, popup_->lblInfo->width() * Tx(), popup_->lblInfo->height() * Ty(),
                                 sc.width() * Tx(), sc.height() * Ty(), Tx(), Ty());
      popup_->setGeometry(sc.x() + static_cast<int>(r.left / Tx()), sc.y() + static_cast<int>(r.top / Ty()),
                          static_cast<int>(r.width / Tx()), static_cast<int>(r.height / Ty()));
    }
  }
  // The cursor legend.
  float u = 0, v = 0;
  if (!plane(x, y, &u, &v)) return;
  auto* pos = qobject_cast<QLineEdit*>(Legend("txtLgdPos"));
  if (!pos) return;
  ObjectCoordinates c{};
  c.x = u;
  c.y = v;
  c.rotation = Global::ViewState.Rotation;
  c.mirror = Global::ViewState.Mirror;
  ComputeObjectCoordinates(&c);
  QPalette p = pos->palette();
  const auto& vs = Global::ViewState;
  if (I(Param::Legend_pos_RADE) == 1) {
    p.setColor(QPalette::Text, Tables::ToQColor(0x4000));
    pos->setText(ChartInput::RaDecLegendText(c, vs.FieldWidth, vs.FieldHeight));
  } else {
    p.setColor(QPalette::Text, Tables::ToQColor(0x80));
    double az = 0, alt = 0;
    Equa2Horiz(c.ra, c.dec, SiteDate::LocalSiderealTime(), &SiteDate::Site(), &az, &alt);
    DecDetailsLp a{}, h{};
    a.dec = static_cast<float>(az);
    h.dec = static_cast<float>(alt);
    ComputeDEDetailsLp(&a);
    ComputeDEDetailsLp(&h);
    pos->setText(ChartInput::AzAltLegendText(a, h, vs.FieldLarger));
  }
  if (pos->palette().color(QPalette::Text) != p.color(QPalette::Text)) pos->setPalette(p);
}

void MainInteraction::MouseUp(float x, float y) {
  if (overlay_->rectVisible) {
    overlay_->rectVisible = false;
    overlay_->Changed();
    const auto cancel = [this] {
      zoomStatusShown_ = false;
      System::ShowStatus(1);
    };
    const float pw = w_->picMap->width() * Tx();
    const float ph = w_->picMap->height() * Ty();
    if (ChartInput::ZoomIsClick(anchorX_, anchorY_, x, y, Tx(), Ty())) {
      cancel();
    } else {
      const int32_t rx = ChartInput::ClampRelease(x, pw);
      const int32_t ry = ChartInput::ClampRelease(y, ph);
      const int32_t mx = ChartInput::RoundedMiddle(anchorX_, rx);
      const int32_t my = ChartInput::RoundedMiddle(anchorY_, ry);
      const auto& s = Global::ChartScale;
      ObjectCoordinates c{};
      c.x = Global::ChartPlaneX(mx);
      c.y = Global::ChartPlaneY(my);
      if (std::fabs(c.x) > 1 || std::fabs(c.y) > 1) {
        cancel();
      } else {
        c.rotation = Global::ViewState.Rotation;
        c.mirror = Global::ViewState.Mirror;
        ComputeObjectCoordinates(&c);
        float wNew = 0, hNew = 0;
        ChartInput::ZoomField(std::fabs(anchorX_ - rx), std::fabs(anchorY_ - ry), zoomOut_,
                              I(Param::Field_square) != 0, Global::ViewState.FieldWidth,
                              Global::ViewState.FieldHeight, s.HalfWidth, s.HalfHeight, pw, ph, &wNew, &hNew);
        View::SetView(c.ra, c.dec, wNew, hNew);
      }
    }
  }
  if (overlay_->lineVisible) {
    overlay_->lineVisible = false;
    overlay_->Changed();
    distanceStatusShown_ = false;
    System::ShowStatus(1);
  }
  if (popup_->isVisible()) popup_->hide();
}

void MainInteraction::DblClick() {
  if (contextX < 0 || contextY < 0) return;
  const float tx = Tx(), ty = Ty();
  const auto& positions = Draw::CardinalPointPositions;
  for (int i = 1; i <= 8; ++i) {
    const auto& point = positions[static_cast<size_t>(i - 1)];
    const float px = point.x;
    const float py = point.y;
    if (point.shown != -1 || px <= -1000) continue;
    if (std::hypot(contextX - px, contextY - py) < 12 * tx) {
      FieldViewControls(false);
      static const int16_t directions[8] = {2, 4, 1, 4, 0, 4, 3, 4};
      static const int16_t azimuths[8] = {0, 45, 0, 135, 0, 225, 0, 315};
      View::HorizonDirection = directions[i - 1];
      I(Param::Map_horizon_azimut) = azimuths[i - 1];
      View::ShowHorizonView();
      return;
    }
  }
  if (contextX < 32 * tx && contextY < 32 * ty) {
    if (I(Param::Map_field) != 0) {
      const QString answer = inputBox(Messages::Text(942), Messages::Text(941),
                                      QString::number(Param::Sng(Param::Map_field_rotation)));
      if (answer.isEmpty()) return;
      if (Util::ValidateSingleText(answer, 943, 944, 945, -359.999f, 359.999f) != -1) return;
      const float value = Util::TextToSingle(answer);
      View::HorizonDirection = -1;
      Param::Sng(Param::Map_field_rotation) = value;
      View::ApplyViewSettings();
      Global::ComputeChartObjects();
      Redraw();
    } else {
      const QString answer = inputBox(Messages::Text(937), Messages::Text(936),
                                      QString::number(I(Param::Map_horizon_azimut)));
      if (answer.isEmpty()) return;
      if (Util::ValidateIntegerText(answer, 938, 939, 940, 0, 359) != -1) return;
      const int value = answer.trimmed().toInt();
      View::HorizonDirection = 4;
      I(Param::Map_horizon_azimut) = static_cast<int16_t>(value);
      View::ShowHorizonView();
    }
    return;
  }
  System::ShowStatus(4);
  w_->SetBusyPointer(true);
  if (Info::IdentifyObjectAt(contextX, contextY) == -1) {
    Info::ShowObjectInfo(0);
    Global::DrawArrowMarker(Global::PictureX(Info::IdentifiedObject.object.x),
                            Global::PictureY(Info::IdentifiedObject.object.y));
    w_->SetBusyPointer(false);
    System::ShowStatus(1);
  } else {
    System::ShowStatus(5);
    w_->SetBusyPointer(false);
  }
}

// ---------------------------------------------------------------- menus

void MainInteraction::ShowMenu(QMenu* menu) {
  if (popupMenu) popupMenu(menu);
}

void MainInteraction::PrepareCatalogueMenu() {
  for (const auto& [value, name] : kStarContext) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_stars) == 1 && I(Param::Star_database) == value);
  }
  for (const auto& [value, name] : kDeepContext) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_deepsky) == 1 && I(Param::Deepsky_database) == value);
  }
  Item(QStringLiteral("dbSolsysMenuItem"))->setChecked(I(Param::Solsys_display) == 1);
  Item(QStringLiteral("dbUserCataloguesMenuItem"))->setChecked(I(Param::Display_user_catalogues) == 1);
  ShowMenu(databaseMenu_);
}

void MainInteraction::PrepareChartMenu() {
  for (const char* n : {"PopupBoundariesMenuItem", "PopupClearBoundariesMenuItem", "SeparatorMapContextMenu2"}) {
    Item(QString::fromLatin1(n))->setVisible(false);
  }
  const auto enable = [this](const char* n, bool on) { Item(QString::fromLatin1(n))->setEnabled(on); };
  if (Info::IdentifyObjectAt(contextX, contextY) == -1) {
    const DrawnObject& o = Info::IdentifiedObject.object;
    for (const char* n : {"InfosMenuItem", "VisibilityMenuItem", "PopupSlewMenuItem", "PopupCalibrateMenuItem",
                          "PopupConnectMenuItem"}) {
      enable(n, true);
    }
    enable("PopupTelescopeCopyMenuItem", Telescope::TelescopeState.Connected == -1);
    const QString name = Info::ObjectName(o);
    QString first, second;
    bool userImages = true;
    switch (o.source) {
      case 1: case 14: first = name; break;
      case 4: first = Messages::Text(701) + name; break;
      case 12: first = Messages::Text(5028) + name; break;
      case 15: first = Messages::Text(o.positionAngle < 0 ? 5705 : 5678) + name; break;
      case 6: case 11:
        first = name;
        if (o.code > 0) second = QStringLiteral("M") + QString::number(o.code);
        break;
      case 7: first = NameSources().bodyName(o.size1); break;
      case 13: first = NameSources().satelliteName(o.size1); break;
      default: userImages = false; break;
    }
    if (o.source == 5) {
      enable("ImageMenuItem", true);
      imageCommandKind = 1;
    } else {
      enable("ImageMenuItem", false);
      imageCommandKind = 0;
      if (userImages && (Info::FindUserImage(first) ||
                         (!second.isEmpty() && Info::FindUserImage(second)))) {
        enable("ImageMenuItem", true);
        imageCommandKind = 2;
      }
    }
    Info::ObjectImageSource = imageCommandKind;
    if (I(Param::Constellation_boundaries_displayed) == 1 && o.source == 1) {
      SaoInfoRecord record{};
      char proper[32] = {};
      int16_t message = 0;
      if (InfoSao(name.mid(4).trimmed().toInt(), &record, proper, &message) == 0 && record.constellation >= 0) {
        contextConstellation = record.constellation;
        Item(QStringLiteral("PopupBoundariesMenuItem"))->setVisible(true);
        QAction* clear = Item(QStringLiteral("PopupClearBoundariesMenuItem"));
        clear->setVisible(true);
        clear->setEnabled(I(Param::Constellation_boundaries_name_index) >= 0);
        Item(QStringLiteral("SeparatorMapContextMenu2"))->setVisible(true);
      }
    }
  } else {
    for (const char* n : {"PopupSlewMenuItem", "PopupCalibrateMenuItem", "PopupConnectMenuItem",
                          "PopupTelescopeCopyMenuItem", "ImageMenuItem", "InfosMenuItem", "VisibilityMenuItem"}) {
      enable(n, false);
    }
    imageCommandKind = 0;
    Info::ObjectImageSource = 0;
  }
  ShowMenu(mapMenu_);
}

void MainInteraction::ViewMenuClick() {
  for (const auto& [value, name] : kStarItems) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_stars) == 1 && I(Param::Star_database) == value);
  }
  for (const auto& [value, name] : kDeepItems) {
    Item(QString::fromLatin1(name) + QStringLiteral("MenuItem"))
        ->setChecked(I(Param::Display_deepsky) == 1 && I(Param::Deepsky_database) == value);
  }
}

void MainInteraction::ChooseStarCatalogue(int16_t c) {
  if (I(Param::Star_database) == c && I(Param::Display_stars) != 0) {
    I(Param::Display_stars) = 0;
    w_->SetMainButton("stars", false);
  } else {
    I(Param::Display_stars) = 1;
    w_->SetMainButton("stars", true);
    I(Param::Star_database) = c;
    if ((c == 3 || c == 4 || c == 12 || c == 15) && !Global::CheckStarCatalogue(c)) {
      I(Param::Star_database) = 1;
    }
  }
  Recompute();
}

void MainInteraction::ChooseDeepSkyCatalogue(int16_t d) {
  if (I(Param::Deepsky_database) == d && I(Param::Display_deepsky) != 0) {
    I(Param::Display_deepsky) = 0;
    w_->SetMainButton("deepSky", false);
  } else {
    I(Param::Display_deepsky) = 1;
    w_->SetMainButton("deepSky", true);
    I(Param::Deepsky_database) = d;
  }
  Recompute();
}

void MainInteraction::DisplayToggle(const QString& item, bool on) {
  for (const Toggle& t : kToggles) {
    if (item != QLatin1String(t.item)) continue;
    Item(item)->setChecked(on);
    if (t.key) w_->SetMainButton(t.key, on);
    if (t.setting == Param::Grid_displayed) {
      if (QToolButton* b = Button("gridType")) b->setEnabled(on);
    }
    I(t.setting) = on ? 1 : 0;
    if (t.recompute) {
      Recompute();
    } else {
      Redraw();
    }
    return;
  }
}

void MainInteraction::OptionsOnTab(int16_t tab) {
  optionsStartTab = tab;
  Command(QStringLiteral("OptionsMenuItem"), false);
  optionsStartTab = -1;
}

void MainInteraction::Command(const QString& item, bool checked) {
  Commands::Dispatch({item, checked, contextX, contextY});
}

// The main window's own commands; the other subsystems register theirs.
void MainInteraction::RegisterCommands() {
  using Commands::Context;
  QPointer<MainInteraction> self(this);
  const auto on = [self](const char* item, std::function<void(MainInteraction&, const Context&)> run) {
    Commands::Register(QString::fromLatin1(item), [self, run](const Context& c) {
      if (self) run(*self, c);
    });
  };
  for (const Toggle& t : kToggles) {
    on(t.item, [](MainInteraction& m, const Context& c) { m.DisplayToggle(c.item, c.checked); });
  }
  for (const CatalogueItems list : {CatalogueItems(kStarItems), CatalogueItems(kStarContext)}) {
    for (const auto& [value, name] : list) {
      const int16_t database = value;
      Commands::Register(QString::fromLatin1(name) + QStringLiteral("MenuItem"), [self, database](const Context&) {
        if (self) self->ChooseStarCatalogue(database);
      });
    }
  }
  for (const CatalogueItems list : {CatalogueItems(kDeepItems), CatalogueItems(kDeepContext)}) {
    for (const auto& [value, name] : list) {
      const int16_t database = value;
      Commands::Register(QString::fromLatin1(name) + QStringLiteral("MenuItem"), [self, database](const Context&) {
        if (self) self->ChooseDeepSkyCatalogue(database);
      });
    }
  }
  on("ZoomInMenuItem", [](MainInteraction&, const Context&) { View::Zoom(-1); });
  on("ZoomInContextMenuItem", [](MainInteraction&, const Context&) { View::Zoom(-1); });
  on("ZoomOutMenuItem", [](MainInteraction&, const Context&) { View::Zoom(0); });
  on("ZoomOutContextMenuItem", [](MainInteraction&, const Context&) { View::Zoom(0); });
  on("PreviousFieldMenuItem", [](MainInteraction&, const Context&) { Global::StepPreviousField(); });
  on("NextFieldMenuItem", [](MainInteraction&, const Context&) { Global::StepNextField(); });
  on("dbSolsysMenuItem", [](MainInteraction& m, const Context& c) {
    const bool shown = I(Param::Solsys_display) != 1;
    m.Item(c.item)->setChecked(shown);
    I(Param::Solsys_display) = shown ? 1 : 0;
    m.w_->SetMainButton("solsys", shown);
    I(Param::Solsys_ecliptic) = shown ? 1 : 0;
    m.Item(QStringLiteral("EclipticMenuItem"))->setChecked(shown);
    m.w_->SetMainButton("ecliptic", shown);
    if (QWidget* moon = m.Legend("picMoonPhase")) moon->setVisible(shown);
    if (!shown) m.w_->tmrFastPlanet->stop();
    m.Recompute();
  });
  on("dbUserCataloguesMenuItem", [](MainInteraction& m, const Context&) {
    I(Param::Display_user_catalogues) = I(Param::Display_user_catalogues) != 0 ? 0 : 1;
    m.Item(QStringLiteral("UserCataloguesMenuItem"))->setChecked(I(Param::Display_user_catalogues) == 1);
    m.Recompute();
  });
  on("UserCataloguesMenuItem", [](MainInteraction& m, const Context& c) {
    I(Param::Display_user_catalogues) = c.checked ? 1 : 0;
    m.Recompute();
  });
  // The view commands do what their keys do.
  static constexpr std::pair<const char*, char> kKeyItems[] = {
      {"DisplayFieldViewMenuItem", 'F'}, {"DisplayHorizonViewMenuItem", 'H'}, {"HorizonSouthMenuItem", 'S'},
      {"HorizonNorthMenuItem", 'N'},     {"HorizonEastMenuItem", 'E'},        {"HorizonWestMenuItem", 'W'},
      {"HorizonAzimutMenuItem", 'A'}};
  for (const auto& [item, key] : kKeyItems) {
    const QChar k = QLatin1Char(key);
    on(item, [k](MainInteraction& m, const Context&) { m.KeyPress(k); });
  }
  on("NightVisionMenuItem", [](MainInteraction& m, const Context&) { NightVision::ToggleNightVision(m.w_); });
  on("RestorePointMenuItem", [](MainInteraction&, const Context&) {
    RestorePoint::Create(Param::SettingsStore(), platform::WritableDataFolder());
  });
  on("SnaphotMenuItem", [](MainInteraction&, const Context&) { Dialogs::ShowSnapshot(); });
  on("OptionsMenuItem", [](MainInteraction& m, const Context&) {
    m.optionsLoaded = 0;
    Options::ShowOptions(m.optionsStartTab);
  });
  on("FileAssociationMenuItem", [](MainInteraction&, const Context&) { Dialogs::ShowFileAssociations(); });
  on("MainToolBarDisplayMenuItem", [](MainInteraction& m, const Context& c) {
    I(Param::Toolbar_display_main) = c.checked ? 1 : 0;
    m.w_->ApplyToolbarLayout(-1, 0);
  });
  on("SecondaryToolBarDisplayBarMenuItem", [](MainInteraction& m, const Context& c) {
    I(Param::Toolbar_display_secondary) = c.checked ? 1 : 0;
    m.w_->ApplyToolbarLayout(0, -1);
  });
  on("PopupBoundariesMenuItem", [](MainInteraction& m, const Context&) {
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(m.contextConstellation, Tables::EnglishTexts, latin, genitive, common, abbreviation);
    const QString name = QString::fromLatin1(latin, static_cast<int>(strnlen(latin, sizeof latin)));
    for (int16_t i = 0; i < 88; ++i) {
      const QString listed = Messages::Text(2001 + i);
      if (listed == name) {
        I(Param::Constellation_boundaries_name_index) = i;
        break;
      }
    }
    m.Recompute();
  });
  on("PopupClearBoundariesMenuItem", [](MainInteraction& m, const Context&) {
    if (I(Param::Constellation_boundaries_name_index) >= 0) {
      I(Param::Constellation_boundaries_name_index) = -1;
      m.Recompute();
    }
  });
}

// ---------------------------------------------------------------- toolbars

void MainInteraction::ToolbarCheckToggle(const char* key) {
  QToolButton* b = Button(key);
  if (!b) return;
  const bool pressed = b->isChecked();
  struct Check {
    const char* key;
    Param::IntegerSetting setting;
    bool inverted;
    bool recompute;
  };
  const Check checks[] = {{"horizon", Param::Display_horizon, false, false},
                          {"starsBw", Param::Colored_SAO_stars, true, true},
                          {"stars", Param::Display_stars, false, true},
                          {"deepSky", Param::Display_deepsky, false, true},
                          {"solsys", Param::Solsys_display, false, true},
                          {"solsyspaths", Param::Solsys_paths, false, true},
                          {"ac", Param::Solsys_ac, false, true}};
  for (const Check& c : checks) {
    if (std::strcmp(c.key, key) != 0) continue;
    const int16_t on = c.inverted ? 0 : 1;
    const int16_t off = c.inverted ? 1 : 0;
    if (pressed && I(c.setting) == off) {
      I(c.setting) = on;
    } else if (!pressed && I(c.setting) == on) {
      I(c.setting) = off;
    } else {
      return;
    }
    if (c.setting == Param::Solsys_display) {
      if (QWidget* moon = Legend("picMoonPhase")) moon->setVisible(pressed);
    }
    if (c.recompute) {
      Recompute();
    } else {
      Redraw();
    }
    return;
  }
}

void MainInteraction::MainToolbarClick(const QString& key) {
  MainWindow::FocusTarget = 1;
  const QByteArray k = key.toLatin1();
  const auto is = [&](const char* n) { return key == QLatin1String(n); };
  const auto trigger = [this](const char* item) { Item(QString::fromLatin1(item))->trigger(); };
  // "open" and "save" run the configuration commands, which are connected
  // to those two buttons themselves; here they only give the keys back.
  if (is("open") || is("save")) return;
  if (is("zoomIn")) View::Zoom(-1);
  else if (is("zoomOut")) View::Zoom(0);
  else if (is("back")) Global::StepPreviousField();
  else if (is("next")) Global::StepNextField();
  else if (is("right")) KeyDown(39, 0);
  else if (is("left")) KeyDown(37, 0);
  else if (is("up")) KeyDown(38, 0);
  else if (is("down")) KeyDown(40, 0);
  else if (is("fieldDef")) trigger("FieldMenuItem");
  else if (is("find")) Command(QStringLiteral("FindMenuItem"), false);
  else if (is("gridType")) return;
  else if (is("grid") || is("meridian") || is("constellations") || is("constellationNames") || is("milkyway") ||
           is("ecliptic")) {
    for (const Toggle& t : kToggles) {
      if (t.key && key == QLatin1String(t.key)) DisplayToggle(QString::fromLatin1(t.item), Button(t.key)->isChecked());
    }
  } else if (is("horizon") || is("starsBw") || is("stars") || is("deepSky") || is("solsys") || is("solsyspaths") ||
             is("ac")) {
    ToolbarCheckToggle(k.constData());
  } else if (is("south")) KeyPress(QLatin1Char('S'));
  else if (is("north")) KeyPress(QLatin1Char('N'));
  else if (is("east")) KeyPress(QLatin1Char('E'));
  else if (is("west")) KeyPress(QLatin1Char('W'));
  else if (is("field")) KeyPress(QLatin1Char('F'));
  else if (is("horizview")) KeyPress(QLatin1Char('H'));
  else if (is("location")) OptionsOnTab(6);
  else if (is("date")) OptionsOnTab(5);
  else if (is("actool")) Command(QStringLiteral("ToolACMenuItem"), false);
  else if (is("ephemeris")) Command(QStringLiteral("EphemerisMenuItem"), false);
  else if (is("fieldMarkers")) trigger("FieldBordersMenuItem");
  else if (is("snap")) Command(QStringLiteral("SnaphotMenuItem"), false);
  else if (is("options")) Command(QStringLiteral("OptionsMenuItem"), false);
  else if (is("imageProcessor")) Command(QStringLiteral("ImageProcessingMenuItem"), false);
  else if (is("backImages")) Command(QStringLiteral("BackgroundImagesMenuItem"), false);
  else if (is("DSS")) Command(QStringLiteral("DSSMenuItem"), false);
  else if (is("ESODSS")) Command(QStringLiteral("DSSonFieldMenuItem"), false);
  else if (is("Tavlo")) Command(QStringLiteral("BrowseTavloMenuItem"), false);
  else if (is("telescope")) Command(QStringLiteral("TelescopeHandControllerMenuItem"), false);
}

void MainInteraction::GridTypeMenuClick(const QString& key) {
  QToolButton* b = Button("gridType");
  QAction* e = nullptr;
  QAction* a = nullptr;
  for (QAction* x : b->menu()->actions()) {
    if (x->objectName() == QLatin1String("gridTypeE")) e = x;
    if (x->objectName() == QLatin1String("gridTypeA")) a = x;
  }
  bool changed = false;
  if (key == QLatin1String("gridTypeE") && I(Param::Grid_type) == 1) {
    I(Param::Grid_type) = 0;
    changed = true;
  } else if (key == QLatin1String("gridTypeA") && I(Param::Grid_type) == 0) {
    I(Param::Grid_type) = 1;
    changed = true;
  }
  if (!changed) return;
  if (e) e->setEnabled(I(Param::Grid_type) != 0);
  if (a) a->setEnabled(I(Param::Grid_type) == 0);
  if (I(Param::Grid_displayed) == 1) Recompute();
}

void MainInteraction::SecondaryToolbarClick(const QString& key) {
  const auto is = [&](const char* n) { return key == QLatin1String(n); };
  const std::pair<const char*, double> sizes[] = {{"120d", 120}, {"60d", 60}, {"30d", 30},       {"10d", 10},
                                                  {"5d", 5},     {"2d", 2},   {"1d", 1},         {"30m", 0.5},
                                                  {"10m", 1.0 / 6}, {"5m", 1.0 / 12}, {"1m", 1.0 / 60}};
  if (is("global")) {
    View::SetSquareField(Param::Sng(Param::Global_field_value));
    return;
  }
  for (const auto& [k, degrees] : sizes) {
    if (is(k)) {
      View::SetSquareField(static_cast<float>(D2R(degrees)));
      return;
    }
  }
  for (int m = 0; m < 3; ++m) {
    if (key == QStringLiteral("M%1").arg(m + 1)) {
      View::SetSquareField(Tables::FieldMarkers.SizeX[static_cast<size_t>(m)]);
      return;
    }
  }
  if (is("hSym") || is("vSym")) {
    QAction* a = Secondary(is("hSym") ? "hSym" : "vSym");
    int16_t& setting = I(is("hSym") ? Param::Map_symmetry_H : Param::Map_symmetry_V);
    if (a->isChecked() && setting == 0) {
      setting = 1;
    } else if (!a->isChecked() && setting == 1) {
      setting = 0;
    } else {
      return;
    }
    View::ApplyViewSettings();
    Recompute();
    Global::ResetFieldHistory();
    return;
  }
  if (is("incrMinus")) KeyPress(QLatin1Char('-'));
  if (is("incrPlus")) KeyPress(QLatin1Char('+'));
  if (is("incrEqual")) KeyPress(QLatin1Char('='));
}

// ---------------------------------------------------------------- keys

void MainInteraction::FieldViewControls(bool fieldView) {
  I(Param::Map_field) = fieldView ? 1 : 0;
  for (const char* k : {"hSym", "vSym"}) {
    if (QAction* a = Secondary(k)) a->setEnabled(fieldView);
  }
  if (txtRot_) {
    txtRot_->setEnabled(fieldView);
    txtRot_->setText(fieldView ? QString::number(Param::Sng(Param::Map_field_rotation)) : QString());
    QPalette p = txtRot_->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(fieldView ? QPalette::Base : QPalette::Button));
    txtRot_->setPalette(p);
  }
}

void MainInteraction::LeaveClockMode() {
  if (I(Param::Date_PC_time) != 1) return;
  I(Param::Date_PC_time) = 0;
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  ChartDate d{};
  d.year = static_cast<int16_t>(now.year);
  d.month = static_cast<int16_t>(now.month);
  d.day = static_cast<int16_t>(now.day);
  d.hour = static_cast<int16_t>(now.hour);
  d.minute = static_cast<int16_t>(now.minute);
  d.seconds = now.second;
  double jd = Date2JulianDay(&d);
  if (I(Param::Date_local_time) == 1) jd -= SiteDate::Site().timeZone / 24.0;
  ChartDate out{};
  JulianDay2Date(jd, 1, &out);
  I(Param::Date_day) = out.day;
  I(Param::Date_month) = out.month;
  I(Param::Date_year) = out.year;
  I(Param::Date_hours) = out.hour;
  I(Param::Date_minutes) = out.minute;
  // Whole seconds, halves to even.
  I(Param::Date_seconds) = static_cast<int16_t>(ChartInput::RoundHalfEven(out.seconds));
}

void MainInteraction::DateRefresh() {
  SiteDate::UpdateChartDate();
  if (I(Param::Map_field) == 0) View::CenterOnHorizontal(Param::Dbl(Param::Az), Param::Dbl(Param::Alt));
  Global::ComputeChartObjects();
  Redraw();
}

void MainInteraction::KeyPress(QChar key) {
  if (MainWindow::FocusTarget != 1) return;
  const QChar c = key.toLower();
  const bool wasField = I(Param::Map_field) != 0;
  const auto horizon = [&](int16_t direction) {
    if (wasField || (direction == 4 && View::HorizonDirection != 4)) Global::ResetFieldHistory();
    FieldViewControls(false);
    View::HorizonDirection = direction;
    View::ShowHorizonView();
  };
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
    LeaveClockMode();
    SiteDate::StepDateSettings(c == QLatin1Char('+'));
    DateRefresh();
  } else if (c == QLatin1Char('=')) {
    if (I(Param::Date_PC_time) == 0) {
      I(Param::Date_PC_time) = 1;
      DateRefresh();
    }
  } else if (c == QLatin1Char('s')) {
    horizon(0);
  } else if (c == QLatin1Char('e')) {
    horizon(1);
  } else if (c == QLatin1Char('n')) {
    horizon(2);
  } else if (c == QLatin1Char('w')) {
    horizon(3);
  } else if (c == QLatin1Char('a')) {
    horizon(4);
  } else if (c == QLatin1Char('h')) {
    if (wasField) Global::ResetFieldHistory();
    FieldViewControls(false);
    View::HorizonDirection = -1;
    View::ApplyViewSettings();
    Global::ComputeChartObjects();
    Redraw();
  } else if (c == QLatin1Char('f') || c == QLatin1Char('z') || c == QLatin1Char('g')) {
    const bool kindChanged = I(Param::Map_field) != 1;
    if (kindChanged) Global::ResetFieldHistory();
    FieldViewControls(true);
    View::HorizonDirection = -1;
    if (c == QLatin1Char('f')) {
      View::ApplyViewSettings();
      Global::ComputeChartObjects();
      Redraw();
    } else if (c == QLatin1Char('z')) {
      View::ShowZenithView();
    } else {
      const float g = Param::Sng(Param::Global_field_value);
      const auto& v = Global::ViewState;
      if (kindChanged || std::fabs(v.FieldWidth - g) > 0.00005f || std::fabs(v.FieldHeight - g) > 0.00005f) {
        View::SetView(v.CentreRA, v.CentreDec, g, g);
      }
    }
  } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
    if (I(Param::Toolbar_display_secondary) != 1 || !txtFieldVal_) return;
    MainWindow::FocusTarget = 2;
    txtFieldVal_->setFocus(Qt::OtherFocusReason);
    txtFieldVal_->setText(QString(c));
    txtFieldVal_->deselect();
    txtFieldVal_->setCursorPosition(1);
  }
}

void MainInteraction::KeyDown(int code, int16_t shift) {
  auto& v = Global::ViewState;
  const float factor = ChartInput::KeyFactor(shift);
  const float tf = Param::Sng(Param::Translation_factor);
  const float hStep = v.FieldWidth * tf * factor;
  const float vStep = v.FieldHeight * tf * factor;
  const bool field = I(Param::Map_field) != 0;
  const float twoPi = static_cast<float>(2 * kProgramPi);
  const float halfPi = static_cast<float>(kProgramPi / 2);
  if (code >= 37 && code <= 40) {
    float ra = v.CentreRA, dec = v.CentreDec;
    if (field) {
      if (code == 39) {
        ra -= hStep;
        if (ra < 0) ra += twoPi;
      } else if (code == 37) {
        ra += hStep;
        if (ra > twoPi) ra -= twoPi;
      } else if (code == 38) {
        dec += vStep;
        if (dec > halfPi) dec = halfPi;
      } else {
        dec -= vStep;
        if (dec < -halfPi) dec = -halfPi;
      }
    } else {
      double az = Param::Dbl(Param::Az), alt = Param::Dbl(Param::Alt);
      if (code == 39) {
        az += hStep;
        if (az >= 2 * kProgramPi) az -= 2 * kProgramPi;
      } else if (code == 37) {
        az -= hStep;
        if (az < 0) az += 2 * kProgramPi;
      } else if (code == 38) {
        alt += vStep;
        if (alt > kProgramPi / 2) alt = kProgramPi / 2 - D2R(0.1);
      } else {
        alt -= vStep;
        if (alt < -kProgramPi / 2) alt = D2R(0.1) - kProgramPi / 2;
      }
      View::CenterOnHorizontal(az, alt);
      ra = v.CentreRA;
      dec = v.CentreDec;
    }
    View::SetView(ra, dec, v.FieldWidth, v.FieldHeight);
    return;
  }
  if (code == 32) {
    if (auto* pos = qobject_cast<QLineEdit*>(Legend("txtLgdPos"))) Info::AppendToTextBuffer(pos->text());
  } else if (code == 113) {
    if ((shift & 2) == 0) Command(QStringLiteral("FindMenuItem"), false);
  } else if (code == 69) {
    if (shift == 7) ToolAC::ShowToolACUpdate();
  } else if ((code == 33 || code == 107 || code == 34 || code == 109) && (shift & 2) != 0) {
    const auto& m = Tables::FieldMarkers;
    if (!(m.SizeX[0] > 0 && m.SizeY[0] > 0)) return;
    float& rot = Param::Sng(Param::Fm_ccd_rot);
    const float step = (shift & 1) ? 5.0f : 1.0f;
    if (code == 33 || code == 107) {
      rot += step;
      if (rot >= 360) rot = 0;
    } else {
      rot -= step;
      if (rot < 0) rot = 359;
    }
    Redraw();
  }
}

void MainInteraction::MouseWheelMain(int16_t keyState, int delta) {
  if (delta == 0) return;
  switch (keyState) {
    case 0:
      View::Zoom(delta > 0 ? 0 : -1);
      break;
    case 4:
      KeyDown(delta > 0 ? 39 : 37, 1);
      break;
    case 8:
      KeyDown(delta > 0 ? 40 : 38, 1);
      break;
    case 12:
      KeyPress(delta > 0 ? QLatin1Char('-') : QLatin1Char('+'));
      break;
    default:
      break;
  }
}

void MainInteraction::FieldValueEnter() {
  QString text = txtFieldVal_->text().trimmed();
  double divisor = 1;
  if (text.endsWith(QChar(0x00B0))) {
    text.chop(1);
  } else if (text.endsWith(QLatin1Char('\''))) {
    text.chop(1);
    divisor = 60;
  }
  bool ok = false;
  const double value = QLocale().toDouble(text.trimmed(), &ok);
  if (ok) {
    View::SetSquareField(static_cast<float>(D2R(value / divisor)));
  } else {
    w_->Beep();
  }
  w_->picMap->setFocus();
  MainWindow::FocusTarget = 1;
}

void MainInteraction::RotationEnter() {
  const QString text = txtRot_->text();
  if (Util::ValidateSingleText(text, 5237, 5238, 5239, -359.999f, 359.999f) == -1) {
    Param::Sng(Param::Map_field_rotation) = Util::TextToSingle(text);
    View::ApplyViewSettings();
    Recompute();
    Global::ResetFieldHistory();
  }
  txtRot_->setFocus();
  MainWindow::FocusTarget = 3;
  txtRot_->selectAll();
}

// ---------------------------------------------------------------- legend row

void MainInteraction::PaintFilterLamps() {
  const auto& l = Global::ChartLimitingMagnitudes;
  const ChartInput::StarLamp star = ChartInput::StarLampState(I(Param::Display_stars), l.StarLimit, l.StarLimitAutomatic);
  const int deep = ChartInput::DeepSkyLampPicture(I(Param::Display_deepsky), l.DeepSkyLimit,
                                                  I(Param::Deepsky_messier_only), Global::DeepSkyKindFilterActive,
                                                  I(Param::Auto_DS_filter), l.DeepSkyLimitAutomatic);
  if (auto* lamp = qobject_cast<QLabel*>(Legend("picStarMagFilter"))) {
    lamp->setPixmap(QPixmap::fromImage(Icons::Lamp(star.picture)));
    lamp->setProperty("lamp", star.picture);
  }
  if (auto* lamp = qobject_cast<QLabel*>(Legend("picDeepSkyMagFilter"))) {
    lamp->setPixmap(QPixmap::fromImage(Icons::Lamp(deep)));
    lamp->setProperty("lamp", deep);
  }
  for (const char* n : {"cmdMagPlus", "cmdMagMinus"}) {
    if (QWidget* b = Legend(n)) b->setEnabled(star.buttonsEnabled);
  }
}

void MainInteraction::ShowMagFilterPopup(QWidget* button) {
  const float filter = Param::Sng(Param::Star_mag_filter);
  const QString text = filter == 1000.0f ? Messages::Text(961) : ChartInput::MagnitudeText(filter);
  popup_->hide();
  popup_->SetInfo(text, Tables::ToQColor(Tables::ChartColors[18]));
  const QPoint inWindow = button->mapTo(w_, QPoint(0, 0));
  const QPoint global = w_->mapToGlobal(QPoint(inWindow.x() + 4, w_->tbMain->height() + inWindow.y()));
  popup_->move(global);
  popup_->raise();
  popup_->show();
}

void MainInteraction::MagButtonDown(bool plus, int button) {
  if (Global::ChartLimitingMagnitudes.StarLimitAutomatic == -1) {
    System::ShowMessage(960, 0);
    return;
  }
  float& filter = Param::Sng(Param::Star_mag_filter);
  if (button == 2) {
    filter = 1000;
  } else if (filter == 1000.0f) {
    const QString answer = inputBox(Messages::Text(958), Messages::Text(959), QString());
    if (answer.isEmpty()) return;
    bool ok = false;
    const float value = QLocale().toFloat(answer.trimmed(), &ok);
    if (!ok || value < -2 || value > 20) {
      System::ShowMessage(44, 0);
      return;
    }
    filter = value;
  } else if (const std::optional<float> next = ChartInput::MagnitudeStep(filter, plus)) {
    filter = *next;
  }
  ShowMagFilterPopup(Legend(plus ? "cmdMagPlus" : "cmdMagMinus"));
  ++recomputeCount;
  Global::ComputeChartObjects();
  Global::InvalidateChart();
  PaintFilterLamps();
  // One second after the last press, without a nested event loop.
  magPopupTimer_.start();
}

void MainInteraction::SliderUp(QSlider* slider, int button) {
  const bool size = slider->objectName() == QLatin1String("sldSizeShift");
  int16_t& setting = I(size ? Param::SizeShift : Param::StarLut);
  if (button == 1) {
    setting = static_cast<int16_t>(slider->value());
  } else {
    slider->setValue(0);
    setting = 0;
  }
  if (size) {
    Redraw();
  } else {
    ++recomputeCount;
    Global::ComputeChartObjects();
    Global::InvalidateChart();
  }
}

// ---------------------------------------------------------------- tool tips

void MainInteraction::ApplyTooltips() {
  const auto text = [](int message) {
    return I(Param::Display_tooltips_help) != 0 ? Messages::Text(message) : QString();
  };
  for (const auto& [name, message] : kLegendTips) {
    if (QWidget* c = Legend(name)) c->setToolTip(text(message));
  }
  for (const auto& [name, message] : kBufferTips) {
    if (auto* c = w_->picMap->findChild<QWidget*>(QString::fromLatin1(name))) c->setToolTip(text(message));
  }
  for (const auto& [key, message] : kMainTips) {
    if (QToolButton* b = Button(key)) b->setToolTip(text(message));
  }
  for (const auto& [key, message] : kSecondaryTips) {
    if (QAction* a = Secondary(key)) a->setToolTip(text(message));
  }
}

