// stCalendar: a month calendar drawn by the control itself on 7 x 7 cells:
// the day names (weeks start on Monday), then six rows of days. Single or
// multiple selection with the mouse, up to four coloured marks per day.
// Months, month lengths and weekdays are proleptic Gregorian for every year.
// Sizes are twips of the control (Tables::TwipsPerPixel).
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class stCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit stCalendar(QWidget* parent = nullptr);

  // Properties (setters redraw; the month ones rebuild the month).
  int16_t BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int16_t v);
  int32_t ViewHeaderCell() const { return viewHeaderCell_; }
  void SetViewHeaderCell(int32_t v);
  int32_t ViewDayCell() const { return viewDayCell_; }
  void SetViewDayCell(int32_t v);
  int32_t ViewSelCell() const { return viewSelCell_; }
  void SetViewSelCell(int32_t v);
  int32_t ViewEmptyCell() const { return viewEmptyCell_; }
  void SetViewEmptyCell(int32_t v);
  int32_t ViewHeaderChar() const { return viewHeaderChar_; }
  void SetViewHeaderChar(int32_t v);
  int32_t ViewHeaderLang() const { return viewHeaderLang_; }
  void SetViewHeaderLang(int32_t v);
  int32_t SelectionType() const { return selectionType_; }
  void SetSelectionType(int32_t v);
  int32_t DayCount() const { return dayCount_; }
  int16_t cYear() const { return year_; }
  void SetcYear(int16_t v);
  int16_t cMonth() const { return month_; }
  void SetcMonth(int16_t v);
  int16_t cDay() const { return day_; }
  void SetcDay(int16_t v);

  // Methods.
  void DayMarking(int16_t iDay, int16_t MarkTpe, bool OnOff);
  void DaySelect(int16_t iDay, bool OnOff);
  bool IsDaySel(int16_t iDay) const;
  void CalendarRedraw();
  void SetMarkColors(int32_t m1, int32_t m2, int32_t m3, int32_t m4);

  // Internal state, read by tests.
  const QString& CellText(int cell) const { return cellText_[static_cast<size_t>(cell)]; }
  int32_t CellState(int cell) const { return cellState_[static_cast<size_t>(cell)]; }
  int16_t CellMarks(int cell) const { return cellMarks_[static_cast<size_t>(cell)]; }
  int16_t FirstCellOffset() const { return firstCellOffset_; }
  int16_t SelectedCell() const { return selectedCell_; }
  float CellWidth() const { return cellWidth_; }
  float CellHeight() const { return cellHeight_; }
  const QImage& Picture() const { return image_; }
  // A press at (x, y) twips with `button` (1 left, 2 right, 4 middle).
  void PressAt(float x, float y, int16_t button, int16_t shift);

  // Weekday of a Gregorian date, Monday 1 to Sunday 7.
  static int Weekday(int year, int month, int day);
  static int DaysInMonth(int year, int month);

 signals:
  // Before anything changes; setting *cancel to true stops the press.
  void DayClicked(int16_t button, int16_t shift, int16_t iDay, bool* cancel);
  void SelChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void BuildMonth();
  void FillDayNames();
  void SelectWeekday(int column);
  void SelectCurrentDayOnly();
  void DrawCell(QPainter& p, int cell, int32_t style, bool inner);
  void DrawCellAt(int cell, int32_t style, bool inner);
  void DrawDayMarks(QPainter& p, int cell);
  void DrawFrame3D(QPainter& p, float x1, float y1, float x2, float y2, bool sunken);
  QRectF Px(float x, float y, float w, float h) const;
  int CellOfDay(int day) const { return day + firstCellOffset_; }

  int16_t borderStyle_ = 0;
  int32_t viewHeaderCell_ = 2, viewDayCell_ = 0, viewSelCell_ = 1, viewEmptyCell_ = 3;
  int32_t viewHeaderChar_ = 2, viewHeaderLang_ = 2, selectionType_ = 0, dayCount_ = 31;
  int16_t year_ = 2000, month_ = 1, day_ = 1;
  std::array<QString, 50> cellText_;
  std::array<int32_t, 50> cellState_{};
  std::array<int16_t, 50> cellMarks_{};
  int16_t firstCellOffset_ = 0, firstWeekday_ = 1, selectedCell_ = -1;
  float cellWidth_ = 0, cellHeight_ = 0;
  std::array<QColor, 4> markColors_;
  QImage image_;
};
