/*
 * Keeps a still picture of the chart in its own window. Showing the window takes a snapshot when
 * SnapshotTaken is 0, and cmdPhoto takes a fresh one at will. TakeSnapshot borrows the chart scale
 * shared with the main chart, so it must give it back before it ends. Closing resets
 * SnapshotTaken, while Escape only hides, so the same picture returns after Escape.
 */
#include "mainwindow/fmPhoto.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/DrawMessages.h"
#include "chart/NightVisionToggle.h"
#include "settings/NightVision.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"
#include "settings/WindowOwner.h"

namespace {}  // namespace

void fmPhoto::PhotoPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // Before the first snapshot the box stays plain black.
  if (image.isNull()) return;
  // The snapshot is the chart drawn again, shown as the chart is.
  p.drawImage(0, 0, NightVision::NightVisionOn() == -1 ? NightVision::NightPicture(image, image.rect()) : image);
}

// A dialog, not an ordinary window: the window manager keeps it above the
// main window it was taken from.
fmPhoto::fmPhoto(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fmPhoto"));
  setWindowTitle(Messages::Text(788));
  if (parent) setWindowIcon(parent->windowIcon());
  WindowOwner::Install(this);
  picPhoto = new PhotoPicture(this);
  picPhoto->setObjectName(QStringLiteral("picPhoto"));
  picPhoto->move(0, 0);
  cmdPhoto = new QToolButton(picPhoto);
  cmdPhoto->setObjectName(QStringLiteral("cmdPhoto"));
  cmdPhoto->setGeometry(0, 0, Twips::ToPixelsX(375), Twips::ToPixelsY(375));
  cmdPhoto->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  // A picture without a tool tip: its name for a screen reader.
  cmdPhoto->setAccessibleName(Messages::Text(6039));
  connect(cmdPhoto, &QToolButton::clicked, this, &fmPhoto::TakeSnapshot);
  resize(Twips::ToPixelsX(7000), Twips::ToPixelsY(5000));
}

void fmPhoto::TakeSnapshot() {
  SnapshotTaken = -1;
  const float tpx = Tables::TwipsPerPixel.x, tpy = Tables::TwipsPerPixel.y;
  // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
  const QSize size = picPhoto->size().expandedTo(QSize(1, 1));
  Global::ComputeChartScale(size.width() * tpx, size.height() * tpy);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  Draw::DrawChart(image, state_, tpx, tpy);
  picPhoto->image = image;
  picPhoto->update();
  // ChartScale belongs to the main chart again.
  const QSizeF twips = Global::Host().ChartSizeTwips();
  Global::ComputeChartScale(static_cast<float>(twips.width()), static_cast<float>(twips.height()));
  // Shown last, so the main chart has its own scale again while messages are open.
  if (Draw::HasDeferredMessages()) Draw::ShowDeferredMessages();
}

void fmPhoto::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (SnapshotTaken == 0) TakeSnapshot();
}

void fmPhoto::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The box is 100 twips larger than the window both ways. The stored image is not rescaled, so
  // area gained by enlarging stays black until the next snapshot.
  picPhoto->resize(width() + Twips::ToPixelsX(100), height() + Twips::ToPixelsY(100));
}

void fmPhoto::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void fmPhoto::closeEvent(QCloseEvent* event) {
  SnapshotTaken = 0;
  QWidget::closeEvent(event);
}
