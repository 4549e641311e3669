// The main window as the chart's host (chart/ChartHost.h): the picture the
// chart is drawn into and its size in twips, its redraw, the busy pointer,
// the legend's boxes, the field history's commands and the marker pictures.
#include "mainwindow/fmMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QToolButton>

#include "chart/ChartTables.h"
#include "mainwindow/MainInteraction.h"

QSizeF fmMainWindow::ChartSizeTwips() const { return {Twx(picMap->width()), Twy(picMap->height())}; }
QImage* fmMainWindow::ChartImage() { return &picMap->image(); }
float fmMainWindow::TwipsPerPixelX() const { return Tables::TwipsPerPixel.x; }
float fmMainWindow::TwipsPerPixelY() const { return Tables::TwipsPerPixel.y; }
void fmMainWindow::RefreshChart() {
  // The chart is drawn into the back buffer at once, outside the paint
  // event; the paint only shows it.
  PaintChartIfPending();
  picMap->update();
}
void fmMainWindow::UpdateChartImage() { picMap->update(); }
void fmMainWindow::SetBusyPointer(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}
void fmMainWindow::SetFieldCommands(bool previousEnabled, bool nextEnabled) {
  Item("PreviousFieldMenuItem")->setEnabled(previousEnabled);
  Item("NextFieldMenuItem")->setEnabled(nextEnabled);
  if (auto* b = MainButton("back")) b->setEnabled(previousEnabled);
  if (auto* b = MainButton("next")) b->setEnabled(nextEnabled);
}
void fmMainWindow::ShowLegend(const Global::LegendTexts& t) {
  const auto set = [&](const char* name, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(legend_[QString::fromLatin1(name)])) e->setText(text);
  };
  set("txtLgdRAh", t.raH);
  set("txtLgdRAm", t.raM);
  set("txtLgdRAs", t.raS);
  set("txtLgdDEd", t.deD);
  set("txtLgdDEm", t.deM);
  set("txtLgdDEs", t.deS);
  if (t.square) {
    set("txtLgdFDd", t.fdD);
    set("txtLgdFDm", t.fdM);
    set("txtLgdFDs", t.fdS);
  } else {
    set("txtLgdField", t.field);
  }
}
void fmMainWindow::SetUserCataloguesChecked(bool checked) { Item("UserCataloguesMenuItem")->setChecked(checked); }
void fmMainWindow::Beep() { QApplication::beep(); }

// The marker pictures are painted with an exclusive or: black leaves the
// chart as it is, white inverts it, and a second painting takes them off.
QImage fmMainWindow::ArrowPicture() const {
  QImage arrow(16, 16, QImage::Format_RGB32);
  arrow.fill(Qt::black);
  QPainter p(&arrow);
  p.setPen(QPen(Qt::white, 2));
  // Its tip at the top-left corner, the place it marks.
  p.drawLine(1, 1, 14, 14);
  p.drawLine(1, 1, 8, 1);
  p.drawLine(1, 1, 1, 8);
  return arrow;
}

QImage fmMainWindow::TargetPicture() const {
  // A ring with four ticks, centred on the place it marks.
  QImage target(25, 25, QImage::Format_RGB32);
  target.fill(Qt::black);
  QPainter p(&target);
  p.setPen(QPen(Qt::white, 1));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(12, 0, 12, 6);
  p.drawLine(12, 18, 12, 24);
  p.drawLine(0, 12, 6, 12);
  p.drawLine(18, 12, 24, 12);
  return target;
}
void fmMainWindow::PaintFilterLamps() {
  if (interaction_) interaction_->PaintFilterLamps();
}
