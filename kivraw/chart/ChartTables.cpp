/*
 * Holds the program-wide tables of colours, names, sizes and symbol styles and fills them with
 * their built-in values. One state object lives behind accessors that return references, so a
 * caller reads and writes the same storage. InitConstantTables does the filling: it sets the
 * screen's twips per pixel first, since the window limits are computed from it, and then runs the
 * separate fill steps. The active chart colours, the field markers and the icon sizes are not
 * filled here and hold their initial values until other code writes them through the accessors.
 */
#include "chart/ChartTables.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <charconv>
#include <limits>

#include "settings/StringTable.h"

namespace Tables {

// Another name for the ratio in settings/Twips.h, not a copy: assigning to it in
// InitConstantTables changes what users of Twips::PerPixel see.
TwipsPair& TwipsPerPixel = Twips::PerPixel;

namespace {

// The module's state, in one place for the whole run (ChartTables.h says
// what each part holds).
struct TablesState {
  float pictureWindowMaxHeight = 0;
  float pictureWindowMinWidth = 0;
  float atlasWindowMinWidth = 0;
  float pictureWindowMaxWidth = 0;
  std::array<float, 26> starDiscRadius{};
  std::array<int32_t, kNamedColorCount> namedColors{};
  std::array<int32_t, kChartColorCount> defaultChartColors{};
  std::array<int32_t, kChartColorCount> nightChartColors{};
  std::array<int32_t, kPlanetChartColorCount> defaultPlanetChartColors{};
  // These two active tables start as all zeros, which is black. FillChartColors writes only the
  // default and night tables, so the active ones have to be loaded separately before anything is
  // drawn with them.
  std::array<int32_t, kChartColorCount> chartColors{};
  std::array<int32_t, kPlanetChartColorCount> planetChartColors{};
  DeepSkySymbolStyleTables deepSkySymbolStyles;
  std::array<int32_t, 10> starColorTable{};
  std::array<QString, 10> solarSystemBodyNames;
  std::array<QString, 4> jupiterSatelliteNames;
  std::array<QString, 8> compassPointNames;
  Draw::FieldMarkerSet fieldMarkers;
  int16_t refreshCounter = 0;
  int16_t syntheticListGaussian = -1;
  int16_t englishTexts = 1;
  // Pairs of half width and half height for big, medium and small; zero until set through
  // DeepSkyIconHalfSize.
  std::array<float, 6> deepSkyIconHalfSize{};
};

// The object is built on the first call, so an accessor also works while other static objects are
// still being constructed. The references handed out stay valid until the program's static objects
// are destroyed. Nothing here locks the state, so threads that share it must coordinate among
// themselves.
TablesState& TablesModule() {
  static TablesState state;
  return state;
}

}  // namespace

float& PictureWindowMaxHeight() { return TablesModule().pictureWindowMaxHeight; }
float& PictureWindowMinWidth() { return TablesModule().pictureWindowMinWidth; }
float& AtlasWindowMinWidth() { return TablesModule().atlasWindowMinWidth; }
float& PictureWindowMaxWidth() { return TablesModule().pictureWindowMaxWidth; }
std::array<float, 26>& StarDiscRadius() { return TablesModule().starDiscRadius; }
std::array<int32_t, kNamedColorCount>& NamedColors() { return TablesModule().namedColors; }
std::array<int32_t, kChartColorCount>& DefaultChartColors() { return TablesModule().defaultChartColors; }
std::array<int32_t, kChartColorCount>& NightChartColors() { return TablesModule().nightChartColors; }
std::array<int32_t, kPlanetChartColorCount>& DefaultPlanetChartColors() { return TablesModule().defaultPlanetChartColors; }
std::array<int32_t, kChartColorCount>& ChartColors() { return TablesModule().chartColors; }
std::array<int32_t, kPlanetChartColorCount>& PlanetChartColors() { return TablesModule().planetChartColors; }
DeepSkySymbolStyleTables& DeepSkySymbolStyles() { return TablesModule().deepSkySymbolStyles; }
std::array<int32_t, 10>& StarColorTable() { return TablesModule().starColorTable; }
std::array<QString, 10>& SolarSystemBodyNames() { return TablesModule().solarSystemBodyNames; }
std::array<QString, 4>& JupiterSatelliteNames() { return TablesModule().jupiterSatelliteNames; }
std::array<QString, 8>& CompassPointNames() { return TablesModule().compassPointNames; }
Draw::FieldMarkerSet& FieldMarkers() { return TablesModule().fieldMarkers; }
int16_t& RefreshCounter() { return TablesModule().refreshCounter; }
int16_t& SyntheticListGaussian() { return TablesModule().syntheticListGaussian; }
int16_t& EnglishTexts() { return TablesModule().englishTexts; }
std::array<float, 6>& DeepSkyIconHalfSize() { return TablesModule().deepSkyIconHalfSize; }

// Red sits in the lowest byte, the reverse of Qt's QRgb, so such a value must pass through here
// and not go straight into QColor. For example 33023 is 255 + 256 x 128, which gives red 255,
// green 128, blue 0; read as a QRgb it would have red and blue swapped.
QColor ToQColor(int32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Alpha is dropped, so a translucent colour comes back from ToQColor opaque.
int32_t FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

// A screen of 1920 x 1080 pixels at 15 twips per pixel measures 28800 x 16200 twips. That gives a
// height limit of 11340, minimum widths of 8640 and a maximum width of 21600.
void SetWindowLimits(float screenWidthTwips, float screenHeightTwips) {
  PictureWindowMaxHeight() = 0.7f * screenHeightTwips;
  PictureWindowMinWidth() = 0.3f * screenWidthTwips;
  AtlasWindowMinWidth() = 0.3f * screenWidthTwips;
  PictureWindowMaxWidth() = 0.75f * screenWidthTwips;
}

QColor NamedQColor(int entry) {
  // The palette is asked on every call, so the answer follows a change of the desktop's colours,
  // unlike the value stored in the table. Before the application object exists there is no palette
  // to ask, and black is used.
  if (entry == 39) {
    if (qGuiApp) return QGuiApplication::palette().color(QPalette::WindowText);
    return Qt::black;
  }
  // An entry outside the table gives black rather than reading past the array.
  if (entry < 0 || entry >= kNamedColorCount) return Qt::black;
  return ToQColor(NamedColors()[static_cast<size_t>(entry)]);
}

namespace {

void FillStarDiscRadius() {
  // Clears entry 0 too, which no loop below writes.
  StarDiscRadius().fill(0);
  for (int c = 1; c <= 13; ++c) StarDiscRadius()[static_cast<size_t>(c)] = 15;
  constexpr float kLarger[] = {30, 45, 60, 75, 85, 95, 105, 115, 125, 145, 155, 155};
  // The list starts at class 14, hence the shift: class 14 takes kLarger[0] = 30 and class 25
  // takes kLarger[11] = 155. Changing the class where the larger discs begin means changing both
  // loops and the list length together.
  for (int c = 14; c <= 25; ++c) StarDiscRadius()[static_cast<size_t>(c)] = kLarger[c - 14];
}

void FillNamedColors() {
  // The position in this list is the entry number callers use, so a colour can be replaced but not
  // inserted or removed without renumbering. Entries with equal colours, such as 7 and 8, remain
  // separate entries.
  constexpr int32_t kNamed[kNamedColorCount] = {
      Rgb(0, 0, 0),       Rgb(0, 0, 128),     Rgb(0, 0, 32),      Rgb(0, 0, 64),      Rgb(0, 128, 0),
      Rgb(0, 128, 128),   Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 0, 128),   Rgb(192, 0, 192),
      Rgb(255, 255, 0),   Rgb(255, 255, 255), Rgb(128, 128, 128), Rgb(16, 16, 16),    Rgb(32, 32, 32),
      Rgb(64, 64, 64),    Rgb(48, 48, 48),    Rgb(64, 64, 64),    Rgb(255, 128, 0),   Rgb(128, 128, 0),
      Rgb(0, 0, 255),     Rgb(0, 192, 192),   Rgb(0, 255, 0),     Rgb(0, 255, 255),   Rgb(255, 0, 0),
      Rgb(255, 0, 255),   Rgb(255, 255, 102), Rgb(192, 192, 192), Rgb(72, 72, 72),    Rgb(96, 96, 96),
      Rgb(192, 0, 0),     Rgb(64, 0, 0),      Rgb(128, 0, 0),     Rgb(0, 64, 0),      Rgb(0, 128, 0),
      Rgb(0, 160, 0),     Rgb(0, 192, 0),     Rgb(255, 255, 255), Rgb(128, 0, 128),   0};
  for (int i = 0; i < kNamedColorCount; ++i) NamedColors()[static_cast<size_t>(i)] = kNamed[i];
  // Entry 39 is a reference to the desktop's window-text colour; the value
  // here is only what a drawing call sees when it does not resolve it.
  NamedColors()[39] = FromQColor(NamedQColor(39));
}

// Copies the texts as they are at this moment, so the string table has to be ready before the
// call, and a later change of language needs another call. The message numbers must stay
// consecutive within each group: 385 to 394 for the bodies, 5207 to 5210 for the satellites, 473
// to 480 for the compass points.
void FillNames() {
  for (int i = 0; i < 10; ++i) SolarSystemBodyNames()[static_cast<size_t>(i)] = Messages::Text(385 + i);
  for (int i = 0; i < 4; ++i) JupiterSatelliteNames()[static_cast<size_t>(i)] = Messages::Text(5207 + i);
  for (int i = 0; i < 8; ++i) CompassPointNames()[static_cast<size_t>(i)] = Messages::Text(473 + i);
}

void FillChartColors() {
  // Day and night lists are parallel: the same index means the same chart element in both, so
  // entries must be added, moved or removed in step. Entry 3, for example, is Rgb(0, 128, 128) by
  // day and Rgb(192, 0, 0) at night. A list that is too long does not compile, but one that is too
  // short is silently padded with black at its end.
  constexpr int32_t kDay[kChartColorCount] = {
      Rgb(0, 0, 0),       Rgb(32, 32, 32),     Rgb(0, 64, 0),     Rgb(0, 128, 128),   Rgb(0, 0, 255),
      Rgb(255, 128, 0),   Rgb(128, 0, 128),    Rgb(128, 0, 0),    Rgb(96, 96, 96),    Rgb(0, 0, 0),
      Rgb(192, 192, 192), Rgb(255, 255, 102),  Rgb(255, 255, 0),  Rgb(0, 255, 0),     Rgb(255, 0, 0),
      Rgb(0, 255, 0),     Rgb(192, 192, 192),  Rgb(192, 0, 0),    Rgb(0, 64, 0),      Rgb(192, 0, 0),
      Rgb(192, 0, 0),     Rgb(128, 128, 0),    Rgb(0, 128, 0),    Rgb(0, 192, 192),   Rgb(255, 255, 0),
      Rgb(128, 0, 0),     Rgb(0, 255, 0),      Rgb(0, 255, 0),    Rgb(255, 0, 0),     Rgb(128, 128, 0),
      Rgb(255, 128, 0),   Rgb(255, 0, 0),      Rgb(0, 0, 255),    Rgb(128, 128, 128), Rgb(0, 255, 0),
      Rgb(255, 0, 0),     Rgb(255, 0, 0),      Rgb(0, 0, 128),    Rgb(64, 64, 64),    Rgb(0, 0, 32)};
  constexpr int32_t kNight[kChartColorCount] = {
      Rgb(0, 0, 0),     Rgb(32, 32, 32), Rgb(48, 48, 48), Rgb(192, 0, 0),  Rgb(255, 0, 0),
      Rgb(255, 0, 0),   Rgb(255, 0, 0),  Rgb(255, 0, 0),  Rgb(192, 0, 0),  Rgb(0, 0, 0),
      Rgb(192, 0, 0),   Rgb(192, 0, 0),  Rgb(192, 0, 0),  Rgb(192, 0, 0),  Rgb(255, 0, 0),
      Rgb(0, 255, 0),   Rgb(255, 0, 0),  Rgb(192, 0, 0),  Rgb(192, 0, 0),  Rgb(192, 0, 0),
      Rgb(192, 0, 0),   Rgb(128, 0, 0),  Rgb(128, 0, 0),  Rgb(255, 0, 0),  Rgb(192, 0, 0),
      Rgb(192, 0, 0),   Rgb(255, 0, 0),  Rgb(192, 0, 0),  Rgb(192, 0, 0),  Rgb(192, 0, 0),
      Rgb(255, 0, 0),   Rgb(255, 0, 0),  Rgb(255, 0, 0),  Rgb(192, 0, 0),  Rgb(192, 0, 0),
      Rgb(192, 0, 0),   Rgb(192, 0, 0),  Rgb(192, 0, 0),  Rgb(64, 64, 64), Rgb(64, 0, 0)};
  constexpr int32_t kPlanet[kPlanetChartColorCount] = {
      Rgb(0, 0, 0),       Rgb(72, 72, 72),   Rgb(72, 72, 72),     Rgb(255, 255, 102), Rgb(72, 72, 72),
      Rgb(255, 255, 255), Rgb(255, 255, 102), Rgb(0, 255, 0),     Rgb(0, 128, 128),   Rgb(255, 255, 255),
      Rgb(192, 192, 192), Rgb(0, 128, 0),    Rgb(255, 0, 0),      Rgb(128, 0, 0),     Rgb(255, 0, 255),
      Rgb(0, 255, 0),     Rgb(0, 0, 255),    Rgb(128, 128, 0)};
  for (int i = 0; i < kChartColorCount; ++i) {
    DefaultChartColors()[static_cast<size_t>(i)] = kDay[i];
    NightChartColors()[static_cast<size_t>(i)] = kNight[i];
  }
  // The planet chart has a shorter table of its own and no night counterpart here.
  for (int i = 0; i < kPlanetChartColorCount; ++i) DefaultPlanetChartColors()[static_cast<size_t>(i)] = kPlanet[i];
}

void FillStarColors() {
  // The display is true colour, so the nearest colour the chart can show is
  // the base colour itself.
  constexpr int32_t kBase[10] = {0,
                                 Rgb(0, 0, 255),
                                 Rgb(0, 255, 255),
                                 Rgb(255, 255, 255),
                                 Rgb(255, 255, 102),
                                 Rgb(255, 255, 0),
                                 Rgb(255, 128, 0),
                                 Rgb(255, 0, 0),
                                 Rgb(128, 0, 0),
                                 Rgb(128, 0, 0)};
  // The index is the colour class, running from blue at 1 to dark red at 8 and 9.
  for (int i = 0; i < 10; ++i) StarColorTable()[static_cast<size_t>(i)] = kBase[i];
}

void FillDeepSkyStyles() {
  struct Row {
    // The values in each row below are positional, and the five colours share one type, so a
    // swapped pair would compile without complaint. The last two serve extended objects drawn by
    // their real outline.
    int32_t symbol, outline, fill, extOutline, extFill;
    // This is the tables' own numbering, not Qt::PenStyle, where 0 means no pen and 2 a dashed
    // line; it needs translating before it reaches a QPen.
    int16_t style;
  };
  constexpr int32_t kLg = Rgb(192, 192, 192), kW = Rgb(255, 255, 255);
  // The row position is the object kind. Galaxies and galaxy clusters (8 and 9) have the same
  // colours and differ only in line style, solid against dotted.
  constexpr Row kRows[kObjectKindCount] = {
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 0 star
      {kW, kW, kW, kW, kW, 0},                                                                     // 1 simple star
      {kW, kW, kW, kW, kW, 0},                                                                     // 2 binary
      {kW, kW, kW, kW, kW, 0},                                                                     // 3 triple
      {kW, kW, kW, kW, kW, 0},                                                                     // 4 multiple
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 5 asteroid
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 6 comet
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 7 satellite
      {Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(192, 0, 0), Rgb(255, 0, 0), Rgb(192, 0, 0), 0},         // 8 galaxy
      {Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(192, 0, 0), Rgb(255, 0, 0), Rgb(192, 0, 0), 2},         // 9 galaxy cluster
      {Rgb(255, 0, 255), Rgb(192, 0, 192), Rgb(128, 0, 128), Rgb(255, 0, 255), Rgb(128, 0, 128), 2},  // 10 open cl.
      {Rgb(255, 0, 255), Rgb(255, 0, 255), Rgb(128, 0, 128), Rgb(255, 0, 255), Rgb(128, 0, 128), 0},  // 11 globular
      {Rgb(0, 255, 0), Rgb(0, 192, 0), Rgb(0, 64, 0), Rgb(0, 128, 0), Rgb(64, 64, 64), 2},         // 12 diffuse neb.
      {Rgb(0, 128, 0), Rgb(0, 128, 0), Rgb(0, 64, 0), Rgb(0, 128, 0), Rgb(0, 64, 0), 2},           // 13 dark neb.
      {Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 64, 0), Rgb(0, 255, 0), Rgb(0, 64, 0), 0},           // 14 planetary
      {Rgb(255, 0, 255), Rgb(255, 0, 255), Rgb(128, 0, 128), Rgb(255, 0, 255), Rgb(128, 0, 128), 2},  // 15 OC + neb.
      {Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 64, 0), Rgb(0, 255, 0), Rgb(0, 64, 0), 0},           // 16 neb. in gal.
      {kLg, kLg, Rgb(64, 64, 64), kLg, Rgb(64, 64, 64), 0},                                        // 17 supernova
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 18 pulsar
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 19 quasar
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 20 user object
      {kW, kW, kW, kW, kW, 0},                                                                     // 21 unknown
      {kLg, kLg, kLg, kLg, kLg, 0},                                                                // 22 solar system
  };
  // Turns the rows into one array per property, the layout in which the tables are read by kind.
  for (int k = 0; k < kObjectKindCount; ++k) {
    const auto i = static_cast<size_t>(k);
    DeepSkySymbolStyles().SymbolColor[i] = kRows[k].symbol;
    DeepSkySymbolStyles().SymbolOutlineColor[i] = kRows[k].outline;
    DeepSkySymbolStyles().SymbolFillColor[i] = kRows[k].fill;
    DeepSkySymbolStyles().ExtendedOutlineColor[i] = kRows[k].extOutline;
    DeepSkySymbolStyles().ExtendedFillColor[i] = kRows[k].extFill;
    DeepSkySymbolStyles().SymbolDrawStyle[i] = kRows[k].style;
  }
}

}  // namespace

// Expects the string table to be loaded, because FillNames reads it, and the application object to
// exist if entry 39 is to get the desktop's colour. Running it again restores the defaults and the
// two run-state values, but leaves the active colour tables alone.
void InitConstantTables(double dpiX, double dpiY, int screenWidthPx, int screenHeightPx) {
  RefreshCounter() = 0;
  // Has to come before SetWindowLimits, whose arguments multiply the pixel sizes by this ratio;
  // otherwise the limits would be based on the previous one. At 96 dpi it is 1440 / 96 = 15.
  TwipsPerPixel = TwipsFromDpi(dpiX, dpiY);
  SetWindowLimits(static_cast<float>(screenWidthPx) * TwipsPerPixel.x,
                  static_cast<float>(screenHeightPx) * TwipsPerPixel.y);
  FillStarDiscRadius();
  FillNamedColors();
  FillNames();
  FillChartColors();
  FillStarColors();
  SyntheticListGaussian() = -1;
  FillDeepSkyStyles();
}

std::optional<int16_t> VersionCode(int32_t number) {
  const std::string text = std::to_string(number);
  // Rejecting negative numbers keeps a minus sign from being read as the first digit, so the code
  // below sees digits only.
  if (number < 0 || text.size() < 3) return std::nullopt;
  const int a = text[0] - '0';
  const int b = text[1] - '0';
  // 219 becomes 2 x 1000 + 1 x 100 + 9 = 2109, and 2019 becomes 2000 + 0 + 19 = 2019, the form of
  // kProgramVersion. With five or more digits the middle ones are ignored: 12345 gives 1245. The
  // largest possible result is 9999, which fits in 16 bits.
  const int c = text.size() == 3 ? text[2] - '0' : std::stoi(text.substr(text.size() - 2));
  return static_cast<int16_t>(a * 1000 + b * 100 + c);
}

}  // namespace Tables
