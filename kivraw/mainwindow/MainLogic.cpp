/*
 * Computes the main window's start-up placement, chart height and date label, and moves list
 * settings between their stored text and the tables used while running. The placement and height
 * functions are pure arithmetic in twips, with pixel sizes converted by the twips-per-pixel
 * factors. SettingsToTables and TablesToSettings are a pair working on shared state: the first has
 * to run after the settings are loaded and before the second, which would otherwise overwrite the
 * stored texts with whatever the tables hold. A list that cannot be parsed is replaced by its
 * defaults as a whole.
 */
#include "mainwindow/MainLogic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "helvo.h"
#include "mainwindow/Toolbars.h"
#include "settings/SettingLists.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/ToolbarFlags.h"
#include "settings/Util.h"

namespace MainLogic {

Placement StartupPlacement(Placement p, float screenWidth, float screenHeight, float tpx, float tpy) {
  // A window under 200 pixels is made 200 pixels, the smallest size that
  // still shows the chart and its legend.
  if (p.width < 200 * tpx) p.width = 200 * tpx;
  // At 15 twips per pixel the minimum is 200 * 15 = 3000 twips.
  if (p.height < 200 * tpy) p.height = 200 * tpy;
  // Tests only the left edge, so a window may still reach past the right side of the screen;
  // FittedInto deals with its extent.
  if (p.left < 0 || p.left > screenWidth) p.left = 0;
  if (p.top < 0 || p.top > screenHeight) p.top = 0;
  return p;
}

// The size is reduced first because the position limit depends on it. With an area from 0 to
// 15360, a frame of 240, a left of 12000 and a width of 9000, the width stays and the left becomes
// 15360 - 240 - 9000 = 6120. The outer max brings a window stored left of or above the area back
// to its edge.
Placement FittedInto(Placement p, const Placement& area, float frameWidth, float frameHeight) {
  p.width = std::min(p.width, area.width - frameWidth);
  p.height = std::min(p.height, area.height - frameHeight);
  p.left = std::max(std::min(p.left, area.left + area.width - frameWidth - p.width), area.left);
  p.top = std::max(std::min(p.top, area.top + area.height - frameHeight - p.height), area.top);
  return p;
}

namespace {
// Zero or negative, so callers add it: each visible toolbar takes 360 twips, both together give
// -720.
float ToolbarAllowance(bool mainToolbar, bool secondaryToolbar) {
  float t = 0;
  if (mainToolbar) t -= 360;
  if (secondaryToolbar) t -= 360;
  return t;
}
// Gives NormalizeDate a month-length function with int parameters; the casts fit the int16_t
// arguments of DaysInMonth.
int DaysIn(int month, int year) { return DaysInMonth(static_cast<int16_t>(month), static_cast<int16_t>(year)); }
using Util::ZeroPadTwo;
}  // namespace

// A client height of 600 pixels at 15 twips with only the main toolbar gives 9000 - 315 - 360 =
// 8325. When the result is not positive, as with a client height of 0, the height is estimated
// from the window's own height instead.
float StartupChartHeight(int clientHeightPx, float tpy, bool mainToolbar, bool secondaryToolbar, float windowHeight) {
  const float t = ToolbarAllowance(mainToolbar, secondaryToolbar);
  const float h = clientHeightPx * tpy - 315 + t;
  return h > 0 ? h : windowHeight - 200 + t;
}

// Has no window height to fall back on, so a small window gives 0: 40 pixels at 15 twips with both
// toolbars is 600 - 315 - 720 = -435.
float ResizedChartHeight(int clientHeightPx, float tpy, bool mainToolbar, bool secondaryToolbar) {
  const float h = clientHeightPx * tpy - 315 + ToolbarAllowance(mainToolbar, secondaryToolbar);
  return h > 0 ? h : 0;
}

QString DateLabelText(const ChartDate& date) {
  // Round first and carry, so 59.6 seconds never shows as ":60".
  SiteDate::DateFields d{date.day, date.month, date.year, date.hour, date.minute, std::floor(date.seconds + 0.5)};
  // 59.6 seconds arrive here as floor(60.1) = 60, which has to be carried into the minutes and
  // possibly on to the date.
  SiteDate::NormalizeDate(d, &DaysIn);
  const int seconds = static_cast<int>(d.seconds);
  // The digits are padded without their sign, which is put in front afterwards: year -5 becomes
  // "05" and then "-05".
  QString year = QString::number(std::abs(d.year));
  if (year.size() < 2) year.prepend(QLatin1Char('0'));
  if (d.year < 0) year.prepend(QLatin1Char('-'));
  return ZeroPadTwo(d.day) + QLatin1Char('/') + ZeroPadTwo(d.month) + QLatin1Char('/') + year + QLatin1Char(' ') +
         ZeroPadTwo(d.hours) + QLatin1Char(':') + ZeroPadTwo(d.minutes) + QLatin1Char(':') + ZeroPadTwo(seconds);
}

// Night vision is tested first and overrides the other two choices. Its flag is -1 when on, while
// the two settings are compared with 1.
int NamedColourOfDateLabel(int16_t datePcTime, int16_t nightVisionOn, int16_t timeDisplayLocal) {
  if (nightVisionOn == -1) return 0;
  if (datePcTime == 1) return timeDisplayLocal == 1 ? 4 : 32;
  return timeDisplayLocal == 1 ? 0 : 15;
}

void SetDefaultToolbarButtons() {
  Global::SetDefaultToolbarButtons(Global::ToolbarEntries(Toolbars::kMainEntries.begin(), Toolbars::kMainEntries.end()));
}

// Works on a copy of the shared flags, so any flag the defaults do not touch keeps its current
// value in the result.
std::array<int16_t, Global::kToolbarFlagCount> DefaultToolbarButtons() {
  std::array<int16_t, Global::kToolbarFlagCount> flags = Global::ToolbarButtonFlags();
  Global::SetDefaultToolbarButtons(Global::ToolbarEntries(Toolbars::kMainEntries.begin(), Toolbars::kMainEntries.end()),
                                   flags);
  return flags;
}

// Reads the settings and also corrects two of them in place, the image path and the zoom factor,
// so the corrected values are what a later save finds.
void SettingsToTables(const QString& cdromDrive) {
  if (Param::Txt(Param::Tavlo_images_path).isEmpty()) Param::Txt(Param::Tavlo_images_path) = cdromDrive + QStringLiteral("/Tavlo");
  float& zoom = Param::Sng(Param::Zoom_factor);
  // 0 and 1 themselves are accepted; a value such as 1.5 becomes 0.5.
  if (zoom < 0 || zoom > 1) zoom = 0.5f;

  if (auto v = Param::ParseLongList(Param::Txt(Param::Color_preferences), Tables::kChartColorCount)) {
    std::copy(v->begin(), v->end(), Tables::ChartColors().begin());
  } else {
    Tables::ChartColors() = Tables::DefaultChartColors();
  }
  if (auto v = Param::ParseLongList(Param::Txt(Param::Ppos_color_preferences), Tables::kPlanetChartColorCount)) {
    std::copy(v->begin(), v->end(), Tables::PlanetChartColors().begin());
  } else {
    Tables::PlanetChartColors() = Tables::DefaultPlanetChartColors();
  }
  if (auto v = Param::ParseIntegerList(Param::Txt(Param::Icons_displayed), Tables::kToolbarFlagCount)) {
    std::copy(v->begin(), v->end(), Tables::ToolbarButtonFlags().begin());
  } else {
    // Cleared first, so a flag that the defaults do not set ends up 0 rather than keeping an
    // earlier value.
    Tables::ToolbarButtonFlags().fill(0);
    SetDefaultToolbarButtons();
  }
  if (auto v = Param::ParseIntegerList(Param::Txt(Param::Deepsky_object_filter), Global::kDeepSkyFilterFlags)) {
    // The filter counts as active as soon as one kind is switched off: flags 1, 1, 0 set it to 1
    // at the third, while all ones leave it 0, the same state as the defaults below.
    Global::DeepSkyKindFilterActive() = 0;
    for (int i = 0; i < Global::kDeepSkyFilterFlags; ++i) {
      Global::DeepSkyKindFilter()[static_cast<size_t>(i)] = (*v)[static_cast<size_t>(i)];
      if ((*v)[static_cast<size_t>(i)] == 0) Global::DeepSkyKindFilterActive() = 1;
    }
  } else {
    Global::DeepSkyKindFilter().fill(1);
    Global::DeepSkyKindFilterActive() = 0;
  }
  auto& fm = Tables::FieldMarkers();
  fm.SizeX = {Param::Sng(Param::Fm_x_0), Param::Sng(Param::Fm_x_1), Param::Sng(Param::Fm_x_2)};
  fm.SizeY = {Param::Sng(Param::Fm_y_0), Param::Sng(Param::Fm_y_1), Param::Sng(Param::Fm_y_2)};
  fm.Label = {Param::Txt(Param::Fm_n_0), Param::Txt(Param::Fm_n_1), Param::Txt(Param::Fm_n_2)};
  fm.GuideOffsetX = Param::Sng(Param::Fm_g_d_x);
  fm.GuideOffsetY = Param::Sng(Param::Fm_g_d_y);
  fm.GuideSizeX = Param::Sng(Param::Fm_g_x);
  fm.GuideSizeY = Param::Sng(Param::Fm_g_y);
}

// Writes the lists back in the order SettingsToTables reads them. DeepSkyKindFilterActive is not
// stored, since loading derives it from the flags again.
void TablesToSettings() {
  Param::Txt(Param::Color_preferences) = Param::FormatList(Tables::ChartColors().data(), Tables::kChartColorCount);
  Param::Txt(Param::Ppos_color_preferences) =
      Param::FormatList(Tables::PlanetChartColors().data(), Tables::kPlanetChartColorCount);
  Param::Txt(Param::Icons_displayed) = Param::FormatList(Tables::ToolbarButtonFlags().data(), Tables::kToolbarFlagCount);
  Param::Txt(Param::Deepsky_object_filter) =
      Param::FormatList(Global::DeepSkyKindFilter().data(), Global::kDeepSkyFilterFlags);
  const auto& fm = Tables::FieldMarkers();
  Param::Sng(Param::Fm_x_0) = fm.SizeX[0];
  Param::Sng(Param::Fm_x_1) = fm.SizeX[1];
  Param::Sng(Param::Fm_x_2) = fm.SizeX[2];
  Param::Sng(Param::Fm_y_0) = fm.SizeY[0];
  Param::Sng(Param::Fm_y_1) = fm.SizeY[1];
  Param::Sng(Param::Fm_y_2) = fm.SizeY[2];
  Param::Txt(Param::Fm_n_0) = fm.Label[0];
  Param::Txt(Param::Fm_n_1) = fm.Label[1];
  Param::Txt(Param::Fm_n_2) = fm.Label[2];
  Param::Sng(Param::Fm_g_d_x) = fm.GuideOffsetX;
  Param::Sng(Param::Fm_g_d_y) = fm.GuideOffsetY;
  Param::Sng(Param::Fm_g_x) = fm.GuideSizeX;
  Param::Sng(Param::Fm_g_y) = fm.GuideSizeY;
}

// Takes the first two characters of the version number's decimal text, so the number needs at
// least two digits: 205 would give "2.0".
QString SettingsKey(const QString& base) {
  const QString v = QString::number(Tables::kProgramVersion);
  return base + v.at(0) + QLatin1Char('.') + v.at(1);
}

}  // namespace MainLogic
