// The hand controller: the pad's state machine, slew and calibration
// roundings, the position texts, and the window with its fields and keys.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <functional>

#include "support/TelescopeTestSupport.h"
#include "helvo/helvo_angles.h"
#include "helvo/helvo_time.h"
#include "settings/NightVision.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"
#include "settings/WindowOwner.h"
#include "telescope/ThcPad.h"
#include "chart/ChartHost.h"
#include "chart/DrawChart.h"
#include "chart/Markers.h"
#include "chart/NightVisionToggle.h"
#include "chart/ViewState.h"
#include "telescope/fmThc.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using namespace Telescope;

QString M(int n) { return Messages::Text(n); }

class PadTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    Param::Int(Param::Telescope_type) = 3;  // no driver: the log shows the commands
    testsupport::ThcStandIn::RemoveAll();
    pad.beep = [this] { ++beeps; };
    pad.Install();
    Thc().LoadFromSettings();
  }
  void TearDown() override {
    testsupport::ThcStandIn::RemoveAll();
    TelescopeTest::TearDown();
  }
  QStringList TakeLog() {
    QStringList l = Thc().messages;
    Thc().messages.clear();
    return l;
  }
  QString Start(int32_t speed, const QString& caption) {
    return (speed == 2 ? M(5538) : speed == 4 ? M(5539) : M(5540)) + caption;
  }
  QString Stop(const QString& caption) { return M(5293) + caption; }
  int beeps = 0;
  testsupport::ThcStandIn pad;
};

TEST_F(PadTest, OppositeLatchTrackingAndPriority) {
  auto& thc = Thc();
  const QString am = thc.lblControlAlphaM, ap = thc.lblControlAlphaP, dm = thc.lblControlDeltaM,
                dp = thc.lblControlDeltaP;
  // Alpha+ with Alpha- latched: Alpha- stops, its latch goes, Alpha+ starts.
  ClickLock(kAlphaMinusLock);
  EXPECT_EQ(TakeLog(), QStringList{Start(4, am)});
  PressDirection(kAlphaPlus);
  EXPECT_EQ(TakeLog(), (QStringList{Stop(am), Start(4, ap)}));
  EXPECT_EQ(Requested(kAlphaMinusLock), 0);
  EXPECT_EQ(Applied(kAlphaMinus), 0);
  ReleaseDirection(kAlphaPlus);
  TakeLog();

  // Tracking that the program controls is suspended by an Alpha move.
  TelescopeState().TrackingControllable = -1;
  PressTracking();
  EXPECT_EQ(TakeLog(), QStringList{M(5291)});
  PressDirection(kAlphaMinus);
  EXPECT_EQ(TakeLog(), (QStringList{M(5292), Start(4, am)}));
  ReleaseDirection(kAlphaMinus);
  EXPECT_EQ(TakeLog(), (QStringList{Stop(am), M(5291)}));
  EXPECT_EQ(TelescopeState().TrackingSuspended, 0);
  // Delta never touches tracking.
  PressDirection(kDeltaPlus);
  EXPECT_EQ(TakeLog(), QStringList{Start(4, dp)});
  ReleaseDirection(kDeltaPlus);
  TakeLog();

  // Tracking on with Thc_stop_moves 1 stops a latched Delta- first.
  PressStop();
  TakeLog();
  ClickLock(kDeltaMinusLock);
  TakeLog();
  PressTracking();
  EXPECT_EQ(TakeLog(), (QStringList{Stop(dm), M(5291)}));
  EXPECT_EQ(Requested(kDeltaMinusLock), 0);

  // Two changes at once: only the lower-numbered one is applied.
  Requested(kAlphaPlus) = 1;
  Requested(kDeltaPlus) = 1;
  ApplyButtonStates();
  EXPECT_EQ(Applied(kAlphaPlus), 1);
  EXPECT_EQ(Applied(kDeltaPlus), 0);
}

TEST_F(PadTest, UncontrolledTrackingGuardLatchAndStop) {
  const QString am = Thc().lblControlAlphaM;
  // Tracking not controllable: an Alpha press never touches it.
  TelescopeState().TrackingControllable = 0;
  Requested(kTracking) = 1;
  ApplyButtonStates();
  TakeLog();
  PressDirection(kAlphaMinus);
  EXPECT_EQ(TakeLog(), QStringList{Start(4, am)});
  EXPECT_EQ(Requested(kTracking), 1);
  ReleaseDirection(kAlphaMinus);

  // The move guard beeps and changes nothing; the release still applies.
  Param::Int(Param::Thc_allow_moves) = 0;
  const auto before = TelescopeState().ButtonRequested;
  PressDirection(kAlphaPlus);
  ClickLock(kDeltaPlusLock);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(TelescopeState().ButtonRequested, before);
  Param::Int(Param::Thc_allow_moves) = 1;

  // A latch clicked twice is released.
  ClickLock(kAlphaMinusLock);
  ClickLock(kAlphaMinusLock);
  EXPECT_EQ(Requested(kAlphaMinusLock), 0);
  EXPECT_EQ(Requested(kAlphaMinus), 0);

  // The stop button leaves the focus alone.
  PressDirection(kFocusIntra);
  ClickLock(kDeltaPlusLock);
  PressStop();
  EXPECT_EQ(Requested(kFocusIntra), 1);
  EXPECT_EQ(Requested(kDeltaPlus), 0);
  EXPECT_EQ(Requested(kTracking), 0);
}

TEST_F(PadTest, EmergencyStopClearsEveryButton) {
  ClickLock(kAlphaPlusLock);
  PressDirection(kFocusExtra);
  EmergencyStop();
  for (int n = 1; n <= kHandControllerButtons; ++n) {
    EXPECT_EQ(Requested(n), 0) << n;
    EXPECT_EQ(Applied(n), 0) << n;
  }
  EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0);
}

// Angles as the program makes them (the library's own pi).
double Ra(int h, int m, double s) { return D2R((h + m / 60.0 + s / 3600.0) * 15.0); }
double Dec(int sign, int d, int m, double s) { return D2R(sign * (d + m / 60.0 + s / 3600.0)); }

TEST_F(PadTest, RoundingsCarryToTheNextUnit) {
  const RoundedHms a = RoundRightAscension(Ra(23, 59, 59.6));
  EXPECT_EQ((std::array<int, 3>{a.h, a.m, a.s}), (std::array<int, 3>{0, 0, 0}));
  const struct {
    double dec;
    int negZero, d, m, s;
  } decs[] = {{Dec(1, 89, 59, 59.7), 0, 90, 0, 0},
              {Dec(-1, 89, 59, 59.5), 0, -90, 0, 0},
              {Dec(-1, 0, 59, 59.7), 1, 1, 0, 0},
              {Dec(1, 12, 30, 15.2), 0, 12, 30, 15}};
  for (const auto& c : decs) {
    const RoundedDms r = RoundDeclination(c.dec);
    EXPECT_EQ((std::array<int, 4>{r.negZero, r.d, r.m, r.s}), (std::array<int, 4>{c.negZero, c.d, c.m, c.s}))
        << c.dec;
  }
}

TEST_F(PadTest, CalibrationFieldsAndTheirReading) {
  TelescopeState().LocalSiderealTime = Ra(20, 0, 0);
  const struct {
    int16_t alphaRa, alpha12;
    double ra, dec;
    std::array<QString, 6> texts;
  } cases[] = {
      {1, 0, Ra(5, 0, 0), Dec(-1, 0, 59, 59.7), {"5", "0", "0", "-1", "0", "0"}},
      {1, 0, Ra(5, 0, 0), Dec(-1, 0, 20, 0), {"5", "0", "0", "-0", "20", "0"}},
      {0, 1, Ra(20, 0, 0) - Ra(18, 30, 0), Dec(1, 10, 0, 0), {"-5", "30", "0", "10", "0", "0"}},
      {0, 0, Ra(20, 0, 0) - Ra(18, 30, 0), Dec(1, 10, 0, 0), {"18", "30", "0", "10", "0", "0"}},
  };
  for (const auto& c : cases) {
    Param::Int(Param::Thc_calibr_alpha_ra) = c.alphaRa;
    Param::Int(Param::Thc_alpha_12) = c.alpha12;
    EXPECT_EQ(CalibrationTexts(c.ra, c.dec), c.texts) << c.alphaRa << c.alpha12;
  }
  // "-0" reads back as a negative zero; the hour angle -5 30 is calibrated
  // as the right ascension it points at.
  Param::Int(Param::Thc_calibr_alpha_ra) = 0;
  Param::Int(Param::Thc_alpha_12) = 1;
  CalibrateFromFields("-5", "30", "0", "-0", "20", "0");
  EXPECT_EQ(Param::Int(Param::Thc_calibr_delta_neg_zero), 1);
  EXPECT_EQ(Param::Int(Param::Thc_calibr_delta_d), 0);
  EXPECT_EQ(Param::Int(Param::Thc_calibr_alpha_h), 1);  // 20 h + 5 h 30 min
  EXPECT_EQ(Param::Int(Param::Thc_calibr_alpha_m), 30);
  // A slew in hour-angle mode goes to the same right ascension.
  SlewFromFields("-5", "30", "0", "10", "0", "0");
  EXPECT_EQ(Param::Int(Param::Slew_alpha_h), 1);
  EXPECT_EQ(Param::Int(Param::Slew_alpha_m), 30);
}

TEST_F(PadTest, SlewWhileAMoveRunsAsksFirst) {
  TelescopeState().Connected = -1;
  int asked = 0;
  bool answer = false;
  pad.askYesNo = [&](int16_t title, int16_t text) {
    EXPECT_EQ(title, 5349);
    EXPECT_EQ(text, 5350);
    // A modal question never stands between the user and the stop: the
    // held move is stopped before it is asked.
    EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0);
    ++asked;
    return answer;
  };
  PressDirection(kAlphaPlus);
  TakeLog();
  SlewTo(static_cast<float>(Ra(1, 0, 0)), static_cast<float>(Dec(1, 20, 0, 0)));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Param::Int(Param::Slew_alpha_h), 1);  // written before the question
  // No: the move stays stopped, no slew is sent.
  EXPECT_EQ(TakeLog(), QStringList{Stop(Thc().lblControlAlphaP)});
  EXPECT_EQ(Requested(kAlphaPlus), 0);
  answer = true;
  PressDirection(kAlphaPlus);
  TakeLog();
  SlewTo(static_cast<float>(Ra(2, 0, 0)), static_cast<float>(Dec(1, 20, 0, 0)));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(TakeLog(), (QStringList{Stop(Thc().lblControlAlphaP), M(5435)}));
  EXPECT_EQ(Requested(kAlphaPlus), 0);
}

TEST_F(PadTest, PositionTexts) {
  auto& t = TelescopeState();
  const struct {
    int16_t alpha12, hangle, h, m, s;
    QString ha;
    std::array<QString, 3> big;
    bool minus;
  } cases[] = {
      {1, 1, 12, 0, 0, "+12h00m00s", {"+12", "00", "00"}, false},
      {1, 1, 13, 0, 0, "-11h00m00s", {"11", "00", "00"}, true},
      {0, 1, 23, 5, 0, "23h05m00s", {"23", "05", "00"}, false},
  };
  for (const auto& c : cases) {
    Param::Int(Param::Thc_alpha_12) = c.alpha12;
    Param::Int(Param::Thc_display_hangle) = c.hangle;
    t.HourAngleH = c.h;
    t.HourAngleM = c.m;
    t.HourAngleS = c.s;
    const auto a = ThcDisplay::Alpha();
    EXPECT_EQ(a.hourAngle, c.ha);
    EXPECT_EQ(a.big, c.big);
    EXPECT_EQ(a.minus, c.minus);
  }
  // Minus 0 degrees 30: the minus and "00"; nothing known yet: empty labels.
  t.DeclinationNegative = 1;
  t.DeclinationD = 0;
  t.DeclinationM = 30;
  t.DeclinationS = 0;
  auto d = ThcDisplay::Delta();
  EXPECT_TRUE(d.minus);
  EXPECT_EQ(d.big[0], "-00") << "the sign as large as the plus";
  EXPECT_TRUE(d.declination.isEmpty());
  EXPECT_TRUE(d.airMass.isEmpty());
  t.RightAscensionRad = 1;
  t.DeclinationRad = Dec(-1, 0, 30, 0);
  d = ThcDisplay::Delta();
  EXPECT_EQ(d.declination, QStringLiteral("-00°30'00\""));
  // An altitude at or below 1e-6 leaves the air mass empty.
  EXPECT_EQ(d.airMass.isEmpty(), t.AltitudeRad <= 1e-6);
  EXPECT_EQ(ThcDisplay::SiderealText(Ra(23, 59, 59.5)), "00:00:00");
}

// ---------------------------------------------------------------- window

class ThcWindowTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    testsupport::ThcStandIn::RemoveAll();
  }
  void TearDown() override {
    w.reset();
    Global::ToolWindowLoadedFlags() = {};
    PadTest::TearDown();
  }
  fmThc& Load() {
    w = std::make_unique<fmThc>();
    w->FormLoad();
    pad.beep = [this] { ++beeps; };
    pad.Install();
    return *w;
  }
  std::unique_ptr<fmThc> w;
};

TEST_F(ThcWindowTest, LayoutsAndTips) {
  Param::Int(Param::Thc_form_factor) = 5;
  fmThc& f = Load();
  EXPECT_EQ(Param::Int(Param::Thc_form_factor), 0);
  EXPECT_EQ(f.width(), 432);  // 6480 twips
  EXPECT_FALSE(f.fraMessages->isHidden());
  f.optFormFactor[2]->click();
  EXPECT_EQ(Param::Int(Param::Thc_form_factor), 2);
  EXPECT_EQ(f.width(), 177);  // 2655 twips
  EXPECT_EQ(f.height(), static_cast<int>(std::lround((2760 + 360 + f.BottomMargin) / 15.0)));
  for (QWidget* shown : std::initializer_list<QWidget*>{f.fraDisplayAlpha, f.fraDisplayDelta, f.fraFormFactor,
                                                        f.cmdConnect, f.cmdDisconnect, f.cmdClose,
                                                        f.cmdEmergencyStop}) {
    EXPECT_FALSE(shown->isHidden());
  }
  for (QWidget* hidden : std::initializer_list<QWidget*>{f.fraControl, f.fraDisplayTime, f.cmdOptions, f.cmdSetup,
                                                         f.fraMessages, f.fraCalibration}) {
    EXPECT_TRUE(hidden->isHidden());
  }
  Param::Int(Param::Display_tooltips_help) = 1;
  f.Activate();
  EXPECT_EQ(f.cmdConnect->toolTip(), M(1664));
  Param::Int(Param::Display_tooltips_help) = 0;
  f.Activate();
  for (QWidget* c : f.findChildren<QWidget*>()) EXPECT_TRUE(c->toolTip().isEmpty());
  f.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/thc_small.png"));
}

TEST_F(ThcWindowTest, CoordinateFieldValidation) {
  Param::Int(Param::Thc_alpha_12) = 1;  // three characters in the hours field
  fmThc& f = Load();
  int calls = 0;
  const struct {
    int16_t alphaRa, alpha12;
    std::array<QString, 6> typed;
    int message;  // 0 accepted
    std::array<QString, 6> after;
  } cases[] = {
      {0, 1, {"-12", "0", "0", "10", "0", "0"}, 0, {"-12", "0", "0", "10", "0", "0"}},
      {0, 1, {"-12", "1", "0", "10", "0", "0"}, 5326, {"1", "1", "1", "10", "0", "0"}},
      {1, 0, {"24", "0", "0", "10", "0", "0"}, 5326, {"1", "1", "1", "10", "0", "0"}},
      {1, 0, {"-1", "0", "0", "10", "0", "0"}, 5326, {"1", "1", "1", "10", "0", "0"}},
      {1, 0, {"23", "59", "59", "10", "0", "0"}, 0, {"23", "59", "59", "10", "0", "0"}},
      {0, 1, {"1.5", "0", "0", "-00", "30", "0"}, 0, {"1.5", "0", "0", "-00", "30", "0"}},
      {1, 0, {"3", "0", "0", "90", "0", "1"}, 5332, {"3", "0", "0", "2", "2", "2"}},
      {1, 0, {"3", "0", "0", "91", "0", "0"}, 5329, {"3", "0", "0", "2", "2", "2"}},
      {1, 0, {"3", "0", "0", "4.5", "0", "0"}, 0, {"3", "0", "0", "4.5", "0", "0"}},
      {1, 0, {"3", "0", "0", "", "", ""}, 0, {"3", "0", "0", "", "", ""}},
  };
  for (const auto& c : cases) {
    Param::Int(Param::Thc_calibr_alpha_ra) = c.alphaRa;
    Param::Int(Param::Thc_alpha_12) = c.alpha12;
    f.PreviousCalibrationTexts = {"1", "1", "1", "2", "2", "2"};
    for (size_t i = 0; i < 6; ++i) f.txtCalibr[i]->setText(c.typed[i]);
    sink.boxes.clear();
    TelescopeState().Connected = -1;
    f.ValidateCoordinateFields(1);
    if (c.message == 0) {
      EXPECT_TRUE(sink.boxes.empty()) << c.typed[0].toStdString();
      ++calls;
    } else {
      EXPECT_EQ(sink.Texts(), QStringList{System::ComposeMessage(static_cast<int16_t>(c.message), 0).text}) << c.typed[0].toStdString();
    }
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(f.txtCalibr[i]->text(), c.after[i]) << c.typed[0].toStdString() << i;
  }
  // "-00" goes on as "-0" while the setting keeps what was typed.
  f.txtCalibr[3]->setText("-00");
  f.ValidateCoordinateFields(1);
  EXPECT_EQ(Param::Txt(Param::Thc_calibr_delta_text_d), "-00");
  EXPECT_EQ(Param::Int(Param::Thc_calibr_delta_neg_zero), 1);
  // 90 0 1 refused: the new Alpha entry of the same click stays stored.
  for (size_t i = 0; i < 6; ++i) f.txtCalibr[i]->setText(std::array<QString, 6>{"7", "0", "0", "90", "0", "1"}[i]);
  f.ValidateCoordinateFields(2);
  EXPECT_EQ(Param::Txt(Param::Thc_calibr_alpha_text_h), "7");
}

TEST_F(ThcWindowTest, FocusEntryAndKeys) {
  fmThc& f = Load();
  EXPECT_FALSE(f.txtFocusSet->isEnabled());  // not connected
  EnableHandController(0, -1);
  const struct {
    QString text;
    int message;
  } cases[] = {{"-150", 0}, {"15a", 5805}, {"+", 5805}, {"", 5806}};
  for (const auto& c : cases) {
    sink.boxes.clear();
    f.txtFocusSet->setText(c.text);
    f.FocusGotoClick();
    if (c.message == 0) {
      EXPECT_TRUE(sink.boxes.empty());
      EXPECT_EQ(Param::Lng(Param::Thc_focus_value), -150);
    } else {
      EXPECT_EQ(sink.Texts(), QStringList{System::ComposeMessage(static_cast<int16_t>(c.message), 0).text}) << c.text.toStdString();
    }
  }
  EXPECT_EQ(Param::Lng(Param::Thc_focus_value), -150);
  // Enter runs Go and stays out of the box.
  f.txtFocusSet->setText("42");
  QTest::keyClick(f.txtFocusSet, Qt::Key_Return);
  EXPECT_EQ(Param::Lng(Param::Thc_focus_value), 42);
  EXPECT_EQ(f.txtFocusSet->text(), "42");
  // "s" stops everything and still reaches the box.
  f.txtFocusSet->setText("");
  ClickLock(kAlphaPlusLock);
  TakeLog();
  QTest::keyClicks(f.txtFocusSet, "s");
  EXPECT_EQ(f.txtFocusSet->text(), "s");
  EXPECT_EQ(Requested(kAlphaPlus), 0);
  EXPECT_TRUE(TakeLog().contains(Stop(Thc().lblControlAlphaP)));
  // The emergency stop ends a swing under way.
  TelescopeState().SwingState = 3;
  f.EmergencyStopClick();
  EXPECT_EQ(TelescopeState().SwingState, -1);
}

TEST_F(ThcWindowTest, SpeedOptionsAndLock) {
  Param::Lng(Param::Control_mode_alpha) = 2;
  Param::Lng(Param::Control_mode_delta) = 2;
  Param::Int(Param::Control_speed_link) = 1;
  fmThc& f = Load();
  // The load selects the stored speeds through their clicks.
  EXPECT_EQ(Thc().messages.mid(0, 2), (QStringList{M(5603), M(5604)}));
  EXPECT_TRUE(f.optControlCenteringAlpha->isChecked());
  EXPECT_TRUE(f.chkSpeedLink->isChecked());
  EnableHandController(0, -1);  // as a connection does
  TakeLog();
  f.optControlPointingDelta->click();
  EXPECT_EQ(TakeLog(), (QStringList{M(5608), M(5607)}));
  EXPECT_EQ(Param::Lng(Param::Control_mode_alpha), 4);
  EXPECT_TRUE(f.optControlPointingAlpha->isChecked());
  // The lock releases the moves; unlocking clears it.
  f.UnGearMouseUp();
  EXPECT_EQ(Param::Int(Param::Ungear), 1);
  EXPECT_TRUE(f.chkControlUnGear->isChecked());
  f.UnGearMouseUp();
  EXPECT_EQ(Param::Int(Param::Ungear), 0);
}

struct ChartOf1500 : Global::ChartHost {
  QSizeF ChartSizeTwips() const override { return {1500, 1500}; }
};

TEST_F(ThcWindowTest, RefreshMovesTheMarkerOnlyWhenSomethingChanged) {
  fmThc& f = Load();
  ChartOf1500 host;
  Global::ChartHost* previous = Global::SetChartHost(&host);
  Global::ResetTargetMarker();
  Global::ChartScale().CentreX = Global::ChartScale().CentreY = 750;
  Global::ChartScale().Scale = 750;
  auto& v = Global::ViewState();
  v.CentreRA = 1.0f;
  v.CentreDec = 0.3f;
  v.FieldLarger = v.FieldWidth = v.FieldHeight = 0.2f;
  v.Rotation = 0;
  v.Mirror = 0;
  Draw::ChartDrawTime() = 0;
  auto& t = TelescopeState();
  t.RightAscensionRad = 1.0;
  t.DeclinationRad = 0.3;
  t.RightAscensionH = 3;
  f.RefreshPosition();
  EXPECT_EQ(Global::TargetMarker().Shown, -1);
  EXPECT_NEAR(Global::TargetMarker().x, 750, 1);
  // Nothing changed: neither the marker nor the azimuth box is touched.
  f.lblAzimutTelescope->setText("untouched");
  Global::TargetMarker().x = 1;
  for (int tick = 0; tick < 3; ++tick) f.RefreshPosition();
  EXPECT_EQ(f.lblAzimutTelescope->text(), "untouched");
  EXPECT_EQ(Global::TargetMarker().x, 1);
  // A chart drawn since the marker (whatever the time of day) puts it back.
  Draw::ChartDrawTime() = Draw::SteadyClockNow();
  f.RefreshPosition();
  EXPECT_NEAR(Global::TargetMarker().x, 750, 1);
  Global::TargetMarker().x = 750;
  // Off the chart without automatic tracking: the marker goes, the chart stays.
  Param::Int(Param::Thc_auto_tracking) = 0;
  t.RightAscensionRad = 2.0;
  t.RightAscensionH = 7;
  f.RefreshPosition();
  EXPECT_EQ(Global::TargetMarker().Shown, 0);
  EXPECT_FLOAT_EQ(v.CentreRA, 1.0f);
  Global::SetChartHost(previous);
}

TEST_F(ThcWindowTest, ClockShowsUniversalOrLocalTime) {
  fmThc& f = Load();
  SiteDate::SetClock([] {
    SiteDate::ClockReading c;
    c.year = 2026, c.month = 3, c.day = 14, c.hour = 23, c.minute = 5, c.second = 9;
    c.utcYear = 2026, c.utcMonth = 3, c.utcDay = 14, c.utcHour = 22, c.utcMinute = 5, c.utcSecond = 9;
    return c;
  });
  const struct {
    int16_t tu;
    const char* shown;
  } cases[] = {{1, "22:05:09"}, {0, "23:05:09"}};
  for (const auto& c : cases) {
    Param::Int(Param::Thc_display_TU) = c.tu;
    f.ClockTick();
    EXPECT_EQ(f.lblTimeUT->text(), c.shown);
  }
  ChartDate ut{14, 3, 2026, 22, 5, 0, 9.0};
  EXPECT_DOUBLE_EQ(TelescopeState().LocalSiderealTime, SideralTime(&ut, &SiteDate::Site()));
  EXPECT_EQ(f.lblTimeST->text(), ThcDisplay::SiderealText(TelescopeState().LocalSiderealTime));
  EXPECT_FALSE(f.lblTrkDate->text().isEmpty());
  SiteDate::SetClock({});
}

TEST_F(ThcWindowTest, ControlsByTelescopeType) {
  const struct {
    int16_t type, lx200, audecomMode;
    bool park, tracking, focusPad, focusBoxes;
    int zeroOrStop;
  } cases[] = {{1, 3, 1, false, true, false, true, 5811},
               {1, 1, 2, false, false, true, false, 5811},
               {2, 1, 2, true, false, false, true, 5812}};
  for (const auto& c : cases) {
    Param::Int(Param::Telescope_type) = c.type;
    Param::Int(Param::Lx200_type) = c.lx200;
    Param::Int(Param::Audecom_mode) = c.audecomMode;
    fmThc& f = Load();
    f.Activate();
    EXPECT_EQ(!f.cmdParkUnpark->isHidden(), c.park) << c.type << c.lx200;
    EXPECT_EQ(!f.shpParkStatus->isHidden(), c.park);
    EXPECT_EQ(!f.cmdTracking->isHidden(), c.tracking);
    EXPECT_EQ(!f.pad[kFocusIntra]->isHidden(), c.focusPad);
    EXPECT_EQ(!f.txtFocusSet->isHidden(), c.focusBoxes);
    EXPECT_EQ(f.cmdFocusZeroOrStop->text(), M(c.zeroOrStop));
    EXPECT_EQ(TelescopeState().TrackingControllable, c.park || c.tracking ? -1 : 0);
  }
}

TEST_F(ThcWindowTest, ConnectionAndQuitStopTheMount) {
  Param::Int(Param::Telescope_type) = 3;
  fmThc& f = Load();
  // No such driver: red light, not connected.
  f.cmdConnectClick();
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_TRUE(f.cmdConnect->isEnabled());

  Param::Int(Param::Telescope_type) = 1;
  FakePort* port = UseFakePort(false);
  f.cmdConnectClick();  // hidden: no focus moves
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_FALSE(f.cmdConnect->isEnabled());
  EXPECT_TRUE(f.cmdDisconnect->isEnabled());
  EXPECT_TRUE(Thc().tmrClock.Enabled());
  // The close box only hides the window.
  f.show();
  f.close();
  EXPECT_TRUE(f.isHidden());
  EXPECT_EQ(TelescopeState().Connected, -1);

  // Quitting with Alpha+ latched stops it and lets go of the port.
  ClickLock(kAlphaPlusLock);
  EXPECT_NE(TelescopeState().AlphaMoveMask & 0x10, 0);
  TelescopeState().HourAngleH = 7;
  f.FormUnload();
  EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0);
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_FALSE(port->open);
  EXPECT_EQ(Param::Txt(Param::Thc_alpha_pos).section(',', 0, 0), "7");
  EXPECT_EQ(Global::ToolWindowLoadedFlags()[static_cast<size_t>(Global::ToolWindow::Thc)], 0);
}

// Under a box the window stays shown whatever asks it to close: the box
// blocks the main window, whose menu would bring it back, and the red stop
// is the only one left. Once the box is answered the close hides it again.
TEST_F(ThcWindowTest, UnderABoxItsCloseLeavesItShown) {
  fmThc& f = Load();
  struct Row {
    const char* name;
    std::function<void()> close;
  };
  const Row kRows[] = {
      {"the window manager's close (title bar, Alt+F4)", [&f] { f.close(); }},
      {"Esc", [&f] { QTest::keyClick(&f, Qt::Key_Escape); }},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    f.show();
    {
      QMessageBox box;
      const WindowOwner::BoxStanding standing(&box);
      r.close();
      EXPECT_TRUE(f.isVisible()) << "hidden under the box";
    }
    r.close();
    EXPECT_TRUE(f.isHidden()) << "not hidden once the box is answered";
  }
}

// Under a box, a key typed in the window (the window manager may leave it the
// keyboard for a moment after a click on its red stop or its title bar) goes
// to the box: Return answers it and Esc closes it, but neither reaches the
// window, whose Esc would hide it; the typed "s" stays the window's stop.
TEST_F(ThcWindowTest, UnderABoxKeysTypedInItGoToTheBox) {
  fmThc& f = Load();
  struct Row {
    const char* name;
    Qt::Key key;
    bool answers;  // the box is answered
  };
  const Row kRows[] = {
      {"Return", Qt::Key_Return, true},
      {"Esc", Qt::Key_Escape, true},
      {"s", Qt::Key_S, false},
      {"an arrow", Qt::Key_Up, false},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    f.show();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kivra"), QStringLiteral("a box"), QMessageBox::Ok);
    const WindowOwner::BoxStanding standing(&box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    QTest::keyClick(f.lstMessages, r.key);
    EXPECT_EQ(box.isHidden(), r.answers) << "the box's answer";
    EXPECT_TRUE(f.isVisible()) << "the window hid under the box";
    box.hide();
  }
}

// At night the pad keeps the program's black and red: a dark ground under a
// red sign that stands out of it, whether the button is lit or not, and
// whether the window was drawn before the switch or after it.
TEST_F(ThcWindowTest, PadPicturesAreRedOnBlackAtNight) {
  Param::Int(Param::Thc_form_factor) = 0;
  fmThc& f = Load();
  f.show();
  ClickLock(kAlphaPlusLock);  // one picture lit
  const struct {
    const char* name;
    bool drawnAtNight;
  } kCases[] = {{"drawn by day, then night vision", false}, {"drawn at night", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    NightVision::ToggleNightVision(nullptr);
    ASSERT_EQ(NightVision::NightVisionOn(), -1);
    if (c.drawnAtNight) {
      for (int b : {kAlphaMinus, kAlphaPlus, kDeltaMinus, kDeltaPlus, kStop, kAlphaPlusLock})
        static_cast<HandControllerView&>(f).ShowPadButton(b, f.pad[static_cast<size_t>(b)]->property("on").toBool());
    }
    QApplication::processEvents();
    for (int b : {kAlphaMinus, kAlphaPlus, kDeltaMinus, kDeltaPlus, kStop, kAlphaPlusLock, kTracking}) {
      QLabel* l = f.pad[static_cast<size_t>(b)];
      if (l->isHidden()) continue;
      ASSERT_FALSE(l->pixmap().isNull()) << b;
      const QImage pic = l->grab().toImage();  // as painted, greyed while not connected
      const QRgb ground = pic.pixel(1, 1), sign = pic.pixel(pic.width() / 2, pic.height() / 2);
      for (QRgb px : {ground, sign}) {
        EXPECT_EQ(qGreen(px), 0) << "button " << b;
        EXPECT_EQ(qBlue(px), 0) << "button " << b;
      }
      EXPECT_LE(qRed(ground), 64) << "button " << b << " ground";
      EXPECT_GE(qRed(sign) - qRed(ground), 96) << "button " << b << " sign";
    }
    NightVision::ToggleNightVision(nullptr);
    ASSERT_EQ(NightVision::NightVisionOn(), 0);
  }
  EXPECT_EQ(f.pad[kAlphaMinus]->pixmap().toImage().pixel(1, 1), QColor(192, 192, 192).rgb());
  // Not connected, the pad is greyed, and stays red on black at night.
  EXPECT_FALSE(f.pad[kAlphaMinus]->isEnabled());
}

}  // namespace
}  // namespace telescope_test
