// The solar-system trajectories dialog: its rules without the window, the
// boxes and their checks, the date buttons on an injected clock, OK and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string_view>

#include "SolarSystemTestSupport.h"
#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "solarsystem/SsTraj.h"
#include "solarsystem/TrajectorySettings.h"
#include "solarsystem/fmSsTraj.h"
#include "testsupport/SolarSystemStandIn.h"

namespace {

// Gives the Julian day at 0 h of a calendar date. Julian days begin at noon, so the result ends in
// .5: 17 April 2024 is 2460417.5. The initialiser runs day, month, year, then the time fields.
double Jd(int y, int m, int d) {
  ChartDate date{static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y), 0, 0, 0, 0};
  return Date2JulianDay(&date);
}

TEST(TrajectorySettingsTest, BodySetsAndBoxes) {
  struct Case {
    const char* text;
    std::array<bool, 10> ticks;
  };
  // Only the entry 1 ticks a body: the 2 in the third row leaves its box clear. A list without ten
  // entries, such as "1,1,1", ticks nothing at all.
  const Case cases[] = {
      {"0,0,0,0,0,0,0,0,0,0", {}},
      {"1,0,0,0,0,0,0,0,0,1", {true, false, false, false, false, false, false, false, false, true}},
      {"2,1,0,0,0,0,0,0,0,0", {false, true}},
      {"1,1,1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TrajectorySettings::BodyTicks(QString::fromLatin1(c.text)), c.ticks) << c.text;
  EXPECT_EQ(TrajectorySettings::BodyText(cases[1].ticks), QStringLiteral("1,0,0,0,0,0,0,0,0,1"));

  struct Box {
    const char* text;
    bool accepted;
    double stored;
    bool dateShown;
  };
  // Empty text and "0" both mean an unset end: they are accepted, stored as 0 and show no date. A
  // negative day is stored as it is but has no date either. Text that is only partly a number,
  // like "12x", is refused whole and reads as 0.
  const Box boxes[] = {{"", true, 0, false},          {"0", true, 0, false},       {"2451545", true, 2451545, true},
                       {"-5", true, -5, false},       {"2451545.25", true, 2451545.25, true},
                       {"abc", false, 0, false},      {"12x", false, 0, false}};
  for (const Box& b : boxes) {
    const QString text = QString::fromLatin1(b.text);
    EXPECT_EQ(TrajectorySettings::IsRangeText(text), b.accepted) << b.text;
    EXPECT_DOUBLE_EQ(TrajectorySettings::StoredJd(text), b.stored) << b.text;
    EXPECT_EQ(!TrajectorySettings::RangeDateText(text).isEmpty(), b.dateShown) << b.text;
  }
  // The fraction counts from noon, so .25 is six hours after 12:00.
  EXPECT_EQ(TrajectorySettings::RangeDateText("2451545.25"), QStringLiteral("01/01/2000 18:00:00"));
  // Positions 0 to 6 are the units of the list. A stored value on either side of them, here 7 or
  // -2, becomes -1, which selects nothing.
  const std::pair<int16_t, int> units[] = {{-1, -1}, {0, 0}, {6, 6}, {7, -1}, {-2, -1}};
  for (const auto& [stored, position] : units) EXPECT_EQ(TrajectorySettings::UnitPosition(stored), position) << stored;
}

TEST(TrajectorySettingsTest, MonthAndYearRanges) {
  struct Case {
    const char* name;
    int year, month;
    bool nextYear;
    int endYear, endMonth, endDay;
  };
  // A range runs from the first day of the month to its last day. With nextYear the end is the
  // last day of the same month one year later, with that year's own length: February 2023 ends on
  // 29 February 2024.
  const Case cases[] = {
      {"M in a 30-day month", 2024, 4, false, 2024, 4, 30},
      {"M in a leap February", 2024, 2, false, 2024, 2, 29},
      {"Y from February 2023 ends in the leap February", 2023, 2, true, 2024, 2, 29},
      {"Y from March 2024", 2024, 3, true, 2025, 3, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TrajectorySettings::Range r = TrajectorySettings::MonthRange(c.year, c.month, c.nextYear);
    EXPECT_DOUBLE_EQ(r.from, Jd(c.year, c.month, 1));
    EXPECT_DOUBLE_EQ(r.to, Jd(c.endYear, c.endMonth, c.endDay));
  }
  const TrajectorySettings::Range april = TrajectorySettings::MonthRange(2024, 4, false);
  // Both ends lie at 0 h, so a 30-day month spans 30 - 1 = 29 days.
  EXPECT_DOUBLE_EQ(april.to - april.from, 29);
}

// ---- the dialog ---------------------------------------------------------------

class SsTrajTest : public sstest::SolarSystemTest {
 protected:
  // The clock must be set before a test opens the dialog, because an unset range end is filled
  // with today at that moment.
  void SetUp() override {
    SolarSystemTest::SetUp();
    host_.emplace();
    // Stands in for the calendar: it notes the day it was asked to start from and answers with
    // `picked`. An empty `picked` plays the part of Cancel.
    host_->pickDate = [this](double start) -> std::optional<double> {
      pickerStarts.push_back(start);
      return picked;
    };
    // The key arrives as a char pointer, so it is wrapped in a string_view to compare the
    // characters and not the addresses. Releases of the button are not counted.
    host_->setMainButton = [this](const char* key, bool down) {
      if (std::string_view(key) == "solsyspaths" && down) ++pressed;
    };
    SetClock(2024, 4, 17, 15, 42);
  }
  void TearDown() override {
    host_.reset();
    SiteDate::SetClock({});
    delete SsTraj::Window();
    SolarSystemTest::TearDown();
  }
  // Local time and UT are given the same reading, so no time zone can shift the day a test
  // expects.
  static void SetClock(int y, int m, int d, int h, int mi) {
    SiteDate::SetClock([=] {
      SiteDate::ClockReading r;
      r.year = y, r.month = m, r.day = d, r.hour = h, r.minute = mi;
      r.utcYear = y, r.utcMonth = m, r.utcDay = d, r.utcHour = h, r.utcMinute = mi;
      return r;
    });
  }
  fmSsTraj& Opened() {
    fmSsTraj& d = SsTraj::Dialog();
    d.show();
    QApplication::processEvents();
    return d;
  }
  // Finds a control by its object name in the current window. The dialog must have been opened
  // first, and a name that does not exist gives a null pointer.
  template <typename T>
  T* Child(const QString& name) const {
    return SsTraj::Window()->findChild<T*>(name);
  }
  QLineEdit* Range(int i) const { return Child<QLineEdit>(QStringLiteral("txtTrajectory(%1)").arg(i)); }
  QLabel* RangeDate(int i) const { return Child<QLabel>(QStringLiteral("lblTrajectory(%1)").arg(i)); }
  QLineEdit* Steps() const { return Child<QLineEdit>(QStringLiteral("txtNbSteps")); }
  QComboBox* Unit() const { return Child<QComboBox>(QStringLiteral("cmbTypesStep")); }
  // Reads the box through the dialog's own conversion, so an empty box counts as 0 here.
  double RangeValue(int i) const { return TrajectorySettings::StoredJd(Range(i)->text()); }

  std::vector<double> pickerStarts;
  std::optional<double> picked;
  int pressed = 0;
  std::optional<testsupport::SsTrajStandIn> host_;
};

TEST_F(SsTrajTest, FirstOpeningShowsTodayAndOkStoresEqualEnds) {
  fmSsTraj& d = Opened();
  for (int i = 0; i < 2; ++i) {
    // The clock says 15:42, yet the boxes hold 0 h of that day: the time is dropped.
    EXPECT_DOUBLE_EQ(RangeValue(i), Jd(2024, 4, 17)) << i;
    // The .5 of midnight must survive in the text; a day rounded to a whole number would mean
    // noon.
    EXPECT_TRUE(Range(i)->text().endsWith(QStringLiteral("5"))) << Range(i)->text().toStdString();
    EXPECT_EQ(RangeDate(i)->text(), QStringLiteral("17/04/2024 00:00:00"));
  }
  EXPECT_EQ(Steps()->text(), QStringLiteral("1"));
  EXPECT_EQ(Unit()->currentIndex(), 3);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Child<QCheckBox>(QStringLiteral("chkObject(%1)").arg(i))->isChecked());
  EXPECT_TRUE(d.ControlsFilled());

  // Cleared first, so the 1 found after OK shows that OK itself switched the paths on.
  Param::Int(Param::Solsys_paths) = 0;
  const int refreshes = host.refreshes;
  d.cmdOkClick();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(d.ControlsFilled());
  EXPECT_DOUBLE_EQ(Param::Dbl(Param::Sstraj_from), Jd(2024, 4, 17));
  // A range of no length is accepted and stored, not refused or widened.
  EXPECT_DOUBLE_EQ(Param::Dbl(Param::Sstraj_to), Param::Dbl(Param::Sstraj_from));
  EXPECT_EQ(Param::Int(Param::Sstraj_step), 1);
  EXPECT_EQ(Param::Int(Param::Sstraj_step_type), 3);
  EXPECT_EQ(Param::Txt(Param::Sstraj_objects), QStringLiteral("0,0,0,0,0,0,0,0,0,0"));
  EXPECT_EQ(Param::Int(Param::Solsys_paths), 1);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(host.refreshes, refreshes + 1);
  // Ties the defaults to their meaning: one step of the unit at position 3 is one day.
  EXPECT_EQ(Solsys::TrajectoryStepDays(Param::Int(Param::Sstraj_step), Param::Int(Param::Sstraj_step_type)), 1.0);
}

TEST_F(SsTrajTest, DateButtonsFollowTheClock) {
  struct Case {
    const char* name;
    int y, m, d;
    void (fmSsTraj::*button)();
    double from, to;
  };
  const Case cases[] = {
      {"M in April", 2024, 4, 17, &fmSsTraj::cmdCurrentMonthClick, Jd(2024, 4, 1), Jd(2024, 4, 30)},
      {"M in a leap February", 2024, 2, 3, &fmSsTraj::cmdCurrentMonthClick, Jd(2024, 2, 1), Jd(2024, 2, 29)},
      {"Y in February 2023", 2023, 2, 10, &fmSsTraj::cmdCurrentYearClick, Jd(2023, 2, 1), Jd(2024, 2, 29)},
      {"Y in March 2024", 2024, 3, 31, &fmSsTraj::cmdCurrentYearClick, Jd(2024, 3, 1), Jd(2025, 3, 31)},
      {"0: today in both", 2024, 3, 31, &fmSsTraj::cmdTrajectoryResetClick, Jd(2024, 3, 31), Jd(2024, 3, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One minute before midnight, so a time of day left in the result or rounded up to the next
    // day would miss the expected value.
    SetClock(c.y, c.m, c.d, 23, 59);
    fmSsTraj& d = Opened();
    // The count and unit are moved away from 1 and 3, since otherwise the checks below would pass
    // even if the button left them alone.
    Steps()->setText("7");
    Unit()->setCurrentIndex(5);
    (d.*c.button)();
    EXPECT_DOUBLE_EQ(RangeValue(0), c.from);
    EXPECT_DOUBLE_EQ(RangeValue(1), c.to);
    EXPECT_FALSE(RangeDate(1)->text().isEmpty());
    EXPECT_EQ(Steps()->text(), QStringLiteral("1"));
    EXPECT_EQ(Unit()->currentIndex(), 3);
    // Leaves without storing, so the next row does not begin with this row's range.
    d.cmdCancelClick();
  }
}

TEST_F(SsTrajTest, RangeBoxesAreCheckedWhenLeft) {
  fmSsTraj& d = Opened();
  struct Case {
    const char* typed;
    bool refused;
    bool dateShown;
  };
  const Case cases[] = {{"0", false, false}, {"", false, false}, {"-5", false, false},
                        {"2451545.5", false, true}, {"junk", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sink.boxes.clear();
    Range(0)->setText("2451545.5");
    // GotFocus keeps the text the box has at this moment, and ValidateRange puts it back after a
    // refusal. The valid day must therefore be set before this call and the typed text after it.
    d.GotFocus(0);
    Range(0)->setText(QString::fromLatin1(c.typed));
    d.ValidateRange(0);
    ASSERT_EQ(sink.boxes.size(), c.refused ? 1u : 0u);
    // A refusal shows one message and restores the earlier day, which is why the "junk" row still
    // expects a date beside the box.
    if (c.refused) {
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(539));
      EXPECT_EQ(sink.boxes[0].title, Messages::Text(514));
      EXPECT_EQ(Range(0)->text(), QStringLiteral("2451545.5"));
    }
    EXPECT_EQ(!RangeDate(0)->text().isEmpty(), c.dateShown);
  }
  Range(0)->setText("0");
  Range(1)->setText("");
  d.cmdOkClick();
  EXPECT_EQ(Param::Dbl(Param::Sstraj_from), 0);
  EXPECT_EQ(Param::Dbl(Param::Sstraj_to), 0);
  Opened();
  // A negative day passes the check and is stored unchanged, not treated as unset.
  Range(0)->setText("-5");
  SsTraj::Window()->cmdOkClick();
  EXPECT_EQ(Param::Dbl(Param::Sstraj_from), -5);
}

// The same check as above, but driven by real focus changes, which proves that the boxes are wired
// to GotFocus and the validators. Without keyboard focus the events would not come, so the test is
// skipped there.
TEST_F(SsTrajTest, LeavingABoxChecksItWithTheTextItHadWhenEntered) {
  fmSsTraj& d = Opened();
  QApplication::setActiveWindow(&d);
  Range(0)->setFocus();
  QApplication::processEvents();
  if (QApplication::focusWidget() != Range(0)) GTEST_SKIP() << "no keyboard focus on this platform";
  const QString before = Range(0)->text();
  Range(0)->setText(QStringLiteral("not a day"));
  Steps()->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(539));
  EXPECT_EQ(Range(0)->text(), before);
  Steps()->setText(QStringLiteral("-3"));
  Range(1)->setFocus();
  QApplication::processEvents();
  // The sink was not cleared, so the second refusal is the second entry. The step box has its own
  // message, 540, and goes back to the "1" it had on entry.
  ASSERT_EQ(sink.boxes.size(), 2u);
  EXPECT_EQ(sink.boxes[1].text, Messages::Text(540));
  EXPECT_EQ(Steps()->text(), QStringLiteral("1"));
}

TEST_F(SsTrajTest, ToolTipsFollowTheSetting) {
  fmSsTraj& d = Opened();
  EXPECT_EQ(Range(0)->toolTip(), Messages::Text(1233));
  EXPECT_EQ(Child<QCheckBox>(QStringLiteral("chkObject(9)"))->toolTip(), Messages::Text(1406));
  Param::Int(Param::Display_tooltips_help) = 0;
  // The setting is read again when the window is activated; changing the parameter alone is not
  // what the test relies on.
  d.WindowActivated(true);
  for (QWidget* w : d.findChildren<QWidget*>()) EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
}

TEST_F(SsTrajTest, StepCountAndUnit) {
  struct Case {
    const char* typed;
    bool refused;
    int16_t stored;
  };
  // Counts from 0 to 31999 are accepted and 32000 is the first refused. A refused row stores 12,
  // the text restored from before. An empty box is accepted but stored as 1, and "99999999999",
  // too large for an int, is refused instead of wrapping.
  const Case cases[] = {{"0", false, 0},          {"31999", false, 31999}, {"32000", true, 12},
                        {"-1", true, 12},         {"99999999999", true, 12}, {"", false, 1},
                        {"+3", false, 3},         {"2.5", true, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sink.boxes.clear();
    fmSsTraj& d = Opened();
    Steps()->setText("12");
    // Index 2 is the step box, after the range boxes 0 and 1.
    d.GotFocus(2);
    Steps()->setText(QString::fromLatin1(c.typed));
    d.ValidateSteps();
    ASSERT_EQ(sink.boxes.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(540));
    }
    d.cmdOkClick();
    EXPECT_EQ(Param::Int(Param::Sstraj_step), c.stored);
  }
  fmSsTraj& d = Opened();
  // The unit box can be typed in; text that matches no entry is stored as -1.
  Unit()->setEditText(QStringLiteral("Fortnights"));
  d.cmdOkClick();
  EXPECT_EQ(Param::Int(Param::Sstraj_step_type), -1);
  // A stored unit outside the list selects none.
  Param::Int(Param::Sstraj_step_type) = 9;
  Opened();
  EXPECT_EQ(Unit()->currentIndex(), -1);
}

TEST_F(SsTrajTest, CalendarAllNoneAndCancel) {
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,1,0,0,0,0,0");
  Param::Dbl(Param::Sstraj_from) = 2451545.5;
  Param::Dbl(Param::Sstraj_to) = 0;
  fmSsTraj& d = Opened();
  EXPECT_DOUBLE_EQ(RangeValue(0), 2451545.5);
  EXPECT_EQ(RangeDate(0)->text(), QStringLiteral("02/01/2000 00:00:00"));
  EXPECT_DOUBLE_EQ(RangeValue(1), Jd(2024, 4, 17));  // an unset end shows today
  EXPECT_TRUE(Child<QCheckBox>(QStringLiteral("chkObject(4)"))->isChecked());

  picked = 2460000.25;
  // The calendar opens on the day in the box, and the day picked replaces it.
  d.imgTrajectoryClick(0);
  EXPECT_EQ(pickerStarts.back(), 2451545.5);
  EXPECT_DOUBLE_EQ(RangeValue(0), 2460000.25);
  picked.reset();
  Range(1)->clear();
  d.imgTrajectoryClick(1);  // Cancel: the box stays; an empty box starts at the chart date
  ChartDate chart = SiteDate::Date();
  EXPECT_DOUBLE_EQ(pickerStarts.back(), Date2JulianDay(&chart));
  EXPECT_TRUE(Range(1)->text().isEmpty());

  d.cmdAllClick();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Child<QCheckBox>(QStringLiteral("chkObject(%1)").arg(i))->isChecked());
  d.cmdNoneClick();
  // Escape acts as Cancel: neither the picked day nor the cleared ticks reach the settings.
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(Param::Txt(Param::Sstraj_objects), QStringLiteral("0,0,0,0,1,0,0,0,0,0"));
  EXPECT_EQ(Param::Dbl(Param::Sstraj_from), 2451545.5);
  // Opening again fills the controls from the stored settings, so the edits dropped by Escape do
  // not come back.
  Opened();
  EXPECT_DOUBLE_EQ(RangeValue(0), 2451545.5);
  EXPECT_TRUE(Child<QCheckBox>(QStringLiteral("chkObject(4)"))->isChecked());
  EXPECT_EQ(pressed, 0);
}

// Only checks that the picture can be written; what it shows is left to the eye.
TEST_F(SsTrajTest, Screenshot) {
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,1,1,0,0,0,0,0");
  fmSsTraj& d = Opened();
  d.cmdCurrentYearClick();
  QApplication::processEvents();
  EXPECT_TRUE(d.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/solar-system-trajectories.png")));
}

}  // namespace
