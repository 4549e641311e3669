/*
 * Lays out four magnitude boxes with their labels on a fixed twip grid and supplies their texts
 * and tool tips. The boxes, labels and buttons come from AutoMagnitudeDialog, which is given the
 * Automag_deepsky setting and the box count. The constructor only positions and captions them, and
 * Instance hands out one shared dialog.
 */
#include "options/fmOptionsDeepskyMag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "settings/CommonDialogs.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace {
constexpr int kDeepskyBoxes = 4;
}  // namespace

fmOptionsDeepskyMag::fmOptionsDeepskyMag(QWidget* parent)
    : AutoMagnitudeDialog(parent, Param::Automag_deepsky, kDeepskyBoxes) {
  setObjectName("fmOptionsDeepskyMag");
  for (int i = 0; i < kDeepskyBoxes; ++i) {
    lblLegende[i]->setText(Messages::Text(449 + i));
    // Rows are 420 twips apart: the last label, i = 3, starts at 180 + 1260 = 1440 and clears the
    // buttons at 1920.
    Twips::Place(lblLegende[i], 120, 180 + i * 420, 2295, 285);
    Twips::Place(txtAutoMag[i], 2520, 165 + i * 420, 735, 315);
  }
  Twips::Place(cmdDefaultValues, 120, 1920, 1335, 375);
  Twips::Place(cmdOk, 1560, 1920, 795, 375);
  Twips::Place(cmdCancel, 2460, 1920, 795, 375);
  setFixedSize(Twips::ToPixelsX(3375), Twips::ToPixelsY(2415));
  setWindowTitle(Messages::Text(448));
  NoAutoDefault();
}

fmOptionsDeepskyMag& fmOptionsDeepskyMag::Instance() {
  QPointer<fmOptionsDeepskyMag>& p = WindowRegistry::Slot<fmOptionsDeepskyMag>();
  if (!p) p = new fmOptionsDeepskyMag(CommonDialogs::MainWindowWidget());
  return *p;
}

// The second argument is ignored, so stored and default tables are split in the same way.
QStringList fmOptionsDeepskyMag::TableTexts(const QString& table, bool) const {
  return AutoMagnitude::BoxTexts(table, kDeepskyBoxes);
}

void fmOptionsDeepskyMag::SetToolTips(bool on) {
  for (QLineEdit* b : txtAutoMag) b->setToolTip(on ? Messages::Text(1192) : QString());
  cmdDefaultValues->setToolTip(on ? Messages::Text(1193) : QString());
  cmdOk->setToolTip(on ? Messages::Text(1194) : QString());
  cmdCancel->setToolTip(on ? Messages::Text(1195) : QString());
  if (on) return;
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
}
