// The hand controller against a simulated mount: connection, the display
// following the mount, the pad at its three rates, slews, the emergency stop
// and letting go of the telescope (disconnect, quit).
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "settings/ToolWindows.h"
#include "settings/WindowOwner.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmThc.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using namespace Telescope;

class ThcAgainstMount : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    testsupport::ThcStandIn::RemoveAll();
    testsupport::SwingStandIn::RemoveAll();
    Param::Int(Param::Telescope_type) = 1;
    UseMount(MountKind::Lx200);
    w = std::make_unique<fmThc>();
    w->FormLoad();
    w->cmdConnectClick();
    ASSERT_EQ(TelescopeState().Connected, -1);
    // The ticks are injected by the tests.
    Thc().tmrSystemGetPos.SetEnabled(false);
    Thc().tmrClock.SetEnabled(false);
  }
  void TearDown() override {
    if (TelescopeState().Connected != 0) w->cmdDisconnectClick();
    w.reset();
    Global::ToolWindowLoadedFlags() = {};
    testsupport::ThcStandIn::RemoveAll();
    testsupport::SwingStandIn::RemoveAll();
    TelescopeTest::TearDown();
  }
  void Drain() {
    for (int n = 0; n < 60 && Lx200TDS::IsActionQueueEmpty() == 0; ++n) {
      Lx200TDS::RunActionQueueTick();
      clock.Pass(100);
    }
  }
  // A row that lost the mount leaves it: the next one gets a fresh one.
  void ConnectUnlessConnected() {
    if (TelescopeState().Connected != 0) return;
    UseMount(MountKind::Lx200);
    w->cmdConnectClick();
    Thc().tmrSystemGetPos.SetEnabled(false);
  }
  // Eight seconds of position ticks, one every 500 ms: past the contact watch.
  void TicksPastTheContactWatch() {
    for (int i = 0; i < 16; ++i) {
      Thc().PositionTick();
      Drain();
      clock.Pass(500);
    }
  }
  // Two position ticks: the second shows the answers to the first.
  void Refresh() {
    for (int i = 0; i < 2; ++i) {
      Thc().PositionTick();
      Drain();
    }
  }
  std::unique_ptr<fmThc> w;
};

TEST_F(ThcAgainstMount, DisplayFollowsTheMountInEveryLayout) {
  Refresh();
  EXPECT_EQ(w->lblDisplayAlphaH->text(), "05");
  EXPECT_EQ(w->lblTrkRa->text(), "05h00m00s");
  EXPECT_EQ(w->lblDisplayDeltaD->text(), "+20");
  EXPECT_EQ(w->lblTrkDe->text(), QStringLiteral("+20°00'00\""));
  mount->raSeconds = 6 * 3600 + 30 * 60;
  mount->decArcsec = -(10 * 3600 + 15 * 60);
  Refresh();
  EXPECT_EQ(w->lblTrkRa->text(), "06h30m00s");
  EXPECT_EQ(w->lblDisplayDeltaD->text(), "-10") << "the minus as large as the plus";
  EXPECT_EQ(w->lblTrkDe->text(), QStringLiteral("-10°15'00\""));
  for (int layout : {0, 1, 2}) {
    w->optFormFactor[static_cast<size_t>(layout)]->click();
    w->grab().save(QStringLiteral(KIVRA_BUILD_DIR "/thc_layout%1.png").arg(layout));
  }
}

TEST_F(ThcAgainstMount, PadMovesAtTheThreeRatesAndStopKeysStopAll) {
  const struct {
    QRadioButton* option;
    const char* rate;
  } rates[] = {{w->optControlCenteringDelta, "#:RC#"}, {w->optControlPointingDelta, "#:RM#"},
               {w->optControlMovingDelta, "#:RS#"}};
  for (const auto& r : rates) {
    r.option->click();
    Drain();
    const size_t mark = mount->Mark();
    PressDirection(kAlphaPlus);
    Drain();
    const auto sent = mount->Since(mark);
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::string(r.rate)), sent.end()) << r.rate;
    EXPECT_TRUE(mount->ra.moving) << r.rate;
    ReleaseDirection(kAlphaPlus);
    Drain();
    EXPECT_FALSE(mount->ra.moving) << r.rate;
  }
  // The stop button and the typed "s" stop every axis.
  ClickLock(kAlphaMinusLock);
  ClickLock(kDeltaPlusLock);
  Drain();
  ASSERT_TRUE(mount->ra.moving && mount->dec.moving);
  w->EmergencyStopClick();
  Drain();
  EXPECT_FALSE(mount->AnyMotion());
  ClickLock(kAlphaPlusLock);
  Drain();
  ASSERT_TRUE(mount->ra.moving);
  QTest::keyClick(w->lstMessages, Qt::Key_S);
  Drain();
  EXPECT_FALSE(mount->AnyMotion());
}

// Under a box the keys are the box's, whatever the user clicked (the
// program asks the window manager for the box again): the "s" typed there is
// the emergency stop all the same while the hand controller is shown, and
// reaches neither the box (whose button it could press or whose text it
// would change) nor anything else. Typed with Alt it is the box's own; with
// the hand controller hidden it is an ordinary letter.
TEST_F(ThcAgainstMount, UnderABoxTheTypedSStopsTheMountAndNeverReachesTheBox) {
  enum class Box { Message, WithATextBox };
  struct Row {
    const char* name;
    Box box;
    char letter;
    Qt::KeyboardModifiers modifiers;
    bool handControllerShown;
    bool stops;  // and the box never sees the letter
  };
  const Row kRows[] = {
      {"s in a message box", Box::Message, 's', Qt::NoModifier, true, true},
      {"S in a message box", Box::Message, 'S', Qt::ShiftModifier, true, true},
      {"s in a box's text box", Box::WithATextBox, 's', Qt::NoModifier, true, true},
      {"Alt+s: the box's own", Box::Message, 's', Qt::AltModifier, true, false},
      {"s with the hand controller hidden", Box::Message, 's', Qt::NoModifier, false, false},
      {"s in a box's text box, the hand controller hidden", Box::WithATextBox, 's', Qt::NoModifier, false, false},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    w->setVisible(r.handControllerShown);
    ClickLock(kAlphaMinusLock);
    Drain();
    ASSERT_TRUE(mount->ra.moving);
    std::unique_ptr<QDialog> box;
    QLineEdit* text = nullptr;
    if (r.box == Box::Message) {
      box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Kivra"), QStringLiteral("a box"),
                                          QMessageBox::Ok);
    } else {
      box = std::make_unique<QDialog>();
      text = new QLineEdit(box.get());
      (new QVBoxLayout(box.get()))->addWidget(text);
    }
    // Every key that reaches the box or one of its controls.
    struct Seen : QObject {
      bool eventFilter(QObject*, QEvent* event) override {
        // Shift alone, pressed first, types nothing.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
          keys << static_cast<QKeyEvent*>(event)->text();
        return false;
      }
      QStringList keys;
    } seen;
    {
      const WindowOwner::BoxStanding standing(box.get());
      box->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
      if (text) text->setFocus();
      for (QWidget* c : box->findChildren<QWidget*>()) c->installEventFilter(&seen);
      box->installEventFilter(&seen);
      QWidget* focus = box->focusWidget() ? box->focusWidget() : box.get();
      QTest::keyClick(focus, r.letter, r.modifiers);
      Drain();
      EXPECT_EQ(!mount->ra.moving, r.stops) << "the mount's move";
      EXPECT_EQ(seen.keys.isEmpty(), r.stops) << "the box saw: " << seen.keys.join('|').toStdString();
      if (text) {
        EXPECT_EQ(text->text().isEmpty(), r.stops) << text->text().toStdString();
      }
      EXPECT_TRUE(box->isVisible()) << "the key answered the box";
      box->hide();
    }
    w->EmergencyStopClick();
    Drain();
  }
}

TEST_F(ThcAgainstMount, SlewsFromFieldsAndChartAndDisconnectStopsThem) {
  Param::Int(Param::Thc_calibr_alpha_ra) = 1;
  const std::array<QString, 6> typed{"6", "0", "0", "30", "0", "0"};
  for (size_t i = 0; i < 6; ++i) w->txtCalibr[i]->setText(typed[i]);
  w->ValidateCoordinateFields(2);
  Drain();
  EXPECT_TRUE(mount->slewing);
  EXPECT_DOUBLE_EQ(mount->targetRaSeconds, 6 * 3600.0);
  EXPECT_DOUBLE_EQ(mount->targetDecArcsec, 30 * 3600.0);
  w->EmergencyStopClick();
  Drain();
  EXPECT_FALSE(mount->AnyMotion());
  // From a chart object.
  SlewTo(static_cast<float>(M_PI / 2), static_cast<float>(-M_PI / 18));
  Drain();
  EXPECT_TRUE(mount->slewing);
  EXPECT_DOUBLE_EQ(mount->targetRaSeconds, 6 * 3600.0);
  EXPECT_DOUBLE_EQ(mount->targetDecArcsec, -10 * 3600.0);
  // Letting go of the telescope stops the slew before the port closes.
  w->cmdDisconnectClick();
  mount->Pump();
  EXPECT_FALSE(mount->AnyMotion());
  EXPECT_FALSE(Thc().Port().IsOpen());
  EXPECT_EQ(TelescopeState().Connected, 0);
}

TEST_F(ThcAgainstMount, QuittingWithALatchedMoveStopsTheMount) {
  ClickLock(kAlphaPlusLock);
  Drain();
  ASSERT_TRUE(mount->ra.moving);
  w->FormUnload();
  mount->Pump();
  EXPECT_FALSE(mount->AnyMotion());
  EXPECT_FALSE(Thc().Port().IsOpen());
}

// A new connection shows only the place it has read from the mount, and a
// line that answers the handshake with garbage makes no connection.
TEST_F(ThcAgainstMount, ANewConnectionShowsOnlyWhatItHasRead) {
  struct Case {
    const char* name;
    std::string ack;
    bool garbled;
    bool connects;
    QString alphaHours;  // the large hours after two position ticks
  };
  const Case cases[] = {
      {"garbage to the handshake", "\x15\x7f?z", true, false, ""},
      {"a controller whose places cannot be read", "P", true, true, ""},
      {"a controller that answers", "P", false, true, "08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mount->garbled = false;
    mount->ackReply = "P";
    if (TelescopeState().Connected == 0) w->cmdConnectClick();
    mount->raSeconds = 5 * 3600;
    Refresh();
    ASSERT_EQ(w->lblDisplayAlphaH->text(), "05");
    w->cmdDisconnectClick();
    // The mount has moved since: only its reply may show where it is.
    mount->raSeconds = 8 * 3600;
    mount->ackReply = c.ack;
    mount->garbled = c.garbled;
    sink.boxes.clear();
    w->cmdConnectClick();
    Thc().tmrSystemGetPos.SetEnabled(false);
    EXPECT_EQ(TelescopeState().Connected, c.connects ? -1 : 0);
    EXPECT_EQ(w->shpTelescopeStatus->palette().color(QPalette::Window),
              c.connects ? QColor(0, 255, 0) : QColor(255, 0, 0));
    if (c.connects) {
      EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join(QLatin1Char('|')).toStdString();
      Refresh();
    } else {
      const QString shown = sink.Texts().join(QLatin1Char('|'));
      EXPECT_EQ(sink.boxes.size(), 1u);
      EXPECT_TRUE(shown.contains(Messages::Text(6035)));
      EXPECT_TRUE(shown.contains(QStringLiteral("'\\x15\\x7f?z"))) << shown.toStdString();
      w->cmdDisconnectClick();
    }
    EXPECT_EQ(w->lblDisplayAlphaH->text(), c.alphaHours);
    EXPECT_EQ(w->fraDisplayAlpha->isEnabled(), !c.alphaHours.isEmpty());
    EXPECT_EQ(w->lblTrkRa->text().isEmpty(), c.alphaHours.isEmpty());
    EXPECT_EQ(w->lblTrkAz->text().isEmpty(), c.alphaHours.isEmpty());
  }
}

// A latched move when the contact is lost: the stops go out all the same and
// the pad lets go, so nothing runs on unseen.
TEST_F(ThcAgainstMount, ALatchedMoveStopsWhenContactIsLost) {
  struct Case {
    const char* name;
    std::function<void(SimulatedMount&)> inject;
    bool mountHears;  // the mount still takes commands
  };
  const Case cases[] = {
      {"silent mount", [](SimulatedMount& m) { m.silent = true; }, true},
      {"unreadable replies", [](SimulatedMount& m) { m.garbled = true; }, true},
      {"the device disappears", [](SimulatedMount& m) { m.Disappear(); }, false},
  };
  Param::Int(Param::Thc_allow_moves) = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectUnlessConnected();
    ASSERT_EQ(TelescopeState().Connected, -1);
    Refresh();
    ClickLock(kAlphaPlusLock);
    ClickLock(kDeltaMinusLock);
    Drain();
    mount->Pump();
    ASSERT_TRUE(mount->ra.moving);
    ASSERT_TRUE(mount->dec.moving);
    c.inject(*mount);
    TicksPastTheContactWatch();
    ASSERT_TRUE(Thc().ContactLost());
    if (c.mountHears) {
      mount->Pump();
      EXPECT_FALSE(mount->AnyMotion());
    }
    for (int b : {kAlphaPlus, kAlphaPlusLock, kDeltaMinus, kDeltaMinusLock}) {
      EXPECT_EQ(Requested(b), 0) << "the pad shows nothing running: button " << b;
    }
    EXPECT_EQ(TelescopeState().AlphaMoveMask & 0x30, 0);
    EXPECT_EQ(TelescopeState().DeltaMoveMask & 0x30, 0);
    w->cmdDisconnectClick();
  }
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

using namespace Telescope;

TEST_F(ThcAgainstMount, ALatchedFocusMoveStopsWithEveryWayOfLettingGo) {
  struct Case {
    const char* name;
    std::function<void(fmThc&)> letGo;
  };
  const Case cases[] = {
      {"disconnect", [](fmThc& w) { w.cmdDisconnectClick(); }},
      {"quit", [](fmThc& w) { w.FormUnload(); }},
      {"emergency stop", [](fmThc& w) { w.EmergencyStopClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (TelescopeState().Connected == 0) {
      w->cmdConnectClick();
      Thc().tmrSystemGetPos.SetEnabled(false);
    }
    ClickLock(kFocusExtraLock);
    Drain();
    ASSERT_EQ(mount->focusDirection, -1);
    c.letGo(*w);
    Drain();
    mount->Pump();
    EXPECT_FALSE(mount->AnyMotion());
    EXPECT_EQ(Requested(kFocusExtra), 0) << "the pad shows nothing running";
    EXPECT_EQ(Requested(kFocusExtraLock), 0);
  }
}

TEST_F(ThcAgainstMount, LostContactIsShownAndReconnectOffered) {
  struct Case {
    const char* name;
    std::function<void(SimulatedMount&)> inject;
  };
  const Case cases[] = {
      {"silent mount", [](SimulatedMount& m) { m.silent = true; }},
      {"unreadable replies", [](SimulatedMount& m) { m.garbled = true; }},
      {"the device disappears", [](SimulatedMount& m) { m.Disappear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectUnlessConnected();
    ASSERT_EQ(TelescopeState().Connected, -1);
    w->show();  // the queue's light follows the queue only while shown
    Thc().messages.clear();
    Refresh();
    ASSERT_FALSE(Thc().ContactLost());
    ASSERT_FALSE(w->lblTrkAz->text().isEmpty());
    c.inject(*mount);
    TicksPastTheContactWatch();
    EXPECT_TRUE(Thc().ContactLost());
    EXPECT_EQ(Thc().messages.count(Messages::Text(5945)), 1) << "told once";
    EXPECT_NE(w->shpTelescopeStatus->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_FALSE(w->fraDisplayAlpha->isEnabled()) << "the position greyed";
    EXPECT_TRUE(w->lblTrkAz->text().isEmpty()) << "no azimuth from a stale place";
    EXPECT_TRUE(w->lblTrkAm->text().isEmpty()) << "no air mass from a stale place";
    EXPECT_TRUE(w->cmdConnect->isEnabled()) << "reconnect offered";
    if (std::string(c.name) == "silent mount") {
      // The mount answers again: the contact is found with the next reply.
      mount->silent = false;
      Refresh();
      EXPECT_FALSE(Thc().ContactLost());
      EXPECT_TRUE(w->fraDisplayAlpha->isEnabled());
      EXPECT_EQ(w->shpTelescopeStatus->palette().color(QPalette::Window), QColor(0, 255, 0));
    }
    w->cmdDisconnectClick();
    EXPECT_FALSE(mount->AnyMotion());
    EXPECT_EQ(w->shpQueue->palette().color(QPalette::Window), ThcLink::IdleColour()) << "the buffer light grey";
  }
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

using namespace Telescope;

TEST_F(ThcAgainstMount, OneSPressRunsOneEmergencyStop) {
  // From a control that takes the key (a box) and from one that lets it
  // travel on to its parents (a button).
  for (QWidget* target : {static_cast<QWidget*>(w->txtCalibr[0]), static_cast<QWidget*>(w->cmdDisconnect)}) {
    SCOPED_TRACE(target->metaObject()->className());
    const int before = mount->Count("#:Q#");
    QTest::keyClick(target, Qt::Key_S);
    Drain();
    EXPECT_EQ(mount->Count("#:Q#") - before, 1);
  }
}

TEST_F(ThcAgainstMount, AFocusValueBeyondThirtyTwoBitsIsRefused) {
  Param::Lng(Param::Thc_focus_value) = 1234;
  w->txtFocusSet->setText(QStringLiteral("3000000000"));
  w->FocusGotoClick();
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5946)});
  EXPECT_EQ(Param::Lng(Param::Thc_focus_value), 1234) << "not taken as 0";
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

using namespace Telescope;

TEST_F(ThcAgainstMount, ASkysensorOffersNoFocusMovesAndLogsNoneAsSent) {
  w->cmdDisconnectClick();
  UseMount(MountKind::Skysensor);
  w->cmdConnectClick();
  Thc().tmrSystemGetPos.SetEnabled(false);
  ASSERT_EQ(TelescopeState().Connected, -1);
  w->ApplyInterfaceLayout(1, false);
  EXPECT_FALSE(w->pad[kFocusIntra]->isEnabled());
  EXPECT_FALSE(w->optFocus[0]->isEnabled());
  Param::Int(Param::Thc_msg_gui) = 1;
  Thc().messages.clear();
  const size_t mark = mount->Mark();
  ExecuteCommand(10, 1, 1);
  Drain();
  EXPECT_FALSE(LastCommandTaken());
  EXPECT_TRUE(Thc().messages.isEmpty()) << Thc().messages.join(QLatin1Char('|')).toStdString();
  for (const std::string& text : mount->Since(mark)) EXPECT_NE(text.rfind("#:F", 0), 0u) << text;
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

using namespace Telescope;

// A mount that does not answer keeps the connection waiting for 3 s: the
// user sees the wait counting, the window answers, and Disconnect ends it.
TEST_F(ThcAgainstMount, TheConnectionWaitShowsItsProgressAndCanBeEnded) {
  w->cmdDisconnectClick();
  w->show();
  mount->silent = true;
  int nice = 0;
  WatchNice(nice);
  const QString waiting = Messages::Text(5939);
  struct Case {
    const char* name;
    int64_t endAfterMs;  // the user presses Disconnect then; 0: never
  } cases[] = {{"ended by the user", 1500}, {"the mount never answers", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Thc().messages.clear();
    sink.boxes.clear();
    const int64_t start = clock.now;
    const size_t mark = mount->Mark();
    bool shownWhileWaiting = true;
    int rounds = 0;
    int linesSeen = 0;
    clock.onEvents = [&] {
      ++rounds;
      shownWhileWaiting = shownWhileWaiting && !w->cmdConnect->isEnabled() && w->cmdDisconnect->isEnabled() &&
                          w->shpTelescopeStatus->palette().color(QPalette::Window) == QColor(255, 128, 0);
      if (!Thc().messages.isEmpty() && Thc().messages.last().startsWith(waiting)) ++linesSeen;
      // A second Connect meanwhile starts nothing.
      QTest::mouseClick(w->cmdConnect, Qt::LeftButton);
      if (c.endAfterMs > 0 && clock.now - start >= c.endAfterMs) QTest::mouseClick(w->cmdDisconnect, Qt::LeftButton);
    };
    w->cmdConnectClick();
    clock.onEvents = {};
    const int64_t took = clock.now - start;
    EXPECT_GT(rounds, 100) << "the window answered during the wait";
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_GT(linesSeen, 100) << "the wait is in the message list while it lasts";
    const auto sent = mount->Since(mark);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("\x06")), 1) << "one handshake per attempt";
    // The end: not connected, port closed, priority back, the light red,
    // Connect offered again.
    EXPECT_EQ(TelescopeState().Connected, 0);
    EXPECT_FALSE(Thc().Port().IsOpen());
    EXPECT_EQ(nice, 0);
    EXPECT_FALSE(mount->AnyMotion());
    EXPECT_EQ(w->shpTelescopeStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(w->cmdConnect->isEnabled());
    EXPECT_FALSE(w->cmdDisconnect->isEnabled());
    if (c.endAfterMs > 0) {
      EXPECT_LT(took, 2500) << "ended when asked (with the closing's own pause), not after 3 s";
      EXPECT_TRUE(Thc().messages.contains(waiting + " 1 s")) << Thc().messages.join('|').toStdString();
      EXPECT_TRUE(Thc().messages.contains(Messages::Text(5947)));
      EXPECT_FALSE(Thc().messages.contains(Messages::Text(5179)));
      EXPECT_TRUE(sink.boxes.empty()) << "the user ended it: no \"does not answer\" box";
    } else {
      EXPECT_GE(took, 3000);
      EXPECT_TRUE(Thc().messages.contains(waiting + " 3 s")) << Thc().messages.join('|').toStdString();
      EXPECT_FALSE(Thc().messages.contains(Messages::Text(5947)));
      EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5178) + "\r\n" + Messages::Text(5179)});
    }
  }
  // The mount answers again: the next attempt connects.
  mount->silent = false;
  w->cmdConnectClick();
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_EQ(w->shpTelescopeStatus->palette().color(QPalette::Window), QColor(0, 255, 0));
}

// While the mount moves no modal box may stand between the user and the
// emergency stop: a box that only tells goes to the message list (with a
// beep) and the move goes on until the user stops it; a question (the slew
// asked while an axis runs) comes once the axes are stopped.
TEST_F(ThcAgainstMount, NoModalBoxStandsBetweenTheUserAndTheStop) {
  w->show();
  bool movingUnderABox = false;
  struct Forget {
    RecordingSink& sink;
    ~Forget() { sink.onShow = {}; }
  } forget{sink};
  sink.onShow = [&](const System::MessageBox&) {
    // A modal box runs the event loop: the queue's timer sends what waits.
    Drain();
    movingUnderABox = movingUnderABox || mount->AnyMotion();
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    QString told;  // the line of the message list; empty: a question
  } cases[] = {
      {"a focus value that does not fit",
       [&] {
         w->txtFocusSet->setText(QStringLiteral("3000000000"));
         w->FocusGotoClick();
       },
       Messages::Text(5946).replace(QLatin1Char('\n'), QLatin1Char(' '))},
      {"a calibration the mount refuses",
       [&] {
         mount->refuseCoordinates = true;
         Param::Int(Param::Thc_calibr_alpha_h) = 6;
         ExecuteCommand(1001, 1, -1);
         Drain();
       },
       Messages::Text(5333)},
      {"a slew asked while an axis runs",
       [&] {
         SlewTo(static_cast<float>(M_PI / 2), static_cast<float>(-M_PI / 18));
         Drain();
       },
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mount->refuseCoordinates = false;
    sink.boxes.clear();
    Thc().messages.clear();
    movingUnderABox = false;
    ClickLock(kDeltaPlusLock);
    Drain();
    ASSERT_TRUE(mount->dec.moving);
    c.act();
    EXPECT_FALSE(movingUnderABox) << "no box while the mount moved";
    if (c.told.isEmpty()) {
      // The question came after the stop; the recording sink answers No.
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(5350));
      EXPECT_FALSE(mount->slewing);
    } else {
      EXPECT_TRUE(sink.boxes.empty());
      EXPECT_TRUE(Thc().messages.contains(c.told)) << Thc().messages.join('|').toStdString();
      // The user's latched move goes on, and the stop is within reach.
      EXPECT_TRUE(mount->dec.moving);
      EXPECT_TRUE(w->cmdEmergencyStop->isEnabled());
      QTest::keyClick(w->lstMessages, Qt::Key_S);
      Drain();
    }
    EXPECT_FALSE(mount->AnyMotion());
  }
  // At rest, a box is shown as before.
  sink.boxes.clear();
  w->txtFocusSet->setText(QStringLiteral("3000000000"));
  w->FocusGotoClick();
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5946)});
  EXPECT_FALSE(movingUnderABox);
}

TEST_F(ThcAgainstMount, TheStopButtonStaysOnTopWhileASwingRuns) {
  Param::Int(Param::Thc_on_top) = 0;
  w->hide();
  TelescopeState().SwingState = 3;
  w->ShowSwingMessage(Messages::Text(5443));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->cmdEmergencyStop->isEnabled());
  // The swing ends (or is stopped): the user's choice again.
  TelescopeState().SwingState = -1;
  w->ShowSwingMessage({});
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

using namespace Telescope;

// A goto is a motion of the mount like a held move: while it runs a box that
// only tells goes to the message list, the stop and the "s" key end it, and
// once it is over (stopped, refused, the mount at its target or standing
// still, or no word from it for longer than any goto) boxes are shown again.
TEST_F(ThcAgainstMount, ARunningGotoIsAMotionTheStopReaches) {
  w->show();
  const QString told = Messages::Text(5946).replace(QLatin1Char('\n'), QLatin1Char(' '));
  auto tellSomething = [&] {
    w->txtFocusSet->setText(QStringLiteral("3000000000"));
    w->FocusGotoClick();
  };
  struct Case {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"the stop button", [&] { QTest::mouseClick(w->cmdEmergencyStop, Qt::LeftButton); }},
      {"the s key", [&] { QTest::keyClick(w->lstMessages, Qt::Key_S); }},
      {"the mount reaches its target",
       [&] {
         // Position replies every 500 ms; the goto takes the mount 2 s.
         for (int i = 0; i < 8 && mount->slewing; ++i) {
           clock.Pass(500);
           Refresh();
           EXPECT_TRUE(MountMoving() || !mount->slewing) << "a goto under way is a motion";
         }
         Refresh();
       }},
      {"the mount stops short of it (its own pad)",
       [&] {
         mount->slewing = false;
         for (int i = 0; i * 500 < kSlewStillMs + 2000; ++i) {
           clock.Pass(500);
           Refresh();
         }
       }},
      {"no reply for longer than any goto takes",
       [&] {
         mount->silent = true;
         clock.Pass(kSlewLongestMs - 5000);
         EXPECT_TRUE(MountMoving()) << "no word is no end";
         clock.Pass(5000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mount->silent = false;
    Refresh();
    sink.boxes.clear();
    Thc().messages.clear();
    SlewTo(static_cast<float>(M_PI / 2), static_cast<float>(-M_PI / 18));
    Drain();
    ASSERT_TRUE(mount->slewing);
    EXPECT_TRUE(MountMoving());
    tellSomething();
    EXPECT_TRUE(sink.boxes.empty()) << "no modal box while the mount slews";
    EXPECT_TRUE(Thc().messages.contains(told)) << Thc().messages.join('|').toStdString();
    EXPECT_TRUE(mount->slewing) << "the goto goes on until the user stops it";
    EXPECT_TRUE(w->cmdEmergencyStop->isEnabled());
    c.end();
    Drain();
    mount->Pump();
    EXPECT_FALSE(mount->AnyMotion());
    EXPECT_FALSE(MountMoving());
    // At rest a box is shown as before.
    tellSomething();
    EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5946)});
    // The mount is back where it was for the next case.
    mount->raSeconds = 5 * 3600.0;
    mount->decArcsec = 20 * 3600.0;
  }
  // A second goto the mount refuses while the first runs: the first goes on,
  // so the refusal is told in the list, and the stop still ends the first.
  mount->silent = false;
  Refresh();
  SlewTo(static_cast<float>(M_PI / 2), static_cast<float>(-M_PI / 18));
  Drain();
  ASSERT_TRUE(mount->slewing);
  sink.boxes.clear();
  Thc().messages.clear();
  mount->refuseCoordinates = true;
  SlewTo(static_cast<float>(M_PI), static_cast<float>(M_PI / 18));
  Drain();
  mount->refuseCoordinates = false;
  EXPECT_TRUE(sink.boxes.empty()) << sink.Texts().join('|').toStdString();
  EXPECT_TRUE(Thc().messages.contains(Messages::Text(5178) + " " + Messages::Text(5181)))
      << Thc().messages.join('|').toStdString();
  EXPECT_TRUE(mount->slewing);
  EXPECT_TRUE(MountMoving()) << "the first goto is still watched";
  QTest::keyClick(w->lstMessages, Qt::Key_S);
  Drain();
  mount->Pump();
  EXPECT_FALSE(mount->AnyMotion());
  EXPECT_FALSE(MountMoving());
  // A goto the mount refuses never ran: its refusal is a box.
  sink.boxes.clear();
  mount->silent = false;
  mount->slewAnswer = '1';
  SlewTo(static_cast<float>(M_PI / 2), static_cast<float>(-M_PI / 18));
  Drain();
  EXPECT_FALSE(mount->AnyMotion());
  EXPECT_FALSE(MountMoving());
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5178) + "\r\n" + Messages::Text(5183)})
      << sink.Texts().join('|').toStdString();
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

using namespace Telescope;

// Disconnect pressed once the controller has answered, while the rest of the
// handshake still runs, ends the attempt as it does during the wait for the
// first answer: no connection, the port let go, the priority given back,
// nothing running and nothing polling.
TEST_F(ThcAgainstMount, ADisconnectDuringTheHandshakeEndsTheAttempt) {
  w->cmdDisconnectClick();
  w->show();
  int nice = 0;
  WatchNice(nice);
  const struct Case {
    const char* name;
    MountKind kind;
    int audeComMode;      // Audecom_mode; unused for the others
    std::string pressAt;  // Disconnect is pressed once the mount got this text
  } cases[] = {
      {"LX200 after its first answer", MountKind::Lx200, 0, "#:GD#"},
      {"Skysensor after its first answer", MountKind::Skysensor, 0, "#:GD#"},
      {"AudeCom in LX200 mode", MountKind::AudeCom, 2, "x"},
      {"AudeCom in its own mode", MountKind::AudeCom, 1, "#:Lx#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseMount(c.kind);
    Param::Int(Param::Audecom_mode) = c.audeComMode;
    Thc().messages.clear();
    sink.boxes.clear();
    const size_t mark = mount->Mark();
    bool pressed = false;
    clock.onEvents = [&] {
      const auto sent = mount->Since(mark);
      if (!pressed && std::find(sent.begin(), sent.end(), c.pressAt) != sent.end()) {
        pressed = true;
        QTest::mouseClick(w->cmdDisconnect, Qt::LeftButton);
      }
    };
    w->cmdConnectClick();
    clock.onEvents = {};
    ASSERT_TRUE(pressed) << "the handshake reached " << c.pressAt;
    EXPECT_EQ(TelescopeState().Connected, 0);
    EXPECT_FALSE(Thc().Port().IsOpen()) << "the port let go";
    EXPECT_EQ(nice, 0) << "the priority given back";
    EXPECT_FALSE(Thc().tmrSystemGetPos.Enabled()) << "no position requests";
    EXPECT_FALSE(Thc().tmrTDS.Enabled()) << "no queue running";
    EXPECT_FALSE(mount->AnyMotion());
    EXPECT_TRUE(Thc().messages.contains(Messages::Text(5947))) << Thc().messages.join('|').toStdString();
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(w->shpTelescopeStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(w->cmdConnect->isEnabled());
    EXPECT_FALSE(w->cmdDisconnect->isEnabled());
    // Nothing is sent to the mount once the attempt has ended.
    const size_t after = mount->Mark();
    for (int i = 0; i < 10; ++i) clock.Events();
    mount->Pump();
    EXPECT_TRUE(mount->Since(after).empty());
  }
  // The next attempt connects.
  w->cmdConnectClick();
  EXPECT_EQ(TelescopeState().Connected, -1);
  EXPECT_EQ(nice, -10);
}

}  // namespace
}  // namespace telescope_test
