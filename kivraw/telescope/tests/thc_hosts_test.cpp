// The hand controller as the window the ASCOM driver, the options dialog and
// the meridian swing act on: park and focus controls, reconnections through
// its own buttons, the controls the options rewrite, the swing's message
// window, and the defaults coming back when the window goes.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "settings/ToolWindows.h"
#include "support/AlpacaSimulator.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/Ascom.h"
#include "telescope/AscomSequence.h"
#include "telescope/ThcMessage.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmThc.h"
#include "telescope/fmThcOptions.h"
#include "testsupport/MainWindowStandIn.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using namespace Telescope;

const QColor kLightRed(255, 0, 0), kLightGreen(0, 255, 0), kGrey(192, 192, 192);

class ThcHostsTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    ASSERT_TRUE(sim.Ready());
    Ascom::Reset();
    testsupport::ThcOptionsStandIn::RemoveAll();
    testsupport::ThcStandIn::RemoveAll();
    testsupport::SwingStandIn::RemoveAll();
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    Param::Txt(Param::Ascom_scope_driver_id) = sim.TelescopeId();
    Param::Txt(Param::Ascom_focuser_driver_id) = sim.FocuserId();
    Param::Int(Param::Ascom_manage_parking) = 1;
    Param::Int(Param::Ascom_use_focuser) = 1;
  }
  void TearDown() override {
    if (w && TelescopeState().Connected != 0) w->cmdDisconnectClick();
    options.reset();
    w.reset();
    Global::ToolWindowLoadedFlags() = {};
    Ascom::Reset();
    testsupport::ThcOptionsStandIn::RemoveAll();
    testsupport::ThcStandIn::RemoveAll();
    testsupport::SwingStandIn::RemoveAll();
    Ascom::TimeoutsOfRequests() = {};
    platform::ascom::CallTimeouts() = {};
    TelescopeTest::TearDown();
  }
  fmThc& Load(int16_t type) {
    Param::Int(Param::Telescope_type) = type;
    w = std::make_unique<fmThc>();
    w->FormLoad();
    return *w;
  }
  fmThcOptions& OpenOptions() {
    if (!options) options = std::make_unique<fmThcOptions>();
    TelescopeState().OptionsInitialised = 0;
    options->ActivateNow();
    return *options;
  }
  static QColor Fill(const QFrame* shape) { return shape->palette().color(QPalette::Window); }
  int ScopeClients() { return sim.With([](AlpacaState& s) { return s.scope.connectedClients; }); }
  // What the window shows of the interface in use.
  void ExpectAscomLayout(bool ascom) {
    EXPECT_EQ(w->cmdParkUnpark->isVisibleTo(w.get()), ascom);
    EXPECT_EQ(w->shpParkStatus->isVisibleTo(w.get()), ascom);
    EXPECT_EQ(w->pad[kFocusIntra]->isVisibleTo(w.get()), !ascom);
    EXPECT_EQ(w->cmdFocusZeroOrStop->isVisibleTo(w.get()), ascom);
    EXPECT_EQ(w->cmdFocusZeroOrStop->text(), Messages::Text(ascom ? 5812 : 5811));
  }

  AlpacaSimulator sim;
  std::unique_ptr<fmThc> w;
  std::unique_ptr<fmThcOptions> options;
};

TEST_F(ThcHostsTest, AscomParkFocusAndTrackingShowOnTheWindow) {
  sim.With([](AlpacaState& s) { s.scope.tracking = true; });
  Param::Int(Param::Ascom_manage_sideral_tracking) = 1;
  fmThc& f = Load(2);
  EXPECT_EQ(Fill(f.shpParkStatus), kGrey);
  f.cmdConnectClick();
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1) << sink.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Fill(f.shpParkStatus), kLightGreen);
  EXPECT_TRUE(f.cmdFocusZeroOrStop->isEnabled());
  // A mount found tracking lights the pad's tracking button, and nothing
  // else: the stop button stays released and the mount keeps tracking.
  EXPECT_EQ(Requested(kTracking), 1);
  EXPECT_EQ(Applied(kTracking), 1);
  EXPECT_EQ(Requested(kStop), 0);
  EXPECT_TRUE(f.pad[kTracking]->property("on").toBool());
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.tracking; }));

  // Park: every move stopped first, the shape turns red, the pointer returns.
  sim.ClearRequests();
  f.cmdParkUnpark->click();
  Settle();
  EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.atPark; }));
  EXPECT_EQ(Fill(f.shpParkStatus), kLightRed);
  EXPECT_FALSE(sim.Requests(QStringLiteral("PUT telescope/moveaxis")).isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  f.cmdParkUnpark->click();
  Settle();
  EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.atPark; }));
  EXPECT_EQ(Fill(f.shpParkStatus), kLightGreen);

  // A focuser that cannot halt leaves the stop button disabled; parking not
  // managed turns the shape grey.
  f.cmdDisconnectClick();
  Settle();
  sim.Fail(QStringLiteral("focuser/halt"), {1025});
  Param::Int(Param::Ascom_manage_parking) = 0;
  f.cmdConnectClick();
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1);
  EXPECT_FALSE(f.cmdFocusZeroOrStop->isEnabled());
  EXPECT_EQ(Fill(f.shpParkStatus), kGrey);
}

TEST_F(ThcHostsTest, OptionsReconnectThroughTheWindowAndRewriteItsControls) {
  UseMount(MountKind::Lx200);
  fmThc& f = Load(1);
  f.show();
  f.cmdConnectClick();
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1);
  ExpectAscomLayout(false);

  // Serial to ASCOM: the window's Disconnect lets the port go, its Connect
  // opens the mount, and the park and focus controls are those of ASCOM.
  fmThcOptions& o = OpenOptions();
  o.optTelescopeInterface[1]->click();
  o.OkClick();
  Settle();
  EXPECT_EQ(Param::Int(Param::Telescope_type), 2);
  EXPECT_FALSE(Thc().Port().IsOpen());
  EXPECT_EQ(ScopeClients(), 1);
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_TRUE(f.cmdDisconnect->isEnabled());
  EXPECT_FALSE(f.cmdConnect->isEnabled());
  EXPECT_EQ(Fill(f.shpParkStatus), kLightGreen);
  ExpectAscomLayout(true);

  // And back.
  OpenOptions();
  o.optTelescopeInterface[0]->click();
  o.OkClick();
  Settle();
  EXPECT_EQ(ScopeClients(), 0);
  EXPECT_TRUE(Thc().Port().IsOpen());
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_TRUE(f.cmdDisconnect->isEnabled());
  ExpectAscomLayout(false);

  // The live check boxes rewrite the window (and the main window's menu).
  QWidget main;
  main.setObjectName(QStringLiteral("fmMainWindow"));
  auto* swingItem = new QAction(&main);
  swingItem->setObjectName(QStringLiteral("ManualSwingTelescopeMenuItem"));
  swingItem->setEnabled(false);
  const testsupport::MainWindowStandIn standIn(main);
  OpenOptions();
  SCOPED_TRACE("live check boxes");
  o.chkOptionsDisplayHAngle->setChecked(false);
  o.chkOptionsDisplayHAngle->click();
  Settle();
  EXPECT_EQ(f.fraDisplayAlpha->title(), Messages::Text(5311));
  o.chkOptionsDisplayHAngle->click();
  Settle();
  EXPECT_EQ(f.fraDisplayAlpha->title(), Messages::Text(5312));
  o.chkOptionsDisplayTU->setChecked(false);
  o.chkOptionsDisplayTU->click();
  Settle();
  EXPECT_EQ(f.lblTorUT->text(), Messages::Text(5462));
  o.chkSwing->setChecked(false);
  o.chkSwing->click();
  Settle();
  EXPECT_TRUE(swingItem->isEnabled());
  o.chkSwing->click();
  Settle();
  EXPECT_FALSE(swingItem->isEnabled());

  // The hour angle range fills the three Alpha boxes of the visible window;
  // a wrong entry afterwards goes back to the new texts.
  Param::Int(Param::Thc_calibr_alpha_ra) = 0;
  Param::Int(Param::Thc_calibr_alpha_h) = 13;
  Param::Int(Param::Thc_calibr_alpha_m) = 30;
  Param::Int(Param::Thc_calibr_alpha_s) = 5;
  o.chkOptionsHAngle12->setChecked(false);
  o.chkOptionsHAngle12->click();
  Settle();
  EXPECT_EQ(f.txtCalibr[0]->maxLength(), 3);
  EXPECT_EQ(QStringList({f.txtCalibr[0]->text(), f.txtCalibr[1]->text(), f.txtCalibr[2]->text()}).join(' '),
            QStringLiteral("-10 29 55"));
  f.txtCalibr[1]->setText(QStringLiteral("75"));
  f.ValidateCoordinateFields(1);
  EXPECT_EQ(f.txtCalibr[1]->text(), QStringLiteral("29"));
  // Hidden, the window only takes the new length.
  f.hide();
  o.chkOptionsHAngle12->click();
  Settle();
  EXPECT_EQ(f.txtCalibr[0]->maxLength(), 2);
  EXPECT_NE(f.txtCalibr[1]->text(), QStringLiteral("30"));
  o.CancelClick();
  Settle();

  // A controller reset that cannot reopen the port leaves the window closed.
  OpenOptions();
  o.cmbPortTelescopeController->setCurrentIndex(3);  // no such port
  o.ResetClick();
  Settle();
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_TRUE(f.cmdConnect->isEnabled());
  EXPECT_FALSE(f.cmdDisconnect->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An emergency stop the mount does not confirm stays in sight: the status
// light turns to the fault colour (the message list scrolls on) until the
// same stop goes through.
TEST_F(ThcHostsTest, AnUnconfirmedEmergencyStopTurnsTheStatusLightRed) {
  struct Case {
    const char* name;
    AlpacaFault fault;
  } cases[] = {
      {"AbortSlew refused", {0x40B}},
      {"AbortSlew unanswered", {0, false, true}},
  };
  Param::Int(Param::Ascom_use_focuser) = 0;
  fmThc& f = Load(2);
  f.show();
  f.cmdConnectClick();
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1) << sink.Texts().join(QLatin1Char('|')).toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.With([](AlpacaState& s) { s.scope.slewing = true; });
    sim.Fail(QStringLiteral("telescope/abortslew"), c.fault);
    Telescope::Thc().messages.clear();
    // The abort never answered is given up on at a time-out of the row's
    // own; every other request gets one no loaded machine reaches.
    if (c.fault.silent) {
      platform::ascom::CallTimeouts() = {400, 800};
      Ascom::TimeoutsOfRequests() = [](const QString& request) -> std::optional<platform::ascom::Timeouts> {
        if (request.startsWith(QStringLiteral("PUT telescope/abortslew"))) return std::nullopt;
        return kUnreachedTimeouts;
      };
    }
    f.cmdEmergencyStop->click();
    Settle();
    Ascom::TimeoutsOfRequests() = {};
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    EXPECT_TRUE(sim.With([](AlpacaState& s) { return s.scope.slewing; })) << "the mount goes on";
    EXPECT_EQ(Fill(f.shpTelescopeStatus), kLightRed);
    EXPECT_TRUE(Telescope::Thc().messages.contains(Messages::Text(5940).replace(QLatin1Char('\n'), QLatin1Char(' '))))
        << Telescope::Thc().messages.join(QLatin1Char('|')).toStdString();
    // Routine lines follow; the light keeps the fault.
    for (int i = 0; i < 5; ++i) Telescope::Thc().PositionTick();
    EXPECT_EQ(Fill(f.shpTelescopeStatus), kLightRed);
    // The mount takes the abort again: the light is green.
    sim.With([](AlpacaState& s) { s.faults.clear(); });
    f.cmdEmergencyStop->click();
    Settle();
    EXPECT_FALSE(sim.With([](AlpacaState& s) { return s.scope.slewing; }));
    EXPECT_EQ(Fill(f.shpTelescopeStatus), kLightGreen);
  }
}

TEST_F(ThcHostsTest, SwingMessageWindowAndTheDefaultsAfterTheWindow) {
  fmThc& f = Load(2);
  EXPECT_EQ(f.SwingMessageWindow, nullptr);
  WindowView()->ShowSwingMessage(Messages::Text(5443));
  ASSERT_NE(f.SwingMessageWindow, nullptr);
  EXPECT_TRUE(f.SwingMessageWindow->isVisible());
  EXPECT_FALSE(f.SwingMessageWindow->isModal());
  EXPECT_EQ(f.SwingMessageWindow->lblMsg->text(), Messages::Text(5443));
  // The emergency stop of a swing under way ends it and hides the window.
  TelescopeState().SwingState = 3;
  f.EmergencyStopClick();
  Settle();
  EXPECT_EQ(TelescopeState().SwingState, -1);
  EXPECT_FALSE(f.SwingMessageWindow->isVisible());
  WindowView()->ShowSwingMessage(Messages::Text(5444));
  EXPECT_EQ(f.SwingMessageWindow->lblMsg->text(), Messages::Text(5444));
  WindowView()->ShowSwingMessage({});
  EXPECT_FALSE(f.SwingMessageWindow->isVisible());

  // Gone, the window leaves no hook behind: the driver and the dialog fall
  // back to their own ways and still connect.
  w.reset();
  // No view is left for the swing's message, the park colour, the focus
  // stop, the calibration boxes or the interface's layout to reach, and the
  // driver's tracking and emergency stop are its own again.
  EXPECT_EQ(WindowView(), nullptr);
  EXPECT_EQ(Ascom::SetPadHost(nullptr), nullptr);
  ConnectHandController();
  Settle();
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_EQ(ScopeClients(), 1);
  EXPECT_EQ(Ascom::ParkStatusColour(), kLightGreen);
  DisconnectHandController();
  Settle();
  EXPECT_EQ(ScopeClients(), 0);
}

}  // namespace
}  // namespace telescope_test
