#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "chart/DeepSkyFilter.h"
#include "chart/fmObjfilter.h"
#include "settings/SettingTables.h"

namespace {

class FilterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Global::LoadDeepSkyKindFilter("1,1,1,1,1,1,1,1,1");
    Param::Int(Param::Deepsky_messier_only) = 0;
    Param::Int(Param::Deepsky_messier_marks) = 0;
  }
  void Click(const char* name) { dialog.findChild<QPushButton*>(name)->click(); }
  QCheckBox* Box(int i) { return dialog.findChild<QCheckBox*>(QString("chkDSObjectFilter_%1").arg(i)); }

  fmObjfilter dialog;
};

TEST_F(FilterDialogTest, UnselectAllThenBothOksHidesEveryKind) {
  dialog.Activate();
  Click("cmdDSObjectFilterUnselectAll");
  Click("cmdDSObjectFilterOk");
  EXPECT_EQ(Global::DeepSkyFilterConfirmed(), -1);
  // The chart keeps the old flags until the options dialog takes them over.
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 0);
  Global::TakeOverDeepSkyKindFilter(dialog.Boxes());
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 1);
  EXPECT_EQ(Global::DeepSkyFilterConfirmed(), 0);
  for (int16_t kind : {8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 17}) {
    EXPECT_EQ(Info::IsDeepSkyKindShown(kind), 0) << "kind " << kind;
  }
}

TEST_F(FilterDialogTest, ReopenedBeforeTakeOverShowsWhatTheUserSet) {
  dialog.Activate();
  Box(0)->setChecked(false);
  Click("cmdDSObjectFilterOk");
  dialog.Activate();  // opened again before the options dialog's OK
  EXPECT_FALSE(Box(0)->isChecked());
  EXPECT_EQ(Global::DeepSkyKindFilter()[0], 1);  // still the flags in force

  // The options dialog's Cancel drops them: the next opening shows the flags in force.
  Global::DeepSkyFilterConfirmed() = 0;
  dialog.Activate();
  EXPECT_TRUE(Box(0)->isChecked());
}

TEST_F(FilterDialogTest, OkStoresTheMessierSwitchesAtOnceAndCloseStoresNothing) {
  dialog.Activate();
  dialog.findChild<QCheckBox*>("chkDSMessierDisplayOnly")->setChecked(true);
  Click("cmdDSObjectFilterCancel");
  EXPECT_EQ(Param::Int(Param::Deepsky_messier_only), 0);
  EXPECT_EQ(Global::DeepSkyFilterConfirmed(), 0);

  dialog.Activate();
  dialog.findChild<QCheckBox*>("chkDSMessierMarks")->setChecked(true);
  Click("cmdDSObjectFilterOk");
  EXPECT_EQ(Param::Int(Param::Deepsky_messier_marks), 1);
}

TEST_F(FilterDialogTest, EightPieceTextShowsEveryKind) {
  Global::LoadDeepSkyKindFilter("0,0,0,0,0,0,0,0");
  EXPECT_EQ(Global::DeepSkyKindFilterActive(), 0);
  dialog.Activate();
  for (int i = 0; i < Global::kDeepSkyFilterFlags; ++i) EXPECT_TRUE(Box(i)->isChecked()) << i;
}

// Options keeps the dialog and shows it again at every opening: it opens at
// the width its layout gives it every time, whatever size it was left at
// while open before (a window manager's or the user's resize, which it once
// kept for good, wider than Options itself).
TEST_F(FilterDialogTest, EveryOpeningHasTheLayoutsWidth) {
  for (int opening = 1; opening <= 20; ++opening) {
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), dialog.sizeHint().width()) << "opening " << opening;
    dialog.resize(552, dialog.height());
    QApplication::processEvents();
    dialog.hide();
  }
}

}  // namespace
