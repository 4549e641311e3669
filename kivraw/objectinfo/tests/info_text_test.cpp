/*
 * Checks the texts shown for an identified object, from single angles and numbers up to the whole
 * content that BuildObjectInfo assembles from its inputs and a library. The object's kind and
 * source choose the branch, and lambdas placed in the FakeLibrary fill the records that a
 * catalogue look-up would return; a catalogue lambda set to nullptr makes that look-up fail. The
 * first of the content lines is the rise, transit and set line, so the tests compare from mid(1)
 * on. The Pollux test differs in that it checks the astronomical results against outside reference
 * values.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

#include "chart/Solsys.h"
#include "helvo.h"
#include "chart/ViewState.h"
#include "objectinfo/Identify.h"
#include "objectinfo/InfoFormat.h"
#include "objectinfo/InfoText.h"
#include "objectinfo/tests/InfoTestSupport.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"

namespace {

using infotest::FakeLibrary;
using infotest::Inputs;
using infotest::Object;

// Expected texts come from the same table as the actual ones, so the tests check which message is
// chosen and not how it is worded.
QString M(int n) { return Messages::Text(n); }

// ---- texts of angles and times ------------------------------------------------

struct AngleCase {
  const char* name;
  // Carries the minus of an angle between -1 and 0 degrees, which an integer 0 cannot hold;
  // degrees such as -5 bring their own sign.
  int16_t minusZero;
  int degrees, minutes;
  double seconds;
  bool azimuth;
  const char* text;
};
// Seconds are rounded to whole ones before the sign and degrees are written, and the carry goes
// away from zero: -7° 59' 59.7" becomes -08° 00' 00". An azimuth that carries to 360° starts again
// at 0.
TEST(InfoFormat, HorizontalAnglesCarryAndSign) {
  const AngleCase cases[] = {
      {"minus zero degrees", 1, 0, 12, 30, false, "-00° 12' 30\""},
      {"plus zero degrees has no sign", 0, 0, 12, 30, false, "00° 12' 30\""},
      {"above one degree", 0, 5, 3, 0, false, "+05° 03' 00\""},
      {"negative degrees bring their minus", 0, -5, 3, 0, false, "-05° 03' 00\""},
      {"59.6 s carries into the minutes", 0, 12, 3, 59.6, false, "+12° 04' 00\""},
      {"minus zero carries to -1 degree", 1, 0, 59, 59.6, false, "-01° 00' 00\""},
      {"negative degrees carry south", 0, -7, 59, 59.7, false, "-08° 00' 00\""},
      {"azimuth of 360 degrees is 0", 0, 359, 59, 59.7, true, "00° 00' 00\""},
  };
  for (const AngleCase& c : cases) {
    EXPECT_EQ(Info::HorizontalAngleText(c.minusZero, c.degrees, c.minutes, c.seconds, c.azimuth),
              QString::fromUtf8(c.text))
        << c.name;
  }
}

TEST(InfoFormat, HourAngle) {
  // Hour angles are in radians, with 12 hours equal to pi.
  const double hour = M_PI / 12.0;
  struct {
    const char* name;
    double angle;
    const char* text;
  } cases[] = {
      {"11h 59m 59.7s rounds to 12 h", (11 + 59 / 60.0 + 59.7 / 3600.0) * hour, "+12h 00m 00s"},
      {"exactly 0 is +", 0.0, "+00h 00m 00s"},
      {"west of the meridian", -1.5 * hour, "-01h 30m 00s"},
      {"a full turn is brought back", 2 * M_PI + hour, "+01h 00m 00s"},
  };
  // Whole turns are removed, so 2 pi plus one hour gives +01h. Rounding comes after that: 11h 59m
  // 59.7s stays positive as +12h.
  for (const auto& c : cases) EXPECT_EQ(Info::HourAngleText(c.angle), QString::fromLatin1(c.text)) << c.name;
}

// 59.996 s is 60.00 at two decimals, so the carry must run on through minutes and hours; at 23h
// 59m it wraps to 00h. In the declination the first argument is the minus-zero flag, and -0° 59'
// 59.996" has to keep its sign when it becomes -01°.
TEST(InfoFormat, HighPrecisionSecondsCarry) {
  EXPECT_EQ(Info::RaTextHp(5, 33, 59.996f), "05h 34m 00.00s");
  EXPECT_EQ(Info::RaTextHp(23, 59, 59.996f), "00h 00m 00.00s");
  EXPECT_EQ(Info::RaTextHp(5, 34, 31.94f), "05h 34m 31.94s");
  EXPECT_EQ(Info::DecTextHp(1, 0, 30, 0.0f), QString::fromUtf8("-00° 30' 00.00\""));
  EXPECT_EQ(Info::DecTextHp(0, 0, 30, 0.0f), QString::fromUtf8("00° 30' 00.00\""));
  EXPECT_EQ(Info::DecTextHp(0, 12, 3, 4.5f), QString::fromUtf8("+12° 03' 04.50\""));
  EXPECT_EQ(Info::DecTextHp(0, -5, 10, 0.0f), QString::fromUtf8("-05° 10' 00.00\""));
  EXPECT_EQ(Info::DecTextHp(1, 0, 59, 59.996f), QString::fromUtf8("-01° 00' 00.00\""));
}

TEST(InfoFormat, NumbersFollowTheLocale) {
  {
    // The inner braces end the French scope before the English one begins, so that the two do not
    // overlap.
    infotest::LocaleScope french(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Info::FixedNumber(0.35, 2), "0,35");
    EXPECT_EQ(Info::GeneralNumber(-1.5f), "-1,5");
    EXPECT_EQ(Info::RaTextHp(5, 34, 31.94f), "05h 34m 31,94s");
    EXPECT_EQ(Info::FixedNumber(12345.5, 1), "12345,5");  // no grouping
  }
  infotest::LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(Info::FixedNumber(0.35, 2), "0.35");
  // GeneralNumber writes only the decimals that are needed: 1998.25 keeps both, while 0.0 is a
  // bare "0".
  EXPECT_EQ(Info::GeneralNumber(1998.25f), "1998.25");
  EXPECT_EQ(Info::GeneralNumber(0.0f), "0");
}

// More than 30 s rounds up and exactly 30 s stays, so 5:12:31 gives 05h13m and 5:12:30 gives
// 05h12m. The last minute of the day is the exception: 23:59:50 stays 23h59m, since rounding up
// would show a time of the next day.
TEST(InfoFormat, TimeOfDayRoundsToTheMinute) {
  struct {
    int h, m;
    double s;
    const char* text;
  } cases[] = {{5, 12, 31, "05h13m"}, {5, 12, 30, "05h12m"}, {10, 59, 45, "11h00m"},
               {23, 59, 45, "23h59m"}, {23, 59, 50, "23h59m"}, {0, 0, 0, "00h00m"}};
  for (const auto& c : cases) {
    // The function takes the time as an angle, 24 hours being a full turn of 2 pi.
    const double angle = (c.h + c.m / 60.0 + c.s / 3600.0) * M_PI / 12.0;
    EXPECT_EQ(Info::TimeOfDayText(angle), QString::fromLatin1(c.text)) << c.h << ":" << c.m << ":" << c.s;
  }
}

// ---- the frame ------------------------------------------------------------------

class InfoTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    // Numbers in the texts use the default locale, so it is fixed here; otherwise the expected
    // "3.2" would depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // GoogleTest builds a new fixture for each test, so lambdas and recorded calls do not carry over
  // from one test to another.
  FakeLibrary lib;
};

TEST_F(InfoTextTest, KindTexts) {
  struct {
    const char* name;
    int16_t kind, source, size2;
    int message;
  } cases[] = {
      {"star", 0, 1, 0, 20},          {"GSC non-stellar", 0, 2, 1, 161}, {"GSC star", 0, 2, 0, 20},
      {"binary star", 2, 1, 0, 22},   {"unknown", 21, 6, 0, 41},        {"solar system", 22, 7, 0, 395},
  };
  for (const auto& c : cases) {
    DrawnObject o = Object(c.kind, c.source, "X");
    // For source 2 the kind is not enough: size2 of 1 turns the star text, message 20, into 161.
    o.size2 = c.size2;
    EXPECT_EQ(Info::BuildObjectInfo(Inputs(o), lib).object, M(c.message)) << c.name;
  }
  // An unknown kind gives an empty box, not a crash.
  EXPECT_EQ(Info::BuildObjectInfo(Inputs(Object(99, 99, "X")), lib).object, QString());
}

TEST_F(InfoTextTest, NamesBySource) {
  // The first four characters of a GSC name are the plate. Four blanks give message 160 as the
  // name, and a filled plate such as "0A1B" is cut off before the number is shown.
  Info::InfoInputs in = Inputs(Object(0, 2, "    12/345"));
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, M(160)) << "GSC without plate";
  in.object = Object(0, 2, "0A1B 12/345");
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, "GSC 12/345");
  // The name field of source 3 holds magnitudes instead of a designation, so a fixed message
  // stands in the name box.
  in.object = Object(0, 3, "B=12.1   R=11.0");
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, M(332));
  in.object = Object(5, 8, "");
  in.object.position = 1;
  // The object's position indexes this table from 0, so 1 is Eros. A number above 0 is put in
  // brackets before the name; 0 leaves the name alone, as for the comet.
  in.acTable = {{0, "Ceres?"}, {433, "Eros"}, {0, "C/2020 F3"}};
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, "(433) Eros");
  in.object.position = 2;
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, "C/2020 F3");
  in.object.position = 7;  // outside the table: empty, no crash
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, QString());
  in.object = Object(0, 15, "31234");
  in.object.positionAngle = -1;
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).name, M(5705) + "31234");
}

TEST_F(InfoTextTest, CoordinatesPrecisionAndCaptions) {
  // 05h 34m 31.94s, +22° 00' 52"
  const float ra = static_cast<float>((5 + 34 / 60.0 + 31.94 / 3600.0) * M_PI / 12.0);
  const float dec = static_cast<float>((22 + 52 / 3600.0) * M_PI / 180.0);
  Info::InfoInputs in = Inputs(Object(0, 1, "SAO 77168", ra, dec));
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.ra, "05h 34m 32s");
  EXPECT_EQ(c.dec, QString::fromUtf8("+22° 00' 52\""));
  EXPECT_EQ(c.raCaption, M(138));
  // Source 4 shows hundredths of a second where source 1 rounds to whole seconds: the same place
  // changes from 32s to 31.94s.
  in.object.source = 4;
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.ra, "05h 34m 31.94s");
  in.object = Object(22, 7, "", ra, dec);
  // For a solar-system object this flag alone switches the captions, 413 and 414 when set and 411
  // for the right ascension when not.
  in.solsysTopo = 1;
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.raCaption, M(413));
  EXPECT_EQ(c.deCaption, M(414));
  in.solsysTopo = 0;
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).raCaption, M(411));
  // The library's 59.996 s shows as the next minute.
  lib.raSecondsHp = 59.996f;
  in.object = Object(0, 4, "1-2-3", ra, dec);
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).ra.right(6), "00.00s");
}

TEST_F(InfoTextTest, MagnitudeAndSpectralType) {
  DrawnObject sun = Object(22, 7, "");
  // For a solar-system object size1 is the body number; the fake library turns 0 into "Body0".
  sun.size1 = 0;
  // -1000 stands for an unknown magnitude: the box is disabled and left empty, and the number
  // itself must not appear.
  sun.magnitude = -1000;
  Info::InfoContent c = Info::BuildObjectInfo(Inputs(sun), lib);
  EXPECT_FALSE(c.magnitudeEnabled);
  EXPECT_EQ(c.magnitude, QString());
  EXPECT_EQ(c.name, "Body0");
  EXPECT_FALSE(c.spectralVisible);
  DrawnObject star = Object(0, 1, "SAO 1");
  star.magnitude = 3.2f;
  // For a star the code field holds the letter of the spectral type; the box for it is hidden for
  // a solar-system body.
  star.code = 'K';
  c = Info::BuildObjectInfo(Inputs(star), lib);
  EXPECT_TRUE(c.magnitudeEnabled);
  EXPECT_EQ(c.magnitude, "3.2");
  EXPECT_TRUE(c.spectralVisible);
  EXPECT_EQ(c.spectralType, "K");
}

// A satellite identified after a star of magnitude 3.2 shows no magnitude.
TEST_F(InfoTextTest, SatelliteAfterAStarHasNoMagnitude) {
  // This fixture prepares no chart, so the test sets one up. With 1000 units to the plane unit
  // around (5000, 5000), the plane point (0.5, 0.5) lies at picture point (5500, 4500), as y runs
  // downwards.
  Global::ChartScale() = {};
  Global::ChartScale().Scale = 1000;
  Global::ChartScale().CentreX = 5000;
  Global::ChartScale().CentreY = 5000;
  Info::Candidates::Clear();
  Solsys::SolarSystemBodies() = {};
  Solsys::PlanetTrajectoryPoints().clear();
  Info::IdentifiedObject() = {};
  // Plants the magnitude of an earlier star in the global result; identification has to overwrite
  // it with -1000.
  Info::IdentifiedObject().object.magnitude = 3.2f;
  Param::Int(Param::Solsys_display) = 1;
  Param::Int(Param::Solsys_paths) = 1;
  Solsys::SatellitePoints() = {{0.1f, 0.2f, 0.5f, 0.5f, "Io", 1.5f, -0.5f}};
  ASSERT_EQ(Info::IdentifyObjectAt(5500, 4500), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.magnitude, -1000.0f);
  Info::InfoInputs in = Inputs(Info::IdentifiedObject().object);
  // The DeltaX and DeltaY lines are built from this list in the inputs, so it is filled apart from
  // the list used for picking.
  in.satellites = {{"Io", 1.5f, -0.5f}};
  const Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_FALSE(c.magnitudeEnabled);
  EXPECT_EQ(c.name, "Io");
  ASSERT_EQ(c.lines.size(), 3);
  EXPECT_EQ(c.lines[1], "DeltaX = 1.5");
  EXPECT_EQ(c.lines[2], "DeltaY = -0.5");
  // The same for a planet trajectory point.
  Info::IdentifiedObject().object.magnitude = 3.2f;
  // The trajectory point below lies at the same plane point, so the satellite has to go or the two
  // would compete for the pick.
  Solsys::SatellitePoints().clear();
  Solsys::PlanetTrajectoryPoints() = {{4, 2451545.0, 0.1f, 0.2f, 0.5f, 0.5f}};
  ASSERT_EQ(Info::IdentifyObjectAt(5500, 4500), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.magnitude, -1000.0f);
  // The list is global and this fixture does not clear it, so the point would otherwise remain for
  // later tests.
  Solsys::PlanetTrajectoryPoints().clear();
}

TEST_F(InfoTextTest, UserImagesAndTheMessierSecondLook) {
  QStringList asked;
  Info::InfoInputs in = Inputs(Object(8, 6, "NGC 224"));
  // For a deep-sky object the code is the Messier number. When no image is found under the
  // catalogue name, a second search is made for "M" with this number.
  in.object.code = 31;
  in.findUserImage = [&](const QString& n) {
    asked << n;
    return n == "M31";
  };
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(asked, QStringList({"NGC 224", "M31"}));
  EXPECT_TRUE(c.imageEnabled);
  // 2 stands for an image of the user, 1 for one of the atlas, as the atlas test shows, and 0 for
  // none.
  EXPECT_EQ(c.imageSource, 2);
  // GSC stars are not looked up.
  asked.clear();
  in.object = Object(0, 2, "    1/2");
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_FALSE(c.imageEnabled);
  EXPECT_EQ(c.imageSource, 0);
}

TEST_F(InfoTextTest, AtlasObject) {
  Info::InfoInputs in = Inputs(Object(8, 5, ""));
  // The look-up answers through output buffers and returns 0 on success. The first text becomes
  // the name, while the second, the third and the image name get lines of their own.
  lib.tavlo = [](char* d1, char* d2, char* d3, char* image, int16_t* messier, int16_t*) {
    std::strcpy(d1, "NGC 224");
    std::strcpy(d2, "UGC 454");
    std::strcpy(d3, "Andromeda");
    // Nine bytes are the eight letters and the terminating zero.
    std::memcpy(image, "ANDROMED", 9);
    *messier = 31;
    return int16_t(0);
  };
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.name, "NGC 224");
  EXPECT_TRUE(c.imageEnabled);
  EXPECT_EQ(c.imageSource, 1);
  ASSERT_TRUE(c.atlasRequest.has_value());
  EXPECT_EQ(c.atlasRequest->imageName, "ANDROMED");
  EXPECT_EQ(c.atlasRequest->objectName, "NGC 224");
  EXPECT_EQ(c.lines.mid(1), QStringList({M(339), "Messier 31", M(55) + ":\tUGC 454", M(56) + ":\tAndromeda",
                                          M(57) + ":\tANDROMED"}));
  // Named by the comment: neither "Other" nor "Comment" is repeated.
  lib.tavlo = [](char*, char*, char* d3, char*, int16_t*, int16_t*) {
    // With the first two texts left unfilled the third moves up to be the name, and the line that
    // would carry it is dropped.
    std::strcpy(d3, "Andromeda");
    return int16_t(0);
  };
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.name, "Andromeda");
  EXPECT_EQ(c.lines.mid(1), QStringList({M(339)}));
  EXPECT_FALSE(c.imageEnabled);
  // No exact match: message 162 with 5044, no name, no image.
  lib.tavlo = nullptr;
  c = Info::BuildObjectInfo(in, lib);
  // Failures are reported as pairs of message numbers, the general one first and its reason
  // second; the content is still returned with its remaining lines.
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].first, 162);
  EXPECT_EQ(c.messages[0].second, 5044);
  EXPECT_FALSE(c.nameEnabled);
  EXPECT_FALSE(c.imageEnabled);
  EXPECT_EQ(c.lines.mid(1), QStringList({M(339)}));
}

// ---- SAO, GSC, USNO ----------------------------------------------------------------

TEST_F(InfoTextTest, SaoLinesInOrder) {
  Info::InfoInputs in = Inputs(Object(0, 1, "SAO 252838"));
  lib.sao = [](SaoInfoRecord* r, char* name, int16_t*) {
    *r = {};
    // -1 means no Flamsteed number, so it is left out of the designation.
    r->flamsteed = -1;
    // Greek letters are counted from 0, so 0 is alpha and not a missing letter; with component 1
    // the designation becomes "alpha 1 Centauri".
    r->bayer = 0;
    r->bayerComponent = 1;
    r->constellation = 14;  // Centaurus
    r->luminosity = 15;     // "?"
    r->further[0] = 4;      // 4 light years
    r->variable = 1;
    r->multiple = 1;
    std::strcpy(name, "Rigil Kentaurus");
    return int16_t(0);
  };
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(lib.calls.filter("InfoSao"), QStringList({"InfoSao 252838"}));
  EXPECT_EQ(c.lines.mid(1), QStringList({"Rigil Kentaurus", "alpha 1 Centauri", M(243) + "Centaur", "Type ?",
                                          "4 ly", "Variable", "Multiple Star"}));
  // Without a constellation: no designation and no constellation line.
  lib.sao = [](SaoInfoRecord* r, char*, int16_t*) {
    *r = {};
    r->constellation = -1;
    // Letter and number are both present here, to show that without a constellation they are not
    // enough for a designation.
    r->bayer = 2;
    r->flamsteed = 58;
    r->luminosity = 12;
    return int16_t(0);
  };
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).lines.mid(1), QStringList({"Type V"}));
  // Flamsteed 0 of an older information file: no "0 Tauri" line.
  lib.sao = [](SaoInfoRecord* r, char*, int16_t*) {
    *r = {};
    r->flamsteed = 0;
    // With the letter absent too, a Flamsteed number of 0 is the only thing that could start a
    // designation, and it must not.
    r->bayer = -1;
    r->bayerComponent = -1;
    r->constellation = 77;  // Taurus
    r->luminosity = 12;
    return int16_t(0);
  };
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).lines.mid(1), QStringList({M(243) + "Bull", "Type V"}));
  // The information file missing: 80 with 78, no lines.
  lib.sao = nullptr;
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.lines.size(), 1);
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].first, 80);
  EXPECT_EQ(c.messages[0].second, 78);
}

TEST_F(InfoTextTest, GscAndUsnoLines) {
  DrawnObject gsc = Object(0, 2, "0A1B 12/345");
  // GSC objects reuse general fields: positionAngle and position hold hundredths, so 35 is shown
  // as 0.35" and 12 as 0.12.
  gsc.positionAngle = 35;
  gsc.position = 12;
  Info::InfoContent c = Info::BuildObjectInfo(Inputs(gsc), lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({M(879) + "0.35\"", M(880) + "0.12", M(881) + "0A1B"}));
  {
    infotest::LocaleScope french(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Info::BuildObjectInfo(Inputs(gsc), lib).lines[1], M(879) + "0,35\"");
  }
  gsc = Object(0, 2, "    12/345");
  // -1 in both fields drops their lines and the blank plate drops the third, which leaves the rise
  // line alone.
  gsc.positionAngle = -1;
  gsc.position = -1;
  EXPECT_EQ(Info::BuildObjectInfo(Inputs(gsc), lib).lines.size(), 1);
  // The magnitudes of source 3 go into a line of the details, because the name box shows message
  // 332 in their place.
  c = Info::BuildObjectInfo(Inputs(Object(0, 3, "B=12.1   R=11.0")), lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({"B=12.1   R=11.0"}));
}

// ---- Tycho-2 -------------------------------------------------------------------------

Tycho2Record AllAbsent() {
  // Builds a record with its optional values marked absent, so that a test sets just those it
  // wants to see. The marker depends on the field: -1 where a real value cannot be negative, and
  // -1000 for proper motions, magnitudes and the correlation, where -1 could be real.
  Tycho2Record r{};
  r.epochRa = r.epochDec = r.fitRa = r.fitDec = -1;
  r.seRa = r.seDec = -1;
  r.pmRa = r.pmDec = -1000;
  r.sePmRa = r.sePmDec = r.fitPmRa = r.fitPmDec = -1;
  r.observedEpochRa = r.observedEpochDec = r.seObservedRa = r.seObservedDec = -1;
  r.vt = r.bt = -1000;
  r.seBt = r.seVt = -1;
  r.positions = r.proximity = -1;
  r.tycho1 = 7;
  // Three blanks and the terminator mean that there is no CCDM; zero bytes instead count as a
  // value and give a line.
  std::memcpy(r.ccdm, "   ", 4);
  r.positionType = 9;
  r.correlation = -1000;
  r.hip = -1;
  return r;
}

TEST_F(InfoTextTest, Tycho2Lines) {
  DrawnObject o = Object(0, 4, "4742-1103-1");
  lib.tycho2 = [](Tycho2Record* r, int16_t*) {
    *r = AllAbsent();
    return int16_t(0);
  };
  Info::InfoContent c = Info::BuildObjectInfo(Inputs(o), lib);
  // The name is split at its hyphens into the three numbers that the library call takes.
  EXPECT_EQ(lib.calls.filter("InfoTycho2"), QStringList({"InfoTycho2 4742 1103 1"}));
  EXPECT_EQ(c.name, M(701) + "4742-1103-1");
  ASSERT_EQ(c.lines.size(), 6) << "the rise line and five";
  EXPECT_EQ(c.lines[1], M(713));
  EXPECT_TRUE(c.lines[2].startsWith(M(721)));
  EXPECT_TRUE(c.lines[5].startsWith(M(724)));
  // s.e. -1 hidden and 0 shown; flag 3 an empty line; CCDM of NULs a line.
  o.code = 3;
  lib.tycho2 = [](Tycho2Record* r, int16_t*) {
    *r = AllAbsent();
    // A standard error of 0 is a real value and is printed, while the -1 next to it hides its
    // line, message 728.
    r->sePmRa = 0;
    r->sePmDec = -1;
    std::memset(r->ccdm, 0, 4);
    r->tycho1 = 1;
    r->positionType = 1;
    return int16_t(0);
  };
  c = Info::BuildObjectInfo(Inputs(o), lib);
  EXPECT_EQ(c.lines[1], QString());
  EXPECT_EQ(c.lines[2], M(727) + "0" + M(718));
  EXPECT_TRUE(c.lines.contains(M(744)));
  EXPECT_TRUE(c.lines.contains(M(742)));
  EXPECT_TRUE(c.lines.contains(M(750)));
  EXPECT_FALSE(c.lines.join("|").contains(M(728)));
  // A library failure and a wrong identifier: 710 with the message, no lines.
  lib.tycho2 = nullptr;
  c = Info::BuildObjectInfo(Inputs(o), lib);
  EXPECT_EQ(c.lines.size(), 1);
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].second, 709);
  // The earlier look-ups are dropped from the record, so the empty filter below speaks for the
  // next call alone.
  lib.calls.clear();
  // The middle part is not a number: the identifier is refused before the library is asked, and
  // 711 gives the reason in place of 709.
  c = Info::BuildObjectInfo(Inputs(Object(0, 4, "4742-x-1")), lib);
  EXPECT_TRUE(lib.calls.filter("InfoTycho2").isEmpty());
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].first, 710);
  EXPECT_EQ(c.messages[0].second, 711);
}

// ---- deep sky ------------------------------------------------------------------------

TEST_F(InfoTextTest, DeepSkyLines) {
  // Constellations are counted from 0, so 0 is Andromeda and gets its line. The sizes are in arc
  // minutes and the position angle in whole degrees.
  lib.deepSky = [](int16_t* messier, int16_t* ugc, int16_t* con, float* s1, float* s2, int16_t* pa, char* d,
                   int16_t*) {
    *messier = 31;
    *ugc = 454;
    *con = 0;  // Andromeda
    *s1 = 190;
    *s2 = 60;
    *pa = 35;
    std::strcpy(d, "Andromeda Galaxy");
    return int16_t(0);
  };
  Info::InfoContent c = Info::BuildObjectInfo(Inputs(Object(8, 6, "NGC 224")), lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({"Messier 31", M(243) + "Andromeda", M(68) + "454", M(247) + "190' x 60'",
                                          M(249) + QString::fromUtf8("35°"), M(250) + "\r\n  Andromeda Galaxy"}));
  // A failed look-up drops the catalogue lines altogether; the rise line stays and the pair 242
  // with 957 says why.
  lib.deepSky = nullptr;
  c = Info::BuildObjectInfo(Inputs(Object(8, 6, "NGC 224")), lib);
  EXPECT_EQ(c.lines.size(), 1);
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].first, 242);
  EXPECT_EQ(c.messages[0].second, 957);
}

TEST_F(InfoTextTest, SizeAndInclinationTable) {
  // An angle needs more than a first size: with the second at -1 it is hidden even when given as
  // 45. A second size of exactly 0 is not printed but still lets the angle through, and an angle
  // of 0 counts as present. With no size at all the angle stands alone.
  struct {
    const char* name;
    float s1, s2;
    int16_t angle;
    QStringList lines;
  } cases[] = {
      {"first only: never an inclination", 2.5f, -1, 45, {M(247) + "2.5'"}},
      {"both", 2.5f, 1.2f, 45, {M(247) + "2.5' x 1.2'", M(249) + QString::fromUtf8("45°")}},
      {"second exactly 0", 2.5f, 0, 0, {M(247) + "2.5'", M(249) + QString::fromUtf8("0°")}},
      {"second only", -1, 1.2f, -1, {M(247) + "1.2'"}},
      {"none, with an angle", -1, -1, 10, {M(249) + QString::fromUtf8("10°")}},
      {"none", -1, -1, -1, {}},
  };
  for (const auto& c : cases) {
    lib.deepSky = [&c](int16_t* messier, int16_t* ugc, int16_t* con, float* s1, float* s2, int16_t* pa, char*,
                       int16_t*) {
      *messier = -1;
      *ugc = 0;
      *con = 0;
      *s1 = c.s1;
      *s2 = c.s2;
      *pa = c.angle;
      return int16_t(0);
    };
    // Two lines are skipped, the rise line and the constellation line that index 0 produces; the
    // Messier number of -1 and the UGC number of 0 give none.
    const QStringList lines = Info::BuildObjectInfo(Inputs(Object(8, 6, "X")), lib).lines.mid(2);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST_F(InfoTextTest, RngcicLines) {
  // The markers are mixed on purpose: the visual magnitude is given, while the photographic one
  // and the surface brightness are -1000 and must leave no line.
  lib.rngcic = [](int16_t* messier, int16_t* dreyer, int16_t* hp, int16_t* con, float* vm, float* pm, float* sb,
                  float* s1, float* s2, int16_t* pa, char* d, int32_t* pgc, char* ids, char* rem, char* same,
                  int16_t*) {
    *messier = -1;
    *dreyer = 1;
    *hp = 1;
    *con = 0;
    *vm = 3.4f;
    *pm = -1000;
    *sb = -1000;
    *s1 = 3;
    *s2 = -1;
    *pa = 20;
    // Clears the description, so no description line is expected.
    std::memset(d, 0, 9);
    *pgc = 0;
    // Identifiers and remarks lie at fixed offsets in their buffers. Writing at 15, 75 and 33
    // leaves the start and the places between empty, so the reader must skip empty places and not
    // stop at the first.
    std::strcpy(ids + 15, "UGC 454");
    std::strcpy(ids + 75, "MCG +07-02-016");
    std::strcpy(rem + 33, "In the halo");
    std::strcpy(same, "NGC 221");
    return int16_t(0);
  };
  const Info::InfoContent c = Info::BuildObjectInfo(Inputs(Object(8, 11, "NGC 224")), lib);
  // The angle of 20 is missing from the lines because the second size is -1, the same rule as in
  // the size table.
  EXPECT_EQ(c.lines.mid(1), QStringList({M(980), M(5477) + "3.4", M(243) + "Andromeda", M(975), M(5476),
                                          M(247) + "3'", M(978) + "NGC 221", M(976), "  UGC 454",
                                          "  MCG +07-02-016", M(977), "  In the halo"}));
}

// ---- solar system --------------------------------------------------------------------

// A Sun, Moon or planet shows the place the solar-system computation left
// for text (the frame Solsys_equinox_date names), not the chart's J2000 one;
// other objects keep their catalogue place.
TEST_F(InfoTextTest, BodyCoordinatesInTheTextFrame) {
  DrawnObject mars = Object(22, 7, "", 1.0f, 0.3f);
  // size1 also selects the slot in textRa and textDec, so the place is written to slot 4 below.
  mars.size1 = 4;
  Info::InfoInputs in = Inputs(mars);
  in.bodiesComputed = true;
  in.textRa[4] = Hms2R(4, 0, 0.0);
  // The sign is an argument of its own in Dms2R, so that an angle such as -0° 30' can be given.
  in.textDec[4] = Dms2R(-1, 10, 30, 0.0);
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.ra, "04h 00m 00.00s");
  EXPECT_EQ(c.dec, QStringLiteral("-10° 30' 00.00\""));
  // Before any solar-system computation the chart's place stays.
  in.bodiesComputed = false;
  c = Info::BuildObjectInfo(in, lib);
  // This is the chart's 1.0 radian: 3.81972 hours, or 3h 49m 10.99s.
  EXPECT_EQ(c.ra, "03h 49m 10.99s");
  in.bodiesComputed = true;
  in.object = Object(0, 4, "1-2-3", 1.0f, 0.3f);
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.ra, "03h 49m 10.99s");
}

// Seconds of a text "hh... mm... ss.ss..." (hours or degrees; the sign read
// from the text).
double Sexagesimal(const QString& text) {
  // The sign is captured apart from the digits, since "-00" read as a number would lose it.
  // Seconds are expected with a point, which the fixture's English locale provides. "-04h 59m 21s"
  // gives -17961.
  static const QRegularExpression parts(QStringLiteral("([-+]?)(\\d+)\\D+(\\d+)\\D+([\\d.]+)"));
  const QRegularExpressionMatch m = parts.match(text);
  // NAN fails every EXPECT_NEAR, so a text in an unexpected form cannot pass as a value.
  if (!m.hasMatch()) return NAN;
  const double value = m.captured(2).toDouble() * 3600 + m.captured(3).toDouble() * 60 + m.captured(4).toDouble();
  return m.captured(1) == "-" ? -value : value;
}

// Pollux (Hipparcos J2000 place, ESA 1997) on 2026-12-15 21:00 UT at the
// default site. Reference: python3-ephem 4.1.4 (Debian), pressure 0:
// alt +30°19'54.7", az 81°01'24.9", hour angle -4h59m21.65s.
TEST_F(InfoTextTest, PolluxAtTheDefaultSiteAsAnAlmanacGivesIt) {
  ObservingSite site{};
  site.latitude = Dms2R(0, 48, 50, 24);
  // Longitudes east of Greenwich are negative here, hence the sign of -1 for 2° 23' East; a
  // positive one would shift the sidereal time and with it the hour angle.
  site.longitude = Dms2R(-1, 2, 23, 0);
  site.altitude = 24;
  ChartDate ut{15, 12, 2026, 21, 0, 0, 0.0};
  const float ra = static_cast<float>(Hms2R(7, 45, 18.946)), dec = static_cast<float>(Dms2R(0, 28, 1, 34.32));
  const double lst = SideralTime(&ut, &site);
  const Info::HorizontalTexts t = Info::HorizontalInfo(ra, dec, Date2JulianDay(&ut), lst, site);
  // Altitude and azimuth are compared in arc seconds, but the hour angle below in seconds of time,
  // each of which is 15 arc seconds.
  EXPECT_NEAR(Sexagesimal(t.altitude), 30 * 3600 + 19 * 60 + 54.7, 5) << t.altitude.toStdString();
  EXPECT_NEAR(Sexagesimal(t.azimuth), 81 * 3600 + 1 * 60 + 24.9, 5) << t.azimuth.toStdString();
  EXPECT_NEAR(Sexagesimal(t.hourAngle), -(4 * 3600 + 59 * 60 + 21.65), 1) << t.hourAngle.toStdString();

  // The count-down tab's place goes with the local mean sidereal time: their
  // difference is the same hour angle (a Tycho-2 star shows 1/100 s).
  Info::InfoInputs in = Inputs(Object(0, 4, "1-2-3", ra, dec));
  in.site = site;
  in.date = ut;
  const Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.ra, "07h 45m 18.95s") << "the catalogue place stays in the details";
  // Turns the sidereal time from radians into seconds, 43200 to pi, and folds the difference into
  // half a day either side of 0. Without the fold it could be a whole day off the expected
  // negative hour angle.
  const double hourAngle = std::remainder(lst * 43200 / M_PI - Sexagesimal(c.circlesRa), 86400);
  EXPECT_NEAR(hourAngle, -(4 * 3600 + 59 * 60 + 21.65), 0.3) << c.circlesRa.toStdString();
}

TEST_F(InfoTextTest, BodyLines) {
  DrawnObject moon = Object(22, 7, "");
  moon.size1 = 9;
  Info::InfoInputs in = Inputs(moon);
  // Diameters are given in radians: 0.5254° is 31.524 arc minutes and is shown as 31.52'.
  in.diameter[9] = 0.5254 * M_PI / 180.0;
  in.illuminated[9] = 1.0;
  // Distances are given in astronomical units. For the Moon they are converted to kilometres,
  // 0.0025 giving 373995 km; the Sun and planet below keep the unit, with six decimals.
  in.distance[9] = 0.0025;
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({M(396) + "31.52'", M(397) + "100.00%", M(398) + "373995 km"}));
  DrawnObject sun = Object(22, 7, "");
  sun.size1 = 0;
  in.object = sun;
  // The Sun gets no line for the illuminated part, so just two lines are expected for it.
  in.diameter[0] = 0.5 * M_PI / 180.0;
  in.distance[0] = 0.98456;
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({M(396) + "30.00'", M(398) + "0.984560" + M(399)}));
  DrawnObject mars = Object(22, 7, "");
  mars.size1 = 4;
  in.object = mars;
  // Ten arc seconds are shown as 10.00", not as a fraction of an arc minute.
  in.diameter[4] = 10.0 / 3600.0 * M_PI / 180.0;
  in.illuminated[4] = 0.95;
  in.distance[4] = 1.5;
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({M(396) + "10.00\"", M(397) + "95.00%", M(398) + "1.500000" + M(399)}));
}

// The Julian day travels as text in the object's name and is parsed back for the date line. A
// Julian day begins at noon, so 2451545 is 12:00 and a fraction of .5 is midnight. Times are
// rounded to the minute: the fraction 0.00068866 is 59.5 s and gives 12:01:00.
TEST_F(InfoTextTest, TrajectoryPointDates) {
  struct {
    const char* name;
    const char* jd;
    const char* line;
  } cases[] = {
      {"J2000.0", "2451545", "01/01/2000 12:00:00"},
      {"59.5 s is the next minute", "2451545.00068866", "01/01/2000 12:01:00"},
      // 1000 January 1 (Julian calendar) is JD 2086307.5, five days later.
      {"a year below 1000 is not padded", "2086302.5", "27/12/999 00:00:00"},
  };
  for (const auto& c : cases) {
    DrawnObject o = Object(22, 10, c.jd);
    o.size1 = 4;
    const Info::InfoContent content = Info::BuildObjectInfo(Inputs(o), lib);
    ASSERT_EQ(content.lines.size(), 2) << c.name;
    EXPECT_EQ(content.lines[1], M(687) + QString::fromLatin1(c.line)) << c.name;
  }
  // A name that is not a number: no date line.
  EXPECT_EQ(Info::BuildObjectInfo(Inputs(Object(5, 9, "abc")), lib).lines.size(), 1);
  // Written with "." whatever the locale.
  infotest::LocaleScope french(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(Info::BuildObjectInfo(Inputs(Object(22, 10, "2451545.5")), lib).lines[1],
            M(687) + "02/01/2000 00:00:00");
}

// ---- UCAC ---------------------------------------------------------------------------

TEST_F(InfoTextTest, UcacLineCounts) {
  lib.ucacResult = 0;
  Info::InfoContent c = Info::BuildObjectInfo(Inputs(Object(0, 12, "1234567")), lib);
  EXPECT_EQ(lib.calls.filter("InfoUcac1"), QStringList({"InfoUcac1 1234567"}));
  // The 1 is the rise line, so the catalogue itself adds 11.
  EXPECT_EQ(c.lines.size(), 1 + 11);
  EXPECT_EQ(c.lines[3], M(5008) + "-1.5" + M(718));
  // This id decides how the UCAC2 lines are laid out: with -1 there are 21 and message 5704 stands
  // at index 3, with 0 there are 23 and 5686 stands there.
  lib.ucac2CatalogueId = -1;
  c = Info::BuildObjectInfo(Inputs(Object(0, 15, "42")), lib);
  EXPECT_EQ(c.lines.size(), 1 + 21);
  EXPECT_TRUE(c.lines[3].startsWith(M(5704)));
  EXPECT_TRUE(c.lines[6].startsWith(M(5706)));
  lib.ucac2CatalogueId = 0;
  c = Info::BuildObjectInfo(Inputs(Object(0, 15, "42")), lib);
  EXPECT_EQ(c.lines.size(), 1 + 23);
  EXPECT_TRUE(c.lines[3].startsWith(M(5686)));
  // A failed look-up is silent.
  lib.ucacResult = -1;
  // Unlike a failed SAO, Tycho-2 or deep-sky look-up, this one adds no message pair, so the rise
  // line is all that is left.
  c = Info::BuildObjectInfo(Inputs(Object(0, 15, "42")), lib);
  EXPECT_EQ(c.lines.size(), 1);
  EXPECT_TRUE(c.messages.empty());
  c = Info::BuildObjectInfo(Inputs(Object(0, 12, "1")), lib);
  EXPECT_EQ(c.lines.size(), 1);
  EXPECT_TRUE(c.messages.empty());
}

// ---- user catalogues --------------------------------------------------------------------

TEST_F(InfoTextTest, UserCatalogueObject) {
  DrawnObject o = Object(8, 14, "Gal 1");
  // User catalogue sizes are whole tenths of an arc minute, so 25 and 12 are shown as 2.5' x 1.2'.
  o.size1 = 25;
  o.size2 = 12;
  o.positionAngle = 45;
  // The index into the list of catalogues starts at 0, so 1 is the second file.
  o.userCatalogue = 1;
  // -1 marks an object of a text catalogue, for which the title is read; a position such as 120
  // belongs to a compiled one and is passed on to fetch its description.
  o.position = -1;
  Info::InfoInputs in = Inputs(o);
  // The second file named by Windows-1252 bytes on disk, as an older list
  // may name it: the library is given those bytes.
  in.loadUserCatalogues = [] {
    // Each entry pairs the name to show with the bytes to open the file by. They can differ, so
    // the bytes must not be rebuilt from the shown name.
    return std::optional(std::vector{Info::UserCatalogueFile{"/a/one.txt", "/a/one.txt"},
                                     Info::UserCatalogueFile{QString::fromUtf8("/b/t\u00E9.txt"), "/b/t\xE9.txt"}});
  };
  QByteArray asked;
  lib.catalogueInfo = [&asked](const char* path, char* title) {
    asked = path;
    std::strcpy(title, "My galaxies");
    return int16_t(0);
  };
  Info::InfoContent c = Info::BuildObjectInfo(in, lib);
  EXPECT_EQ(c.lines.mid(1), QStringList({M(5227), M(247) + "2.5' x 1.2'", M(249) + QString::fromUtf8("45°"),
                                          "Catalogue: My galaxies", M(5234) + QString::fromUtf8("/b/t\u00E9.txt")}));
  EXPECT_EQ(asked, QByteArray("/b/t\xE9.txt"));
  // A compiled object: the description block and the name.
  o.position = 120;
  // The inputs hold their own copy of the object, so the changed position has to be assigned
  // again.
  in.object = o;
  lib.compiled = [](const char*, int32_t, char* d, char* name) {
    std::strcpy(d, "Name: Gal 1\nSize: 2.5\n");
    std::strcpy(name, "UC Gal 1");
    return int16_t(0);
  };
  c = Info::BuildObjectInfo(in, lib);
  // Line feeds of the library become CR LF, and the closing one is removed so that the details do
  // not end in an empty line.
  EXPECT_EQ(c.lines.last(), "Name: Gal 1\r\nSize: 2.5");
  EXPECT_EQ(c.name, "UC Gal 1");
  EXPECT_TRUE(c.Details().endsWith("Size: 2.5"));
  lib.compiled = [](const char*, int32_t, char* d, char*) {
    // Just one closing line feed is removed: of these two the first survives as CR LF.
    std::strcpy(d, "Name: Gal 1\n\n");
    return int16_t(0);
  };
  c = Info::BuildObjectInfo(in, lib);
  EXPECT_TRUE(c.Details().endsWith("Name: Gal 1\r\n"));
  EXPECT_EQ(c.name, "Gal 1") << "an empty name keeps the frame's";
  // The list unreadable or the index beyond it: nothing after the sizes.
  in.loadUserCatalogues = [] { return std::optional<std::vector<Info::UserCatalogueFile>>(); };
  // The four lines are the rise line, message 5227, the size and the angle, none of which needs
  // the list of catalogues.
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).lines.size(), 4);
  in.object.userCatalogue = 5;
  in.loadUserCatalogues = [] {
    return std::optional(std::vector{Info::UserCatalogueFile{"/a/one.txt", "/a/one.txt"}});
  };
  EXPECT_EQ(Info::BuildObjectInfo(in, lib).lines.size(), 4);
}

// ---- rise, transit and set with a recording library ----------------------------------------

TEST_F(InfoTextTest, RiseSetTexts) {
  const double hour = M_PI / 12.0;
  Info::InfoInputs in = Inputs(Object(0, 1, "SAO 1"));
  // The status selects the form of the line: -1 gives message 889 without times, 1 gives the
  // transit alone, and 0 gives rise, transit and set.
  lib.riseStatus = -1;
  EXPECT_EQ(Info::RiseTransitSetLine(in, lib), M(889));
  lib.riseStatus = 1;
  lib.transit = (23 + 10 / 60.0) * hour;
  in.timeDisplayLocal = 1;
  in.site.timeZone = 2;
  EXPECT_EQ(Info::RiseTransitSetLine(in, lib), M(890) + "23h10m") << "circumpolar transits stay in UT";
  lib.riseStatus = 0;
  lib.rise = (23 + 10 / 60.0) * hour;
  lib.transit = 5 * hour;
  lib.set = 12 * hour;
  // The zone of 2 hours is added and the result wrapped at 24 hours: 23h10m becomes 01h10m, not
  // 25h10m. The message changes from 888 to 5195 along with the times.
  EXPECT_EQ(Info::RiseTransitSetLine(in, lib), M(5195) + "01h10m / 07h00m / 14h00m");
  in.timeDisplayLocal = 0;
  EXPECT_EQ(Info::RiseTransitSetLine(in, lib), M(888) + "23h10m / 05h00m / 12h00m");
  // The star is no solar-system body, and the recorded call shows -1 for it.
  EXPECT_TRUE(lib.calls.contains("RiseSet -1"));
  // A body whose ephemeris cannot be read: the line says so, no times.
  DrawnObject mars = Object(22, 7, "");
  mars.size1 = 4;
  in.object = mars;
  // The status is still 0 and the three times are still set, so the failed ephemeris by itself has
  // to keep them out of the line.
  lib.ephemerisResult = -1;
  EXPECT_EQ(Info::RiseTransitSetLine(in, lib), M(5950));
}

}  // namespace
