// The command interface (messages, masks, reversal, drivers), the message
// list, the trace file and the last position.
#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "support/TelescopeTestSupport.h"
#include "telescope/Ascom.h"
#include "testsupport/ThcStandIn.h"

namespace telescope_test {
namespace {

using Telescope::TelescopeState;

// Commands are checked by what they leave in the serial driver's queue. The clock's automatic
// ticks are off, so nothing drains the queue behind a test's back.
class CommandInterface : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    // The handshake's own texts are cleared once it is connected, so a test finds only what its
    // commands produced.
    port = UseFakePort();
  }
  FakePort* port = nullptr;
};

// One command with the state it starts from and all it must leave behind. The setup runs after the
// common reset, and the masks are the values expected after the command, not before it.
struct InterfaceCase {
  const char* name;
  std::function<void()> setup;
  int16_t code, onOff;
  int32_t speed;
  QString message;           // the last line of the list, empty: none written
  int32_t alphaMask, deltaMask, focusMask;
  QStringList queued;        // texts that reached the serial driver
};

TEST_F(CommandInterface, MessagesMasksAndTheCodeSent) {
  // A direction bit (0x10 for plus or intra, 0x20 for minus or extra) is joined with the speed:
  // Delta+ at speed 2 gives 0x12. A stop takes away only its own bits: 0x135 less Alpha+ at speed
  // 4 (0x14) leaves 0x121. Reversal turns only the text sent, while the message and the mask keep
  // the direction asked for.
  const InterfaceCase cases[] = {
      {"Delta+ at centring speed", {}, 2, 1, 2, "Centering Delta +", 0, 0x12, 0, {"#:RC#", "#:Mn#"}},
      {"stop of Delta+", [] { TelescopeState().DeltaMoveMask = 0x12; }, 2, 0, 0, "Stop Delta +", 0, 0, 0, {"#:Qn#"}},
      {"Alpha+ reversed sends Alpha-", [] { Param::Int(Param::Thc_reverse_alp) = 1; }, 4, 1, 8, "Move Alpha +", 0x18, 0,
       0, {"#:RS#", "#:Mw#"}},
      {"stopping Alpha+ keeps tracking and Alpha-", [] { TelescopeState().AlphaMoveMask = 0x01 | 0x20 | 0x10 | 0x04 | 0x100; },
       4, 0, 4, "Stop Pointing Alpha +", 0x121, 0, 0, {"#:Qe#"}},
      {"Delta- reversed", [] { Param::Int(Param::Thc_reverse_del) = 1; }, 3, 1, 4, "Pointing Delta -", 0, 0x24, 0,
       {"#:RM#", "#:Mn#"}},
      {"tracking on", {}, 1, 1, -1, "Hand Controller Tracking", 0x01, 0, 0, {"#:RG#", "#:Mw#"}},
      {"tracking off", [] { TelescopeState().AlphaMoveMask = 0x01; }, 1, 0, -1, "Hand Controller Tracking Stop", 0, 0, 0,
       {"#:Qw#"}},
      {"focus intra slow", {}, 10, 1, 1, "Focus Move Intra (slow)", 0, 0, 0x11, {"#:FS#", "#:F+#"}},
      {"focus extra stop keeps the intra bit", [] { TelescopeState().FocusMoveMask = 0x10 | 0x20 | 0x02; }, 11, 0, 2,
       "Focus Stop Extra (fast)", 0, 0, 0x10, {"#:FQ#"}},
      {"a caption of the user's", [] { Telescope::Thc().lblControlDeltaP = QStringLiteral("North"); }, 2, 1, 8,
       "Move North", 0, 0x18, 0, {"#:RS#", "#:Mn#"}},
      {"OnOff neither 1 nor 0: no message, no mask", {}, 4, -1, 8, "", 0, 0, 0, {"#:Qe#"}},
      {"speed change of Alpha", {}, 6, 0, 8, "", 0, 0, 0, {}},
      {"speed change of Delta", {}, 7, 0, 2, "", 0, 0, 0, {}},
      {"slew", {}, 1401, 1, -1, "Slew to target", 0, 0, 0,
       {"#:Sr 00:00:00#", "#:Sd +00*00:00#", "#:MS#"}},
      {"slew stopped", {}, 1401, 0, -1, "Slew to target stopped", 0, 0, 0, {"#:Q#"}},
      {"calibration", {}, 1001, 1, 0, "Alpha and Delta Calibration", 0, 0, 0,
       {"#:Sr00:00:00#", "#:Sd+00*00:00#", "#:CM#"}},
  };
  for (const InterfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The defaults undo the reversals of earlier cases, and the link is then loaded from them.
    // Both come before the case's setup, which would otherwise lose the setting or caption it has
    // just made.
    Param::ApplyDefaults();
    Telescope::Thc().LoadFromSettings();
    Telescope::Thc().messages.clear();
    Lx200TDS::ResetActionQueue();
    TelescopeState().AlphaMoveMask = TelescopeState().DeltaMoveMask = TelescopeState().FocusMoveMask = 0;
    if (c.setup) c.setup();
    Telescope::ExecuteCommand(c.code, c.onOff, c.speed);
    // A null QString equals an empty one, so the cases that write no message match their empty
    // text.
    EXPECT_EQ(Telescope::Thc().messages.isEmpty() ? QString() : Telescope::Thc().messages.last(), c.message);
    EXPECT_EQ(TelescopeState().AlphaMoveMask, c.alphaMask);
    EXPECT_EQ(TelescopeState().DeltaMoveMask, c.deltaMask);
    EXPECT_EQ(TelescopeState().FocusMoveMask, c.focusMask);
    // The order counts as well: a rate has to precede the move that uses it, and the target
    // coordinates the slew or calibration.
    EXPECT_EQ(QueuedTexts(), c.queued);
  }
}

// LastDriverResult keeps its value when no driver is called, so the serial driver's 1 serves as a
// marker. It must survive the focus command under type 2 and turn to 0 once the ASCOM driver has
// really been called.
TEST_F(CommandInterface, TheAscomTypeTakesNoSerialOnlyCodesAndOtherTypesReachNoDriver) {
  Telescope::ExecuteCommand(4, 0, 8);
  ASSERT_EQ(Telescope::LastDriverResult(), 1) << "the serial driver took the stop";
  Lx200TDS::ResetActionQueue();
  Param::Int(Param::Telescope_type) = 2;
  Telescope::ExecuteCommand(10, 1, 2);
  EXPECT_EQ(Telescope::Thc().messages.last(), QStringLiteral("Focus Move Intra (fast)"));
  // The message and the mask (0x10 for intra, 0x02 for the speed) are kept even though no driver
  // takes the command.
  EXPECT_EQ(TelescopeState().FocusMoveMask, 0x12);
  EXPECT_EQ(Telescope::LastDriverResult(), 1) << "no driver was called";
  Param::Dbl(Param::Ascom_rate_ra_m) = 1;
  Telescope::ExecuteCommand(4, 1, 8);
  // Carried out from the telescope's request sequence.
  EXPECT_TRUE(QTest::qWaitFor([] { return Ascom::Idle(); }, 60000));
  EXPECT_EQ(Telescope::LastDriverResult(), 0) << "the ASCOM driver has no telescope connected";
  // -1 means an empty queue: the serial driver was not given the move as well.
  EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
  // Type 3 has no driver, yet the mask is still kept: 0x10 for Delta+ with speed 8 gives 0x18.
  Param::Int(Param::Telescope_type) = 3;
  Telescope::ExecuteCommand(2, 1, 8);
  EXPECT_EQ(TelescopeState().DeltaMoveMask, 0x18);
  EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
}

TEST_F(CommandInterface, CalibrationLeavesThePierSideToBeDecidedAgain) {
  TelescopeState().PierSideKnown = -1;
  Telescope::ExecuteCommand(1001, -1, -1);
  EXPECT_EQ(TelescopeState().PierSideKnown, 0);
  Param::Int(Param::Telescope_type) = 2;
  // The first calibration has cleared the flag, so it is set again; otherwise the second check
  // would pass without the command doing anything.
  TelescopeState().PierSideKnown = -1;
  Telescope::ExecuteCommand(1001, -1, -1);
  EXPECT_EQ(TelescopeState().PierSideKnown, 0) << "whatever the driver";
}

// One position tick must run the three window steps in this order and queue both coordinate
// queries. The queries are only queued here, so the window steps do not wait for the mount's
// replies.
TEST_F(CommandInterface, PositionCommandsRunTheWindowsWorkAroundTheQueries) {
  QStringList calls;
  testsupport::ThcStandIn window;
  window.showAlpha = [&] { calls << "301"; };
  window.showDelta = [&] { calls << "302"; };
  window.refreshPosition = [&] { calls << "304"; };
  window.Install();
  Telescope::Thc().PositionTick();
  // The lambdas write to a list local to this test, so they are removed as soon as the tick is
  // over.
  testsupport::ThcStandIn::RemoveAll();
  EXPECT_EQ(calls, (QStringList{"301", "302", "304"}));
  EXPECT_EQ(QueuedTexts(), (QStringList{"#:GR#", "#:GD#"}));
}

// The first tick asks at once, then two ticks pass without the query: seven ticks give 1, 4 and 7.
// Type 3 with mode 1 selects the AudeCom's native texts, where the focus query is "F" and a
// carriage return.
TEST_F(CommandInterface, AnAudeComNativeAsksForTheFocusEveryThirdPositionTick) {
  Param::Int(Param::Lx200_type) = 3;
  Param::Int(Param::Audecom_mode) = 1;
  QStringList focus;
  for (int tick = 1; tick <= 7; ++tick) {
    // Emptied each time, so that a query left from an earlier tick is not counted again.
    Lx200TDS::ResetActionQueue();
    Telescope::Thc().PositionTick();
    if (QueuedTexts().contains(QStringLiteral("F\r"))) focus << QString::number(tick);
  }
  EXPECT_EQ(focus, (QStringList{"1", "4", "7"}));
}

// Enabled() is the switch and Ticking() whether ticks really come; they differ when the interval
// is zero. A plain QTimer with a zero interval fires on each pass of the event loop, so the twenty
// passes would show it.
TEST(ThcTimer, AnIntervalOfZeroStopsTheTicksOfAnEnabledTimer) {
  Telescope::ThcTimer timer(0);
  int ticks = 0;
  timer.onTick = [&] { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(timer.Ticking());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 0);
  // A real interval starts the ticks of a timer that is already enabled, without enabling it
  // again.
  timer.SetInterval(100);
  EXPECT_TRUE(timer.Ticking());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Ticking());
}

class TelescopeLog : public TelescopeTest {};

TEST_F(TelescopeLog, TheListKeepsTheLatestSixtyFourLinesWithTheNewestSelected) {
  for (int i = 1; i <= 65; ++i) Telescope::LogDebugLine(QString::number(i));
  const auto& thc = Telescope::Thc();
  ASSERT_EQ(thc.messages.size(), 64);
  EXPECT_EQ(thc.messages.first(), QStringLiteral("2"));
  EXPECT_EQ(thc.messages.last(), QStringLiteral("65"));
  EXPECT_EQ(thc.selectedMessage, 63);
}

TEST_F(TelescopeLog, ActionMessagesFollowThcMsgGuiDebugLinesAlwaysReachTheList) {
  const QString path = dir.filePath(QStringLiteral("trace.txt"));
  Param::Txt(Param::Thc_debug_trace_file) = path;
  Param::Int(Param::Thc_debug_trace_in_file) = 1;
  // With this setting at 0 an action message stays out of the list but still goes to the trace
  // file; the debug line goes to both.
  Param::Int(Param::Thc_msg_gui) = 0;
  Telescope::OpenTraceFile();
  Telescope::LogActionMessage(QStringLiteral("action"));
  Telescope::LogDebugLine(QStringLiteral("debug"));
  // Closed before it is read, so that the lines are all in the file. It is read in binary, which
  // keeps the carriage returns in the comparison.
  Telescope::CloseTraceFile();
  EXPECT_EQ(Telescope::Thc().messages, QStringList{QStringLiteral("debug")});
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("action\r\ndebug\r\n"));
}

// Times count from the opening, not from the clock's zero or the line before. The file opens at
// 1000 ms, so 3500 gives 002.500, and 120000 ms more give 122.500.
TEST_F(TelescopeLog, TraceLinesCarryTheSecondsSinceTheOpening) {
  const QString path = dir.filePath(QStringLiteral("ticks.txt"));
  Param::Txt(Param::Thc_debug_trace_file) = path;
  Param::Int(Param::Thc_debug_trace_in_file) = 1;
  Param::Int(Param::Thc_debug_trace_ticks) = 1;
  Telescope::OpenTraceFile();
  clock.now += 2500;
  Telescope::LogDebugLine(QStringLiteral("late"));
  clock.now += 120000;
  Telescope::LogDebugLine(QStringLiteral("later"));
  Telescope::CloseTraceFile();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[002.500] late\r\n[122.500] later\r\n"));
}

TEST_F(TelescopeLog, TraceFileOpeningsAndTheirFailures) {
  // No path: nothing opens and nothing is shown.
  Param::Int(Param::Thc_debug_trace_in_file) = 1;
  Telescope::OpenTraceFile();
  // -1 stands for no open file. An empty path is no failure, unlike the path below that cannot be
  // opened.
  EXPECT_EQ(TelescopeState().TraceFileNumber, -1);
  EXPECT_TRUE(sink.boxes.empty());
  // A reopening closes the first file, which keeps what was written to it.
  const QString first = dir.filePath(QStringLiteral("first.txt"));
  const QString second = dir.filePath(QStringLiteral("second.txt"));
  Param::Txt(Param::Thc_debug_trace_file) = first;
  Telescope::OpenTraceFile();
  Telescope::LogDebugLine(QStringLiteral("one"));
  Param::Txt(Param::Thc_debug_trace_file) = second;
  Telescope::OpenTraceFile();
  Telescope::LogDebugLine(QStringLiteral("two"));
  // Read while the second file is still open: the reopening alone must have completed the first.
  QFile f1(first);
  ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
  EXPECT_EQ(f1.readAll(), QByteArray("one\r\n")) << "closed and complete before the second opened";
  Telescope::CloseTraceFile();
  // A path that cannot be opened: message 5297 over 5300 and no file.
  Param::Txt(Param::Thc_debug_trace_file) = dir.filePath(QStringLiteral("missing/folder/trace.txt"));
  Telescope::OpenTraceFile();
  EXPECT_EQ(TelescopeState().TraceFileNumber, -1);
  // A fatal check, because the next line reads the first box and must not run on an empty list.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5297) + QStringLiteral("\r\n") + Messages::Text(5300));
}

// Declination is stored as four numbers, the sign flag first, and right ascension as three.
// Loading restores these numbers but marks the position in radians as not reported.
TEST_F(TelescopeLog, LastPositionRoundTripAndBadTexts) {
  TelescopeState().DeclinationNegative = 1;
  TelescopeState().DeclinationD = 12;
  TelescopeState().DeclinationM = 30;
  TelescopeState().DeclinationS = 15;
  TelescopeState().RightAscensionH = 23;
  TelescopeState().HourAngleM = 7;
  Telescope::SaveLastPosition();
  EXPECT_EQ(Param::Txt(Param::Thc_delta_pos), QStringLiteral("1,12,30,15"));
  EXPECT_EQ(Param::Txt(Param::Thc_rightasc_pos), QStringLiteral("23,0,0"));
  // The state is wiped so that the values can only come back from the settings. The 1 in
  // RightAscensionRad shows that loading overwrites it.
  TelescopeState() = {};
  TelescopeState().RightAscensionRad = 1;
  Telescope::LoadLastPosition();
  EXPECT_EQ(TelescopeState().DeclinationNegative, 1);
  EXPECT_EQ(TelescopeState().DeclinationD, 12);
  EXPECT_EQ(TelescopeState().DeclinationS, 15);
  EXPECT_EQ(TelescopeState().RightAscensionH, 23);
  EXPECT_EQ(TelescopeState().HourAngleM, 7);
  EXPECT_EQ(TelescopeState().RightAscensionRad, -1000) << "a loaded position is not a reported one";
  EXPECT_EQ(TelescopeState().LastShownPosition[0], -100);
  // A group with another number of pieces is ignored; pieces read their leading number.
  Param::Txt(Param::Thc_delta_pos) = QStringLiteral("0,5,6");
  Param::Txt(Param::Thc_rightasc_pos) = QStringLiteral("2.5,3.5x,abc");
  Telescope::LoadLastPosition();
  // Three pieces where four are needed: the group is passed over as a whole and the 12 loaded
  // before stays.
  EXPECT_EQ(TelescopeState().DeclinationD, 12);
  EXPECT_EQ(TelescopeState().RightAscensionH, 2) << "half to even";
  // "3.5x" is read as 3.5 up to the letter and rounds to the even 4, as 2.5 rounds to 2. "abc" has
  // no leading number and gives 0.
  EXPECT_EQ(TelescopeState().RightAscensionM, 4);
  EXPECT_EQ(TelescopeState().RightAscensionS, 0);
}

}  // namespace
}  // namespace telescope_test
