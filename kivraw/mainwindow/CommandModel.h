// The menu and toolbar model of the main window: one row per menu item
// (object name, caption message, shortcut, check state, owner) and one row
// per main toolbar button (key, the command it runs, whether it stays
// pressed). The menus, both context menus, the main toolbar and the
// connection of every item to Commands::Dispatch are built from these rows;
// nothing else lists the items.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "settings/SettingIndex.h"

namespace CommandModel {

enum class Kind { Item, Separator, Submenu, EndSubmenu };

// How an item shows its state.
enum class Check {
  None,     // a plain command
  Setting,  // checked exactly when its setting is 1; start-up and its command keep it so
  Mark,     // checkable; its command (or the menu's opening) sets the mark
};

// The module whose RegisterCommands registers the item's handler.
enum class Owner { None, MainWindow, Dialogs, ObjectInfo, SolarSystem, Asteroids, Images, Telescope, Planner };

struct Entry {
  Kind kind = Kind::Item;
  const char* name = "";  // object name of the action, submenu or named separator
  int message = 0;        // caption message; 0: `caption` as given
  const char* shortcut = "";
  Check check = Check::None;
  Param::IntegerSetting setting = {};  // with Check::Setting
  Owner owner = Owner::None;           // Owner::None: an item without a command
  const char* caption = "";
};

constexpr Entry Run(const char* name, int message, const char* shortcut, Owner owner) {
  return {Kind::Item, name, message, shortcut, Check::None, {}, owner, ""};
}
constexpr Entry Mark(const char* name, int message, Owner owner) {
  return {Kind::Item, name, message, "", Check::Mark, {}, owner, ""};
}
constexpr Entry Mirror(const char* name, int message, const char* shortcut, Param::IntegerSetting setting,
                       Owner owner = Owner::MainWindow) {
  return {Kind::Item, name, message, shortcut, Check::Setting, setting, owner, ""};
}
constexpr Entry Sep(const char* name = "") { return {Kind::Separator, name, 0, "", Check::None, {}, Owner::None, ""}; }
constexpr Entry Sub(const char* name, int message) {
  return {Kind::Submenu, name, message, "", Check::None, {}, Owner::None, ""};
}
constexpr Entry End() { return {Kind::EndSubmenu, "", 0, "", Check::None, {}, Owner::None, ""}; }

using O = Owner;

inline constexpr Entry kFile[] = {
    Run("OpenConfigMenuItem", 954, "Ctrl+O", O::Dialogs), Run("SaveConfigMenuItem", 955, "Ctrl+S", O::Dialogs),
    Run("RestorePointMenuItem", 5818, "", O::MainWindow), Sep(),
    Run("UserCatalogueListMenuItem", 5220, "Ctrl+U", O::Planner), Sep(),
    Run("PageSetupMenuItem", 293, "Ctrl+M", O::Dialogs), Run("PrintMenuItem", 291, "Ctrl+P", O::Dialogs), Sep(),
    Run("ExitMenuItem", 205, "", O::MainWindow)};

inline constexpr Entry kEdit[] = {
    Run("CopyMenuItem", 5272, "Ctrl+C", O::Dialogs), Sep(),
    Run("ZoomInMenuItem", 210, "F3", O::MainWindow), Run("ZoomOutMenuItem", 211, "F4", O::MainWindow), Sep(),
    Run("PreviousFieldMenuItem", 260, "F5", O::MainWindow), Run("NextFieldMenuItem", 766, "F6", O::MainWindow), Sep(),
    Run("FieldMenuItem", 214, "Ctrl+H", O::Dialogs), Sep(), Run("FindMenuItem", 207, "Ctrl+F", O::ObjectInfo)};

inline constexpr Entry kView[] = {
    Mirror("GridMenuItem", 212, "Ctrl+G", Param::Grid_displayed),
    Mirror("MeridianMenuItem", 911, "Ctrl+I", Param::Meridian_displayed),
    Mirror("ConstellMenuItem", 213, "Ctrl+K", Param::Constellation_displayed),
    Mirror("ConstellNamesMenuItem", 305, "Ctrl+N", Param::Constellation_names_displayed),
    Mirror("MilkyWayMenuItem", 5830, "Ctrl+J", Param::Milkyway_displayed),
    Mirror("EclipticMenuItem", 406, "Ctrl+L", Param::Solsys_ecliptic),
    Mirror("SyntheticMenuItem", 962, "Ctrl+Y", Param::SynthDisplay), Sep(),
    Sub("LabelsMenuItem", 989),
    Mirror("LabelStarsMenuItem", 986, "Ctrl+F1", Param::Stars_label_names),
    Mirror("LabelDeepSkyMenuItem", 987, "Ctrl+F2", Param::Deepsky_label_names),
    Mirror("LabelSolarSystemMenuItem", 988, "Ctrl+F3", Param::Solsys_label_names), End(), Sep(),
    Sub("StarDatabaseMenuItem", 779), Mark("SAOMenuItem", 333, O::MainWindow),
    Mark("GuideStarMenuItem", 334, O::MainWindow), Mark("USNOMenuItem", 335, O::MainWindow),
    Mark("Tycho2MenuItem", 707, O::MainWindow), Mark("Ucac1MenuItem", 5029, O::MainWindow),
    {Kind::Item, "Ucac2MenuItem", 0, "", Check::Mark, {}, O::MainWindow, "UCAC&2"}, End(),
    Sub("DeepSkyDatabaseMenuItem", 780), Mark("TavloAtlasMenuItem", 336, O::MainWindow),
    Mark("RngcicMenuItem", 973, O::MainWindow), Mark("DeepSkyMenuItem", 337, O::MainWindow), End(),
    Mirror("UserCataloguesMenuItem", 5215, "", Param::Display_user_catalogues), Sep(),
    Run("DisplayFieldViewMenuItem", 781, "", O::MainWindow), Run("DisplayHorizonViewMenuItem", 5201, "", O::MainWindow),
    Sub("DisplayHorizonMenuItem", 782), Run("HorizonSouthMenuItem", 783, "", O::MainWindow),
    Run("HorizonNorthMenuItem", 784, "", O::MainWindow), Run("HorizonEastMenuItem", 785, "", O::MainWindow),
    Run("HorizonWestMenuItem", 786, "", O::MainWindow), Run("HorizonAzimutMenuItem", 787, "", O::MainWindow), End(),
    Sep(),
    {Kind::Item, "NightVisionMenuItem", 761, "Ctrl+F12", Check::Mark, {}, O::MainWindow, ""},
    {Kind::Item, "TextBufferMenuItem", 5828, "Ctrl+B", Check::Mark, {}, O::ObjectInfo, ""}};

inline constexpr Entry kTools[] = {
    Run("SsTrajMenuItem", 928, "Ctrl+T", O::SolarSystem), Run("ToolACMenuItem", 482, "Ctrl+A", O::Asteroids),
    Run("EphemerisMenuItem", 849, "Ctrl+E", O::SolarSystem), Run("MoonPhasesMenuItem", 5112, "Ctrl+Z", O::SolarSystem),
    Run("PposMenuItem", 5135, "Ctrl+W", O::SolarSystem), Sep(),
    Run("FieldBordersMenuItem", 803, "Ctrl+R", O::Dialogs), Run("SnaphotMenuItem", 763, "Ctrl+V", O::MainWindow),
    Sep(), Run("OptionsMenuItem", 208, "F7", O::MainWindow), Run("FileAssociationMenuItem", 5273, "", O::MainWindow),
    Sep(), Sub("ToolBarsDisplayMenuItem", 5198),
    Mirror("MainToolBarDisplayMenuItem", 5199, "", Param::Toolbar_display_main),
    Mirror("SecondaryToolBarDisplayBarMenuItem", 5200, "", Param::Toolbar_display_secondary), End(),
    Run("MainToolbarMenuItem", 789, "", O::Dialogs)};

inline constexpr Entry kImages[] = {
    Run("DSSMenuItem", 5050, "F8", O::Images), Run("DSSonFieldMenuItem", 5051, "Ctrl+F8", O::Images), Sep(),
    Run("BrowseTavloMenuItem", 5049, "F9", O::Images), Sep(),
    Run("ImageProcessingMenuItem", 5082, "F11", O::Images), Run("BackgroundImagesMenuItem", 5131, "F12", O::Images)};

inline constexpr Entry kTelescope[] = {
    Run("TelescopeHandControllerMenuItem", 5287, "Shift+F1", O::Telescope), Sep(),
    Run("TelescopeConnectMenuItem", 5405, "Shift+F2", O::Telescope),
    Run("TelescopePositionMenuItem", 5406, "Shift+F3", O::Telescope),
    Run("ManualSwingTelescopeMenuItem", 5796, "Shift+F7", O::Telescope), Sep(),
    Run("ObservationPlannerMenuItem", 5526, "Shift+F4", O::Planner),
    Run("TrackingDriftAnalysisMenuItem", 5668, "Shift+F5", O::Telescope),
    // Unchecked at every start: the reference stars are not kept.
    {Kind::Item, "RefPointsMenuItem", 5676, "Shift+F6", Check::Mark, {}, O::Telescope, ""}, Sep(),
    Run("TelescopeOptionsMenuItem", 5286, "Shift+F12", O::Telescope)};

inline constexpr Entry kHelp[] = {
    Run("HelpMenuItem", 216, "", O::Dialogs), Run("HelpMainScreenMenuItem", 884, "", O::Dialogs),
    Run("HelpMouseKeyboardMenuItem", 886, "", O::Dialogs), Run("HelpSymbolsMenuItem", 885, "", O::Dialogs), Sep(),
    Run("ProductUpgradesMenuItem", 873, "", O::Dialogs), Sep(), Run("AboutMenuItem", 217, "", O::Dialogs)};

inline constexpr Entry kMapContext[] = {
    Run("InfosMenuItem", 218, "", O::ObjectInfo), Run("VisibilityMenuItem", 896, "", O::ObjectInfo),
    Run("ImageMenuItem", 219, "", O::ObjectInfo), Run("CenterMenuItem", 220, "", O::ObjectInfo), Sep(),
    Run("PopupBoundariesMenuItem", 264, "", O::MainWindow), Run("PopupClearBoundariesMenuItem", 338, "", O::MainWindow),
    Sep("SeparatorMapContextMenu2"), Run("ZoomInContextMenuItem", 221, "", O::MainWindow),
    Run("ZoomOutContextMenuItem", 222, "", O::MainWindow), Sep(), Sub("PopupTelescopeMenu", 325),
    Run("PopupSlewMenuItem", 315, "", O::ObjectInfo), Run("PopupCalibrateMenuItem", 314, "", O::ObjectInfo), Sep(),
    Run("PopupTelescopeCopyMenuItem", 5508, "", O::ObjectInfo), Sep(),
    Run("PopupConnectMenuItem", 5405, "", O::Telescope),
    // Hidden from the start and without a command.
    Run("PopupRestoreMenuItem", 327, "", O::None), End()};

inline constexpr Entry kDatabaseContext[] = {
    Mark("dbSaoMenuItem", 333, O::MainWindow), Mark("dbGuideStarMenuItem", 334, O::MainWindow),
    Mark("dbUsnoMenuItem", 335, O::MainWindow), Mark("dbTycho2MenuItem", 707, O::MainWindow),
    Mark("dbUcac1MenuItem", 5029, O::MainWindow), Mark("dbUcac2MenuItem", 5680, O::MainWindow), Sep(),
    Mark("dbTavloAtlasMenuItem", 336, O::MainWindow), Mark("dbRngcicMenuItem", 973, O::MainWindow),
    Mark("dbDeepSkyMenuItem", 337, O::MainWindow), Sep(), Mark("dbSolsysMenuItem", 405, O::MainWindow), Sep(),
    Mark("dbUserCataloguesMenuItem", 5215, O::MainWindow)};

struct Menu {
  const char* name;
  int message;      // the menu's title; 0 for the context menus
  bool inMenuBar;   // false: a context menu popped up over the chart
  std::span<const Entry> entries;
};

inline constexpr Menu kMenus[] = {
    {"FileMenu", 204, true, kFile},         {"EditMenu", 206, true, kEdit},
    {"ViewMenu", 209, true, kView},         {"ToolsMenu", 428, true, kTools},
    {"ImagesMenu", 5048, true, kImages},    {"TelescopeMenu", 5285, true, kTelescope},
    {"HelpMenu", 215, true, kHelp},         {"MapContextMenu", 0, false, kMapContext},
    {"DatabaseContextMenu", 0, false, kDatabaseContext},
};

// A main toolbar button: its key (object name), the command a click
// dispatches (a menu item's name, or the button's own key for a command only
// the toolbar has; empty: the click runs nothing, as the grid type's menu
// button), and whether it stays pressed. An empty key is a separator.
struct Button {
  const char* key;
  const char* command;
  bool checkable = false;
};

inline constexpr Button kMainToolbar[] = {
    {"open", "OpenConfigMenuItem"}, {"save", "SaveConfigMenuItem"}, {"", ""},
    {"zoomIn", "ZoomInMenuItem"}, {"zoomOut", "ZoomOutMenuItem"}, {"back", "PreviousFieldMenuItem"},
    {"next", "NextFieldMenuItem"}, {"right", "right"}, {"left", "left"}, {"up", "up"}, {"down", "down"}, {"", ""},
    {"fieldDef", "FieldMenuItem"}, {"find", "FindMenuItem"}, {"", ""},
    {"grid", "GridMenuItem", true}, {"gridType", ""}, {"meridian", "MeridianMenuItem", true},
    {"constellations", "ConstellMenuItem", true}, {"constellationNames", "ConstellNamesMenuItem", true},
    {"milkyway", "MilkyWayMenuItem", true}, {"horizon", "horizon", true}, {"ecliptic", "EclipticMenuItem", true},
    {"starsBw", "starsBw", true}, {"", ""},
    {"stars", "stars", true}, {"deepSky", "deepSky", true}, {"solsys", "solsys", true},
    {"solsyspaths", "solsyspaths", true}, {"ac", "ac", true}, {"", ""},
    {"south", "HorizonSouthMenuItem"}, {"north", "HorizonNorthMenuItem"}, {"east", "HorizonEastMenuItem"},
    {"west", "HorizonWestMenuItem"}, {"field", "DisplayFieldViewMenuItem"}, {"horizview", "DisplayHorizonViewMenuItem"},
    {"", ""},
    {"location", "location"}, {"date", "date"}, {"", ""},
    {"actool", "ToolACMenuItem"}, {"ephemeris", "EphemerisMenuItem"}, {"fieldMarkers", "FieldBordersMenuItem"},
    {"snap", "SnaphotMenuItem"}, {"options", "OptionsMenuItem"}, {"", ""},
    {"imageProcessor", "ImageProcessingMenuItem"}, {"backImages", "BackgroundImagesMenuItem"},
    {"DSS", "DSSMenuItem"}, {"ESODSS", "DSSonFieldMenuItem"}, {"Tavlo", "BrowseTavloMenuItem"}, {"", ""},
    {"telescope", "TelescopeHandControllerMenuItem"}};

// The keys of the main toolbar in toolbar order (an empty key is a separator).
inline constexpr auto kMainToolbarKeys = [] {
  std::array<const char*, std::size(kMainToolbar)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kMainToolbar[i].key;
  return keys;
}();

// The menu item named `name` (nullptr when the model has none).
constexpr const Entry* Find(const char* name) {
  const auto same = [](const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
  };
  for (const Menu& menu : kMenus) {
    for (const Entry& e : menu.entries) {
      if (e.kind == Kind::Item && same(e.name, name)) return &e;
    }
  }
  return nullptr;
}

}  // namespace CommandModel
