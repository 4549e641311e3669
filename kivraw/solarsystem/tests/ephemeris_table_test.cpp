// The ephemeris table: input checks, the number of rows, the day's events,
// cell texts, the bodies' order and failures, against published rising and
// setting times where they exist.
#include <QFile>
#include <cmath>

#include "SolarSystemTestSupport.h"
#include "helvo.h"
#include "solarsystem/EphemerisTable.h"

namespace {

using namespace EphemerisTable;

// Runs `Compute` on small requests and compares the grid rows, cell texts and message boxes it
// leaves with known values. A test sets the site and the ephemeris file first, then builds a
// request from typed texts and a context from those settings, so the order of these steps matters.
// In a result, each body starts with a header row that has its name in cell 1, and its step rows
// follow. Cells 0 to 8 hold date, right ascension, declination, magnitude, phase, size, rise,
// transit and set. The formatting functions are also tested alone, and two tests replace library
// calls to force a failure.
constexpr double kPi = 3.14159265359;

// The `ChartDate` fields run day, month, year, so the arguments are turned round here. The casts
// are needed because braces refuse a narrowing `int`. `Jd(2000, 1, 1)` is 2451544.5, as a Julian
// day starts at noon.
double Jd(int y, int m, int d, int h = 0, int mi = 0, double s = 0) {
  ChartDate c{static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y), static_cast<int16_t>(h),
              static_cast<int16_t>(mi), 0, s};
  return Date2JulianDay(&c);
}

// A full day is one turn: 12 h gives `kPi` and 6 h gives half of it. The text functions under test
// take such angles in radians.
double HoursToAngle(double h, double m, double s) { return (h + m / 60 + s / 3600) * kPi / 12; }

class EphemerisTableTest : public sstest::SolarSystemTest {
 protected:
  // Reads the site and the file range at the moment of the call, so a test must change
  // `SiteDate::Site()` or call `UseEphemeris` before it. The fixed C locale keeps the decimal
  // point whatever the machine's language.
  Context MakeContext() const {
    Context c;
    c.site = SiteDate::Site();
    c.fileKind = Param::Int(Param::Solsys_planetary_pos);
    c.firstJd = Solsys::EphemerisRange().firstJd;
    c.lastJd = Solsys::EphemerisRange().lastJd;
    c.firstYear = Solsys::EphemerisRange().firstYear;
    c.lastYear = Solsys::EphemerisRange().lastYear;
    c.path = QFile::encodeName(Solsys::EphemerisPath());
    for (int i = 0; i < 10; ++i) c.bodyNames << Messages::Text(385 + i);
    c.locale = QLocale::c();
    return c;
  }
  // Dates go in as text, as from the window's boxes. Five decimals resolve 0.00001 day, or 0.864
  // s, so a time is off by less than half a second. Unit 2 counts hours and unit 3 days.
  static Request Sun(double from, double to, const QString& step, int unit) {
    Request r;
    r.bodies[0] = true;
    r.fromText = QString::number(from, 'f', 5);
    r.toText = QString::number(to, 'f', 5);
    r.stepText = step;
    r.unit = unit;
    return r;
  }
  // Builds the expected text with the program's own composer, so a test pins the message numbers
  // and not their wording.
  QString TwoMessages(int a, int b, int16_t flag = 0) const { return System::ComposeTwoMessages(a, b, flag).text; }
};

// Each refused input must give one warning and no rows. The first failing check ends the call,
// which is why one box is expected even where two inputs are bad.
TEST_F(EphemerisTableTest, RefusedInputsShowTheirMessagesAndChangeNothing) {
  const double jan = Jd(2000, 1, 1);
  struct Case {
    const char* name;
    bool anyBody;
    QString from, to, step;
    int unit;
    int first, second;
  };
  // In the second case From is a large number and To is no number: message 824 instead of 825
  // shows that To is read before the two are compared. A unit of -1 gets the same message as a
  // step of zero.
  const Case cases[] = {
      {"no body chosen", false, "2451545", "2451555", "1", 3, 823, 827},
      {"To not a number though From is greater", true, "2451560", "abc", "1", 3, 824, 827},
      {"From equal to To", true, "2451545", "2451545", "1", 3, 825, 827},
      {"To before From", true, "2451550", "2451545", "1", 3, 825, 827},
      {"empty step count", true, "2451545", "2451555", "", 3, kZeroStepMessage, 827},
      {"step count 0", true, "2451545", "2451555", "0", 3, kZeroStepMessage, 827},
      {"typed unit", true, "2451545", "2451555", "1", -1, kZeroStepMessage, 827},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    // Of this request the step and the unit survive; the dates and the Sun's tick are replaced by
    // the case's own just below.
    Request r = Sun(jan, jan + 10, c.step, c.unit);
    r.bodies[0] = c.anyBody;
    r.fromText = c.from;
    r.toText = c.to;
    const Result result = Compute(r, MakeContext());
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_TRUE(result.rows.empty());
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, TwoMessages(c.first, c.second));
    EXPECT_EQ(sink.boxes[0].icon, System::Icon::Warning);
  }
}

// The years of the file are put between messages 826 and 827, so the box tells the user which
// interval would be accepted.
TEST_F(EphemerisTableTest, YearsOutsideTheFileNameTheAllowedInterval) {
  const Result result = Compute(Sun(Jd(2012, 1, 1), Jd(2012, 2, 1), "1", 3), MakeContext());
  EXPECT_EQ(result.outcome, Outcome::Refused);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessageAroundText(826, "1987 / 2009", 827, 0).text);
}

// The count is the quotient rounded half to even, plus one, with a cap of 1000: 2.5 gives 2 + 1 =
// 3, 3.5 gives 4 + 1 = 5, and 999.6 would give 1001. The grid adds a title and a header row, so 5
// becomes 7. Rows past To are not written: for 3.5 the steps 0 to 3 fit, which leaves 4 rows in a
// grid sized for 5.
TEST_F(EphemerisTableTest, StepCountGivesTheRowsAndTheGridSize) {
  const double from = Jd(2000, 3, 1);
  struct Case {
    const char* name;
    double quotient;  // (To - From) / step
    int n, stepRows, gridRows;
    bool tooMany;
  };
  const Case cases[] = {
      {"ten days by one day", 10, 11, 11, 13, false},
      {"2.5 rounds to the even 2", 2.5, 3, 3, 5, false},
      {"3.5 rounds to the even 4, one row stays empty", 3.5, 5, 4, 7, false},
      {"999.6 is capped at 1000", 999.6, 1000, 1000, 1002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    // A step of 6 hours is 0.25 day, so this range holds exactly `quotient` steps. Such fractions
    // of a day also survive the five decimals of the text.
    const Result r = Compute(Sun(from, from + c.quotient * 0.25, "6", 2), MakeContext());
    EXPECT_EQ(r.outcome, Outcome::Finished);
    EXPECT_EQ(r.stepCount, c.n);
    EXPECT_EQ(r.gridRows, c.gridRows);
    ASSERT_EQ(static_cast<int>(r.rows.size()), 1 + c.stepRows);
    EXPECT_TRUE(r.rows[0].header);
    EXPECT_EQ(r.rows[0].cells[1], QStringLiteral("Sun"));
    EXPECT_TRUE(r.rows[0].cells[0].isEmpty());
    if (c.tooMany) {
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, TwoMessages(828, 829));
    } else {
      EXPECT_TRUE(sink.boxes.empty());
    }
  }
}

// The Moon has index 9 but is listed second. One day by one day gives two rows for a body, so the
// grid has the title and three blocks of a header and two rows, 10 in all.
TEST_F(EphemerisTableTest, BodiesComeInTableOrderWithTheMoonAfterTheSun) {
  Request r = Sun(Jd(2000, 3, 1), Jd(2000, 3, 2), "1", 3);
  r.bodies = {};
  r.bodies[9] = r.bodies[2] = r.bodies[0] = true;
  const Result result = Compute(r, MakeContext());
  ASSERT_EQ(result.outcome, Outcome::Finished);
  QStringList headers;
  for (const Row& row : result.rows)
    if (row.header) headers << row.cells[1];
  EXPECT_EQ(headers, (QStringList{"Sun", "Moon", "Venus"}));
  EXPECT_EQ(result.gridRows, 1 + 3 * 3);
}

// From 0 h to 18 h by 6 h gives four rows after the header. Rise, transit and set belong to the
// date and not to the hour, so the four rows must agree.
TEST_F(EphemerisTableTest, RowsOfOneDateShareTheirEventsAndLocalTimeShiftsThem) {
  const double from = Jd(2000, 6, 10);
  Request ut = Sun(from, from + 0.75, "6", 2);
  const Result a = Compute(ut, MakeContext());
  ASSERT_EQ(a.rows.size(), 5u);
  for (size_t i = 2; i < a.rows.size(); ++i)
    for (int c = 6; c <= 8; ++c) EXPECT_EQ(a.rows[i].cells[static_cast<size_t>(c)], a.rows[1].cells[static_cast<size_t>(c)]);

  Request local = ut;
  local.localTime = true;  // the site's zone is +1 h
  const Result b = Compute(local, MakeContext());
  ASSERT_EQ(b.rows.size(), 5u);
  // Reads characters 0-1 and 3-4, which fits both the rise form `04h12m` and the transit form
  // `11h56m37s`.
  auto minutes = [](const QString& t) { return t.mid(0, 2).toInt() * 60 + t.mid(3, 2).toInt(); };
  // The plain difference of 60 holds because no event of this day passes midnight with the added
  // hour; a wrapped one would differ by 60 - 1440.
  for (int c : {6, 7, 8})
    EXPECT_EQ(minutes(b.rows[1].cells[static_cast<size_t>(c)]) - minutes(a.rows[1].cells[static_cast<size_t>(c)]), 60)
        << "column " << c;
  // The date cell keeps the typed date and hour: local time shifts the events but not the times of
  // the rows.
  EXPECT_EQ(b.rows[1].cells[0], QStringLiteral("2000-06-10 / 00:00:00"));
}

// Rise and set round to the minute above 30 s, so 10:14:59.6 reads 10h15m while the transit cuts
// it to 59 s. At 23:59:45 rounding up would give 24h00m, so the minute stays.
TEST(EphemerisCellTexts, EventTimesRoundAsTheTableShowsThem) {
  struct Case {
    const char* name;
    double h, m, s;
    const char* riseSet;
    const char* transit;
  };
  const Case cases[] = {
      {"23:59:45 keeps its minute", 23, 59, 45, "23h59m", "23h59m45s"},
      {"22:59:45 goes to the next hour", 22, 59, 45, "23h00m", "22h59m45s"},
      {"30 seconds do not round up", 12, 0, 30, "12h00m", "12h00m30s"},
      {"transit seconds 59.6 show 59", 10, 14, 59.6, "10h15m", "10h14m59s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RiseSetText(HoursToAngle(c.h, c.m, c.s)), QString::fromLatin1(c.riseSet));
    EXPECT_EQ(TransitText(HoursToAngle(c.h, c.m, c.s)), QString::fromLatin1(c.transit));
  }
  // A rise at 23h30m UT in a zone of +2 h reads 01h30m.
  EXPECT_EQ(RiseSetText(ToLocalDayAngle(HoursToAngle(23, 30, 0), 2)), QStringLiteral("01h30m"));
}

// Rounding may turn 59.9993 s into 60.00, which must carry into the minutes: 34m becomes 35m. The
// second argument counts down from the finest form: 0 shows two decimals, 1 shows one and 2 shows
// none.
TEST(EphemerisCellTexts, SecondsThatWouldReadSixtyCarry) {
  const QLocale c = QLocale::c();
  const double ra = (5 + 34.0 / 60 + 59.9993 / 3600) * kPi / 12;
  EXPECT_EQ(RightAscensionText(ra, 0, c), QStringLiteral("05h35m00.00s"));
  EXPECT_EQ(RightAscensionText(ra, 2, c), QStringLiteral("05h35m00s"));
  const double ra2 = (5 + 34.0 / 60 + 31.94 / 3600) * kPi / 12;
  EXPECT_EQ(RightAscensionText(ra2, 0, c), QStringLiteral("05h34m31.94s"));
  EXPECT_EQ(RightAscensionText(ra2, 1, c), QStringLiteral("05h34m31.9s"));
  EXPECT_EQ(RightAscensionText(ra2, 2, c), QStringLiteral("05h34m32s"));
  EXPECT_EQ(RightAscensionText(ra2, 1, QLocale(QLocale::German)), QStringLiteral("05h34m31,9s"));
  // Here the carry runs through two places: 59.9993" fills the minute, and 59' + 1' fills the
  // degree, giving -01°00'00".
  const double dec = -(0 + 59.0 / 60 + 59.9993 / 3600) * kPi / 180;
  EXPECT_EQ(DeclinationText(dec, 2, c), QString::fromUtf8("-01°00'00\""));
  // The whole degrees are 0, which has no sign of its own, so the minus must come from the full
  // value. Exactly zero is shown with a plus.
  const double small = -(12.0 / 60 + 5.25 / 3600) * kPi / 180;
  EXPECT_EQ(DeclinationText(small, 0, c), QString::fromUtf8("-00°12'05.25\""));
  EXPECT_EQ(DeclinationText(0, 1, c), QString::fromUtf8("+00°00'00.0\""));
}

// Two rows for each body put the headers at 0, 3 and 6 and the first data rows at 1, 4 and 7. The
// column a value lacks shows a dash padded with spaces, and the padding is part of the expected
// text.
TEST_F(EphemerisTableTest, CellsOfTheSunAPlanetAndTheAsteroid) {
  Request r = Sun(Jd(2000, 3, 1), Jd(2000, 3, 2), "1", 3);
  r.bodies[4] = true;
  r.asteroid = true;
  r.asteroidObject = {sstest::MakeAc(true, "Vesta", 4), QStringLiteral("(4) Vesta")};
  const Result result = Compute(r, MakeContext());
  ASSERT_EQ(result.outcome, Outcome::Finished);
  ASSERT_EQ(result.rows.size(), 9u);
  const Row& sun = result.rows[1];
  EXPECT_EQ(sun.cells[3], QStringLiteral("-    "));
  EXPECT_EQ(sun.cells[4], QStringLiteral("-   "));
  // The Sun's size is in minutes of arc, the planet's below in seconds of arc; the closing mark
  // tells them apart.
  EXPECT_TRUE(sun.cells[5].endsWith(QLatin1Char('\'')));
  EXPECT_EQ(sun.cells[5].size(), 5);
  const Row& jupiter = result.rows[4];
  EXPECT_EQ(result.rows[3].cells[1], QStringLiteral("Jupiter"));
  EXPECT_TRUE(jupiter.cells[3].startsWith(QLatin1String(" -")) || jupiter.cells[3].startsWith(QLatin1String("-")));
  EXPECT_TRUE(jupiter.cells[5].endsWith(QLatin1Char('"')));
  // Fixed widths keep the columns of the saved and printed table in line. 11 and 12 characters are
  // the widths with one decimal, as in `05h34m31.9s`, so they also pin the default of `decimals`.
  for (const Row& row : {sun, jupiter}) {
    EXPECT_EQ(row.cells[0].size(), 21);
    EXPECT_EQ(row.cells[1].size(), 11);
    EXPECT_EQ(row.cells[2].size(), 12);
    EXPECT_EQ(row.cells[6].size(), 6);
    EXPECT_EQ(row.cells[7].size(), 9);
  }
  EXPECT_EQ(result.rows[6].cells[1], QStringLiteral("(4) Vesta"));
  const Row& vesta = result.rows[7];
  // For an asteroid the phase dash is one character wider than the Sun's, 5 against 4.
  EXPECT_EQ(vesta.cells[4], QStringLiteral("-    "));
  EXPECT_EQ(vesta.cells[5], QStringLiteral("-    "));
  EXPECT_TRUE(vesta.cells[3].startsWith(QLatin1String(" +")));
}

// Five years of precession move a place by about 4' along the ecliptic, far more than the cells
// round away, so the texts must differ. Row 1 is the first of Mars and row 4 the first of the
// asteroid, after its header at 3.
TEST_F(EphemerisTableTest, TheEquinoxMovesThePlanetsAndTheAsteroid) {
  Request r = Sun(Jd(2005, 3, 1), Jd(2005, 3, 2), "1", 3);
  r.bodies = {};
  r.bodies[3] = true;
  r.asteroid = true;
  r.asteroidObject = {sstest::MakeAc(true, "Vesta", 4), QStringLiteral("Vesta")};
  const Result j2000 = Compute(r, MakeContext());
  r.j2000 = false;
  const Result ofDate = Compute(r, MakeContext());
  ASSERT_EQ(j2000.rows.size(), 6u);
  ASSERT_EQ(ofDate.rows.size(), 6u);
  EXPECT_NE(j2000.rows[1].cells[1], ofDate.rows[1].cells[1]);
  EXPECT_NE(j2000.rows[4].cells[1], ofDate.rows[4].cells[1]);
  EXPECT_NE(j2000.rows[4].cells[2], ofDate.rows[4].cells[2]);
  // The day's events come from places of the date either way.
  for (int c = 6; c <= 8; ++c) EXPECT_EQ(j2000.rows[4].cells[static_cast<size_t>(c)], ofDate.rows[4].cells[static_cast<size_t>(c)]);
}

// (1) Ceres from the shipped elements (data/Exemple_asteroides.kivra, epoch
// 2022 August 9) on 15 December 2026 at the default site. Reference:
// python3-ephem 4.1.4 (Debian) EllipticalBody with the same elements,
// pressure 0, horizon -0°34': rise 17:22:01, transit 01:55:38, set 10:24:28
// UT; astrometric place of the date at 0 h UT 07h40m10.82s +27°22'13.5".
TEST_F(EphemerisTableTest, CeresRisesTransitsAndSetsFromThePlaceOfTheDate) {
  // The default file ends with 2009, so the other kind must be loaded before `MakeContext` reads
  // the range.
  UseEphemeris(1);
  // `MakeAc` fills in Vesta's elements, so every orbital element has to be replaced; one left over
  // would shift the place without any error.
  AcRecord ceres = sstest::MakeAc(true, "Ceres", 1);
  ceres.semiMajorAxis = 2.766619;
  ceres.eccentricity = 0.0786358;
  ceres.inclination = 10.5868;
  ceres.node = 80.26644;
  ceres.argPerihelion = 73.53163;
  ceres.epoch = 2459800.5;
  ceres.meanAnomaly = 334.32717;
  ceres.h = 3.33f;
  ceres.g = 0.12f;
  // With the Sun first, as the chart has it: the library reads the Earth
  // from the file kind of its last planet computation.
  Request r = Sun(Jd(2026, 12, 15), Jd(2026, 12, 15, 12), "1", 3);
  r.asteroid = true;
  r.asteroidObject = {ceres, QStringLiteral("(1) Ceres")};
  r.j2000 = false;
  r.decimals = 0;  // seconds with two decimals
  const Result result = Compute(r, MakeContext());
  // Half a day by one day is 0.5 step, which rounds to the even 0 and gives one row for each body.
  // Header and row of the Sun come first, so Ceres is in row 3.
  ASSERT_EQ(result.rows.size(), 4u) << Texts().join(" | ").toStdString();
  const Row& row = result.rows[3];
  // A rise or set text ends after its minutes; `mid(6, 2)` is then empty and counts as 0 seconds,
  // so one reader serves all three columns.
  auto minutes = [](const QString& t) { return t.mid(0, 2).toInt() * 60 + t.mid(3, 2).toInt() + t.mid(6, 2).toInt() / 60.0; };
  EXPECT_NEAR(minutes(row.cells[6]), 17 * 60 + 22 + 1 / 60.0, 1) << row.cells[6].toStdString();
  EXPECT_NEAR(minutes(row.cells[7]), 1 * 60 + 55 + 38 / 60.0, 1) << row.cells[7].toStdString();
  EXPECT_NEAR(minutes(row.cells[8]), 10 * 60 + 24 + 28 / 60.0, 1) << row.cells[8].toStdString();
  // Reads the seconds with their two decimals, `10.82` from character 6. The declination has the
  // same layout once its sign is cut off. The limits below match: 0.2 s of time is 3" of arc.
  auto seconds = [](const QString& t) { return t.mid(0, 2).toDouble() * 3600 + t.mid(3, 2).toDouble() * 60 + t.mid(6, 5).toDouble(); };
  EXPECT_NEAR(seconds(row.cells[1]), 7 * 3600 + 40 * 60 + 10.82, 0.2) << row.cells[1].toStdString();
  EXPECT_NEAR(seconds(row.cells[2].mid(1)), 27 * 3600 + 22 * 60 + 13.5, 3) << row.cells[2].toStdString();
}

// Seen from the site, the near Moon is displaced by its parallax, so the places change. The events
// must not, because they allow for the parallax whichever form the rows show.
TEST_F(EphemerisTableTest, TheMoonsTopocentricRowsMoveButItsEventsDoNot) {
  Request r = Sun(Jd(2005, 3, 1), Jd(2005, 3, 1, 12), "6", 2);
  r.bodies = {};
  r.bodies[9] = true;
  const Result geo = Compute(r, MakeContext());
  r.topocentric = true;
  const Result topo = Compute(r, MakeContext());
  ASSERT_EQ(geo.rows.size(), topo.rows.size());
  for (size_t i = 1; i < geo.rows.size(); ++i) {
    EXPECT_NE(geo.rows[i].cells[2], topo.rows[i].cells[2]);
    for (int c = 6; c <= 8; ++c) EXPECT_EQ(geo.rows[i].cells[static_cast<size_t>(c)], topo.rows[i].cells[static_cast<size_t>(c)]);
  }
  // The sign is applied at the end, to the sum, so that a text such as `-00°12'` does not lose it.
  auto degrees = [](const QString& t) {
    const double v = t.mid(1, 2).toDouble() + t.mid(4, 2).toDouble() / 60 + t.mid(7, 4).toDouble() / 3600;
    return t.startsWith(QLatin1Char('-')) ? -v : v;
  };
  const double shift = std::fabs(degrees(geo.rows[1].cells[2]) - degrees(topo.rows[1].cells[2]));
  // The Moon's parallax is about 1° at the horizon and less higher up, so the shift in declination
  // must stay below that order, yet be clearly more than rounding.
  EXPECT_GT(shift, 0.05);
  EXPECT_LT(shift, 1.1);
}

TEST_F(EphemerisTableTest, CircumpolarAndNeverRisingSun) {
  // At 80° north the Sun stays up when its declination exceeds 10° and stays down below -10°; at
  // the solstices it stands near +23.4° and -23.4°. The site must be set before the context copies
  // it.
  SiteDate::Site().latitude = 80 * kPi / 180;
  struct Case {
    const char* name;
    int month;
    const char* transit;  // nullptr: the dashes
  };
  const Case cases[] = {{"midnight sun", 6, "shown"}, {"polar night", 12, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Compute(Sun(Jd(2000, c.month, 20), Jd(2000, c.month, 21), "1", 3), MakeContext());
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[1].cells[6], QStringLiteral("-     "));
    EXPECT_EQ(r.rows[1].cells[8], QStringLiteral("-     "));
    // A Sun that does not set still crosses the meridian, so its transit has a time; in the polar
    // night all three events are dashes.
    if (c.transit)
      EXPECT_TRUE(r.rows[1].cells[7].contains(QLatin1Char('h')));
    else
      EXPECT_EQ(r.rows[1].cells[7], QStringLiteral("-        "));
  }
}

TEST_F(EphemerisTableTest, ALibraryFailureKeepsTheRowsWrittenBefore) {
  Library failing = DefaultLibrary();
  int calls = 0;
  // A copy of the real function, taken before the member is replaced. Calling `failing.planets`
  // from inside the replacement would call itself without end.
  const auto real = failing.planets;
  // Sun: 1 place of the row + 3 for its day; Moon: 1 + 3 + 3 for its tests.
  failing.planets = [&](auto... args) { return ++calls >= 12 ? int16_t{-1} : real(args...); };
  // Half a day gives one row for each body, on which the count of calls rests: 4 for the Sun and 7
  // for the Moon make 11, so call 12 is Mercury's first.
  Request r = Sun(Jd(2005, 3, 1), Jd(2005, 3, 1, 12), "1", 3);
  r.bodies[9] = r.bodies[1] = true;
  const Result result = Compute(r, MakeContext(), failing);
  EXPECT_EQ(result.outcome, Outcome::Stopped);
  // Two rows each for the Sun and the Moon, then Mercury's header: it is written before its first
  // place is computed and stays after the stop.
  ASSERT_EQ(result.rows.size(), 5u);
  EXPECT_EQ(result.rows[4].cells[1], QStringLiteral("Mercury"));
  EXPECT_TRUE(result.rows[4].header);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, TwoMessages(830, 831, -1));
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
}

// The request carries no object record, as the replaced `minorBody` ignores its arguments. The -1
// it returns must appear in the box as well, with a first message that depends on the kind of
// body.
TEST_F(EphemerisTableTest, AsteroidAndCometFailuresHaveTheirOwnMessages) {
  for (int body : {kAsteroid, kComet}) {
    sink.boxes.clear();
    Library failing = DefaultLibrary();
    failing.minorBody = [](auto...) { return int16_t{-1}; };
    Request r = Sun(Jd(2005, 3, 1), Jd(2005, 3, 2), "1", 3);
    r.bodies = {};
    (body == kAsteroid ? r.asteroid : r.comet) = true;
    const Result result = Compute(r, MakeContext(), failing);
    EXPECT_EQ(result.outcome, Outcome::Stopped);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, TwoMessages(body == kAsteroid ? 865 : 866, 831, -1));
  }
}

TEST_F(EphemerisTableTest, ADateRangeBeyondTheFileStopsWithTheRowsBefore) {
  // The years are accepted, but the file ends on 2010-01-20.
  const Result r = Compute(Sun(Jd(2009, 12, 30), Jd(2010, 1, 25), "1", 3), MakeContext());
  EXPECT_EQ(r.outcome, Outcome::Refused);  // 2010 lies outside 1987 .. 2009
  sink.boxes.clear();
  Context c = MakeContext();
  // Widens the accepted years by hand so that the request passes the year check and runs into the
  // end of the file while computing.
  c.lastYear = 2010;
  const Result stopped = Compute(Sun(Jd(2010, 1, 10), Jd(2010, 1, 30), "1", 3), c);
  EXPECT_EQ(stopped.outcome, Outcome::Stopped);
  // The full range of 20 days would give 21 rows and a header, 22 in all. A count between the two
  // limits proves that some rows were kept and the last ones were not reached.
  EXPECT_GT(stopped.rows.size(), 2u);
  EXPECT_LT(stopped.rows.size(), 22u);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, TwoMessages(830, 831, -1));
}

// Meeus, Astronomical Algorithms, 2nd ed., example 15.a: Venus seen from
// Boston (42°20' N, 71°05' W) on 1988 March 20 rises at 12h25m UT and sets
// at 2h55m UT.
TEST_F(EphemerisTableTest, VenusFromBostonAsInTheTextbook) {
  // Longitude is positive to the west, so Boston's 71°05' W goes in without a minus. The zone of
  // -5 h must leave no trace, since the request stays in UT.
  SiteDate::Site() = ObservingSite{(42 + 20.0 / 60) * kPi / 180, (71 + 5.0 / 60) * kPi / 180, 0, 0, -5};
  Request r = Sun(Jd(1988, 3, 20), Jd(1988, 3, 20, 12), "1", 3);
  r.bodies = {};
  r.bodies[2] = true;
  const Result result = Compute(r, MakeContext());
  ASSERT_EQ(result.rows.size(), 2u);
  auto minutes = [](const QString& t) { return t.mid(0, 2).toInt() * 60 + t.mid(3, 2).toInt(); };
  // The set at 2h55m comes before the rise at 12h25m: both are events of the same UT date, not of
  // one pass over the sky.
  EXPECT_NEAR(minutes(result.rows[1].cells[6]), 12 * 60 + 25, 1);
  EXPECT_NEAR(minutes(result.rows[1].cells[8]), 2 * 60 + 55, 1);
}

// Almanac convention: the Moon rises or sets when its upper limb, raised by
// 34' of refraction, touches the horizon as seen from the site, so the
// topocentric centre stands at -(34' + semi-diameter), about -0.83°. A
// parallax counted twice shows the rise some minutes late and the set early,
// and hour angles taken from J2000 places put the events a minute or more off
// in 2026; the table here shows J2000 places.
TEST_F(EphemerisTableTest, MoonriseAndMoonsetFollowTheAlmanacConvention) {
  // December 2026 lies outside the default file's years, and the site and range used further down
  // are those of this file.
  UseEphemeris(1);
  const ObservingSite site = SiteDate::Site();
  for (int day : {5, 15, 25}) {
    SCOPED_TRACE(day);
    Request r = Sun(Jd(2026, 12, day), Jd(2026, 12, day, 12), "1", 3);
    r.bodies = {};
    r.bodies[9] = true;
    const Result result = Compute(r, MakeContext());
    ASSERT_EQ(result.rows.size(), 2u);
    // Checks the cells backwards: the printed minute is turned into a Julian day, the Moon's
    // altitude is computed for it, and that must be the altitude of a rise or set.
    for (int c : {6, 8}) {
      const QString t = result.rows[1].cells[static_cast<size_t>(c)];
      if (t.startsWith(QLatin1Char('-'))) continue;  // no event that day
      const double jd = Jd(2026, 12, day, t.mid(0, 2).toInt(), t.mid(3, 2).toInt());
      // The library fills one entry for each of ten bodies; index 9 is the Moon.
      double ra[10], dec[10], lit[10], dia[10], mag[10], dist[10];
      int16_t message = 0;
      ASSERT_EQ(EphemerisBdLEquatorial(1, Solsys::EphemerisRange().firstJd, Solsys::EphemerisRange().lastJd, -1, jd,
                                       QFile::encodeName(Solsys::EphemerisPath()).constData(), 0, ra, dec, lit, dia,
                                       mag, dist, &message),
                0);
      ChartDate at{};
      JulianDay2Date(jd, 1, &at);
      const double lst = SideralTime(&at, &site);
      double tra = 0, tdec = 0, az = 0, alt = 0;
      // The library's place is seen from the Earth's centre, so it is moved to the site before the
      // altitude is taken, with the same sidereal time in both calls.
      Parallax(&site, dist[9], lst, ra[9], dec[9], &tra, &tdec);
      Equa2Horiz(tra, tdec, lst, &site, &az, &alt);
      // `dia` is a diameter in radians, and times 90 / `kPi` it becomes the semi-diameter in
      // degrees. A Moon of 0.00904 rad gives 0.259°, with 0.567° of refraction -0.826°, or -0.0144
      // rad.
      const double expected = -(34.0 / 60 + dia[9] * 90 / kPi) * kPi / 180;
      // The Moon's altitude changes by at most 0.0033 rad in a minute here.
      EXPECT_NEAR(alt, expected, 0.0045) << "column " << c << " " << t.toStdString();
    }
  }
}

}  // namespace
