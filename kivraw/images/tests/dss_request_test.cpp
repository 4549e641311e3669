// The survey request texts, labels, the background test, the field taken
// from the chart and the FITS alignment.
#include <gtest/gtest.h>

#include <clocale>
#include <QLocale>

#include "helvo/helvo_angles.h"
#include "images/Dss.h"

namespace {

using Dss::ChartState;
using Dss::RequestValues;

// Checks the computing side of the survey request without any network: the texts sent to each
// server, the labels, the comparison of request with chart, the field limits and the alignment of
// a FITS plate. Requests start from this helper, which fixes the right ascension at 12 30 00, or
// from default values. MatchingChart turns a request into a chart that agrees with it, and the
// cases then change one thing at a time. Results are compared with literal texts and numbers, so a
// change of even one character in a request shows up.
RequestValues Declination(int16_t d, int16_t m, int16_t s, int16_t negZero) {
  RequestValues r;
  r.raH = 12;
  r.raM = 30;
  r.deD = d;
  r.deM = m;
  r.deS = s;
  // Zero degrees cannot carry a minus sign as a number, so this flag does: 0, 30, 0 with the flag
  // set is sent as -00 30 00.
  r.deNegZero = negZero;
  return r;
}

// The two servers want different signs: ESO gets a sign only for negative values, STScI also gets
// a plus for positive values and zero.
TEST(DssRequest, DeclinationSignsOfBothServers) {
  struct Case {
    RequestValues r;
    const char* eso;
    const char* stsci;
  } cases[] = {
      {Declination(0, 30, 0, 1), "dec=-00 30 00", "d=-00+30+00"},
      {Declination(0, 0, 0, 0), "dec=00 00 00", "d=00+00+00"},
      {Declination(5, 10, 20, 0), "dec=05 10 20", "d=+05+10+20"},
      {Declination(-5, 10, 20, 0), "dec=-05 10 20", "d=-05+10+20"},
      {Declination(1, 0, 0, 0), "dec=01 00 00", "d=+01+00+00"},
  };
  for (const Case& c : cases) {
    // The "&" on both sides makes the whole pair match, so an extra sign or digit cannot slip
    // through.
    EXPECT_TRUE(Dss::EsoRequestText(c.r).contains(QLatin1String("&") + QLatin1String(c.eso) + QLatin1String("&")))
        << Dss::EsoRequestText(c.r).toStdString();
    EXPECT_TRUE(Dss::StsciRequestText(c.r).contains(QLatin1String("&") + QLatin1String(c.stsci) + QLatin1String("&")))
        << Dss::StsciRequestText(c.r).toStdString();
  }
}

TEST(DssRequest, WholeTextsByteForByte) {
  RequestValues r = Declination(41, 16, 0, 0);
  r.fieldXs = 0;
  r.fieldXm = 0;
  // Thirty seconds of arc with no minutes become x=.50, without a leading zero, while y keeps its
  // default of 5.00.
  r.fieldXs = 30;
  r.format = 0;
  r.esoSurvey = 2;
  r.stsciSurvey = 1;
  EXPECT_EQ(Dss::EsoRequestText(r).toStdString(),
            "ra=12 30 00&dec=41 16 00&equinox=J2000&x=.50&y=5.00&mime-type=download-gif&Sky-Survey=DSS2-blue");
  EXPECT_EQ(Dss::StsciRequestText(r).toStdString(),
            "v=poss2ukstu_red&r=12+30+00&d=+41+16+00&e=J2000&h=5.00&w=.50&f=gif");
  // Choosing FITS changes the type in both texts and also adds c=none to the STScI one, so that
  // the plate comes uncompressed.
  r.format = 1;
  r.coosys = 1;
  r.esoSurvey = 4;    // outside the list: the pair is left out
  r.stsciSurvey = -1; // outside the list: the text starts with "&r="
  EXPECT_EQ(Dss::EsoRequestText(r).toStdString(),
            "ra=12 30 00&dec=41 16 00&equinox=B1950&x=.50&y=5.00&mime-type=download-fits");
  EXPECT_EQ(Dss::StsciRequestText(r).toStdString(), "&r=12+30+00&d=+41+16+00&e=B1950&h=5.00&w=.50&f=fits&c=none");
}

TEST(DssRequest, FieldValuesAndTwoDigitFields) {
  struct Case {
    int m, s;
    const char* text;
  } values[] = {{5, 0, "5.00"}, {0, 30, ".50"}, {0, 0, ".00"}, {40, 0, "40.00"}, {99, 99, "100.65"}, {1, 15, "1.25"}};
  // The value is minutes + seconds / 60 with two decimals. Seconds above 59 are not refused but
  // carried over: 99 and 99 give 99 + 1.65 = 100.65.
  for (const auto& c : values) EXPECT_EQ(Dss::FieldValue(c.m, c.s).toStdString(), c.text) << c.m << " " << c.s;
  struct Two {
    int v;
    const char* text;
  } twos[] = {{5, "05"}, {-5, "-05"}, {123, "123"}, {0, "00"}, {-12, "-12"}};
  // The sign does not count towards the two digits, so -5 becomes -05, and a longer number such as
  // 123 is not cut.
  for (const auto& c : twos) EXPECT_EQ(Dss::TwoDigits(c.v).toStdString(), c.text);
}

// A comma locale must not reach the request: the servers read "." only.
TEST(DssRequest, CommaLocaleStillSendsPoint) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Qt and the C library each have their own locale, so both are switched. setlocale returns null
  // where the German locale is not installed; then only the Qt side is really tried.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  RequestValues r;
  const QString eso = Dss::EsoRequestText(r);
  const QString label = Dss::EsoLabel(r);
  // Both texts are built by now, so the locales go back before the checks and a failure cannot
  // carry the comma into other tests.
  QLocale::setDefault(before);
  if (old) std::setlocale(LC_NUMERIC, "C");
  EXPECT_TRUE(eso.contains(QLatin1String("&x=5.00&y=5.00&"))) << eso.toStdString();
  EXPECT_TRUE(label.contains(QLatin1String("/x=5.00/y=5.00"))) << label.toStdString();
}

TEST(DssRequest, TitleLabelsOfBothServers) {
  RequestValues r = Declination(41, 16, 0, 0);
  r.esoSurvey = 0;
  r.stsciSurvey = 1;
  // ESO's label names the survey last, STScI's first; ImageTitle puts the server's name in front
  // and brackets around the label.
  EXPECT_EQ(Dss::EsoLabel(r).toStdString(), "ra=12 30 00/de=41 16 00/J2000/x=5.00/y=5.00/DSS1");
  EXPECT_EQ(Dss::StsciLabel(r).toStdString(), "POSS2-UKSTU Red/ra=12+30+00/de=+41+16+00/J2000/h=5.00/w=5.00");
  EXPECT_EQ(Dss::ImageTitle(r).toStdString(), "ESO DSS [ra=12 30 00/de=41 16 00/J2000/x=5.00/y=5.00/DSS1]");
  r.server = 1;
  EXPECT_EQ(Dss::ImageTitle(r).toStdString(),
            "STScI DSS [POSS2-UKSTU Red/ra=12+30+00/de=+41+16+00/J2000/h=5.00/w=5.00]");
  // A survey number outside the list gives an empty name rather than an error, so the label starts
  // with the slash.
  r.stsciSurvey = 9;
  EXPECT_EQ(Dss::StsciLabel(r).toStdString(), "/ra=12+30+00/de=+41+16+00/J2000/h=5.00/w=5.00");
}

// Copies position and field from the request and leaves rotation, mirroring and map type at their
// defaults. That pair has status 0, the starting point for the cases below.
ChartState MatchingChart(const RequestValues& r) {
  ChartState c;
  c.raH = r.raH;
  c.raM = r.raM;
  c.raS = r.raS;
  c.deD = r.deD;
  c.deM = r.deM;
  c.deS = r.deS;
  c.deNegZero = r.deNegZero;
  c.fieldXm = r.fieldXm;
  c.fieldXs = r.fieldXs;
  c.fieldYm = r.fieldYm;
  c.fieldYs = r.fieldYs;
  return c;
}

// The tests run in a fixed order and the first hit decides: 2 for a horizon view, 1 for another
// position or field, 4 for mirroring, 3 for rotation alone. A chart both turned and mirrored
// therefore gives 4. For FITS the last two are skipped, but a moved centre still gives 1.
TEST(DssRequest, BackgroundStatusFirstMatchWins) {
  RequestValues gif = Declination(10, 0, 0, 0);
  gif.format = 0;
  RequestValues fits = gif;
  fits.format = 1;
  const ChartState same = MatchingChart(gif);
  ChartState horizon = same;
  horizon.mapField = 0;
  horizon.raH = 3;  // differs too: the horizon view is tested first
  ChartState moved = same;
  moved.deS = 1;
  ChartState rotatedMirrored = same;
  rotatedMirrored.rotation = 30;
  rotatedMirrored.symmetryH = 1;
  ChartState rotated = same;
  rotated.rotation = 30;
  ChartState mirroredV = same;
  mirroredV.symmetryV = -1;
  ChartState wideDegrees = same;  // 1 degree 0 minutes against 60 minutes
  wideDegrees.fieldXd = 1;
  wideDegrees.fieldXm = 0;
  // Fields are compared by their total, so 60 minutes match 1 degree 0 minutes, while the 5
  // minutes of the plain request do not.
  RequestValues sixty = gif;
  sixty.fieldXm = 60;
  struct Case {
    RequestValues r;
    ChartState c;
    int16_t status;
  } cases[] = {{gif, same, 0},          {gif, horizon, 2},   {gif, moved, 1},          {gif, rotatedMirrored, 4},
               {gif, rotated, 3},       {gif, mirroredV, 4}, {fits, rotatedMirrored, 0}, {fits, moved, 1},
               {sixty, wideDegrees, 0}, {gif, wideDegrees, 1}};
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(Dss::BackgroundStatus(c.r, c.c), c.status) << "case " << i++;
}

TEST(DssRequest, FieldFromChartCapsAtTheServerLimit) {
  ChartState c;
  c.fieldXd = 1;
  c.fieldXm = 40;  // 100 minutes
  c.fieldYd = 0;
  c.fieldYm = 20;
  c.fieldYs = 30;
  Dss::FieldBoxes eso = Dss::FieldFromChart(c, 0);
  // The width of 1 degree 40 minutes is 100 minutes and is cut to ESO's 40 with the seconds at 0;
  // the height of 20 minutes 30 seconds is under the limit and passes unchanged.
  EXPECT_EQ((QStringList{eso.xm, eso.xs, eso.ym, eso.ys}), (QStringList{"40", "0", "20", "30"}));
  ChartState degree;
  degree.fieldXd = 1;
  degree.fieldYd = 1;
  Dss::FieldBoxes stsci = Dss::FieldFromChart(degree, 1);
  EXPECT_EQ((QStringList{stsci.xm, stsci.xs, stsci.ym, stsci.ys}), (QStringList{"60", "0", "60", "0"}));
  // The sizes are in radians, and one side over the limit is enough: the height of 0.1 degree is
  // only 6 minutes. A field exactly at STScI's 60 minutes is not over it.
  EXPECT_TRUE(Dss::FieldOverLimit(D2R(100 / 60.0), D2R(0.1), 0));
  EXPECT_FALSE(Dss::FieldOverLimit(D2R(1.0), D2R(1.0), 1));
  EXPECT_TRUE(Dss::FieldOverLimit(D2R(1.0), D2R(1.0), 0));
}

TEST(DssRequest, FitsAlignmentFollowsTheChart) {
  ChartState plain;
  ChartState turned;
  turned.rotation = 30;
  turned.symmetryH = 1;
  struct Case {
    ChartState c;
    double crota;
    double angle;
    int16_t fx, fy;
  } cases[] = {{plain, 0, 0, 0, 0}, {plain, 1.5, -D2R(1.5), 0, 0}, {turned, 1.5, D2R(30) - D2R(1.5), 1, 0}};
  for (const Case& c : cases) {
    const Dss::Alignment a = Dss::FitsAlignment(c.c, c.crota);
    EXPECT_DOUBLE_EQ(a.angle, c.angle);
    EXPECT_EQ(a.flipX, c.fx);
    EXPECT_EQ(a.flipY, c.fy);
  }
}

}  // namespace
