// The serial driver against a simulated mount on a pseudo-terminal, through
// the program's own serial layer: connections, timed sequences, setup
// exchanges and the mended faults.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "support/TelescopeTestSupport.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcSwing.h"

namespace telescope_test {
namespace {

using Telescope::TelescopeState;

// Runs the driver against a simulated mount, on a clock that moves only as the tests and the
// driver's waits let it pass. A test connects, queues commands, runs the queue tick by tick and
// then looks at the mount, the telescope state or the recorded message boxes. Commands mostly just
// fill the queue, so the mount shows no effect until ticks have run. Tests that loop over cases
// restore the default parameters and the driver's flags before connecting anew, because both
// outlive a connection.
class AgainstMount : public TelescopeTest {
 protected:
  // One tick of the queue and one period of the default 100 ms.
  void Tick() {
    // The time passes after the action, so a text sent in this tick has 100 ms to be answered
    // before the next tick looks for the reply.
    Lx200TDS::RunActionQueueTick();
    clock.Pass(100);
  }
  // Ticks until the queue is empty; the number of ticks taken.
  int TicksToEmpty(int limit = 40) {
    int n = 0;
    // The limit keeps a queue that does not run empty from hanging the test: the function then
    // returns the limit, and a comparison with the expected count fails.
    while (Lx200TDS::IsActionQueueEmpty() == 0 && n < limit) {
      Tick();
      ++n;
    }
    return n;
  }
  void Connect(MountKind kind, bool native = false) {
    // Set before the connection is opened, because the mode decides which handshake is sent. This
    // also overrides the mode that ApplyDefaults left.
    Param::Int(Param::Audecom_mode) = native ? 1 : 2;
    UseMount(kind);
    // A failed ASSERT in a helper ends only the helper; the calling test goes on.
    ASSERT_EQ(LX200::ExecuteCommand(1101, {}), 1);
    // The ticks are injected by the tests.
    Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
  }
  // Looks at everything the mount received since it was set up, the handshake included. For what
  // one step sent, use Mark and Since.
  bool Contains(const std::string& text) const { return mount->Count(text) > 0; }
  // An AudeCom swing under way with the mount just past the pole, both axes
  // running (fresh settings and connection).
  void SwingPastThePoleUnderWay() {
    Param::ApplyDefaults();
    LX200::ResetFlags();
    Connect(MountKind::AudeCom);
    Param::Int(Param::Thc_swing_on) = 1;
    auto& t = TelescopeState();
    // Done after connecting, and it wipes the whole state, so the connection flag has to be set
    // again by hand in the next line.
    t = {};
    t.Connected = -1;
    t.PierSideKnown = -1;
    // 3 is a swing under way; the tests expect 0 once it has ended.
    t.SwingState = 3;
    t.SwingDirection = 2;
    t.RightAscensionRad = M_PI / 3;
    // About 1.1 degrees beyond 90. Only the driver's state is placed there; the simulated mount's
    // own coordinates are not touched.
    t.DeclinationRad = M_PI / 2 + 0.02;  // past the pole
    t.SwingTargetRA = M_PI / 3;
    t.SwingTargetDec = M_PI / 4;
    // Dates the position to the present of the test clock, as if the mount had just reported it.
    t.PositionReplyMs = clock.now;
    // Alpha- and Delta+ at the moving speed. The two calls only queue their texts; the ticks that
    // follow set the axes running.
    Telescope::ExecuteCommand(5, 1, 8);
    Telescope::ExecuteCommand(2, 1, 8);
    TicksToEmpty();
  }
};

struct ConnectionCase {
  const char* name;
  MountKind kind;
  bool native;
  // The form the mount starts in, not the one it is expected to end in.
  bool longFormat;
  bool silent;
  std::vector<std::string> handshake;  // the texts the mount received
};

TEST_F(AgainstMount, EachControllerConnectsWithItsHandshake) {
  // The short form is recognised from the reply to the position query, and only then is #:U# sent.
  // The silent native AudeCom connects all the same, unlike a silent LX200.
  const ConnectionCase cases[] = {
      {"LX200 in the long form", MountKind::Lx200, false, true, false, {"\x06", "#:GD#"}},
      {"LX200 in the short form gets #:U# once", MountKind::Lx200, false, false, false, {"\x06", "#:GD#", "#:U#"}},
      {"Skysensor 2000 PC", MountKind::Skysensor, false, true, false, {"\x06", "#:GD#"}},
      {"AudeCom LX200 mode, long form", MountKind::AudeCom, false, true, false, {"z", "x", "#:GR#"}},
      {"AudeCom LX200 mode, short form", MountKind::AudeCom, false, false, false, {"z", "x", "#:GR#", "#:U#"}},
      {"AudeCom native, silent", MountKind::AudeCom, true, true, true, {"z", "#:Lx#", "E", "l200", "p"}},
  };
  for (const ConnectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    LX200::ResetFlags();
    Param::Int(Param::Audecom_mode) = c.native ? 1 : 2;
    // The mount's behaviour has to be set before command 1101, since the whole handshake takes
    // place inside that call.
    SimulatedMount& m = UseMount(c.kind);
    m.longFormat = c.longFormat;
    m.silent = c.silent;
    // Not done through Connect, which would switch off the tmrSystemGetPos timer that is checked
    // below.
    EXPECT_EQ(LX200::ExecuteCommand(1101, {}), 1);
    // The whole list is compared, so a repeated text fails too. That matters for #:U#, which
    // toggles the precision: a second one would bring the short form back.
    EXPECT_EQ(m.received, c.handshake);
    EXPECT_TRUE(m.longFormat) << "the controller ends in the long form";
    EXPECT_EQ(LX200::SerialConnected(), -1);
    EXPECT_EQ(LX200::SerialConnecting(), 0);
    EXPECT_TRUE(Telescope::Thc().tmrTDS.Enabled());
    EXPECT_TRUE(Telescope::Thc().tmrSystemGetPos.Enabled());
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(LX200::ExecuteCommand(1102, {}), 1);
    EXPECT_FALSE(Telescope::Thc().Port().IsOpen());
    EXPECT_FALSE(Telescope::Thc().tmrTDS.Enabled());
  }
}

TEST_F(AgainstMount, ASilentLx200FailsTheConnection) {
  SimulatedMount& m = UseMount(MountKind::Lx200);
  m.silent = true;
  int nice = 0;
  WatchNice(nice);
  EXPECT_EQ(LX200::ExecuteCommand(1101, {}), 0);
  EXPECT_EQ(nice, 0) << "no connection, no raised priority";
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5178) + QStringLiteral("\r\n") + Messages::Text(5179));
  EXPECT_EQ(LX200::SerialConnected(), 0);
  EXPECT_EQ(LX200::SerialConnecting(), 0);
  EXPECT_TRUE(Telescope::Thc().Port().IsOpen()) << "the caller closes it";
  // The result is 0 because there was no connection to end, yet the port left open by the failed
  // attempt is closed.
  EXPECT_EQ(LX200::ExecuteCommand(1102, {}), 0);
  EXPECT_FALSE(Telescope::Thc().Port().IsOpen());
  EXPECT_EQ(LX200::ExecuteCommand(4, {1, 8}), 0) << "nothing is sent without the connection";
}

TEST_F(AgainstMount, ASecondOpeningDuringTheHandshakeSendsNothing) {
  SimulatedMount& m = UseMount(MountKind::Lx200);
  m.replyDelayMs = 1000;  // the ACK is answered late
  // -5 is neither of the results 0 and 1, so it marks that the inner call has not been made yet.
  int16_t inner = -5;
  // Runs while the driver waits for the late answer. The second opening therefore arrives in the
  // middle of the first, as it could from a user's click.
  clock.onEvents = [&] {
    if (inner == -5 && LX200::SerialConnecting() == -1) inner = LX200::ExecuteCommand(1101, {});
  };
  EXPECT_EQ(LX200::ExecuteCommand(1101, {}), 1);
  // The hook refers to local variables of this test and must not outlive them.
  clock.onEvents = nullptr;
  EXPECT_EQ(inner, 1);
  // A single ACK shows that the inner call returned 1 without starting a handshake of its own.
  EXPECT_EQ(m.Count("\x06"), 1);
  // Opening an open port changes nothing.
  const size_t mark = m.Mark();
  LX200::OpenConnection();
  EXPECT_TRUE(m.Since(mark).empty());
  EXPECT_EQ(LX200::SerialConnected(), -1);
}

TEST_F(AgainstMount, RepliesThatDoNotComeEndTheirWaitsOnTime) {
  struct WaitCase {
    const char* name;
    MountKind kind;
    int64_t waited;  // milliseconds of the reply wait
  };
  // The wait depends on the controller: 50 ms for an LX200, 200 ms for a Skysensor.
  const WaitCase cases[] = {{"LX200", MountKind::Lx200, 50}, {"Skysensor 2000 PC", MountKind::Skysensor, 200}};
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    LX200::ResetFlags();
    Connect(c.kind);
    // Silenced only after connecting, because a silent LX200 would not connect.
    mount->silent = true;
    const int64_t start = clock.now;
    EXPECT_EQ(LX200::ReadReply(0), QString());
    EXPECT_GE(clock.now - start, c.waited);
    // Two milliseconds of slack, so an LX200 wait must end between 50 and 52 ms.
    EXPECT_LE(clock.now - start, c.waited + 2);
  }
}

TEST_F(AgainstMount, AnAudeComWithTheSwingAsksForTheDeltaDirection) {
  // Set before connecting, because the question is raised during the connection.
  Param::Int(Param::Thc_swing_on) = 1;
  Connect(MountKind::AudeCom);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(5490));
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5489));
  // Checks the wording itself. The comparison by number above would also hold if the message table
  // returned a wrong text.
  EXPECT_TRUE(sink.boxes[0].text.endsWith(QStringLiteral("* Telescope East - red LED")));
}

// A swing past the pole with an AudeCom: the axes stop, then a box with OK
// and Cancel asks the user to reverse the Delta axis by hand. Cancel ends
// the swing with the mount at rest; OK calibrates on the turned-over place
// and the axes run on.
TEST_F(AgainstMount, TheAudeComReversalBoxAnswersOkOrCancel) {
  const struct {
    const char* name;
    System::Answer answer;
  } cases[] = {{"Cancel", System::Answer::Cancel}, {"OK", System::Answer::Ok}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwingPastThePoleUnderWay();
    auto& t = TelescopeState();
    // Without both axes running at the start, finding the mount at rest later would prove nothing.
    ASSERT_TRUE(mount->ra.moving && mount->dec.moving);
    // Connecting an AudeCom with the swing on has already shown a box of its own, which must not
    // be counted here.
    sink.boxes.clear();
    sink.answer = c.answer;
    bool movingUnderTheBox = false;
    // A failed ASSERT leaves the test at once. The destructor still removes the hook, which refers
    // to locals of this loop, and restores the default answer.
    struct Forget {
      RecordingSink& sink;
      ~Forget() {
        sink.onShow = {};
        sink.answer = System::Answer::Ok;
      }
    } forget{sink};
    sink.onShow = [&](const System::MessageBox&) {
      // A modal box runs the event loop: the queue's timer sends what waits.
      TicksToEmpty();
      mount->Pump();
      movingUnderTheBox = mount->AnyMotion();
    };
    // Only texts after this point count as sent by the supervision and by the answer.
    const size_t mark = mount->Mark();
    // The box is raised inside this call, so the hook has run and the answer has been taken when
    // it returns. What the answer led to may still be queued, hence the ticks afterwards.
    Telescope::SwingSupervision(M_PI / 2);
    TicksToEmpty();
    mount->Pump();
    sink.onShow = {};
    sink.answer = System::Answer::Ok;
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].title, Messages::Text(5448));
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(5455) + QStringLiteral("\r\n") + Messages::Text(5456));
    EXPECT_EQ(sink.boxes[0].buttons, System::Buttons::OkCancel);
    EXPECT_FALSE(movingUnderTheBox) << "the axes stop before the box";
    const auto sent = mount->Since(mark);
    const bool synchronised = std::find(sent.begin(), sent.end(), std::string("#:CM#")) != sent.end();
    if (c.answer == System::Answer::Cancel) {
      EXPECT_EQ(t.SwingState, 0);
      EXPECT_FALSE(synchronised);
      EXPECT_FALSE(mount->AnyMotion());
    } else {
      EXPECT_EQ(t.SwingState, 3);
      EXPECT_TRUE(synchronised) << "calibrated on the turned-over place";
      EXPECT_TRUE(mount->ra.moving && mount->dec.moving) << "the swing runs on";
      // The OK case leaves both axes running, so the swing is stopped here and the stop checked as
      // well.
      Telescope::EmergencyStop();
      TicksToEmpty();
      mount->Pump();
      EXPECT_FALSE(mount->AnyMotion());
    }
  }
}

// The same box as the program shows it (its own QMessageBox, not the test's
// sink), answered as a user would: the OK button, the Cancel button, or Esc.
// The box offers exactly OK and Cancel, Esc is Cancel, and the mount is at
// rest while it is up.
TEST_F(AgainstMount, TheShownReversalBoxIsAnsweredByItsButtonsAndEsc) {
  const struct {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    bool ok;
  } cases[] = {
      {"the OK button", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton); }, true},
      {"the Cancel button", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Cancel), Qt::LeftButton); },
       false},
      {"Esc", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwingPastThePoleUnderWay();
    auto& t = TelescopeState();
    ASSERT_TRUE(mount->ra.moving && mount->dec.moving);
    // The box is found once it is up and the event loop of its exec runs.
    QString title, text;
    QMessageBox::StandardButtons buttons;
    // These pointers are only compared after the box has closed, not followed. Everything else
    // needed from the box is copied while it is up.
    QAbstractButton *defaultButton = nullptr, *escapeButton = nullptr, *okButton = nullptr, *cancelButton = nullptr;
    bool seen = false, movingUnderTheBox = false;
    // The box blocks in its own event loop, so the test can reach it only from a timer that this
    // loop serves.
    QTimer finder;
    finder.setInterval(10);
    QObject::connect(&finder, &QTimer::timeout, [&] {
      // Gives null while no modal window is up or when it is not a QMessageBox; the timer then
      // simply tries again 10 ms later.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      finder.stop();
      seen = true;
      title = box->windowTitle();
      text = box->text();
      buttons = box->standardButtons();
      defaultButton = box->defaultButton();
      escapeButton = box->escapeButton();
      okButton = box->button(QMessageBox::Ok);
      cancelButton = box->button(QMessageBox::Cancel);
      // Sends the stops already queued, so that the motion is judged while the box is still
      // unanswered.
      TicksToEmpty();
      mount->Pump();
      movingUnderTheBox = mount->AnyMotion();
      // Comes last, because the answer closes the box.
      c.answer(*box);
    });
    finder.start();
    // Switched only now, so that the question asked while connecting still goes to the recording
    // sink instead of blocking the test.
    System::MessageSink* recording = System::SetMessageSink(nullptr);  // the program's own boxes
    const size_t mark = mount->Mark();
    Telescope::SwingSupervision(M_PI / 2);
    // Put back before the first ASSERT, so that a failure cannot leave later boxes waiting for a
    // user.
    System::SetMessageSink(recording);
    // If no box came up, the timer is still running and would refer to locals that are about to
    // go.
    finder.stop();
    TicksToEmpty();
    mount->Pump();
    ASSERT_TRUE(seen) << "the box was shown";
    EXPECT_EQ(title, Messages::Text(5448));
    EXPECT_EQ(text, Messages::Text(5455) + QStringLiteral("\r\n") + Messages::Text(5456));
    EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(defaultButton, okButton);
    EXPECT_EQ(escapeButton, cancelButton);
    EXPECT_FALSE(movingUnderTheBox) << "the axes stop before the box";
    const auto sent = mount->Since(mark);
    const bool synchronised = std::find(sent.begin(), sent.end(), std::string("#:CM#")) != sent.end();
    EXPECT_EQ(synchronised, c.ok);
    if (c.ok) {
      EXPECT_EQ(t.SwingState, 3);
      EXPECT_TRUE(mount->ra.moving && mount->dec.moving) << "the swing runs on";
      Telescope::EmergencyStop();
      TicksToEmpty();
      mount->Pump();
    } else {
      EXPECT_EQ(t.SwingState, 0);
    }
    EXPECT_FALSE(mount->AnyMotion());
  }
}

TEST_F(AgainstMount, ADeviceThatCannotBeOpenedGivesTheComMessage) {
  UseMount(MountKind::Lx200);
  // A plain file exists and can be opened but is no terminal, which gives a different cause (5933)
  // from a missing device (5932).
  const QString plainFile = dir.filePath(QStringLiteral("not-a-tty"));
  QFile f(plainFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  int nice = 0;
  WatchNice(nice);
  const struct {
    QString device;
    int16_t cause;
  } cases[] = {{dir.filePath(QStringLiteral("missing")), 5932}, {plainFile, 5933}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.toStdString());
    sink.boxes.clear();
    // Points COM1: to the row's device in place of the mount's. The command is the same for both
    // rows; only this table entry makes it fail.
    store->SetValue(platform::registry::Hive::LocalMachine, platform::serial::kPortTableKey,
                    {"COM1:", platform::registry::kTypeString, c.device.toStdString()});
    EXPECT_EQ(LX200::ExecuteCommand(1101, {}), 0);
    ASSERT_EQ(sink.boxes.size(), 1u);
    // The device and the cause follow the port.
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(5178) + QStringLiteral("\r\n") + Messages::Text(5180) +
                                      QStringLiteral("1\r\n") + Messages::Text(5931) + QLatin1Char(' ') + c.device +
                                      QStringLiteral(": ") + Messages::Text(c.cause));
    EXPECT_EQ(LX200::SerialConnected(), 0);
    EXPECT_EQ(nice, 0) << "the priority given back";
  }
}

TEST_F(AgainstMount, APositionIsCompleteFiveTicksAfterTheFirst) {
  for (MountKind kind : {MountKind::Lx200, MountKind::Skysensor, MountKind::AudeCom}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Param::ApplyDefaults();
    LX200::ResetFlags();
    // Cleared so that the zeros expected in the early ticks are not values left by the previous
    // controller.
    TelescopeState() = {};
    Connect(kind);
    mount->raSeconds = 12 * 3600 + 34 * 60 + 56;
    mount->decArcsec = -(12 * 3600 + 30 * 60 + 15);
    Telescope::Thc().PositionTick();
    // Switched off again after the request made by hand, so that no second request joins the queue
    // and shifts the ticks.
    Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
    for (int tick = 1; tick <= 5; ++tick) {
      Tick();
      SCOPED_TRACE(tick);
      // The right ascension query is sent in tick 1 and stored in tick 3. The declination query
      // goes out in that same tick 3 through the chain and is stored in tick 5.
      EXPECT_EQ(TelescopeState().RightAscensionH, tick >= 3 ? 12 : 0);
      EXPECT_EQ(TelescopeState().DeclinationD, tick >= 5 ? 12 : 0);
    }
    EXPECT_EQ(TelescopeState().RightAscensionM, 34);
    EXPECT_EQ(TelescopeState().RightAscensionS, 56);
    EXPECT_EQ(TelescopeState().DeclinationNegative, 1);
    EXPECT_EQ(TelescopeState().DeclinationS, 15);
    EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
  }
}

TEST_F(AgainstMount, NativePositionsAndTheFocus) {
  Connect(MountKind::AudeCom, true);
  mount->raSeconds = 1 * 3600 + 2 * 60 + 3;
  mount->decArcsec = -(4 * 3600 + 5 * 60 + 6);
  mount->focus = 1500;
  Telescope::Thc().PositionTick();
  Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
  TicksToEmpty();
  EXPECT_EQ(TelescopeState().RightAscensionH, 1);
  EXPECT_EQ(TelescopeState().RightAscensionS, 3);
  EXPECT_EQ(TelescopeState().DeclinationNegative, 1);
  EXPECT_EQ(TelescopeState().DeclinationD, 4);
  EXPECT_EQ(TelescopeState().DeclinationS, 6);
  // In the native mode a position request also brings the focus, with no separate command.
  EXPECT_EQ(TelescopeState().FocusPosition, 1500);
}

struct TimedCase {
  const char* name;
  bool native;
  int16_t code;
  int ticks;
};

TEST_F(AgainstMount, SlewsAndCalibrationsTakeTheirTicks) {
  // Counted from the chain flags: a slew has nine groups of actions that end without a chain or
  // with the queue. The native form has no #:MS#, and the wait moves into the seventh tick, which
  // saves one. A calibration needs one tick more than a slew because of the extra action 2 after
  // its last wait.
  const TimedCase cases[] = {
      {"slew", false, 1401, 9},
      {"slew, native", true, 1401, 8},
      {"calibration", false, 1001, 10},
      {"calibration, native", true, 1001, 9},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    LX200::ResetFlags();
    Connect(c.native ? MountKind::AudeCom : MountKind::Lx200, c.native);
    using namespace Param;
    // Slew and calibration read separate parameters. Both get the same target, so one set of
    // checks serves either code.
    Int(Slew_alpha_h) = Int(Thc_calibr_alpha_h) = 6;
    Int(Slew_delta_d) = Int(Thc_calibr_delta_d) = -10;
    Telescope::ExecuteCommand(c.code, 1, -1);
    EXPECT_EQ(TicksToEmpty(), c.ticks);
    // Connect switched this timer off, so finding it on shows that the sequence itself turned it
    // on at its end.
    EXPECT_TRUE(Telescope::Thc().tmrSystemGetPos.Enabled()) << "the requests run again";
    EXPECT_DOUBLE_EQ(mount->targetRaSeconds, 6 * 3600.0);
    EXPECT_DOUBLE_EQ(mount->targetDecArcsec, -10 * 3600.0);
    if (c.code == 1401) {
      EXPECT_TRUE(mount->slewing);
    } else {
      EXPECT_DOUBLE_EQ(mount->raSeconds, 6 * 3600.0) << "synchronised";
    }
    EXPECT_TRUE(sink.boxes.empty());
  }
}

TEST_F(AgainstMount, SlewRefusalsReachTheUser) {
  Connect(MountKind::Lx200);
  // The coordinates are accepted here and only the slew itself is refused, which gives a message
  // of its own.
  mount->slewAnswer = '1';
  Telescope::ExecuteCommand(1401, 1, -1);
  TicksToEmpty();
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5178) + QStringLiteral("\r\n") + Messages::Text(5183)});
  EXPECT_FALSE(mount->slewing);
  sink.boxes.clear();
  mount->refuseCoordinates = true;
  const size_t mark = mount->Mark();
  Telescope::ExecuteCommand(1401, 1, -1);
  // Tick 1 prepares, tick 2 sends the right ascension, tick 3 waits, and tick 4 reads the refusal
  // and runs through to the end. Compare the nine ticks of a full slew.
  EXPECT_EQ(TicksToEmpty(), 4) << "skipped to the marker in the fourth tick";
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5178) + QStringLiteral("\r\n") + Messages::Text(5181)});
  // Neither the declination nor #:MS# may follow a refused right ascension, or the mount would
  // move to a mixed target.
  EXPECT_EQ(mount->Since(mark), std::vector<std::string>{"#:Sr 00:00:00#"});
  EXPECT_TRUE(Telescope::Thc().tmrSystemGetPos.Enabled());
}

TEST_F(AgainstMount, FaultyPositionRepliesLeaveTheStateUnchanged) {
  struct Fault {
    const char* name;
    std::function<void(SimulatedMount&)> inject;
  };
  const Fault faults[] = {
      {"silence", [](SimulatedMount& m) { m.silent = true; }},
      {"garbled digits", [](SimulatedMount& m) { m.garbled = true; }},
      {"half a reply in time", [](SimulatedMount& m) { m.partialReplies = true; }},
      {"too late", [](SimulatedMount& m) { m.replyDelayMs = 250; }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    Param::ApplyDefaults();
    LX200::ResetFlags();
    Connect(MountKind::Lx200);
    TelescopeState() = {};
    // Known values that a stored reply would replace.
    TelescopeState().RightAscensionH = 3;
    TelescopeState().DeclinationD = 4;
    // Injected after connecting, since the handshake needs proper answers.
    f.inject(*mount);
    Telescope::Thc().PositionTick();
    Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
    TicksToEmpty();
    EXPECT_EQ(TelescopeState().RightAscensionH, 3);
    EXPECT_EQ(TelescopeState().DeclinationD, 4);
    // -1000 is what the reset state holds, so no angle was calculated from the faulty reply.
    EXPECT_EQ(TelescopeState().RightAscensionRad, -1000);
    EXPECT_EQ(TelescopeState().DeclinationRad, -1000);
    EXPECT_EQ(TelescopeState().HourAngleH, 0);
  }
}

TEST_F(AgainstMount, AStopQueuedBeforeTheDisconnectionReachesTheMount) {
  Connect(MountKind::Lx200);
  Telescope::ExecuteCommand(4, 1, 8);
  TicksToEmpty();
  ASSERT_TRUE(mount->ra.moving);
  Telescope::ExecuteCommand(4, 0, 8);
  Telescope::Thc().PositionTick();  // queries queued too; they need not go out
  // No tick runs between the stop and this command, so the disconnection itself has to send the
  // waiting stop before it closes the port.
  EXPECT_EQ(LX200::ExecuteCommand(1102, {}), 1);
  EXPECT_FALSE(mount->AnyMotion());
  EXPECT_FALSE(Telescope::Thc().Port().IsOpen());
  EXPECT_FALSE(Telescope::Thc().tmrSystemGetPos.Enabled());
  EXPECT_FALSE(Telescope::Thc().tmrTDS.Enabled());
}

TEST_F(AgainstMount, AStopGoesOutThroughAFullQueue) {
  Connect(MountKind::Lx200);
  // A query takes five actions, so 51 of them fill 255 places and the single action after them the
  // last one, index 255.
  for (int i = 0; i < 51; ++i) Telescope::ExecuteCommand(301, -1, -1);
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  ASSERT_EQ(Lx200TDS::LastIndex(), 255);
  Telescope::ExecuteCommand(1, 0, -1);  // tracking off
  // The slew is refused as a whole when there is no room, while the stop before it still gets
  // through.
  EXPECT_EQ(LX200::ExecuteCommand(1401, {1, -1}), 0);
  // The chained queries need about two ticks each, far beyond the default limit of 40.
  TicksToEmpty(400);
  EXPECT_TRUE(Contains("#:Qw#"));
  EXPECT_FALSE(Contains("#:MS#"));
}

TEST_F(AgainstMount, SetupQueriesStoreOnlyWholeValidReplies) {
  struct QueryCase {
    const char* name;
    MountKind kind;
    const char* command;
    const char* reply;
    std::function<bool()> check;
  };
  // The reference stays valid when the loop resets the state, because that assigns to the same
  // object. The checks in the table rely on this.
  auto& r = TelescopeState().SetupReadings;
  // Readings hold west as sign 1 and east as -1. An LX200 counts eastwards, so 358*30 is 360 -
  // 358.5 = 1.5 degrees west, stored as 1 and 30. The Skysensor's zone is turned round, and the
  // year stays at its two digits, 4.
  const QueryCase cases[] = {
      {"west longitude", MountKind::Lx200, "Gg", "358*30#",
       [&] { return r.longitude.sign == 1 && r.longitude.degrees == 1 && r.longitude.minutes == 30; }},
      {"east longitude", MountKind::Lx200, "Gg", "002*23#",
       [&] { return r.longitude.sign == -1 && r.longitude.degrees == 2 && r.longitude.minutes == 23; }},
      {"AudeCom longitude", MountKind::AudeCom, "Gg", "-002*23#",
       [&] { return r.longitude.sign == -1 && r.longitude.degrees == 2 && r.longitude.minutes == 23; }},
      {"zone", MountKind::Lx200, "GG", "+01.0#", [&] { return r.timeZone == 1.0f; }},
      {"zone, Skysensor", MountKind::Skysensor, "GG", "+01.0#", [&] { return r.timeZone == -1.0f; }},
      {"zone, short", MountKind::Lx200, "GG", "-05#", [&] { return r.timeZone == -5.0f; }},
      {"azimuth with seconds", MountKind::Lx200, "GZ", "180*30:15#",
       [&] { return r.azimuth.degrees == 180 && r.azimuth.minutes == 30 && r.azimuth.seconds == 15; }},
      {"azimuth without seconds", MountKind::Lx200, "GZ", "180*30#",
       [&] { return r.azimuth.degrees == 180 && r.azimuth.minutes == 30 && r.azimuth.seconds == 0; }},
      {"altitude below", MountKind::Lx200, "GA", "-05*10:20#",
       [&] { return r.altitude.sign == -1 && r.altitude.degrees == 5 && r.altitude.seconds == 20; }},
      {"date", MountKind::Lx200, "GC", "03/07/04#",
       [&] { return r.date.month == 3 && r.date.day == 7 && r.date.year == 4; }},
      {"latitude", MountKind::Lx200, "Gt", "-33*52#",
       [&] { return r.latitude.sign == -1 && r.latitude.degrees == 33 && r.latitude.minutes == 52; }},
  };
  const std::map<std::string, int16_t> codes{{"GC", 501}, {"GL", 502}, {"GS", 503}, {"Gt", 504},
                                             {"Gg", 505}, {"GG", 506}, {"GZ", 507}, {"GA", 508}};
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    LX200::ResetFlags();
    Connect(c.kind);
    TelescopeState() = {};
    mount->setupReplies[c.command] = c.reply;
    EXPECT_EQ(LX200::ExecuteCommand(codes.at(c.command), {0, 0}), 1);
    EXPECT_TRUE(c.check());
    // A garbled or empty reply afterwards keeps what was stored.
    const auto kept = TelescopeState().SetupReadings;
    // In turn: no reply, a letter among the digits, numbers out of range, and a letter in a zone.
    // The same check must still hold after each of them.
    for (const char* bad : {"", "3x8*30#", "999*99#", "+0a.0#"}) {
      mount->setupReplies[c.command] = bad;
      LX200::ExecuteCommand(codes.at(c.command), {0, 0});
      EXPECT_TRUE(c.check()) << bad;
    }
    (void)kept;
  }
}

TEST_F(AgainstMount, SetupWritesReportRefusalsAndSilence) {
  Connect(MountKind::Lx200);
  // In the order day, month, year, hour, minute, second, as the texts below show.
  TelescopeState().SetupValues = {7, 3, 2004, 21, 5, 9};
  EXPECT_EQ(LX200::ExecuteCommand(601, {0, 0}), 1);
  EXPECT_TRUE(Contains("#:SC03/07/04#"));
  EXPECT_EQ(LX200::ExecuteCommand(602, {0, 0}), 1);
  EXPECT_TRUE(Contains("#:SL21:05:09#"));
  EXPECT_EQ(LX200::ExecuteCommand(603, {0, 0}), 1);
  EXPECT_TRUE(Contains("#:St+48*50#"));
  EXPECT_TRUE(Contains("#:Sg002*23#"));
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(Telescope::Thc().tmrSystemGetPos.Enabled()) << "a write leaves the requests on";
  // An unanswered date is not an accepted one.
  mount->unanswered = {"SC"};
  EXPECT_EQ(LX200::ExecuteCommand(601, {0, 0}), 0);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5359) + QStringLiteral("\r\n03/07/04"));
  sink.boxes.clear();
  mount->unanswered.clear();
  mount->refuseSetup = true;
  EXPECT_EQ(LX200::ExecuteCommand(603, {0, 0}), 0);
  // Command 603 writes latitude and longitude. Two messages show that the longitude is still tried
  // after the latitude was refused.
  EXPECT_EQ(sink.Texts(), (QStringList{Messages::Text(5365), Messages::Text(5366)}));
  sink.boxes.clear();
  EXPECT_EQ(LX200::ExecuteCommand(604, {0, 0}), 0);
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5367)});
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

TEST_F(AgainstMount, ShortFormRepliesAreReadWhenTheyCome) {
  // Connecting would turn a short form into the long one, so the mount is switched back only
  // afterwards.
  Connect(MountKind::Lx200);
  // The controller fell back to its low precision after the connection.
  mount->longFormat = false;
  // The short form gives tenths of a minute, and 54 seconds are exactly 0.9. A value that is no
  // multiple of six would not come back unchanged.
  mount->raSeconds = 12 * 3600 + 34 * 60 + 54;  // "12:34.9#"
  mount->decArcsec = -(12 * 3600 + 30 * 60);    // "-12*30#"
  Telescope::Thc().PositionTick();
  Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
  TicksToEmpty();
  EXPECT_EQ(TelescopeState().RightAscensionH, 12);
  EXPECT_EQ(TelescopeState().RightAscensionM, 34);
  EXPECT_EQ(TelescopeState().RightAscensionS, 54);
  EXPECT_EQ(TelescopeState().DeclinationNegative, 1);
  EXPECT_EQ(TelescopeState().DeclinationD, 12);
  EXPECT_EQ(TelescopeState().DeclinationM, 30);
  EXPECT_EQ(TelescopeState().DeclinationS, 0);
}

TEST_F(AgainstMount, ACalibrationWithARefusedCoordinateNeverSynchronises) {
  struct Case {
    const char* name;
    std::function<void(SimulatedMount&)> inject;
    int16_t message;
  };
  // Refusing both coordinates gives only the right ascension message, 5333, because the sequence
  // ends at the first failure. 5334 needs an accepted right ascension.
  const Case cases[] = {
      {"both refused", [](SimulatedMount& m) { m.refuseCoordinates = true; }, 5333},
      {"right ascension unanswered", [](SimulatedMount& m) { m.unanswered = {"Sr"}; }, 5333},
      {"declination unanswered", [](SimulatedMount& m) { m.unanswered = {"Sd"}; }, 5334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    LX200::ResetFlags();
    sink.boxes.clear();
    Connect(MountKind::Lx200);
    Param::Int(Param::Thc_calibr_alpha_h) = 6;
    Param::Int(Param::Thc_calibr_delta_d) = -10;
    // Taken after connecting and before the calibration, as the position that must remain. A
    // wrongly sent #:CM# would move it to the target.
    const double ra = mount->raSeconds, dec = mount->decArcsec;
    c.inject(*mount);
    Telescope::ExecuteCommand(1001, 1, -1);
    TicksToEmpty();
    EXPECT_FALSE(Contains("#:CM#"));
    EXPECT_DOUBLE_EQ(mount->raSeconds, ra) << "the mount's model untouched";
    EXPECT_DOUBLE_EQ(mount->decArcsec, dec);
    // Exactly one message is allowed, so the boxes of the previous row are cleared above.
    EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(c.message)});
    EXPECT_TRUE(Telescope::Thc().tmrSystemGetPos.Enabled()) << "the requests run again";
  }
}

}  // namespace
}  // namespace telescope_test
