// The serial action queue: capacity and refusals, the tick, the replies it
// turns into the telescope's position, and the mended faults of a full queue,
// a drain and garbled replies.
#include <cmath>

#include "helvo/helvo_angles.h"
#include "helvo/helvo_time.h"
#include "support/TelescopeTestSupport.h"

namespace telescope_test {
namespace {

using Lx200TDS::SerialAction;
using Telescope::TelescopeState;

// Drives the serial action queue by hand: a test enqueues actions or runs a telescope command,
// calls Tick in place of the queue timer, and then looks at what reached the fake port, the
// message sink and TelescopeState. Replies are put into the port's input before the tick that
// reads them. The queue, the Thc link, the parameters and the state are shared, so loops over
// cases reset what the previous row may have left. Time comes from a fake clock, which lets waits
// and time limits be measured without waiting.
class ActionQueue : public TelescopeTest {
 protected:
  void Tick() { Lx200TDS::RunActionQueueTick(); }
  // Counts over all that the sink holds, and takes only boxes with both the text and the Error
  // icon. The expected numbers therefore add up through a test unless the boxes are cleared.
  static int Count5431(const RecordingSink& s) {
    return static_cast<int>(std::count_if(s.boxes.begin(), s.boxes.end(), [](const System::MessageBox& b) {
      return b.text == Messages::Text(5431) && b.icon == System::Icon::Error;
    }));
  }
};

TEST_F(ActionQueue, HoldsTwoHundredFiftySixAndReportsTheFirstRefusalOncePerReset) {
  // LastIndex is the index of the last entry, not a length: 256 actions end at 255, and an empty
  // queue gives -1.
  for (int i = 0; i < 256; ++i) Lx200TDS::EnqueueAction(1, {}, 0, 0);
  EXPECT_EQ(Lx200TDS::LastIndex(), 255);
  EXPECT_EQ(Count5431(sink), 0);
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  EXPECT_EQ(Count5431(sink), 1);
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  EXPECT_EQ(Count5431(sink), 1) << "the 258th refusal is silent";
  EXPECT_EQ(Lx200TDS::LastIndex(), 255);
  Lx200TDS::ResetActionQueue();
  EXPECT_EQ(Lx200TDS::LastIndex(), -1);
  // One more than fits: 256 are taken and the last is refused, so the count goes from 1 to 2.
  for (int i = 0; i < 257; ++i) Lx200TDS::EnqueueAction(1, {}, 0, 0);
  EXPECT_EQ(Count5431(sink), 2) << "a reset lets the message show again";
}

TEST_F(ActionQueue, IndicatorColourFollowsTheLength) {
  // The rows sit on both sides of each change of colour: 15 and 16, 25 and 26, 50 and 51, with the
  // empty and the full queue as the ends.
  const struct {
    int lastIndex;
    QColor colour;
  } rows[] = {{-1, QColor(0, 255, 0)},   {15, QColor(0, 255, 0)},   {16, QColor(255, 255, 0)},
              {25, QColor(255, 255, 0)}, {26, QColor(255, 128, 0)}, {50, QColor(255, 128, 0)},
              {51, QColor(255, 0, 0)},   {255, QColor(255, 0, 0)}};
  for (const auto& r : rows) EXPECT_EQ(Lx200TDS::IndicatorColour(r.lastIndex), r.colour) << r.lastIndex;
  // A reset greys it; a tick on an empty queue only recolours, and only while shown.
  FakePort* port = UseFakePort();
  Tick();
  EXPECT_EQ(Telescope::Thc().queueColour, Telescope::ThcLink::IdleColour()) << "hidden: left alone";
  Telescope::Thc().visible = true;
  Tick();
  EXPECT_EQ(Telescope::Thc().queueColour, QColor(0, 255, 0));
  EXPECT_TRUE(port->written.isEmpty());
}

TEST_F(ActionQueue, AClosedPortDropsOneActionPerTickWithoutRunningIt) {
  FakePort* port = UseFakePort();
  port->open = false;
  // Switched off first, so that finding it still off at the end proves that action 12, which
  // starts the requests, was dropped and not run.
  Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
  Lx200TDS::EnqueueAction(3, QStringLiteral("#:GR#"), -1, 0);
  Lx200TDS::EnqueueAction(12, {}, -1, 0);
  Lx200TDS::EnqueueAction(3, QStringLiteral("#:GD#"), 0, 0);
  // On an open port a third argument of -1 lets the next action run in the same tick. Here that
  // chaining must not apply: three entries go one by one, from index 2 to 1, 0 and -1.
  for (int expected : {1, 0, -1}) {
    Tick();
    EXPECT_EQ(Lx200TDS::LastIndex(), expected);
  }
  EXPECT_TRUE(port->written.isEmpty());
  EXPECT_FALSE(Telescope::Thc().tmrSystemGetPos.Enabled()) << "the start of the requests never ran";
}

TEST_F(ActionQueue, FlushToTheMarkerAndDrainWithoutTheTick) {
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  Lx200TDS::EnqueueAction(2, {}, 0, 0);
  Lx200TDS::FlushActionsToMarker();
  EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1) << "no marker: everything goes";
  // Action 14 is the marker. With it at the head there is nothing before it to remove, so both
  // entries stay and the last index is 1.
  Lx200TDS::EnqueueAction(14, {}, -1, 0);
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  Lx200TDS::FlushActionsToMarker();
  EXPECT_EQ(Lx200TDS::LastIndex(), 1) << "the marker at the head stays with what follows";
  // The fake clock moves when something waits, so an unchanged time shows that the drain did not
  // wait at all.
  const int64_t before = clock.now;
  EXPECT_FALSE(Lx200TDS::DrainActionQueue());
  EXPECT_EQ(clock.now, before) << "the tick is off: the drain returns at once";
  EXPECT_EQ(Lx200TDS::LastIndex(), 1);
}

// One position reply as the tick reads it.
struct ReplyCase {
  const char* name;
  bool native;
  const char* reply;
  bool taken;
  int16_t h, m, s;  // right ascension, or sign, degrees, minutes, seconds below
  int16_t seconds = 0;
};

TEST_F(ActionQueue, RightAscensionRepliesAreTakenOnlyWhenWholeAndInRange) {
  const ReplyCase cases[] = {
      {"long form", false, "12:34:56#", true, 12, 34, 56},
      {"long form followed by more", false, "00:00:01#xyz", true, 0, 0, 1},
      // The LX200 low-precision form: tenths of a minute of time (Meade's
      // LX200 command set, ":GR#" reply "HH:MM.T#").
      {"short form with tenths of minutes", false, "12:34.5#", true, 12, 34, 30},
      {"short form, letter for the tenth", false, "12:34.x#", false, 0, 0, 0},
      {"empty", false, "", false, 0, 0, 0},
      {"letters in the hours", false, "1a:34:56#", false, 0, 0, 0},
      {"blank in the seconds", false, "12:34: 6#", false, 0, 0, 0},
      {"24 hours", false, "24:00:00#", false, 0, 0, 0},
      {"60 minutes", false, "12:60:00#", false, 0, 0, 0},
      {"native six digits", true, "123456", true, 12, 34, 56},
      {"native with its line end", true, "010203\r", true, 1, 2, 3},
      {"native empty", true, "", false, 0, 0, 0},
      {"native five digits", true, "12345", false, 0, 0, 0},
      {"native with a letter", true, "12a456", false, 0, 0, 0},
      {"native 61 seconds", true, "123461", false, 0, 0, 0},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TelescopeState() = {};
    // An hour of 7 tells a field left alone from one overwritten with zero, which a fresh state
    // could not.
    TelescopeState().RightAscensionH = 7;
    TelescopeState().LocalSiderealTime = 1.0;
    const auto before = TelescopeState();
    EXPECT_EQ(Lx200TDS::TakeRightAscension(QString::fromLatin1(c.reply), c.native), c.taken);
    if (!c.taken) {
      EXPECT_EQ(TelescopeState().RightAscensionH, before.RightAscensionH);
      // -1000 marks a position not yet known; no angle in radians comes near it, so it cannot be
      // mistaken for a real place.
      EXPECT_EQ(TelescopeState().RightAscensionRad, -1000);
      EXPECT_EQ(TelescopeState().PositionSiderealTime, before.PositionSiderealTime);
      EXPECT_EQ(TelescopeState().HourAngleH, before.HourAngleH);
      continue;
    }
    EXPECT_EQ(TelescopeState().RightAscensionH, c.h);
    EXPECT_EQ(TelescopeState().RightAscensionM, c.m);
    EXPECT_EQ(TelescopeState().RightAscensionS, c.s);
    EXPECT_DOUBLE_EQ(TelescopeState().RightAscensionRad, Hms2R(c.h, c.m, c.s));
    // A taken reply also stamps the position with the sidereal time of that moment, the 1.0 set
    // above; a refused one must leave the old stamp.
    EXPECT_EQ(TelescopeState().PositionSiderealTime, 1.0);
  }
}

TEST_F(ActionQueue, DeclinationRepliesAreTakenOnlyWhenWholeAndInRange) {
  struct DecCase {
    const char* name;
    bool native;
    const char* reply;
    bool taken;
    int16_t minus, d, m, s;
  };
  const DecCase cases[] = {
      {"long form south", false, "-12*30:15#", true, 1, 12, 30, 15},
      {"long form north", false, "+89*59:59#", true, 0, 89, 59, 59},
      // The low-precision form "sDD*MM#" (Meade's ":GD#" reply).
      {"short form", false, "+12*30#", true, 0, 12, 30, 0},
      {"short form without its end", false, "+12*30", false, 0, 0, 0, 0},
      {"empty", false, "", false, 0, 0, 0, 0},
      {"no sign", false, "x12*30:15#", false, 0, 0, 0, 0},
      {"91 degrees", false, "+91*00:00#", false, 0, 0, 0, 0},
      {"letters", false, "+1b*30:15#", false, 0, 0, 0, 0},
      {"native south", true, "-123015", true, 1, 12, 30, 15},
      {"native north", true, "123015", true, 0, 12, 30, 15},
      {"native five digits after the sign", true, "-12301", false, 0, 0, 0, 0},
      {"native empty", true, "", false, 0, 0, 0, 0},
  };
  for (const DecCase& c : cases) {
    SCOPED_TRACE(c.name);
    TelescopeState() = {};
    Lx200TDS::TakeDeclination(QString::fromLatin1(c.reply), c.native);
    if (!c.taken) {
      // The state was reset just before, so zero degrees and the -1000 mark mean that nothing of
      // the bad reply was kept, not even the parts that could be read.
      EXPECT_EQ(TelescopeState().DeclinationD, 0);
      EXPECT_EQ(TelescopeState().DeclinationRad, -1000) << "an untaken reply makes no position";
      continue;
    }
    // The sign has a field of its own, 1 for south, and the degrees stay positive: "-12*30:15#"
    // gives 1, 12, 30, 15.
    EXPECT_EQ(TelescopeState().DeclinationNegative, c.minus);
    EXPECT_EQ(TelescopeState().DeclinationD, c.d);
    EXPECT_EQ(TelescopeState().DeclinationM, c.m);
    EXPECT_EQ(TelescopeState().DeclinationS, c.s);
    EXPECT_DOUBLE_EQ(TelescopeState().DeclinationRad, Dms2R(c.minus, c.d, c.m, c.s));
  }
}

TEST_F(ActionQueue, HourAngleCarriesRoundedSecondsUpToZeroHours) {
  // Sidereal time 23 h 59 min 59.6 s after the right ascension.
  TelescopeState().LocalSiderealTime = Hms2R(1, 0, 0) + Hms2R(23, 59, 59.6);
  // The difference is 23:59:59.6. Its seconds round to 60, which carry into 60 minutes and then 24
  // hours, and these must come out as 0:00:00 rather than 23:59:60 or 24:00:00.
  ASSERT_TRUE(Lx200TDS::TakeRightAscension(QStringLiteral("01:00:00#"), false));
  EXPECT_EQ(TelescopeState().HourAngleH, 0);
  EXPECT_EQ(TelescopeState().HourAngleM, 0);
  EXPECT_EQ(TelescopeState().HourAngleS, 0);
  // The plain case without a carry: 4:30:15 less 1:00:00 is 3:30:15.
  TelescopeState().LocalSiderealTime = Hms2R(4, 30, 15);
  ASSERT_TRUE(Lx200TDS::TakeRightAscension(QStringLiteral("01:00:00#"), false));
  EXPECT_EQ(TelescopeState().HourAngleH, 3);
  EXPECT_EQ(TelescopeState().HourAngleM, 30);
  EXPECT_EQ(TelescopeState().HourAngleS, 15);
}

// In 2026 the hour angle comes from the place of the date, 20' from the
// J2000 place the telescope works in. Pollux (Hipparcos J2000 place, read as
// 07:45:19) on 2026-12-15 21:00 UT at the default site: python3-ephem 4.1.4
// (Debian) gives the hour angle -4h59m21.65s (apparent place; the mean place
// used here differs by 1.5 s), that is 19h00m38s.
TEST_F(ActionQueue, HourAngleOfThePlaceOfTheDate) {
  SiteDate::SetClockInstant([] { return QDateTime(QDate(2026, 12, 15), QTime(21, 0), Qt::UTC); });
  // Site returns a reference to shared state, so the test keeps a copy and puts it back at its end
  // for the tests that follow.
  const ObservingSite kept = SiteDate::Site();
  SiteDate::Site().latitude = Dms2R(0, 48, 50, 24);
  SiteDate::Site().longitude = Dms2R(-1, 2, 23, 0);
  ChartDate ut{15, 12, 2026, 21, 0, 0, 0.0};
  TelescopeState().LocalSiderealTime = SideralTime(&ut, &SiteDate::Site());
  // Set before the right ascension is taken: the hour angle is worked out at that point, and
  // moving a J2000 place to the date needs both coordinates.
  TelescopeState().DeclinationRad = Dms2R(0, 28, 1, 34.32);
  ASSERT_TRUE(Lx200TDS::TakeRightAscension(QStringLiteral("07:45:19#"), false));
  const int seconds = TelescopeState().HourAngleH * 3600 + TelescopeState().HourAngleM * 60 + TelescopeState().HourAngleS;
  // 24 h less 4:59:21.65 is 19:00:38.35. The 2 s allowed cover the 1.5 s between mean and apparent
  // place and the rounding to whole seconds.
  EXPECT_NEAR(seconds, 19 * 3600 + 38.35, 2.0);
  SiteDate::Site() = kept;
}

TEST_F(ActionQueue, ReadingCutsTheSkysensorReplyAfterItsOk) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    TelescopeState() = {};
    Param::Int(Param::Lx200_type) = static_cast<int16_t>(kind);
    FakePort* port = UseFakePort();
    port->input = "<ok>12:34:56#";
    // Action 4 reads the reply and action 5 takes it as a right ascension; the -1 makes both run
    // in the single tick below.
    Lx200TDS::EnqueueAction(4, {}, -1, 0);
    Lx200TDS::EnqueueAction(5, {}, 0, 0);
    Tick();
    // Only type 2 has the "<ok>" cut off. With type 1 it stays in front, the text is then no valid
    // right ascension, and the hours remain 0.
    EXPECT_EQ(Lx200TDS::LastSerialReply(), kind == 2 ? QStringLiteral("12:34:56#") : QStringLiteral("<ok>12:34:56#"));
    EXPECT_EQ(TelescopeState().RightAscensionH, kind == 2 ? 12 : 0);
  }
}

struct AnswerCase {
  const char* name;
  int16_t type;
  const char* reply;
  QStringList boxes;  // texts of the boxes shown
};

TEST_F(ActionQueue, AnswersToCalibrationsAndSlews) {
  const QString twoLines = QStringLiteral("%1\r\n%2");
  // A refused slew shows one box of two lines: the general message first, then the reason chosen
  // by the digit that begins the reply.
  const auto two = [&](int a, int b) { return twoLines.arg(Messages::Text(a), Messages::Text(b)); };
  const AnswerCase cases[] = {
      {"calibration RA, no answer", 10, "", {Messages::Text(5333)}},
      {"calibration RA accepted", 10, "1", {}},
      {"calibration RA refused", 10, "0", {Messages::Text(5333)}},
      {"calibration Dec refused", 11, "0", {Messages::Text(5334)}},
      {"slew started", 9, "0", {}},
      {"slew below the horizon", 9, "1Object below horizon#", {two(5178, 5183)}},
      {"slew below the high limit", 9, "2", {two(5178, 5184)}},
      {"slew, no answer", 9, "", {}},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    FakePort* port = UseFakePort();
    port->input = c.reply;
    Lx200TDS::EnqueueAction(4, {}, -1, 0);
    // The row's type is the action that judges the answer just read by action 4, chained to it
    // within one tick.
    Lx200TDS::EnqueueAction(c.type, {}, 0, 0);
    Tick();
    EXPECT_EQ(sink.Texts(), c.boxes);
    // -1 means empty. After a refusal the queue is empty too, as nothing was waiting behind the
    // check.
    EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
  }
}

TEST_F(ActionQueue, ARefusedSlewCoordinateSkipsToTheMarkerAndRestartsTheRequestsInTheSameTick) {
  FakePort* port = UseFakePort();
  LX200::ExecuteCommand(1401, {1, -1});
  // The whole slew sequence is 17 actions, at indexes 0 to 16; the later checks show how little of
  // it is run after a refusal.
  ASSERT_EQ(Lx200TDS::LastIndex(), 16);
  Tick();  // stop the requests, flush
  Tick();  // write RA
  EXPECT_EQ(Sent(*port).last(), QStringLiteral("#:Sr 00:00:00#"));
  Tick();  // wait
  EXPECT_FALSE(Telescope::Thc().tmrSystemGetPos.Enabled());
  // The answer is put in only now, after the write and the wait, so that the next tick is the one
  // to read it.
  port->input = "0";
  Tick();  // read, refuse, skip
  EXPECT_EQ(sink.Texts(), QStringList{QStringLiteral("%1\r\n%2").arg(Messages::Text(5178), Messages::Text(5181))});
  EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
  // The restart of the position requests stands behind the marker. Were it skipped with the rest,
  // a refused slew would leave the position display without updates.
  EXPECT_TRUE(Telescope::Thc().tmrSystemGetPos.Enabled());
  EXPECT_EQ(Sent(*port).size(), 1) << "neither the declination nor the slew went out";
}

TEST_F(ActionQueue, DebugLinesOnlyInDebugModeAndOnlyForTracedActions) {
  UseFakePort();
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Param::Int(Param::Thc_debug_mode) = static_cast<int16_t>(mode);
    Telescope::Thc().messages.clear();
    // The fourth argument, -1, asks for a trace line. The ":GR#" action has 0 there and so leaves
    // no line even in debug mode.
    Lx200TDS::EnqueueAction(1, {}, -1, -1);
    Lx200TDS::EnqueueAction(3, QStringLiteral("#:GR#"), -1, 0);
    Lx200TDS::EnqueueAction(3, QStringLiteral("#:Q#"), 0, -1);
    Tick();
    const QStringList expected = mode == 1 ? QStringList{QStringLiteral("TELESCOPE ****** Wait on one cycle"),
                                                         QStringLiteral("TELESCOPE ****** #:Q#")}
                                           : QStringList{};
    EXPECT_EQ(Telescope::Thc().messages, expected);
  }
}

TEST_F(ActionQueue, TheHeadActionNeverRunsTwiceWhileItsBoxIsOpen) {
  UseFakePort();
  int boxes = 0;
  // Stands for the event loop that runs while a box is open. If a nested tick ran the head action
  // again, the check would show another box, and that box would tick again in turn.
  sink.onShow = [&](const System::MessageBox&) {
    ++boxes;
    // The queue timer fires while the box waits for the user.
    Lx200TDS::RunActionQueueTick();
    Lx200TDS::RunActionQueueTick();
  };
  auto* port = static_cast<FakePort*>(&Telescope::Thc().Port());
  port->input = "0";  // a refused calibration: its check shows a box
  Lx200TDS::EnqueueAction(4, {}, -1, 0);
  Lx200TDS::EnqueueAction(10, {}, 0, 0);
  Lx200TDS::EnqueueAction(14, {}, 0, 0);  // the refusal skips to the marker
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  Tick();
  EXPECT_EQ(boxes, 1);
  // The refusal skips to the marker, which is used up in the same tick; the action behind it waits
  // for a later one.
  EXPECT_EQ(Lx200TDS::LastIndex(), 0) << "only the wait is left";
}

TEST_F(ActionQueue, AStopIsNeverRefusedAndOtherSequencesGoWholeOrNotAtAll) {
  FakePort* port = UseFakePort();
  // Each command queues 5 actions, so 51 of them make 255, and the single action after them fills
  // the last place.
  for (int i = 0; i < 51; ++i) ASSERT_EQ(LX200::ExecuteCommand(301, {-1, -1}), 1);
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  ASSERT_EQ(Lx200TDS::LastIndex(), 255);
  EXPECT_EQ(LX200::ExecuteCommand(4, {0, 8}), 1) << "the stop of Alpha+";
  EXPECT_EQ(QueuedTexts().last(), QStringLiteral("#:Qe#"));
  // The stop gets in although the queue was full, yet the limit still holds and no message
  // appears.
  EXPECT_LE(Lx200TDS::LastIndex(), 255);
  EXPECT_EQ(Count5431(sink), 0);
  const int before = Lx200TDS::LastIndex();
  EXPECT_EQ(LX200::ExecuteCommand(1401, {1, -1}), 0) << "a slew that does not fit is refused whole";
  // An unchanged length shows that no first part of the slew was queued; a part alone could set a
  // target without ever reaching the slew.
  EXPECT_EQ(Lx200TDS::LastIndex(), before);
  EXPECT_EQ(Count5431(sink), 1);
  // The same command with 0 in place of 1 is the abort, and it gets through where the slew was
  // just refused.
  EXPECT_EQ(LX200::ExecuteCommand(1401, {0, -1}), 1) << "the abort is a stop";
  EXPECT_EQ(Count5431(sink), 1);
  (void)port;
}

TEST_F(ActionQueue, ADrainEndsWhenThePortClosesOrAfterFiveSeconds) {
  FakePort* port = UseFakePort();
  // With this timer off the drain returns at once, so it has to be on for the drain to wait at
  // all.
  Telescope::Thc().tmrTDS.SetEnabled(true);
  Lx200TDS::EnqueueAction(1, {}, 0, 0);
  // Called while the drain lets events through. It closes the port at 1200 on the fake clock, and
  // the drain must notice long before its limit of 5 s.
  clock.onEvents = [&] {
    if (clock.now >= 1200) port->open = false;
  };
  const int64_t start = clock.now;
  EXPECT_FALSE(Lx200TDS::DrainActionQueue());
  EXPECT_LT(clock.now - start, 400);
  // Ticks that cannot run (the tick is busy): the drain gives up after 5 s.
  clock.onEvents = nullptr;
  port->open = true;
  // The drain's message goes to the debug lines, which are kept only in this mode.
  Param::Int(Param::Thc_debug_mode) = 1;
  const int64_t second = clock.now;
  EXPECT_FALSE(Lx200TDS::DrainActionQueue());
  EXPECT_GE(clock.now - second, 5000);
  EXPECT_TRUE(Telescope::Thc().messages.last().startsWith(QStringLiteral("TELESCOPE ****** ") + Messages::Text(5930)));
  // An interval of 0 stops the ticks: no drain waits for them.
  Telescope::Thc().tmrTDS.SetInterval(0);
  const int64_t third = clock.now;
  EXPECT_FALSE(Lx200TDS::DrainActionQueue());
  EXPECT_EQ(clock.now, third);
  // With ticks running in fake time (and no position requests adding to the
  // queue) the drain empties it.
  Telescope::Thc().tmrTDS.SetInterval(100);
  Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
  clock.autoTicks = true;
  EXPECT_TRUE(Lx200TDS::DrainActionQueue());
}

TEST_F(ActionQueue, NothingOfTelescopeControlRunsInsideAPause) {
  UseFakePort();
  bool inside = false;
  clock.host->processEvents = [] {};
  // Replaces the host's pause: it moves the clock on and then does what a click and the timers
  // would do in the meantime.
  clock.host->pause = [&](int32_t ms) {
    clock.now += ms;
    // A click and both timers during the pause.
    Telescope::ExecuteCommand(4, 1, 8);
    Lx200TDS::EnqueueAction(1, {}, -1, 0);
    Lx200TDS::RunActionQueueTick();
    Telescope::Thc().PositionTick();
    // Index 0 means exactly one entry: the direct append went in, the tick did not take it out,
    // and the click's command added nothing. It is noted here because the queue changes once the
    // pause ends.
    inside = Lx200TDS::LastIndex() == 0;
  };
  LX200::Pause(100, 0);
  EXPECT_TRUE(inside) << "inside: only the direct append, no tick, no command";
  EXPECT_EQ(QueuedTexts(), (QStringList{QStringLiteral("#:RS#"), QStringLiteral("#:Me#")}))
      << "the command ran after the pause";
}

}  // namespace
}  // namespace telescope_test
