// The Moon phase calendar: the cells of a month, the percentages and
// pictures, the phase seeds and labels, and the window's navigation.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <cmath>

#include "SolarSystemTestSupport.h"
#include "helvo.h"
#include "mainwindow/Help.h"
#include "settings/SettingTables.h"
#include "settings/Twips.h"
#include "solarsystem/MoonCalendar.h"
#include "solarsystem/MoonPhases.h"
#include "solarsystem/fmMoonPhases.h"

namespace {

using MoonCalendar::Build;
using MoonCalendar::Inputs;
using MoonCalendar::Month;

// Eleven decimals are ample here, since the fake curve is rounded to whole percents.
constexpr double kPi = 3.14159265359;

// An illumination that pretends a lunation of 28 days starting new on day
// `newDay`: the quarters fall on whole days (newDay + 7, + 14, + 21).
std::function<int16_t(double, float&)> FakeLunation(int newDay, int failedDay = 0) {
  // Adding 56, two whole lunations, keeps the operand of fmod positive for days before newDay:
  // with newDay 5, day 1 gives 52 and so age 24, a waning Moon. The sign of the result carries the
  // direction. Ages 0 to 13 are positive and ages from 14 on negative, so the full Moon itself
  // comes out as -100. The float gets the same sign as the rounded value.
  return [newDay, failedDay](double jd, float& percent) -> int16_t {
    ChartDate d{};
    JulianDay2Date(jd, 1, &d);
    // The failed day returns before percent is written, so the caller's value stays as it was. The
    // default failedDay of 0 matches no calendar day and thus turns failures off.
    if (d.day == failedDay) return MoonCalendar::kFailed;
    const double age = std::fmod(d.day - newDay + 56.0, 28.0);  // days since new
    const double f = (1 - std::cos(age / 28.0 * 2 * kPi)) / 2;
    percent = static_cast<float>(f * 100);
    const int16_t p = static_cast<int16_t>(NearestInt(f * 100));
    if (age < 14) return p;
    percent = -percent;
    return static_cast<int16_t>(-p);
  };
}

// Inputs for one month with a new Moon on day 5. The chart date is fixed at 15 December 2024, so
// other months have no marked day. The tooltip and phase-date switches keep their defaults, which
// the tests below rely on being on until they clear them.
Inputs MonthOf(int month, int year) {
  Inputs in;
  in.month = static_cast<int16_t>(month);
  in.year = static_cast<int16_t>(year);
  in.chartDate = ChartDate{15, 12, 2024, 20, 0, 0, 0};
  in.increasing = QStringLiteral("increasing");
  in.decreasing = QStringLiteral("decreasing");
  in.illumination = FakeLunation(5);
  return in;
}

// Index of the first cell that holds a day, or -1 for an empty grid. A day of 0 means a cell
// outside the month.
int FirstFilled(const Month& m) {
  for (int i = 0; i < MoonCalendar::kCells; ++i)
    if (m.cells[static_cast<size_t>(i)].day > 0) return i;
  return -1;
}
int LastFilled(const Month& m) {
  for (int i = MoonCalendar::kCells - 1; i >= 0; --i)
    if (m.cells[static_cast<size_t>(i)].day > 0) return i;
  return -1;
}
int Filled(const Month& m) {
  int n = 0;
  for (const auto& c : m.cells) n += c.day > 0 ? 1 : 0;
  return n;
}

class MoonCalendarTest : public sstest::SolarSystemTest {};

// Cells count from 0 with Monday as the first column, so the first filled cell is the weekday of
// day 1. December 2024 starts on a Sunday, cell 6, and its 31 days end in cell 6 + 31 - 1 = 36.
// The count together with the first and last cells shows that no stray day is filled outside that
// run.
TEST_F(MoonCalendarTest, CellsOfAMonthStartOnItsWeekday) {
  struct Case {
    const char* name;
    int month, year;
    int first, last, filled;
  };
  const Case cases[] = {
      {"January 2024 begins on a Monday", 1, 2024, 0, 30, 31},
      {"December 2024 begins on a Sunday", 12, 2024, 6, 36, 31},
      {"February 2024 has 29 days (leap year)", 2, 2024, 3, 31, 29},
      {"February 2100 has 28 (century rule)", 2, 2100, 0, 27, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Month m = Build(MonthOf(c.month, c.year));
    EXPECT_EQ(FirstFilled(m), c.first);
    EXPECT_EQ(LastFilled(m), c.last);
    EXPECT_EQ(Filled(m), c.filled);
    for (int i = c.first; i <= c.last; ++i) EXPECT_EQ(m.cells[static_cast<size_t>(i)].day, i - c.first + 1);
  }
}

TEST_F(MoonCalendarTest, TheChartDateIsMarkedOnlyInItsMonthAndYear) {
  struct Case {
    int month, year;
    int todayCells;
  };
  // The second case shares the month and the third the year with the chart date, so comparing just
  // one of the two would wrongly mark a cell.
  const Case cases[] = {{12, 2024, 1}, {12, 2023, 0}, {11, 2024, 0}};
  for (const Case& c : cases) {
    const Month m = Build(MonthOf(c.month, c.year));
    int marked = 0;
    for (const auto& cell : m.cells) {
      if (cell.today) {
        ++marked;
        EXPECT_EQ(cell.day, 15);
      }
    }
    EXPECT_EQ(marked, c.todayCells) << c.month << "/" << c.year;
  }
}

// The expected pictures form a ring with six steps to a quarter: 1 new, 7 first quarter, 13 full,
// 19 last quarter. Waning 8% lies at 13 + 12 * 0.92 = 24.04, picture 24. Waning 2% lies at 24.76,
// which rounds to 25, one past the end, and wraps to the new Moon. Numbers outside the ring, 0 and
// 25, must give a null picture.
TEST_F(MoonCalendarTest, PictureOfAPercentage) {
  struct Case {
    const char* name;
    int16_t m;
    float percent;
    int16_t picture;
  };
  const Case cases[] = {
      {"new Moon", 0, 0.0f, 1},
      {"first quarter while waxing", 50, 50.0f, 7},
      {"last quarter", -50, -50.0f, 19},
      {"full while waxing", 100, 100.0f, 13},
      {"full while waning", -100, -100.0f, 13},
      {"2% waning rounds to 25, shown as 1", -2, -2.0f, 1},
      {"8% waning", -8, -8.0f, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(MoonCalendar::PictureIndex(c.m, c.percent), c.picture) << c.name;
  for (int k = 1; k <= MoonCalendar::kPictures; ++k) EXPECT_EQ(MoonCalendar::PhasePicture(k).size(), QSize(50, 50));
  EXPECT_TRUE(MoonCalendar::PhasePicture(0).isNull());
  EXPECT_TRUE(MoonCalendar::PhasePicture(25).isNull());
}

TEST_F(MoonCalendarTest, PercentagesTipsAndSeeds) {
  Inputs in = MonthOf(1, 2024);
  in.illumination = FakeLunation(5);
  const Month m = Build(in);
  // January 2024 starts in cell 0: day d is cell d - 1.
  const MoonCalendar::Cell& newMoon = m.cells[4];
  EXPECT_EQ(newMoon.percentText, QStringLiteral("0%"));
  EXPECT_EQ(newMoon.picture, 1);
  const MoonCalendar::Cell& waxing = m.cells[9];  // day 10, five days old: (1 - cos 64.3 deg) / 2
  EXPECT_EQ(waxing.percentText, QStringLiteral("28%"));
  EXPECT_EQ(waxing.toolTip, QStringLiteral("1/10/2024: 28% (increasing)"));
  // Day 25 is 20 days old: (1 - cos 257.1 deg) / 2 = 0.61, returned as -61. The text drops the
  // minus sign and the word in brackets tells the direction instead.
  EXPECT_EQ(m.cells[24].toolTip, QStringLiteral("1/25/2024: 61% (decreasing)"));
  // Seeds are the days that best match new, first quarter, full and last quarter, in that order.
  // With the new Moon on day 5 they fall at ages 0, 7, 14 and 21, where the fake returns 0, 50,
  // -100 and -50.
  EXPECT_EQ(m.seeds, (std::array<int, 4>{{5, 12, 19, 26}}));

  in.toolTips = false;
  EXPECT_TRUE(Build(in).cells[9].toolTip.isEmpty());
}

// A failed day keeps its number in the grid but loses picture, percentage and tooltip. Days 4 and
// 6 are both one day from the new Moon and equally dark at about 1%, so the test accepts either as
// the seed.
TEST_F(MoonCalendarTest, ADayTheLibraryCannotPlaceShowsNothingAndSeedsNothing) {
  Inputs in = MonthOf(1, 2024);
  in.illumination = FakeLunation(5, 5);
  const Month m = Build(in);
  const MoonCalendar::Cell& failed = m.cells[4];
  EXPECT_EQ(failed.day, 5);
  EXPECT_EQ(failed.picture, 0);
  EXPECT_TRUE(failed.percentText.isEmpty());
  EXPECT_TRUE(failed.toolTip.isEmpty());
  // The new-Moon seed goes to one of the next darkest days instead.
  EXPECT_TRUE(m.seeds[0] == 4 || m.seeds[0] == 6) << m.seeds[0];
}

TEST_F(MoonCalendarTest, IlluminationFromTheEphemeris) {
  UseEphemeris(1);
  const MoonCalendar::EphemerisSource source = MoonCalendar::ProgramEphemeris();
  struct Case {
    const char* name;
    int y, m, d;
    int low, high;   // the whole percentage, signed
  };
  // Phases of 2024 (USNO): full Moon 25 January 17:54 UT, new Moon 11 January 11:57 UT,
  // first quarter 18 January 03:52 UT, last quarter 4 January 03:30 UT.
  const Case cases[] = {
      {"the day of the full Moon", 2024, 1, 25, 98, 100},
      {"the day before the new Moon, waning", 2024, 1, 11, -2, 0},
      {"the day of the first quarter, waxing", 2024, 1, 18, 42, 52},
      {"the day of the last quarter, waning", 2024, 1, 4, -58, -48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The date is 0 hours, so the ranges describe the start of the day, hours before or after the
    // listed instant. On 25 January the full Moon is still almost 18 hours away, hence 98 to 100
    // rather than exactly 100.
    ChartDate date{static_cast<int16_t>(c.d), static_cast<int16_t>(c.m), static_cast<int16_t>(c.y), 0, 0, 0, 0};
    float percent = 12345;
    const int16_t m = MoonCalendar::ComputeIllumination(source, Date2JulianDay(&date), percent);
    EXPECT_GE(m, c.low);
    EXPECT_LE(m, c.high);
    // The float must be the unrounded form of the returned integer, with the same sign.
    EXPECT_NEAR(percent, m, 0.5);
  }
  // This Julian day lies in the eighth century. A failure must be reported by the return value and
  // must leave the output argument alone, which the odd start value makes visible.
  float untouched = 12345;
  EXPECT_EQ(MoonCalendar::ComputeIllumination(source, 2000000.5, untouched), MoonCalendar::kFailed);
  EXPECT_EQ(untouched, 12345);
}

TEST_F(MoonCalendarTest, PhaseLabelsGoToTheCellsOfTheirDates) {
  // Meeus, Astronomical Algorithms, example 49.a: new Moon 1977 February 18, 3:37 UT.
  Inputs in = MonthOf(2, 1977);
  // The fake knows whole days, so it can do no more than seed the search near 18 February. The
  // hour and minute checked below have to come from the phase calculation itself.
  in.illumination = FakeLunation(18);
  Month m = Build(in);
  EXPECT_EQ(m.phases[0].day, 18);
  EXPECT_EQ(m.phases[0].hour, 3);
  // The library's shorter series of periodic terms lands within a few minutes.
  EXPECT_NEAR(m.phases[0].minute, 37, 3);
  // February 1977 begins on a Tuesday: day d is cell d.
  EXPECT_EQ(m.labelCell[0], 18);
  EXPECT_EQ(MoonCalendar::PhaseLabel(QStringLiteral("NM"), ChartDate{18, 2, 1977, 3, 7, 0, 0}),
            QStringLiteral("NM 03:07"));
  // The computed minute may differ from 37 by a few, so it is kept for comparison: a zone of whole
  // hours must shift the day and hour and leave the minute unchanged.
  const int minute = m.phases[0].minute;

  in.site.timeZone = -5;  // 22:37 on the 17th in local time
  in.localTime = true;
  m = Build(in);
  EXPECT_EQ(m.phases[0].day, 17);
  EXPECT_EQ(m.phases[0].hour, 22);
  EXPECT_EQ(m.phases[0].minute, minute);
  EXPECT_EQ(m.labelCell[0], 17);

  // With phase dates off, -1 in labelCell means that the phase has no label.
  in.phaseDates = false;
  m = Build(in);
  EXPECT_EQ(m.labelCell, (std::array<int, 4>{{-1, -1, -1, -1}}));
}

TEST_F(MoonCalendarTest, AnInstantInAnotherMonthHasNoLabel) {
  // Seeds at the month's ends: the nearest phase may fall outside it.
  Inputs in = MonthOf(2, 1977);
  // With every day failing, brightness offers no seed. The check runs both ways: a phase dated in
  // February 1977 must have a cell, and one dated elsewhere must not.
  in.illumination = [](double, float&) { return MoonCalendar::kFailed; };
  const Month m = Build(in);
  for (int j = 0; j < 4; ++j) {
    const ChartDate& r = m.phases[static_cast<size_t>(j)];
    const bool inMonth = r.month == 2 && r.year == 1977;
    EXPECT_EQ(m.labelCell[static_cast<size_t>(j)] >= 0, inMonth) << j;
  }
}

// ---- the window ---------------------------------------------------------------

class MoonPhasesWindowTest : public sstest::SolarSystemTest {
 protected:
  // The window goes before the base fixture is torn down. Tests that delete or close it themselves
  // depend on Window() being null afterwards, which makes this delete a no-op instead of a second
  // deletion.
  void TearDown() override {
    delete MoonPhases::Window();
    SolarSystemTest::TearDown();
  }
  // Opens the window, or brings back a hidden one, and lets pending events run so that visibility
  // and geometry can be checked. The reference is dead once the window is deleted or closed.
  fmMoonPhases& Shown() {
    MoonPhases::ShowMoonPhases();
    QApplication::processEvents();
    return *MoonPhases::Window();
  }
  // Looks up a widget by its object name, where members of a control array carry their index in
  // brackets, as in "imgMoon(18)". An unknown name gives null, and the callers dereference the
  // result directly.
  template <typename T>
  T* Child(const char* name) const {
    return MoonPhases::Window()->findChild<T*>(QString::fromLatin1(name));
  }
  // Reads the stored setting, not the window, so the tests prove that navigation is saved. Inside
  // this class the name hides the MoonCalendar type Month.
  int Month() const { return Param::Int(Param::Moon_month); }
  int Year() const { return Param::Int(Param::Moon_year); }
};

TEST_F(MoonPhasesWindowTest, FirstOpeningTakesTheChartMonth) {
  fmMoonPhases& w = Shown();
  EXPECT_EQ(Month(), 1);
  EXPECT_EQ(Year(), 2005);
  EXPECT_EQ(Child<QLabel>("lblMonthYear")->text(), QStringLiteral("January 2005"));
  // Filling the lists and selecting month and year while opening must not cause extra drawings.
  EXPECT_EQ(w.Drawings(), 1);
  EXPECT_NEAR(w.width(), Twips::ToPixelsX(6225), 1);
  EXPECT_NEAR(w.height(), Twips::ToPixelsY(7770), 1);
  // 31 January 2005 is the chart's date: cell 30 (the month begins on a Saturday).
  EXPECT_EQ(Child<QLabel>("lblMoonDate(35)")->text(), QStringLiteral("31"));
  // The grid starts in cell 5 for a Saturday, so day 31 is in cell 5 + 31 - 1 = 35. The chart's
  // day has its own colour, and its neighbour in cell 34 shows the ordinary one.
  EXPECT_EQ(Child<QLabel>("lblMoonDate(35)")->palette().color(QPalette::WindowText), QColor(255, 128, 0));
  EXPECT_EQ(Child<QLabel>("lblMoonDate(34)")->palette().color(QPalette::WindowText), QColor(255, 255, 192));
}

// Month and year are checked separately: a bad month leaves a good year alone, and the reverse. If
// the chart's year is itself outside the list, as 1950 is, the first listed year, 1987, is used.
TEST_F(MoonPhasesWindowTest, StoredMonthOutsideTheListsIsReplaced) {
  struct Case {
    const char* name;
    int16_t month, year;
    int chartYear;
    int shownMonth, shownYear;
  };
  const Case cases[] = {
      {"month 13 takes the chart's", 13, 2000, 2005, 1, 2000},
      {"a year outside takes the chart's", 6, 1950, 2005, 6, 2005},
      {"both outside take the first year", 6, 1950, 1950, 6, 1987},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Moon_month) = c.month;
    Param::Int(Param::Moon_year) = c.year;
    SiteDate::Date().year = static_cast<int16_t>(c.chartYear);
    Shown();
    EXPECT_EQ(Month(), c.shownMonth);
    EXPECT_EQ(Year(), c.shownYear);
    // Deleting the window makes the next case go through a fresh opening, where the stored values
    // are read and corrected.
    delete MoonPhases::Window();
  }
}

// Crossing a year end changes both lists but must draw once. At either end of the range, or when
// the selected month is already shown, nothing is drawn. Page Up is sent to the month list to show
// that the window's navigation takes the key even when a list has the focus.
TEST_F(MoonPhasesWindowTest, NavigationDrawsOnceAndStopsAtTheEnds) {
  struct Step {
    const char* name;
    int16_t month, year;  // before
    std::function<void(fmMoonPhases&)> act;
    int month2, year2;
    int drawings;
  };
  const Step steps[] = {
      {"next", 5, 2000, [](fmMoonPhases& w) { w.cmdNextClick(); }, 6, 2000, 1},
      {"next from December", 12, 2000, [](fmMoonPhases& w) { w.cmdNextClick(); }, 1, 2001, 1},
      {"next from the last December", 12, 2009, [](fmMoonPhases& w) { w.cmdNextClick(); }, 12, 2009, 0},
      {"previous from January", 1, 2000, [](fmMoonPhases& w) { w.cmdPrevClick(); }, 12, 1999, 1},
      {"previous from the first January", 1, 1987, [](fmMoonPhases& w) { w.cmdPrevClick(); }, 1, 1987, 0},
      {"Page Down", 5, 2000, [](fmMoonPhases& w) { QTest::keyClick(&w, Qt::Key_PageDown); }, 6, 2000, 1},
      {"Page Up in the month list", 5, 2000,
       [](fmMoonPhases& w) { QTest::keyClick(w.findChild<QComboBox*>("cmbMonth"), Qt::Key_PageUp); }, 4, 2000, 1},
      {"the chart's month", 5, 2000, [](fmMoonPhases& w) { w.cmdCurMonthClick(); }, 1, 2005, 1},
      {"the month already shown", 5, 2000,
       [](fmMoonPhases& w) { w.findChild<QComboBox*>("cmbMonth")->setCurrentIndex(4); }, 5, 2000, 0},
      {"another year from the list", 5, 2000,
       [](fmMoonPhases& w) { w.findChild<QComboBox*>("cmbYear")->setCurrentText("2003"); }, 5, 2003, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Param::Int(Param::Moon_month) = s.month;
    Param::Int(Param::Moon_year) = s.year;
    fmMoonPhases& w = Shown();
    // Opening draws too, so the step is measured as a difference from this count.
    const int before = w.Drawings();
    s.act(w);
    EXPECT_EQ(Month(), s.month2);
    EXPECT_EQ(Year(), s.year2);
    EXPECT_EQ(w.Drawings() - before, s.drawings);
    EXPECT_EQ(Child<QComboBox>("cmbMonth")->currentIndex(), s.month2 - 1);
    EXPECT_EQ(Child<QComboBox>("cmbYear")->currentText().toInt(), s.year2);
    delete MoonPhases::Window();
  }
}

TEST_F(MoonPhasesWindowTest, PhaseDatesAndLocalTime) {
  Param::Int(Param::Moon_month) = 2;
  Param::Int(Param::Moon_year) = 2005;
  fmMoonPhases& w = Shown();
  int shown = 0;
  for (int j = 0; j < 4; ++j) shown += Child<QLabel>(qPrintable(QStringLiteral("lblMoonEvent(%1)").arg(j)))->isVisible();
  EXPECT_GE(shown, 3);  // a month of 28 days may miss one phase
  auto* dates = Child<QCheckBox>("chkDisplayPhaseDates");
  auto* local = Child<QCheckBox>("chkLocalTime");
  const int before = w.Drawings();
  dates->setChecked(false);
  EXPECT_EQ(Param::Int(Param::Moon_phase_dates), 0);
  EXPECT_FALSE(local->isEnabled());
  EXPECT_EQ(w.Drawings(), before + 1);
  for (int j = 0; j < 4; ++j)
    EXPECT_FALSE(Child<QLabel>(qPrintable(QStringLiteral("lblMoonEvent(%1)").arg(j)))->isVisible()) << j;
  // Both boxes have to change state to reach three drawings, because setChecked with the current
  // state emits no signal. The local time box must therefore start unchecked.
  dates->setChecked(true);
  local->setChecked(true);
  EXPECT_EQ(Param::Int(Param::Moon_local_time), 1);
  EXPECT_EQ(w.Drawings(), before + 3);
}

// Esc merely hides the window: the same object comes back, still on February, without another
// drawing.
TEST_F(MoonPhasesWindowTest, EscHidesAndReopeningShowsTheSameMonth) {
  fmMoonPhases& w = Shown();
  w.cmdNextClick();
  const int drawings = w.Drawings();
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  fmMoonPhases& again = Shown();
  EXPECT_EQ(&again, &w);
  EXPECT_EQ(again.Drawings(), drawings);
  EXPECT_EQ(Month(), 2);
}

TEST_F(MoonPhasesWindowTest, ToolTipsFollowTheSettingAndTheTitleBarUnloads) {
  fmMoonPhases& w = Shown();
  EXPECT_EQ(Child<QPushButton>("cmdNext")->toolTip(), Messages::Text(1470));
  EXPECT_FALSE(Child<QLabel>("imgMoon(10)")->toolTip().isEmpty());
  Param::Int(Param::Display_tooltips_help) = 0;
  // The changed setting takes effect on activation, which is simulated here. It has to clear the
  // tooltips of the controls and also those of the calendar pictures.
  w.WindowActivated(true);
  for (const char* name : {"cmdNext", "cmdPrev", "cmbMonth", "chkLocalTime", "imgMoon(10)"})
    EXPECT_TRUE(Child<QWidget>(name)->toolTip().isEmpty()) << name;
  w.cmdNextClick();
  // Unlike Esc, closing destroys the window, so w must not be used from here on. The new window
  // starts its drawing count again, and February survives because it is held in the settings.
  w.close();
  QApplication::processEvents();
  EXPECT_EQ(MoonPhases::Window(), nullptr);
  fmMoonPhases& again = Shown();
  EXPECT_EQ(Month(), 2);
  EXPECT_EQ(again.Drawings(), 1);
}

TEST(SolarSystemHelpTest, PagesOfTheFourWindowsAreShipped) {
  Help::IndexPage();  // loads the help resource
  for (const char* page : {"moonphases.html", "planetpositions.html", "planetpositionsoptions.html", "trajectories.html"})
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + QLatin1String(page))) << page;
}

TEST_F(MoonPhasesWindowTest, Screenshot) {
  UseEphemeris(1);
  Param::Int(Param::Moon_month) = 2;
  Param::Int(Param::Moon_year) = 1977;
  // Universal time is needed for the label checked below, since a zone offset could change its
  // hour or move it to another day.
  Param::Int(Param::Moon_local_time) = 0;
  fmMoonPhases& w = Shown();
  EXPECT_TRUE(Child<QLabel>("lblMoonEvent(0)")->text().startsWith(QStringLiteral("NM 03:3")));
  EXPECT_TRUE(Child<QLabel>("lblMoonEvent(0)")->isVisible());
  // February 1977 starts in cell 1, so day 18 is in cell 18, and the label must sit centred over
  // that picture.
  EXPECT_EQ(Child<QLabel>("lblMoonEvent(0)")->geometry().center(), Child<QLabel>("imgMoon(18)")->geometry().center());
  // The test also fails if the picture cannot be written to the build directory.
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/moon-phases-1977-02.png")));
}

}  // namespace
