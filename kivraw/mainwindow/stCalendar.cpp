/*
 * Draws a month calendar into a buffer image and turns mouse presses into day selections. The
 * month is a grid of 49 cells, seven columns from Monday to Sunday: cells 0 to 6 hold the day
 * names and 7 to 48 the days. Each cell has a text, mark bits and a state: 0 day name, 1 empty, 2
 * day, 3 selected day. BuildMonth fills the grid from the year, month and day, CalendarRedraw
 * paints it into image_, and paintEvent just copies that image. Sizes and press positions are in
 * twips and are converted to pixels for drawing.
 */
#include "mainwindow/stCalendar.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chart/ChartTables.h"

namespace {

// Rows are picked by viewHeaderLang_, 0 to 2; columns run from Monday, matching Weekday and the
// grid.
const char* const kDayNames[3][7] = {
    {"Maa", "Din", "Woe", "Don", "Vri", "Zat", "Zon"},
    {"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
};
const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
const QColor kDarkCyan(0, 128, 128);

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil).
long DaysFromCivil(long y, long m, long d) {
  // January and February count with the year before, so the counted year starts in March and a
  // leap day falls at its end. For 2024-03-01 era is 5, yoe 24, doy 0 and doe 8766, which gives
  // 730485 + 8766 - 719468 = 19783.
  y -= m <= 2;
  // Integer division cuts towards zero; subtracting 399 first makes negative years round down
  // instead.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Halves to the even neighbour, as the rest of the program rounds.
long RoundEven(double v) { return static_cast<long>(std::nearbyint(v)); }

}  // namespace

int stCalendar::Weekday(int year, int month, int day) {
  const long days = DaysFromCivil(year, month, day);  // 1970-01-01 was a Thursday
  // Adding 3 puts Monday at 0: day 0, a Thursday, gives 3 and so returns 4. Day 19783 gives 4 and
  // returns 5, a Friday.
  long w = (days + 3) % 7;
  // The remainder of a negative number is negative in C++. Day -4 gives -1, which becomes 6 and
  // returns 7, a Sunday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

int stCalendar::DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is no leap year but 2000 is. The rule also holds for years before the Gregorian reform,
  // in step with DaysFromCivil. The month must be 1 to 12, as it indexes the table.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

stCalendar::stCalendar(QWidget* parent) : QWidget(parent) {
  setObjectName("stCal");
  // paintEvent covers the whole widget with image_, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  markColors_ = {QColor(255, 0, 255), QColor(255, 0, 0), QColor(0, 255, 255), QColor(0, 255, 0)};
  const QDate today = QDate::currentDate();
  year_ = static_cast<int16_t>(today.year());
  month_ = static_cast<int16_t>(today.month());
  day_ = static_cast<int16_t>(today.day());
  resize(233, 145);
  // Computed here because Qt holds back the resize event of a widget not yet shown, and BuildMonth
  // already draws. At 15 twips per pixel, 233 pixels are 3495 twips, so a cell is 3480 / 7, about
  // 497 wide.
  cellWidth_ = (width() * Tables::TwipsPerPixel.x - 15) / 7;
  cellHeight_ = (height() * Tables::TwipsPerPixel.y - 15) / 7;
  BuildMonth();
}

QRectF stCalendar::Px(float x, float y, float w, float h) const {
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  return QRectF(std::round(x / tx), std::round(y / ty), std::round(w / tx), std::round(h / ty));
}

void stCalendar::SetBorderStyle(int16_t v) { borderStyle_ = v; CalendarRedraw(); }
void stCalendar::SetViewHeaderCell(int32_t v) { viewHeaderCell_ = v; CalendarRedraw(); }
void stCalendar::SetViewDayCell(int32_t v) { viewDayCell_ = v; CalendarRedraw(); }
void stCalendar::SetViewSelCell(int32_t v) { viewSelCell_ = v; CalendarRedraw(); }
void stCalendar::SetViewEmptyCell(int32_t v) { viewEmptyCell_ = v; CalendarRedraw(); }
void stCalendar::SetViewHeaderChar(int32_t v) {
  // The names in the table have three letters, so 1 to 3 are the useful lengths.
  viewHeaderChar_ = std::clamp(v, 1, 3);
  FillDayNames();
  CalendarRedraw();
}
void stCalendar::SetViewHeaderLang(int32_t v) {
  viewHeaderLang_ = v;
  FillDayNames();
  CalendarRedraw();
}

void stCalendar::SetSelectionType(int32_t v) {
  selectionType_ = v;
  // Single selection allows one selected day, so any others are cleared. Other types leave the
  // cells as they are.
  if (v == 0) SelectCurrentDayOnly();
}

void stCalendar::SetcYear(int16_t v) {
  // Rebuilding clears the day marks and any multiple selection, so a caller has to set them again
  // after a change of year or month.
  year_ = std::clamp<int16_t>(v, 1500, 3000);
  BuildMonth();
}

void stCalendar::SetcMonth(int16_t v) {
  v = std::clamp<int16_t>(v, 1, 12);
  // A day past the 28th may not exist in the new month.
  if (day_ > 28) SetcDay(1);
  // Set only after SetcDay has run, because SetcDay works on the cells of the month still in the
  // grid.
  month_ = v;
  BuildMonth();
}

void stCalendar::SetcDay(int16_t d) {
  // The limit is that of the month now in the grid, so set year and month before the day: 31 is
  // ignored while February is shown.
  if (d < 1 || d > dayCount_) return;
  if (selectionType_ == 0) {
    // day_ can lie outside the month, as when the 29th of February is kept through a change to a
    // common year; it then has no cell to reset.
    if (day_ >= 1 && day_ <= dayCount_) cellState_[static_cast<size_t>(CellOfDay(day_))] = 2;
    cellState_[static_cast<size_t>(CellOfDay(d))] = 3;
    selectedCell_ = static_cast<int16_t>(CellOfDay(d));
  } else if (selectionType_ == 1) {
    int32_t& s = cellState_[static_cast<size_t>(CellOfDay(d))];
    // With multiple selection, setting a day toggles its cell, yet day_ moves to it even when it
    // is switched off.
    s = s == 3 ? 2 : 3;
  }
  day_ = d;
  CalendarRedraw();
}

void stCalendar::FillDayNames() {
  for (int i = 0; i < 7; ++i) {
    // A language outside 0 to 2 leaves the header blank rather than reading past the table.
    const QString name = viewHeaderLang_ >= 0 && viewHeaderLang_ <= 2
                             ? QString::fromLatin1(kDayNames[viewHeaderLang_][i]).left(viewHeaderChar_)
                             : QString();
    cellText_[static_cast<size_t>(i)] = name.leftJustified(3, QLatin1Char(' '));
    cellState_[static_cast<size_t>(i)] = 0;
  }
}

void stCalendar::BuildMonth() {
  cellText_.fill(QStringLiteral("   "));
  cellState_.fill(1);
  cellMarks_.fill(0);
  selectedCell_ = -1;
  firstWeekday_ = static_cast<int16_t>(Weekday(year_, month_, 1));
  // Has to follow the fills above, which blank the header cells and give them the empty state.
  FillDayNames();
  const int days = DaysInMonth(year_, month_);
  int day = 0;
  // Six weeks are enough for any month: with the 1st on a Sunday, day 1 is in cell 13 and day 31
  // in cell 43.
  for (int i = 1; i <= 42; ++i) {
    const int cell = i + 6;
    if (i == firstWeekday_) {
      // The cell just before day 1, so that adding a day number gives its cell. If the 1st is a
      // Wednesday, it stands in cell 9 and the offset is 8.
      firstCellOffset_ = static_cast<int16_t>(i + 5);
      day = 1;
    }
    if (day >= 1 && day <= days) {
      cellText_[static_cast<size_t>(cell)] = QString::number(day).leftJustified(3, QLatin1Char(' '));
      if (day == day_) {
        cellState_[static_cast<size_t>(cell)] = 3;
        selectedCell_ = static_cast<int16_t>(cell);
      } else {
        cellState_[static_cast<size_t>(cell)] = 2;
      }
      ++day;
    }
  }
  dayCount_ = days;
  CalendarRedraw();
}

void stCalendar::SelectWeekday(int column) {
  // Replaces the earlier selection with every day of one column, 0 being Monday. day_ and
  // selectedCell_ are left alone.
  for (int d = 1; d <= dayCount_; ++d) {
    const int cell = CellOfDay(d);
    cellState_[static_cast<size_t>(cell)] = cell % 7 == column ? 3 : 2;
  }
  CalendarRedraw();
}

void stCalendar::SelectCurrentDayOnly() {
  for (int d = 1; d <= dayCount_; ++d) cellState_[static_cast<size_t>(CellOfDay(d))] = 2;
  if (day_ >= 1 && day_ <= dayCount_) {
    cellState_[static_cast<size_t>(CellOfDay(day_))] = 3;
    selectedCell_ = static_cast<int16_t>(CellOfDay(day_));
  }
  CalendarRedraw();
}

void stCalendar::DayMarking(int16_t iDay, int16_t MarkTpe, bool OnOff) {
  if (iDay < 1 || iDay > dayCount_) return;
  // Each mark type owns one bit, so marks combine: types 0 and 2 together give 5, and switching
  // type 0 off leaves 4. Nothing is redrawn here, so the change shows at the next redraw.
  const int k = std::clamp<int>(MarkTpe, 0, 3);
  int16_t& m = cellMarks_[static_cast<size_t>(CellOfDay(iDay))];
  m = static_cast<int16_t>(OnOff ? (m | (1 << k)) : (m & ~(1 << k)));
}

void stCalendar::DaySelect(int16_t iDay, bool OnOff) {
  if (iDay < 1 || iDay > dayCount_) return;
  // Sets only the cell state, without a redraw and without moving day_ or selectedCell_.
  cellState_[static_cast<size_t>(CellOfDay(iDay))] = OnOff ? 3 : 2;
}

bool stCalendar::IsDaySel(int16_t iDay) const {
  if (iDay < 1 || iDay > dayCount_) return false;
  return cellState_[static_cast<size_t>(CellOfDay(iDay))] == 3;
}

void stCalendar::SetMarkColors(int32_t m1, int32_t m2, int32_t m3, int32_t m4) {
  const int32_t c[4] = {m1, m2, m3, m4};
  for (size_t i = 0; i < 4; ++i) markColors_[i] = Tables::ToQColor(c[i]);
}

void stCalendar::DrawFrame3D(QPainter& p, float x1, float y1, float x2, float y2, bool sunken) {
  p.fillRect(Px(x1, y1, x2 - x1, y2 - y1), kLightGrey);
  // The light comes from the upper left: a raised frame has white top and left edges, a sunken one
  // dark ones.
  const QColor first = sunken ? kDarkGrey : Qt::white;
  const QColor second = sunken ? Qt::white : kDarkGrey;
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  const auto pt = [&](float x, float y) { return QPointF(std::round(x / tx), std::round(y / ty)); };
  p.setPen(first);
  p.drawLine(pt(x1 + 15, y1 + 15), pt(x2 - 15, y1 + 15));
  p.drawLine(pt(x1 + 15, y1 + 15), pt(x1 + 15, y2 - 15));
  p.setPen(second);
  p.drawLine(pt(x2 - 15, y1 + 15), pt(x2 - 15, y2 - 15));
  p.drawLine(pt(x1 + 15, y2 - 15), pt(x2 - 15, y2 - 15));
}

void stCalendar::DrawCell(QPainter& p, int cell, int32_t style, bool inner) {
  // Column and row follow from the cell number: cell 9 is column 2, row 1, the row under the day
  // names.
  float x = cellWidth_ * static_cast<float>(cell % 7);
  float y = cellHeight_ * static_cast<float>(cell / 7);
  float w = cellWidth_, h = cellHeight_;
  // Takes 15 twips off each side, so the width and height lose 30.
  if (inner) {
    x += 15;
    y += 15;
    w -= 30;
    h -= 30;
  }
  QColor text = palette().color(QPalette::WindowText);
  switch (style) {
    case 0:
      p.fillRect(Px(x + 15, y + 15, w - 30, h - 30), Qt::white);
      break;
    case 1:
      p.fillRect(Px(x + 15, y + 15, w - 30, h - 30), kDarkCyan);
      p.setPen(Qt::white);
      p.setBrush(Qt::NoBrush);
      // A one-pixel outline extends one pixel past the rectangle's width and height, so both are
      // reduced by one.
      p.drawRect(Px(x, y, w, h).adjusted(0, 0, -1, -1));
      text = Qt::white;
      break;
    case 2:
      p.fillRect(Px(x, y, w, h), kLightGrey);
      p.fillRect(Px(x + 15, y + 15, w - 30, h - 30), kDarkGrey);
      text = Qt::white;
      break;
    case 3:
      p.fillRect(Px(x + 15, y + 15, w - 30, h - 30), kLightGrey);
      text = Qt::white;
      break;
    case 4:
    case 5:
      DrawFrame3D(p, x, y, x + w, y + h, style == 4);
      break;
    default:
      // Any other style draws neither fill nor text.
      return;
  }
  p.setPen(text);
  p.drawText(Px(x, y, w, h), Qt::AlignCenter, cellText_[static_cast<size_t>(cell)].trimmed());
}

void stCalendar::DrawDayMarks(QPainter& p, int cell) {
  const int16_t marks = cellMarks_[static_cast<size_t>(cell)];
  if (marks == 0) return;
  const float x = cellWidth_ * static_cast<float>(cell % 7);
  const float y = cellHeight_ * static_cast<float>(cell / 7);
  // A mark takes 15 percent of the cell, in whole twips: a width of 497 gives 75, which is 5
  // pixels at 15 twips each.
  const float w = static_cast<float>(RoundEven(0.15 * cellWidth_));
  const float h = static_cast<float>(RoundEven(0.15 * cellHeight_));
  // Mark types 0 to 3 go clockwise from the top left corner, 45 twips in from the cell's edges, so
  // all four can show at once.
  const QPointF corners[4] = {{x + 45, y + 45},
                              {x + cellWidth_ - 45 - w, y + 45},
                              {x + cellWidth_ - 45 - w, y + cellHeight_ - 45 - h},
                              {x + 45, y + cellHeight_ - 45 - h}};
  for (int k = 0; k < 4; ++k) {
    if (marks & (1 << k)) {
      p.fillRect(Px(static_cast<float>(corners[k].x()), static_cast<float>(corners[k].y()), w, h),
                 markColors_[static_cast<size_t>(k)]);
    }
  }
}

void stCalendar::CalendarRedraw() {
  // The buffer follows the widget's size but never drops below one pixel, as a painter cannot open
  // an empty image.
  if (image_.size() != size()) image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image_.fill(palette().color(QPalette::Window));
  QPainter p(&image_);
  p.setFont(font());
  for (int cell = 0; cell < 49; ++cell) {
    const int32_t state = cellState_[static_cast<size_t>(cell)];
    const int32_t style = state == 0 ? viewHeaderCell_ : state == 1 ? viewEmptyCell_ : state == 2 ? viewDayCell_
                                                                                                   : viewSelCell_;
    DrawCell(p, cell, style, state == 3);
  }
  // Marks come after the cells, whose fills would otherwise cover them.
  for (int cell = 0; cell < 49; ++cell) DrawDayMarks(p, cell);
  if (borderStyle_ == 1) {
    p.setPen(Qt::black);
    p.drawRect(image_.rect().adjusted(0, 0, -1, -1));
  }
  p.end();
  update();
}

void stCalendar::DrawCellAt(int cell, int32_t style, bool inner) {
  QPainter p(&image_);
  p.setFont(font());
  // Some styles leave the cell's rim unpainted, so the old picture is wiped first. An inner cell
  // is drawn smaller and leaves the rim as it was.
  if (!inner) p.fillRect(Px(cellWidth_ * static_cast<float>(cell % 7), cellHeight_ * static_cast<float>(cell / 7),
                            cellWidth_, cellHeight_), palette().color(QPalette::Window));
  DrawCell(p, cell, style, inner);
  DrawDayMarks(p, cell);
  p.end();
  update();
}

void stCalendar::PressAt(float x, float y, int16_t button, int16_t shift) {
  const long cw = RoundEven(cellWidth_), ch = RoundEven(cellHeight_);
  if (cw <= 0 || ch <= 0) return;
  // With cells 497 by 309 twips, a press at 1200, 700 falls in column 2, row 2, which is cell 16.
  const long column = RoundEven(x) / cw, row = RoundEven(y) / ch;
  if (column < 0 || column > 6 || row < 0) return;
  const long cell = column + 7 * row;
  if (cell > 48) return;
  const int32_t state = cellState_[static_cast<size_t>(cell)];
  if (state == 1) return;
  const int16_t dayOfCell = static_cast<int16_t>(cellText_[static_cast<size_t>(cell)].trimmed().toInt());
  if (state == 2 || state == 3) {
    bool cancel = false;
    // Sent before anything changes, so a receiver can stop the selection by setting cancel. The
    // pointer is to a local variable, so the receiver must be connected directly and must not keep
    // it.
    emit DayClicked(button, shift, dayOfCell, &cancel);
    if (cancel) return;
  }
  if (selectionType_ == 0) {
    // Day names and the day already selected do nothing in single selection, and no SelChanged
    // follows.
    if (state == 0 || cell == selectedCell_) return;
    // The old cell may have lost its selected state meanwhile, for example through DaySelect.
    if (selectedCell_ >= 0 && cellState_[static_cast<size_t>(selectedCell_)] == 3) {
      cellState_[static_cast<size_t>(selectedCell_)] = 2;
      DrawCellAt(selectedCell_, viewDayCell_, false);
    }
    cellState_[static_cast<size_t>(cell)] = 3;
    DrawCellAt(static_cast<int>(cell), viewSelCell_, true);
    selectedCell_ = static_cast<int16_t>(cell);
    day_ = dayOfCell;
  } else if (selectionType_ == 1) {
    // With multiple selection, a press on a day name selects that weekday's whole column, while a
    // press on a day toggles it alone.
    if (state == 0) {
      SelectWeekday(static_cast<int>(column));
    } else if (state == 2) {
      cellState_[static_cast<size_t>(cell)] = 3;
      DrawCellAt(static_cast<int>(cell), viewSelCell_, true);
      day_ = dayOfCell;
    } else {
      cellState_[static_cast<size_t>(cell)] = 2;
      DrawCellAt(static_cast<int>(cell), viewDayCell_, false);
      day_ = dayOfCell;
    }
  } else {
    // Under any other selection type a day press still sends DayClicked, but nothing is selected
    // and SelChanged is not sent.
    return;
  }
  emit SelChanged();
}

void stCalendar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void stCalendar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The cell sizes must be renewed before the redraw, which lays out the grid by them.
  cellWidth_ = (width() * Tables::TwipsPerPixel.x - 15) / 7;
  cellHeight_ = (height() * Tables::TwipsPerPixel.y - 15) / 7;
  CalendarRedraw();
}

void stCalendar::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled()) return;
  // The button is passed as 1 for left, 2 for right and 4 for any other. The keys are added as
  // bits, so Shift with Alt gives 5.
  int16_t button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
  int16_t shift = 0;
  if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
  if (event->modifiers() & Qt::ControlModifier) shift |= 2;
  if (event->modifiers() & Qt::AltModifier) shift |= 4;
  // Qt reports pixels, while PressAt compares with cell sizes in twips.
  PressAt(static_cast<float>(event->position().x() * Tables::TwipsPerPixel.x),
          static_cast<float>(event->position().y() * Tables::TwipsPerPixel.y), button, shift);
}
