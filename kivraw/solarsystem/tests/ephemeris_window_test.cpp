// The ephemeris window: its state after loading, the stored settings, the
// date and step boxes, the asteroid and comet lists, Apply, Save and Print.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>
#include <optional>

#include "SolarSystemTestSupport.h"
#include "helvo.h"
#include "platform/paths/Folders.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/fmPageSetup.h"
#include "chart/NightVisionToggle.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/ToolWindows.h"
#include "solarsystem/Ephemeris.h"
#include "platform/testsupport/FullFileSystem.h"
#include "solarsystem/EphemerisFile.h"
#include "solarsystem/EphemerisWindowLogic.h"
#include "solarsystem/fmEphemeris.h"
#include "testsupport/SolarSystemStandIn.h"

namespace {

using namespace EphemerisWindowLogic;

// Opens the real ephemeris window and drives it through its controls and click methods, with the
// file dialog, page setup and printer replaced by a host object. A test first writes stored
// settings and asteroid or comet records, then opens the window, which reads them while loading.
// After that it types, ticks and applies, and looks at the grid, the recorded message boxes, the
// settings stored on closing, or the file written. The text file's layout and the parsing of boxes
// and settings are also tested without a window. Hooks that outlive a window, such as the clock,
// the message sink and the default locale, must be put back by the test that set them.
double Jd(int y, int m, int d, int h = 0, int mi = 0, double s = 0) {
  ChartDate c{static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y), static_cast<int16_t>(h),
              static_cast<int16_t>(mi), 0, s};
  return Date2JulianDay(&c);
}

class EphemerisWindowTest : public sstest::SolarSystemTest {
 protected:
  void SetUp() override {
    SolarSystemTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // Sends the program's data folder into the temporary one, so that files such as the print's
    // `helvo.eph` land where a test can look for them.
    qputenv("KIVRA_DATA_HOME", dir.path().toLocal8Bit());
    host_.emplace();
    // The lambda reads `savePath` when it is called, so a test sets the path just before the
    // click. The filter is kept for checking.
    host_->chooseSaveFile = [this](const QString& filter) {
      lastFilter = filter;
      return savePath;
    };
    host_->pageSetup = [this] { return pageSetupAnswer; };
    // Prints into a PDF in the temporary folder, so no printer is needed and the pages can be read
    // back.
    host_->makePrinter = [this] {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdfPath());
      return printer;
    };
  }
  // The window goes first, while the host it calls is still there. A test that closed its window
  // must have set the pointer to null; deleting null does nothing.
  void TearDown() override {
    delete window;
    host_.reset();
    EphemerisFile::SetWriter({});
    qunsetenv("KIVRA_DATA_HOME");
    SolarSystemTest::TearDown();
  }
  // Settings and records must be in place before this call. It overwrites the pointer, so a test
  // opens one window.
  fmEphemeris& Open() {
    window = new fmEphemeris(nullptr);
    return *window;
  }
  template <typename T>
  T* Find(const QString& name) const {
    // Controls are found by object name, index in brackets included. `EXPECT_NE` does not stop the
    // test, so a wrong name is reported here and then crashes at the caller's first use of the
    // pointer.
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Indices 0 to 9 are the Sun, the planets and the Moon, in the order of the body names; 10 is
  // the asteroid box and 11 the comet box.
  QCheckBox* Body(int i) const { return Find<QCheckBox>(QStringLiteral("chkObject(%1)").arg(i)); }
  QLineEdit* Range(int i) const { return Find<QLineEdit>(QStringLiteral("txtEphRange(%1)").arg(i)); }
  QString pdfPath() const { return dir.filePath(QStringLiteral("table.pdf")); }
  QString Ask(const QString& name) const { return Find<QWidget>(name)->toolTip(); }

  QTemporaryDir dir;
  fmEphemeris* window = nullptr;
  std::optional<testsupport::EphemerisStandIn> host_;
  QString savePath;
  QString lastFilter;
  bool pageSetupAnswer = true;
};

// Pins the state with no stored choices: the Sun alone is ticked, the dates are empty, the step is
// one day, and Save and Print wait for a table.
TEST_F(EphemerisWindowTest, OpensWithTheDefaults) {
  fmEphemeris& w = Open();
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Ephemeris));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Body(i)->isChecked(), i == 0) << i;
  EXPECT_TRUE(Range(0)->text().isEmpty());
  EXPECT_TRUE(Range(1)->text().isEmpty());
  EXPECT_TRUE(Find<QLabel>("lblEphRange(0)")->text().isEmpty());
  EXPECT_EQ(Find<QLineEdit>("txtEphNbSteps")->text(), QStringLiteral("1"));
  EXPECT_EQ(Find<QComboBox>("cmbEphTypesStep")->currentText(), QStringLiteral("Days"));
  EXPECT_TRUE(Find<QRadioButton>("optEquinox(0)")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("optPositions(0)")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("optDecimals(1)")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("optTime(0)")->isChecked());
  EXPECT_FALSE(Find<QPushButton>("cmdSave")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("cmdPrint")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>("cmbAsteroid")->isEnabled());
  // The grid has its full height from the start, with just the title row filled.
  EXPECT_EQ(w.GridRowCount(), 50);
  const auto rows = w.GridRows();
  const QStringList titles = {"UT Date & Time", "Right Asc.", "Declination", "Mag.", "Phase",
                              "Size", "Rise", "Meri. Time", "Set"};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(rows[0][static_cast<size_t>(c)], titles[c]);
  // Outer sizes in twips through TwipsPerPixel, within a pixel.
  EXPECT_NEAR(w.width(), 9690 / Tables::TwipsPerPixel.x, 1);
  EXPECT_NEAR(Find<QWidget>("fgEphem")->width(), 9495 / Tables::TwipsPerPixel.x, 1);
  auto* grid = Find<QTableWidget>("fgEphem");
  EXPECT_NEAR(grid->columnWidth(0), 1738 / Tables::TwipsPerPixel.x, 1);  // 9495 x 0.183 = 1737.585
}

// A list without exactly ten pieces is dropped whole, so `1,1` ticks nothing. In a list of ten
// each piece must equal `1`: the leading blank in the third case costs the first tick but not the
// last.
TEST_F(EphemerisWindowTest, StoredBodyTicksNeedTenPiecesOfExactlyOne) {
  struct Case {
    const char* stored;
    std::array<bool, 10> ticks;
  };
  const Case cases[] = {
      {"1,0,0,0,0,0,0,0,0,1", {true, false, false, false, false, false, false, false, false, true}},
      {"1,1", {}},
      {" 1,0,0,0,0,0,0,0,0,1", {false, false, false, false, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(SelectFlags(QString::fromLatin1(c.stored)), c.ticks);
  }
  // Through the window the rejected list also clears the Sun, which is ticked by default: a bad
  // setting does not bring the defaults back.
  Param::Txt(Param::Ephem_select) = QStringLiteral("1,1");
  Open();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Body(i)->isChecked());
}

// The time is rounded to a whole second before it is split: 0.4 s before midnight is 23:59:59.6 on
// 31 December 1999 and must show the new year, not a 60th second. Days outside the calendar give
// an empty line.
TEST(EphemerisDateLine, ShowsTheRoundedUtDate) {
  struct Case {
    const char* name;
    double jd;
    const char* line;
  };
  const Case cases[] = {
      {"J2000.0", 2451545.0, "01/01/2000 12:00:00"},
      {"0 h of 2000-01-01", 2451544.5, "01/01/2000 00:00:00"},
      {"0.6 s rounds up through the year end", 2451544.5 - 0.4 / 86400, "01/01/2000 00:00:00"},
      {"before the calendar", -1, ""},
      {"after the year 9999", 5373485.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateLineText(c.jd), QString::fromLatin1(c.line));
  }
  // At least one decimal is shown, so a whole number keeps `.0`, and at most five, rounded:
  // .123456 becomes .12346.
  EXPECT_EQ(JulianDayText(2460341.5, QLocale::c()), QStringLiteral("2460341.5"));
  EXPECT_EQ(JulianDayText(2460341.0, QLocale::c()), QStringLiteral("2460341.0"));
  EXPECT_EQ(JulianDayText(2460341.123456, QLocale(QLocale::German)), QStringLiteral("2460341,12346"));
}

// Checks two different rules. While typing, a plus is allowed in front, an empty box passes, and
// 32000 or a number too long for an `int` is refused. A stored count that breaks the rules is
// replaced by 1 without a message.
TEST(EphemerisStepBox, AcceptsWholeCountsUpTo31999) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {{"", true},     {"0", true},     {"+5", true},  {"31999", true},       {"32000", false},
                        {"-1", false},  {"5+", false},   {"1.5", false}, {"12345678901", false}, {"abc", false}};
  for (const Case& c : cases) EXPECT_EQ(IsStepCountText(QString::fromLatin1(c.text)), c.accepted) << c.text;
  EXPECT_EQ(StoredStepCount(QStringLiteral("abc")), 1);
  EXPECT_EQ(StoredStepCount(QStringLiteral("40000")), 1);
  EXPECT_EQ(StoredStepCount(QStringLiteral("+7")), 7);
}

TEST_F(EphemerisWindowTest, LeavingARefusedBoxShowsItsMessageAndPutsTheTextBack) {
  fmEphemeris& w = Open();
  // The boxes are checked when they lose the focus, and Qt sends focus events just to an active
  // window, so the test must wait for that.
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  struct Case {
    const char* box;
    const char* typed;
    int message;
  };
  const Case cases[] = {{"txtEphNbSteps", "5+", 540}, {"txtEphRange(0)", "abc", 539}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    sink.boxes.clear();
    auto* box = Find<QLineEdit>(QString::fromLatin1(c.box));
    box->setFocus();
    QApplication::processEvents();
    // Remembers the text that was there when the box got the focus; a refused entry must go back
    // to it.
    const QString before = box->text();
    box->setText(QString::fromLatin1(c.typed));
    // Moving the focus to another control is what triggers the check.
    Find<QWidget>("cmbEphTypesStep")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(c.message));
    EXPECT_EQ(sink.boxes[0].title, Messages::Text(514));
    EXPECT_EQ(box->text(), before);
  }
  // A number is accepted and its date line written.
  sink.boxes.clear();
  Range(1)->setFocus();
  Range(1)->setText(QStringLiteral("2451545"));
  Find<QWidget>("txtEphNbSteps")->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_EQ(Find<QLabel>("lblEphRange(1)")->text(), QStringLiteral("01/01/2000 12:00:00"));
  // Hiding the window validates nothing.
  Range(1)->setFocus();
  Range(1)->setText(QStringLiteral("xyz"));
  // Hiding takes the focus away too, but with the window going there must be no box about the
  // unfinished text.
  w.hide();
  QApplication::processEvents();
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(EphemerisWindowTest, TheRangeButtonsUseTheClock) {
  // Stops the clock at 14 February 2024, 15:12, so that the expected dates are fixed. The clock is
  // shared by the whole program, hence the reset in the last line.
  SiteDate::SetClock([] {
    SiteDate::ClockReading r;
    r.year = 2024, r.month = 2, r.day = 14, r.hour = 15, r.minute = 12;
    return r;
  });
  fmEphemeris& w = Open();
  w.cmdEphCurrentMonthClick();
  // The month runs from 0 h of its first day to 0 h of its last: 2460341.5 is 1 February, and 28
  // days later 2460369.5 is the 29th, as 2024 is a leap year. The step becomes one day.
  EXPECT_EQ(Range(0)->text(), EphemerisWindowLogic::NumberLocale().toString(2460341.5, 'f', 1));
  EXPECT_EQ(Range(1)->text(), EphemerisWindowLogic::NumberLocale().toString(2460369.5, 'f', 1));
  EXPECT_EQ(Find<QLabel>("lblEphRange(1)")->text(), QStringLiteral("29/02/2024 00:00:00"));
  EXPECT_EQ(Find<QLineEdit>("txtEphNbSteps")->text(), QStringLiteral("1"));
  EXPECT_EQ(Find<QComboBox>("cmbEphTypesStep")->currentIndex(), 3);
  Range(0)->clear();
  // The hour of the clock is dropped: 15:12 on the 14th gives the Julian day of 0 h.
  w.cmdEphCurrentDateClick(0);
  EXPECT_EQ(Range(0)->text(), EphemerisWindowLogic::NumberLocale().toString(Jd(2024, 2, 14), 'f', 1));
  w.cmdEphRangeResetClick();
  EXPECT_TRUE(Range(0)->text().isEmpty());
  EXPECT_TRUE(Find<QLabel>("lblEphRange(0)")->text().isEmpty());
  SiteDate::SetClock({});
}

// The empty box offers the chart's date as the start. Once the first choice has filled the box,
// the second click must start from that value instead.
TEST_F(EphemerisWindowTest, TheCalendarStartsFromTheBoxOrTheChartDate) {
  double asked = 0;
  host_->pickDate = [&](double start) -> std::optional<double> {
    asked = start;
    // A quarter of a day after noon is 18:00, and two decimals are needed to show it.
    return 2451545.25;
  };
  fmEphemeris& w = Open();
  w.imgEphRangeClick(0);
  ChartDate chart = SiteDate::Date();
  EXPECT_DOUBLE_EQ(asked, Date2JulianDay(&chart));
  EXPECT_EQ(Range(0)->text(), EphemerisWindowLogic::NumberLocale().toString(2451545.25, 'f', 2));
  EXPECT_EQ(Find<QLabel>("lblEphRange(0)")->text(), QStringLiteral("01/01/2000 18:00:00"));
  w.imgEphRangeClick(0);
  EXPECT_DOUBLE_EQ(asked, 2451545.25);
}

// None and All change the ticks but keep the filled list, so the chosen asteroid is not lost. Sun
// and Moon empties both lists and disables them.
TEST_F(EphemerisWindowTest, SunAndMoonEmptiesTheListsAllAndNoneLeaveThem) {
  sstest::AcRecords() = {sstest::MakeAc(true, "Vesta", 4), sstest::MakeAc(false, "Halley", 0)};
  Param::Int(Param::Ephem_asteroid) = 1;
  fmEphemeris& w = Open();
  auto* asteroids = Find<QComboBox>("cmbAsteroid");
  EXPECT_TRUE(asteroids->isEnabled());
  EXPECT_EQ(asteroids->count(), 1);
  w.cmdNoneClick();
  w.cmdAllClick();
  EXPECT_EQ(asteroids->count(), 1);
  EXPECT_TRUE(Body(10)->isChecked());
  w.cmdSunMoonClick();
  EXPECT_EQ(asteroids->count(), 0);
  EXPECT_FALSE(asteroids->isEnabled());
  EXPECT_FALSE(Find<QComboBox>("cmbComet")->isEnabled());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Body(i)->isChecked(), i == 0 || i == 9) << i;
}

// Covers how an item is written, how a list is cut off, and which item a stored index selects. A
// number of 0 means none, so it is left out even when numbers are asked for.
TEST(EphemerisLists, AsteroidItemsAndTheirCapacity) {
  struct Case {
    const char* name;
    int32_t number;
    bool numbers;
    const char* item;
  };
  const Case cases[] = {{"Vesta", 4, true, "(4) Vesta"}, {"Vesta", 4, false, "Vesta"},
                        {"", 5, true, "(5)"},            {"Named", 0, true, "Named"}};
  for (const Case& c : cases)
    EXPECT_EQ(AsteroidItemText(QString::fromLatin1(c.name), c.number, c.numbers), QString::fromLatin1(c.item));

  // Of 2600 records 100 are comets, one is hidden and one is not in use, which leaves 2498
  // asteroids for 2000 places.
  std::vector<AcRecord> table;
  for (int i = 0; i < 2600; ++i) {
    table.push_back(sstest::MakeAc(i % 26 != 0, "Rock", i + 1));  // every 26th a comet
    if (i == 7) table.back().hidden = 1;
    if (i == 8) table.back().inUse = 0;
  }
  const AcListing listing = ListAcRecords(table, true, true, 2000);
  EXPECT_TRUE(listing.overflow);
  ASSERT_EQ(listing.texts.size(), 2000);
  // The 2000th item is the 2000th matching record in database order.
  int matched = 0;
  // Record indices count from 1. With the two skipped records, the 2000th item is the 2002nd
  // asteroid: 80 groups of 25 and 2 more, so `i` is 80 * 26 + 2 = 2082 and the index is 2083.
  int32_t expected = 0;
  for (size_t i = 0; i < table.size() && matched < 2000; ++i)
    if (table[i].inUse == 1 && table[i].hidden == 0 && table[i].isAsteroid == 1 && ++matched == 2000)
      expected = static_cast<int32_t>(i + 1);
  EXPECT_EQ(listing.recordIndices.back(), expected);

  struct Choice {
    int stored, count, chosen;
  };
  // A stored index beyond the list falls back to the first item, and so does -5, but -1 means that
  // nothing is chosen and is kept.
  const Choice choices[] = {{7, 3, 0}, {7, 10, 7}, {-1, 3, -1}, {-5, 3, 0}};
  for (const Choice& c : choices) EXPECT_EQ(StoredListChoice(c.stored, c.count), c.chosen) << c.stored;
}

// The list is filled when the box is ticked. The overflow must show one box for the whole fill,
// not one for each record left out, and the stored choice 7 still applies to the shortened list.
TEST_F(EphemerisWindowTest, TooManyAsteroidsShowOneMessage) {
  for (int i = 0; i < 2500; ++i) sstest::AcRecords().push_back(sstest::MakeAc(true, "Rock", i + 1));
  Param::Int(Param::Ephem_asteroid_index) = 7;
  fmEphemeris& w = Open();
  Body(10)->setChecked(true);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(863, 0).text);
  EXPECT_EQ(Find<QComboBox>("cmbAsteroid")->count(), 2000);
  EXPECT_EQ(Find<QComboBox>("cmbAsteroid")->currentIndex(), 7);
  // The map ties each list position to its record, so it must be as long as the list.
  EXPECT_EQ(w.AsteroidChoiceMap().size(), 2000u);
}

TEST_F(EphemerisWindowTest, ActivationRefillsAListTheAsteroidToolRebuilt) {
  sstest::AcRecords() = {sstest::MakeAc(true, "Vesta", 4)};
  Param::Int(Param::Ephem_asteroid) = 1;
  fmEphemeris& w = Open();
  auto* list = Find<QComboBox>("cmbAsteroid");
  ASSERT_EQ(list->count(), 1);
  sstest::AcRecords().push_back(sstest::MakeAc(true, "Ceres", 1));
  // A new record alone does not change the list: activation looks at the flag the asteroid tool
  // sets, where -1 means changed.
  w.Activate();
  EXPECT_EQ(list->count(), 1);
  ToolAC::State().AcListChanged[0] = -1;
  w.Activate();
  EXPECT_EQ(list->count(), 2);
  // A refill starts from an empty list, so a second one with the flag still set must not double
  // the items.
  w.Activate();  // the flag stays set until the window loads again
  EXPECT_EQ(list->count(), 2);
}

// Each setting is repaired on its own: an asteroid tick of 5 is not 1 and counts as off, a comet
// index of -7 selects the first item, unit 9 becomes days and a From of 0 leaves the box empty.
// Loading also clears both change flags, since the lists are fresh then.
TEST_F(EphemerisWindowTest, OutOfRangeSettingsAtLoading) {
  sstest::AcRecords() = {sstest::MakeAc(true, "Vesta", 4), sstest::MakeAc(false, "Halley", 0)};
  Param::Int(Param::Ephem_asteroid) = 5;
  Param::Int(Param::Ephem_comet) = 1;
  Param::Int(Param::Ephem_comet_index) = -7;
  Param::Int(Param::Ephem_date_unit) = 9;
  Param::Dbl(Param::Ephem_date_from) = 0;
  ToolAC::State().AcListChanged = {-1, -1};
  Open();
  EXPECT_FALSE(Body(10)->isChecked());
  EXPECT_FALSE(Find<QComboBox>("cmbAsteroid")->isEnabled());
  EXPECT_EQ(Find<QComboBox>("cmbComet")->currentIndex(), 0);
  EXPECT_EQ(Find<QComboBox>("cmbEphTypesStep")->currentIndex(), 3);
  EXPECT_TRUE(Range(0)->text().isEmpty());
  EXPECT_EQ(ToolAC::State().AcListChanged[0], 0);
  EXPECT_EQ(ToolAC::State().AcListChanged[1], 0);
}

// Tool tips are set or removed on activation, so a changed setting shows at the next `Activate`
// and not before.
TEST_F(EphemerisWindowTest, ToolTipsFollowTheSetting) {
  fmEphemeris& w = Open();
  Param::Int(Param::Display_tooltips_help) = 1;
  w.Activate();
  EXPECT_EQ(Ask("cmdApply"), Messages::Text(1363));
  EXPECT_EQ(Ask("chkObject(11)"), Messages::Text(1353));
  // Every body's box names its body, the first and the last from the string
  // table's own texts.
  EXPECT_EQ(Ask("chkObject(0)"), QStringLiteral("Sun Ephemeris"));
  EXPECT_EQ(Ask("chkObject(9)"), QStringLiteral("Moon Ephemeris"));
  for (int i = 0; i < 10; ++i) {
    const QString body = Find<QCheckBox>(QStringLiteral("chkObject(%1)").arg(i))->text();
    EXPECT_EQ(Ask(QStringLiteral("chkObject(%1)").arg(i)), body + QStringLiteral(" Ephemeris"));
  }
  EXPECT_EQ(Ask("cmbAsteroid"), Messages::Text(1368));
  Param::Int(Param::Display_tooltips_help) = 0;
  w.Activate();
  EXPECT_TRUE(Ask("cmdApply").isEmpty());
  EXPECT_EQ(Ask("cmbAsteroid"), Messages::Text(1368));  // the lists keep theirs
}

// The title describes the rows in the grid. If it changed with the radio button, a table in UT
// would be headed as local time.
TEST_F(EphemerisWindowTest, TheTimeTitleChangesOnlyAtClearOrApply) {
  fmEphemeris& w = Open();
  Find<QRadioButton>("optTime(1)")->setChecked(true);
  EXPECT_EQ(w.GridRows()[0][0], QStringLiteral("UT Date & Time"));
  w.cmdClearClick();
  EXPECT_EQ(w.GridRows()[0][0], QStringLiteral("Local Date & Time"));
}

TEST_F(EphemerisWindowTest, ApplyFillsTheGridAndLeavesTheDatabaseAlone) {
  sstest::AcRecords() = {sstest::MakeAc(true, "Vesta", 4), sstest::MakeAc(false, "1P/Halley", 0)};
  // A copy for a byte-by-byte comparison at the end: computing works on the shared records and
  // must leave them as they were.
  const std::vector<AcRecord> before = sstest::AcRecords();
  Param::Int(Param::Ephem_asteroid) = 1;
  Param::Int(Param::Ephem_comet) = 1;
  Param::Int(Param::Ac_display_num) = 1;
  fmEphemeris& w = Open();
  Body(9)->setChecked(true);
  Range(0)->setText(QString::number(Jd(2005, 3, 1), 'f', 1));
  Range(1)->setText(QString::number(Jd(2005, 3, 3), 'f', 1));
  Find<QRadioButton>("optPositions(1)")->setChecked(true);
  w.cmdApplyClick();
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(Find<QPushButton>("cmdSave")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("cmdPrint")->isEnabled());
  // Four bodies with a header and three days each, plus the title row, make 17. The names
  // therefore stand in rows 1, 5, 9 and 13.
  EXPECT_EQ(w.GridRowCount(), 1 + 4 * 4);
  const auto rows = w.GridRows();
  EXPECT_EQ(rows[1][1], QStringLiteral("Sun"));
  EXPECT_EQ(rows[5][1], QStringLiteral("Moon"));
  EXPECT_EQ(rows[9][1], QStringLiteral("(4) Vesta"));
  EXPECT_EQ(rows[13][1], QStringLiteral("1P/Halley"));
  EXPECT_EQ(rows[2][0], QStringLiteral("2005-03-01 / 00:00:00"));
  ASSERT_EQ(sstest::AcRecords().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(std::memcmp(&sstest::AcRecords()[i], &before[i], sizeof(AcRecord)), 0) << "record " << i + 1;
  // The table widget keeps the titles in its own header, so its row 0 is row 1 of `GridRows`. The
  // name spans columns 1 to 8.
  auto* grid = Find<QTableWidget>("fgEphem");
  EXPECT_EQ(grid->columnSpan(0, 1), 8);
  EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(255, 255, 102));
  EXPECT_TRUE(grid->item(0, 1)->font().bold());
  EXPECT_EQ(grid->item(1, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

  // A refused Apply changes nothing.
  Range(1)->setText(Range(0)->text());
  // From equal to To is refused, and the table before must stay, along with the right to save it.
  w.cmdApplyClick();
  EXPECT_EQ(w.GridRows()[1][1], QStringLiteral("Sun"));
  EXPECT_TRUE(Find<QPushButton>("cmdSave")->isEnabled());
}

// Night vision turns the rows that name a body ("Sun", "Moon", "Mars") red on
// black like the rest of the window, and gives them back their yellow by
// day; a table computed at night comes out in night colours too.
TEST_F(EphemerisWindowTest, HeaderRowsFollowNightVision) {
  fmEphemeris& w = Open();
  Body(4)->setChecked(true);
  Range(0)->setText(QString::number(Jd(2005, 3, 1), 'f', 1));
  Range(1)->setText(QString::number(Jd(2005, 3, 2), 'f', 1));
  // The pointer stays good across several Apply clicks, but the items in the grid may be replaced,
  // so they are fetched anew for each check.
  auto* grid = Find<QTableWidget>("fgEphem");
  const QColor dayGround(255, 255, 102);
  const QPalette night = NightVision::NightPalette();
  // The header rows of the Sun and of Mars: the table's first row, and the
  // one after the Sun's rows.
  const auto headers = [&] {
    // Finds the header rows by their span of 8 columns instead of by fixed numbers, and again for
    // each use, because Apply rebuilds the rows.
    std::vector<int> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->columnSpan(r, 1) == 8) rows.push_back(r);
    return rows;
  };
  struct Case {
    const char* name;
    bool computeAtNight;
  };
  const Case kCases[] = {{"computed by day, then night vision", false}, {"computed at night", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The two cases differ just in whether the toggle comes before or after Apply; colours must
    // come out the same both ways.
    if (c.computeAtNight) NightVision::ToggleNightVision(nullptr);
    w.cmdApplyClick();
    ASSERT_EQ(headers().size(), 2u);
    if (!c.computeAtNight) NightVision::ToggleNightVision(nullptr);
    ASSERT_EQ(NightVision::NightVisionOn(), -1);
    for (int r : headers()) {
      for (int col = 1; col < 9; ++col) {
        const QTableWidgetItem* item = grid->item(r, col);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->background().color(), night.color(QPalette::Base)) << "row " << r << " column " << col;
        EXPECT_EQ(item->foreground().color(), night.color(QPalette::Text)) << "row " << r << " column " << col;
      }
    }
    // Back to day colours. The second case starts from this state, as the call is a toggle and not
    // a setting.
    NightVision::ToggleNightVision(nullptr);
    for (int r : headers()) {
      for (int col = 1; col < 9; ++col) {
        const QTableWidgetItem* item = grid->item(r, col);
        EXPECT_EQ(item->background().color(), dayGround) << "row " << r << " column " << col;
        // By day the text has no brush of its own, so it takes the palette's colour; a leftover
        // red brush would show here.
        EXPECT_EQ(item->foreground().style(), Qt::NoBrush) << "row " << r << " column " << col;
      }
    }
  }
}

TEST_F(EphemerisWindowTest, ClosingStoresTheChoices) {
  fmEphemeris& w = Open();
  Body(3)->setChecked(true);
  // Set by code and not by leaving the box, so no check steps in and the bad text reaches the
  // closing of the window.
  Range(0)->setText(QStringLiteral("abc"));
  Range(1)->setText(QString::number(2451545.5, 'f', 1));
  Find<QLineEdit>("txtEphNbSteps")->setText(QStringLiteral("x"));
  Find<QRadioButton>("optDecimals(2)")->setChecked(true);
  w.close();
  // The window deletes itself after closing; with the pointer left, `TearDown` would delete it a
  // second time.
  window = nullptr;  // deleted on close
  // The deletion is a posted event, and no event loop runs here. Sending it by hand completes the
  // unload before the checks.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Ephemeris));
  EXPECT_EQ(Param::Txt(Param::Ephem_select), QStringLiteral("1,0,0,1,0,0,0,0,0,0"));
  // A text that is no number is stored as -1, which stands for an empty date, and a bad step count
  // as 1.
  EXPECT_EQ(Param::Dbl(Param::Ephem_date_from), -1);
  EXPECT_EQ(Param::Dbl(Param::Ephem_date_to), 2451545.5);
  EXPECT_EQ(Param::Int(Param::Ephem_date_steps), 1);
  EXPECT_EQ(Param::Int(Param::Ephem_decimals), 2);
}

// ---- the text file -------------------------------------------------------------

std::vector<EphemerisFile::GridRow> SampleGrid(int decimals, bool local) {
  // `decimals` picks the text: 0 has two decimals, 1 has one and 2 has none, so the cells are 12,
  // 11 and 9 characters long.
  const char* ra[3] = {"05h34m31.94s", "05h34m31.9s", "05h34m32s"};
  const char* dec[3] = {"+07\u00b024'25.40\"", "+07\u00b024'25.4\"", "+07\u00b024'25\""};
  std::vector<EphemerisFile::GridRow> g;
  g.push_back({local ? "Local Date & Time" : "UT Date & Time", "Right Asc.", "Declination", "Mag.", "Phase", "Size",
               "Rise", "Meri. Time", "Set"});
  g.push_back({"", "Sun", "", "", "", "", "", "", ""});
  g.push_back({"2003-05-17 / 20:00:00", ra[decimals], QString::fromUtf8(dec[decimals]), "-    ", "-   ", "31.6'",
               "04h12m", "11h56m37s", "19h41m"});
  g.push_back({"", "Moon", "", "", "", "", "", "", ""});
  g.push_back({"2003-05-17 / 20:00:00", ra[decimals], QString::fromUtf8(dec[decimals]), " -9.9", "0.98", "32.4'",
               "-     ", "-        ", "05h01m"});
  // An unfilled last row, as a grid sized for one more step than was written leaves behind.
  g.push_back({});
  return g;
}

// The gaps around right ascension and declination grow as the cells shrink, so the later columns
// do not move. With two decimals the declination starts at 23 + 12 + 2 = 37, with one at 23 + 11 +
// 3 and with none at 23 + 9 + 5.
TEST(EphemerisTextFile, ColumnsStayInPlaceForEveryDecimals) {
  for (int16_t decimals = 0; decimals <= 2; ++decimals) {
    SCOPED_TRACE(decimals);
    const QByteArray file = EphemerisFile::Build(SampleGrid(decimals, false), decimals);
    const QList<QByteArray> lines = file.split('\n');
    ASSERT_EQ(lines.size(), 11);  // 10 lines and the empty piece after the last CR LF
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], QByteArray("Sun\r"));
    EXPECT_EQ(lines[2], QByteArray(98, '-') + '\r');
    EXPECT_EQ(lines[4], QByteArray("\r"));
    EXPECT_EQ(lines[5], QByteArray("Moon\r"));
    const QByteArray data = lines[3].chopped(1);
    EXPECT_EQ(data.size(), 97);
    const int starts[9] = {0, 23, 37, 52, 59, 65, 72, 80, 91};
    EXPECT_EQ(data.mid(starts[1], 2), QByteArray("05"));
    EXPECT_EQ(data.mid(starts[2], 3), QByteArray("+07"));
    // The degree sign is one byte in the file. In UTF-8 it would take two, and every column after
    // it would start one byte later.
    EXPECT_EQ(static_cast<uint8_t>(data[starts[2] + 3]), 0xB0);
    EXPECT_EQ(data.mid(starts[3], 5), QByteArray("-    "));
    EXPECT_EQ(data.mid(starts[4], 4), QByteArray("-   "));
    EXPECT_EQ(data.mid(starts[5], 5), QByteArray("31.6'"));
    EXPECT_EQ(data.mid(starts[6], 6), QByteArray("04h12m"));
    EXPECT_EQ(data.mid(starts[7], 9), QByteArray("11h56m37s"));
    EXPECT_EQ(data.mid(starts[8], 6), QByteArray("19h41m"));
    // An empty row still writes its gaps: eight of 2 make 16, and the two that grow add 1 or 3
    // each, giving 18 and 22.
    const int empty[3] = {16, 18, 22};
    EXPECT_EQ(lines[9], QByteArray(empty[decimals], ' ') + '\r');
  }
}

// The titles have one layout for all decimals, and the last title starts at 92, one place right of
// its data. The local title is three characters longer and pushes the others along: 23 + 3 = 26.
TEST(EphemerisTextFile, TitleLineAndItsLocalForm) {
  const QString ut = EphemerisFile::TitleLine(SampleGrid(1, false)[0]);
  const int at[9] = {0, 23, 37, 52, 59, 65, 72, 80, 92};
  const QStringList titles = {"UT Date & Time", "Right Asc.", "Declination", "Mag.", "Phase",
                              "Size", "Rise", "Meri. Time", "Set"};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(ut.mid(at[c], titles[c].size()), titles[c]);
  const QString local = EphemerisFile::TitleLine(SampleGrid(1, true)[0]);
  EXPECT_EQ(local.size(), ut.size() + 3);
  EXPECT_EQ(local.mid(26, 10), QStringLiteral("Right Asc."));
}

TEST(EphemerisTextFile, TheGapsFollowTheTableNotTheOption) {
  // A table of one decimal written with the gaps of two decimals would move
  // the declination one character left.
  const auto grid = SampleGrid(1, false);
  const QByteArray right = EphemerisFile::Build(grid, 1);
  // One decimal in the cells with the gaps for two: the declination would start at 23 + 11 + 2 =
  // 36 instead of 37.
  const QByteArray wrong = EphemerisFile::Build(grid, 0);
  EXPECT_NE(right, wrong);
  EXPECT_EQ(right.split('\n')[3].indexOf("+07"), 37);
}

// With a comma as decimal sign the boxes must be filled in the same locale the window reads them
// with. The comma also has to reach the file's seconds without changing any width.
TEST_F(EphemerisWindowTest, SavingWritesTheGoldenFileUnderACommaLocale) {
  // Keeps the default locale of the whole process, to be put back once the file is written.
  const QLocale kept;
  QLocale::setDefault(QLocale(QLocale::German));
  fmEphemeris& w = Open();
  w.cmdSunMoonClick();
  Range(0)->setText(EphemerisWindowLogic::NumberLocale().toString(Jd(2003, 5, 17, 20), 'f', 5));
  Range(1)->setText(EphemerisWindowLogic::NumberLocale().toString(Jd(2003, 5, 17, 21), 'f', 5));
  Find<QComboBox>("cmbEphTypesStep")->setCurrentIndex(2);
  w.cmdApplyClick();
  ASSERT_TRUE(Find<QPushButton>("cmdSave")->isEnabled());
  savePath = dir.filePath(QStringLiteral("table.txt"));
  w.cmdSaveClick();
  QLocale::setDefault(kept);
  EXPECT_EQ(lastFilter, QStringLiteral("Text (*.txt)"));
  QFile f(savePath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Two blocks of five lines, an empty line between them, and the empty piece after the last line
  // end make 12.
  const QList<QByteArray> lines = f.readAll().split('\n');
  // Sun, title, dashes, two rows, empty, Moon, title, dashes, two rows.
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], QByteArray("Sun\r"));
  EXPECT_EQ(lines[3].left(21), QByteArray("2003-05-17 / 20:00:00"));
  // 97 characters of data and the CR that splitting at LF leaves.
  EXPECT_EQ(lines[3].size(), 98);
  // Right ascension starts at 23, and `hhhmmmss` takes eight characters, so the decimal sign is at
  // 31.
  EXPECT_EQ(lines[3].mid(31, 1), QByteArray(","));  // the seconds of the right ascension
  EXPECT_EQ(lines[6], QByteArray("Moon\r"));
}

TEST_F(EphemerisWindowTest, SaveOverAnExistingFileAsksAndNoKeepsIt) {
  fmEphemeris& w = Open();
  savePath = dir.filePath(QStringLiteral("old.txt"));
  {
    QFile f(savePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // The fixture's sink records boxes, but here the answer decides what happens, so this one
  // returns a reply the test can change.
  class Answer : public System::MessageSink {
   public:
    System::Answer Show(const System::MessageBox& box) override {
      boxes.push_back(box);
      return reply;
    }
    System::Answer reply = System::Answer::No;
    std::vector<System::MessageBox> boxes;
  } answer;
  System::MessageSink* kept = System::SetMessageSink(&answer);
  w.cmdSaveClick();
  ASSERT_EQ(answer.boxes.size(), 1u);
  EXPECT_EQ(answer.boxes[0].title, Messages::Text(847));
  EXPECT_EQ(answer.boxes[0].text, savePath + Messages::Text(679));
  // No is the default button, so a hasty Enter keeps the old file.
  EXPECT_TRUE(answer.boxes[0].defaultNo);
  QFile f(savePath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old"));
  // The same `QFile` is opened again below, which Qt refuses while it is still open.
  f.close();
  answer.reply = System::Answer::Yes;
  // Called directly, so the button being disabled without a table does not matter. With Yes the
  // file is written.
  w.cmdSaveClick();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("\r\n") == false);
  // `answer` is a local object; the program must not keep a pointer to it after the test.
  System::SetMessageSink(kept);
}

TEST_F(EphemerisWindowTest, AFailedWriteNamesTheFileAndKeepsTheOldOne) {
  fmEphemeris& w = Open();
  savePath = dir.filePath(QStringLiteral("kept.txt"));
  // Stands in for a disc that refuses every write, so the box and its file name can be checked
  // without one.
  EphemerisFile::SetWriter([](const QString&, const QByteArray&) { return false; });
  w.cmdSaveClick();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessageWithText(EphemerisFile::kWriteFailedMessage, savePath, 0).text);
  EXPECT_FALSE(QFile::exists(savePath));
  // The writer itself leaves an existing file whole when it cannot write.
  EphemerisFile::SetWriter({});
  ASSERT_TRUE(EphemerisFile::WriteAtomically(dir.filePath(QStringLiteral("blocker")), "a file, not a folder"));
  // `blocker` is a file, so no path below it can be created. The writer must report that by its
  // return value.
  EXPECT_FALSE(EphemerisFile::WriteAtomically(dir.filePath(QStringLiteral("blocker/x.txt")), "x"));
  EXPECT_TRUE(EphemerisFile::WriteAtomically(savePath, "new"));
  QFile f(savePath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("new"));
}

// Save on a full disc (a small file system of its own, filled): the file
// before stays byte for byte, and the box names it with the system's reason.
// Trusting QSaveFile's commit() (Qt 6.4) replaced it by an empty file.
TEST_F(EphemerisWindowTest, AFullDiscKeepsTheFileAndSaysWhy) {
  platform::testsupport::FullFileSystem disc;
  // Such a file system cannot be set up on every machine; the test is then skipped with the
  // reason, not failed.
  if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
  // The old file has to be there before the disc is filled, as nothing can be put on it
  // afterwards.
  disc.Put("sun.txt", "the ephemeris of yesterday\r\n");
  ASSERT_TRUE(disc.Fill());
  fmEphemeris& w = Open();
  w.cmdSunMoonClick();
  savePath = QFile::decodeName((disc.Root() / "sun.txt").c_str());
  class Yes : public System::MessageSink {
   public:
    System::Answer Show(const System::MessageBox& box) override {
      boxes.push_back(box);
      return System::Answer::Yes;  // to the question whether to replace it
    }
    std::vector<System::MessageBox> boxes;
  } answer;
  System::MessageSink* kept = System::SetMessageSink(&answer);
  w.cmdSaveClick();
  // Put back before the first `ASSERT`, which would leave the test at once with the program still
  // pointing at the local sink.
  System::SetMessageSink(kept);
  // The first box asks whether to replace the file, the second reports the failure.
  ASSERT_EQ(answer.boxes.size(), 2u);
  EXPECT_EQ(answer.boxes[1].text, System::ComposeMessageWithText(EphemerisFile::kWriteFailedMessage,
                                                                 savePath + "\r\nNo space left on device", 0)
                                      .text);
  QFile f(savePath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("the ephemeris of yesterday\r\n"));
}

TEST_F(EphemerisWindowTest, PrintGoesThroughThePageSetup) {
  fmEphemeris& w = Open();
  w.cmdSunMoonClick();
  Range(0)->setText(EphemerisWindowLogic::NumberLocale().toString(Jd(2003, 5, 17), 'f', 1));
  Range(1)->setText(EphemerisWindowLogic::NumberLocale().toString(Jd(2003, 5, 19), 'f', 1));
  w.cmdApplyClick();
  // The working file of a print. It must be gone after a finished print and must not appear after
  // a cancelled one.
  const QString eph = QDir(dir.path()).filePath(QStringLiteral("helvo.eph"));

  pageSetupAnswer = false;
  w.cmdPrintClick();
  EXPECT_FALSE(QFile::exists(pdfPath()));
  EXPECT_FALSE(QFile::exists(eph));
  EXPECT_TRUE(sink.boxes.empty());

  pageSetupAnswer = true;
  // A confirmed page setup with an unusable paper must end in a message before a PDF is begun.
  Param::Int(Param::Paper_size) = 0;  // no such paper
  w.cmdPrintClick();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(303, 0).text);
  EXPECT_FALSE(QFile::exists(pdfPath()));

  sink.boxes.clear();
  Param::Int(Param::Paper_size) = 9;
  w.cmdPrintClick();
  // The only box says where the pages went.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5922) + QStringLiteral("\n") + pdfPath());
  EXPECT_FALSE(QFile::exists(eph));
  ASSERT_TRUE(QFile::exists(pdfPath()));
  QProcess text;
  // Needs the `pdftotext` tool on the machine. `-` sends the text to standard output and `-layout`
  // keeps the columns together.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath(), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Sun")));
  EXPECT_TRUE(printed.contains(QStringLiteral("Moon")));
  EXPECT_TRUE(printed.contains(QStringLiteral("UT Date & Time")));
  EXPECT_TRUE(printed.contains(QStringLiteral("2003-05-18 / 00:00:00")));
}

// The program's own page setup and printer, with no printer installed: a
// cancelled page setup prints nothing and asks nothing; a confirmed one asks
// where the PDF goes, gives a name typed without extension the ".pdf", and
// says where the file went. Every paper of the page setup's list is taken,
// 11 x 17 in (17) among them.
TEST_F(EphemerisWindowTest, PrintWithoutPrinterThroughTheRealPageSetup) {
  host_->pageSetup = nullptr;
  host_->makePrinter = nullptr;
  platform::printer::SetInstalledPrintersSource([] { return QStringList(); });
  int asked = 0;
  // No extension on purpose, to see the program add it.
  const QString typed = QDir(dir.path()).filePath(QStringLiteral("table"));
  Print::SetPdfPathChooser([&] {
    ++asked;
    return typed;
  });
  // Drops a page setup form left from earlier, so the dialog loads with this test's settings.
  fmPageSetup::Unload();
  fmEphemeris& w = Open();
  w.cmdSunMoonClick();
  Range(0)->setText(EphemerisWindowLogic::NumberLocale().toString(Jd(2003, 5, 17), 'f', 1));
  Range(1)->setText(EphemerisWindowLogic::NumberLocale().toString(Jd(2003, 5, 18), 'f', 1));
  w.cmdApplyClick();

  for (bool titleBar : {false, true}) {
    SCOPED_TRACE(titleBar);
    // The print click does not return while the dialog is open. The timer is set before it and
    // fires inside the dialog's event loop, where it closes the dialog by its title bar or by
    // Cancel.
    QTimer::singleShot(0, [titleBar] {
      fmPageSetup* d = fmPageSetup::Loaded();
      ASSERT_NE(d, nullptr);
      if (titleBar) d->close();
      else d->cmdPaperSizeCancelClick();
    });
    w.cmdPrintClick();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
  }

  // Paper numbers count from 1 and list positions from 0, so paper 17 must be selected at index
  // 16.
  Param::Int(Param::Paper_size) = 17;
  QString noPrinterText;
  QTimer::singleShot(0, [&noPrinterText] {
    fmPageSetup* d = fmPageSetup::Loaded();
    ASSERT_NE(d, nullptr);
    noPrinterText = d->cmbPrinters->lineEdit()->placeholderText();
    EXPECT_EQ(d->cmbPaperSize->currentIndex(), 16);
    d->cmdPaperSizeOkClick();
  });
  w.cmdPrintClick();
  EXPECT_EQ(noPrinterText, Messages::Text(5923));
  EXPECT_EQ(asked, 1);
  const QString written = typed + QStringLiteral(".pdf");
  EXPECT_TRUE(QFile::exists(written));
  // Nothing may be written under the name as typed; the box must also show the name with its
  // extension.
  EXPECT_FALSE(QFile::exists(typed));
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5922) + QStringLiteral("\n") + written);
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Information);
  // The chooser holds references to locals of this test, so it must be removed before they go.
  Print::SetPdfPathChooser(nullptr);
  platform::printer::SetInstalledPrintersSource(nullptr);
}

}  // namespace
