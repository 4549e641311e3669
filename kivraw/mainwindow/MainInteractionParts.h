// What the files of MainInteraction share: the menu tree and the command,
// toolbar and tool tip tables, and the overlay of the zoom rectangle and the
// distance line. Included by those files only.
#pragma once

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
#include <optional>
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
#include "mainwindow/MainInteraction.h"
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
#include "settings/NightVision.h"
#include "settings/SettingLists.h"
#include "settings/SettingTables.h"
#include "settings/SettingText.h"
#include "settings/SiteDate.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/Telescope.h"

namespace MainInteractionParts {

inline int16_t& I(Param::IntegerSetting s) { return Param::Int(s); }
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
inline const MenuTree kTree[] = {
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

inline const char* const kCheckable[] = {
    "SAOMenuItem", "GuideStarMenuItem", "USNOMenuItem", "Tycho2MenuItem", "Ucac1MenuItem", "Ucac2MenuItem",
    "TavloAtlasMenuItem", "RngcicMenuItem", "DeepSkyMenuItem", "dbSaoMenuItem", "dbGuideStarMenuItem",
    "dbUsnoMenuItem", "dbTycho2MenuItem", "dbUcac1MenuItem", "dbUcac2MenuItem", "dbTavloAtlasMenuItem",
    "dbRngcicMenuItem", "dbDeepSkyMenuItem", "dbSolsysMenuItem", "dbUserCataloguesMenuItem"};

// Items another module connects (configuration, help, print, copy and the
// shared dialogs): their captions and shortcuts are set here, their
// commands there.
inline const char* const kConnectedElsewhere[] = {
    "OpenConfigMenuItem", "SaveConfigMenuItem", "HelpMenuItem", "HelpMainScreenMenuItem",
    "HelpMouseKeyboardMenuItem", "HelpSymbolsMenuItem", "ProductUpgradesMenuItem", "CopyMenuItem",
    "PrintMenuItem", "PageSetupMenuItem", "FieldMenuItem", "FieldBordersMenuItem", "MainToolbarMenuItem",
    "AboutMenuItem", "ExitMenuItem"};

// Star catalogue items by database value; deep-sky items likewise.
inline const std::pair<int16_t, const char*> kStarItems[] = {{1, "SAO"},    {2, "GuideStar"}, {3, "USNO"},
                                                      {4, "Tycho2"}, {12, "Ucac1"},    {15, "Ucac2"}};
inline const std::pair<int16_t, const char*> kStarContext[] = {{1, "dbSao"},    {2, "dbGuideStar"}, {3, "dbUsno"},
                                                        {4, "dbTycho2"}, {12, "dbUcac1"},    {15, "dbUcac2"}};
inline const std::pair<int16_t, const char*> kDeepItems[] = {{5, "TavloAtlas"}, {11, "Rngcic"}, {6, "DeepSky"}};
inline const std::pair<int16_t, const char*> kDeepContext[] = {{5, "dbTavloAtlas"}, {11, "dbRngcic"}, {6, "dbDeepSky"}};
using CatalogueItems = std::span<const std::pair<int16_t, const char*>>;

// Display toggles of the View menu: setting, toolbar key, recompute (else redraw).
struct Toggle {
  const char* item;
  Param::IntegerSetting setting;
  const char* key;
  bool recompute;
};
inline const Toggle kToggles[] = {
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
inline const std::pair<const char*, int> kMainTips[] = {
    {"open", 1415}, {"save", 1416}, {"zoomIn", 1247}, {"zoomOut", 1249}, {"back", 1250}, {"next", 1251},
    {"right", 1281}, {"left", 1282}, {"up", 1283}, {"down", 1284}, {"fieldDef", 1288}, {"find", 1289},
    {"grid", 1252}, {"gridType", 1253}, {"meridian", 1402}, {"constellations", 1254},
    {"constellationNames", 1255}, {"milkyway", 1841}, {"horizon", 1256}, {"ecliptic", 1257}, {"starsBw", 1285},
    {"stars", 1258}, {"deepSky", 1259}, {"solsys", 1260}, {"ac", 1261}, {"solsyspaths", 1404}, {"south", 1262},
    {"north", 1263}, {"east", 1264}, {"west", 1265}, {"field", 1266}, {"horizview", 1546}, {"location", 1267},
    {"date", 1268}, {"actool", 1269}, {"ephemeris", 1338}, {"fieldMarkers", 1290}, {"snap", 1270},
    {"options", 1291}, {"imageProcessor", 1789}, {"backImages", 1790}, {"DSS", 1547}, {"ESODSS", 1548},
    {"Tavlo", 1549}, {"telescope", 1618}};
inline const std::pair<const char*, int> kSecondaryTips[] = {
    {"global", 1550}, {"120d", 1551}, {"60d", 1552}, {"30d", 1553}, {"10d", 1554}, {"5d", 1555}, {"2d", 1556},
    {"1d", 1557}, {"30m", 1558}, {"10m", 1559}, {"5m", 1560}, {"1m", 1561}, {"M1", 1562}, {"M2", 1563},
    {"M3", 1564}, {"hSym", 1286}, {"vSym", 1287}, {"incrMinus", 1615}, {"incrPlus", 1616}, {"incrEqual", 1617}};
inline const std::pair<const char*, int> kLegendTips[] = {
    {"picStarMagFilter", 1417}, {"picDeepSkyMagFilter", 1418}, {"cmdMagPlus", 1419}, {"cmdMagMinus", 1420},
    {"sldSizeShift", 1421},     {"sldLUT", 1422}};
inline const std::pair<const char*, int> kBufferTips[] = {
    {"cmdBufferCopy", 1836}, {"cmdBufferClear", 1837}, {"cmdBufferClose", 1838}};

}  // namespace MainInteractionParts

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
