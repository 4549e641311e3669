#include "chart/NightVisionToggle.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"

namespace NightVision {
namespace {

QPalette savedPalette;

const QColor kBlack(0, 0, 0);
const QColor kDarkRed(128, 0, 0);

void SetTextColour(QWidget* w, const QColor& c) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

// The legend boxes whose text turns red at night; each gets its own day
// palette back afterwards.
constexpr const char* kLegendBoxes[] = {"txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "txtLgdDEd", "txtLgdDEm",
                                        "txtLgdDEs", "txtLgdFDd", "txtLgdFDm", "txtLgdFDs", "txtLgdField",
                                        "txtLgdPos", "lblLoc"};
constexpr const char* kDayPalette = "kivraDayPalette";

void LegendColours(QWidget* main, bool night) {
  if (!main) return;
  const QColor windowText = NightPalette().color(QPalette::WindowText);
  for (const char* n : kLegendBoxes) {
    QWidget* w = main->findChild<QWidget*>(QString::fromLatin1(n));
    if (!w) continue;
    if (night) {
      w->setProperty(kDayPalette, QVariant::fromValue(w->palette()));
      SetTextColour(w, windowText);
    } else if (const QVariant day = w->property(kDayPalette); day.isValid()) {
      w->setPalette(day.value<QPalette>());
    }
  }
  const bool pcTime = Param::Int(Param::Date_PC_time) == 1;
  SetTextColour(main->findChild<QWidget*>(QStringLiteral("lblDate")),
                night ? kBlack : (pcTime ? kDarkRed : QColor(64, 64, 64)));
}

}  // namespace

void ToggleNightVision(QWidget* main) {
  int16_t& on = NightVisionOn;
  QToolButton* starsBw = main ? main->findChild<QToolButton*>(QStringLiteral("starsBw")) : nullptr;
  QAction* item = main ? main->findChild<QAction*>(QStringLiteral("NightVisionMenuItem")) : nullptr;
  if (on != -1) {
    on = -1;
    savedPalette = QApplication::palette();
    QApplication::setPalette(NightPalette());
    LegendColours(main, true);
    RememberDayValues(Tables::ChartColors, Param::Int(Param::Colored_SAO_stars));
    Tables::ChartColors = Tables::NightChartColors;
    Param::Int(Param::Colored_SAO_stars) = 0;
    if (starsBw) starsBw->setEnabled(false);
    if (item) {
      item->setCheckable(true);
      item->setChecked(true);
    }
  } else {
    std::array<int32_t, 40> dayColours = Tables::ChartColors;
    int16_t daySao = Param::Int(Param::Colored_SAO_stars);
    DayValues(dayColours, daySao);
    on = 0;
    QApplication::setPalette(savedPalette);
    LegendColours(main, false);
    Tables::ChartColors = dayColours;
    Param::Int(Param::Colored_SAO_stars) = daySao;
    if (starsBw) {
      starsBw->setEnabled(true);
      starsBw->setChecked(Param::Int(Param::Colored_SAO_stars) != 1);
    }
    if (item) item->setChecked(false);
  }
  Global::InvalidateChart();
}

}  // namespace NightVision
