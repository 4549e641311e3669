// The planner's result grid: the cell texts of PlannerResults, the grid
// adapter with the row and selection vocabulary the planner commands use,
// and the in-place comb sort of the list.
#pragma once

#include <QObject>
#include <array>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "planner/PlannerRecords.h"

class QTableWidget;

namespace Planner {

constexpr int kMinimumGridRows = 20;
constexpr int kGridColumns = 6;

// The comb sort's next gap: the gap divided by 1.3 in single precision,
// truncated; 0 becomes 1, 9 and 10 become 11.
int32_t NextCombGap(int32_t gap);
// Sorts entries 0 .. count - 1 by `criteria` (0 name, 1 type, 2 magnitude,
// 3 size, 4 azimuth, 5 altitude); a `direction` other than 0 sorts
// descending. Equal keys are never exchanged; any other criteria keeps the order.
void SortList(PlannerResultsRecord& results, int16_t criteria, int16_t direction);

// Cell texts, in the user's locale.
QString MagnitudeText(const PlannerEntry& entry);      // "8.4" or "?"
QString SizeText(const PlannerEntry& entry);           // "12.0'" or "?"
// An azimuth (normalised into 0..360) or altitude in degrees, minutes and
// seconds ("+12° 30' 00\"") or in decimal degrees ("12.5°").
QString AngleText(double radians, bool azimuth, bool highPrecision);

// The titles of row 0 and the sort key of each column for `deepSky`; a
// column without a key has -1.
QStringList TitleTexts(bool deepSky);
int16_t ColumnSortKey(bool deepSky, int column);

// One data row's six cell texts (the last one empty in the solar-system layout).
QStringList RowTexts(const PlannerEntry& entry, bool deepSky, bool azHighPrecision, bool altHighPrecision);

// The grid fgPlanner behind the row vocabulary of the planner: row 0 holds
// the titles, row r shows entry r - 1; Row is the current row and RowSel the
// other end of the selected block.
class PlannerGrid : public QObject {
  Q_OBJECT
 public:
  explicit PlannerGrid(QTableWidget* table);
  QTableWidget* Table() const { return table_; }

  int Rows() const;
  void SetRows(int rows);
  void ClearTexts();
  int Row() const;
  int RowSel() const;
  int Col() const;
  // Current cell (row, col); the selection becomes that cell.
  void SetCurrent(int row, int col);
  // Selects rows Row..rowSel, columns col..colSel.
  void SetSelection(int rowSel, int colSel);
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }
  void SetMouse(int row, int col) {
    mouseRow_ = row;
    mouseCol_ = col;
  }
  QString Text(int row, int col) const;
  // Writes a cell; `align` is Qt::Alignment.
  void SetText(int row, int col, const QString& text, int align, bool bold = false);
  // The column titles: the sort column's in red. At night the night's
  // reds, which read on the dark header, and again on every switch.
  void SetTitleColour(int col, bool sortColumn);
  // Column widths from fractions of the grid's width.
  void SetColumnWidths(const std::vector<double>& fractions);
  // Scrolls so that `row` is visible.
  void ShowRow(int row);

 signals:
  void clicked();
  void doubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTitleColours();
  QTableWidget* table_;
  // Per column: no colour given yet (0), an ordinary title (1), the sort column (2).
  std::array<int, kGridColumns> titleKind_{};
  int rowSel_ = 1;
  int mouseRow_ = -1, mouseCol_ = -1;
};

}  // namespace Planner
