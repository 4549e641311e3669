// The constant and default tables of the main program, filled once per run of
// the start-up (InitConstantsAndVariables), and the in-memory tables rebuilt
// from the list-valued settings (ChartColors, PlanetChartColors,
// ToolbarButtonFlags).
//
// Colours are 32-bit values red + 256 x green + 65536 x blue, the order the
// settings store them in.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/ChartStyle.h"
#include "settings/ToolbarFlags.h"
#include "settings/Twips.h"

namespace Tables {

constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
QColor ToQColor(int32_t colour);
int32_t FromQColor(const QColor& c);

// Twips per screen pixel (the screen's ratio kept in settings/Twips.h).
using TwipsPair = Twips::Ratio;
extern TwipsPair& TwipsPerPixel;
// From the logical dpi of the screen (1440 / dpi in each direction).
inline TwipsPair TwipsFromDpi(double dpiX, double dpiY) { return Twips::FromDpi(dpiX, dpiY); }

// Size limits of the picture windows (twips).
float& PictureWindowMaxHeight();  // 0.7 x screen height
float& PictureWindowMinWidth();   // 0.3 x screen width
float& AtlasWindowMinWidth();     // 0.3 x screen width
float& PictureWindowMaxWidth();   // 0.75 x screen width
void SetWindowLimits(float screenWidthTwips, float screenHeightTwips);

// Disc radius in twips by star size class 1..25 (entry 0 unused).
std::array<float, 26>& StarDiscRadius();

constexpr int kNamedColorCount = 40;
std::array<int32_t, kNamedColorCount>& NamedColors();
// Entry 39 stands for the desktop's window-text colour; this resolves it.
QColor NamedQColor(int entry);

constexpr int kChartColorCount = 40;
constexpr int kPlanetChartColorCount = 18;
std::array<int32_t, kChartColorCount>& DefaultChartColors();
std::array<int32_t, kChartColorCount>& NightChartColors();
std::array<int32_t, kPlanetChartColorCount>& DefaultPlanetChartColors();
// The active tables (night vision swaps ChartColors for NightChartColors).
std::array<int32_t, kChartColorCount>& ChartColors();
std::array<int32_t, kPlanetChartColorCount>& PlanetChartColors();

// Colours and line styles of deep-sky symbols by ObjectKind 0..22.
constexpr int kObjectKindCount = 23;
struct DeepSkySymbolStyleTables {
  std::array<int32_t, kObjectKindCount> SymbolColor{};
  std::array<int32_t, kObjectKindCount> SymbolOutlineColor{};
  std::array<int32_t, kObjectKindCount> SymbolFillColor{};
  std::array<int32_t, kObjectKindCount> ExtendedOutlineColor{};
  std::array<int32_t, kObjectKindCount> ExtendedFillColor{};
  std::array<int16_t, kObjectKindCount> SymbolDrawStyle{};  // 0 solid, 2 dotted
};
DeepSkySymbolStyleTables& DeepSkySymbolStyles();

// Star colours by colour class 0..9 (entry 0 stays 0).
std::array<int32_t, 10>& StarColorTable();

std::array<QString, 10>& SolarSystemBodyNames();  // 0 Sun .. 8 Pluto, 9 Moon
std::array<QString, 4>& JupiterSatelliteNames();
std::array<QString, 8>& CompassPointNames();  // N, NE, E, SE, S, SW, W, NW

// Visibility of the keyed buttons of tbMain (separators not counted), 1 shown.
constexpr int kToolbarFlagCount = Global::kToolbarFlagCount;
using Global::ToolbarButtonFlags;

// The field markers, copied from the Fm_ settings at start-up and back
// before the settings are saved.
Draw::FieldMarkerSet& FieldMarkers();

// Run-state variables of other parts that the start-up puts to their
// starting values.
int16_t& RefreshCounter();        // seconds towards the next automatic recomputation
int16_t& SyntheticListGaussian(); // Gaussian width of the loaded coloured star pictures; -1 none
int16_t& EnglishTexts();          // 1 when the string table is English
std::array<float, 6>& DeepSkyIconHalfSize();  // big, medium, small: half width, half height (twips)

// Fills every constant table in its order; `dpiX`/`dpiY` are the screen's
// logical dots per inch and the screen size is in pixels.
void InitConstantTables(double dpiX, double dpiY, int screenWidthPx, int screenHeightPx);

// The version code of a stored version number: first digit x 1000 + second
// digit x 100 + the last digit (three-digit texts) or the last two digits.
// Numbers with fewer than three digits have no code.
std::optional<int16_t> VersionCode(int32_t number);
constexpr int16_t kProgramVersion = 2019;

}  // namespace Tables
