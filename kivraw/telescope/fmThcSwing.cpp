// The swing dialog.
#include "telescope/fmThcSwing.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "settings/StringTable.h"
#include "telescope/TelescopeState.h"

using Telescope::TelescopeState;

namespace {

constexpr double kTwips = 15.0;

void Place(QWidget* w, double l, double t, double width, double height) {
  w->setGeometry(static_cast<int>(std::lround(l / kTwips)), static_cast<int>(std::lround(t / kTwips)),
                 static_cast<int>(std::lround(width / kTwips)), static_cast<int>(std::lround(height / kTwips)));
}

// A red arrow, 38 x 24, pointing right or left, on a transparent ground.
QPixmap Arrow(bool right) {
  QPixmap pm(38, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 0, 0));
  QPolygonF shape({QPointF(0, 8), QPointF(24, 8), QPointF(24, 0), QPointF(38, 12), QPointF(24, 24), QPointF(24, 16),
                   QPointF(0, 16)});
  if (!right) {
    for (QPointF& q : shape) q.setX(38 - q.x());
  }
  p.drawPolygon(shape);
  return pm;
}

// The mount seen from the side, 60 x 52: pier, head, tube on one side and
// the counterweight shaft on the other.
QPixmap Mount(bool tubeLeft) {
  QPixmap pm(60, 52);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(128, 128, 128));
  p.drawRect(QRectF(27, 30, 6, 21));  // pier
  p.drawEllipse(QRectF(24, 22, 12, 12));  // head
  const double tubeX = tubeLeft ? 2 : 34, shaftX = tubeLeft ? 36 : 6;
  p.setBrush(QColor(240, 240, 240));
  p.drawRect(QRectF(tubeX, 4, 24, 14));  // tube
  p.drawLine(QPointF(30, 28), QPointF(shaftX + 9, 28));
  p.setBrush(QColor(64, 64, 64));
  p.drawRect(QRectF(shaftX, 24, 18 - 9, 9));  // counterweight
  return pm;
}

fmThcSwing::Seam& TheSeam() {
  static fmThcSwing::Seam seam;
  return seam;
}

}  // namespace

fmThcSwing::fmThcSwing(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setFixedSize(static_cast<int>(2865 / kTwips), static_cast<int>(2235 / kTwips));
  lblText = new QLabel(this);
  lblText->setAlignment(Qt::AlignCenter);
  Place(lblText, 0, 60, 2895, 255);
  QFont bold = font();
  bold.setBold(true);
  auto side = [&](int message, double left) {
    auto* l = new QLabel(Messages::Text(message), this);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(bold);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    l->setPalette(p);
    Place(l, left, 360, 735, 255);
    return l;
  };
  lblEast = side(5447, 360);
  lblWest = side(5446, 1800);
  auto picture = [&](const QPixmap& pm, double l, double t, double w, double h) {
    auto* p = new QLabel(this);
    p->setPixmap(pm);
    p->setAlignment(Qt::AlignCenter);
    Place(p, l, t, w, h);
    return p;
  };
  picWest = picture(Mount(true), 240, 600, 900, 780);
  picEast = picture(Mount(false), 1800, 600, 900, 780);
  picWestToEast = picture(Arrow(false), 1200, 720, 570, 360);
  picEastToWest = picture(Arrow(true), 1200, 720, 570, 360);
  cmdEastOrLaunch = new QPushButton(this);
  Place(cmdEastOrLaunch, 120, 1560, 1215, 615);
  cmdWestOrCancel = new QPushButton(this);
  Place(cmdWestOrCancel, 1560, 1560, 1215, 615);
  connect(cmdEastOrLaunch, &QPushButton::clicked, this, [this] { EastOrLaunchClick(); });
  connect(cmdWestOrCancel, &QPushButton::clicked, this, [this] { WestOrCancelClick(); });
}

void fmThcSwing::Activate() {
  const int16_t mode = TelescopeState.SwingDialogMode;
  if (mode < 1 || mode > 3) return;
  setWindowTitle(Messages::Text(mode == 1 ? 5449 : 5448));
  lblText->setText(Messages::Text(mode == 1 ? 5445 : mode == 2 ? 5454 : 5797));
  cmdEastOrLaunch->setText(Messages::Text(mode == 1 ? 5450 : 5452));
  cmdWestOrCancel->setText(Messages::Text(mode == 1 ? 5451 : 5453));
  const bool toWest = TelescopeState.SwingDirection == 1;
  picEastToWest->setVisible(mode != 1 && toWest);
  picWestToEast->setVisible(mode != 1 && !toWest);
}

void fmThcSwing::EastOrLaunchClick() {
  if (TelescopeState.SwingDialogMode == 1) {
    TelescopeState.PierSide = 2;
  } else {
    TelescopeState.SwingCancelled = 0;
  }
  hide();
}

void fmThcSwing::WestOrCancelClick() {
  if (TelescopeState.SwingDialogMode == 1) {
    TelescopeState.PierSide = 1;
  } else {
    TelescopeState.SwingCancelled = -1;
  }
  hide();
}

void fmThcSwing::closeEvent(QCloseEvent* event) {
  // Closing a swing question answers Cancel; the pier-side question keeps
  // the caller's guess.
  if (TelescopeState.SwingDialogMode != 1) TelescopeState.SwingCancelled = -1;
  QDialog::closeEvent(event);
}

fmThcSwing::Seam fmThcSwing::InstallSeam(Seam seam) {
  Seam previous = std::move(TheSeam());
  TheSeam() = std::move(seam);
  return previous;
}

void fmThcSwing::Ask() {
  fmThcSwing dialog;
  dialog.Activate();
  if (TheSeam()) {
    TheSeam()(dialog);
    return;
  }
  dialog.exec();
}
