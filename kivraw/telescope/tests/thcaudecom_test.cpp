// The AudeCom options: what OK stores and when it raises the change flag.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "support/TelescopeTestSupport.h"
#include "telescope/fmThcAudecom.h"
#include "telescope/fmThcOptions.h"

namespace telescope_test {
namespace {

// Drives the AudeCom options dialog against the shared parameters and reads back what OK keeps.
// Each scenario stores parameters, calls ActivateNow so the controls take them up, edits the
// controls and then presses OK or Cancel. The results are read from the two parameters, from the
// boxes caught by sink and from AudeComOptionsChanged, which holds 0 or -1. The parameters have to
// be stored before the activation, and the edits made after it.
class ThcAudecomTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    Telescope::AudeComOptionsChanged() = 0;
    dlg = std::make_unique<Telescope::fmThcAudecom>();
  }
  std::unique_ptr<Telescope::fmThcAudecom> dlg;
};

TEST_F(ThcAudecomTest, OkStoresTheModeAndTheWidth) {
  // Widths up to 255 are taken; 256 and -1 bring 5487 and keep the stored width, yet raise the
  // flag. Text without a number falls back to 130 with 5486. 65736 is 65536 + 200, so a check made
  // after cutting to 16 bits would wrongly accept it as 200.
  struct Case {
    int16_t storedMode, storedWidth;
    const char* typed;  // nullptr: the text as shown
    bool native;
    int16_t mode, width;
    int message;  // 0: none
    bool flag;
  } cases[] = {
      {2, 200, nullptr, false, 2, 200, 0, false},
      {2, 200, "", false, 2, 130, 5486, true},
      {2, 130, "", false, 2, 130, 5486, false},
      {2, 200, "255", false, 2, 255, 0, true},
      {2, 200, "256", false, 2, 200, 5487, true},
      {2, 200, "-1", false, 2, 200, 5487, true},
      {2, 200, "+100", false, 2, 100, 0, true},
      {2, 200, "abc", false, 2, 130, 5486, true},
      {2, 200, "99999999999999999999", false, 2, 200, 5487, true},
      {2, 200, "65736", false, 2, 200, 5487, true},
      {5, 200, nullptr, false, 2, 200, 0, true},
      {2, 200, nullptr, true, 1, 200, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(shown)");
    Param::Int(Param::Audecom_mode) = c.storedMode;
    Param::Int(Param::Audecom_pulse_width) = c.storedWidth;
    Telescope::AudeComOptionsChanged() = 0;
    sink.boxes.clear();
    dlg->ActivateNow();
    // Any stored mode but 1 selects the second button, which is how a stored 5 comes back from OK
    // as 2.
    EXPECT_EQ(dlg->optAudeControllerMode[1]->isChecked(), c.storedMode != 1);
    if (c.typed) dlg->txtPulseWidth->setText(QString::fromLatin1(c.typed));
    if (c.native) dlg->optAudeControllerMode[0]->setChecked(true);
    dlg->OkClick();
    EXPECT_EQ(Param::Int(Param::Audecom_mode), c.mode);
    EXPECT_EQ(Param::Int(Param::Audecom_pulse_width), c.width);
    EXPECT_EQ(sink.Texts(), c.message ? QStringList{Messages::Text(static_cast<int16_t>(c.message))} : QStringList{});
    EXPECT_EQ(Telescope::AudeComOptionsChanged(), c.flag ? -1 : 0);
  }
}

TEST_F(ThcAudecomTest, NothingChangesWithAscomOrCancel) {
  Param::Int(Param::Telescope_type) = 2;
  dlg->ActivateNow();
  dlg->txtPulseWidth->setText(QStringLiteral("12"));
  dlg->optAudeControllerMode[0]->setChecked(true);
  dlg->OkClick();
  Param::Int(Param::Telescope_type) = 1;
  dlg->ActivateNow();
  dlg->txtPulseWidth->setText(QStringLiteral("12"));
  dlg->CancelClick();
  EXPECT_EQ(Param::Int(Param::Audecom_mode), 2);
  EXPECT_EQ(Param::Int(Param::Audecom_pulse_width), 200);
  EXPECT_EQ(Telescope::AudeComOptionsChanged(), 0);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ThcAudecomTest, Screenshot) {
  dlg->ActivateNow();
  dlg->resize(300, 140);
  EXPECT_TRUE(dlg->grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmThcAudecom.png")));
}

}  // namespace
}  // namespace telescope_test
