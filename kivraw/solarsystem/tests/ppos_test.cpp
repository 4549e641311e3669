// The planet positions graph (scales, night instants, points, links and
// the time label), its window and its options dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <optional>

#include "SolarSystemTestSupport.h"
#include "helvo.h"
#include "options/fmColors.h"
#include "settings/SettingTables.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/PposGraph.h"
#include "solarsystem/PposOptionsLogic.h"
#include "solarsystem/SolarSystemTools.h"
#include "solarsystem/fmPpos.h"
#include "solarsystem/fmPposOpt.h"
#include "testsupport/SolarSystemStandIn.h"

namespace {

using PposGraph::Inputs;
using PposGraph::Outcome;
using PposGraph::Point;

constexpr double kPi = 3.14159265359;
// One pixel is 15 twips because a twip is 1/1440 inch and the tests assume 96 dots per inch: 1440
// / 96 = 15.
constexpr float kTpp = 15.0f;
constexpr float kW = 7375, kH = 3775;  // picPpos in twips

// Fixture for the graph without its window. Base builds the inputs, Run draws them on a fresh
// image and returns the outcome, and At reads a pixel of that image back. The image is a member,
// so At sees the picture of the latest Run; read the pixels before drawing again.
class PposGraphTest : public sstest::SolarSystemTest {
 protected:
  void SetUp() override {
    SolarSystemTest::SetUp();
    // 96 dpi in both directions keeps the shared tables in step with kTpp.
    Tables::InitConstantTables(96, 96, 1920, 1080);
  }
  // The defaults are January 2005, inside the ephemeris that SetUp leaves in use. Range and path
  // are copied from that ephemeris here, so a test that switches it must do so before calling
  // Base.
  Inputs Base(int month = 1, int year = 2005) const {
    Inputs in;
    in.month = static_cast<int16_t>(month);
    in.year = static_cast<int16_t>(year);
    // Angles are in radians. Paris lies at 2.35 degrees east and is entered as -2.35, so east
    // longitudes are negative here.
    in.site = ObservingSite{48.86 * kPi / 180, -2.35 * kPi / 180, 50, 0, 1};
    in.fileKind = Param::Int(Param::Solsys_planetary_pos);
    in.firstJd = Solsys::EphemerisRange().firstJd;
    in.lastJd = Solsys::EphemerisRange().lastJd;
    in.path = QFile::encodeName(Solsys::EphemerisPath());
    in.colours = Tables::DefaultPlanetChartColors();
    // The ten names are the consecutive messages 385 to 394. Their order matches the other
    // per-body lists: 0 is the Sun, 9 the Moon.
    for (int i = 0; i < 10; ++i) in.bodyNames[static_cast<size_t>(i)] = Messages::Text(385 + i);
    return in;
  }
  Outcome Run(const Inputs& in) {
    // The size is cut to whole pixels: 7375 / 15 gives 491 and 3775 / 15 gives 251. Format_RGB32
    // reads back with full alpha, so pixels can be compared directly with qRgb values.
    image = QImage(static_cast<int>(kW / kTpp), static_cast<int>(kH / kTpp), QImage::Format_RGB32);
    // Magenta is none of the colours the tests look for, so a pixel the drawing leaves untouched
    // cannot pass for sky, ground or a body.
    image.fill(Qt::magenta);
    Draw::PictureState state;
    return PposGraph::Draw(image, state, kW, kH, kTpp, kTpp, in);
  }
  // Twips are cut down to the pixel that contains them. The point must lie on the image, so x has
  // to stay below 491 * 15 = 7365 and y below 251 * 15 = 3765, slightly less than kW and kH.
  QRgb At(double xTwips, double yTwips) const {
    return image.pixel(static_cast<int>(xTwips / kTpp), static_cast<int>(yTwips / kTpp));
  }
  // The date is taken by value so that the address of a local copy can be passed on, which also
  // lets callers hand in const dates.
  static double Jd(ChartDate d) { return Date2JulianDay(&d); }
  QImage image;
};

TEST_F(PposGraphTest, AzimuthGrid) {
  struct Case {
    const char* name;
    int16_t min, max;
    int J, S, N;
    std::vector<int> labels;
  };
  // The labels advance by a fixed step from the lower limit and stay strictly inside both limits:
  // 0 to 25 ends at 24 and 0 to 15 at 14, while 0 to 360 leaves out both 0 and 360.
  const Case cases[] = {
      {"100 to 200", 100, 200, 10, 10, 10, {110, 120, 130, 140, 150, 160, 170, 180, 190}},
      {"0 to 15: halves to even", 0, 15, 2, 2, 8, {2, 4, 6, 8, 10, 12, 14}},
      {"the whole circle", 0, 360, 36, 30, 12, {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}},
      {"0 to 5", 0, 5, 0, 1, 5, {1, 2, 3, 4}},
      {"0 to 25 rounds 2.5 to 2", 0, 25, 2, 2, 12, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in = Base();
    // With no body drawn, the outcome depends on the azimuth limits alone.
    in.solarSystem = QStringLiteral("0,0,0,0,0,0,0,0,0");
    in.azimMin = c.min;
    in.azimMax = c.max;
    const Outcome out = Run(in);
    EXPECT_EQ(out.J, c.J);
    EXPECT_EQ(out.S, c.S);
    EXPECT_EQ(out.N, c.N);
    EXPECT_EQ(out.azimuthLabels, c.labels);
    // The lines are evenly spread over the width less a margin of 75 twips. For 100 to 200 the
    // spacing is 7300 / 10 = 730, so the first line is expected at 730 and the second at 1460.
    for (size_t k = 0; k < out.azimuthLineX.size(); ++k)
      EXPECT_NEAR(out.azimuthLineX[k], (k + 1) * (kW - 75) / c.N, 0.01) << k;
  }
}

TEST_F(PposGraphTest, AltitudeLines) {
  struct Case {
    int16_t altMax;
    int v;
    std::vector<int> main, secondary;
  };
  // Main lines fall on the tens below the upper limit and go down to -10; secondary lines lie
  // halfway between, on the fives, and end at -5.
  const Case cases[] = {
      {30, 5, {20, 10, 0, -10}, {25, 15, 5, -5}},
      {80, 10, {70, 60, 50, 40, 30, 20, 10, 0, -10}, {75, 65, 55, 45, 35, 25, 15, 5, -5}},
  };
  for (const Case& c : cases) {
    Inputs in = Base();
    in.solarSystem = QStringLiteral("0,0,0,0,0,0,0,0,0,0");
    in.altMax = c.altMax;
    in.azimutLabels = 0;
    const Outcome out = Run(in);
    EXPECT_EQ(out.v, c.v) << c.altMax;
    EXPECT_EQ(out.mainAltitudes, c.main) << c.altMax;
    EXPECT_EQ(out.secondaryAltitudes, c.secondary) << c.altMax;
    // The ground band begins at the horizon line.
    const double y0 = (c.v - 2) * kH / c.v;
    // The horizon is expected at 3/5 of the height for a limit of 30 (2265 twips) and at 8/10 for
    // 80 (3020 twips). Stepping 40 twips to each side moves two or three pixels away, so the
    // horizon line itself is not sampled: black sky above, grey ground below.
    EXPECT_EQ(At(kW / 3 + 7, y0 - 40), qRgb(0, 0, 0));
    EXPECT_EQ(At(kW / 3 + 7, y0 + 40), qRgb(72, 72, 72));
  }
}

TEST_F(PposGraphTest, ScalesOnlyAFileCouldHoldAreDrawnAsTheWholeSky) {
  struct Case {
    const char* name;
    int16_t min, max, alt;
  };
  // The dialog refuses equal azimuths and offers no altitude of 45, so such values can reach the
  // graph from the stored settings alone. Each scale is replaced on its own: bad azimuths become 0
  // to 360 and leave the altitude of 80 alone, and an altitude of 45 becomes 90 without touching
  // the azimuths.
  const Case cases[] = {{"equal azimuths", 100, 100, 80}, {"crossed azimuths", 200, 100, 80}, {"altitude 45", 0, 360, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in = Base();
    in.azimMin = c.min;
    in.azimMax = c.max;
    in.altMax = c.alt;
    const Outcome out = Run(in);
    const bool azimuthsBad = c.max <= c.min;
    EXPECT_EQ(out.azimMin, azimuthsBad ? 0 : c.min);
    EXPECT_EQ(out.azimMax, azimuthsBad ? 360 : c.max);
    EXPECT_EQ(out.altMax, c.alt == 45 ? 90 : c.alt);
  }
}

TEST_F(PposGraphTest, PlacedInsideTheLimits) {
  struct Case {
    float az, alt;
    bool placed;
  };
  // All limits are inclusive: azimuths 100 and 200 and altitude 80 are placed, while 99.99 and
  // 80.01 are not. The lower altitude limit is not an argument; it is fixed at -10.
  const Case cases[] = {{180, -10.0f, true}, {180, -10.01f, false}, {100, 20, true},  {200, 20, true},
                        {99.99f, 20, false}, {180, 80, true},       {180, 80.01f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(PposGraph::InsideLimits(c.az, c.alt, 100, 200, 80), c.placed) << c.az << " " << c.alt;
}

TEST_F(PposGraphTest, SampleDaysOfTheMonth) {
  struct Case {
    const char* name;
    int month, year;
    int days, middle;
  };
  // This has to come before Base, which copies the path and range of the ephemeris in use; the
  // cases need one that covers 2023 and 2024.
  UseEphemeris(1);
  // The expected middle day equals days / 2 + 1 in whole numbers: 31 gives 15 + 1 = 16, 30 also
  // gives 16, and both 29 and 28 give 15.
  const Case cases[] = {{"31 days", 1, 2024, 31, 16}, {"leap February", 2, 2024, 29, 15},
                        {"February", 2, 2023, 28, 15}, {"30 days", 4, 2024, 30, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = Run(Base(c.month, c.year));
    EXPECT_EQ(out.days, c.days);
    EXPECT_EQ(out.middleDay, c.middle);
    int moon = 0;
    // Entries are indexed by the day number, so slot 0 is unused. The loop goes to 31 for short
    // months too, to prove that the days after the month's end are neither computed nor placed: in
    // February 2023 these are 29, 30 and 31.
    for (int d = 1; d <= 31; ++d) {
      EXPECT_EQ(out.dayComputed[static_cast<size_t>(d)], d <= c.days) << d;
      moon += out.moon[static_cast<size_t>(d)].placed();
      if (d > c.days) {
        EXPECT_FALSE(out.moon[static_cast<size_t>(d)].placed()) << d;
      }
    }
    // How many days put the Moon inside the limits depends on the sky, so the test asks for at
    // least one placed day rather than an exact count.
    EXPECT_GT(moon, 0);
    // Mercury to Saturn are ticked by default, the Sun and the outer planets not.
    int planets = 0;
    for (int b = 0; b < 9; ++b)
      for (const Point& p : out.planets[static_cast<size_t>(b)]) {
        if (b == 0 || b > 5) {
          EXPECT_FALSE(p.placed()) << b;
        }
        planets += p.placed();
      }
    EXPECT_GT(planets, 0);
  }
}

TEST_F(PposGraphTest, LinksJoinOnlyNeighboursBothPlaced) {
  // A default-built Point counts as not placed, which is how the cases below express a gap.
  const Point a{100, 100}, b{200, 200}, c{300, 300}, none{};
  struct Case {
    const char* name;
    std::array<Point, 3> planet;
    std::vector<int> moonDays;
    size_t segments;
  };
  // A gap is never bridged: the first and last days with nothing between them give no segment.
  // Moon days 1, 2, 4, 5 and 6 give 1-2, 4-5 and 5-6, so three. The 31st is the last slot of the
  // array and must not look for a neighbour in slot 32.
  const Case cases[] = {
      {"three days", {a, b, c}, {}, 2},
      {"placed on the first and last days only", {a, none, c}, {}, 0},
      {"the Moon breaks at an unplaced day", {none, none, none}, {1, 2, 4, 5, 6}, 3},
      {"the Moon alone on the 31st", {none, none, none}, {31}, 0},
  };
  for (const Case& cs : cases) {
    std::array<std::array<Point, 3>, 9> planets{};
    planets[3] = cs.planet;
    std::array<Point, 32> moon{};
    // The placed days all share one position. The count depends on which days are placed, not on
    // how far apart the points are.
    for (int d : cs.moonDays) moon[static_cast<size_t>(d)] = a;
    EXPECT_EQ(PposGraph::LinkSegments(planets, moon).size(), cs.segments) << cs.name;
  }
}

TEST_F(PposGraphTest, DottedLinksOnlyInTheIconViewAfterSecondaryLines) {
  struct Case {
    const char* name;
    int16_t expand, dots, secondary;
    bool dotted;
  };
  // Dotted links need three things together: the expanded view, icons instead of dots, and
  // secondary altitude lines. Each of the other rows breaks at least one of these conditions.
  const Case cases[] = {{"icons with secondary lines", 1, 0, 1, true},
                        {"icons without secondary lines", 1, 0, 0, false},
                        {"dots in the expanded view", 1, 1, 1, false},
                        {"dots in the normal view", 0, 0, 1, false}};
  for (const Case& c : cases) {
    Inputs in = Base();
    in.expand = c.expand;
    in.displayDots = c.dots;
    in.altSecondary = c.secondary;
    const Outcome out = Run(in);
    // Without this check the dotted flag could be compared for a graph that drew no link at all.
    EXPECT_GT(out.links, 0) << c.name;
    EXPECT_EQ(out.dottedLinks, c.dotted) << c.name;
  }
}

TEST_F(PposGraphTest, TheNightInstantAndItsShifts) {
  Inputs in = Base();
  // The bodies are switched off because this test reads the computed instants and nothing from the
  // picture.
  in.solarSystem = QStringLiteral("0,0,0,0,0,0,0,0,0,0");
  // Base leaves the night choice at the sunset, so this run must precede the changes to nightVal.
  // The three unshifted runs are the references from which the shifts are measured.
  const Outcome sunset = Run(in);
  struct Case {
    const char* name;
    int16_t night, beginVal, beginSet, endVal, endSet;
    int reference;     // 0 the sunset, 1 the middle, 2 the sunrise
    double minutes;    // from the reference
  };
  in.nightVal = 1;
  const Outcome middle = Run(in);
  in.nightVal = 2;
  const Outcome sunrise = Run(in);
  const Outcome* refs[3] = {&sunset, &middle, &sunrise};
  // The set flags give the side of the shift: beginSet 1 is after the sunset and 0 before it, and
  // endSet 0 is before the sunrise. The begin pair acts on the sunset alone, the end pair on the
  // sunrise alone, and the middle uses neither.
  const Case cases[] = {
      {"30 minutes after sunset", 0, 30, 1, 0, 0, 0, 30},
      {"30 minutes before sunset", 0, 30, 0, 0, 0, 0, -30},
      {"a shift of 0 whatever its side", 0, 0, 1, 0, 0, 0, 0},
      {"a begin shift has no effect at the end", 2, 45, 1, 0, 0, 2, 0},
      {"120 minutes before sunrise", 2, 0, 0, 120, 0, 2, -120},
      {"the middle ignores both shifts", 1, 30, 1, 30, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All five fields are written for each case because the same inputs are reused; a field left
    // out would keep the value of the previous case.
    in.nightVal = c.night;
    in.beginVal = c.beginVal;
    in.beginSet = c.beginSet;
    in.endVal = c.endVal;
    in.endSet = c.endSet;
    const Outcome out = Run(in);
    // The first day, one near the middle and the last day are compared. A difference in Julian
    // days times 1440 is in minutes, and the tolerance of 0.02 is 1.2 seconds.
    for (int d : {1, 17, 31})
      EXPECT_NEAR((Jd(out.instants[static_cast<size_t>(d)]) - Jd(refs[c.reference]->instants[static_cast<size_t>(d)])) *
                      1440,
                  c.minutes, 0.02)
          << d;
  }
  // Paris in January: the Sun sets near 16:10 UT and rises near 7:40 UT.
  EXPECT_EQ(sunset.instants[15].hour, 16);
  EXPECT_EQ(sunrise.instants[15].hour, 7);
  // A Julian day begins at noon, so half a day is taken off to get the fraction since midnight UT.
  // For 2453386.496 the floor of 2453385.996 is 2453385, which leaves 0.996 of a day, or 23.9
  // hours.
  const double mid = Jd(middle.instants[15]) - std::floor(Jd(middle.instants[15]) - 0.5) - 0.5;
  EXPECT_NEAR(mid * 24, 23.9, 0.5);  // twelve hours after the transit near 11:55 UT
}

TEST_F(PposGraphTest, TimeLabelAndBodiesOff) {
  Inputs in = Base();
  in.solarSystem = QStringLiteral("1,1,1,1,1,1,1,1,1");  // nine pieces: no body
  const Outcome out = Run(in);
  for (const auto& pts : out.planets)
    for (const Point& p : pts) EXPECT_FALSE(p.placed());
  for (const Point& p : out.moon) EXPECT_FALSE(p.placed());
  const ChartDate& last = out.instants[31];
  // One label serves the whole month, and its time is that of the last day sampled.
  EXPECT_EQ(out.timeText, QStringLiteral("%1:%2 UT").arg(last.hour).arg(last.minute));
  EXPECT_NE(out.instants[1].minute, last.minute);  // the first day's would differ
  EXPECT_EQ(At(kW - 75 - 10, 30), qRgb(192, 192, 192));
  // The grid does not depend on the bodies: its labels are there even when none is drawn.
  EXPECT_FALSE(out.azimuthLabels.empty());

  in.time = 0;
  EXPECT_TRUE(Run(in).timeText.isEmpty());
  // A month the ephemeris does not cover: nothing placed, no time.
  const Outcome outside = Run(Base(1, 2015));
  EXPECT_TRUE(outside.timeText.isEmpty());
  EXPECT_FALSE(outside.dayComputed[31]);
}

TEST_F(PposGraphTest, TheSunIsBlack) {
  Inputs in = Base();
  in.solarSystem = QStringLiteral("1,0,0,0,0,0,0,0,0,0");
  // Names, dates, links, altitude lines and azimuth labels are turned off so that they cannot
  // cover the pixels sampled around the Sun.
  in.names = in.dates = 0;
  in.links = 0;
  in.altMain = in.altSecondary = in.azimutLabels = 0;
  const Outcome out = Run(in);
  int placed = 0;
  for (const Point& p : out.planets[0]) {
    if (!p.placed()) continue;
    ++placed;
    EXPECT_EQ(At(p.x, p.y), qRgb(0, 0, 0));
    // At sunset the Sun stands a little below the horizon, in the ground band.
    EXPECT_GT(p.y, (80.0 * kH) / 100);
    // The sky is black too, so a black pixel alone would prove little. Finding ground grey six
    // pixels lower shows that the black is a small dot lying on the ground band.
    EXPECT_EQ(At(p.x, p.y + 6 * kTpp), qRgb(72, 72, 72));
  }
  // Planets and the Sun are sampled on three days, the first, middle and last, and at sunset the
  // Sun stays within the limits on each of them.
  EXPECT_EQ(placed, 3);
}

TEST_F(PposGraphTest, TheMoonDotTakesItsColour) {
  Inputs in = Base();
  in.solarSystem = QStringLiteral("0,0,0,0,0,0,0,0,0,1");
  in.names = in.dates = in.links = 0;
  // Slot 9 of the colours belongs to the Moon. Pure red differs from the sky and the ground, so a
  // match must come from the dot.
  in.colours[9] = Tables::Rgb(255, 0, 0);
  const Outcome out = Run(in);
  int red = 0;
  for (int d = 1; d <= 31; ++d) {
    const Point& p = out.moon[static_cast<size_t>(d)];
    if (p.placed()) red += At(p.x, p.y) == qRgb(255, 0, 0);
  }
  EXPECT_GT(red, 0);
}

// ---- the options' checks ------------------------------------------------------

TEST(PposOptionsLogicTest, Azimuths) {
  struct Case {
    const char* min;
    const char* max;
    int16_t message, storedMin, storedMax;
  };
  // The minimum may be 0 to 359, the maximum 1 to 360, and the range checks come before the
  // comparison: 360 and 360 gives 5156, 0 and 0 gives 5157, and 5158 is left for equal values that
  // are both in range. Text that is not a plain whole number gives 5155, including a leading
  // space, though a plus sign is accepted. A number too long for an integer still counts as out of
  // range.
  const Case cases[] = {
      {"0", "360", 0, 0, 360},   {"359", "360", 0, 359, 360}, {"100", "100", 5158, 0, 0}, {"360", "360", 5156, 0, 0},
      {"0", "0", 5157, 0, 0},    {"-5", "100", 5156, 0, 0},   {"+5", "100", 0, 5, 100},   {" 5", "100", 5155, 0, 0},
      {"5.5", "100", 5155, 0, 0}, {"", "100", 5155, 0, 0},    {"0", "361", 5157, 0, 0},
      {"99999", "100", 5156, 0, 0}, {"0", "99999999999999999999", 5157, 0, 0},
  };
  for (const Case& c : cases) {
    const auto r = PposOptionsLogic::CheckAzimuths(QString::fromLatin1(c.min), QString::fromLatin1(c.max));
    EXPECT_EQ(r.message, c.message) << c.min << " " << c.max;
    // A refused pair has no meaningful limits; the zeros in those rows of the table are fillers
    // and are not compared.
    if (c.message == 0) {
      EXPECT_EQ(r.min, c.storedMin);
      EXPECT_EQ(r.max, c.storedMax);
    }
  }
}

TEST(PposOptionsLogicTest, ShiftsAltitudesAndStoredChoices) {
  struct Case {
    const char* text;
    int16_t message, value;
  };
  // Shifts run from 0 to 120 inclusive. The two message numbers are arguments because the begin
  // and end boxes report with different ones; 70000, too large for an int16_t, must still be
  // reported as out of range.
  const Case shifts[] = {{"0", 0, 0},       {"120", 0, 120},    {"121", 5163, 0}, {"-1", 5163, 0},
                         {"abc", 5162, 0},  {"", 5162, 0},      {"70000", 5163, 0}};
  for (const Case& c : shifts) {
    const auto r = PposOptionsLogic::CheckShift(QString::fromLatin1(c.text), 5162, 5163);
    EXPECT_EQ(r.message, c.message) << c.text;
    if (c.message == 0) {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
  }
  EXPECT_EQ(PposOptionsLogic::CheckMaxAltitude("90").value, 90);
  EXPECT_EQ(PposOptionsLogic::CheckMaxAltitude("20").message, 5161);
  EXPECT_EQ(PposOptionsLogic::CheckMaxAltitude("x").message, 5160);
  // The list holds the tens from 30 to 90, so the entry is (altitude - 30) / 10: 80 gives 5. A
  // value that is not in the list selects entry 6, the 90 that the graph also falls back to.
  const std::pair<int16_t, int> entries[] = {{30, 0}, {80, 5}, {90, 6}, {45, 6}, {100, 6}, {0, 6}};
  for (const auto& [stored, entry] : entries) EXPECT_EQ(PposOptionsLogic::AltitudeEntry(stored), entry) << stored;
  // The sizes 0, 1 and 2 are kept; other stored values choose 1.
  const std::pair<int16_t, int> sizes[] = {{0, 0}, {1, 1}, {2, 2}, {5, 1}, {-1, 1}};
  for (const auto& [stored, option] : sizes) EXPECT_EQ(PposOptionsLogic::ViewSizeOption(stored), option) << stored;
}

// ---- the window ---------------------------------------------------------------

class PposWindowTest : public sstest::SolarSystemTest {
 protected:
  void SetUp() override {
    SolarSystemTest::SetUp();
    // A known place for the first opening: 1500 and 900 twips are pixels 100 and 60.
    Param::Sng(Param::Ppos_left) = 1500;
    Param::Sng(Param::Ppos_top) = 900;
    Tables::InitConstantTables(96, 96, 1920, 1080);
    // The chart colours are shared by the whole program and one of these tests overwrites them, so
    // each test starts again from the defaults.
    Tables::PlanetChartColors() = Tables::DefaultPlanetChartColors();
    host_.emplace();
    // The graph is shown again through its entry when the main window is restored.
    SolarSystemTools::RegisterCommands();
  }
  void TearDown() override {
    host_.reset();
    // Some tests have already got rid of their window. This relies on Window() giving null by
    // then, as deleting null does nothing.
    delete Ppos::Window();
    SolarSystemTest::TearDown();
  }
  // Opens the window as the program does and lets the pending events run, so that size, place and
  // drawing are settled before the checks. The reference is good until the window is deleted.
  fmPpos& Shown() {
    Ppos::ShowPlanetPositions();
    QApplication::processEvents();
    return *Ppos::Window();
  }
  template <typename T>
  T* Child(const char* name) const {
    // The name must be the widget's object name, index included, as in "optNight(0)". A wrong name
    // or type gives null, which the tests would then dereference.
    return Ppos::Window()->findChild<T*>(QString::fromLatin1(name));
  }
  std::optional<testsupport::PposStandIn> host_;
};

TEST_F(PposWindowTest, FirstOpeningShowsAndStoresTheChartMonth) {
  fmPpos& w = Shown();
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Ppos));
  // The stored month counts from 1 while the combo box index counts from 0, so January is 1 here
  // and 0 below.
  EXPECT_EQ(Param::Int(Param::Ppos_month), 1);
  EXPECT_EQ(Param::Int(Param::Ppos_year), 2005);
  EXPECT_EQ(Child<QComboBox>("cmbMonth")->currentIndex(), 0);
  EXPECT_EQ(Child<QComboBox>("cmbYear")->currentText(), QStringLiteral("2005"));
  // Filling the lists and laying out the window while it opens must not add drawings of their own.
  EXPECT_EQ(w.Drawings(), 1);
  EXPECT_NEAR(w.x(), Twips::ToPixelsX(1500), 1);
  EXPECT_NEAR(w.width(), Twips::ToPixelsX(7485), 1);
  EXPECT_NEAR(w.height(), Twips::ToPixelsY(4965), 1);
  EXPECT_TRUE(Child<QRadioButton>("optNight(0)")->isChecked());
  EXPECT_FALSE(w.LastOutcome().timeText.isEmpty());
}

TEST_F(PposWindowTest, StoredValuesOutsideTheirListsAreReplaced) {
  struct Case {
    const char* name;
    int16_t year;
    int chartYear;
    int16_t night;
    int shownYear;
    int16_t storedNight;
  };
  // A stored year outside the list gives way to the chart's year, and if that is outside as well,
  // to 1987, the first year listed. The replacement is written back, as is 0 for a night choice of
  // 5.
  const Case cases[] = {{"a year outside, the chart's inside", 1950, 2005, 1, 2005, 1},
                        {"both outside: the first listed year", 1950, 1950, 2, 1987, 2},
                        {"night 5 chooses Begin and stores 0", 2000, 2005, 5, 2000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Ppos_year) = c.year;
    Param::Int(Param::Ppos_night_val) = c.night;
    SiteDate::Date().year = static_cast<int16_t>(c.chartYear);
    Shown();
    EXPECT_EQ(Param::Int(Param::Ppos_year), c.shownYear);
    EXPECT_EQ(Param::Int(Param::Ppos_night_val), c.storedNight);
    EXPECT_TRUE(Child<QRadioButton>(qPrintable(QStringLiteral("optNight(%1)").arg(c.storedNight)))->isChecked());
    // The next case needs a new window, since the stored values under test are those read at an
    // opening.
    delete Ppos::Window();
  }
}

TEST_F(PposWindowTest, EnlargedLayouts) {
  Param::Int(Param::Ppos_expand) = 1;
  Param::Int(Param::Ppos_view_size) = 2;
  fmPpos& w = Shown();
  // Size 2 adds 6000 by 3000 twips to the normal 7485 by 4965, and the graph grows by the same
  // amounts: 7375 + 6000 = 13375 and 3775 + 3000 = 6775.
  EXPECT_NEAR(w.width(), Twips::ToPixelsX(13485), 1);
  EXPECT_NEAR(w.height(), Twips::ToPixelsY(7965), 1);
  EXPECT_NEAR(w.GraphWidthTwips(), 13375, Tables::TwipsPerPixel.x);
  EXPECT_NEAR(w.GraphHeightTwips(), 6775, Tables::TwipsPerPixel.y);
  EXPECT_TRUE(Child<QCheckBox>("chkPposExpand")->isChecked());

  // The new size is stored while the window is unexpanded, and ticking the box again brings it
  // into the layout. Size 0 adds 3000 by 1500 twips.
  Child<QCheckBox>("chkPposExpand")->setChecked(false);
  Param::Int(Param::Ppos_view_size) = 0;
  Child<QCheckBox>("chkPposExpand")->setChecked(true);
  QApplication::processEvents();
  EXPECT_TRUE(w.isVisible());
  EXPECT_NEAR(w.width(), Twips::ToPixelsX(10485), 1);
  EXPECT_NEAR(w.height(), Twips::ToPixelsY(6465), 1);
  EXPECT_NEAR(w.GraphWidthTwips(), 10375, Tables::TwipsPerPixel.x);
  EXPECT_NEAR(w.GraphHeightTwips(), 5275, Tables::TwipsPerPixel.y);
  auto* close = Child<QPushButton>("cmdPposClose");
  // The button keeps its distance from the lower right corner: 6480 + 3000 = 9480 and 4500 + 1500
  // = 6000.
  EXPECT_NEAR(close->x(), Twips::ToPixelsX(9480), 1);
  EXPECT_NEAR(close->y(), Twips::ToPixelsY(6000), 1);
  EXPECT_NEAR(Child<QGroupBox>("fraMarks")->x(), Twips::ToPixelsX(4320), 1);

  Child<QCheckBox>("chkPposExpand")->setChecked(false);
  EXPECT_EQ(Param::Int(Param::Ppos_expand), 0);
  EXPECT_NEAR(w.width(), Twips::ToPixelsX(7485), 1);
  EXPECT_NEAR(close->x(), Twips::ToPixelsX(6480), 1);
  EXPECT_NEAR(close->y(), Twips::ToPixelsY(4500), 1);
  EXPECT_NEAR(w.GraphHeightTwips(), 3775, Tables::TwipsPerPixel.y);
}

TEST_F(PposWindowTest, EachChangeDrawsOnce) {
  fmPpos& w = Shown();
  struct Step {
    const char* name;
    std::function<void()> act;
    int drawings;
  };
  // The steps run in order on one window, each starting from the state the previous one left. By
  // the fourth, June 2003 is shown, so going back to the chart's month changes both combo boxes
  // and must still draw once. Choosing the month already shown draws nothing.
  const Step steps[] = {
      {"the month already shown", [&] { Child<QComboBox>("cmbMonth")->setCurrentIndex(0); }, 0},
      {"another month", [&] { Child<QComboBox>("cmbMonth")->setCurrentIndex(5); }, 1},
      {"another year", [&] { Child<QComboBox>("cmbYear")->setCurrentText("2003"); }, 1},
      {"the chart's month in another year", [&] { w.cmdCurMonthClick(); }, 1},
      {"the middle of the night", [&] { Child<QRadioButton>("optNight(1)")->setChecked(true); }, 1},
      {"main altitude lines off", [&] { Child<QCheckBox>("chkPposDisplayMainAlt")->setChecked(false); }, 1},
      {"an activation", [&] { w.WindowActivated(true); }, 0},
  };
  for (const Step& s : steps) {
    const int before = w.Drawings();
    s.act();
    EXPECT_EQ(w.Drawings() - before, s.drawings) << s.name;
  }
  // The stored values confirm the end state: the chart's January 2005 after the return, the middle
  // of the night, and no main altitude lines.
  EXPECT_EQ(Param::Int(Param::Ppos_month), 1);
  EXPECT_EQ(Param::Int(Param::Ppos_year), 2005);
  EXPECT_EQ(Param::Int(Param::Ppos_night_val), 1);
  EXPECT_EQ(Param::Int(Param::Ppos_alt_main), 0);
}

TEST_F(PposWindowTest, ColoursRedrawOnlyWhenTheyChanged) {
  fmPpos& w = Shown();
  struct Case {
    const char* name;
    bool startFromDefaults;
    std::function<void()> inDialog;
    int drawings;
  };
  const Case cases[] = {
      {"closed without change", false, [] { fmColors::Instance().cmdColorsCloseClick(); }, 0},
      {"reset when not the defaults", false,
       [] {
         fmColors::Instance().cmdColorsResetClick();
         fmColors::Instance().cmdColorsCloseClick();
       },
       1},
      {"reset when already the defaults", true,
       [] {
         fmColors::Instance().cmdColorsResetClick();
         fmColors::Instance().cmdColorsCloseClick();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting colours decide whether a reset changes something: from the defaults it does
    // not, from an arbitrary colour in all slots it does.
    if (c.startFromDefaults)
      Tables::PlanetChartColors() = Tables::DefaultPlanetChartColors();
    else
      Tables::PlanetChartColors().fill(Tables::Rgb(1, 2, 3));
    const auto before = Tables::PlanetChartColors();
    const int drawings = w.Drawings();
    // The click does not return until the dialog is closed, so the actions are queued first and
    // run from the dialog's own event loop.
    QTimer::singleShot(0, c.inDialog);
    w.cmdColorsClick();
    EXPECT_EQ(w.Drawings() - drawings, c.drawings);
    // A redraw and a change of colours must go together: one without the other fails the case.
    EXPECT_EQ(Tables::PlanetChartColors() == before, c.drawings == 0);
  }
}

TEST_F(PposWindowTest, OptionsRedrawOrLayOutAgain) {
  fmPpos& w = Shown();
  struct Case {
    const char* name;
    int16_t expand, sizeAfter;
    int drawings;
    int width;
  };
  // A new size shows in the width when the view is expanded, and otherwise it is just kept for
  // later: size 2 leaves the width at 7485. One drawing is expected in all three cases, so laying
  // out again must not add a second.
  const Case cases[] = {{"size unchanged", 0, 1, 1, 7485},
                        {"size changed, not expanded", 0, 2, 1, 7485},
                        {"size changed while expanded", 1, 0, 1, 10485}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Ppos_view_size) = 1;
    Param::Int(Param::Ppos_expand) = c.expand;
    Ppos::ApplyLayout();
    w.show();
    QApplication::processEvents();
    const int16_t size = c.sizeAfter;
    host_->showOptions = [size] { Param::Int(Param::Ppos_view_size) = size; };
    // Counted after the layout above, so that its drawing is not charged to the options.
    const int before = w.Drawings();
    w.cmdOptionsClick();
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Drawings() - before, c.drawings);
    EXPECT_NEAR(w.width(), Twips::ToPixelsX(c.width), 1);
  }
}

TEST_F(PposWindowTest, CloseStoresThePlaceAndShowGraphRedraws) {
  fmPpos& w = Shown();
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const Case cases[] = {{"Esc", [&] { QTest::keyClick(&w, Qt::Key_Escape); }},
                        {"its Close button", [&] { w.cmdPposCloseClick(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.show();
    w.move(Twips::ToPixelsX(3000), Twips::ToPixelsY(1200));
    QApplication::processEvents();
    // The stored left is cleared once the window has been moved, so that 3000 can come from
    // nothing but the closing.
    Param::Sng(Param::Ppos_left) = 0;
    c.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NEAR(Param::Sng(Param::Ppos_left), 3000, Tables::TwipsPerPixel.x);
    EXPECT_NEAR(Param::Sng(Param::Ppos_top), 1200, Tables::TwipsPerPixel.y);
  }
  const int drawings = w.Drawings();
  // Esc and the Close button merely hide the window, so the same object can be shown again, at the
  // place it had and with one new drawing.
  Ppos::ShowGraph();
  QApplication::processEvents();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Drawings(), drawings + 1);
  EXPECT_NEAR(w.x(), Twips::ToPixelsX(3000), 1);
  Ppos::ShowGraph();  // visible: redrawn at once
  EXPECT_EQ(w.Drawings(), drawings + 2);
  // Unlike the Close button, closing the window itself unloads it once the events have run, so w
  // must not be used after this.
  w.close();
  QApplication::processEvents();
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Ppos));
}

// ---- the options dialog ------------------------------------------------------

class PposOptionsTest : public sstest::SolarSystemTest {
 protected:
  void TearDown() override {
    // Each test gets a new dialog, which reads the stored values afresh.
    delete &Ppos::OptionsDialog();
    SolarSystemTest::TearDown();
  }
  fmPposOpt& Opened() {
    fmPposOpt& d = Ppos::OptionsDialog();
    d.show();
    QApplication::processEvents();
    return d;
  }
  template <typename T>
  T* Child(const char* name) const {
    return Ppos::OptionsDialog().findChild<T*>(QString::fromLatin1(name));
  }
  // setText replaces the whole content at once and, unlike typing, does not emit textEdited.
  void Type(const char* box, const char* text) { Child<QLineEdit>(box)->setText(QString::fromLatin1(text)); }
  std::vector<std::pair<QString, QString>> Boxes() const {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& b : sink.boxes) out.emplace_back(b.text, b.title);
    return out;
  }
};

TEST_F(PposOptionsTest, EachGroupIsCheckedAndStoredOnItsOwn) {
  struct Case {
    const char* name;
    const char *min, *max, *begin, *end;
    std::vector<int> messages;
    int16_t azMin, azMax, beginVal, endVal;
  };
  // The azimuth pair, the begin shift and the end shift are three separate groups. A refused group
  // reports one message and keeps its former values while the others are stored: minimum 360
  // leaves 0 to 360 in place, yet the shifts 15 and 20 are kept. The messages come in the order of
  // the groups.
  const Case cases[] = {
      {"all good", "10", "350", "120", "0", {}, 10, 350, 120, 0},
      {"a bad azimuth stores the rest", "360", "350", "15", "20", {5156}, 0, 360, 15, 20},
      {"shift 121 and -1", "0", "360", "121", "-1", {5163, 5165}, 0, 360, 0, 0},
      {"an empty end shift", "0", "360", "5", "", {5164}, 0, 360, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Known values are put back before each case, so that a refused entry can be seen to have left
    // them alone.
    Param::Int(Param::Ppos_azim_min) = 0, Param::Int(Param::Ppos_azim_max) = 360;
    Param::Int(Param::Ppos_night_begin_val) = 0, Param::Int(Param::Ppos_night_end_val) = 0;
    sink.boxes.clear();
    fmPposOpt& d = Opened();
    Type("txtMinAzimut", c.min);
    Type("txtMaxAzimut", c.max);
    Type("txtNightBegin", c.begin);
    Type("txtNightEnd", c.end);
    Child<QCheckBox>("chkPposOptDots")->setChecked(true);
    d.cmdCloseClick();
    // The dialog closes even when an entry was refused; the user is told but not held there.
    EXPECT_FALSE(d.isVisible());
    // ASSERT rather than EXPECT, because the loop below indexes the boxes by the number of
    // expected messages.
    ASSERT_EQ(sink.boxes.size(), c.messages.size());
    for (size_t k = 0; k < c.messages.size(); ++k)
      EXPECT_EQ(sink.boxes[k].text, Messages::Text(static_cast<int16_t>(c.messages[k])) + QStringLiteral("\r\n") +
                                        Messages::Text(5159));
    EXPECT_EQ(Param::Int(Param::Ppos_azim_min), c.azMin);
    EXPECT_EQ(Param::Int(Param::Ppos_azim_max), c.azMax);
    EXPECT_EQ(Param::Int(Param::Ppos_night_begin_val), c.beginVal);
    EXPECT_EQ(Param::Int(Param::Ppos_night_end_val), c.endVal);
    EXPECT_EQ(Param::Int(Param::Ppos_display_dots), 1);
    // Cleared again so that the next case proves anew that the tick is stored.
    Param::Int(Param::Ppos_display_dots) = 0;
  }
}

TEST_F(PposOptionsTest, StoredValuesOutsideTheListsAndEsc) {
  Param::Int(Param::Ppos_alt_max) = 45;
  Param::Int(Param::Ppos_view_size) = 5;
  fmPposOpt& d = Opened();
  EXPECT_EQ(Child<QComboBox>("cmbMaxAltitude")->currentText(), QStringLiteral("90"));
  EXPECT_FALSE(Child<QComboBox>("cmbMaxAltitude")->isEditable());
  EXPECT_TRUE(Child<QRadioButton>("optViewSize(1)")->isChecked());
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  // Once Esc has closed the dialog, the settings hold what the lists showed, 90 and 1, and no
  // longer 45 and 5. No message is given for the replacement.
  EXPECT_EQ(Param::Int(Param::Ppos_alt_max), 90);
  EXPECT_EQ(Param::Int(Param::Ppos_view_size), 1);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PposOptionsTest, BodyTicksAreStoredAtOnceAndKeepTheSun) {
  struct Case {
    const char* stored;
    int tick;         // box ticked or unticked after the opening
    const char* after;
  };
  // The first piece belongs to the Sun, whose box is hidden, so it passes through unchanged,
  // whether 1 or 0. Text without ten pieces is treated as all zeros, the Sun included, and the
  // tick is then applied to that.
  const Case cases[] = {
      {"1,1,1,1,1,1,0,0,0,1", 6, "1,1,1,1,1,1,1,0,0,1"},
      {"0,1,1,1,1,1,0,0,0,1", 9, "0,1,1,1,1,1,0,0,0,0"},
      {"1,1", 3, "0,0,0,1,0,0,0,0,0,0"},  // not ten pieces: every box unticked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Param::Txt(Param::Ppos_solar_system) = QString::fromLatin1(c.stored);
    fmPposOpt& d = Opened();
    EXPECT_FALSE(Child<QCheckBox>("chkObject(0)")->isVisible());
    auto* box = Child<QCheckBox>(qPrintable(QStringLiteral("chkObject(%1)").arg(c.tick)));
    box->setChecked(!box->isChecked());
    // Checked before the dialog closes: a body's tick is stored by the click itself.
    EXPECT_EQ(Param::Txt(Param::Ppos_solar_system), QString::fromLatin1(c.after));
    Type("txtMinAzimut", "90");
    d.close();  // the title bar: nothing else stored
    // The 90 typed above was never stored, in contrast to closing with the dialog's own button.
    EXPECT_EQ(Param::Int(Param::Ppos_azim_min), 0);
    QApplication::processEvents();
  }
}

TEST_F(PposWindowTest, ToolTipsFollowTheSetting) {
  fmPpos& w = Shown();
  EXPECT_EQ(Child<QWidget>("picPpos")->toolTip(), Messages::Text(1493));
  EXPECT_EQ(Child<QPushButton>("cmdPposClose")->toolTip(), Messages::Text(1482));
  Param::Int(Param::Display_tooltips_help) = 0;
  // The activation makes the window look at the setting again, so the setting has to be written
  // first.
  w.WindowActivated(true);
  for (QWidget* c : w.findChildren<QWidget*>()) EXPECT_TRUE(c->toolTip().isEmpty()) << c->objectName().toStdString();
}

TEST_F(PposWindowTest, Screenshots) {
  // The ephemeris, month, year and bodies must all be set before the window opens, since it takes
  // them up then; March 2024 needs this ephemeris.
  UseEphemeris(1);
  Param::Int(Param::Ppos_month) = 3;
  Param::Int(Param::Ppos_year) = 2024;
  Param::Txt(Param::Ppos_solar_system) = QStringLiteral("1,1,1,1,1,1,1,1,1,1");
  fmPpos& w = Shown();
  w.repaint();
  // The test checks that the pictures can be saved, not how they look; they are left in the build
  // folder to be viewed by eye. KIVRA_BUILD_DIR has to be a string literal, as it is joined to the
  // file name at compile time.
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/planet-positions-2024-03.png")));
  Child<QCheckBox>("chkPposExpand")->setChecked(true);
  QApplication::processEvents();
  w.repaint();
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/planet-positions-2024-03-expanded.png")));
}

}  // namespace
