/*
 * Checks the text, path, input, angle and curve helpers against values worked out beforehand,
 * mostly through tables of cases whose name or input is printed when a check fails. The tests keep
 * no data between them, so they can run in any order. The one thing they share with the rest of
 * the program is the installed message sink, which the input tests swap for a recording one and
 * which is put back at the end of its scope. Several helpers answer yes with -1 and no with 0, so
 * results are compared with those exact numbers rather than tested for truth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "settings/System.h"
#include "settings/Util.h"

namespace {

// Radians in one degree: multiply to pass degrees in, divide to read a result back in degrees.
constexpr double kDeg = 3.14159265358979323846 / 180;

// Records every box; the message number is found back by its text.
class RecordingSink : public System::MessageSink {
 public:
  // Installing the sink hands back the one it replaces. The destructor puts that one back, so
  // sinks must end in the reverse order of their creation, as local variables do, and a test that
  // an ASSERT leaves early still restores it.
  RecordingSink() { previous_ = System::SetMessageSink(this); }
  ~RecordingSink() override { System::SetMessageSink(previous_); }
  // Answers Ok at once, so a validation call that reports an error returns without waiting for a
  // user.
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;

 private:
  System::MessageSink* previous_ = nullptr;
};

}  // namespace

// Seven characters and the terminator fill the 8-byte field exactly. An eighth is refused, and the
// field is then left as an empty string, not as a cut-off text.
TEST(CopyToField, KeepsATerminatorAndRefusesWhatDoesNotFit) {
  char field[8];
  EXPECT_TRUE(Util::CopyToField("1234567", field, sizeof field));
  EXPECT_STREQ(field, "1234567");
  EXPECT_FALSE(Util::CopyToField("12345678", field, sizeof field));
  EXPECT_STREQ(field, "");
  EXPECT_TRUE(Util::CopyToField(QString::fromUtf8("\u00B0C"), field, sizeof field));
  EXPECT_EQ(static_cast<unsigned char>(field[0]), 0xB0u);  // one Windows-1252 byte
}

// Paths reach the libraries as the file system's bytes, never Windows-1252:
// "é" is C3 A9 on disc, and Cyrillic or CJK letters have no Windows-1252
// byte at all. Reference bytes: the letters' UTF-8 encodings (Unicode 15.0).
TEST(LibraryPath, TheFileSystemsBytesWhateverTheLettersAndLength) {
  struct Case {
    const char* name;
    QString path;
    QByteArray bytes;
  };
  // One slash and 299 letters make 300 bytes, which LibraryPath must return whole although the
  // same path is too long for the 128-byte field below.
  const QString longPath = QStringLiteral("/") + QString(299, QLatin1Char('p'));
  const Case cases[] = {
      {"ASCII", QStringLiteral("/data/helvo.b98"), "/data/helvo.b98"},
      {"accented letter", QString::fromUtf8("/home/jos\u00e9/T\u00e9l\u00e9" "chargements"),
       "/home/jos\xC3\xA9/T\xC3\xA9l\xC3\xA9" "chargements"},
      {"Cyrillic", QString::fromUtf8("/\u0417\u0432"), "/\xD0\x97\xD0\xB2"},
      {"CJK", QString::fromUtf8("/\u661f"), "/\xE6\x98\x9F"},
      {"signs", QStringLiteral("/x.Zy #%[(/a b"), "/x.Zy #%[(/a b"},
      {"300 bytes", longPath, longPath.toLatin1()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = Util::LibraryPath(c.path);
    EXPECT_EQ(bytes, c.bytes);
    // The libraries read a C string, so a NUL must stand just past the counted bytes.
    EXPECT_EQ(bytes.constData()[bytes.size()], '\0');
    char field[128];
    // 127 is the 128-byte field less its terminator. The limit is taken from the expected bytes,
    // since a path with accented letters has more bytes than characters.
    const bool fits = c.bytes.size() <= 127;
    EXPECT_EQ(Util::CopyPathToField(c.path, field, sizeof field), fits);
    EXPECT_EQ(QByteArray(field), fits ? c.bytes : QByteArray());
    if (fits) {
      // Reading the field back must give the same letters, so both directions have to use the same
      // encoding.
      EXPECT_EQ(Util::PathFromField(field, sizeof field), c.path);
    }
  }
  // A path of exactly 127 bytes fits a 128-byte field; one of 128 does not,
  // counted in bytes, not letters (64 "é" are 128 bytes).
  char field[128];
  EXPECT_TRUE(Util::CopyPathToField(QString(127, QLatin1Char('a')), field, sizeof field));
  EXPECT_FALSE(Util::CopyPathToField(QString(128, QLatin1Char('a')), field, sizeof field));
  EXPECT_FALSE(Util::CopyPathToField(QString::fromUtf8("é").repeated(64), field, sizeof field));
  // A field the library filled to its end without a terminator.
  std::memset(field, 'b', sizeof field);
  // With no NUL to stop at, the size passed in is what ends the read, and all 128 letters come
  // back.
  EXPECT_EQ(Util::PathFromField(field, sizeof field), QString(128, QLatin1Char('b')));
}

// One sign at most, then at least one digit and nothing else: blanks, a decimal point or an
// exponent make the answer 0.
TEST(UtilInput, IsIntegerText) {
  struct Case { const char* text; int16_t expected; };
  const Case cases[] = {{"12", -1}, {"+12", -1}, {"-0", -1}, {"007", -1}, {"", 0},     {"-", 0},
                        {"+", 0},   {"1-2", 0},  {"1.5", 0}, {" 12", 0},  {"12 ", 0}, {"1e3", 0}};
  for (const auto& c : cases) EXPECT_EQ(Util::IsIntegerText(c.text), c.expected) << '"' << c.text << '"';
}

// Each failing input shows exactly one warning: the empty (1), not-a-number
// (2) or range (3) message of the caller.
TEST(UtilInput, ValidateShowsOneWarningOfTheRightKind) {
  // The message column is 0 when no box may appear; otherwise it is the number the calls below
  // pass for that kind of error, 1, 2 or 3.
  struct Case { const char* name; const char* text; int16_t result; int message; };
  // 40000 does not fit 16 bits but is still written as an integer, so it must get the range
  // message 3 and not the not-a-number message 2.
  const Case integers[] = {
      {"upper bound included", "200", -1, 0}, {"lower bound included", "0", -1, 0},
      {"just above the range", "201", 0, 3}, {"beyond 16 bits", "40000", 0, 3},
      {"below the range", "-1", 0, 3},         {"letters", "abc", 0, 2},
      {"empty", "", 0, 1},                     {"decimal", "2.5", 0, 2},
  };
  for (const auto& c : integers) {
    // A new sink for each case starts the count of boxes at zero.
    RecordingSink sink;
    EXPECT_EQ(Util::ValidateIntegerText(c.text, 1, 2, 3, 0, 200), c.result) << c.name;
    // Stops the test on a wrong count, as reading boxes[0] below needs one box to be there.
    ASSERT_EQ(sink.boxes.size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(static_cast<int16_t>(c.message), 0).text) << c.name;
    }
  }
  // Unlike the integers, a number too large for its type counts as not a number: 1e40 is past the
  // largest float, about 3.4e38, and gives message 2. Blanks around the number are accepted here.
  const Case singles[] = {
      {"inside", "2.5", -1, 0},       {"upper bound", "10", -1, 0},    {"above", "10.01", 0, 3},
      {"not a number", "x1", 0, 2},   {"beyond single range", "1e40", 0, 2}, {"empty", "", 0, 1},
      {"blanks around", " 3.5 ", -1, 0},
  };
  for (const auto& c : singles) {
    RecordingSink sink;
    EXPECT_EQ(Util::ValidateSingleText(c.text, 1, 2, 3, 0.0f, 10.0f), c.result) << c.name;
    EXPECT_EQ(sink.boxes.size(), c.message ? 1u : 0u) << c.name;
  }
}

TEST(UtilInput, ValidateNamesTheCallersMessage) {
  RecordingSink sink;
  // 82 "Missing SAO star number", 81 "Wrong SAO star number", 5298 a range text.
  Util::ValidateIntegerText("", 82, 81, 5298, 0, 10);
  Util::ValidateIntegerText("x", 82, 81, 5298, 0, 10);
  Util::ValidateIntegerText("11", 82, 81, 5298, 0, 10);
  // One sink collects all three calls, so the boxes stand in call order: empty, not a number, out
  // of range.
  ASSERT_EQ(sink.boxes.size(), 3u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(82, 0).text);
  EXPECT_EQ(sink.boxes[1].text, System::ComposeMessage(81, 0).text);
  EXPECT_EQ(sink.boxes[2].text, System::ComposeMessage(5298, 0).text);
}

TEST(UtilText, SplitString) {
  // A trim of -1 drops the blanks before a piece but keeps those after it; 0 leaves the pieces as
  // they are.
  struct Case { const char* name; const char* text; const char* sep; int16_t trim; QStringList pieces; };
  const Case cases[] = {
      {"four constellation fields", "Andromeda,And,Andromedae,Andromeda", ",", -1,
       {"Andromeda", "And", "Andromedae", "Andromeda"}},
      {"empty text is one empty piece", "", ",", -1, {""}},
      {"two separators in a row", "a,,b", ",", -1, {"a", "", "b"}},
      {"trailing separator", "a,b,", ",", -1, {"a", "b", ""}},
      {"leading blanks trimmed, trailing kept", " a , b", ",", -1, {"a ", "b"}},
      {"no trimming", " a, b", ",", 0, {" a", " b"}},
      {"several-character separator", "a<>b<>c", "<>", -1, {"a", "b", "c"}},
      {"case-sensitive separator", "aXbxc", "x", -1, {"aXb", "c"}},
  };
  for (const auto& c : cases) {
    QStringList out;
    EXPECT_EQ(Util::SplitString(out, c.text, c.sep, c.trim), c.pieces.size()) << c.name;
    // The pieces start at index 1 and slot 0 stays an empty string, so the list is one longer than
    // the count returned. "a,,b" returns 3 and leaves a list of 4.
    ASSERT_EQ(out.size(), c.pieces.size() + 1) << c.name;
    EXPECT_EQ(out[0], QString()) << c.name;
    EXPECT_EQ(out.mid(1), c.pieces) << c.name;
  }
}

// The lists' two-character fields read as C's printf("%02d") writes them
// (values from Python's '%02d' % v, which follows it).
TEST(UtilText, ZeroPadTwoMatchesPrintf) {
  // Two is a least width, not a limit: 123 keeps its three digits. A minus sign counts towards the
  // width, so -5 gets no zero.
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {59, "59"}, {123, "123"}, {-5, "-5"}, {-12, "-12"}};
  for (const auto& c : cases) EXPECT_EQ(Util::ZeroPadTwo(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(UtilText, TrimPadAndFields) {
  // Padding never shortens: a text already longer than the width comes back whole.
  EXPECT_EQ(Util::PadRight("abcde", 3), "abcde");
  EXPECT_EQ(Util::PadRight("ab", 4), "ab  ");
  // Takes off a single blank, where TrimLeadingSpaces below takes off the whole run.
  EXPECT_EQ(Util::DropLeadingSpace("  x"), " x");
  EXPECT_EQ(Util::DropLeadingSpace("x "), "x ");
  EXPECT_EQ(Util::TrimLeadingSpaces("  x "), "x ");
  EXPECT_EQ(Util::TrimTrailingSpaces(" x  "), " x");
  EXPECT_EQ(Util::CutAtNul(QString("ab") + QChar(0) + "cd"), "ab");
  // Either kind of slash is removed, but just one per call, as the "/data//" case shows.
  EXPECT_EQ(Util::StripTrailingBackslash("C:\\a\\"), "C:\\a");
  EXPECT_EQ(Util::StripTrailingBackslash("/data/"), "/data");
  EXPECT_EQ(Util::StripTrailingBackslash("/data"), "/data");
  EXPECT_EQ(Util::StripTrailingBackslash("/"), "/");  // the root folder stays a folder
  EXPECT_EQ(Util::StripTrailingBackslash("/data//"), "/data/");

  // A field of n bytes takes n characters with no terminator; the rest is zeros.
  char field[6];
  // Filling with 'z' first lets the checks tell a zero that was written from a byte that was left
  // alone.
  std::memset(field, 'z', sizeof field);
  Util::TextToBytes(QString::fromUtf8("M\u00B0"), field, 4);
  EXPECT_EQ(field[0], 'M');
  EXPECT_EQ(static_cast<unsigned char>(field[1]), 0xB0u);
  EXPECT_EQ(field[2], '\0');
  EXPECT_EQ(field[3], '\0');
  EXPECT_EQ(field[4], 'z') << "nothing past n is touched";
  // BytesToText keeps the zero bytes as characters, 4 in all here, so the padding has to be cut
  // off separately.
  EXPECT_EQ(Util::CutAtNul(Util::BytesToText(field, 4)), QString::fromUtf8("M\u00B0"));
  EXPECT_EQ(Util::BytesToText(field, 4).size(), 4);
  Util::TextToBytes("abcdef", field, 3);
  EXPECT_EQ(Util::BytesToText(field, 3), "abc");
}

// The signed range leaves out -pi and includes pi, so both ends map to pi; the other range runs
// from 0 up to but not including a full turn.
TEST(UtilAngles, WrappingDifferencesAndDms) {
  EXPECT_DOUBLE_EQ(Util::NormalizeAngleSigned(-Util::kPi), Util::kPi);
  EXPECT_DOUBLE_EQ(Util::NormalizeAngleSigned(Util::kPi), Util::kPi);
  EXPECT_NEAR(Util::NormalizeAngleSigned(3 * Util::kPi / 2), -Util::kPi / 2, 1e-12);
  EXPECT_NEAR(Util::NormalizeAngle2Pi(-0.5), Util::kTwoPi - 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(Util::NormalizeAngle2Pi(Util::kTwoPi), 0.0);
  EXPECT_NEAR(Util::NormalizeAngle2Pi(1e9), std::fmod(1e9, Util::kTwoPi), 1e-6) << "huge input, whole turns at once";
  // The difference goes the short way round, whichever angle comes first: 6.2 - 0.1 is 6.1, more
  // than half a turn, so the result is 2 pi - 6.1 = 0.18318...
  EXPECT_NEAR(Util::AngularDifference(0.1, 6.2), 0.18318530718, 1e-11);
  EXPECT_NEAR(Util::AngularDifference(6.2, 0.1), 0.18318530718, 1e-11);
  EXPECT_DOUBLE_EQ(Util::AngularDifference(1.0, 2.5), 1.5);

  struct Dms { double value; int16_t u, m, s; };
  // The units are rounded down and the minutes count upwards from there, so -1.5 is -2 units and
  // 30 minutes: -2 + 0.5.
  const Dms dms[] = {{12.5, 12, 30, 0}, {-1.5, -2, 30, 0}, {0.0, 0, 0, 0}, {48.84, 48, 50, 24}};
  for (const auto& c : dms) {
    int16_t u, m, s;
    Util::DecimalToDms(c.value, u, m, s);
    // 48.84 h is 48 50' 23.99999" in binary: the floor of the seconds may be 23.
    EXPECT_EQ(u, c.u) << c.value;
    EXPECT_EQ(m, c.m) << c.value;
    EXPECT_NEAR(s, c.s, 1) << c.value;
  }
  EXPECT_DOUBLE_EQ(Util::DmsToDecimal(12, 30, 36), 12.51);
  // Here the sign of the units covers the minutes and seconds too: -(12 + 30/60 + 36/3600) =
  // -12.51. This differs from the rounded-down form DecimalToDms gives for negative values, so the
  // two must not be mixed.
  EXPECT_DOUBLE_EQ(Util::SignedDmsToDecimal(-12, 30, 36), -12.51);
  EXPECT_DOUBLE_EQ(Util::SignedDmsToDecimal(0, 30, 0), 0.5) << "0 units: the caller negates";
  EXPECT_NEAR(Util::HoursToRadians(6), Util::kPi / 2, 1e-15);
  EXPECT_NEAR(Util::ArcSin(0.5), 30 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(Util::ArcSin(1.0), Util::kHalfPi);
  EXPECT_DOUBLE_EQ(Util::ArcSin(-1.0), -Util::kHalfPi);
}

// Days count from Monday as 1 to Sunday as 7. A Julian day begins at noon, which is why midnight
// ends in .5. Worked by hand, 2451544.5 + 0.5 = 2451545 leaves 5 when divided by 7, and one more
// gives 6, Saturday.
TEST(UtilAngles, Weekday) {
  struct Case { const char* name; double jd; int16_t weekday; };
  // Julian days at 0 h from the calendar.
  const Case cases[] = {{"1 Jan 2000, Saturday", 2451544.5, 6},
                        {"2 Jan 2000, Sunday", 2451545.5, 7},
                        {"3 Jan 2000, Monday", 2451546.5, 1},
                        {"25 Feb 2023, Saturday", 2460000.5, 6}, {"24 Feb 2023, Friday", 2459999.5, 5}};
  for (const auto& c : cases) EXPECT_EQ(Util::WeekdayFromJulianDay(c.jd), c.weekday) << c.name;
}

// Hour angles are positive to the west, and azimuth runs from north through east, so east is 90
// and south 180. At the lower culmination the altitude is 48.84 + 60 - 90 = 18.84.
TEST(UtilAngles, EquatorialToHorizontal) {
  struct Case { const char* name; double h, d; double az, alt; };
  const double lat = 48.84 * kDeg;
  // Geometry of the celestial sphere at latitude 48.84 N.
  const Case cases[] = {
      {"meridian, equator: south, 90 - latitude", 0, 0, 180, 41.16},
      {"pole: azimuth 0, altitude = latitude", 0, 90, 0, 48.84},
      {"six hours west on the equator sets due west", 90, 0, 270, 0},
      {"six hours east on the equator rises due east", -90, 0, 90, 0},
      {"lower culmination of a circumpolar star is north", 180, 60, 0, 18.84},
  };
  for (const auto& c : cases) {
    // Starting values that no case expects, so an output left unwritten fails the checks.
    double az = -1, alt = -1;
    Util::EquatorialToHorizontal(c.h * kDeg, c.d * kDeg, lat, az, alt);
    // The remainder compares directions, not numbers: an azimuth a hair below 360 degrees counts
    // as close to 0. The range itself is checked separately below.
    EXPECT_NEAR(std::remainder(az / kDeg - c.az, 360.0), 0, 1e-6) << c.name;
    EXPECT_NEAR(alt / kDeg, c.alt, 1e-6) << c.name;
    EXPECT_GE(az, 0) << c.name;
    EXPECT_LT(az, Util::kTwoPi) << c.name;
  }
}

// The arguments are the start point, the end point and then the two control points, so the curve
// must give (0, 1) at parameter 0 and (3, 4) at 1.
TEST(UtilCurves, Bezier) {
  float x, y;
  EXPECT_EQ(Util::BezierPoint(0, 1, 3, 4, 1, 2, 2, 3, 0, x, y), -1);
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 1);
  Util::BezierPoint(0, 1, 3, 4, 1, 2, 2, 3, 1, x, y);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_FLOAT_EQ(y, 4);
  Util::BezierPoint(0, 0, 3, 0, 1, 2, 2, 2, 0.5f, x, y);  // 3/8 (2 + 2) = 1.5
  EXPECT_FLOAT_EQ(x, 1.5f);
  EXPECT_FLOAT_EQ(y, 1.5f);

  float c1x, c1y, c2x, c2y;
  // Of four evenly spaced points on a line, the control points belong to the stretch between the
  // middle two, x from 1 to 2. The outer points lie on the same line, so y must stay 0 and the
  // curve must not bend.
  EXPECT_EQ(Util::BezierControlPoints(0, 0, 1, 0, 2, 0, 3, 0, c1x, c1y, c2x, c2y, 0.8f), -1);
  EXPECT_FLOAT_EQ(c1x, 1.45f);  // ((1 + 0.4) + 1.5) / 2
  EXPECT_FLOAT_EQ(c2x, 1.55f);  // (1.5 + (2 - 0.4)) / 2
  EXPECT_FLOAT_EQ(c1y, 0);
  EXPECT_FLOAT_EQ(c2y, 0);
}
