// What the files of MainInteraction share: the catalogue, toggle and tool
// tip tables (the menus and the main toolbar come from CommandModel.h), and
// the overlay of the zoom rectangle and the distance line. Included by those
// files only.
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
#include "mainwindow/CommandModel.h"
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

// Returns a reference, so an assignment such as I(Param::Display_stars) = 1 writes the setting
// itself. Callers that need the earlier value must copy it first, as WriteRestorePoint does with
// its nightSao.
inline int16_t& I(Param::IntegerSetting s) { return Param::Int(s); }
// Pi rounded to eleven decimals, about 2e-13 above the nearest double. Replacing it with a more
// exact constant would change the last digits of whatever is computed with it.
constexpr double kProgramPi = 3.14159265359;

// Star catalogue items by database value; deep-sky items likewise.
inline const std::pair<int16_t, const char*> kStarItems[] = {{1, "SAO"},    {2, "GuideStar"}, {3, "USNO"},
                                                      {4, "Tycho2"}, {12, "Ucac1"},    {15, "Ucac2"}};
// The context menu's names for the same database values as kStarItems. RegisterCommands ties both
// names of a value to ChooseStarCatalogue, so a catalogue belongs in both lists with the same
// number. The action's full name is the text here followed by "MenuItem".
inline const std::pair<int16_t, const char*> kStarContext[] = {{1, "dbSao"},    {2, "dbGuideStar"}, {3, "dbUsno"},
                                                        {4, "dbTycho2"}, {12, "dbUcac1"},    {15, "dbUcac2"}};
// The value 6 is also what ChooseDeepSkyCatalogue falls back to when the stored catalogue fails
// its check, so it has to stay a valid database number.
inline const std::pair<int16_t, const char*> kDeepItems[] = {{5, "TavloAtlas"}, {11, "Rngcic"}, {6, "DeepSky"}};
// Pairs with kDeepItems by value in the way kStarContext pairs with kStarItems.
inline const std::pair<int16_t, const char*> kDeepContext[] = {{5, "dbTavloAtlas"}, {11, "dbRngcic"}, {6, "dbDeepSky"}};
using CatalogueItems = std::span<const std::pair<int16_t, const char*>>;

// Display toggles of the View menu: setting, toolbar key, recompute (else redraw).
struct Toggle {
  // The action's complete name, "MenuItem" included, unlike the catalogue lists, where the code
  // appends that ending.
  const char* item;
  Param::IntegerSetting setting;
  // Null for a toggle without a toolbar button; DisplayToggle then leaves the toolbar alone.
  const char* key;
  // True where switching calls Recompute(), false where Redraw() is enough.
  bool recompute;
};
// RegisterCommands registers a command for each row and DisplayToggle finds the row again by its
// item name, so the names must be unique. The ecliptic setting is also written by the
// dbSolsysMenuItem command, which sets the mark and the button itself.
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
  // The overlay is a child at the parent's origin with the parent's size, so rect and line are
  // given in the parent's coordinates. The parent must not be null, since its size is read here.
  explicit ChartOverlay(QWidget* parent) : QWidget(parent) {
    // Mouse events go to the widget below as if the overlay were not there; without this it would
    // swallow the clicks and drags meant for the chart.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps Qt from filling a background before painting, so the chart stays visible around the
    // shapes.
    setAttribute(Qt::WA_NoSystemBackground);
    resize(parent->size());
    // No layout manages the overlay, so it watches the parent's events to follow its size.
    parent->installEventFilter(this);
  }
  // Callers set these public fields directly and then call Changed(); setting a field alone
  // neither shows nor repaints anything.
  bool rectVisible = false;
  QRect rect;
  QColor rectColour;
  bool lineVisible = false;
  QLine line;
  QColor lineColour;

  // Shows the overlay only while at least one shape is on. raise() puts it back above its
  // siblings, and update() is needed because setVisible() repaints nothing when the visibility
  // stays the same, as when the rectangle only moves.
  void Changed() {
    setVisible(rectVisible || lineVisible);
    raise();
    update();
  }

 protected:
  // Returns false for the resize too, so the parent still handles its own event; returning true
  // would stop it there.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == parent() && e->type() == QEvent::Resize) resize(parentWidget()->size());
    return false;
  }
  // Paints both shapes from the fields as they stand. With a pen one pixel wide, drawRect reaches
  // one pixel beyond the rectangle's size: a width of 10 covers 11 pixels.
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
