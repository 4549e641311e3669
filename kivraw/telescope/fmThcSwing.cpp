// The swing dialog.
#include "telescope/fmThcSwing.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "chart/NightVisionToggle.h"
#include "settings/Twips.h"
#include "settings/StringTable.h"
#include "telescope/TelescopeState.h"
#include "telescope/ThcPictures.h"

using Telescope::TelescopeState;

namespace {

// One replacement for the whole program, empty until InstallSeam sets it; Ask then opens the real
// dialog.
fmThcSwing::Seam& TheSeam() {
  static fmThcSwing::Seam seam;
  return seam;
}

}  // namespace

fmThcSwing::fmThcSwing(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setFixedSize(Twips::ToPixelsX(2865), Twips::ToPixelsY(2235));
  lblText = new QLabel(this);
  lblText->setAlignment(Qt::AlignCenter);
  Twips::Place(lblText, 0, 60, 2895, 255);
  QFont bold = font();
  bold.setBold(true);
  auto side = [&](int message, double left) {
    auto* l = new QLabel(Messages::Text(message), this);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(bold);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    l->setPalette(p);
    Twips::Place(l, left, 360, 735, 255);
    return l;
  };
  lblEast = side(5447, 360);
  lblWest = side(5446, 1800);
  auto picture = [&](const QPixmap& pm, double l, double t, double w, double h) {
    auto* p = new QLabel(this);
    NightVision::ShowLabelPicture(p, pm);
    p->setAlignment(Qt::AlignCenter);
    Twips::Place(p, l, t, w, h);
    return p;
  };
  picWest = picture(Telescope::SwingMount(true), 240, 600, 900, 780);
  picEast = picture(Telescope::SwingMount(false), 1800, 600, 900, 780);
  // Both arrows occupy the same place, so Activate must show one at most.
  picWestToEast = picture(Telescope::SwingArrow(false), 1200, 720, 570, 360);
  picEastToWest = picture(Telescope::SwingArrow(true), 1200, 720, 570, 360);
  cmdEastOrLaunch = new QPushButton(this);
  Twips::Place(cmdEastOrLaunch, 120, 1560, 1215, 615);
  cmdWestOrCancel = new QPushButton(this);
  Twips::Place(cmdWestOrCancel, 1560, 1560, 1215, 615);
  connect(cmdEastOrLaunch, &QPushButton::clicked, this, [this] { EastOrLaunchClick(); });
  connect(cmdWestOrCancel, &QPushButton::clicked, this, [this] { WestOrCancelClick(); });
}

// Sets texts and arrows from SwingDialogMode: 1 asks for the pier side, 2 and 3 ask whether to
// launch a swing. Other values change nothing.
void fmThcSwing::Activate() {
  const int16_t mode = TelescopeState().SwingDialogMode;
  if (mode < 1 || mode > 3) return;
  setWindowTitle(Messages::Text(mode == 1 ? 5449 : 5448));
  lblText->setText(Messages::Text(mode == 1 ? 5445 : mode == 2 ? 5454 : 5797));
  cmdEastOrLaunch->setText(Messages::Text(mode == 1 ? 5450 : 5452));
  cmdWestOrCancel->setText(Messages::Text(mode == 1 ? 5451 : 5453));
  const bool toWest = TelescopeState().SwingDirection == 1;
  // The pier-side question shows no arrow, as no direction is being proposed.
  picEastToWest->setVisible(mode != 1 && toWest);
  picWestToEast->setVisible(mode != 1 && !toWest);
}

// The answer goes into TelescopeState, where the caller of Ask finds it: PierSide 2 for east in
// mode 1, otherwise SwingCancelled 0 to go ahead.
void fmThcSwing::EastOrLaunchClick() {
  if (TelescopeState().SwingDialogMode == 1) {
    TelescopeState().PierSide = 2;
  } else {
    TelescopeState().SwingCancelled = 0;
  }
  hide();
}

// The counterpart of EastOrLaunchClick: PierSide 1 for west, or SwingCancelled -1.
void fmThcSwing::WestOrCancelClick() {
  if (TelescopeState().SwingDialogMode == 1) {
    TelescopeState().PierSide = 1;
  } else {
    TelescopeState().SwingCancelled = -1;
  }
  // Hiding sends no close event, so closeEvent cannot overwrite the answer just given.
  hide();
}

void fmThcSwing::closeEvent(QCloseEvent* event) {
  // Closing a swing question answers Cancel; the pier-side question keeps
  // the caller's guess.
  if (TelescopeState().SwingDialogMode != 1) TelescopeState().SwingCancelled = -1;
  QDialog::closeEvent(event);
}

// Hands back the earlier replacement so that the caller can install it again afterwards.
fmThcSwing::Seam fmThcSwing::InstallSeam(Seam seam) {
  Seam previous = std::move(TheSeam());
  TheSeam() = std::move(seam);
  return previous;
}

// SwingDialogMode and SwingDirection must be set before this call, because Activate reads them to
// fill the dialog.
void fmThcSwing::Ask() {
  fmThcSwing dialog;
  dialog.Activate();
  if (TheSeam()) {
    TheSeam()(dialog);
    return;
  }
  // Blocks until a button hides the dialog or it is closed, so the answer is in TelescopeState on
  // return.
  dialog.exec();
}
