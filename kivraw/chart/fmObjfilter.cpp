#include "chart/fmObjfilter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "settings/DialogGuards.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"

namespace {

// Captions of the nine kind boxes, by flag index.
constexpr int kKindCaptions[Global::kDeepSkyFilterFlags] = {230, 231, 232, 233, 234,
                                                            235, 236, 251, 252};

QPushButton* MakeButton(QWidget* parent, const char* name, int message) {
  auto* button = new QPushButton(Messages::Text(message), parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

fmObjfilter::fmObjfilter(QWidget* parent) : QDialog(parent) {
  setObjectName("fmObjfilter");
  DialogGuards::Install(this, 11);
  setModal(true);
  setWindowTitle(Messages::Text(228));

  auto* frmDSObjectFilter = new QGroupBox(Messages::Text(229), this);
  frmDSObjectFilter->setObjectName("frmDSObjectFilter");
  auto* kinds = new QGridLayout(frmDSObjectFilter);
  for (int i = 0; i < Global::kDeepSkyFilterFlags; ++i) {
    chkDSObjectFilter_[i] = new QCheckBox(Messages::Text(kKindCaptions[i]), frmDSObjectFilter);
    chkDSObjectFilter_[i]->setObjectName(QString("chkDSObjectFilter_%1").arg(i));
    kinds->addWidget(chkDSObjectFilter_[i], i % 5, i / 5);
  }
  cmdDSObjectFilterSelectAll_ = MakeButton(frmDSObjectFilter, "cmdDSObjectFilterSelectAll", 237);
  cmdDSObjectFilterUnselectAll_ =
      MakeButton(frmDSObjectFilter, "cmdDSObjectFilterUnselectAll", 238);
  kinds->addWidget(cmdDSObjectFilterSelectAll_, 5, 0);
  kinds->addWidget(cmdDSObjectFilterUnselectAll_, 5, 1);

  auto* frmDSMessier = new QGroupBox(this);
  frmDSMessier->setObjectName("frmDSMessier");
  auto* messier = new QVBoxLayout(frmDSMessier);
  chkDSMessierDisplayOnly_ = new QCheckBox(Messages::Text(946), frmDSMessier);
  chkDSMessierDisplayOnly_->setObjectName("chkDSMessierDisplayOnly");
  chkDSMessierMarks_ = new QCheckBox(Messages::Text(947), frmDSMessier);
  chkDSMessierMarks_->setObjectName("chkDSMessierMarks");
  messier->addWidget(chkDSMessierDisplayOnly_);
  messier->addWidget(chkDSMessierMarks_);

  // The OK caption is the same in every language: it has no message.
  cmdDSObjectFilterOk_ = new QPushButton("OK", this);
  cmdDSObjectFilterOk_->setObjectName("cmdDSObjectFilterOk");
  cmdDSObjectFilterOk_->setAutoDefault(false);
  cmdDSObjectFilterCancel_ = MakeButton(this, "cmdDSObjectFilterCancel", 119);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdDSObjectFilterOk_);
  buttons->addWidget(cmdDSObjectFilterCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frmDSObjectFilter);
  layout->addWidget(frmDSMessier);
  layout->addLayout(buttons);
  // A fixed-size dialog, as Options' other sub-dialogs: neither the user nor
  // the window manager resizes it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdDSObjectFilterSelectAll_, &QPushButton::clicked, this, [this] { SelectAll(true); });
  connect(cmdDSObjectFilterUnselectAll_, &QPushButton::clicked, this,
          [this] { SelectAll(false); });
  connect(cmdDSObjectFilterOk_, &QPushButton::clicked, this, &fmObjfilter::Ok);
  connect(cmdDSObjectFilterCancel_, &QPushButton::clicked, this, &fmObjfilter::Cancel);

  // A fresh dialog has nothing waiting to be taken over.
  Global::DeepSkyFilterConfirmed() = 0;
}

std::array<int16_t, Global::kDeepSkyFilterFlags> fmObjfilter::Boxes() const {
  std::array<int16_t, Global::kDeepSkyFilterFlags> boxes{};
  for (int i = 0; i < Global::kDeepSkyFilterFlags; ++i) {
    boxes[i] = chkDSObjectFilter_[i]->isChecked() ? 1 : 0;
  }
  return boxes;
}

void fmObjfilter::showEvent(QShowEvent* event) {
  // A spontaneous show is the window coming back from being minimised: the
  // user's choices stay.
  if (!event->spontaneous()) {
    Activate();
    // The dialog is hidden and shown again, never made anew: whatever size
    // the window system left it at is not kept for the next opening.
    adjustSize();
  }
  QDialog::showEvent(event);
}

void fmObjfilter::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  auto tip = [tips](QWidget* w, int message) { w->setToolTip(tips ? Messages::Text(message) : QString()); };
  tip(cmdDSObjectFilterOk_, 1079);
  tip(cmdDSObjectFilterCancel_, 1080);
  tip(cmdDSObjectFilterSelectAll_, 1081);
  tip(cmdDSObjectFilterUnselectAll_, 1082);
  for (QCheckBox* box : chkDSObjectFilter_) tip(box, 1083);
  tip(chkDSMessierDisplayOnly_, 1413);
  tip(chkDSMessierMarks_, 1414);

  // After an OK not yet taken over, the boxes keep what the user set.
  if (Global::DeepSkyFilterConfirmed() == -1) return;
  for (int i = 0; i < Global::kDeepSkyFilterFlags; ++i) {
    chkDSObjectFilter_[i]->setChecked(Global::DeepSkyKindFilter()[i] != 0);
  }
  chkDSMessierDisplayOnly_->setChecked(Param::Int(Param::Deepsky_messier_only) == 1);
  chkDSMessierMarks_->setChecked(Param::Int(Param::Deepsky_messier_marks) == 1);
}

void fmObjfilter::SelectAll(bool checked) {
  for (QCheckBox* box : chkDSObjectFilter_) box->setChecked(checked);
}

void fmObjfilter::Ok() {
  hide();
  Global::DeepSkyFilterConfirmed() = -1;
  Param::Int(Param::Deepsky_messier_only) = chkDSMessierDisplayOnly_->isChecked() ? 1 : 0;
  Param::Int(Param::Deepsky_messier_marks) = chkDSMessierMarks_->isChecked() ? 1 : 0;
}

void fmObjfilter::Cancel() {
  hide();
  Global::DeepSkyFilterConfirmed() = 0;
}
