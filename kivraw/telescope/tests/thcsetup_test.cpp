// The telescope setup dialog against the serial engine on a fake port, and
// against a recorded driver for the ASCOM side.
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>

#include "settings/SiteDate.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/fmThcSetup.h"

namespace telescope_test {
namespace {

// Exercises the telescope setup dialog from button press to label, over a fake serial port, a
// simulated mount or a recorded driver. SetupAnswer plays the controller: fixed replies to the
// eight setup queries, "1" to writes, and nothing for the rest, which the tests pass on to the
// port's former responder. The fixture wraps the call that switches position requests, recording
// it and still executing it, while tests needing no engine replace DriverCall and collect the
// command codes. Readings travel through the shared TelescopeState. The hooks are static, so
// TearDown has to clear them.
QByteArray SetupAnswer(const QByteArray& w) {
  static const std::pair<const char*, const char*> answers[] = {
      {"#:GC#\r", "03/01/04#"}, {"#:GL#\r", "01:30:07#"}, {"#:GS#\r", "11:22:33#"},
      {"#:Gt#\r", "+45*30#"},   {"#:Gg#\r", "002*23#"},   {"#:GG#\r", "+01#"},
      {"#:GZ#\r", "123*45#"},   {"#:GA#\r", "-12*34#"},
  };
  for (const auto& [query, reply] : answers)
    if (w == query) return reply;
  if (w.startsWith("#:S")) return "1";
  return {};
}

class ThcSetupTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    fmThcSetup::PositionRequestsCall() = [this](int16_t onOff) {
      switches.push_back(onOff);
      // The switch is passed on as command 801, so the engine behaves as without the recording.
      Telescope::ExecuteCommand(801, onOff, 0);
    };
  }
  void TearDown() override {
    // These hooks may hold references to locals of a finished test, so they must not outlive it.
    fmThcSetup::DriverCall() = {};
    fmThcSetup::PositionRequestsCall() = {};
    SiteDate::SetClock({});
    TelescopeTest::TearDown();
  }
  QStringList Values(const fmThcSetup& w) const {
    // The eight labels in the order of the dialog, 0 to 7, for comparing them in one go.
    QStringList v;
    for (int i = 0; i < 8; ++i) v << w.ValueText(i);
    return v;
  }
  std::vector<int16_t> switches;
};

TEST_F(ThcSetupTest, SerialRefreshFillsEveryLabel) {
  FakePort* port = UseFakePort();
  // Copied before the replacement, so the new responder can fall back on it for anything that is
  // not a setup exchange.
  auto answer = port->responder;
  port->responder = [answer](const QByteArray& w) {
    const QByteArray a = SetupAnswer(w);
    return a.isEmpty() ? answer(w) : a;
  };
  Param::Int(Param::Telescope_type) = 1;
  fmThcSetup w;
  w.WindowActivated(true);
  w.cmdRefreshClick();
  // Replies are reformatted, not copied: "002*23#" loses a leading zero and gains its direction,
  // "+01#" becomes "+1", and the angles sent without seconds get 00.
  EXPECT_EQ(Values(w), (QStringList{QStringLiteral("03/01/04"), QStringLiteral("01:30:07"),
                                    QStringLiteral("11:22:33"), QStringLiteral("45°30' N"),
                                    QStringLiteral("02°23' E"), QStringLiteral("+1"),
                                    QStringLiteral("123°45'00\""), QStringLiteral("-12°34'00\"")}));
  // Position requests go off before the queries and on again after them, so the two kinds of
  // traffic do not share the line.
  EXPECT_EQ(switches, (std::vector<int16_t>{0, 1}));
  EXPECT_TRUE(w.SetTZVisible());
  EXPECT_EQ(w.TimeFrameTitle(), QStringLiteral("Date and Time"));
  // Showing again reads nothing until Refresh.
  port->written.clear();
  w.hide();
  w.show();
  w.WindowActivated(true);
  // Neither showing nor activating the window sends a query; the labels keep their last readings.
  EXPECT_TRUE(port->written.isEmpty());
  EXPECT_EQ(w.ValueText(4), QStringLiteral("02°23' E"));
}

TEST_F(ThcSetupTest, LabelTexts) {
  // The sign is turned into a direction: -1 is east for a longitude and south for a latitude. Time
  // zones and altitudes carry a plus when positive, but a zone of 0 has no sign. The date {7, 3,
  // 4} prints its second field first, giving 03/07/04.
  struct Case {
    QString text;
    QString expected;
  } cases[] = {
      {ThcSetupText::TimeZone(1), QStringLiteral("+1")},
      {ThcSetupText::TimeZone(-5), QStringLiteral("-5")},
      {ThcSetupText::TimeZone(0), QStringLiteral("0")},
      {ThcSetupText::TimeZone(5.5f), QStringLiteral("+5.5")},
      {ThcSetupText::Longitude({-1, 2, 23, 0}), QStringLiteral("02°23' E")},
      {ThcSetupText::Longitude({1, 71, 5, 0}), QStringLiteral("71°05' W")},
      {ThcSetupText::Latitude({-1, 33, 0, 0}), QStringLiteral("33°00' S")},
      {ThcSetupText::Azimuth({1, 270, 5, 9}), QStringLiteral("270°05'09\"")},
      {ThcSetupText::Altitude({1, 5, 6, 7}), QStringLiteral("+05°06'07\"")},
      {ThcSetupText::Date({7, 3, 4}), QStringLiteral("03/07/04")},
      {ThcSetupText::Elevation(152.5), QStringLiteral("152.5")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST_F(ThcSetupTest, AscomFormAndQueries) {
  Param::Int(Param::Telescope_type) = 2;
  std::vector<int16_t> codes;
  fmThcSetup::DriverCall() = [&](int16_t type, int16_t code) -> int16_t {
    EXPECT_EQ(type, 2);
    codes.push_back(code);
    // The driver returns values through this shared record, not through its result; the label is
    // filled from there.
    Telescope::TelescopeState().SetupReadings.elevation = 152.5;
    return 1;
  };
  fmThcSetup w;
  w.WindowActivated(true);
  w.cmdRefreshClick();
  // Compared with the serial refresh, 509 takes the place of 506: the sixth label shows the
  // elevation instead of the time zone.
  EXPECT_EQ(codes, (std::vector<int16_t>{501, 502, 503, 504, 505, 509, 507, 508}));
  EXPECT_EQ(w.TimeFrameTitle(), QStringLiteral("UTC Date and Time"));
  EXPECT_EQ(w.ZoneLabelText(), QStringLiteral("Elev."));
  EXPECT_FALSE(w.SetTZVisible());
  EXPECT_EQ(w.ValueText(5), QStringLiteral("152.5"));
  codes.clear();
  w.cmdSetTZClick();  // no write with ASCOM, a refresh all the same
  // The first code is already a query, so no 604 was sent before it.
  EXPECT_EQ(codes.front(), 501);
}

TEST_F(ThcSetupTest, NotConnectedRefreshLeavesLabelsEmpty) {
  UseFakePort(false);
  Param::Int(Param::Telescope_type) = 1;
  fmThcSetup w;
  w.cmdRefreshClick();
  EXPECT_EQ(Values(w), QStringList(8, QString()));
  // The requests are switched on again although the queries failed; otherwise one failed refresh
  // would leave the position display standing still.
  EXPECT_EQ(switches, (std::vector<int16_t>{0, 1}));
}

TEST_F(ThcSetupTest, SetDateTakesLegalOrUniversalTime) {
  // The serial controller gets the legal date, 1 March, and the time fields stay 0. The ASCOM
  // driver gets the UT date together with its time, 29 February 23:30. The instant is chosen so
  // that the two dates differ, across a leap day.
  struct Case {
    int16_t type;
    Telescope::SetupValuesRecord expected;
  } cases[] = {
      {1, {1, 3, 2004, 0, 0, 0}},
      {2, {29, 2, 2004, 23, 30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    sink.boxes.clear();
    Param::Int(Param::Telescope_type) = c.type;
    Param::Int(Param::Date_local_time) = 1;
    SiteDate::Site().timeZone = 2;
    // 1 March 01:30 at the site (+2 h) is 29 February 23:30 UT.
    SiteDate::SetClockInstant([] { return QDateTime(QDate(2004, 2, 29), QTime(23, 30), Qt::UTC); });
    // Zeroed first, so that the hours and minutes expected as 0 for the serial case cannot be
    // leftovers.
    Telescope::TelescopeState().SetupValues = {0, 0, 0, 0, 0, 0};
    std::vector<int16_t> codes;
    fmThcSetup::DriverCall() = [&](int16_t, int16_t code) -> int16_t {
      codes.push_back(code);
      return 1;
    };
    fmThcSetup w;
    w.cmdSetDateClick();
    const auto& v = Telescope::TelescopeState().SetupValues;
    // Setting the date sends a single code; unlike the other writes it starts no refresh.
    EXPECT_EQ(codes, std::vector<int16_t>{601});
    EXPECT_EQ(v.day, c.expected.day);
    EXPECT_EQ(v.month, c.expected.month);
    EXPECT_EQ(v.year, c.expected.year);
    EXPECT_EQ(v.hours, c.expected.hours);
    EXPECT_EQ(v.minutes, c.expected.minutes);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(5368));
    EXPECT_EQ(sink.boxes[0].title, Messages::Text(5369));
  }
}

// Set date used to announce a new date when nothing had been sent.
TEST_F(ThcSetupTest, SetDateNotConnectedSaysSo) {
  UseFakePort(false);
  Param::Int(Param::Telescope_type) = 1;
  fmThcSetup w;
  w.cmdSetDateClick();
  // A single box with the failure text: the announcement of a new date must not appear as well.
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5792)});
}

TEST_F(ThcSetupTest, WritesRefreshAfterwards) {
  Param::Int(Param::Telescope_type) = 1;
  std::vector<int16_t> codes;
  fmThcSetup::DriverCall() = [&](int16_t, int16_t code) -> int16_t {
    codes.push_back(code);
    // The driver reports failure here, and still the refresh must follow and no box appear.
    return 0;
  };
  fmThcSetup w;
  struct Case {
    void (fmThcSetup::*click)();
    int16_t write;
  } cases[] = {{&fmThcSetup::cmdSetTimeClick, 602}, {&fmThcSetup::cmdSetLatLonClick, 603},
               {&fmThcSetup::cmdSetTZClick, 604}};
  for (const auto& c : cases) {
    codes.clear();
    (w.*c.click)();
    // One write and then the eight queries, so codes[1] to codes[8] are the refresh and codes[6]
    // is its sixth query, the time zone.
    ASSERT_EQ(codes.size(), 9u);
    EXPECT_EQ(codes[0], c.write);
    EXPECT_EQ(codes[1], 501);
    EXPECT_EQ(codes[6], 506);
  }
  EXPECT_TRUE(sink.boxes.empty());
}

// Each setup exchange waits for the controller while events run; a press
// that comes then (a second Refresh, a write) must not start a second
// exchange on the line: the buttons are off, and a call that still comes is
// refused.
TEST_F(ThcSetupTest, APressWhileAnExchangeWaitsStartsNoSecondOne) {
  UseMount(MountKind::Lx200);
  ASSERT_EQ(LX200::ExecuteCommand(1101, {}), 1);
  // The periodic position query is stopped so that its traffic does not mix with the exchanges
  // counted below.
  Telescope::Thc().tmrSystemGetPos.SetEnabled(false);
  Param::Int(Param::Telescope_type) = 1;
  fmThcSetup w;
  w.show();
  // The buttons are found by their visible text; a text that matches none gives nullptr, which the
  // ASSERT below catches.
  auto button = [&w](int message) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->text() == Messages::Text(message)) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  QPushButton* refresh = button(5342);
  QPushButton* setDate = button(5336);
  QPushButton* setLatLon = button(5338);
  ASSERT_TRUE(refresh && setDate && setLatLon);
  struct Case {
    const char* name;
    void (fmThcSetup::*first)();
    const char* firstWrite;  // nullptr: a refresh alone
  } cases[] = {{"refresh", &fmThcSetup::cmdRefreshClick, nullptr},
               {"latitude and longitude", &fmThcSetup::cmdSetLatLonClick, "#:St+48*50#"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mount->received.clear();
    int presses = 0;
    bool offWhileWaiting = true;
    // Runs whenever the waiting exchange lets events through, which is the moment when a press by
    // the user could come in.
    clock.onEvents = [&] {
      // Three rounds are enough, and the limit keeps the hook from adding presses for as long as
      // the exchange lasts.
      if (presses++ >= 3) return;
      offWhileWaiting = offWhileWaiting && !refresh->isEnabled() && !setDate->isEnabled() && !setLatLon->isEnabled();
      // The clicks test the disabled buttons; the direct calls after them go round the buttons and
      // test the refusal in the methods.
      QTest::mouseClick(refresh, Qt::LeftButton);
      QTest::mouseClick(setDate, Qt::LeftButton);
      w.cmdRefreshClick();
      w.cmdSetDateClick();
    };
    (w.*c.first)();
    // The hook refers to variables of this round and must be gone before they are.
    clock.onEvents = {};
    EXPECT_TRUE(offWhileWaiting);
    // What reached the mount: one exchange, each query once, no date written.
    for (const char* query : {"#:GC#", "#:GL#", "#:GS#", "#:Gt#", "#:Gg#", "#:GG#", "#:GZ#", "#:GA#"})
      EXPECT_EQ(mount->Count(query), 1) << query;
    EXPECT_EQ(mount->Count("#:SC12/13/26#"), 0);
    // rfind with position 0 compares the start of the text alone, so this rejects a date write
    // whatever date it carries.
    for (const auto& r : mount->received) EXPECT_NE(r.rfind("#:SC", 0), 0u) << r;
    if (c.firstWrite) {
      EXPECT_EQ(mount->Count(c.firstWrite), 1);
    }
    // What the user sees: the readings, the buttons back, no box.
    EXPECT_EQ(w.ValueText(3), ThcSetupText::Latitude(Telescope::TelescopeState().SetupReadings.latitude));
    EXPECT_FALSE(w.ValueText(0).isEmpty());
    EXPECT_TRUE(refresh->isEnabled() && setDate->isEnabled() && setLatLon->isEnabled());
    EXPECT_TRUE(sink.boxes.empty());
  }
  // The next press is taken again.
  mount->received.clear();
  // The refusal must end with the exchange; a busy mark left standing would block this refresh.
  w.cmdRefreshClick();
  EXPECT_EQ(mount->Count("#:GC#"), 1);
}

TEST_F(ThcSetupTest, Screenshot) {
  FakePort* port = UseFakePort();
  auto answer = port->responder;
  port->responder = [answer](const QByteArray& w) {
    const QByteArray a = SetupAnswer(w);
    return a.isEmpty() ? answer(w) : a;
  };
  Param::Int(Param::Telescope_type) = 1;
  fmThcSetup w;
  w.show();
  w.WindowActivated(true);
  w.cmdRefreshClick();
  // Saving a picture does not create missing directories, so the folder is made first.
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmThcSetup.png")));
}

}  // namespace
}  // namespace telescope_test
