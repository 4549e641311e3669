// The planner window: criteria to and from the settings, the commands on
// the grid, the keyboard, files and printing.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>

#include "PlannerTestSupport.h"
#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_angles.h"
#include "helvo/helvo_time.h"
#include "chart/ViewState.h"
#include "planner/Planner.h"
#include "planner/PlannerFiles.h"
#include "planner/fmPlanner.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/Commands.h"
#include "settings/NightVision.h"
#include "settings/SiteDate.h"
#include "settings/ToolWindows.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ModuleCalls.h"

namespace {

using namespace plannertest;
using Param::Int;
using Param::Sng;
using Planner::fmPlanner;
using Planner::PlannerResults;

// Five deep-sky objects with known magnitudes, sizes and places.
std::vector<PlannerEntry> FiveObjects() {
  // NGC 10 has magnitude 1000 and IC 1 has size -1000, the values the grid shows as "?", so
  // sorting and painting both meet a missing value. The last two numbers are azimuth and altitude.
  // Their magnitudes put Messier 31 first in ascending order and NGC 10 last, which several tests
  // rely on.
  return {Entry("NGC 9", 8, 12.5f, 3.0f, 0.1f, 0.2f, 1.0f, 0.2f),
          Entry("NGC 10", 10, 1000, 8.0f, 0.2f, 0.3f, 3.0f, -0.1f),
          Entry("IC 1", 14, 9.0f, -1000, 0.3f, 0.4f, 2.0f, 0.5f),
          Entry("Messier 31", 11, 3.4f, 178.0f, 0.4f, 0.5f, 0.5f, 0.9f),
          Entry("NGC 7000", 12, 4.0f, 120.0f, 5.5f, 0.77f, 4.0f, 0.3f)};
}

// Fixture for one planner window that is built late: settings a test writes before its first call
// of Window() are the ones the new window loads. Later calls give the same window, so settings
// changed after that need LoadPlannerParameters or a command to show.
class PlannerWindowTest : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    previousLocale_ = QLocale();
    // Numbers in the boxes are read and written in the default locale, so the tests need one with
    // a decimal point. A test may switch to another; TearDown puts the user's own back.
    QLocale::setDefault(QLocale::c());
    Global::ViewState().FieldWidth = Global::ViewState().FieldHeight = Global::ViewState().FieldLarger = 0.5f;
  }
  void TearDown() override {
    delete window_;
    Planner::FailWriteStep = nullptr;
    QLocale::setDefault(previousLocale_);
    PlannerTest::TearDown();
  }
  fmPlanner& Window() {
    if (!window_) {
      window_ = new fmPlanner;
      // Tests close or hide the window and go on reading its boxes and status, so closing must not
      // destroy it. The fixture owns it until TearDown.
      window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *window_;
  }
  QString Status() { return Window().StatusText(); }
  // Turns null by itself if the window is destroyed some other way, so TearDown cannot delete it
  // twice.
  QPointer<fmPlanner> window_;
  QLocale previousLocale_;
};

// ---- criteria -----------------------------------------------------------------

TEST_F(PlannerWindowTest, WholeNumberBoxesStoreWhatTheyHold) {
  // A value beyond 16 bits is clamped, not refused: 99999 gives 32767 and -99999999999 gives
  // -32768. A decimal point, a trailing blank or a lone sign makes the text no whole number.
  // Ranges such as hours below 24 are not checked at this stage, so 24 and 91 pass.
  struct Case {
    const char* text;
    bool whole;
    int16_t value;
  } cases[] = {{"30", true, 30},    {"-45", true, -45},  {"+5", true, 5},       {"24", true, 24},
               {"91", true, 91},    {"007", true, 7},    {"99999", true, 32767}, {"-99999999999", true, -32768},
               {"5.0", false, 0},   {"5 ", false, 0},    {"-", false, 0},       {"", false, 0},
               {"abc", false, 0}};
  for (const Case& c : cases) {
    const auto value = Planner::WholeNumberValue(QString::fromLatin1(c.text));
    EXPECT_EQ(value.has_value(), c.whole) << c.text;
    // A failed EXPECT above does not stop the loop, so the value is read only when there is one.
    if (value) {
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
}

TEST_F(PlannerWindowTest, CriteriaBoxesStoreAndLoadBack) {
  fmPlanner& w = Window();
  struct Box {
    QLineEdit* box;
    const char* text;
    const char* textAfter;  // the box after saving
  };
  // Saving empties a box whose text it refuses and stores the "no value" of that setting: 360.5 is
  // past the azimuth's 360, 90.5 past the altitude's 90. Accepted text stays as typed, "+5" and
  // "-0" included.
  const Box boxes[] = {
      {w.txtPlnrDEd, "-0", "-0"},      {w.txtPlnrDEm, "30", "30"},        {w.txtPlnrDEs, "5.0", ""},
      {w.txtPlnrRAh, "24", "24"},      {w.txtPlnrRAm, "+5", "+5"},        {w.txtPlnrRAs, "-", ""},
      {w.txtPlnrValD, "199", "199"},   {w.txtPlnrPosAzMin, "360", "360"}, {w.txtPlnrPosAzMax, "360.5", ""},
      {w.txtPlnrPosAltMin, "-90", "-90"}, {w.txtPlnrPosAltMax, "90.5", ""}, {w.txtPlnrMagMin, "-2", "-2"},
      {w.txtPlnrMagMax, "20.1", ""},   {w.txtPlnrSizeMin, "", ""},        {w.txtPlnrSizeMax, "10000", "10000"},
  };
  for (const Box& b : boxes) b.box->setText(QString::fromLatin1(b.text));
  w.SavePlannerParameters();
  for (const Box& b : boxes) EXPECT_EQ(b.box->text(), QString::fromLatin1(b.textAfter)) << b.text;
  EXPECT_EQ(Int(Param::Plnr_search_de_d), 0);
  // Zero has no sign in a whole number, so the minus of "-0" is kept in a setting of its own.
  // Without it a declination of -0 degrees 30 minutes would come back as +0 degrees 30 minutes.
  EXPECT_EQ(Int(Param::Plnr_search_de_neg_zero), 1);
  EXPECT_EQ(Int(Param::Plnr_search_de_m), 30);
  EXPECT_EQ(Int(Param::Plnr_search_de_s), 0);
  EXPECT_EQ(Int(Param::Plnr_search_ra_h), 24);  // kept for the search to refuse
  EXPECT_EQ(Int(Param::Plnr_search_ra_m), 5);
  EXPECT_EQ(Int(Param::Plnr_search_diam_d), 199);
  EXPECT_EQ(Sng(Param::Plnr_pos_az_min), 360.0f);
  // "No limit" is -1000 for azimuth, altitude, size and the lower magnitude limit or 1000 for the
  // magnitude, each outside the range a box accepts, so it cannot be mistaken for a typed limit.
  EXPECT_EQ(Sng(Param::Plnr_pos_az_max), -1000.0f);
  EXPECT_EQ(Sng(Param::Plnr_pos_alt_min), -90.0f);
  EXPECT_EQ(Sng(Param::Plnr_pos_alt_max), -1000.0f);
  EXPECT_EQ(Sng(Param::Plnr_mag_min), -2.0f);
  EXPECT_EQ(Sng(Param::Plnr_mag_max), 1000.0f);
  EXPECT_EQ(Sng(Param::Plnr_size_min), -1000.0f);
  EXPECT_EQ(Sng(Param::Plnr_size_max), 10000.0f);

  // The flag depends on the spelling: "-00" stores 0 with the flag cleared, where "-0" above set
  // it. The 20 typed next passes although 20.1 was refused, which pins the upper end of the
  // magnitude range.
  w.txtPlnrDEd->setText(QStringLiteral("-00"));
  w.txtPlnrMagMin->setText(QStringLiteral("20"));
  w.SavePlannerParameters();
  EXPECT_EQ(Int(Param::Plnr_search_de_d), 0);
  EXPECT_EQ(Int(Param::Plnr_search_de_neg_zero), 0);
  EXPECT_EQ(Sng(Param::Plnr_mag_min), 20.0f);
  w.txtPlnrDEd->setText(QStringLiteral("-45"));
  w.SavePlannerParameters();
  EXPECT_EQ(Int(Param::Plnr_search_de_d), -45);

  // Loading shows what the settings hold.
  Int(Param::Plnr_search_de_neg_zero) = 1;
  Sng(Param::Plnr_mag_min) = 1000;
  Sng(Param::Plnr_size_min) = -1000;
  Sng(Param::Plnr_pos_alt_min) = 12.5f;
  w.LoadPlannerParameters();
  // The degrees still hold -45 from the save above, so this also shows that the flag wins over the
  // number when the box is filled.
  EXPECT_EQ(w.txtPlnrDEd->text(), QStringLiteral("-0"));
  EXPECT_EQ(w.txtPlnrMagMin->text(), QString());
  // Both missing-value marks, 1000 for the magnitude and -1000 for the size, must load as an empty
  // box and not as a number.
  EXPECT_EQ(w.txtPlnrSizeMin->text(), QString());
  EXPECT_EQ(w.txtPlnrPosAltMin->text(), QStringLiteral("12.5"));
  // The default locale is looked up at each load and save, not once when the window is built: the
  // same 12.5 now shows with a comma, and "45,25" is read as 45.25.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  w.LoadPlannerParameters();
  EXPECT_EQ(w.txtPlnrPosAltMin->text(), QStringLiteral("12,5"));
  w.txtPlnrPosAltMax->setText(QStringLiteral("45,25"));
  w.SavePlannerParameters();
  EXPECT_EQ(Sng(Param::Plnr_pos_alt_max), 45.25f);
}

TEST_F(PlannerWindowTest, HoursOf24MakeApplyShowTheRightAscensionMessage) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  // The right ascension boxes take an entry when the search has a zone and its centre is choice 2,
  // the user's own values. Both are set here so that the hour is looked at.
  w.chkPlnrSearchEverywhere->setChecked(false);
  w.optPlnrSearchZoneCenter[2]->setChecked(true);
  w.txtPlnrRAh->setText(QStringLiteral("24"));
  w.cmdPlnrApplyClick();
  EXPECT_TRUE(answers.Showed(5495));
  // The list is shown again unchanged, with its count.
  EXPECT_EQ(PlannerResults().count, 5);
  EXPECT_EQ(Status(), QStringLiteral("5 ") + Messages::Text(5510));
  EXPECT_EQ(w.Grid().Text(1, 0), QStringLiteral("Messier 31"));  // sorted by magnitude
}

// ---- commands --------------------------------------------------------------------

TEST_F(PlannerWindowTest, SolarSystemApplyTurnsTheSizeKeyIntoTheName) {
  fmPlanner& w = Window();
  // Key 3 is the size, which the solar-system layout has no column for. Apply has to replace it
  // with key 0, the name, or the list would be sorted by something the user cannot see.
  Int(Param::Plnr_sort_criteria) = 3;
  w.optPlnrObjectType[0]->setChecked(true);
  w.chkPlnrSolsys[0]->setChecked(true);
  w.chkPlnrSearchEverywhere->setChecked(true);
  // The body names come from a shared table, filled here from messages 385 onwards. It must be
  // ready before Apply, which copies the names into the results and sorts by them.
  for (int i = 0; i < Solsys::kBodyCount; ++i) Tables::SolarSystemBodyNames()[static_cast<size_t>(i)] = Messages::Text(385 + i);
  w.cmdPlnrApplyClick();
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 0);
  ASSERT_EQ(PlannerResults().count, 10);
  EXPECT_EQ(w.Grid().Text(1, 0), QStringLiteral("Jupiter"));
  // Without a size column the azimuth moves up to column 3, and column 5 is left blank in the
  // title row and in the data rows.
  EXPECT_EQ(w.Grid().Text(0, 3), QStringLiteral("Azimut"));
  EXPECT_EQ(w.Grid().Text(0, 5), QString());
  EXPECT_EQ(w.Grid().Text(1, 5), QString());
}

TEST_F(PlannerWindowTest, DeleteRemovesTheSelectedBlock) {
  fmPlanner& w = Window();
  SetResults({Entry("A", 8, 1), Entry("B", 8, 2), Entry("C", 8, 3)});
  w.FillGrid(1);
  w.Grid().SetCurrent(5, 0);
  // The block covers rows 2 to 5, but there are only three objects: B and C in rows 2 and 3 go,
  // and the empty rows 4 and 5 are passed over.
  w.Grid().SetSelection(2, 5);
  w.cmdPlnrDeleteClick();
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
  EXPECT_EQ(Status(), QStringLiteral("1 ") + Messages::Text(5611));
  // Row 0 holds the titles, so there is no object to delete: the list keeps its one entry and the
  // status line says why.
  w.Grid().SetCurrent(0, 0);
  w.cmdPlnrDeleteClick();
  EXPECT_EQ(Status(), Messages::Text(5612));
  EXPECT_EQ(PlannerResults().count, 1);
  SetResults({Entry("A", 8, 1), Entry("B", 8, 2), Entry("C", 8, 3), Entry("D", 8, 4)});
  w.FillGrid(1);
  w.Grid().SetCurrent(2, 0);
  w.cmdPlnrDeleteClick();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "D"}));
  // The current row number is kept after a deletion, so row 2 now stands on C, the object that
  // moved up into the place of B.
  EXPECT_EQ(w.Grid().Row(), 2);
}

TEST_F(PlannerWindowTest, HeaderClicksChooseTheKeyAndDirection) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  Int(Param::Plnr_sort_criteria) = 2;
  Int(Param::Plnr_sort_direction) = 0;
  // Clicking the column that already is the key turns the direction round each time. It starts at
  // 0, so three clicks give 1, 0 and 1, and the loop ends in descending order.
  for (int expected : {1, 0, 1}) {
    w.Grid().SetMouse(0, 2);
    w.fgPlannerClick();
    EXPECT_EQ(Int(Param::Plnr_sort_criteria), 2);
    EXPECT_EQ(Int(Param::Plnr_sort_direction), expected);
  }
  EXPECT_EQ(w.Grid().Text(1, 0), QStringLiteral("NGC 10"));  // descending: the missing magnitude first
  // Choosing another column starts again in ascending order, although the direction was 1 after
  // the loop.
  w.Grid().SetMouse(0, 0);
  w.fgPlannerClick();
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 0);
  EXPECT_EQ(Int(Param::Plnr_sort_direction), 0);
  EXPECT_EQ(w.Grid().Text(1, 0), QStringLiteral("IC 1"));
  EXPECT_EQ(Status(), Messages::Text(5646));
  // The title of the sort column is red and the other titles are black. The colour is checked on
  // the table's own row 0 here and on the header that is really shown further down.
  EXPECT_EQ(w.Grid().Table()->item(0, 0)->foreground().color(), QColor(192, 0, 0));
  EXPECT_EQ(w.Grid().Table()->item(0, 2)->foreground().color(), QColor(0, 0, 0));

  // A click on the shown title of a column is a click on row 0.
  w.show();
  QHeaderView* header = w.fgPlanner->horizontalHeader();
  // A header view gets its mouse events through its viewport, so the click goes there. The window
  // must be shown first for the sections to have their places; 5 pixels in from the left edge
  // lands inside column 2.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 2);
  EXPECT_EQ(w.Grid().Text(1, 0), QStringLiteral("Messier 31"));
  EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(192, 0, 0));
  // Back to the name key, so that the click on a data row below would be noticed if it changed the
  // key to 2.
  w.Grid().SetMouse(0, 0);
  w.fgPlannerClick();

  w.Grid().SetMouse(3, 2);  // a data row: nothing changes
  w.fgPlannerClick();
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 0);

  // The same column means another key in each layout: column 3 is the size for deep-sky objects
  // and the azimuth, key 4, for the solar system.
  Int(Param::Plnr_object_type) = 0;
  w.Grid().SetMouse(0, 3);
  w.fgPlannerClick();
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 4);  // azimuth in the solar-system layout
  // The blank column 5 has no key. Had the click been taken as one more on the current key, the
  // direction would have turned to 1.
  w.Grid().SetMouse(0, 5);
  w.fgPlannerClick();
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 4);
  EXPECT_EQ(Int(Param::Plnr_sort_direction), 0);
}

// Refresh puts each J2000 place at the date before the sidereal time meets
// it. Pollux (Hipparcos J2000 place) on 2026-12-15 21:00 UT at the default
// site: python3-ephem 4.1.4 (Debian), pressure 0, gives alt +30°19'54.7",
// az 81°01'24.9".
TEST_F(PlannerWindowTest, RefreshGivesTheAlmanacsAltitude) {
  // Site, date and sidereal time are shared by the whole program and outlive this test, so they
  // are kept here and put back at its end.
  const ObservingSite keptSite = SiteDate::Site();
  const ChartDate keptDate = SiteDate::Date();
  const double keptLst = SiteDate::LocalSiderealTime();
  // The first argument of Dms2R is the sign: 0 for a positive angle, -1 for a negative one. The
  // longitude of 2 degrees 23 minutes east is therefore held as a negative number.
  SiteDate::Site().latitude = Dms2R(0, 48, 50, 24);
  SiteDate::Site().longitude = Dms2R(-1, 2, 23, 0);
  SiteDate::Date() = {15, 12, 2026, 21, 0, 0, 0.0};
  // Derived from the date and the site, so it has to be computed after both are set.
  SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
  SetResults({Entry("Pollux", 0, 1.1f, -1000, static_cast<float>(Hms2R(7, 45, 18.946)),
                    static_cast<float>(Dms2R(0, 28, 1, 34.32)))});
  Window().cmdPlnrRefreshClick();
  constexpr double kArcsecond = M_PI / 648000;
  // The almanac's angles are turned into arcseconds and then radians: 30 degrees 19' 54.7" is
  // 109194.7 arcseconds, about 0.5294. Precession shifts this star by some 20 arcminutes between
  // 2000 and 2026, so a place left at J2000 would miss the 5 arcsecond margin by far.
  EXPECT_NEAR(PlannerResults().entries[0].altitude, (30 * 3600 + 19 * 60 + 54.7) * kArcsecond, 5 * kArcsecond);
  EXPECT_NEAR(PlannerResults().entries[0].azimuth, (81 * 3600 + 1 * 60 + 24.9) * kArcsecond, 5 * kArcsecond);
  // The checks above are EXPECTs, which let the test go on after a failure, so these lines are
  // reached. An ASSERT placed before them would leave the changed site and date to the next test.
  SiteDate::Site() = keptSite;
  SiteDate::Date() = keptDate;
  SiteDate::LocalSiderealTime() = keptLst;
}

TEST_F(PlannerWindowTest, RefreshCenterAndTelescopeActOnTheSelectedObject) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  Sng(Param::Plnr_pos_alt_min) = 89;  // not applied again by Refresh
  w.FillGrid(1);
  w.cmdPlnrRefreshClick();
  ASSERT_EQ(PlannerResults().count, 5);
  const PlannerEntry& first = PlannerResults().entries[0];
  EXPECT_NE(first.altitude, 0.2f) << "recomputed";
  EXPECT_EQ(Status(), Messages::Text(5648));

  // With the title row current there is no object to centre on, and only the status line changes.
  w.Grid().SetCurrent(0, 0);
  w.cmdPlnrCenterClick();
  EXPECT_EQ(Status(), Messages::Text(5532));
  // A known view is applied first, so that the field size read next is settled and the double
  // click can be shown to move the centre alone.
  charttest::SetViewSettings(0, 0, 0, 0, 0, 0, 20, 0, 0, 10, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  const float width = Global::ViewState().FieldWidth, height = Global::ViewState().FieldHeight;
  w.Grid().SetCurrent(5, 0);
  w.Grid().SetMouse(5, 1);
  w.fgPlannerDblClick();
  EXPECT_EQ(Status(), Messages::Text(5527));
  EXPECT_EQ(Global::ViewState().FieldWidth, width);
  EXPECT_EQ(Global::ViewState().FieldHeight, height);
  // Grid rows count from 1 below the titles and results from 0, so row 5 is entry 4. The same
  // shift by one holds wherever a row is turned into an object.
  EXPECT_NEAR(Global::ViewState().CentreRA, PlannerResults().entries[4].ra, 1e-4);
  EXPECT_NEAR(Global::ViewState().CentreDec, PlannerResults().entries[4].dec, 1e-4);

  SetResults({});
  w.cmdPlnrRefreshClick();
  EXPECT_EQ(Status(), Messages::Text(5533));
}

TEST_F(PlannerWindowTest, TelescopeAndMenuCommandsReachTheirEntries) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  w.FillGrid(2);
  testsupport::ModuleCalls calls;
  w.cmdPlnrTelescopeClick();
  // The slew is recorded by name. Row 2 holds an object, so exactly one call is expected, and the
  // count must still be 1 after the attempt on the empty row.
  EXPECT_EQ(calls.calls, QStringList{"TelescopeSlewTo"});
  EXPECT_EQ(Status(), Messages::Text(5530));
  w.Grid().SetCurrent(9, 0);  // an empty row
  w.cmdPlnrTelescopeClick();
  EXPECT_EQ(calls.calls.size(), 1);
  EXPECT_EQ(Status(), Messages::Text(5532));

  // The menu commands open the planner's own windows.
  Planner::RegisterCommands();
  // Emptied so that the last check of the test covers the two menu commands alone: they must open
  // their windows without any of the recorded calls.
  calls.calls.clear();
  EXPECT_TRUE(Commands::Dispatch({QStringLiteral("ObservationPlannerMenuItem")}));
  QWidget* planner = Global::LoadedToolWindow(Global::ToolWindow::Planner);
  ASSERT_NE(planner, nullptr);
  // The window of this test was built directly and is not the registered tool window, so the
  // command has to make one of its own.
  EXPECT_NE(planner, &w);
  EXPECT_TRUE(planner->isVisible());
  planner->close();
  EXPECT_EQ(testsupport::ModalDialogsOf([] { Commands::Dispatch({QStringLiteral("UserCatalogueListMenuItem")}); }),
            QStringList{QStringLiteral("UserCatalogue::fmUserCatalogue")});
  EXPECT_TRUE(calls.calls.isEmpty());
}

TEST_F(PlannerWindowTest, ClearEmptiesLimitsOptionsAndList) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  w.FillGrid(1);
  w.txtPlnrMagMax->setText("12");
  w.txtPlnrPosAzMin->setText("10");
  w.optPlnrWoMag[1]->setChecked(true);
  w.optPlnrWoSize[1]->setChecked(true);
  w.cmdPlnrClearClick();
  EXPECT_TRUE(w.txtPlnrMagMax->text().isEmpty());
  EXPECT_TRUE(w.txtPlnrPosAzMin->text().isEmpty());
  EXPECT_TRUE(w.optPlnrWoMag[0]->isChecked());
  EXPECT_TRUE(w.optPlnrWoSize[0]->isChecked());
  EXPECT_EQ(PlannerResults().count, 0);
  // An empty list still shows 20 rows, the titles and 19 blank ones.
  EXPECT_EQ(w.Grid().Rows(), 20);
  EXPECT_TRUE(w.Grid().Text(1, 0).isEmpty());
  EXPECT_EQ(Sng(Param::Plnr_mag_max), 1000.0f);  // no setting changes until Apply or Close
}

// ---- grid --------------------------------------------------------------------------

TEST_F(PlannerWindowTest, GridRowsSelectionAndTexts) {
  fmPlanner& w = Window();
  SetResults({});
  w.FillGrid(5);
  // The grid has one title row and never fewer than 20 rows in all: no objects give 20, and the 30
  // objects below give 31.
  EXPECT_EQ(w.Grid().Rows(), 20);
  EXPECT_EQ(w.Grid().Text(0, 3), QStringLiteral("Size"));
  EXPECT_EQ(w.Grid().Row(), 1);

  std::vector<PlannerEntry> thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back(Entry("x", 8, static_cast<float>(i)));
  SetResults(thirty);
  // The wanted row is clamped to the rows that hold objects: of 30, row 50 becomes 30, while 0 and
  // -3 become 1. With an empty list row 1 is current, as seen above for a wanted row of 5.
  struct Case {
    int wanted, current;
  } cases[] = {{50, 30}, {0, 1}, {-3, 1}, {12, 12}};
  for (const Case& c : cases) {
    w.FillGrid(c.wanted);
    EXPECT_EQ(w.Grid().Rows(), 31);
    EXPECT_EQ(w.Grid().Row(), c.current) << c.wanted;
    EXPECT_EQ(w.Grid().RowSel(), c.current);
  }
  // The limits of the missing values: 999.9 is still printed as a magnitude while 1000 becomes
  // "?", and a size of -1000 becomes "?" while 2.5 is printed in arcminutes.
  SetResults({Entry("M 1", 12, 999.9f, -1000, 0, 0, 0, 0), Entry("M 2", 12, 1000, 2.5f, 0, 0, 0, 0)});
  Int(Param::Plnr_pos_az_high_precision) = 1;
  w.FillGrid(1);
  EXPECT_EQ(w.Grid().Text(1, 2), QStringLiteral("999.9"));
  EXPECT_EQ(w.Grid().Text(2, 2), QStringLiteral("?"));
  EXPECT_EQ(w.Grid().Text(1, 3), QStringLiteral("?"));
  EXPECT_EQ(w.Grid().Text(2, 3), QStringLiteral("2.5'"));
  EXPECT_EQ(w.Grid().Text(1, 4), QStringLiteral("00") + QChar(0xB0) + QStringLiteral(" 00' 00\""));
  // A "?" is centred and a number is set to the right. The mask drops the vertical part of the
  // alignment, which is held in the same value.
  EXPECT_EQ(w.Grid().Table()->item(2, 2)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(w.Grid().Table()->item(1, 2)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// ---- window --------------------------------------------------------------------------

TEST_F(PlannerWindowTest, PlaceIsClampedOnlyByItsEdges) {
  // A place past the right or bottom edge goes back to 0, not to the edge: on a 2000 by 1500
  // screen, 4000 and 3000 give 0 and 0. The edge itself is allowed, so 2000 stays. The two
  // directions are clamped independently, so a bad left keeps a good top.
  struct Case {
    float left, top;
    int x, y;
  } cases[] = {{-500, 100, 0, 100}, {1000, 1000, 1000, 1000}, {2000, -1, 2000, 0}, {4000, 3000, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Planner::ClampedPlace(c.left, c.top, 2000, 1500), QPoint(c.x, c.y)) << c.left;
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  Sng(Param::Planner_left) = -500;
  // The saved place uses 15 units to a pixel, so this is two screen heights down and falls back to
  // 0. Both settings must be written before Window() builds the window that reads them.
  Sng(Param::Planner_top) = static_cast<float>(screen.height()) * 15 * 2;
  EXPECT_EQ(Window().pos(), QPoint(0, 0));
}

TEST_F(PlannerWindowTest, LoadSetsTheEnablingOfTheOptions) {
  // Set before the window exists, because the state under test is the one it loads with.
  Int(Param::Plnr_object_type) = 0;
  Int(Param::Plnr_search_everywhere) = 1;
  fmPlanner& w = Window();
  for (QCheckBox* c : w.chkPlnrDeepsky) EXPECT_FALSE(c->isEnabled());
  for (QCheckBox* c : w.chkPlnrSolsys) EXPECT_TRUE(c->isEnabled());
  EXPECT_FALSE(w.fraPlnrSize->isEnabled());
  EXPECT_FALSE(w.optPlnrMagType[0]->isEnabled());
  EXPECT_FALSE(w.cmdPlnrLoad->isEnabled());
  EXPECT_FALSE(w.cmdPlnrSave->isEnabled());
  // The greyed box shows the button colour inside its frame, as painted.
  const QImage sizeMin = w.txtPlnrSizeMin->grab().toImage();
  // The point lies 4 pixels in from the right edge, past the frame, and the box is empty, so the
  // background itself is compared.
  EXPECT_EQ(sizeMin.pixelColor(sizeMin.width() - 4, sizeMin.height() / 2), QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(w.Grid().Text(0, 3), QStringLiteral("Azimut"));
  // With no search limit, picking user values leaves the boxes as the check box set them.
  w.optPlnrSearchZoneCenter[2]->setChecked(true);
  w.optPlnrSearchZoneDiam[2]->setChecked(true);
  EXPECT_FALSE(w.txtPlnrRAh->isEnabled());
  EXPECT_FALSE(w.txtPlnrValD->isEnabled());
  // Unticking opens the boxes of the choices already made, so no option button has to be clicked
  // again.
  w.chkPlnrSearchEverywhere->setChecked(false);
  EXPECT_TRUE(w.txtPlnrRAh->isEnabled());
  // The centre and the diameter are enabled independently: choice 0 closes the right ascension,
  // while the diameter stays open because its own choice is still 2.
  w.optPlnrSearchZoneCenter[0]->setChecked(true);
  EXPECT_FALSE(w.txtPlnrRAh->isEnabled());
  EXPECT_TRUE(w.txtPlnrValD->isEnabled());
  w.optPlnrObjectType[1]->setChecked(true);
  EXPECT_TRUE(w.cmdPlnrSave->isEnabled());
  EXPECT_EQ(Int(Param::Plnr_object_type), 0);  // stored only by the next save
}

TEST_F(PlannerWindowTest, ToolTipsFollowTheSettingAtEachActivation) {
  fmPlanner& w = Window();
  w.show();
  // Called directly, so the test does not depend on the window system giving the window the focus.
  w.WindowActivated(true);
  EXPECT_EQ(w.cmdPlnrApply->toolTip(), Messages::Text(1738));
  // The setting is read at the next activation: the tips shown a moment ago have to disappear from
  // every child widget, not merely stop being added.
  Int(Param::Display_tooltips_help) = 0;
  w.WindowActivated(true);
  for (QWidget* child : w.findChildren<QWidget*>()) EXPECT_TRUE(child->toolTip().isEmpty()) << child->metaObject()->className();
}

TEST_F(PlannerWindowTest, EscHidesAndCtrlASelectsTheWholeList) {
  fmPlanner& w = Window();
  w.show();
  QTest::keyClick(w.txtPlnrMagMin, Qt::Key_A, Qt::ControlModifier);  // no results: nothing
  EXPECT_EQ(w.Grid().Row(), 1);
  EXPECT_EQ(w.Grid().RowSel(), 1);
  std::vector<PlannerEntry> many(37, Entry("x", 8, 1));
  for (bool deep : {true, false}) {
    // The object type decides the column layout, so it has to be set before FillGrid.
    Int(Param::Plnr_object_type) = deep ? 1 : 0;
    SetResults(many);
    // Makes row 9 current, so that row 1 afterwards can only come from Ctrl+A.
    w.FillGrid(9);
    QTest::keyClick(w.fgPlanner, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.Grid().Row(), 1);
    EXPECT_EQ(w.Grid().RowSel(), 37);
    const auto ranges = w.fgPlanner->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    // The selection ends at the last column in use: 5 for deep-sky objects, 4 for the solar
    // system, whose column 5 is blank.
    EXPECT_EQ(ranges[0].rightColumn(), deep ? 5 : 4);
    EXPECT_EQ(ranges[0].bottomRow(), 37);
  }
  w.txtPlnrMagMin->setText("5");
  // Escape is sent to a box being edited, since the window has to react to it there too and must
  // keep what was just typed.
  w.txtPlnrMagMin->setFocus();
  QTest::keyClick(w.txtPlnrMagMin, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.txtPlnrMagMin->text(), QStringLiteral("5"));
  EXPECT_EQ(Sng(Param::Plnr_mag_min), 5.0f);  // Close saved the criteria
}

TEST_F(PlannerWindowTest, ClosedByTheCloseBoxAndShownAgainTheGridIsEmpty) {
  // These calls work on the planner's own window, not the fixture's, so this test has to close and
  // delete what it opens.
  Planner::ShowPlanner();
  fmPlanner* first = Planner::Window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Planner));
  SetResults(FiveObjects());
  first->FillGrid(1);
  first->move(300, 200);
  // Closing takes the window off the list of loaded tool windows at once, but the object lives
  // until its deferred deletion is handled.
  first->close();
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Planner));
  // The place is saved at 15 units to a pixel: 300 pixels are stored as 4500.
  EXPECT_EQ(Sng(Param::Planner_left), 300.0f * 15);
  Planner::ShowPlanner();  // before the closed window is deleted
  fmPlanner* second = Planner::Window();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Deferred deletions wait for an event loop, which a test does not run, so they are handled by
  // hand. The first window goes while the second is open, and its end must not make the planner
  // forget the second: the status line and the loaded mark below show that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Planner::ShowStatus(QStringLiteral("still here"));
  EXPECT_EQ(second->StatusText(), QStringLiteral("still here"));
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Planner));
  EXPECT_TRUE(second->Grid().Text(1, 0).isEmpty());
  // The results belong to the planner and not to the window, so they survive the close. A new
  // window does not fill its grid from them.
  EXPECT_EQ(PlannerResults().count, 5);
  second->close();
  // Deletes the second window before the fixture is taken down.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- files and printing ----------------------------------------------------------------

TEST_F(PlannerWindowTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  w.FillGrid(1);
  for (const QString& name : {QStringLiteral("list.txt"), QStringLiteral("list.kivra")}) {
    const QString path = Path(name.toLatin1().constData());
    WriteFile(path, "old\r\n");
    // Makes the first step of writing fail. The text file and the planning file must both leave
    // the old content whole and return false.
    Planner::FailWriteStep = [](int step) { return step == 1; };
    // Emptied in each round, so that the count of one box below belongs to this save alone.
    answers.boxes.clear();
    if (name.endsWith("txt")) EXPECT_FALSE(w.SaveTextFile(path));
    else EXPECT_FALSE(w.SavePlanningFile(path));
    EXPECT_EQ(ReadFile(path), "old\r\n");
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, Messages::Text(Planner::kFileNotWrittenMessage) + "\r\n" + path);
    Planner::FailWriteStep = nullptr;
  }
  // Through the dialog: No to the overwrite question keeps the file.
  const QString path = Path("list.kivra");
  host_->chooseSaveFile = [&](const QString& filter) {
    EXPECT_EQ(filter, QStringLiteral("Kivra (*.kivra)"));
    return path;
  };
  answers.answer = System::Answer::No;
  w.cmdPlnrSaveClick();
  EXPECT_EQ(ReadFile(path), "old\r\n");
  EXPECT_EQ(answers.boxes.back().title, Messages::Text(5613));
  answers.answer = System::Answer::Yes;
  w.cmdPlnrSaveClick();
  // The file must match byte for byte what the planner makes of the current results, so nothing of
  // the old content is left after Yes.
  EXPECT_EQ(ReadFile(path), Planner::PlanningFileBytes(PlannerResults()));
  SetResults({});
  w.cmdPlnrSaveClick();
  EXPECT_EQ(Status(), Messages::Text(5533));
}

TEST_F(PlannerWindowTest, LoadingAPlanningFile) {
  fmPlanner& w = Window();
  // With the deep-sky layer on, loading asks no question. The last part of the test turns it off
  // to get the question.
  Int(Param::Display_deepsky) = 1;
  Int(Param::Deepsky_database) = 11;
  SetResults(FiveObjects());
  const QString good = Path("good.kivra");
  WriteFile(good, Planner::PlanningFileBytes(PlannerResults()));
  // Solar-system mode with the size key: sorted by name, no size column.
  Int(Param::Plnr_object_type) = 0;
  // As with Apply, loading in solar-system mode replaces the size key by the name, so IC 1 comes
  // first. The object type stays as it was, and the grid keeps the solar-system titles.
  Int(Param::Plnr_sort_criteria) = 3;
  SetResults({});
  w.LoadPlanningFile(good);
  EXPECT_EQ(Int(Param::Plnr_sort_criteria), 0);
  ASSERT_EQ(PlannerResults().count, 5);
  EXPECT_EQ(w.Grid().Text(1, 0), QStringLiteral("IC 1"));
  EXPECT_EQ(w.Grid().Text(0, 3), QStringLiteral("Azimut"));
  EXPECT_EQ(Status(), QStringLiteral("5 ") + Messages::Text(5645));

  QByteArray bad;
  for (int i = 1; i <= 11; ++i) bad += "galaxy, 00 42 44, +41 16 09,  3.4,  178 0 -1, \"M " + QByteArray::number(i) + "\"\r\n";
  bad += "galaxy, this line is broken\r\n";
  const QString broken = Path("broken.kivra");
  WriteFile(broken, bad);
  w.LoadPlanningFile(broken);
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes.back().text, Messages::Text(5641) + QStringLiteral(" 12"));
  EXPECT_TRUE(w.Grid().Text(1, 0).isEmpty());
  EXPECT_EQ(PlannerResults().count, 11);

  w.LoadPlanningFile(Path("missing.kivra"));
  EXPECT_TRUE(answers.Showed(5638));

  // Cancel to the deep-sky question changes nothing.
  Int(Param::Display_deepsky) = 0;
  reply = System::Answer::Cancel;
  SetResults(FiveObjects());
  w.LoadPlanningFile(good);
  EXPECT_EQ(PlannerResults().count, 5);
  EXPECT_EQ(Int(Param::Display_deepsky), 0);
}

// Fixture that prints for real, but into a PDF file in the test's folder, with the page setup
// answered by setupMode. A test can then look at the pages and count how often the setup was asked
// for.
class PlannerPrintTest : public PlannerWindowTest {
 protected:
  void SetUp() override {
    PlannerWindowTest::SetUp();
    pdf_ = Path("printed.pdf");
    testsupport::PlannerStandIn& s = *host_;
    s.pageSetup = [this] {
      ++pageSetups;
      // The answer goes where the printing code reads it: 0 stands for a cancelled setup, anything
      // else lets the print go on.
      Print::PageSetupMode() = setupMode;
      return Print::PageSetupMode() != 0;
    };
    s.makePrinter = [this] {
      // Each print gets a printer of its own, and the caller owns it. The file name is fixed here,
      // so a second print writes to the same PDF.
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf_);
      return printer;
    };
    // A paper code that has a page size. The test of failed prints uses 99, which has none.
    Int(Param::Paper_size) = 9;
  }
  // Returns the printed text with its columns kept in place, or an empty string when pdftotext
  // cannot be started or does not end within 20 seconds. Callers take an empty text as a reason to
  // skip.
  QString PdfText() {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf_, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  QString pdf_;
  int pageSetups = 0;
  int16_t setupMode = -1;
};

TEST_F(PlannerPrintTest, ThreeObjectsPrintAsTheTextFile) {
  fmPlanner& w = Window();
  SetResults({Entry("NGC 224", 8, 3.4f, 178, 0, 0, 1, 0.2f), Entry("NGC 5139", 11, 3.7f, 36, 0, 0, 2, 0.1f),
              Entry("NGC 7293", 14, 7.3f, 16, 0, 0, 3, 0.3f)});
  w.FillGrid(1);
  w.cmdPlnrPrintClick();
  EXPECT_EQ(pageSetups, 1);
  // The only box says where the pages went.
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Messages::Text(5922) + QStringLiteral("\n") + pdf_);
  // The list is written to helvo.plr on its way to the printer, and that work file must be gone
  // after a good print as well as after a failed one.
  EXPECT_FALSE(QFile::exists(Path("helvo.plr")));
  const QString text = PdfText();
  // Skipping ends the test here. The checks above need no outside program and have run by then.
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Blank lines are dropped, so the least to expect is the titles, the rule of dashes and the
  // three objects: five lines, in the order the list holds them.
  ASSERT_GE(lines.size(), 5);
  EXPECT_TRUE(lines[0].contains(QStringLiteral("Name")) && lines[0].contains(QStringLiteral("Azimut")));
  EXPECT_TRUE(lines[1].contains(QString(66, QLatin1Char('-'))));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("NGC 224")) && lines[2].contains(QStringLiteral("178.0'")));
  EXPECT_TRUE(lines[3].contains(QStringLiteral("NGC 5139")));
  EXPECT_TRUE(lines[4].contains(QStringLiteral("NGC 7293")) && lines[4].contains(QStringLiteral("Planetary")));
}

TEST_F(PlannerPrintTest, CancelledOrFailedPrintsLeaveNothingBehind) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  w.FillGrid(1);
  // A cancelled setup has to end the command before a printer is made: no PDF and no message box.
  setupMode = 0;
  w.cmdPlnrPrintClick();
  EXPECT_FALSE(QFile::exists(pdf_));
  EXPECT_TRUE(answers.boxes.empty());

  setupMode = -1;
  // The work file is written through the same steps as a saved list, so the hook can break it too.
  // The user is told, and the half-written file is removed.
  Planner::FailWriteStep = [](int step) { return step == 2; };
  w.cmdPlnrPrintClick();
  EXPECT_TRUE(answers.Showed(302));
  EXPECT_FALSE(QFile::exists(Path("helvo.plr")));

  Planner::FailWriteStep = nullptr;
  Int(Param::Paper_size) = 99;  // a code without a page size
  answers.boxes.clear();
  w.cmdPlnrPrintClick();
  EXPECT_TRUE(answers.Showed(303));

  SetResults({});
  w.cmdPlnrPrintClick();
  EXPECT_EQ(Status(), Messages::Text(5533));
}

// With no printer installed the list goes to the PDF file the user names,
// as the chart does; a cancelled question prints nothing and says nothing.
TEST_F(PlannerPrintTest, WithoutPrinterTheListGoesToTheNamedPdf) {
  // Replaces the fixture's fixed PDF printer with the program's own choice, which finds an empty
  // list of printers and asks for a file.
  host_->makePrinter = [] { return Print::MakeListPrinter(); };
  platform::printer::SetInstalledPrintersSource([] { return QStringList(); });
  QString typed;
  int asked = 0;
  // The chooser refers to two variables of this test, and it is kept outside the test. It has to
  // be taken out again before they go away.
  Print::SetPdfPathChooser([&] {
    ++asked;
    return typed;
  });
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  w.FillGrid(1);

  w.cmdPlnrPrintClick();  // cancelled
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(answers.boxes.empty());

  // The name comes without an extension and the file gets ".pdf"; the message names the file with
  // it.
  typed = Path("night");
  w.cmdPlnrPrintClick();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(QFile(Path("night.pdf")).size() > 0);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Messages::Text(5922) + QStringLiteral("\n") + Path("night.pdf"));
  Print::SetPdfPathChooser(nullptr);
  platform::printer::SetInstalledPrintersSource(nullptr);
}

// A planning or text file named without extension gets the one of its
// dialog, so that the dialog lists it again.
TEST_F(PlannerWindowTest, FilesNamedWithoutExtensionGetTheDialogsOne) {
  fmPlanner& w = Window();
  SetResults(FiveObjects());
  w.FillGrid(1);
  // Both commands get the same bare name and each adds its own extension, so the two files do not
  // overwrite each other.
  host_->chooseSaveFile = [&](const QString&) { return Path("tonight"); };
  w.cmdPlnrSaveClick();
  EXPECT_EQ(ReadFile(Path("tonight.kivra")), Planner::PlanningFileBytes(PlannerResults()));
  w.cmdPlnrSaveTextClick();
  EXPECT_TRUE(QFile::exists(Path("tonight.txt")));
  EXPECT_FALSE(QFile::exists(Path("tonight")));
}

// The window sees Ctrl+A first whichever control has the focus.
TEST_F(PlannerWindowTest, CtrlASelectsTheListFromEveryControl) {
  fmPlanner& w = Window();
  w.show();
  SetResults(std::vector<PlannerEntry>(37, Entry("x", 8, 1)));
  w.FillGrid(9);
  int controls = 0;
  for (QWidget* control : w.findChildren<QWidget*>()) {
    // A hidden, disabled or unfocusable control could never be the one that receives the key, so
    // it is passed over.
    if (!control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus) continue;
    SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
    w.fgPlanner->clearSelection();
    // Undoes the selection of the round before. Otherwise a control that swallows the key would
    // still find rows 1 to 37 selected and pass.
    w.fgPlanner->setCurrentCell(5, 0);
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.Grid().Row(), 1);
    EXPECT_EQ(w.Grid().RowSel(), 37);
    ++controls;
  }
  // Makes sure the loop tried a real number of controls: if nearly all were skipped, it would
  // prove nothing.
  EXPECT_GT(controls, 20);
}

TEST_F(PlannerWindowTest, ScreenshotOfADeepSkyListSortedByMagnitude) {
  Int(Param::Display_deepsky) = 1;
  Int(Param::Deepsky_database) = 11;
  Int(Param::Plnr_search_everywhere) = 1;
  // Limit 7.5 and key 2 are both about magnitude, so the result is a list of bright objects that
  // can be checked pair by pair.
  Sng(Param::Plnr_mag_max) = 7.5f;
  Int(Param::Plnr_sort_criteria) = 2;
  fmPlanner& w = Window();
  w.show();
  w.cmdPlnrApplyClick();
  ASSERT_GT(PlannerResults().count, 10);
  // Compares each object with the one before it: r = 2 takes entries 0 and 1, and the last round
  // takes the last two. Equal magnitudes are allowed.
  for (int r = 2; r <= PlannerResults().count; ++r)
    EXPECT_LE(PlannerResults().entries[static_cast<size_t>(r - 2)].magnitude,
              PlannerResults().entries[static_cast<size_t>(r - 1)].magnitude);
  EXPECT_EQ(Status(), QString::number(PlannerResults().count) + QLatin1Char(' ') + Messages::Text(5510));
  const QImage shot = w.grab().toImage();
  EXPECT_TRUE(shot.save(QStringLiteral(KIVRA_BUILD_DIR "/planner_deepsky.png")));
}

// How far a picture's pixels stand out of `ground` (the strongest difference
// of any component), over `area`.
int Ink(const QImage& picture, const QRect& area, QColor ground) {
  int most = 0;
  // The area has to lie inside the picture, so callers cut it to the picture's rectangle where it
  // may reach out. An empty area gives 0. For example, a (192, 48, 48) pixel on black counts 192,
  // the red difference.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      most = std::max({most, std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                       std::abs(c.blue() - ground.blue())});
    }
  }
  return most;
}

// At night every box shows its text red on a dark ground, greyed or open, and
// every check box, ticked or not, shows its square: nothing black on black.
TEST_F(PlannerWindowTest, BoxesAndCheckBoxesCanBeReadAtNight) {
  Int(Param::Plnr_object_type) = 1;
  Int(Param::Plnr_search_everywhere) = 1;
  fmPlanner& w = Window();
  w.show();
  // Text gives each box something to measure; an empty one would show no ink however good its
  // colours are.
  for (QLineEdit* box : w.findChildren<QLineEdit*>()) box->setText(QStringLiteral("888"));
  const struct {
    const char* name;
    bool shownAtNight;
  } kCases[] = {{"shown by day, then night vision", false}, {"built at night", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Toggling is the only switch there is, so each round starts by day and must toggle back at
    // its end. The checks of -1 for on and 0 for off catch a round that got out of step.
    NightVision::ToggleNightVision(nullptr);
    ASSERT_EQ(NightVision::NightVisionOn(), -1);
    fmPlanner* shown = &w;
    std::unique_ptr<fmPlanner> atNight;
    if (c.shownAtNight) {
      // This window never had day colours, so it goes through another path than one recoloured
      // while open.
      atNight = std::make_unique<fmPlanner>();
      atNight->show();
      for (QLineEdit* box : atNight->findChildren<QLineEdit*>()) box->setText(QStringLiteral("888"));
      shown = atNight.get();
    }
    QApplication::processEvents();
    int boxes = 0, checks = 0;
    for (QLineEdit* box : shown->findChildren<QLineEdit*>()) {
      if (!box->isVisible()) continue;
      const QImage pic = box->grab().toImage();
      // Leaves 3 pixels off each side, so that the frame does not count as text.
      const QRect inner = pic.rect().adjusted(3, 3, -3, -3);
      const QColor ground = pic.pixelColor(pic.width() - 4, pic.height() / 2);
      EXPECT_LE(std::max({ground.red(), ground.green(), ground.blue()}), 96) << box->objectName().toStdString();
      // Equal green and blue mean that the ground is black, grey or a shade of red, with no other
      // tint in it.
      EXPECT_EQ(ground.green(), ground.blue());
      EXPECT_GE(Ink(pic, inner, ground), 96) << "box " << box->objectName().toStdString() << " enabled "
                                             << box->isEnabled();
      // Its frame shows where the box is, also while it is empty.
      if (box != shown->txtMessage) {
        // Takes the two leftmost pixels at half height, where the frame runs. The message line is
        // exempt from this check.
        EXPECT_GE(Ink(pic, QRect(0, pic.height() / 2, 2, 1), ground), 48) << "frame of " << box->objectName().toStdString();
      }
      ++boxes;
    }
    for (QCheckBox* check : shown->findChildren<QCheckBox*>()) {
      // A tick adds ink of its own and could hide a square that cannot be seen, so only unticked
      // boxes are measured.
      if (!check->isVisible() || check->isChecked()) continue;
      QStyleOptionButton option;
      option.initFrom(check);
      // The style tells where it paints the square. Measuring the whole control would let the
      // caption's ink stand in for it.
      const QRect square = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
      const QImage pic = check->grab().toImage();
      const QColor ground = pic.pixelColor(pic.width() - 1, pic.height() - 1);
      EXPECT_GE(Ink(pic, square & pic.rect(), ground), 64) << "check box " << check->text().toStdString()
                                                             << " enabled " << check->isEnabled();
      ++checks;
    }
    // Guards against loops that met no visible control and so checked nothing.
    EXPECT_GE(boxes, 5);
    EXPECT_GE(checks, 3);
    if (c.shownAtNight) shown->grab().save(QStringLiteral(KIVRA_BUILD_DIR "/planner_night.png"));
    NightVision::ToggleNightVision(nullptr);
    ASSERT_EQ(NightVision::NightVisionOn(), 0);
  }
}

// How far a control as painted stands out of the ground at its corner.
int InkOf(QWidget* control) {
  const QImage pic = control->grab().toImage();
  return Ink(pic, pic.rect(), pic.pixelColor(pic.width() - 1, pic.height() - 1));
}

// A greyed control stays dimmer than an open one at night, as it is by day,
// in a window switched to night vision and in one built at night: the user
// sees which boxes take an entry. A window built at night once showed its
// greyed captions, boxes and option buttons in the open ones' red.
TEST_F(PlannerWindowTest, GreyedControlsStayDimmerThanOpenOnesAtNight) {
  Int(Param::Plnr_object_type) = 1;        // deep sky: the solar-system choices are greyed
  Int(Param::Plnr_search_everywhere) = 1;  // no zone: its centre and diameter are greyed
  const struct {
    const char* name;
    bool night;
    bool builtAtNight;
  } kCases[] = {{"by day", false, false},
                {"shown by day, then night vision", true, false},
                {"built at night", true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.night) NightVision::ToggleNightVision(nullptr);
    // Goes back to day however the round ends, also when an ASSERT leaves the test early, and does
    // nothing in the round by day. It is declared before the night window, so that window is
    // deleted first and the toggle comes after.
    const auto dayAgain = qScopeGuard([&] {
      if (NightVision::NightVisionOn() == -1) NightVision::ToggleNightVision(nullptr);
    });
    std::unique_ptr<fmPlanner> atNight;
    if (c.builtAtNight) atNight = std::make_unique<fmPlanner>();
    fmPlanner& w = c.builtAtNight ? *atNight : Window();
    w.show();
    // The greyed and the open box get the same text, so a difference in ink comes from the colours
    // and not from the characters.
    w.txtPlnrRAh->setText(QStringLiteral("888"));
    w.txtPlnrMagMin->setText(QStringLiteral("888"));
    QApplication::processEvents();
    const struct {
      const char* name;
      QWidget* greyed;
      QWidget* open;
    } kPairs[] = {{"check box", w.chkPlnrSolsys[0], w.chkPlnrDeepsky[0]},
                  {"option button", w.optPlnrSearchZoneCenter[0], w.optPlnrMagType[0]},
                  {"caption", w.lblPlnrRAh, w.lblPlnrSizeMin},
                  {"text box", w.txtPlnrRAh, w.txtPlnrMagMin}};
    // The greyed control must stay at least 32 below its open partner. With the night reds on
    // black that is 128 + 32 = 160 against 192; the same red for both would fail.
    for (const auto& pair : kPairs) {
      SCOPED_TRACE(pair.name);
      // The comparison means something only while the first of the pair is really disabled and the
      // second enabled, which follows from the two settings at the top of the test.
      ASSERT_FALSE(pair.greyed->isEnabled());
      ASSERT_TRUE(pair.open->isEnabled());
      // At night the greyed red is (128, 0, 0) on black, the open red (192, 48, 48).
      EXPECT_LE(InkOf(pair.greyed) + 32, InkOf(pair.open));
    }
  }
}

}  // namespace
