// The texts and sequences the serial driver queues for each command and
// controller kind, and the setup texts.
#include "support/TelescopeTestSupport.h"

namespace telescope_test {
namespace {

// Feeds command codes to LX200::ExecuteCommand on a fake port and compares what lands in the
// action queue with tables of expected entries. No test here runs a queue tick, so the queue is
// read as the command left it. In the table tests a row starts from default parameters, then
// chooses the controller, then applies its own setup; another order would let the defaults
// overwrite the row's values. One table looks at the texts alone, one at the whole action sequence
// with its flags, and one at the functions that build setup texts, which need no port.
enum Controller { kLx200 = 1, kSkysensor = 2, kAudeComLx200 = 3, kAudeComNative = 4 };

void SetController(Controller c) {
  // Both AudeCom kinds share type 3 and differ only in the mode: kAudeComLx200 gives type 3 with
  // mode 2, kAudeComNative (4 in the enum) gives type 3 with mode 1. The enum value must therefore
  // not be stored as it is.
  Param::Int(Param::Lx200_type) = static_cast<int16_t>(c == kAudeComNative ? 3 : c);
  Param::Int(Param::Audecom_mode) = c == kAudeComNative ? 1 : 2;
}

struct TextCase {
  const char* name;
  Controller controller;
  // In the table onOff is 1 to start and 0 to stop; queries pass -1.
  int16_t code, onOff;
  int32_t speed;
  // May be empty. It runs after the defaults and the controller are set and before the command.
  std::function<void()> setup;
  QStringList texts;  // the texts queued, in order
  // Tells apart two outcomes that both leave the queue empty: 1 for a command taken with nothing
  // to send, 0 for one not taken.
  int16_t result;
};

class SerialCommands : public TelescopeTest {};

TEST_F(SerialCommands, EachCodeQueuesTheTextsOfItsController) {
  // Returns a function that holds copies of the numbers and writes the parameters only when the
  // row runs. Writing them while the table is built would be undone by ApplyDefaults in the loop.
  const auto slew = [](int h, int m, int s, int d, int dm, int ds, int negZero) {
    return [=] {
      using namespace Param;
      Int(Slew_alpha_h) = h, Int(Slew_alpha_m) = m, Int(Slew_alpha_s) = s;
      // The degrees carry the sign, except at zero, where an integer has none and the extra flag
      // supplies it: d = -12 gives "d-120304", while d = 0 with negZero = 1 gives "-00*30:00".
      Int(Slew_delta_d) = d, Int(Slew_delta_m) = dm, Int(Slew_delta_s) = ds, Int(Slew_delta_neg_zero) = negZero;
    };
  };
  const auto calibration = [](int h, int m, int s, int d, int dm, int ds, int negZero) {
    return [=] {
      using namespace Param;
      Int(Thc_calibr_alpha_h) = h, Int(Thc_calibr_alpha_m) = m, Int(Thc_calibr_alpha_s) = s;
      Int(Thc_calibr_delta_d) = d, Int(Thc_calibr_delta_m) = dm, Int(Thc_calibr_delta_s) = ds;
      Int(Thc_calibr_delta_neg_zero) = negZero;
    };
  };
  // A start queues the rate before the motion, a stop only the stop text. With AlphaMoveMask at
  // 0x18, tracking off queues nothing, so the running Alpha+ move is not stopped by it.
  const TextCase cases[] = {
      {"Delta+ centring", kLx200, 2, 1, 2, {}, {"#:RC#", "#:Mn#"}, 1},
      {"Delta+ centring on the guide rate", kLx200, 2, 1, 2, [] { Param::Int(Param::Control_centering_mini) = 1; },
       {"#:RG#", "#:Mn#"}, 1},
      {"Delta+ centring, AudeCom rates", kAudeComLx200, 2, 1, 2, {}, {"#:RG#", "#:Mn#"}, 1},
      {"AudeCom pointing rate", kAudeComLx200, 5, 1, 4, {}, {"#:RC#", "#:Mw#"}, 1},
      {"Alpha+ at an unknown speed has no rate", kLx200, 4, 1, 3, {}, {"#:Me#"}, 1},
      {"Delta- moving", kSkysensor, 3, 1, 8, {}, {"#:RS#", "#:Ms#"}, 1},
      {"stop Alpha-", kLx200, 5, 0, 8, {}, {"#:Qw#"}, 1},
      {"tracking on", kLx200, 1, 1, -1, {}, {"#:RG#", "#:Mw#"}, 1},
      {"tracking off", kSkysensor, 1, 0, -1, {}, {"#:Qw#"}, 1},
      {"tracking off during an Alpha+ move", kLx200, 1, 0, -1,
       [] { Telescope::TelescopeState().AlphaMoveMask = 0x10 | 0x08; }, {}, 1},
      {"tracking on, AudeCom LX200 mode", kAudeComLx200, 1, 1, -1, {}, {}, 1},
      {"tracking on, AudeCom native", kAudeComNative, 1, 1, -1, {}, {"P"}, 1},
      {"tracking off, AudeCom native", kAudeComNative, 1, 0, -1, {}, {"p"}, 1},
      {"focus intra fast", kLx200, 10, 1, 2, {}, {"#:FF#", "#:F+#"}, 1},
      {"focus extra slow, AudeCom LX200 mode", kAudeComLx200, 11, 1, 1, {}, {"#:FS#", "#:F-#"}, 1},
      {"focus stop", kLx200, 10, 0, 1, {}, {"#:FQ#"}, 1},
      {"focus on a Skysensor: not taken", kSkysensor, 10, 1, 2, {}, {}, 0},
      {"focus to a position, native", kAudeComNative, 12, 1, 0, [] { Param::Lng(Param::Thc_focus_value) = 1234; },
       {"f1234\r"}, 1},
      {"focus zero, native", kAudeComNative, 13, 1, 0, {}, {"g\r"}, 1},
      {"focus to a position, LX200", kLx200, 12, 1, 0, {}, {}, 1},
      {"right ascension query", kLx200, 301, -1, -1, {}, {"#:GR#"}, 1},
      {"declination query, native", kAudeComNative, 302, -1, -1, {}, {"D\r"}, 1},
      {"focus query, native", kAudeComNative, 305, -1, -1, {}, {"F\r"}, 1},
      {"focus query, LX200", kLx200, 305, -1, -1, {}, {}, 1},
      {"speed shift RA, native", kAudeComNative, 701, 0, 0, [] { Param::Lng(Param::Thc_tracking_ra) = 100; },
       {"u00000100\r"}, 1},
      {"speed shift Dec, LX200", kLx200, 702, 0, 0, {}, {}, 1},
      {"slew south of the equator by minus zero", kLx200, 1401, 1, -1, slew(5, 7, 9, 0, 30, 0, 1),
       {"#:Sr 05:07:09#", "#:Sd -00*30:00#", "#:MS#"}, 1},
      {"slew north", kAudeComLx200, 1401, 1, -1, slew(5, 7, 9, 12, 3, 4, 0),
       {"#:Sr 05:07:09#", "#:Sd +12*03:04#", "#:MS#"}, 1},
      {"slew, native", kAudeComNative, 1401, 1, -1, slew(5, 7, 9, -12, 3, 4, 0), {"a050709\r", "d-120304\r"}, 1},
      {"slew abort", kLx200, 1401, 0, -1, {}, {"#:Q#"}, 1},
      {"slew abort, native", kAudeComNative, 1401, 0, -1, {}, {"s\r"}, 1},
      {"calibration, LX200 without the blank", kLx200, 1001, -1, -1, calibration(5, 7, 9, 12, 3, 4, 0),
       {"#:Sr05:07:09#", "#:Sd+12*03:04#", "#:CM#"}, 1},
      {"calibration, Skysensor with the blank", kSkysensor, 1001, -1, -1, calibration(5, 7, 9, 12, 3, 4, 0),
       {"#:Sr 05:07:09#", "#:Sd +12*03:04#", "#:CM#"}, 1},
      {"calibration north of zero degrees", kLx200, 1001, -1, -1, calibration(1, 2, 3, 0, 30, 0, 0),
       {"#:Sr01:02:03#", "#:Sd+00*30:00#", "#:CM#"}, 1},
      {"calibration, native", kAudeComNative, 1001, -1, -1, calibration(1, 2, 3, 0, 30, 0, 1),
       {"w010203\r", "y-003000\r"}, 1},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    SetController(c.controller);
    UseFakePort();
    // The mask belongs to the state, not to the parameters. It is cleared before the setup so that
    // the 0x18 of one row cannot reach the next.
    Telescope::TelescopeState().AlphaMoveMask = 0;
    // Calling an empty std::function throws, and most rows have no setup.
    if (c.setup) c.setup();
    const int16_t result = LX200::ExecuteCommand(c.code, {c.onOff, c.speed});
    EXPECT_EQ(result, c.result);
    QStringList texts = QueuedTexts();
    // The frame of the native moves is checked on its own below.
    if (c.controller == kAudeComNative && c.code >= 2 && c.code <= 5) texts = texts.mid(1, texts.size() - 3);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST_F(SerialCommands, CodesWithoutSerialWorkQueueNothingAndReturnOne) {
  UseFakePort();
  for (int16_t code : {6, 7, 304, 401, 509, 901, 12, 13, 305}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(LX200::ExecuteCommand(code, {0, 0}), 1);
    // -1 stands for yes and 0 for no. Checking inside the loop ties a leftover action to the code
    // that queued it.
    EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
  }
}

// UseFakePort(false) leaves the driver without a connection. The codes are sent as starts, and 0
// means that the command was refused before it queued anything.
TEST_F(SerialCommands, CommandsThatTalkToTheControllerNeedTheConnection) {
  UseFakePort(false);
  for (int16_t code : {1, 2, 3, 4, 5, 10, 11, 501, 508, 601, 604}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(LX200::ExecuteCommand(code, {1, 2}), 0);
  }
  EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), -1);
  // Queries and slews are queued whatever the connection; the closed port drops them.
  EXPECT_EQ(LX200::ExecuteCommand(301, {-1, -1}), 1);
  EXPECT_EQ(Lx200TDS::IsActionQueueEmpty(), 0);
}

struct SequenceCase {
  const char* name;
  Controller controller;
  int16_t code, onOff;
  int32_t speed;
  // One entry per action: its number, the text if it has one, then c for the chain flag and t for
  // the trace flag. A carriage return is written out as a backslash and r.
  QStringList actions;
};

TEST_F(SerialCommands, SequencesCarryTheirChainAndTraceFlags) {
  // A chained action lets the next one run in the same tick. The right ascension query thus takes
  // three ticks: "2 c" with the text, then "1", then "4 c" with "5 c". Since its last action is
  // chained too, a following query starts in that third tick. Changing a c flag changes the timing
  // of the sequence.
  const SequenceCase cases[] = {
      {"right ascension query", kLx200, 301, -1, -1, {"2 c", "3 #:GR#", "1", "4 c", "5 c"}},
      {"declination query, native", kAudeComNative, 302, -1, -1, {"2 c", "3 D\\r", "1", "4 c", "6 c"}},
      {"Delta- moving, native", kAudeComNative, 3, 1, 8,
       {"13 c t", "3 x\\r t", "3 #:RS# t", "3 #:Ms# t", "3 #:Lx# t", "3 E\\r t", "2 t", "12 c t"}},
      {"stop Delta-, native", kAudeComNative, 3, 0, 8,
       {"13 c t", "3 x\\r t", "3 #:Qs# t", "3 #:Lx# t", "3 E\\r t", "2 t", "12 c t"}},
      {"slew", kLx200, 1401, 1, -1,
       {"13 c t", "2", "3 #:Sr 00:00:00# t", "1 t", "4 c", "7 c", "2", "3 #:Sd +00*00:00# t", "1 t", "4 c", "8 c",
        "3 #:MS# t", "1 t", "4 c", "9 c", "14 c t", "12 c t"}},
      {"slew, native: no #:MS#, the marker kept", kAudeComNative, 1401, 1, -1,
       {"13 c t", "2", "3 a000000\\r t", "1 t", "4 c", "7 c", "2", "3 d+000000\\r t", "1 t", "4 c", "8 c", "1 t",
        "4 c", "9 c", "14 c t", "12 c t"}},
      {"calibration", kLx200, 1001, -1, -1,
       {"13 c t", "2", "3 #:Sr00:00:00# t", "1 t", "4 c t", "10 c t", "2", "3 #:Sd+00*00:00# t", "1 t", "4 c t",
        "11 c t", "3 #:CM# t", "1 t", "2", "14 c t", "12 c t"}},
      {"slew abort", kLx200, 1401, 0, -1, {"3 #:Q# t", "1 t"}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    SetController(c.controller);
    UseFakePort();
    // The rows have no setup, so slews and calibrations run on the default coordinates, which is
    // why their texts show zeros.
    LX200::ExecuteCommand(c.code, {c.onOff, c.speed});
    EXPECT_EQ(QueuedNotation(), c.actions);
  }
}

struct SetupTextCase {
  const char* name;
  Controller controller;
  std::function<void()> setup;
  QString text;
  // A function rather than a ready text, because the builders read the parameters and must run
  // after the row's setup.
  std::function<QString()> build;
};

TEST_F(SerialCommands, SetupTextsFromTheSiteAndTheValues) {
  // 48 degrees 59 minutes 30 seconds rounds up to 60 minutes and so becomes 49*00. West 71*30 is
  // sent to an LX200 as 360 - 71.5 = 288.5, that is 288*30, while an AudeCom gets east longitudes
  // with a minus sign. DateText takes day, month, year but writes the month first.
  const SetupTextCase cases[] = {
      {"default latitude", kLx200, {}, "#:St+48*50#", [] { return LX200::LatitudeText(); }},
      {"latitude seconds carry a minute and a degree", kLx200,
       [] { Param::Int(Param::Latitude_m) = 59, Param::Dbl(Param::Latitude_s) = 30; }, "#:St+49*00#",
       [] { return LX200::LatitudeText(); }},
      {"southern latitude", kLx200, [] { Param::Int(Param::Latitude_south) = 1; }, "#:St-48*50#",
       [] { return LX200::LatitudeText(); }},
      {"default longitude, LX200", kLx200, {}, "#:Sg002*23#", [] { return LX200::LongitudeText(); }},
      {"default longitude, AudeCom", kAudeComLx200, {}, "#:Sg-002*23#", [] { return LX200::LongitudeText(); }},
      {"west longitude counted from 360", kLx200,
       [] { Param::Int(Param::Longitude_d) = 71, Param::Int(Param::Longitude_m) = 30, Param::Int(Param::Longitude_east) = 0; },
       "#:Sg288*30#", [] { return LX200::LongitudeText(); }},
      {"zone +1", kLx200, {}, "#:SG+01.0#", [] { return LX200::TimeZoneText(1); }},
      {"zone +1, Skysensor counts the other way", kSkysensor, {}, "#:SG-01.0#", [] { return LX200::TimeZoneText(1); }},
      {"zone -5.5", kLx200, {}, "#:SG-05.5#", [] { return LX200::TimeZoneText(-5.5); }},
      {"date", kLx200, {}, "#:SC03/07/04#", [] { return LX200::DateText(7, 3, 2004); }},
      {"time", kLx200, {}, "#:SL21:05:09#", [] { return LX200::TimeText(21, 5, 9); }},
  };
  for (const SetupTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Param::ApplyDefaults();
    SetController(c.controller);
    if (c.setup) c.setup();
    EXPECT_EQ(c.build(), c.text);
  }
}

}  // namespace
}  // namespace telescope_test
