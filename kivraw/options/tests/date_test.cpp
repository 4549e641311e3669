// The fixed date of the options dialog: its display in local time, its
// checks when a box is left and at OK, and its picker.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QRadioButton>

#include "chart/Solsys.h"
#include "options/tests/OptionsTestSupport.h"
#include "settings/StringTable.h"

namespace {

using optionstest::OptionsFixture;

// A fixed date of 12:00:00 UT on 15 June 2005, typed as `local`, at +2 h.
void FixedNoon(bool local) {
  using namespace Param;
  Int(Date_PC_time) = 0;
  Int(Date_input_loc) = local ? 1 : 0;
  Int(Date_day) = 15;
  Int(Date_month) = 6;
  Int(Date_year) = 2005;
  Int(Date_hours) = 12;
  Int(Date_minutes) = 0;
  Int(Date_seconds) = 0;
  Int(Solsys_planetary_pos) = 0;
  Dbl(Delta_gmt) = 2;
  Int(Summer_time) = 0;
  SiteDate::UpdateObservingSite();
  Solsys::LoadEphemerisRange();
}

struct DateTexts {
  const char *day, *month, *year, *hours, *minutes, *seconds;
};

void Type(OptionsFixture& f, const DateTexts& t) {
  f.Find<QLineEdit>("txtFixedDateDay")->setText(t.day);
  f.Find<QLineEdit>("txtFixedDateMonth")->setText(t.month);
  f.Find<QLineEdit>("txtFixedDateYear")->setText(t.year);
  f.Find<QLineEdit>("txtFixedDateHours")->setText(t.hours);
  f.Find<QLineEdit>("txtFixedDateMinutes")->setText(t.minutes);
  f.Find<QLineEdit>("txtFixedDateSeconds")->setText(t.seconds);
}

std::array<int16_t, 6> Stored() {
  using namespace Param;
  return {Int(Date_day), Int(Date_month), Int(Date_year), Int(Date_hours), Int(Date_minutes), Int(Date_seconds)};
}

TEST(OptionsFixedDate, LocalDisplayRoundTrips) {
  OptionsFixture f;
  FixedNoon(true);
  fmOptions& d = f.Open(5);
  EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateHours")->text(), "14");
  d.OkClick();
  EXPECT_EQ(Stored(), (std::array<int16_t, 6>{15, 6, 2005, 12, 0, 0}));
  EXPECT_TRUE(f.Texts().isEmpty());
}

TEST(OptionsFixedDate, ChecksAtOk) {
  struct Case {
    const char* name;
    bool local;
    DateTexts texts;
    int message;  // 0: none
    std::array<int16_t, 6> stored;
  };
  const std::array<int16_t, 6> unchanged{15, 6, 2005, 12, 0, 0};
  const Case cases[] = {
      {"year outside BDL82", false, {"1", "1", "2010", "0", "0", "0"}, 362, unchanged},
      {"29 February of a leap year", false, {"29", "2", "2000", "1", "2", "3"}, 0, {29, 2, 2000, 1, 2, 3}},
      {"29 February 2004", false, {"29", "2", "2004", "0", "0", "0"}, 0, {29, 2, 2004, 0, 0, 0}},
      {"29 February 2005", false, {"29", "2", "2005", "0", "0", "0"}, 368, unchanged},
      // A refused box stores nothing: no new year with the old month and day.
      {"month 13", false, {"15", "13", "2007", "0", "0", "0"}, 365, unchanged},
      {"local time across the year", true, {"1", "1", "2005", "0", "30", "0"}, 0, {31, 12, 2004, 22, 30, 0}},
      {"a bad seconds box stores no local time as UT", true, {"1", "1", "2005", "0", "30", "x"}, 376, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsFixture f;
    FixedNoon(c.local);
    fmOptions& d = f.Open(5);
    Type(f, c.texts);
    d.OkClick();
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(f.Texts(), c.message ? QStringList{Messages::Text(c.message)} : QStringList{});
  }
}

TEST(OptionsFixedDate, TheTheoryChosenSetsTheYearRange) {
  OptionsFixture f;
  FixedNoon(false);
  Param::Int(Param::Solsys_planetary_pos) = 1;
  Solsys::LoadEphemerisRange();
  fmOptions& d = f.Open(5);
  f.Find<QRadioButton>("optSolsysPlanetaryPos(0)")->setChecked(true);
  Type(f, {"1", "1", "2015", "0", "0", "0"});
  d.OkClick();
  EXPECT_EQ(f.Texts(), QStringList{Messages::Text(362)});
  EXPECT_EQ(Param::Int(Param::Date_year), 2005);
}

TEST(OptionsFixedDate, LeavingABoxChecksIt) {
  struct Case {
    const char* box;
    const char* text;
    int message;
    const char* shown;  // the box afterwards
  };
  // The boxes show local time (+2 h): a refused hour shows 14 again, not
  // the 12 stored in universal time.
  const Case cases[] = {
      {"txtFixedDateDay", "", 366, "15"},    {"txtFixedDateDay", "40", 368, "15"},
      {"txtFixedDateDay", "1a", 367, "15"},  {"txtFixedDateDay", "+5", 0, "+5"},
      {"txtFixedDateHours", "25", 371, "14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.box, c.text).toStdString());
    OptionsFixture f;
    FixedNoon(true);
    f.Open(5);
    auto* box = f.Find<QLineEdit>(c.box);
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    box->setText(c.text);
    f.Find<QLineEdit>("txtFixedDateSeconds")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f.Texts(), c.message ? QStringList{Messages::Text(c.message)} : QStringList{});
    EXPECT_EQ(box->text(), c.shown);
  }
}

// "Current Date" and "Current Time" give the chart's "now" in the form the
// boxes are typed in: universal time, or the site's legal time (the site's
// clock written into boxes of universal time named another instant).
TEST(OptionsFixedDate, CurrentDateAndTimeInTheFormOfTheBoxes) {
  struct FormCase {
    const char* name;
    bool local;  // optTime 1: the boxes are the site's legal time
    const char *day, *hours;
  };
  const FormCase kCases[] = {
      {"boxes in universal time", false, "3", "23"},
      {"boxes in the site's legal time", true, "4", "1"},
  };
  for (const FormCase& c : kCases) {
    SCOPED_TRACE(c.name);
    OptionsFixture f;
    FixedNoon(c.local);
    // 2006-03-03 23:05:07 UT; the site (+2 h) reads 2006-03-04 01:05:07.
    SiteDate::SetClockInstant([] { return QDateTime(QDate(2006, 3, 3), QTime(23, 5, 7), Qt::UTC); });
    fmOptions& d = f.Open(5);
    f.Find<QPushButton>("cmdCurrentTime")->click();
    f.Find<QPushButton>("cmdCurrentDate")->click();
    EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateDay")->text(), c.day);
    EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateMonth")->text(), "3");
    EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateYear")->text(), "2006");
    EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateHours")->text(), c.hours);
    EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateMinutes")->text(), "5");
    EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateSeconds")->text(), "7");
    // The picker learns the form too, for its own "Now".
    d.PickDateTime();
    EXPECT_EQ(f.host.picked.siteLegalTime, c.local);
    SiteDate::SetClockInstant({});
  }
}

TEST(OptionsFixedDate, ButtonsAndPicker) {
  OptionsFixture f;
  FixedNoon(false);
  SiteDate::SetClock([] {
    SiteDate::ClockReading r;
    r.utcYear = 2006, r.utcMonth = 3, r.utcDay = 4, r.utcHour = 9, r.utcMinute = 5, r.utcSecond = 7;
    return r;
  });
  fmOptions& d = f.Open(5);
  f.Find<QPushButton>("cmdCurrentTime")->click();
  EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateHours")->text(), "9");
  EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateMinutes")->text(), "5");
  EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateSeconds")->text(), "7");
  f.Find<QPushButton>("cmdCurrentDate")->click();
  EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateDay")->text(), "4");
  SiteDate::SetClock({});
  // An empty box hands the picker its stored setting; a cancelled picker changes nothing.
  f.Find<QLineEdit>("txtFixedDateMonth")->setText("");
  d.PickDateTime();
  EXPECT_EQ(f.host.picked.month, 6);
  EXPECT_EQ(f.host.picked.hour, 9);
  EXPECT_EQ(f.Find<QLineEdit>("txtFixedDateMonth")->text(), "");
  // The calendar picture shows only with the fixed date.
  auto* picture = f.Find<QWidget>("imgDateTime");
  EXPECT_TRUE(picture->isVisible());
  f.Find<QRadioButton>("optDate(0)")->setChecked(true);
  EXPECT_FALSE(picture->isVisible());
}

TEST(OptionsFixedDate, DateRangeOfBdl82) {
  OptionsFixture f;
  FixedNoon(false);
  fmOptions& d = f.Open(2);
  d.ShowDateRange();
  ASSERT_EQ(f.sink.boxes.size(), 1);
  EXPECT_EQ(f.sink.boxes[0].text,
            QStringLiteral("Allowed date range: 1987 to 2009\r\n(JD  2446768.5 to JD  2455216.5)"));
  EXPECT_EQ(f.sink.boxes[0].title, Messages::Text(5827));
}

}  // namespace
