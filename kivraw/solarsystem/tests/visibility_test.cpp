// The visibility graph (the night chosen, the sky bands, scales, curves,
// marks and labels) and the visibility window around it.
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <optional>

#include "SolarSystemTestSupport.h"
#include "helvo.h"
#include "objectinfo/Identify.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/ToolWindows.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/EphemerisTable.h"
#include "solarsystem/SolarSystemTools.h"
#include "solarsystem/Visibility.h"
#include "solarsystem/VisibilityGraph.h"
#include "solarsystem/fmEphemeris.h"
#include "solarsystem/fmVisibility.h"
#include "testsupport/SiteDateStandIn.h"

namespace {

using VisibilityGraph::Inputs;
using VisibilityGraph::Outcome;

constexpr double kPi = 3.14159265359;
constexpr float kTpp = 15.0f;
// At 15 twips per pixel the picture is 425 by 185 pixels.
constexpr float kW = 6375, kH = 2775;  // picVisibility in twips

// A chart date in UT from a legal date of zone `tz`.
ChartDate FromLegal(int y, int m, int d, int h, int mi, double tz) {
  ChartDate legal{static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y), static_cast<int16_t>(h),
                  static_cast<int16_t>(mi), 0, 0};
  ChartDate ut{};
  ObservingSite site{};
  // Only the zone matters for this conversion, so the rest of the site stays zero. With zone 5.5,
  // 22:00 legal time becomes 16:30 UT.
  site.timeZone = tz;
  Legal2UT(&legal, &ut, &site, 1, 0);
  return ut;
}

class VisibilityGraphTest : public sstest::SolarSystemTest {
 protected:
  // Builds the inputs for one drawing. The latitude comes in degrees and is stored in radians; the
  // date must already be in UT. The kind, range and path of the ephemeris file are taken from the
  // current solar-system state, so that has to be set up before this is called.
  Inputs Base(double latitudeDeg, ChartDate date, double tz = 1) const {
    Inputs in;
    in.site = ObservingSite{latitudeDeg * kPi / 180, -2.35 * kPi / 180, 50, 0, tz};
    in.chartDate = date;
    in.fileKind = Param::Int(Param::Solsys_planetary_pos);
    in.firstJd = Solsys::EphemerisRange().firstJd;
    in.lastJd = Solsys::EphemerisRange().lastJd;
    in.path = QFile::encodeName(Solsys::EphemerisPath());
    return in;
  }
  // Each run starts on a new image, so At and HasColour see the last drawing only. The magenta
  // ground makes any spot the drawing leaves out stand out from its own colours.
  Outcome Run(const Inputs& in) {
    image = QImage(static_cast<int>(kW / kTpp), static_cast<int>(kH / kTpp), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return VisibilityGraph::Draw(image, kW, kH, kTpp, kTpp, in);
  }
  // Takes twips, as the drawing does, and cuts down to the pixel: 3150 twips is column 210.
  QRgb At(double xTwips, double yTwips) const {
    return image.pixel(static_cast<int>(xTwips / kTpp), static_cast<int>(yTwips / kTpp));
  }
  // Compares exact values, so a pixel blended with its neighbour does not count as the colour.
  bool HasColour(QRgb colour) const {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour) return true;
    return false;
  }
  // Switches off the time, the altitude lines, the map time and the sun marks, so that a sampled
  // pixel shows the sky. A test then turns on just the one it looks at.
  static Inputs Bare(Inputs in) {
    in.displayTime = in.mainAlt = in.secondaryAlt = in.mapTime = in.sunMarks = 0;
    return in;
  }
  QImage image;
};

TEST_F(VisibilityGraphTest, TheNightFollowsTheLegalNoon) {
  struct Case {
    const char* name;
    int day, hour, minute;
    const char* label;
  };
  // A night runs from legal noon to legal noon and is labelled with the date of its morning. That
  // is why one minute, 11:59 to 12:00, moves the label from the 10th to the 11th.
  const Case cases[] = {
      {"11:59 draws the night that ends that morning", 10, 11, 59, "10/01/2005"},
      {"12:00 draws the night that begins that evening", 10, 12, 0, "11/01/2005"},
      {"22:00 on the 10th", 10, 22, 0, "11/01/2005"},
      {"03:00 on the 11th", 11, 3, 0, "11/01/2005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = Run(Base(48.86, FromLegal(2005, 1, c.day, c.hour, c.minute, 1)));
    EXPECT_TRUE(out.positions);
    EXPECT_EQ(out.dateLabel, QString::fromLatin1(c.label));
  }
}

TEST_F(VisibilityGraphTest, HourLabelsInUniversalTime) {
  const double w = kW - 75;
  struct Case {
    double zone;
    int first;
    double offset;  // x0 of the hour lines
  };
  // The width w stands for 24 hours, so w / 48 is half an hour. In zone 5.5 the left edge, legal
  // noon, is 6:30 UT; the hour lines start at 6:00, half an hour outside the picture, and the
  // first label, 7, belongs to the next line. Zone -3.5 begins at 15:30 UT and gives 16 in the
  // same way.
  const Case cases[] = {{1, 12, 0}, {5.5, 7, -w / 48}, {-3.5, 16, -w / 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    Inputs in = Base(48.86, FromLegal(2005, 1, 10, 22, 0, c.zone), c.zone);
    in.localTime = 0;
    const Outcome out = Run(in);
    EXPECT_EQ(out.firstHourLabel, c.first);
    EXPECT_NEAR(out.hourLineOffset, c.offset, 0.01);
  }
  // In legal time the left edge is a full hour whatever the zone, so there is no offset and the
  // first label is 13.
  const Outcome legal = Run(Base(48.86, FromLegal(2005, 1, 10, 22, 0, 5.5), 5.5));
  EXPECT_EQ(legal.firstHourLabel, 13);
  EXPECT_EQ(legal.hourLineOffset, 0);
}

TEST_F(VisibilityGraphTest, MidnightSunAndPolarNight) {
  struct Case {
    const char* name;
    int month;
    QRgb sky;
  };
  // At latitude 80° the sun stays up all day in June and down all day in December, so the sky has
  // one colour across its whole width.
  const Case cases[] = {{"midnight sun", 6, qRgb(0, 0, 255)}, {"polar night", 12, qRgb(0, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in = Bare(Base(80, FromLegal(2005, c.month, 21, 22, 0, 1)));
    in.sunMarks = 1;
    const Outcome out = Run(in);
    // A status other than 0 reports that there is no sunrise or sunset to place. The marks are
    // switched on above, so their absence below comes from this and not from the setting.
    EXPECT_NE(out.status, 0);
    // A quarter of the height is the middle of the sky half; 39 points across it would catch a
    // band of another colour.
    for (int k = 1; k < 40; ++k) EXPECT_EQ(At(k * (kW - 75) / 40, kH / 4), c.sky) << k;
    EXPECT_FALSE(HasColour(qRgb(255, 255, 0)));
    EXPECT_FALSE(HasColour(qRgb(0, 255, 0)));
  }
}

// At latitude 55° in June the sun sets but never sinks 18° below the horizon, so full night does
// not come. Dusk and dawn are then both placed at the middle: 6300 * 500 / 1000 = 3150 twips.
TEST_F(VisibilityGraphTest, ShortSummerNightsMeetAtMidnight) {
  Inputs in = Bare(Base(55, FromLegal(2005, 6, 21, 22, 0, 1)));
  in.sunMarks = 1;
  const Outcome out = Run(in);
  ASSERT_EQ(out.status, 0);
  const int half = static_cast<int>((kW - 75) * 500 / 1000);
  EXPECT_EQ(out.duskX, half);
  EXPECT_EQ(out.dawnX, half);
  // Evening twilight darkens from just below 223, morning brightens up to 224.
  const int afterSunset = qBlue(At(out.sunsetX + 10, kH / 4));
  // Ten twips are less than a pixel, which keeps the sample in the column just left of the middle,
  // on the evening side.
  const int beforeMidnight = qBlue(At(half - 10, kH / 4));
  const int beforeSunrise = qBlue(At(out.sunriseX - 10, kH / 4));
  EXPECT_LT(afterSunset, 223);
  EXPECT_GT(afterSunset, 160);
  // The evening gets darker towards the middle, but without full night the blue must not drop
  // below 64.
  EXPECT_LT(beforeMidnight, afterSunset);
  EXPECT_GE(beforeMidnight, 64);
  EXPECT_GT(beforeSunrise, 160);
  EXPECT_LE(beforeSunrise, 224);
  // Both twilight marks stand at the centre.
  EXPECT_EQ(At(half, 0.45 * kH), qRgb(0, 255, 0));
}

TEST_F(VisibilityGraphTest, SecondaryLinesAloneAreDarkDottedAndUnlabelled) {
  Inputs in = Bare(Base(48.86, FromLegal(2005, 1, 10, 22, 0, 1)));
  in.secondaryAlt = 1;
  Run(in);
  int grey = 0, other = 0;
  // The third of 18 equal strips: 3 * 2775 / 18 / 15 = 30.8, so row 31. It is rounded, as cutting
  // would look one row too high.
  const int row = static_cast<int>(std::lround(3 * kH / 18 / kTpp));
  for (int x = 0; x < 200; ++x) (image.pixel(x, row) == qRgb(64, 64, 64) ? grey : other)++;
  EXPECT_GT(grey, 20);
  EXPECT_GT(other, 20);  // dotted
  EXPECT_FALSE(HasColour(qRgb(128, 128, 128)));
  EXPECT_FALSE(HasColour(qRgb(255, 255, 102)) && At(80, kH / 6) == qRgb(255, 255, 102));
}

TEST_F(VisibilityGraphTest, CurvesFollowTheIdentifiedObjectAndTheTickedBodies) {
  // The curve setting keeps its default here, so the missing red after the first run is due to the
  // missing object alone.
  Inputs in = Base(48.86, FromLegal(2005, 1, 10, 22, 0, 1));
  Run(in);
  EXPECT_FALSE(HasColour(qRgb(255, 0, 0)));  // nothing identified
  in.identified = true;
  // Right ascension goes in as radians: 5 h 55 min is 5.917 h, times pi / 12 gives 1.549.
  in.ra = static_cast<float>((5 + 55.0 / 60) * kPi / 12);
  in.dec = static_cast<float>(7.4 * kPi / 180);
  in.objectLabel = QStringLiteral("Betelgeuse");
  Run(in);
  EXPECT_TRUE(HasColour(qRgb(255, 0, 0)));
  // The object is still identified, so this shows that the setting alone can hide its curve. The
  // label is emptied as well, to keep its text from bringing red into the image.
  in.curve = 0;
  in.objectLabel.clear();
  Run(in);
  EXPECT_FALSE(HasColour(qRgb(255, 0, 0)));

  // A list that does not have ten entries selects no body, even though two of its entries are 1.
  in.solarSystem = QStringLiteral("1,0,1");
  Outcome out = Run(in);
  EXPECT_EQ(out.bodies, (std::array<bool, 10>{}));
  // The tenth entry, index 9, is the Moon. Phase index 0 is a valid picture, so it must not be
  // taken for "none".
  in.solarSystem = QStringLiteral("0,0,0,0,0,0,0,0,0,1");
  in.moonPhaseIndex = 0;
  out = Run(in);
  EXPECT_TRUE(out.bodies[9]);
  EXPECT_EQ(out.moonPicture, 0);
  EXPECT_TRUE(HasColour(qRgb(255, 255, 255)));
  in.moonPhaseIndex = 5;
  EXPECT_EQ(Run(in).moonPicture, 5);
}

TEST_F(VisibilityGraphTest, TheChartTimeMark) {
  // The mark is measured from legal noon at the left edge. 12:00 opens a new night at 0, while
  // 11:59 closes the one before and stands almost at the right edge: 6300 * 1439 / 1440 = 6295.6.
  EXPECT_EQ(Run(Base(48.86, FromLegal(2005, 1, 10, 12, 0, 1))).chartTimeX, 0);
  const float at1159 = Run(Base(48.86, FromLegal(2005, 1, 10, 11, 59, 1))).chartTimeX;
  EXPECT_NEAR(at1159, (kW - 75) * (1 - 1.0 / 1440), 0.5);
}

TEST_F(VisibilityGraphTest, AFailedLibraryCallDrawsTheFrameAndSaysSo) {
  Inputs in = Base(48.86, FromLegal(2030, 1, 10, 22, 0, 1));  // beyond the file of 1987 .. 2009
  const Outcome out = Run(in);
  // Without positions the drawing still has to fill its ground: grey in the lower half, black in
  // the upper half, and the labels over them.
  EXPECT_FALSE(out.positions);
  EXPECT_EQ(At(kW / 2, 3 * kH / 4), qRgb(32, 32, 32));
  EXPECT_EQ(At(kW / 2, kH / 4), qRgb(0, 0, 0));
  EXPECT_TRUE(HasColour(qRgb(255, 255, 102)));
}

TEST_F(VisibilityGraphTest, ObjectLabels) {
  // Asteroid and comet labels are read from these records, not from the object's name. The
  // position counts from 1, so 1 is Eros and 2 is the comet.
  sstest::AcRecords() = {sstest::MakeAc(true, "Eros", 433), sstest::MakeAc(false, "C/1995 O1", 0)};
  struct Case {
    const char* name;
    int16_t source;
    const char* objectName;
    int32_t position;
    int16_t angle;
    QString label;
  };
  // The GSC rows show the steps in turn: four blanks give the general name, a short name is filled
  // up to four characters, and the leading zero of the number is dropped, so 01234-0567 becomes
  // 1234-0567. A planetary satellite gets an empty label.
  const Case cases[] = {
      {"numbered asteroid", 8, "", 1, 0, QStringLiteral("(433) Eros")},
      {"unnumbered comet", 9, "", 2, 0, QStringLiteral("C/1995 O1")},
      {"GSC of four blanks", 2, "    ", 0, 0, QStringLiteral("Guide Star Object")},
      {"short GSC name", 2, "GSC", 0, 0, QStringLiteral("GSC ")},
      {"GSC name", 2, "GSC 01234-0567", 0, 0, QStringLiteral("GSC 1234-0567")},
      {"deep sky", 6, "M 42", 0, 0, QStringLiteral("M 42")},
      {"USNO", 3, "x", 0, 0, Messages::Text(332)},
      {"UCAC2 from the BSS", 15, "123", 0, -1, Messages::Text(5705) + "123"},
      {"planetary satellite", 13, "Io", 0, 0, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnObject o{};
    o.source = c.source;
    // The name is copied without its end mark and no further than the field; the zeroed object
    // supplies the zeros behind a short name.
    std::memcpy(o.name, c.objectName, std::min(sizeof o.name, std::strlen(c.objectName)));
    o.position = c.position;
    o.positionAngle = c.angle;
    EXPECT_EQ(VisibilityGraph::ObjectLabel(o), c.label);
  }
}

// ---- the window ---------------------------------------------------------------

class VisibilityWindowTest : public sstest::SolarSystemTest {
 protected:
  // The PC clock is turned off so that the date stored here counts, and UpdateChartDate must
  // follow the date settings to carry them into the chart date. The identified object is shared
  // between tests, so it is cleared.
  void SetUp() override {
    SolarSystemTest::SetUp();
    Param::Int(Param::Date_PC_time) = 0;
    Param::Int(Param::Date_day) = 15, Param::Int(Param::Date_month) = 1, Param::Int(Param::Date_year) = 2005;
    Param::Int(Param::Date_hours) = 20, Param::Int(Param::Date_minutes) = 0, Param::Int(Param::Date_seconds) = 0;
    SiteDate::UpdateChartDate();
    Param::Sng(Param::Visibility_left) = 1500;
    Param::Sng(Param::Visibility_top) = 900;
    SolarSystemTools::RegisterCommands();
    // The date updates reach the window as the main window passes them on.
    siteDate_.emplace();
    siteDate_->visibilityShown = [] { return Visibility::Shown(); };
    siteDate_->refreshVisibilityGraph = [] { Visibility::RefreshGraph(); };
    Info::IdentifiedObject() = {};
  }
  void TearDown() override {
    siteDate_.reset();
    delete Visibility::Window();
    SolarSystemTest::TearDown();
  }
  // Later calls return the same window, also after it was hidden.
  fmVisibility& Shown() {
    Visibility::ShowGraph();
    fmVisibility* w = Visibility::Window();
    QApplication::processEvents();
    return *w;
  }
  QCheckBox* Box(const QString& name) const { return Visibility::Window()->findChild<QCheckBox*>(name); }
  QCheckBox* Body(int k) const { return Box(QStringLiteral("chkObject(%1)").arg(k)); }
  // Uses the twips per pixel of the running display, unlike the fixed 15 of the graph tests.
  // Rounding is why the places and sizes below allow one pixel of difference.
  static int Px(double twips) { return static_cast<int>(std::lround(twips / Tables::TwipsPerPixel.x)); }
  std::optional<testsupport::SiteDateStandIn> siteDate_;
};

TEST_F(VisibilityWindowTest, OpensAtItsPlaceWithItsDefaults) {
  fmVisibility& w = Shown();
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Visibility));
  EXPECT_NEAR(w.x(), Px(1500), 1);
  EXPECT_NEAR(w.width(), Px(6480), 1);
  EXPECT_NEAR(w.height(), Px(4455), 1);
  for (int k = 0; k < 10; ++k) EXPECT_FALSE(Body(k)->isChecked());
  for (const char* name : {"chkVisiCurve", "chkVisiDisplayTime", "chkVisiDisplayMainAlt", "chkVisiDisplaySecondaryAlt",
                           "chkVisiLocalTime", "chkVisiMapTime", "chkVisiSunMarks"})
    EXPECT_TRUE(Box(QString::fromLatin1(name))->isChecked()) << name;
  EXPECT_FALSE(Box("chkVisiExpand")->isChecked());
  // A lower limit only, since the number of drawings while a window opens may vary; the other
  // tests compare against a count taken beforehand.
  EXPECT_GE(w.Drawings(), 1);
}

TEST_F(VisibilityWindowTest, TheStoredBodySetAndItsBoxes) {
  Param::Txt(Param::Visibility_solar_system) = QStringLiteral("1,0,0,0,0,0,0,0,0,1");
  fmVisibility& w = Shown();
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Body(k)->isChecked(), k == 0 || k == 9) << k;
  const int before = w.Drawings();
  w.Activate();
  EXPECT_EQ(w.Drawings(), before);  // setting the boxes up draws nothing
  // A tick made by the user does two things: it writes the whole list back to the settings and
  // draws exactly once.
  Body(1)->setChecked(true);
  EXPECT_EQ(Param::Txt(Param::Visibility_solar_system), QStringLiteral("1,1,0,0,0,0,0,0,0,1"));
  EXPECT_EQ(w.Drawings(), before + 1);
  Param::Txt(Param::Visibility_solar_system) = QStringLiteral("1,1");
  w.Activate();
  for (int k = 0; k < 10; ++k) EXPECT_FALSE(Body(k)->isChecked());
}

TEST_F(VisibilityWindowTest, DateChangesRedrawBeyondFiveMinutes) {
  fmVisibility& w = Shown();
  struct Step {
    int minutes;
    bool redraws;
  };
  // The window was drawn for 20:00. 20:04 lies within five minutes and draws nothing; 20:10 is
  // beyond them, whether counted from 20:00 or from 20:04.
  const Step steps[] = {{4, false}, {10, true}};
  for (const Step& s : steps) {
    const int before = w.Drawings();
    Param::Int(Param::Date_minutes) = static_cast<int16_t>(s.minutes);
    SiteDate::UpdateChartDate();
    EXPECT_EQ(w.Drawings(), before + (s.redraws ? 1 : 0)) << s.minutes;
  }
}

TEST_F(VisibilityWindowTest, ExpandEnlargesAndRestoresTheLayout) {
  fmVisibility& w = Shown();
  // Expanding adds 3400 twips to the width and 1700 to the height, for the window (6480 to 9880,
  // 4455 to 6155) and the graph alike. The controls below and beside the graph move by the same
  // amounts, and clearing the box must take them back exactly.
  Box("chkVisiExpand")->setChecked(true);
  EXPECT_EQ(Param::Int(Param::Visibility_expand), 1);
  auto* graph = w.findChild<QWidget*>("picVisibility");
  auto* marks = w.findChild<QGroupBox*>("fraMarks");
  EXPECT_NEAR(w.width(), Px(9880), 1);
  EXPECT_NEAR(w.height(), Px(6155), 1);
  EXPECT_NEAR(graph->width(), Px(9775), 1);
  EXPECT_NEAR(graph->height(), Px(4475), 1);
  EXPECT_NEAR(marks->x(), Px(5920), 1);
  EXPECT_NEAR(marks->y(), Px(4580), 1);
  EXPECT_NEAR(w.findChild<QPushButton*>("cmdVisibilityClose")->x(), Px(8800), 1);
  Box("chkVisiExpand")->setChecked(false);
  EXPECT_NEAR(w.width(), Px(6480), 1);
  EXPECT_NEAR(graph->height(), Px(2775), 1);
  EXPECT_NEAR(marks->x(), Px(2520), 1);
}

TEST_F(VisibilityWindowTest, EveryBodyBoxHasItsToolTip) {
  Param::Int(Param::Display_tooltips_help) = 1;
  Shown();
  EXPECT_EQ(Body(0)->toolTip(), QStringLiteral("Display Sun visibility curve"));
  EXPECT_EQ(Body(9)->toolTip(), QStringLiteral("Display Moon visibility curve"));
  // The text of each tool tip is built from the caption of its box, so a body named differently in
  // the two places fails here.
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(Body(k)->toolTip(), QStringLiteral("Display %1 visibility curve").arg(Body(k)->text())) << k;
}

TEST_F(VisibilityWindowTest, EscHidesAndReopeningKeepsPlaceAndBoxes) {
  fmVisibility& w = Shown();
  w.move(Px(3000), Px(1200));
  Body(4)->setChecked(true);
  // Escape hides the window and stores its place in twips, but does not destroy it; the next
  // opening must return the same object with its ticks.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_NEAR(Param::Sng(Param::Visibility_left), 3000, Tables::TwipsPerPixel.x);
  fmVisibility& again = Shown();
  EXPECT_EQ(&again, &w);
  EXPECT_NEAR(again.x(), Px(3000), 1);
  EXPECT_TRUE(Body(4)->isChecked());
}

TEST_F(VisibilityWindowTest, Screenshots) {
  // The ephemeris is chosen before the solar system is set up again.
  UseEphemeris(1);
  Solsys::InitSolarSystem();
  Param::Txt(Param::Visibility_solar_system) = QStringLiteral("0,0,0,0,0,0,0,0,0,1");
  Info::IdentifiedObject().flag = 0;
  Info::IdentifiedObject().object.source = 1;
  // Eleven bytes: the ten characters of the name and its end mark.
  std::memcpy(Info::IdentifiedObject().object.name, "SAO 113271", 11);
  Info::IdentifiedObject().object.ra = static_cast<float>((5 + 55.0 / 60 + 10.3 / 3600) * kPi / 12);
  Info::IdentifiedObject().object.dec = static_cast<float>((7 + 24.0 / 60 + 25 / 3600.0) * kPi / 180);
  fmVisibility& w = Shown();
  w.repaint();
  QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/visibility-betelgeuse.png")));
  Box("chkVisiExpand")->setChecked(true);
  QApplication::processEvents();
  w.repaint();
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/visibility-betelgeuse-expanded.png")));
  Box("chkVisiExpand")->setChecked(false);

  // Made without a parent, so nothing else frees it and it is deleted at the end.
  auto* eph = new fmEphemeris(nullptr);
  eph->cmdSunMoonClick();
  ChartDate from{17, 5, 2003, 0, 0, 0, 0};
  // One decimal keeps the .5 of midnight: 17 May 2003 is 2452776.5, and the range ends one day
  // later.
  eph->findChild<QLineEdit*>("txtEphRange(0)")->setText(QString::number(Date2JulianDay(&from), 'f', 1));
  eph->findChild<QLineEdit*>("txtEphRange(1)")->setText(QString::number(Date2JulianDay(&from) + 1, 'f', 1));
  eph->findChild<QComboBox*>("cmbEphTypesStep")->setCurrentIndex(2);
  eph->findChild<QLineEdit*>("txtEphNbSteps")->setText("6");
  // The boxes were filled from code and not left by a user, so the dates beside them are brought
  // up to date by hand before the table is made.
  eph->ShowRangeDate(0);
  eph->ShowRangeDate(1);
  eph->cmdApplyClick();
  eph->show();
  QApplication::processEvents();
  EXPECT_TRUE(eph->grab().save(QStringLiteral(KIVRA_BUILD_DIR "/ephemeris-sun-moon.png")));
  delete eph;
}

}  // namespace
