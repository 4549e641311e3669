// The meridian swing: pier side, the passage through the meridian, the
// swing dialog's answers, the AudeCom reversal and the watchdog.
#include <QLabel>
#include <map>
#include <QPushButton>

#include "helvo/helvo_angles.h"
#include "settings/StringTable.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcPictures.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmThcSwing.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using namespace Telescope;

// An hour is 15 degrees, so Hours(6, 0) is 90 degrees, or pi / 2. The seconds matter near the
// meridian: Hours(23, 59, 30) is 359.875 degrees, an eighth of a degree before the full turn.
double Hours(int h, int m, int s = 0) { return D2R((h + m / 60.0 + s / 3600.0) * 15.0); }

class SwingTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    Param::Int(Param::Telescope_type) = 3;  // no driver: the log shows the commands
    Param::Int(Param::Thc_swing_on) = 1;
    testsupport::ThcStandIn::RemoveAll();
    testsupport::SwingStandIn::RemoveAll();
    questions.Install();
    // Each question records its mode first and then runs the test's answer, which plays the user
    // by writing SwingCancelled. With no answer set, the state is left as the caller prepared it.
    questions.askSwingDialog = [this] {
      modes.push_back(TelescopeState().SwingDialogMode);
      if (answer) answer();
    };
    window.Install();
    window.showSwingMessage = [this](const QString& text) { fmMessage = text; };
    Thc().LoadFromSettings();
    auto& t = TelescopeState();
    t.Connected = -1;
    t.SwingState = -1;
    t.RightAscensionRad = Hours(5, 0);
    t.DeclinationRad = D2R(20);
    // The last reply is dated to the fake clock's present, so the watchdog counts silence from
    // here and not from zero.
    t.PositionReplyMs = clock.now;
  }
  void TearDown() override {
    testsupport::SwingStandIn::RemoveAll();
    testsupport::ThcStandIn::RemoveAll();
    TelescopeTest::TearDown();
  }
  // A swing under way, launched through the dialog.
  void Launch(int16_t pierSide = 1) {
    // Pier side 1 goes with direction 2, and side 2 with direction 1. The target is the position
    // held at the call, so a test that needs a given target sets the position first. State 3 is a
    // swing under way.
    auto& t = TelescopeState();
    t.PierSideKnown = -1;
    t.PierSide = pierSide;
    t.SwingDirection = pierSide == 1 ? 2 : 1;
    answer = [] { TelescopeState().SwingCancelled = 0; };
    double ra = t.RightAscensionRad, dec = t.DeclinationRad;
    StartSwing(ra, dec, 0);
    ASSERT_EQ(t.SwingState, 3);
    answer = {};
  }
  // The modes of the questions asked, in order: 1 is the pier side, 2 the swing at the meridian, 3
  // the manual swing.
  std::vector<int16_t> modes;
  testsupport::SwingStandIn questions;
  testsupport::ThcStandIn window;
  std::function<void()> answer;
  // The start value tells "never called" from a call with an empty text, which is how the message
  // is taken down.
  QString fmMessage = QStringLiteral("(never)");
};

// At 330 degrees the side is 1 and at 30 degrees it is 2, both without a question. At 350 degrees,
// 10 degrees from the meridian, the user is asked; no answer is set here, so the side expected is
// the guess made before asking. The case before it left side 2, so the 1 cannot be a leftover.
TEST_F(SwingTest, PierSideIsDeducedOrAsked) {
  const struct {
    double hourAngle;
    int16_t side;
    bool asked;
  } cases[] = {{2 * M_PI - D2R(30), 1, false}, {D2R(30), 2, false}, {2 * M_PI - D2R(10), 1, true}};
  for (const auto& c : cases) {
    // With the side known there would be nothing to decide, so each case has to forget it first.
    TelescopeState().PierSideKnown = 0;
    modes.clear();
    SwingSupervision(c.hourAngle);
    EXPECT_EQ(TelescopeState().PierSide, c.side);
    EXPECT_EQ(modes, c.asked ? std::vector<int16_t>{1} : std::vector<int16_t>{});
  }
  // A calibration makes the side be decided again.
  CalibrateOn(1.0f, 0.5f);
  EXPECT_EQ(TelescopeState().PierSideKnown, 0);
}

// The hour angles lie 2.5 degrees before the meridian, then 0.125 degrees before and 0.125 degrees
// after it, and take the state from 0 to 1 to 2. The question comes only with the later reading,
// 1.25 degrees past the meridian.
TEST_F(SwingTest, PassageThroughTheMeridianProposesTheSwing) {
  auto& t = TelescopeState();
  t.PierSideKnown = -1;
  t.PierSide = 1;
  const struct {
    double hourAngle;
    int16_t state;
  } steps[] = {{Hours(23, 50), 0}, {Hours(23, 59, 30), 1}, {Hours(0, 0, 30), 2}};
  for (const auto& s : steps) {
    SwingSupervision(s.hourAngle);
    EXPECT_EQ(t.SwingState, s.state);
  }
  // Being in state 2 has not yet asked anything.
  EXPECT_TRUE(modes.empty());
  // Cancelled: nothing moves, the next passage proposes it again.
  answer = [] { TelescopeState().SwingCancelled = -1; };
  Thc().messages.clear();
  SwingSupervision(Hours(0, 5));
  EXPECT_EQ(modes, std::vector<int16_t>{2});
  EXPECT_EQ(t.SwingDirection, 2);
  EXPECT_EQ(t.SwingState, 0);
  // 0x10 and 0x20 are the two directions of an axis, so the mask 0x30 shows that it moves neither
  // way, whatever the other bits hold.
  EXPECT_EQ(t.AlphaMoveMask & 0x30, 0);
  EXPECT_EQ(t.DeltaMoveMask & 0x30, 0);
  EXPECT_EQ(t.PierSide, 1);
  // Launched: both axes at moving speed toward East, the target where the
  // telescope points now.
  SwingSupervision(Hours(0, 0, 10));
  // The cancel put the state back to 0, so the passage is made again with two readings near the
  // meridian before the one that asks.
  SwingSupervision(Hours(0, 0, 20));
  answer = [] { TelescopeState().SwingCancelled = 0; };
  SwingSupervision(Hours(0, 5));
  EXPECT_EQ(t.SwingState, 3);
  EXPECT_EQ(t.AlphaMoveMask & 0x20, 0x20);  // Alpha-
  EXPECT_EQ(t.DeltaMoveMask & 0x10, 0x10);  // Delta+
  EXPECT_DOUBLE_EQ(t.SwingTargetRA, t.RightAscensionRad);
  EXPECT_EQ(fmMessage, Messages::Text(5444));
}

// Type 1 is a plain LX200 and type 3 an AudeCom. Only the second reverses Delta here, once the
// declination has passed 90 degrees, and its Delta axis then stops from the opposite direction.
TEST_F(SwingTest, AxesStopNearTheTargetAndTheSwingEnds) {
  for (int16_t lx200 : {1, 3}) {
    Param::Int(Param::Lx200_type) = lx200;
    auto& t = TelescopeState();
    // The round before ends at 5h 01m and 20.5 degrees, so the start is set again; Launch takes
    // its target from it.
    t.RightAscensionRad = Hours(5, 0);
    t.DeclinationRad = D2R(20);
    Launch();
    questions.confirmReversal = [] { return true; };
    // The axes run away from the target...
    t.RightAscensionRad = Hours(6, 0);
    t.DeclinationRad = D2R(lx200 == 3 ? 91 : 60);
    // The target is also the starting point, so the axes are first taken well away, 15 degrees in
    // right ascension, before an arrival is played.
    SwingSupervision(M_PI / 2);
    EXPECT_EQ(t.SwingDeltaReversed, lx200 == 3 ? -1 : 0);
    // ...and come back.
    t.RightAscensionRad = Hours(5, 1);
    t.DeclinationRad = D2R(20.5);
    Thc().messages.clear();
    // The position is now 0.25 degrees from the target in right ascension and 0.5 in declination,
    // near enough for both axes to stop in one call.
    SwingSupervision(M_PI / 2);
    const QStringList log = Thc().messages;
    // The swing starts with Delta+. After the reversal the axis runs as Delta-, so the stop must
    // name that direction.
    const QString deltaStop = Messages::Text(5293) + (lx200 == 3 ? Thc().lblControlDeltaM : Thc().lblControlDeltaP);
    EXPECT_TRUE(log.contains(deltaStop)) << lx200 << log.join('|').toStdString();
    EXPECT_EQ(t.SwingState, 0);
    EXPECT_EQ(t.PierSide, 2);
    EXPECT_TRUE(fmMessage.isEmpty());
  }
}

// Without a connection the user gets a box and no question. Connected, side 2 gives direction 1,
// and the target has the opposite hour angle: sidereal time 6h less right ascension 5h is 1h, so
// the target is at -1h, which is 6h + 1h = 7h.
TEST_F(SwingTest, ManualSwingChecks) {
  auto& t = TelescopeState();
  t.Connected = 0;
  StartManualSwing();
  EXPECT_EQ(sink.Texts(), QStringList{System::ComposeMessage(5792, 0).text});
  EXPECT_TRUE(modes.empty());
  t.Connected = -1;
  t.PierSideKnown = -1;
  t.PierSide = 2;
  t.SwingState = 0;
  t.PositionSiderealTime = Hours(6, 0);
  t.RightAscensionRad = Hours(5, 0);
  answer = [] { TelescopeState().SwingCancelled = 0; };
  StartManualSwing();
  EXPECT_EQ(modes, std::vector<int16_t>{3});
  EXPECT_EQ(t.SwingDirection, 1);
  EXPECT_NEAR(t.SwingTargetRA, Hours(7, 0), 1e-9);  // the opposite hour angle
}

// Each failure is played alone: the silent mount moves but its reply time stands still, the stuck
// one replies but its position does not change. The times expected are 5 and 30 seconds.
TEST_F(SwingTest, WatchdogEndsASilentOrStuckSwing) {
  auto& t = TelescopeState();
  struct Case {
    const char* name;
    bool replies;   // the mount keeps answering
    bool moving;    // and moving
    int16_t message;
    int64_t after;
  } cases[] = {{"silent", false, true, 5936, 5000}, {"stuck", true, false, 5937, 30000}};
  for (const auto& c : cases) {
    Launch();
    sink.boxes.clear();
    // A text is put in place so that an empty one afterwards proves the watchdog took the message
    // down.
    fmMessage = QStringLiteral("(shown)");
    int64_t elapsed = 0;
    // The limit of 20 minutes makes a watchdog that never acts fail the test instead of looping
    // for ever.
    while (t.SwingState == 3 && elapsed < 20 * 60 * 1000) {
      clock.Pass(1000);
      elapsed += 1000;
      // The reply is dated before the watchdog runs, so it sees an age of zero at each step.
      if (c.replies) t.PositionReplyMs = clock.now;
      if (c.moving) t.RightAscensionRad += D2R(0.5);
      SwingWatchdog();
    }
    EXPECT_EQ(elapsed, c.after) << c.name;
    // A swing given up ends in -1, while one that reaches its target ends in 0.
    EXPECT_EQ(t.SwingState, -1) << c.name;
    EXPECT_TRUE(fmMessage.isEmpty()) << c.name;
    EXPECT_EQ(sink.Texts(), QStringList{System::ComposeMessage(c.message, 0).text}) << c.name;
    EXPECT_EQ(t.AlphaMoveMask & 0x30, 0) << c.name;
  }
  // A swing that keeps answering and moving is ended after 15 minutes.
  Launch();
  int64_t elapsed = 0;
  while (t.SwingState == 3 && elapsed < 20 * 60 * 1000) {
    clock.Pass(1000);
    elapsed += 1000;
    t.PositionReplyMs = clock.now;
    t.RightAscensionRad += D2R(0.5);
    SwingWatchdog();
  }
  // SwingSupervision is not called in this loop, so nothing stops the axes at the target. The 900
  // steps of half a degree make 450 degrees, and only the time limit is left to end the swing.
  EXPECT_EQ(elapsed, 15 * 60 * 1000);
}

TEST_F(SwingTest, ReversalBoxOpenForAMinuteIsNoFailure) {
  auto& t = TelescopeState();
  Param::Int(Param::Lx200_type) = 3;
  Launch();
  // The user takes a minute to answer, longer than both the 5 seconds of silence and the 30
  // seconds without motion. That time must not count against the mount when the watchdog runs
  // next.
  questions.confirmReversal = [this] {
    clock.Pass(60000);
    return true;
  };
  t.DeclinationRad = D2R(91);
  t.PositionReplyMs = clock.now;
  SwingSupervision(M_PI / 2);
  SwingWatchdog();
  EXPECT_EQ(t.SwingState, 3);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(SwingTest, DialogModesAndAnswers) {
  auto& t = TelescopeState();
  const struct {
    int16_t mode, direction;
    int title, text, east, west;
    bool eastToWest, westToEast;
  } cases[] = {{1, 1, 5449, 5445, 5450, 5451, false, false},
               {2, 1, 5448, 5454, 5452, 5453, true, false},
               {3, 2, 5448, 5797, 5452, 5453, false, true}};
  for (const auto& c : cases) {
    t.SwingDialogMode = c.mode;
    t.SwingDirection = c.direction;
    fmThcSwing d;
    d.Activate();
    EXPECT_EQ(d.windowTitle(), Messages::Text(c.title));
    EXPECT_EQ(d.lblText->text(), Messages::Text(c.text));
    EXPECT_EQ(d.cmdEastOrLaunch->text(), Messages::Text(c.east));
    EXPECT_EQ(d.cmdWestOrCancel->text(), Messages::Text(c.west));
    // The dialog is not shown here, and Qt reports children of an unshown window as not visible.
    // isHidden() tells instead whether the picture itself was hidden.
    EXPECT_EQ(!d.picEastToWest->isHidden(), c.eastToWest);
    EXPECT_EQ(!d.picWestToEast->isHidden(), c.westToEast);
    if (c.mode < 3) d.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/thc_swing_mode%1.png").arg(c.mode));
  }
  // The close box on a swing question starts nothing, even right after a
  // question answered Launch.
  questions.askSwingDialog = [] { fmThcSwing::Ask(); };
  // The seam acts on the dialog in the user's place. Launch() now goes through the real dialog, so
  // its click, not the fixture's answer, has to clear SwingCancelled.
  auto previous = fmThcSwing::InstallSeam([](fmThcSwing& d) { d.cmdEastOrLaunch->click(); });
  Launch();
  EmergencyStop();
  t.SwingState = 0;
  // SwingCancelled still holds the launch answer, so closing the dialog must itself count as a
  // cancel.
  fmThcSwing::InstallSeam([](fmThcSwing& d) { d.close(); });
  double ra = 1, dec = 0.3;
  t.SwingDirection = 1;
  StartSwing(ra, dec, 0);
  EXPECT_EQ(t.SwingState, 0);
  EXPECT_EQ(t.AlphaMoveMask & 0x30, 0);
  // The pier-side question closed keeps the caller's guess.
  t.SwingDialogMode = 1;
  t.PierSide = 2;
  fmThcSwing::Ask();
  EXPECT_EQ(t.PierSide, 2);
  // The seam outlives this fixture, so the earlier one is put back for the tests that follow.
  fmThcSwing::InstallSeam(previous);
}

TEST(ThcPictures, EveryPictureHasItsNameAndSize) {
  const auto all = DrawThcPictures();
  std::map<QString, QSize> sizes;
  for (const auto& [name, image] : all) sizes[name] = image.size();
  // The map holds a repeated name once, so this counts distinct names. It comes before the lookups
  // below, since operator[] adds a missing name, with an invalid size that then fails its
  // comparison.
  EXPECT_EQ(sizes.size(), 20u);
  EXPECT_EQ(sizes["picArrowUpOn.png"], QSize(32, 32));
  EXPECT_EQ(sizes["picLockHoriOff.png"], QSize(32, 16));
  EXPECT_EQ(sizes["picWestToEast.png"], QSize(38, 24));
  EXPECT_EQ(sizes["picEast.png"], QSize(60, 52));
  for (const auto& [name, image] : all) {
    if (name.startsWith("picWest") || name.startsWith("picEast")) {
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name.toStdString();  // transparent ground
    }
  }
}

}  // namespace
}  // namespace telescope_test
