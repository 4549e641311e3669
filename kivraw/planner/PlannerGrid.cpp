/*
 * Sorts the planner's list, turns its entries into cell texts and adapts a QTableWidget to a grid
 * whose row 0 holds the titles. TitleTexts, RowTexts and ColumnSortKey must agree on the column
 * order: the solar system list has no size column and ends with an empty one instead. Row 0 stays
 * hidden and its texts and colours are copied to the header, where a click counts as a click on
 * row 0. The grid stores the clicked cell before it emits a signal, so a receiver can ask for it.
 */
#include "planner/PlannerGrid.h"

#include <QCollator>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QPalette>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "helvo/helvo_angles.h"
#include "settings/NightVision.h"
#include "settings/Sexagesimal.h"
#include "settings/StringTable.h"

namespace Planner {

// The gap sequence of a comb sort. 20 gives 15, and 14 gives 10, which is raised to 11 because
// gaps of 9 and 10 lead to a poorer sequence at the end. The result is never below 1, so the last
// passes compare neighbours.
int32_t NextCombGap(int32_t gap) {
  const float shrink = 1.3f;
  int32_t next = static_cast<int32_t>(static_cast<float>(gap) / shrink);
  if (next == 0) next = 1;
  if (next == 9 || next == 10) next = 11;
  return next;
}

// Comb sort in place; direction 0 is ascending, any other value descending. Entries with equal
// keys may change their order among themselves.
void SortList(PlannerResultsRecord& results, int16_t criteria, int16_t direction) {
  auto& e = results.entries;
  const int32_t n = results.count;
  QCollator collator;  // the user's locale
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Whether `a` sorts after `b` in ascending order.
  auto greater = [&](const PlannerEntry& a, const PlannerEntry& b) {
    switch (criteria) {
      case 0: return collator.compare(EntryName(a), EntryName(b)) > 0;
      case 1: return collator.compare(KindName(a.kind), KindName(b.kind)) > 0;
      case 2: return a.magnitude > b.magnitude;
      case 3: return a.size > b.size;
      case 4: return a.azimuth > b.azimuth;
      case 5: return a.altitude > b.altitude;
      // An unknown criterion finds nothing out of order and so leaves the list as it is.
      default: return false;
    }
  };
  int32_t gap = n;
  int32_t exchanges = 0;
  do {
    gap = NextCombGap(gap);
    exchanges = 0;
    for (int32_t i = 0; i + gap < n; ++i) {
      PlannerEntry& a = e[static_cast<size_t>(i)];
      PlannerEntry& b = e[static_cast<size_t>(i + gap)];
      // Both comparisons are strict. If equal entries counted as out of order they would be
      // exchanged in every pass and the loop would not end.
      const bool outOfOrder = direction == 0 ? greater(a, b) : greater(b, a);
      if (outOfOrder) {
        std::swap(a, b);
        ++exchanges;
      }
    }
  } while (exchanges > 0 || gap > 1);
}

// Uses the locale's decimal sign, as this text is meant for display; an unknown magnitude shows as
// "?".
QString MagnitudeText(const PlannerEntry& entry) {
  return HasMagnitude(entry) ? QLocale().toString(static_cast<double>(entry.magnitude), 'f', 1) : QStringLiteral("?");
}

QString SizeText(const PlannerEntry& entry) {
  return HasSize(entry) ? QLocale().toString(static_cast<double>(entry.size), 'f', 1) + QLatin1Char('\'')
                        : QStringLiteral("?");
}

// Gives one decimal of a degree, or degrees, minutes and seconds in high precision. An altitude of
// -0.5 degrees has 0 whole degrees, which cannot hold a sign, so minusZero carries it and the text
// becomes -00° 30' 00".
QString AngleText(double radians, bool azimuth, bool highPrecision) {
  const QChar degree(0xB0);
  if (!highPrecision) return QLocale().toString(R2D(radians), 'f', 1) + degree;
  int16_t d = 0, m = 0;
  double s = 0;
  const bool minusZero = R2Dms(radians, azimuth ? 1 : 0, &d, &m, &s) == 1;
  // Seconds are rounded first, so 59.6 becomes 60 and has to be carried into the minutes. Azimuths
  // wrap at 360.
  const Sexagesimal::Parts p =
      Sexagesimal::Carry({d, m, static_cast<int>(std::lround(s)), minusZero}, azimuth ? 360 : 0);
  QString sign;
  if (p.minusZero) sign = QStringLiteral("-");
  else if (p.units >= 0 && radians > 0) sign = QStringLiteral("+");
  // The sign is written apart from the padded number, since padding -5 to two places would give
  // "-5" and not "-05".
  const QString degreeText =
      p.units < 0 ? QStringLiteral("-%1").arg(-p.units, 2, 10, QLatin1Char('0')) : QStringLiteral("%1").arg(p.units, 2, 10, QLatin1Char('0'));
  return sign + degreeText + degree + QLatin1Char(' ') + QStringLiteral("%1").arg(p.minutes, 2, 10, QLatin1Char('0')) +
         QStringLiteral("' ") + QStringLiteral("%1").arg(p.seconds, 2, 10, QLatin1Char('0')) + QLatin1Char('"');
}

// Six titles in either mode: the size title is for deep-sky lists, and the empty one at the end
// fills its place otherwise.
QStringList TitleTexts(bool deepSky) {
  QStringList t{Messages::Text(5481), Messages::Text(5500), Messages::Text(5482)};
  if (deepSky) t << Messages::Text(5483);
  t << Messages::Text(5484) << Messages::Text(5485);
  if (!deepSky) t << QString();
  return t;
}

// Maps a clicked column to a SortList criterion, or -1 when there is none. Without the size column
// the later keys move left: column 3 is azimuth, key 4, in a solar system list.
int16_t ColumnSortKey(bool deepSky, int column) {
  static constexpr int16_t kDeepSky[] = {0, 1, 2, 3, 4, 5};
  static constexpr int16_t kSolarSystem[] = {0, 1, 2, 4, 5, -1};
  if (column < 0 || column >= kGridColumns) return -1;
  return deepSky ? kDeepSky[column] : kSolarSystem[column];
}

QStringList RowTexts(const PlannerEntry& entry, bool deepSky, bool azHighPrecision, bool altHighPrecision) {
  QStringList t{EntryName(entry), KindName(entry.kind), MagnitudeText(entry)};
  if (deepSky) t << SizeText(entry);
  t << AngleText(entry.azimuth, true, azHighPrecision) << AngleText(entry.altitude, false, altHighPrecision);
  if (!deepSky) t << QString();
  return t;
}

// ---- the grid adapter ---------------------------------------------------------

PlannerGrid::PlannerGrid(QTableWidget* table) : QObject(table), table_(table) {
  // The columns must exist before the header items and cells are put into them.
  table_->setColumnCount(kGridColumns);
  // Row 0 holds the titles; the header shows them so that they stay in view.
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->verticalHeader()->hide();
  for (int c = 0; c < kGridColumns; ++c) table_->setHorizontalHeaderItem(c, new QTableWidgetItem);
  // Lets eventFilter see palette changes of the table.
  table_->installEventFilter(this);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  SetRows(kMinimumGridRows);
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int col) {
    SetMouse(row, col);
    emit clicked();
  });
  // The hidden title row cannot be clicked, so a header click is reported as row 0.
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    SetMouse(0, col);
    emit clicked();
  });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
    SetMouse(row, col);
    emit doubleClicked();
  });
  // rowSel_ is the end of the selection away from the current row: with rows 3 to 5 selected and
  // row 5 current it is 3, with row 3 current it is 5. An empty selection leaves it unchanged.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
    const auto ranges = table_->selectedRanges();
    if (ranges.isEmpty()) return;
    const QTableWidgetSelectionRange& r = ranges.first();
    rowSel_ = r.topRow() == Row() ? r.bottomRow() : r.topRow();
  });
}

int PlannerGrid::Rows() const { return table_->rowCount(); }

// Existing cells keep their contents and new ones get an empty item, so later code finds an item
// everywhere.
void PlannerGrid::SetRows(int rows) {
  table_->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      if (!table_->item(r, c)) table_->setItem(r, c, new QTableWidgetItem);
  table_->setRowHidden(0, true);
}

void PlannerGrid::ClearTexts() {
  for (int r = 0; r < table_->rowCount(); ++r)
    for (int c = 0; c < kGridColumns; ++c)
      if (QTableWidgetItem* item = table_->item(r, c)) {
        item->setText(QString());
        // An empty brush takes the cell back to the table's own text colour.
        item->setForeground(QBrush());
      }
  for (int c = 0; c < kGridColumns; ++c)
    if (QTableWidgetItem* header = table_->horizontalHeaderItem(c)) header->setText(QString());
}

// Qt gives -1 when there is no current cell; callers get 0 instead, the title row.
int PlannerGrid::Row() const { return std::max(0, table_->currentRow()); }
int PlannerGrid::RowSel() const { return rowSel_; }
int PlannerGrid::Col() const { return std::max(0, table_->currentColumn()); }

void PlannerGrid::SetCurrent(int row, int col) {
  table_->setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect);
  // Set after the call, because a changed selection runs the handler above, which writes rowSel_
  // as well.
  rowSel_ = row;
}

void PlannerGrid::SetSelection(int rowSel, int colSel) {
  const int row = Row();
  table_->clearSelection();
  // rowSel may lie above or below the current row, so the two are put in order first; the
  // selection starts at column 0.
  table_->setRangeSelected(QTableWidgetSelectionRange(std::min(row, rowSel), 0, std::max(row, rowSel), colSel), true);
  rowSel_ = rowSel;
}

QString PlannerGrid::Text(int row, int col) const {
  const QTableWidgetItem* item = table_->item(row, col);
  return item ? item->text() : QString();
}

void PlannerGrid::SetText(int row, int col, const QString& text, int align, bool bold) {
  QTableWidgetItem* item = table_->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    table_->setItem(row, col, item);
  }
  item->setText(text);
  // `align` supplies the horizontal part; the text is centred vertically in any case.
  item->setTextAlignment(Qt::Alignment::fromInt(align) | Qt::AlignVCenter);
  QFont font = item->font();
  font.setBold(bold);
  item->setFont(font);
  // Titles are kept out of selections; other rows get the flag back.
  if (row == 0) item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
  else item->setFlags(item->flags() | Qt::ItemIsSelectable);
  if (row == 0) {
    if (QTableWidgetItem* header = table_->horizontalHeaderItem(col)) {
      header->setText(text);
      header->setFont(font);
    }
  }
}

void PlannerGrid::SetTitleColour(int col, bool sortColumn) {
  if (col < 0 || col >= kGridColumns) return;
  // 2 marks the sort column, 1 another title and 0 one not coloured yet. Only this column changes,
  // so the caller also has to reset the column sorted before.
  titleKind_[static_cast<size_t>(col)] = sortColumn ? 2 : 1;
  ShowTitleColours();
}

void PlannerGrid::ShowTitleColours() {
  // Night vision is on at -1. The colours then come from the night palette, where the fixed red
  // and black are not used.
  const bool night = NightVision::NightVisionOn() == -1;
  const QPalette nightColours = NightVision::NightPalette();
  for (int col = 0; col < kGridColumns; ++col) {
    const int kind = titleKind_[static_cast<size_t>(col)];
    if (kind == 0) continue;
    const bool sorted = kind == 2;
    const QColor colour = night ? nightColours.color(sorted ? QPalette::HighlightedText : QPalette::ButtonText)
                          : sorted ? QColor(192, 0, 0)
                                   : QColor(0, 0, 0);
    if (QTableWidgetItem* item = table_->item(0, col)) item->setForeground(colour);
    if (QTableWidgetItem* header = table_->horizontalHeaderItem(col)) header->setForeground(colour);
  }
}

bool PlannerGrid::eventFilter(QObject* watched, QEvent* event) {
  // Item colours do not follow the palette by themselves, so they are set again here. The event
  // still goes on to the table.
  if (watched == table_ && event->type() == QEvent::PaletteChange) ShowTitleColours();
  return QObject::eventFilter(watched, event);
}

void PlannerGrid::SetColumnWidths(const std::vector<double>& fractions) {
  // A viewport of 50 pixels or less is not taken as the real width; the table's own width is used
  // instead. A fraction of 0.25 of 400 pixels gives a column of 100.
  const int width = table_->viewport()->width() > 50 ? table_->viewport()->width() : table_->width();
  for (size_t c = 0; c < fractions.size() && c < kGridColumns; ++c)
    table_->setColumnWidth(static_cast<int>(c), static_cast<int>(std::lround(fractions[c] * width)));
}

void PlannerGrid::ShowRow(int row) {
  // A row outside the table has no item and is ignored.
  if (QTableWidgetItem* item = table_->item(row, 0)) table_->scrollToItem(item);
}

}  // namespace Planner
