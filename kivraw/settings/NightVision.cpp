#include "settings/NightVision.h"

#include <QColor>

#include "settings/SettingTables.h"

namespace NightVision {
namespace {

// The module's state, for the whole run.
struct NightVisionState {
  int16_t on = 0;  // -1 while night vision is on
  // The user's own values, kept while night vision is on.
  std::array<int32_t, 40> dayChartColors{};
  int16_t savedColoredSaoStars = 0;
};

NightVisionState& NightVisionModule() {
  static NightVisionState state;
  return state;
}

const QColor kBlack(0, 0, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kRed(192, 48, 48);
const QColor kLightRed(255, 64, 64);
// The face of buttons and tab pages at night. The night table's button face
// is dark red (128, 0, 0), but the style paints faces and tab pages lighter
// than the palette's button colour (about (163, 41, 41) from dark red), and
// there neither the buttons' light red (2:1) nor the labels' red on a tab
// page (1.3:1) can be read. From this darker red the style paints about
// (43, 10, 10): still a red face on the black window, under the night's
// text red at 3:1 and more, and under the buttons' light red at about 5:1.
const QColor kButtonFace(32, 0, 0);

}  // namespace

Switches& SwitchNotifier() {
  static Switches notifier;
  return notifier;
}

QPalette NightPalette() {
  // The colours of the night table of the Windows original, for the roles
  // Qt has: 0 black, dark red 128, red (192, 48, 48), light red (255, 64, 64).
  // Text stands on black and button text is light red: red on dark red, or
  // black on dark red, cannot be read (contrast under 2:1). Buttons and tab
  // pages stand on a darker red than the table's (see kButtonFace), and
  // links are light red, not the day's blue.
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, kBlack);
    p.setColor(g, QPalette::Button, kButtonFace);
    p.setColor(g, QPalette::Base, kBlack);
    p.setColor(g, QPalette::AlternateBase, kBlack);
    p.setColor(g, QPalette::ToolTipBase, kBlack);
    p.setColor(g, QPalette::ToolTipText, kRed);
    p.setColor(g, QPalette::WindowText, kRed);
    p.setColor(g, QPalette::Text, kRed);
    p.setColor(g, QPalette::ButtonText, kLightRed);
    p.setColor(g, QPalette::Highlight, kDarkRed);
    p.setColor(g, QPalette::HighlightedText, kLightRed);
    p.setColor(g, QPalette::Light, kRed);
    p.setColor(g, QPalette::Midlight, kDarkRed);
    p.setColor(g, QPalette::Dark, kBlack);
    p.setColor(g, QPalette::Mid, kBlack);
    p.setColor(g, QPalette::Shadow, kBlack);
    p.setColor(g, QPalette::PlaceholderText, kDarkRed);
    p.setColor(g, QPalette::Link, kLightRed);
    p.setColor(g, QPalette::LinkVisited, kLightRed);
  }
  p.setColor(QPalette::Disabled, QPalette::WindowText, kDarkRed);
  p.setColor(QPalette::Disabled, QPalette::Text, kDarkRed);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, kDarkRed);
  return p;
}

int16_t& NightVisionOn() { return NightVisionModule().on; }

void RememberDayValues(const std::array<int32_t, 40>& chartColours, int16_t coloredSaoStars) {
  NightVisionModule().dayChartColors = chartColours;
  NightVisionModule().savedColoredSaoStars = coloredSaoStars;
}

bool DayValues(std::array<int32_t, 40>& chartColours, int16_t& coloredSaoStars) {
  if (NightVisionModule().on != -1) return false;
  chartColours = NightVisionModule().dayChartColors;
  coloredSaoStars = NightVisionModule().savedColoredSaoStars;
  return true;
}

}  // namespace NightVision
