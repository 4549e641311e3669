#include "settings/NightVision.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "chart/ChartCompute.h"
#include "mainwindow/Tables.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/SettingTables.h"

namespace NightVision {
namespace {

QPalette savedPalette;
std::array<int32_t, 40> dayChartColors{};
int16_t savedColoredSaoStars = 0;

const QColor kBlack(0, 0, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kRed(192, 48, 48);
const QColor kLightRed(255, 64, 64);

void SetTextColour(QWidget* w, const QColor& c) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

void LegendColours(QWidget* main, bool night) {
  if (!main) return;
  const QColor windowText = NightPalette().color(QPalette::WindowText);
  for (const char* n : {"txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "txtLgdDEd", "txtLgdDEm", "txtLgdDEs", "txtLgdFDd",
                        "txtLgdFDm", "txtLgdFDs"}) {
    SetTextColour(main->findChild<QWidget*>(QString::fromLatin1(n)), night ? windowText : kDarkRed);
  }
  SetTextColour(main->findChild<QWidget*>(QStringLiteral("txtLgdPos")), night ? windowText : QColor(0, 64, 0));
  const bool pcTime = Param::Int(Param::Date_PC_time) == 1;
  SetTextColour(main->findChild<QWidget*>(QStringLiteral("lblDate")),
                night ? kBlack : (pcTime ? kDarkRed : QColor(64, 64, 64)));
  SetTextColour(main->findChild<QWidget*>(QStringLiteral("lblLoc")), night ? windowText : QColor(64, 64, 64));
}

}  // namespace

QPalette NightPalette() {
  // The colours of the night table of the Windows original, for the roles
  // Qt has: 0 black, dark red 128, red (192, 48, 48), light red (255, 64, 64).
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, kDarkRed);
    p.setColor(g, QPalette::Button, kDarkRed);
    p.setColor(g, QPalette::Base, kBlack);
    p.setColor(g, QPalette::AlternateBase, kBlack);
    p.setColor(g, QPalette::ToolTipBase, kBlack);
    p.setColor(g, QPalette::ToolTipText, kRed);
    p.setColor(g, QPalette::WindowText, kRed);
    p.setColor(g, QPalette::Text, kRed);
    p.setColor(g, QPalette::ButtonText, kBlack);
    p.setColor(g, QPalette::Highlight, kDarkRed);
    p.setColor(g, QPalette::HighlightedText, kLightRed);
    p.setColor(g, QPalette::Light, kRed);
    p.setColor(g, QPalette::Midlight, kDarkRed);
    p.setColor(g, QPalette::Dark, kBlack);
    p.setColor(g, QPalette::Mid, kBlack);
    p.setColor(g, QPalette::Shadow, kBlack);
    p.setColor(g, QPalette::PlaceholderText, kDarkRed);
  }
  p.setColor(QPalette::Disabled, QPalette::WindowText, kDarkRed);
  p.setColor(QPalette::Disabled, QPalette::Text, kDarkRed);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, kDarkRed);
  return p;
}

void ToggleNightVision(QWidget* main) {
  int16_t& on = MainWindow::NightVisionOn;
  QToolButton* starsBw = main ? main->findChild<QToolButton*>(QStringLiteral("starsBw")) : nullptr;
  QAction* item = main ? main->findChild<QAction*>(QStringLiteral("NightVisionMenuItem")) : nullptr;
  if (on != -1) {
    on = -1;
    savedPalette = QApplication::palette();
    QApplication::setPalette(NightPalette());
    LegendColours(main, true);
    dayChartColors = Tables::ChartColors;
    Tables::ChartColors = Tables::NightChartColors;
    savedColoredSaoStars = Param::Int(Param::Colored_SAO_stars);
    Param::Int(Param::Colored_SAO_stars) = 0;
    if (starsBw) starsBw->setEnabled(false);
    if (item) {
      item->setCheckable(true);
      item->setChecked(true);
    }
  } else {
    on = 0;
    QApplication::setPalette(savedPalette);
    LegendColours(main, false);
    Tables::ChartColors = dayChartColors;
    Param::Int(Param::Colored_SAO_stars) = savedColoredSaoStars;
    if (starsBw) {
      starsBw->setEnabled(true);
      starsBw->setChecked(Param::Int(Param::Colored_SAO_stars) != 1);
    }
    if (item) item->setChecked(false);
  }
  Global::InvalidateChart();
}

bool DayValues(std::array<int32_t, 40>& chartColours, int16_t& coloredSaoStars) {
  if (MainWindow::NightVisionOn != -1) return false;
  chartColours = dayChartColors;
  coloredSaoStars = savedColoredSaoStars;
  return true;
}

}  // namespace NightVision
