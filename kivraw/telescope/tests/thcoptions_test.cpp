// The telescope options dialog: live controls and their undoing, OK's
// checks and its reconnections, and the command buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "support/AlpacaSimulator.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/Ascom.h"
#include "telescope/fmThcOptions.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using Telescope::fmThcOptions;
using Telescope::TelescopeState;

// Answers every question with `answer` and records the texts.
struct AnsweringSink : System::MessageSink {
  System::Answer answer = System::Answer::Yes;
  QStringList texts;
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    // The answer set by a test steers Yes/No questions; a plain notice gets Ok.
    return box.buttons == System::Buttons::YesNo ? answer : System::Answer::Ok;
  }
};

class ThcOptionsTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    Ascom::Reset();
    testsupport::ThcOptionsStandIn::RemoveAll();
    testsupport::ThcStandIn::RemoveAll();
    Telescope::AudeComOptionsChanged() = 0;
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    host.Install();
    // The pause is recorded instead of slept, which keeps the tests fast and lets them check its
    // length.
    host.wait = [this](int32_t ms) { calls << QStringLiteral("wait %1").arg(ms); };
    host.setManualSwingEnabled = [this](bool on) { calls << QStringLiteral("swing %1").arg(on); };
    window.Install();
    window.setTimeLabel = [this](const QString& t) { calls << QStringLiteral("time ") + t; };
    window.setAlphaFrameCaption = [this](const QString& t) { calls << QStringLiteral("alpha ") + t; };
    dlg = std::make_unique<fmThcOptions>();
  }
  void TearDown() override {
    dlg.reset();
    Ascom::Reset();
    testsupport::ThcOptionsStandIn::RemoveAll();
    testsupport::ThcStandIn::RemoveAll();
    platform::ascom::CallTimeouts() = {};
    TelescopeTest::TearDown();
  }
  void Open() {
    // With this mark cleared the activation counts as an opening and loads the controls from the
    // parameters. Without it, an activation keeps what the user has typed, as the AudeCom step
    // further down relies on.
    TelescopeState().OptionsInitialised = 0;
    dlg->ActivateNow();
  }
  // Records the hand controller's connect and disconnect with the port then stored.
  void RecordConnections() {
    // The port is read when the hook runs, so the recorded text tells whether the new port was
    // stored before or after the call.
    window.connect = [this] { calls << QStringLiteral("connect port %1").arg(Param::Int(Param::Lx200_com_port)); };
    window.disconnect = [this] {
      calls << QStringLiteral("disconnect port %1").arg(Param::Int(Param::Lx200_com_port));
      // The connect hook does not set Connected back to -1. After a recorded reconnection the
      // dialog therefore finds itself unconnected until a test sets the state again.
      TelescopeState().Connected = 0;
    };
  }
  testsupport::ThcOptionsStandIn host;
  testsupport::ThcStandIn window;
  std::unique_ptr<fmThcOptions> dlg;
  QStringList calls;
};

TEST_F(ThcOptionsTest, LiveControlsActAtOnceAndCancelOrEscUndoesThem) {
  Open();
  EXPECT_EQ(Param::Int(Param::Thc_reverse_alp), 0);
  dlg->chkOptionsInvAlpha->click();
  Settle();
  // The parameter changes before OK is pressed; that is why Cancel has to write the old value back
  // rather than just drop the edit.
  EXPECT_EQ(Param::Int(Param::Thc_reverse_alp), 1);
  dlg->CancelClick();
  Settle();
  EXPECT_EQ(Param::Int(Param::Thc_reverse_alp), 0);
  EXPECT_FALSE(dlg->chkOptionsInvAlpha->isChecked());

  // Esc undoes too, also while Cancel is disabled.
  Open();
  dlg->chkOptionsInvDelta->click();
  Settle();
  // A second live control is changed so that the undoing is seen to cover more than the last
  // click.
  dlg->chkSwing->click();
  Settle();
  // Esc must not depend on the Cancel button, which the dialog disables after an AudeCom change.
  dlg->cmdOptionsCancel->setEnabled(false);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(Param::Int(Param::Thc_reverse_del), 0);
  EXPECT_EQ(Param::Int(Param::Thc_swing_on), 0);
  // The swing is undone through the same hook that switched it on, so the hand controller is told
  // as well as the parameter reset.
  EXPECT_EQ(calls, (QStringList{"swing 1", "swing 0"}));

  // Closed by the title bar: undone as by Cancel.
  Open();
  // The dialog has to be visible for close() to act as the title bar does and for the visibility
  // check to mean anything.
  dlg->show();
  dlg->chkOptionsInvAlpha->click();
  Settle();
  ASSERT_EQ(Param::Int(Param::Thc_reverse_alp), 1);
  dlg->close();
  // Checked without Settle in between: the undoing is complete when close() returns.
  EXPECT_EQ(Param::Int(Param::Thc_reverse_alp), 0);
  EXPECT_FALSE(dlg->isVisible());

  // Time label: the default 1 opens unchecked; checked stores 0 and shows "T".
  calls.clear();
  Open();
  EXPECT_FALSE(dlg->chkOptionsDisplayTU->isChecked());
  dlg->chkOptionsDisplayTU->click();
  Settle();
  EXPECT_EQ(Param::Int(Param::Thc_display_TU), 0);
  dlg->chkOptionsDisplayTU->click();
  Settle();
  EXPECT_EQ(Param::Int(Param::Thc_display_TU), 1);
  dlg->chkOptionsDisplayHAngle->click();
  Settle();
  // Clicking the time box on and off gives texts 5462 and 5461 in turn, and the hour angle box
  // changes the alpha caption. The openings add no entries of their own.
  EXPECT_EQ(calls, (QStringList{"time " + Messages::Text(5462), "time " + Messages::Text(5461),
                                "alpha " + Messages::Text(5311)}));
}

TEST_F(ThcOptionsTest, IntervalsByTheLeadingNumber) {
  // The same text goes into both fields. The fast interval takes 1 to 10000, the slow one 0 to
  // 10000. Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14; an exponent
  // counts, so 1e3 is 1000; leading blanks and trailing letters are skipped. Text without a number
  // reads as 0, which the fast field refuses and the slow one accepts.
  struct Case {
    const char* text;
    int tds;  // -1: refused, the setting keeps 100
    int pos;  // -1: refused, the setting keeps 500
  } cases[] = {
      {"100", 100, 100},   {"abc", -1, 0},      {"", -1, 0},        {"12.5", 12, 12},   {"13.5", 14, 14},
      {"1e3", 1000, 1000}, {"-1", -1, -1},      {"10001", -1, -1},  {"10000", 10000, 10000},
      {" 250ms", 250, 250}, {"99999999999", -1, -1},
      // The action queue needs a tick to send anything, the stops included;
      // the position requests may be switched off by 0.
      {"0", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Param::Int(Param::Thc_timer_value_tds) = 100;
    Param::Int(Param::Thc_timer_value_slow) = 500;
    // OK sets the running timer as well as the parameter, so the timer also starts each case from
    // a known 100.
    Telescope::Thc().tmrTDS.SetInterval(100);
    sink.boxes.clear();
    Open();
    dlg->txtOptionsTimerValueTds->setText(QString::fromLatin1(c.text));
    dlg->txtOptionsTimerValuePos->setText(QString::fromLatin1(c.text));
    dlg->OkClick();
    Settle();
    EXPECT_EQ(Param::Int(Param::Thc_timer_value_tds), c.tds < 0 ? 100 : c.tds);
    EXPECT_EQ(Param::Int(Param::Thc_timer_value_slow), c.pos < 0 ? 500 : c.pos);
    EXPECT_EQ(Telescope::Thc().tmrTDS.Interval(), c.tds < 0 ? 100 : c.tds);
    // Each refused field brings its own box: "-1" is refused twice and gives two, "0" is refused
    // by the fast field alone and gives one.
    const int refused = (c.tds < 0) + (c.pos < 0);
    EXPECT_EQ(static_cast<int>(sink.boxes.size()), refused);
    if (c.tds < 0) {
      // A refused field shows the stored value again instead of the rejected text.
      EXPECT_EQ(dlg->txtOptionsTimerValueTds->text(), QStringLiteral("100"));
      // The box names the range the queue takes.
      ASSERT_FALSE(sink.boxes.empty());
      // The fast interval is checked first, so its box is at index 0 even when both fields are
      // refused.
      EXPECT_EQ(sink.boxes[0].text, QStringLiteral("Error\r\nQuery interval value (fast)\nmust be between 1 and 10000"));
    }
  }
}

TEST_F(ThcOptionsTest, SwingValuesMustBeNumbers) {
  Param::Sng(Param::Thc_swing_strip) = 20;
  Open();
  EXPECT_EQ(dlg->txtSwingStrip->text(), QStringLiteral("20"));
  dlg->txtSwingStrip->setText(QStringLiteral("abc"));
  // Zero is a valid number here. The two fields are judged separately, so the bad strip value does
  // not stop the tolerance from being stored.
  dlg->txtSwingTolerance->setText(QStringLiteral("0"));
  dlg->OkClick();
  Settle();
  EXPECT_FLOAT_EQ(Param::Sng(Param::Thc_swing_strip), 20);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Thc_swing_tolerance), 0);
  // One box for the strip alone; the accepted zero brings none.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.contains(Messages::Text(5441)));
  EXPECT_EQ(dlg->txtSwingStrip->text(), QStringLiteral("20"));
}

TEST_F(ThcOptionsTest, HourAngleRange) {
  // With minus12 set, a time past 12:00:00 is shown as its distance to 24 hours with a minus sign.
  // 13:30:00 leaves 10:30:00 and gives -10 30 0; 12:00:01 leaves 11:59:59, borrowing through
  // minutes and seconds. Exactly 12:00:00 stays positive. For 23:30:00 the hour is 0 and the text
  // has to be "-0", as the sign has no other place to go.
  struct Case {
    int16_t h, m, s;
    bool minus12;
    const char *th, *tm, *ts;
  } cases[] = {
      {13, 30, 0, true, "-10", "30", "0"}, {23, 30, 0, true, "-0", "30", "0"}, {12, 0, 0, true, "12", "0", "0"},
      {12, 0, 1, true, "-11", "59", "59"}, {13, 30, 0, false, "13", "30", "0"}, {3, 4, 5, true, "3", "4", "5"},
  };
  for (const auto& c : cases) {
    QString h, m, s;
    fmThcOptions::HourAngleTexts(c.h, c.m, c.s, c.minus12, h, m, s);
    EXPECT_EQ(h + QLatin1Char(' ') + m + QLatin1Char(' ') + s,
              QString::fromLatin1(c.th) + QLatin1Char(' ') + c.tm + QLatin1Char(' ') + c.ts)
        << c.h << ":" << c.m << ":" << c.s;
  }
  // The numeric hour stays 13 throughout; the box changes the text derived from it. That is how
  // the second click can bring "13" back.
  Param::Int(Param::Thc_calibr_alpha_h) = 13;
  Param::Int(Param::Thc_calibr_alpha_m) = 30;
  Open();
  dlg->chkOptionsHAngle12->click();
  Settle();
  EXPECT_EQ(Param::Txt(Param::Thc_calibr_alpha_text_h), QStringLiteral("-10"));
  dlg->chkOptionsHAngle12->click();
  Settle();
  EXPECT_EQ(Param::Txt(Param::Thc_calibr_alpha_text_h), QStringLiteral("13"));
}

TEST_F(ThcOptionsTest, SerialChangesReconnectInOrder) {
  RecordConnections();
  // Only the port changed while connected: disconnect, store, connect.
  TelescopeState().Connected = -1;
  Open();
  // The list index is the port number stored, so index 1 becomes port 1.
  dlg->cmbPortTelescopeController->setCurrentIndex(1);
  dlg->OkClick();
  Settle();
  // The old port in the first entry and the new one in the second prove that the port is stored
  // between the two calls. Storing it earlier would make the disconnection report port 1.
  EXPECT_EQ(calls, (QStringList{"disconnect port 0", "connect port 1"}));
  // Not connected: stored, nothing connects.
  calls.clear();
  // Connected is 0 here because the recorded disconnection cleared it and the recorded connection
  // left it so.
  Open();
  dlg->cmbPortTelescopeController->setCurrentIndex(2);
  dlg->OkClick();
  Settle();
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(Param::Int(Param::Lx200_com_port), 2);

  // An AudeCom change: Cancel disabled at the return, OK reconnects.
  TelescopeState().Connected = -1;
  Open();
  // Stands for an AudeCom dialog in which the user changed something and pressed OK: the raised
  // flag is all that the options dialog sees of it.
  host.showAudeComOptions = [] { Telescope::AudeComOptionsChanged() = -1; };
  // Typed before the other dialog opens, to show that coming back does not reload the controls
  // over unsaved edits.
  dlg->txtOptionsAlphaP->setText(QStringLiteral("East"));
  dlg->AudeComOptionsClick();
  EXPECT_FALSE(dlg->cmdOptionsCancel->isEnabled());
  EXPECT_EQ(dlg->txtOptionsAlphaP->text(), QStringLiteral("East")) << "a second activation keeps the edits";
  dlg->OkClick();
  Settle();
  // The port is 2 on both sides, so the flag alone caused the reconnection.
  EXPECT_EQ(calls, (QStringList{"disconnect port 2", "connect port 2"}));
  // OK takes the flag down again; left at -1, it would still announce a change that has been dealt
  // with.
  EXPECT_EQ(Telescope::AudeComOptionsChanged(), 0);
  EXPECT_EQ(Param::Txt(Param::Thc_label_alpha_plus), QStringLiteral("East"));
}

TEST_F(ThcOptionsTest, SwitchingTheInterfaceWhileConnectedLeavesNoConnectionBehind) {
  // RecordConnections is left out on purpose: its hooks just log, while this test needs
  // connections that are really made and dropped.
  AlpacaSimulator sim;
  ASSERT_TRUE(sim.Ready());
  Param::Txt(Param::Ascom_scope_driver_id) = sim.TelescopeId();
  // Switching has to close this port; the pointer is kept to look at its state and at the bytes
  // written to it.
  FakePort* port = UseFakePort(true);
  TelescopeState().Connected = -1;
  Param::Int(Param::Telescope_type) = 1;

  // Serial to ASCOM.
  Open();
  // Button 1 is the ASCOM interface, stored as Telescope_type 2; button 0 is the serial one,
  // stored as 1.
  dlg->optTelescopeInterface[1]->click();
  dlg->OkClick();
  Settle();
  EXPECT_FALSE(port->open);
  EXPECT_EQ(Param::Int(Param::Telescope_type), 2);
  // One client, not just some: a second connection would mean that the switch had connected twice.
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.connectedClients; }), 1);
  EXPECT_EQ(TelescopeState().Connected, -1);
  // The stop reaches the mount now connected.
  sim.ClearRequests();
  // Whatever was written before or during the switch is dropped, so that any byte found later must
  // come from the stop command.
  port->written.clear();
  Telescope::ExecuteCommand(4, 0, 8);
  Settle();
  // The stop arrives once at the simulator and the old port stays silent, so commands follow the
  // interface now in force.
  EXPECT_EQ(sim.Requests(QStringLiteral("PUT telescope/moveaxis")).size(), 1);
  EXPECT_TRUE(port->written.isEmpty());

  // ASCOM to serial.
  Open();
  dlg->optTelescopeInterface[0]->click();
  dlg->OkClick();
  Settle();
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.connectedClients; }), 0);
  // The driver object has to be gone as well as the client; a leftover object would keep a path to
  // the old mount.
  EXPECT_EQ(Ascom::State().AscomTelescope, nullptr);
  EXPECT_TRUE(port->open);
  EXPECT_EQ(Param::Int(Param::Telescope_type), 1);
}

// Another Alpaca device chosen while connected: the pad drives it at once,
// and the device chosen before is let go of.
TEST_F(ThcOptionsTest, AChosenDeviceActsAtOnce) {
  AlpacaSimulator first, second;
  ASSERT_TRUE(first.Ready() && second.Ready());
  // Nothing here waits for a time-out: the fixture's ones, which no loaded
  // machine comes near, stand.
  Param::Int(Param::Telescope_type) = 2;
  // The rate expected on the axis below: the move command must reach the chosen device with this
  // value.
  Param::Dbl(Param::Ascom_rate_ra_m) = 2;
  Param::Txt(Param::Ascom_scope_driver_id) = first.TelescopeId();
  Telescope::ConnectWithoutWindow();
  Settle();
  ASSERT_EQ(TelescopeState().Connected, -1);
  // Replaces the interactive device chooser and answers with the second simulator whatever it is
  // asked.
  Ascom::SetChooser([&](const QString&, const QString&) { return second.TelescopeId(); });
  Open();
  // OK is not pressed in this test; the choice itself stores the identifier and moves the
  // connection over.
  dlg->cmdASCOMTelescopeDriver->click();
  Settle();
  EXPECT_EQ(Param::Txt(Param::Ascom_scope_driver_id), second.TelescopeId());
  EXPECT_EQ(TelescopeState().Connected, -1);
  // Command 4 with 1 as its second argument starts the motion that the same command with 0 stops
  // further down.
  Telescope::ExecuteCommand(4, 1, 8);
  Settle();
  EXPECT_EQ(second.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), 2.0);
  EXPECT_EQ(second.With([](AlpacaState& s) { return s.scope.connectedClients; }), 1);
  // The former device must have neither a moving axis nor a client left, or two mounts would be
  // held at the same time.
  first.With([](AlpacaState& s) {
    EXPECT_EQ(s.scope.axisRate[0], 0.0);
    EXPECT_EQ(s.scope.connectedClients, 0);
  });
  Telescope::ExecuteCommand(4, 0, 8);
  Settle();
  EXPECT_EQ(second.With([](AlpacaState& s) { return s.scope.axisRate[0]; }), 0.0);
  // Disconnected while both simulators are alive: they are locals and are destroyed before
  // TearDown runs.
  Telescope::DisconnectWithoutWindow();
  Settle();
}

TEST_F(ThcOptionsTest, ControllerReset) {
  FakePort* port = UseFakePort(true);
  TelescopeState().Connected = -1;
  Open();
  EXPECT_TRUE(dlg->cmdTelescopeControllerReset->isEnabled());
  // The new port is chosen but not confirmed by OK; Reset has to store it itself before it reopens
  // the line.
  dlg->cmbPortTelescopeController->setCurrentIndex(1);
  dlg->ResetClick();
  Settle();
  EXPECT_EQ(Param::Int(Param::Lx200_com_port), 1);
  EXPECT_TRUE(port->open);
  // The one pause of the reset, passed to the hook, which records it.
  EXPECT_EQ(calls, QStringList{"wait 600"});
  // Installed after the reset, so that the hooks do not stand in for its work and calls shows just
  // what OK does.
  RecordConnections();
  calls.clear();
  dlg->OkClick();
  Settle();
  // Reset has already stored port 1, so OK finds no difference between the list and the parameter.
  EXPECT_TRUE(calls.isEmpty()) << "OK does not reconnect again";

  // A reopening that fails: the hand controller shows no connection.
  Open();
  // The port still counts as connected at this moment; the failure comes when the reset tries to
  // open it again.
  port->openResult = Telescope::SerialOpenResult::Missing;
  bool failed = false;
  // The dialog reports the loss through this hook, and clearing Connected is left to the hook. The
  // Reset button is then expected to follow that state.
  window.connectionLost = [&] {
    failed = true;
    TelescopeState().Connected = 0;
  };
  dlg->ResetClick();
  Settle();
  EXPECT_TRUE(failed);
  EXPECT_EQ(TelescopeState().Connected, 0);
  EXPECT_FALSE(dlg->cmdTelescopeControllerReset->isEnabled());

  // Never beside an ASCOM connection.
  TelescopeState().Connected = -1;
  Param::Int(Param::Telescope_type) = 2;
  Open();
  EXPECT_FALSE(dlg->cmdTelescopeControllerReset->isEnabled());
}

TEST_F(ThcOptionsTest, AscomOptionsCommand) {
  AnsweringSink answers;
  // This local sink replaces the one of the fixture and has to be taken out again before it goes
  // out of scope.
  System::SetMessageSink(&answers);
  int shown = 0;
  host.showAscomOptions = [&] { ++shown; };
  RecordConnections();
  Open();
  // Cleared after the opening: the identifier is read when the button is pressed, not when the
  // dialog opens.
  Param::Txt(Param::Ascom_scope_driver_id).clear();
  dlg->AscomOptionsClick();
  // The command may still be running when the click returns, so its results are read after it
  // reports that it has ended.
  Until([&] { return !dlg->AscomOptionsUnderWay(); });
  EXPECT_EQ(answers.texts, QStringList{Messages::Text(5744)});
  EXPECT_EQ(shown, 0);

  // Connected through the serial driver, Yes twice: disconnected, switched,
  // then an identifier that leads nowhere still opens the dialog.
  answers.texts.clear();
  Param::Txt(Param::Ascom_scope_driver_id) = QStringLiteral("127.0.0.1:1/0");
  TelescopeState().Connected = -1;
  Param::Int(Param::Telescope_type) = 1;
  dlg->AscomOptionsClick();
  Until([&] { return !dlg->AscomOptionsUnderWay(); });
  // The first two texts are the questions answered with Yes, the third reports the failed
  // connection.
  EXPECT_EQ(answers.texts, (QStringList{Messages::Text(5766), Messages::Text(5745), Messages::Text(5731)}));
  // One disconnection and no connection: the old line is dropped before the type changes, and the
  // recorded connect hook is not called.
  EXPECT_EQ(calls, QStringList{"disconnect port 0"});
  EXPECT_EQ(Param::Int(Param::Telescope_type), 2);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Ascom::State().AscomOptionsTelescope, nullptr);

  // With a simulator: connected while shown, released afterwards.
  AlpacaSimulator sim;
  Param::Txt(Param::Ascom_scope_driver_id) = sim.TelescopeId();
  // The client count is checked inside the hook because the connection for the options exists just
  // while their dialog is shown.
  host.showAscomOptions = [&] {
    EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.connectedClients; }), 1);
  };
  dlg->AscomOptionsClick();
  Until([&] { return !dlg->AscomOptionsUnderWay(); });
  EXPECT_EQ(sim.With([](AlpacaState& s) { return s.scope.connectedClients; }), 0);
  EXPECT_EQ(Ascom::State().AscomOptionsTelescope, nullptr);
  System::SetMessageSink(&sink);
}

// The interface is one choice at every step, its controls follow it, and
// Cancel or the title-bar close bring back the controller type of the
// opening and the interface in force: a switch to the ASCOM driver that the
// user confirmed in the ASCOM options stays, one only clicked does not.
TEST_F(ThcOptionsTest, TheInterfaceChoiceIsExclusiveAndCancelRestoresIt) {
  AnsweringSink answers;
  System::SetMessageSink(&answers);
  host.showAscomOptions = [] {};
  Param::Txt(Param::Ascom_scope_driver_id) = QStringLiteral("127.0.0.1:1/0");
  // Both buttons are compared separately, so two checked or none checked fails as well. The
  // enabled states then show that the controls of the other interface are out of reach.
  auto expectShown = [&](int iface, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(dlg->optTelescopeInterface[0]->isChecked(), iface == 0);
    EXPECT_EQ(dlg->optTelescopeInterface[1]->isChecked(), iface == 1);
    EXPECT_EQ(dlg->cmbPortTelescopeController->isEnabled(), iface == 0);
    EXPECT_EQ(dlg->optTelescopeControllerType[0]->isEnabled(), iface == 0);
    EXPECT_EQ(dlg->cmdASCOMTelescopeDriver->isEnabled(), iface == 1);
    EXPECT_EQ(dlg->chkAscomUseFocuser->isEnabled(), iface == 1);
  };
  // The three ways out of the dialog without OK; they must all have the same effect.
  struct Leaving {
    const char* name;
    std::function<void(fmThcOptions&)> leave;
  } leavings[] = {
      {"Cancel", [](fmThcOptions& d) { d.CancelClick(); }},
      {"title-bar close", [](fmThcOptions& d) { d.close(); }},
      {"Esc", [](fmThcOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
  };
  struct Switch {
    const char* name;
    bool confirmed;  // Yes to "switch to this interface?"
  } switches[] = {{"switch confirmed", true}, {"only clicked", false}};
  for (const auto& sw : switches) {
    for (const auto& c : leavings) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(sw.name);
      // Set again for each combination, because a confirmed switch leaves the type at 2 for the
      // next one.
      Param::Int(Param::Telescope_type) = 1;
      Param::Int(Param::Lx200_type) = 2;
      Open();
      dlg->show();
      expectShown(0, "opened on the serial controller");
      // The user picks the ASCOM driver with the keyboard, then back and forth.
      dlg->optTelescopeInterface[0]->setFocus();
      QTest::keyClick(dlg->optTelescopeInterface[0], Qt::Key_Down);
      // The expected interface is read from the dialog itself: wherever the key moved the choice,
      // the buttons must exclude each other and the controls must match.
      expectShown(dlg->optTelescopeInterface[1]->isChecked() ? 1 : 0, "arrow key");
      dlg->optTelescopeInterface[0]->click();
      // Button 2 differs from the stored type, which belongs to button 1, so there is a change for
      // the leaving to undo.
      dlg->optTelescopeControllerType[2]->click();
      expectShown(0, "serial clicked");
      if (sw.confirmed) {
        // The ASCOM options switch the interface at once: the choice shows it.
        answers.texts.clear();
        dlg->AscomOptionsClick();
        Until([&] { return !dlg->AscomOptionsUnderWay(); });
        // Other boxes follow, as the identifier leads nowhere, so the question is looked for among
        // them rather than expected alone.
        EXPECT_TRUE(answers.texts.contains(Messages::Text(5745)));
        EXPECT_EQ(Param::Int(Param::Telescope_type), 2);
      } else {
        dlg->optTelescopeInterface[1]->click();
        // A click changes what is shown; the parameter waits for OK.
        EXPECT_EQ(Param::Int(Param::Telescope_type), 1);
      }
      expectShown(1, "ASCOM chosen");
      c.leave(*dlg);
      EXPECT_FALSE(dlg->isVisible());
      // A confirmed switch survives the leaving as type 2, a mere click falls back to type 1.
      const int kept = sw.confirmed ? 2 : 1;
      EXPECT_EQ(Param::Int(Param::Telescope_type), kept) << "the interface in force";
      EXPECT_EQ(Param::Int(Param::Lx200_type), 2) << "the controller type of the opening";
      expectShown(kept == 2 ? 1 : 0, "after leaving");
      // Controller types count from 1 and the buttons from 0, so the stored 2 is button 1.
      EXPECT_TRUE(dlg->optTelescopeControllerType[1]->isChecked());
      // The next opening shows the interface in force.
      Open();
      expectShown(kept == 2 ? 1 : 0, "opened again");
      dlg->CancelClick();
      Settle();
    }
  }
  System::SetMessageSink(&sink);
}

TEST_F(ThcOptionsTest, TraceFileReopenedAtOkWhenItsPathChanged) {
  const QString first = dir.filePath(QStringLiteral("a.dbg")), second = dir.filePath(QStringLiteral("b.dbg"));
  Param::Txt(Param::Thc_debug_trace_file) = first;
  Param::Int(Param::Thc_debug_trace_in_file) = 1;
  Telescope::OpenTraceFile();
  Open();
  // The browser is handed the path in force, here the file that is being traced to.
  host.chooseTraceFile = [&](const QString& current) {
    EXPECT_EQ(current, first);
    return second;
  };
  dlg->TraceBrowseClick();
  EXPECT_EQ(Param::Txt(Param::Thc_debug_trace_file), second);
  // Browse stores the new path at once, but the file itself is not created before OK.
  EXPECT_FALSE(QFile::exists(second));
  dlg->OkClick();
  Settle();
  EXPECT_TRUE(QFile::exists(second));
  EXPECT_EQ(TelescopeState().TraceFileNumber, 1);
  // A cancelled browser changes nothing.
  Open();
  // An empty path stands for a cancelled browser and must not replace the one shown.
  host.chooseTraceFile = [](const QString&) { return QString(); };
  dlg->TraceBrowseClick();
  EXPECT_EQ(dlg->txtOptionsDebugFile->text(), second);
}

TEST_F(ThcOptionsTest, TabStopsFollowTheTabShown) {
  Open();
  // Tab 4 carries the interval fields, while the alpha box sits on another tab and must drop out
  // of the tab order. OK lies outside the tabs and keeps its focus policy.
  dlg->SSTabThcOptions->setCurrentIndex(4);
  EXPECT_EQ(dlg->txtOptionsTimerValueTds->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(dlg->chkOptionsInvAlpha->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(dlg->cmdOptionsOK->focusPolicy(), Qt::StrongFocus);
}

TEST_F(ThcOptionsTest, Screenshots) {
  Open();
  dlg->resize(520, 420);
  // The first tab and the one with the interval fields are saved as separate pictures.
  for (int tab : {0, 4}) {
    dlg->SSTabThcOptions->setCurrentIndex(tab);
    const QString path = QStringLiteral(KIVRA_BUILD_DIR "/fmThcOptions_tab%1.png").arg(tab);
    EXPECT_TRUE(dlg->grab().save(path));
  }
}

}  // namespace
}  // namespace telescope_test
