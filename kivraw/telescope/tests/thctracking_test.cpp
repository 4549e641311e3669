// The sidereal speed shift dialog against the serial engine of an AudeCom
// controller in native mode.
#include <QLineEdit>
#include <QToolButton>

#include "support/TelescopeTestSupport.h"
#include "telescope/fmThcTracking.h"

namespace telescope_test {
namespace {

// Drives the dialog through its boxes and click handlers and checks what comes out: stored
// parameters, queued controller texts and log messages. SetUp selects the controller before the
// fake port is put in place, then stores 11 and -22, so that kept, changed and zeroed speeds can
// be told apart. Shifts and LogLines narrow the shared queue and message log to the entries these
// tests look at.
class ThcTrackingTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    Param::Int(Param::Telescope_type) = 1;
    Param::Int(Param::Lx200_type) = 3;
    Param::Int(Param::Audecom_mode) = 1;
    UseFakePort();
    Param::Lng(Param::Thc_tracking_ra) = 11;
    Param::Lng(Param::Thc_tracking_de) = -22;
    // Messages left by the set-up would otherwise still be in the log that LogLines searches.
    Telescope::Thc().messages.clear();
  }
  // The shifts queued for the controller.
  static QStringList Shifts() {
    QStringList s;
    for (const QString& t : QueuedTexts())
      if (t.startsWith(QLatin1Char('u')) || t.startsWith(QLatin1Char('v'))) s << t.trimmed();
    return s;
  }
  static QStringList LogLines() {
    QStringList s;
    for (const QString& m : Telescope::Thc().messages)
      if (m.contains(QStringLiteral("Sideral Speed Shift"))) s << m;
    return s;
  }
};

// Each command holds at least eight characters after its letter, the sign included: -22 becomes
// v-0000022, while -99999999 needs nine. Text that is not wholly an integer, even " 5" with its
// leading blank, keeps the stored speed and sends nothing.
TEST_F(ThcTrackingTest, ApplyStoresWhatIsAnIntegerAndSendsBoth) {
  struct Case {
    const char* ra;
    const char* de;
    int32_t storedRa;
    int32_t storedDe;
    QStringList sent;
  } cases[] = {
      {"11", "-22", 11, -22, {"u00000011", "v-0000022"}},  // unchanged boxes still send
      {"+25", "-99999999", 25, -99999999, {"u00000025", "v-99999999"}},
      {"+", "1a", 11, -22, {}},
      {"", " 5", 11, -22, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ra);
    Param::Lng(Param::Thc_tracking_ra) = 11;
    Param::Lng(Param::Thc_tracking_de) = -22;
    // The queue and the log outlive the dialog, so without this a row would also see the commands
    // of the row before.
    Lx200TDS::ResetActionQueue();
    Telescope::Thc().messages.clear();
    fmThcTracking w;
    w.WindowActivated(true);
    w.SpeedRA()->setText(QString::fromLatin1(c.ra));
    w.SpeedDE()->setText(QString::fromLatin1(c.de));
    w.cmdApplyClick();
    EXPECT_EQ(Param::Lng(Param::Thc_tracking_ra), c.storedRa);
    EXPECT_EQ(Param::Lng(Param::Thc_tracking_de), c.storedDe);
    EXPECT_EQ(Shifts(), c.sent);
    EXPECT_EQ(LogLines().size(), c.sent.size());
    // The dialog closes even when both boxes were refused.
    EXPECT_TRUE(w.isHidden());
  }
}

TEST_F(ThcTrackingTest, ResetThenCancelOrApply) {
  fmThcTracking w;
  w.WindowActivated(true);
  w.cmdResetClick();
  w.cmdCancelClick();
  EXPECT_EQ(Param::Lng(Param::Thc_tracking_ra), 11);
  EXPECT_TRUE(Shifts().isEmpty());
  // Activating again refills the boxes from the stored speeds, which undoes the cancelled reset.
  w.WindowActivated(true);
  EXPECT_EQ(w.SpeedRA()->text(), QStringLiteral("11"));
  w.cmdResetClick();
  w.cmdApplyClick();
  EXPECT_EQ(Param::Lng(Param::Thc_tracking_ra), 0);
  EXPECT_EQ(Param::Lng(Param::Thc_tracking_de), 0);
  EXPECT_EQ(Shifts(), (QStringList{QStringLiteral("u00000000"), QStringLiteral("v00000000")}));
  EXPECT_EQ(LogLines().size(), 2);
}

TEST_F(ThcTrackingTest, IncrementsAndSteps) {
  fmThcTracking w;
  w.WindowActivated(true);
  EXPECT_EQ(w.UpDownRA()->Increment(), 100);
  for (const char* refused : {"0", "-5"}) {
    sink.boxes.clear();
    // Setting the text is enough to raise the message; no Apply is needed.
    w.IncrRA()->setText(QString::fromLatin1(refused));
    EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5501)}) << refused;
    EXPECT_EQ(sink.boxes.back().icon, System::Icon::Error) << refused;
    EXPECT_TRUE(w.IncrRA()->text().isEmpty());
  }
  EXPECT_EQ(w.UpDownRA()->Increment(), 100);
  w.IncrDE()->setText(QStringLiteral("7"));
  EXPECT_EQ(w.UpDownDE()->Increment(), 7);
  w.UpDownDE()->StepUp();
  // -22 + 7 = -15.
  EXPECT_EQ(w.SpeedDE()->text(), QStringLiteral("-15"));
  // A step stops at the end of the range.
  w.SpeedRA()->setText(QStringLiteral("99999950"));
  // 99999950 + 100 would pass the limit, so the result is cut to 99999999.
  w.UpDownRA()->StepUp();
  EXPECT_EQ(w.SpeedRA()->text(), QStringLiteral("99999999"));
  w.SpeedDE()->setText(QStringLiteral("-9999995"));
  // -9999995 - 7 would be -10000002; stepping stops at -9999999, although Apply takes a typed
  // -99999999.
  w.UpDownDE()->StepDown();
  EXPECT_EQ(w.SpeedDE()->text(), QStringLiteral("-9999999"));
  w.cmdApplyClick();
  EXPECT_EQ(Param::Lng(Param::Thc_tracking_incr_ra), 100);  // the emptied box keeps the old step
  EXPECT_EQ(Param::Lng(Param::Thc_tracking_incr_de), 7);
}

TEST_F(ThcTrackingTest, ToolTipsOff) {
  Param::Int(Param::Display_tooltips_help) = 0;
  fmThcTracking w;
  w.WindowActivated(true);
  EXPECT_TRUE(w.SpeedRA()->toolTip().isEmpty());
  EXPECT_TRUE(w.IncrDE()->toolTip().isEmpty());
  EXPECT_EQ(w.UpDownRA()->toolTip(), QStringLiteral("Set the high value"));
  Param::Int(Param::Display_tooltips_help) = 1;
  // The setting is read on activation, so the change shows only after this call.
  w.WindowActivated(true);
  EXPECT_EQ(w.UpDownRA()->toolTip(), Messages::Text(1745));
}

}  // namespace
}  // namespace telescope_test
