/*
 * Fills the two lists and settles on a listed month and year; items are appended, so both lists
 * must come in empty.
 */
#include "solarsystem/MonthYearLists.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "chart/Solsys.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"

namespace SolarSystemTools {

void FillMonthAndYearLists(QComboBox* months, QComboBox* years, int16_t& month, int16_t& year) {
  {
    // Filling a list is no choice of the user's.
    const QSignalBlocker blockMonths(months), blockYears(years);
    for (int k = 0; k < 12; ++k) months->addItem(Messages::Text(5083 + k));
    for (int y = Solsys::EphemerisRange().firstYear; y <= Solsys::EphemerisRange().lastYear; ++y)
      years->addItem(QString::number(y));
    // The first item added becomes current by itself; going back to -1 lets the selections below
    // signal a change even for position 0.
    months->setCurrentIndex(-1);
    years->setCurrentIndex(-1);
  }
  const ChartDate& chart = SiteDate::Date();
  if (month < 1 || month > 12) month = chart.month;
  months->setCurrentIndex(month - 1);
  int found = years->findText(QString::number(year));
  if (found < 0) found = years->findText(QString::number(chart.year));
  if (found < 0) found = 0;
  if (years->count() > 0) {
    // Stored before the selection, so that a slot run by it already finds the new year.
    year = static_cast<int16_t>(years->itemText(found).toInt());
    years->setCurrentIndex(found);
  }
}

}  // namespace SolarSystemTools
