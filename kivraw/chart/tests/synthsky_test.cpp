// The synthetic sky dialog: controls from the settings, the enabling rule,
// OK, Cancel and Esc.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ChartTestSupport.h"
#include "chart/Synthetic.h"
#include "chart/fmSyntheticSky.h"

namespace {

using Param::Int;

class SyntheticSkyTest : public charttest::ChartTest {
 protected:
  // GoogleTest builds a fresh fixture for each test, so the dialog is constructed before the test
  // body assigns any setting. Each test therefore calls Activate() or show() after its assignments
  // to bring them into the controls.
  fmSyntheticSky dialog;
};

struct ShownCase {
  const char* name;
  int16_t fieldVal, gaussian;
  const char* fieldShown;
  const char* gaussianShown;
  int16_t fieldStored, gaussianStored;
};
// Each row goes from stored settings to shown text to the positions OK writes back. A field of 7
// or -3 lies outside the list's positions 0 to 5, so the dialog shows position 2, and a sigma of 5
// falls back to position 1 of 0 to 2.
const ShownCase kShownCases[] = {
    {"in range", 4, 2, "1\u00B0", "3", 4, 2},
    {"field limit 7 shows 10 degrees", 7, 1, "10\u00B0", "2", 2, 1},
    {"field limit -3 shows 10 degrees", -3, 0, "10\u00B0", "1.5", 2, 0},
    {"sigma 5 shows 2", 0, 5, "60\u00B0", "2", 0, 1},
};

TEST_F(SyntheticSkyTest, ShowsTheSettingsAndOkStoresTheShownPositions) {
  for (const ShownCase& c : kShownCases) {
    Int(Param::SynthFieldVal) = c.fieldVal;
    Int(Param::SynthGaussian) = c.gaussian;
    Int(Param::SynthDisplay) = 1;
    // The same dialog serves all rows, so this call must also replace what the previous row left
    // in the lists.
    dialog.Activate();
    EXPECT_EQ(dialog.cmbSyntheticSky->currentText(), QString::fromUtf8(c.fieldShown)) << c.name;
    EXPECT_EQ(dialog.cmbGaussian->currentText(), QString::fromUtf8(c.gaussianShown)) << c.name;
    dialog.cmdOkClick();
    // OK stores the position on show, not the value loaded: a stored 7 comes back as 2.
    EXPECT_EQ(Int(Param::SynthFieldVal), c.fieldStored) << c.name;
    EXPECT_EQ(Int(Param::SynthGaussian), c.gaussianStored) << c.name;
  }
}

TEST_F(SyntheticSkyTest, ListsArePickOnly) {
  EXPECT_FALSE(dialog.cmbSyntheticSky->isEditable());
  EXPECT_FALSE(dialog.cmbGaussian->isEditable());
  EXPECT_EQ(dialog.cmbSyntheticSky->count(), 6);
  EXPECT_EQ(dialog.cmbGaussian->count(), 3);
}

TEST_F(SyntheticSkyTest, UncheckedDisplayGreysTheRestButOkStoresThem) {
  Int(Param::SynthDisplay) = 1;
  Int(Param::SynthField) = 1;
  Int(Param::SynthColor) = 1;
  dialog.Activate();
  EXPECT_TRUE(dialog.optSyntheticSky1->isChecked());
  // No second Activate() follows, so the greying has to come from the check box change itself.
  dialog.chkDisplaySyntheticSky->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{dialog.optSyntheticSky0, dialog.optSyntheticSky1,
                                                     dialog.cmbSyntheticSky, dialog.cmbGaussian, dialog.lblGaussian,
                                                     dialog.chkColorSyntheticSky})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Qt lets code change a disabled list, which proves that OK reads the greyed controls too.
  dialog.cmbGaussian->setCurrentIndex(2);
  dialog.cmdOkClick();
  EXPECT_EQ(Int(Param::SynthDisplay), 0);
  EXPECT_EQ(Int(Param::SynthField), 1);
  EXPECT_EQ(Int(Param::SynthColor), 1);
  EXPECT_EQ(Int(Param::SynthGaussian), 2);
}

TEST_F(SyntheticSkyTest, EscapeAndCancelStoreNothing) {
  Int(Param::SynthDisplay) = 0;
  Int(Param::SynthGaussian) = 1;
  dialog.show();
  // Both edits differ from the stored 0 and 1, so a value leaking into the settings would be
  // noticed below.
  dialog.chkDisplaySyntheticSky->setChecked(true);
  dialog.cmbGaussian->setCurrentIndex(0);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Int(Param::SynthDisplay), 0);
  EXPECT_EQ(Int(Param::SynthGaussian), 1);
  dialog.show();  // shows the stored values again
  EXPECT_FALSE(dialog.chkDisplaySyntheticSky->isChecked());
  EXPECT_EQ(dialog.cmbGaussian->currentIndex(), 1);
  dialog.cmdCancelClick();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SyntheticSkyTest, ToolTipsFollowTheSetting) {
  Int(Param::Display_tooltips_help) = 1;
  dialog.Activate();
  EXPECT_FALSE(dialog.cmbGaussian->toolTip().isEmpty());
  Int(Param::Display_tooltips_help) = 0;
  dialog.Activate();
  // findChildren() searches recursively, so widgets nested inside the lists must have lost their
  // tips too.
  for (QWidget* w : dialog.findChildren<QWidget*>()) EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
}

TEST_F(SyntheticSkyTest, TurningColourOnTriesThePackAgain) {
  Synthetic::ColouredFallback() = true;
  // Colour starts at 0 so that OK sees it change from off to on, the step after which the fallback
  // flag must be clear.
  Int(Param::SynthColor) = 0;
  dialog.Activate();
  dialog.chkDisplaySyntheticSky->setChecked(true);
  dialog.chkColorSyntheticSky->setChecked(true);
  dialog.cmdOkClick();
  EXPECT_EQ(Int(Param::SynthColor), 1);
  EXPECT_FALSE(Synthetic::ColouredFallback());
}

}  // namespace
