// The main window's rules that need no window: start-up placement, chart
// size, the date label, the settings <-> in-memory tables conversions.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

#include "helvo/helvo_records.h"
#include "settings/ToolbarFlags.h"

namespace MainLogic {

// Window placement at start (twips). Sizes below 200 pixels become 200
// pixels; a position off the screen or negative becomes 0.
struct Placement {
  float left = 0, top = 0, width = 0, height = 0;
};
Placement StartupPlacement(Placement stored, float screenWidth, float screenHeight, float tpx, float tpy);
// `p` (left and top of the frame, width and height of the window inside it)
// made smaller where it is larger, then moved, so that the window with its
// frame, `frameWidth` x `frameHeight` more, lies inside `area`, the part of
// the screen the panels leave. A placement saved at another text scale or on
// a larger screen would put the window's right and bottom edges, the legend
// row among them, out of reach.
Placement FittedInto(Placement p, const Placement& area, float frameWidth, float frameHeight);

// picMap height (twips) for a client area of `clientHeightPx` pixels with the
// toolbars shown by the two settings; `windowHeight` is the fallback base.
float StartupChartHeight(int clientHeightPx, float tpy, bool mainToolbar, bool secondaryToolbar, float windowHeight);
// The same rule when the window is resized: never negative.
float ResizedChartHeight(int clientHeightPx, float tpy, bool mainToolbar, bool secondaryToolbar);

// The date label: day/month/year hour:minute:seconds, two digits at least,
// the seconds rounded to whole seconds with their carries.
QString DateLabelText(const ChartDate& date);
// The colour of lblDate (a NamedColors entry).
int NamedColourOfDateLabel(int16_t datePcTime, int16_t nightVisionOn, int16_t timeDisplayLocal);

// fmMainWindow.PrepareLaunch steps 2..8: the path, zoom factor and list
// settings into their in-memory tables (after the settings were loaded).
void SettingsToTables(const QString& cdromDrive);
// fmMainWindow.UpdateVariablesBeforeSaving steps 2..3: the tables back into
// their settings.
void TablesToSettings();
// The default visibility of the keyed tbMain buttons, in toolbar order.
void SetDefaultToolbarButtons();
// The shared flags with the default buttons applied, leaving the shared flags as they are.
std::array<int16_t, Global::kToolbarFlagCount> DefaultToolbarButtons();

// The settings key: the base text followed by the version's first two digits
// joined by a point ("2.0").
QString SettingsKey(const QString& base);

}  // namespace MainLogic
