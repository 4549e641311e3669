// Element parsers, the AC record file and the program's own element text.
// Fields of the packed records are read through a unary plus (a copy):
// the test macros bind their arguments to references, which would be
// misaligned on the fields of a packed record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helvo.h"
#include "element_file_fixture.h"
#include "orbits/acfile.h"
#include "orbits/numtext.h"
#include "textreader.h"

namespace {

using orbittest::BowellLine;
using orbittest::TheSkyAsteroid;
using orbittest::TheSkyComet;
using orbittest::WithColumns;

namespace fs = std::filesystem;

// Joins the root from KIVRA_TEST_DATA with helvo/tests/testdata/orbits and the file name. When the
// variable is unset the root is ".", so the excerpts are found only if the test runs from the top
// of the source tree. The path comes back as a string because the parsers take a C string.
std::string TestData(const char* name) {
  // The source tree comes from the test's environment: a compiler cache may
  // record __FILE__ relative to its base folder, which no longer names the file.
  const char* root = std::getenv("KIVRA_TEST_DATA");
  return (fs::path(root != nullptr ? root : ".") / "helvo" / "tests" / "testdata" / "orbits" / name).string();
}

// Gives the tests Path(name) for a file path, Write(name, text), which stores the text and hands
// back its path, and Records(path), which reads an AC file into a vector of AcRecord. Tests reuse
// one output name for several parses and then count the records, so they rely on a parse replacing
// the earlier output.
class ElementFiles : public orbittest::ElementFileFixture {};

// Tests damage this line by position, so its spacing is part of the test. Counted from 0, the
// packed epoch stands at 20-24, M at 26-34, e at 70-78 and a ends at 102. The designation field
// starts at 166 with blanks before "(1) Ceres". One blank more or less would move the damage to
// another field.
const char kCeres[] =
    "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
    "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
    "(1) Ceres              20190915";

// A Ceres line with another packed epoch and designation.
std::string CeresWith(const char* epoch, const char* designation) {
  // The epoch must have exactly five characters, as K205V has, or everything behind index 24
  // shifts. The resize to 166 drops the old designation and the date after it, so the new
  // designation begins at column 167 counted from 1, with nothing behind it.
  std::string line = kCeres;
  line.replace(20, 5, epoch);
  line.resize(166, ' ');
  return line + designation;
}

TEST(AcRecordFile, FieldsLieAtTheirByteOffsets) {
  // The template fills the fields this test does not set, so the comparison of the whole record at
  // the end has defined bytes everywhere.
  AcRecord r = helvo::TemplateAcRecord(true);
  helvo::SetAcName(&r, "Ceres");
  r.number = 1;
  r.meanAnomaly = 162.5;
  r.epoch = 2459000.5;
  r.h = 3.4f;
  r.magnitudeLaw = 2;
  r.y = 0.25f;
  // The layout is checked on encoded bytes and not through the struct, because the AC file
  // consists of these bytes. The offsets fit together: the 48-byte name at 5 ends at 52, the
  // 32-bit number takes 53 to 56, and the mean anomaly follows at 57.
  unsigned char bytes[helvo::kAcRecordSize];
  helvo::EncodeAcRecord(r, bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 1);
  // Building the string from a bare pointer stops at the first zero byte, so this also checks that
  // the name is terminated inside its field.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 5)), "Ceres");
  EXPECT_EQ(bytes[53], 1);
  double m;
  // The double starts at the odd offset 57, so it is copied out and not read through a cast
  // pointer. 162.5 and 0.25 are exact in binary, which allows a comparison for equality.
  std::memcpy(&m, bytes + 57, 8);
  EXPECT_EQ(m, 162.5);
  float h;
  std::memcpy(&h, bytes + 129, 4);
  EXPECT_EQ(h, 3.4f);
  EXPECT_EQ(bytes[137], 2);
  EXPECT_EQ(bytes[157], 3);  // step unit: day
  float y;
  std::memcpy(&y, bytes + 175, 4);
  EXPECT_EQ(y, 0.25f);
  AcRecord back;
  helvo::DecodeAcRecord(bytes, &back);
  // Comparing raw memory works because the record is packed and has no padding with stray
  // contents. It also covers the fields not looked at one by one above, so a field that encoding
  // or decoding forgets shows up here.
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST_F(ElementFiles, MpcorbExcerptSkipsTheHeaderAndReadsCeresAndPallas) {
  // A value that cannot be a line number, so the check after the parse can tell "not written" from
  // "written as 0".
  int32_t line = -7;
  const std::string out = Path("helvo.act");
  // The first argument selects the kind for this parser: 1 reads asteroids, 0 comets. The result 0
  // means that the whole file was read. The records go to the AC file named third, and the tests
  // look at them by reading that file back.
  ASSERT_EQ(ParseACmpc(1, TestData("mpcorb_excerpt.txt").c_str(), out.c_str(), &line), 0);
  EXPECT_EQ(line, -7);  // written only with -4
  const auto r = Records(out);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_STREQ(r[0].name, "Ceres");
  EXPECT_EQ(+r[0].number, 1);
  EXPECT_EQ(r[0].isAsteroid, 1);
  EXPECT_DOUBLE_EQ(+r[0].meanAnomaly, 162.68631);
  EXPECT_DOUBLE_EQ(+r[0].argPerihelion, 73.73161);
  EXPECT_DOUBLE_EQ(+r[0].node, 80.28698);
  EXPECT_DOUBLE_EQ(+r[0].inclination, 10.58862);
  EXPECT_DOUBLE_EQ(+r[0].eccentricity, 0.0775571);
  EXPECT_DOUBLE_EQ(+r[0].semiMajorAxis, 2.7676569);
  EXPECT_DOUBLE_EQ(+r[0].epoch, 2459000.5);  // K205V = 2020 May 31
  // H and G are 4-byte floats in the record while the angles and distances are doubles, so they
  // are compared with float constants and float tolerance. Against the double 3.4 the stored value
  // would differ in about the eighth digit.
  EXPECT_FLOAT_EQ(+r[0].h, 3.4f);
  EXPECT_FLOAT_EQ(+r[0].g, 0.15f);
  // An asteroid line has no q and no perihelion time, and both stay 0. The magnitude is -1000, the
  // same marker that H and G carry when a source gives none, since 0 would be a real and very
  // bright magnitude.
  EXPECT_EQ(+r[0].perihelion, 0.0);
  EXPECT_EQ(+r[0].perihelionTime, 0.0);
  EXPECT_EQ(+r[0].magnitude, -1000.0f);
  EXPECT_STREQ(r[1].name, "Pallas");
  EXPECT_EQ(+r[1].number, 2);
  // The packed date has a letter for the century and one character each for month and day, with
  // letters going on from 9: A is 10, K is 20, L is 21. K221L is therefore 20, 22, month 1, day
  // 21. The Julian date ends in .5 because Julian days begin at noon.
  EXPECT_DOUBLE_EQ(+r[1].epoch, 2459600.5);  // K221L = 2022 January 21
}

TEST_F(ElementFiles, MpcAsteroidEpochsAndDesignations) {
  struct Case {
    const char* name;
    const char* epoch;
    const char* designation;
    int16_t result;
    double jd;
    int32_t number;
    const char* objectName;
  };
  // K047E is 2004 July 14 (E = 14) and J9611 is 1996 January 1 (J = 19). A designation without a
  // leading number in parentheses gives number -1 and is kept whole as the name. The last two rows
  // lie on either side of the 32-bit limit: 2147483647 is accepted, while 2147483648 must be
  // refused and not wrap to a negative number.
  const Case kCases[] = {
      {"packed K047E", "K047E", "(433) Eros", 0, 2453200.5, 433, "Eros"},
      {"provisional designation", "K047E", "2004 MN4", 0, 2453200.5, -1, "2004 MN4"},
      {"name ends at two blanks", "J9611", "(10) Hygiea  extra", 0, 2450083.5, 10, "Hygiea"},
      {"letter in the number", "K047E", "(12a) X", -4, 0, 0, ""},
      {"empty parentheses", "K047E", "() X", -4, 0, 0, ""},
      {"15 digits overflow 32 bits", "K047E", "(123456789012345) X", -4, 0, 0, ""},
      {"just above int32", "K047E", "(2147483648) X", -4, 0, 0, ""},
      {"largest int32", "K047E", "(2147483647) X", 0, 2453200.5, 2147483647, "X"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string in = Write("mpc.txt", "header\n" + CeresWith(c.epoch, c.designation) + "\n");
    const std::string out = Path("out.act");
    int32_t line = 0;
    ASSERT_EQ(ParseACmpc(1, in.c_str(), out.c_str(), &line), c.result);
    if (c.result != 0) {
      EXPECT_EQ(line, 2);
      // A refused line leaves no record to compare, and the remaining columns of such a row are
      // only fillers.
      continue;
    }
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(+r[0].epoch, c.jd);
    EXPECT_EQ(+r[0].number, +c.number);
    EXPECT_STREQ(r[0].name, c.objectName);
  }
}

TEST_F(ElementFiles, MpcAsteroidOutOfRangeAndCutLines) {
  std::string badM = kCeres;
  // Nine characters replace nine, so only M changes: 361 degrees lies beyond a full circle while
  // the other fields stay sound.
  badM.replace(26, 9, "361.00000");
  int32_t line = 0;
  const std::string out = Path("out.act");
  EXPECT_EQ(ParseACmpc(1, Write("m.txt", std::string(kCeres) + "\n" + badM + "\n").c_str(),
                       out.c_str(), &line), -4);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(Records(out).size(), 1u);  // the record before the bad line stays
  // Elements cut before column 103 (a) are a format error, not a = 0.
  EXPECT_EQ(ParseACmpc(1, Write("c.txt", std::string(kCeres).substr(0, 90) + "\n").c_str(),
                       out.c_str(), &line), -4);
}

// A line of 36 blanks or more passed the length test and its empty M field
// the number test: it used to be imported as an asteroid of zeros (or, below
// 103 characters, to fail the whole file). Blank lines are skipped as
// header lines are.
TEST_F(ElementFiles, MpcAsteroidBlankLinesAreSkipped) {
  const std::string out = Path("blank.act");
  // The lengths lie around the limits of the reader: 36 is the shortest line taken for elements,
  // 102 and 103 lie on either side of the last column of a, and 200 and 300 go up to and beyond
  // the length of a normal line.
  for (const size_t blanks : {36u, 102u, 103u, 200u, 300u}) {
    SCOPED_TRACE(blanks);
    const std::string blank(blanks, ' ');
    int32_t line = -7;
    // Blank lines stand before and after the sound one, so the test shows both that reading goes
    // on past them and that a trailing one adds no record. The untouched -7 shows that no line was
    // reported.
    ASSERT_EQ(ParseACmpc(1, Write("b.txt", blank + "\n" + kCeres + "\n" + blank + "\n").c_str(),
                         out.c_str(), &line), 0);
    EXPECT_EQ(line, -7);
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_STREQ(r[0].name, "Ceres");
    // Blank lines alone give no record at all.
    EXPECT_EQ(ParseACmpc(1, Write("only.txt", blank + "\n" + blank + "\n").c_str(), out.c_str(),
                         &line), -5);
  }
}

// The reader counts an overlong line itself; the parsers used to add 1 and
// name the line after it.
TEST_F(ElementFiles, OverlongLineIsReportedAtItsOwnNumber) {
  const std::string longLine(3000, 'x');
  struct Case {
    const char* name;
    // The three parsers named in the table have the same signature (kind, input, output, line), so
    // a plain function pointer lets one loop drive them.
    int16_t (*parse)(int16_t, const char*, const char*, int32_t*);
    int16_t kind;
    std::string text;
    int32_t line;
  };
  // The expected line is the number of line breaks before the long line plus 1: "\n\n" in front
  // gives 3. The first row has further line breaks behind it, so a count that ran on would show,
  // and the second has no line break at its end.
  const Case kCases[] = {
      {"own format, line 2", ParseACKivra, 1, "\n" + longLine + "\n\n", 2},
      {"own format, last line without end", ParseACKivra, 1, "\n\n" + longLine, 3},
      {"MPC asteroids, line 2", ParseACmpc, 1, std::string(kCeres) + "\n" + longLine + "\n", 2},
      {"MPC comets, line 1", ParseACmpc, 0, longLine + "\n", 1},
      {"TheSky, line 4", ParseACTheSky, 1, "\n\n\n" + longLine + "\n", 4},
  };
  const std::string out = Path("long.act");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t line = 0;
    EXPECT_EQ(c.parse(c.kind, Write("long.txt", c.text).c_str(), out.c_str(), &line), -4);
    EXPECT_EQ(line, c.line);
  }
}

TEST_F(ElementFiles, MpcCometLinesFromSkyfieldAndKstars) {
  const std::string out = Path("c.act");
  int32_t line = 0;
  ASSERT_EQ(ParseACmpc(0, TestData("cometels_excerpt.txt").c_str(), out.c_str(), &line), 0);
  const auto r = Records(out);
  ASSERT_EQ(r.size(), 6u);
  // The first 21 characters are the name itself, so this check holds even with padding behind it.
  // The exact comparison further down is the one that fails if blanks of the name field are kept.
  EXPECT_EQ(std::string(r[0].name).substr(0, 21), "C/1995 O1 (Hale-Bopp)");
  EXPECT_EQ(r[0].isAsteroid, 0);
  EXPECT_EQ(+r[0].number, -1);
  EXPECT_DOUBLE_EQ(+r[0].perihelion, 0.890662);
  EXPECT_DOUBLE_EQ(+r[0].eccentricity, 0.994972);
  EXPECT_DOUBLE_EQ(+r[0].inclination, 89.2742);
  // 1997 March 29.6466 (JD 2450537.1466), split into h, min, s.
  EXPECT_NEAR(+r[0].perihelionTime, 2450537.1466, 1e-6);
  EXPECT_DOUBLE_EQ(+r[0].epoch, 2459815.5);  // 2022 August 24
  EXPECT_FLOAT_EQ(+r[0].h, -2.0f);
  EXPECT_FLOAT_EQ(+r[0].g, 4.0f);
  // MPC comet lines carry no law field and get law 0. Comets from TheSky get law 2, so the law
  // depends on the format they were read from.
  EXPECT_EQ(+r[0].magnitudeLaw, 0);
  EXPECT_STREQ(r[0].name, "C/1995 O1 (Hale-Bopp)");  // without the padding of the name field
  // Comets may be parabolic or hyperbolic, so e of 1 and above has to pass here. For an asteroid
  // the same e of 1 is a format error, because it would not be an ellipse.
  EXPECT_DOUBLE_EQ(+r[2].eccentricity, 3.356636);  // 2I/Borisov
  EXPECT_DOUBLE_EQ(+r[4].eccentricity, 1.0);       // C/2018 F3, parabolic
}

// The codes shared by the parsers: -1 when the input cannot be opened, -3 when the output cannot
// be written, -4 for a format error with its line number, and -5 when the file was read but held
// no record. ExportACKivra has its own set, in which -2 means that the text file could not be
// created.
TEST_F(ElementFiles, ResultCodesOfTheCommonFrame) {
  int32_t line = 0;
  const std::string out = Path("o.act");
  EXPECT_EQ(ParseACmpc(1, Path("missing.txt").c_str(), out.c_str(), &line), -1);
  EXPECT_EQ(ParseACmpc(1, Write("e.txt", "").c_str(), out.c_str(), &line), -5);
  // The two empty lines are skipped but counted, so the cut comet line is number 3.
  EXPECT_EQ(ParseACmpc(0, Write("short.txt", "\n\n    CK15A020  2015\n").c_str(), out.c_str(),
                       &line), -4);
  EXPECT_EQ(line, 3);
  // The folders "no/such" do not exist, so the output cannot be created although the input is
  // sound.
  EXPECT_EQ(ParseACmpc(1, TestData("mpcorb_excerpt.txt").c_str(),
                       (dir_ / "no" / "such" / "x.act").string().c_str(), &line), -3);
}

TEST_F(ElementFiles, IauCircularBlocks) {
  // One object takes several lines, and its values stand beside labels such as Peri., Node and
  // Incl. The P and Q columns to the right hold vector components that do not end up in the
  // record. The heading in front of the name line is passed over.
  const std::string asteroids =
      "MPEC 2004-A01\n"
      "(433) Eros\n"
      "Epoch 2004 July 14.0 TT = JDT 2453200.5        MPC\n"
      "M 204.31234              (2000.0)            P               Q\n"
      "n   0.55974681     Peri.  178.66147     -0.43  +0.89\n"
      "a   1.4582254      Node   304.37587     +0.90  +0.41\n"
      "e   0.2229576      Incl.   10.82883     +0.03  +0.20\n"
      "P   1.76           H   11.16           G   0.46\n";
  const std::string out = Path("a.act");
  int32_t line = 0;
  ASSERT_EQ(ParseACiau(1, Write("a.txt", asteroids).c_str(), out.c_str(), &line), 0);
  auto r = Records(out);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(+r[0].number, 433);
  EXPECT_STREQ(r[0].name, "Eros");
  EXPECT_DOUBLE_EQ(+r[0].epoch, 2453200.5);
  EXPECT_DOUBLE_EQ(+r[0].meanAnomaly, 204.31234);
  EXPECT_DOUBLE_EQ(+r[0].argPerihelion, 178.66147);
  EXPECT_DOUBLE_EQ(+r[0].semiMajorAxis, 1.4582254);
  EXPECT_DOUBLE_EQ(+r[0].node, 304.37587);
  EXPECT_DOUBLE_EQ(+r[0].eccentricity, 0.2229576);
  EXPECT_DOUBLE_EQ(+r[0].inclination, 10.82883);
  EXPECT_FLOAT_EQ(+r[0].h, 11.16f);
  EXPECT_FLOAT_EQ(+r[0].g, 0.46f);

  // Month names are accepted shortened with a point as well as written out, and in capitals. Both
  // forms must give the same date: January 3.0 of 2020 is 2458851.5, and adding 0.67671 gives
  // 2458852.17671.
  for (const char* month : {"Jan.", "JANUARY"}) {
    SCOPED_TRACE(month);
    // The name line is indented and has trailing blanks, which must not reach the record. Peri.
    // stands on the z line and Node on the line of its error, so those lines are needed although z
    // itself is not stored. The block gives no H, hence -1000 below.
    const std::string comet = std::string("   C/2020 F3 (NEOWISE)   \n") +
                              "Epoch 2020 July 25.0 TT = JDT 2459055.5\n"
                              "T 2020 " + month + " 3.67671 TT                 MPC\n"
                              "q   0.2946736           (2000.0)\n"
                              "z  +0.0036426      Peri.   37.27876\n"
                              " +/- 0.0000006     Node    61.01045\n"
                              "e   0.9989267      Incl.  128.93746\n";
    ASSERT_EQ(ParseACiau(0, Write("c.txt", comet).c_str(), out.c_str(), &line), 0);
    r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_STREQ(r[0].name, "C/2020 F3 (NEOWISE)");
    EXPECT_NEAR(+r[0].perihelionTime, 2458852.17671, 1e-6);  // 2020 January 3.67671
    EXPECT_DOUBLE_EQ(+r[0].perihelion, 0.2946736);
    EXPECT_DOUBLE_EQ(+r[0].node, 61.01045);
    EXPECT_EQ(+r[0].h, -1000.0f);
  }
  // A keyword that differs is a format error on that line.
  std::string broken = asteroids;
  // The substitute is as long as the label, so the columns stay in place and only the keyword is
  // wrong. "Node" is in the sixth line, counting the heading as the first.
  broken.replace(broken.find("Node"), 4, "Nodx");
  EXPECT_EQ(ParseACiau(1, Write("b.txt", broken).c_str(), out.c_str(), &line), -4);
  EXPECT_EQ(line, 6);
}

TEST_F(ElementFiles, TheSkyDesignationsAndComets) {
  // Builds one asteroid line with the fields designation, epoch, e, a, i, node, argument of
  // perihelion, daily motion, M, H and G. It is padded with blanks to 130 characters so that the
  // line length is not what decides. The cut line at the end of the test shows that a line with
  // too few fields is a format error.
  const auto asteroid = [](const char* designation) {
    std::string line = std::string(designation) +
                       "|2020 05 31.0000000|0.0775571|2.7676569|10.58862|80.28698|73.73161|"
                       "0.21406009|162.68631|3.40|0.15|";
    line.resize(130, ' ');
    return line + "\n";
  };
  struct Case {
    const char* designation;
    int32_t number;
    const char* name;
  };
  // Leading digits become the number and the rest the name. Without digits the number is -1, and
  // digits alone leave the name empty, so the name must not be assumed to be filled.
  const Case kCases[] = {{"1 Ceres", 1, "Ceres"}, {"Ceres", -1, "Ceres"}, {"1", 1, ""}};
  const std::string out = Path("s.act");
  int32_t line = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.designation);
    ASSERT_EQ(ParseACTheSky(1, Write("s.txt", asteroid(c.designation)).c_str(), out.c_str(), &line),
              0);
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(+r[0].number, +c.number);
    EXPECT_STREQ(r[0].name, c.name);
    EXPECT_DOUBLE_EQ(+r[0].epoch, 2459000.5);
    EXPECT_DOUBLE_EQ(+r[0].meanAnomaly, 162.68631);
    EXPECT_DOUBLE_EQ(+r[0].semiMajorAxis, 2.7676569);
  }
  // The comet fields are name, an unused one, T as yyyymmdd with a fraction, q, e, argument, node,
  // i, H and G. 1997 March 29.0 is 2450536.5, and adding 0.6333 gives the 2450537.1333 expected
  // below.
  std::string comet =
      "C/1995 O1 (Hale-Bopp)|x|19970329.6333|0.916241|0.994928|130.6448|283.3593|88.9908|-2.0|4.0|";
  comet.resize(130, ' ');
  ASSERT_EQ(ParseACTheSky(0, Write("c.txt", comet + "\n").c_str(), out.c_str(), &line), 0);
  const auto r = Records(out);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_STREQ(r[0].name, "C/1995 O1 (Hale-Bopp)");
  EXPECT_EQ(+r[0].magnitudeLaw, 2);
  // The line carries no epoch of its own, so the record gets a fixed one, 2000 January 1 at 0 h.
  EXPECT_DOUBLE_EQ(+r[0].epoch, 2451544.5);
  EXPECT_NEAR(+r[0].perihelionTime, 2450537.1333, 1e-6);
  EXPECT_EQ(ParseACTheSky(1, Write("short.txt", "1 Ceres|2020\n").c_str(), out.c_str(), &line), -4);
}

TEST_F(ElementFiles, BowellColumnsAndLineLimit) {
  // Fixed columns of the Bowell (astorb) format.
  const auto line = [](const char* number, const char* name) {
    std::string l(266, ' ');
    // Columns are counted from 1 as in the format, hence the minus 1. The text replaces as many
    // characters as it has, so the line keeps its 266 characters and a longer value would run over
    // its neighbour and not push it along.
    const auto put = [&l](int column, const std::string& text) { l.replace(column - 1, text.size(), text); };
    put(1, number);
    put(7, name);
    put(42, " 3.34");
    put(48, " 0.12");
    put(106, "20200531");
    put(115, "162.686310");
    put(126, " 73.731610");
    put(137, " 80.286980");
    put(148, "10.588620");
    put(158, " 0.0775571");
    put(169, "  2.76765690");
    return l + "\n";
  };
  // The second line has a blank number field, which gives number -1 while the name is still read.
  const std::string in = Write("astorb.dat", line("    1", "Ceres") + line("     ", "1999 AB") +
                                                 line("    3", "Juno"));
  const std::string out = Path("b.act");
  int32_t lineNumber = 0;
  // The first argument of this parser is not the kind but the largest number of lines to read,
  // with 0 for no limit. The format holds asteroids only. Passing 1 in the belief that it means
  // "asteroids" would read just one line.
  ASSERT_EQ(ParseACBowell(0, in.c_str(), out.c_str(), &lineNumber), 0);
  auto r = Records(out);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(+r[0].number, 1);
  EXPECT_STREQ(r[0].name, "Ceres");
  EXPECT_EQ(+r[1].number, -1);
  EXPECT_STREQ(r[1].name, "1999 AB");
  EXPECT_DOUBLE_EQ(+r[0].epoch, 2459000.5);
  EXPECT_DOUBLE_EQ(+r[0].semiMajorAxis, 2.7676569);
  EXPECT_FLOAT_EQ(+r[0].h, 3.34f);
  ASSERT_EQ(ParseACBowell(2, in.c_str(), out.c_str(), &lineNumber), 0);
  EXPECT_EQ(Records(out).size(), 2u);  // the limit counts lines
}

// ---- the program's own element text ----

TEST_F(ElementFiles, OwnFormatRoundTripKeepsElementsAndTheMagnitudeLaw) {
  const std::string ac = Path("helvo.ac");
  int32_t line = 0;
  ASSERT_EQ(ParseACmpc(1, TestData("mpcorb_excerpt.txt").c_str(), ac.c_str(), &line), 0);
  const std::string text = Path("export.txt");
  ASSERT_EQ(ExportACKivra(1, 0, 0, ac.c_str(), text.c_str()), 0);
  const std::string back = Path("back.act");
  ASSERT_EQ(ParseACKivra(1, text.c_str(), back.c_str(), &line), 0);
  const auto a = Records(ac), b = Records(back);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_STREQ(b[i].name, a[i].name);
    EXPECT_EQ(+b[i].number, +a[i].number);
    // The tolerances are half a unit of the last decimal written: 5e-7 for six decimals, 5e-9 for
    // the eight of e, 0.005 for the two of H and G. Nothing beyond the rounding of the text may be
    // lost.
    EXPECT_NEAR(+b[i].semiMajorAxis, +a[i].semiMajorAxis, 5e-7);
    EXPECT_NEAR(+b[i].eccentricity, +a[i].eccentricity, 5e-9);
    EXPECT_NEAR(+b[i].meanAnomaly, +a[i].meanAnomaly, 5e-7);
    EXPECT_NEAR(+b[i].epoch, +a[i].epoch, 5e-7);
    EXPECT_NEAR(+b[i].h, +a[i].h, 0.005);
    EXPECT_NEAR(+b[i].g, +a[i].g, 0.005);
  }
  // Opened in binary so that the carriage return is not translated away. getline removes the line
  // feed and leaves "\r" at the end, which shows that lines end in CR LF on each platform.
  std::ifstream in(text, std::ios::binary);
  std::string first;
  std::getline(in, first);
  // Rounding can be seen in the text: a of 2.7676569 is written as 2.767657 with six decimals, and
  // e of 0.0775571 as 0.07755710 with eight.
  EXPECT_EQ(first,
            "asteroid orbit,\"Ceres\",1,2.767657,0.07755710,10.588620,80.286980,73.731610,"
            "2459000.500000,162.686310,3.40,0.15\r");

  // A law-2 comet (from TheSky) keeps its law through export and import.
  std::string comet =
      "C/1995 O1 (Hale-Bopp)|x|19970329.6333|0.916241|0.994928|130.6448|283.3593|88.9908|-2.0|4.0|";
  comet.resize(130, ' ');
  const std::string cometAc = Path("comet.ac");
  ASSERT_EQ(ParseACTheSky(0, Write("sky.txt", comet + "\n").c_str(), cometAc.c_str(), &line), 0);
  // The same text and output paths are used again without appending, so the asteroids written
  // before must be gone. That is why exactly one record is expected after the import.
  ASSERT_EQ(ExportACKivra(0, 0, 0, cometAc.c_str(), text.c_str()), 0);
  ASSERT_EQ(ParseACKivra(0, text.c_str(), back.c_str(), &line), 0);
  const auto c = Records(back);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(+c[0].magnitudeLaw, 2);
  EXPECT_STREQ(c[0].name, "C/1995 O1 (Hale-Bopp)");
  EXPECT_NEAR(+c[0].perihelionTime, 2450537.1333, 1e-6);
}

TEST_F(ElementFiles, OwnFormatReadingRules) {
  struct Case {
    const char* name;
    int16_t kind;
    const char* text;
    int16_t result;
    int32_t number;
    float h;
    int16_t law;
  };
  // The short form has no number field, so the number comes from the quoted "n00001", and without
  // H and G both are -1000. Quotes do not protect a comma, so "Ce,res" splits into two fields and
  // fails with -4. Lines of the other kind, comments and titles are skipped without an error, and
  // a file of nothing else ends in -5.
  const Case kCases[] = {
      {"written form, number 1", 1,
       "asteroid orbit,\"Ceres\",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,3.40,0.15\n", 0, 1,
       3.4f, 0},
      {"short form, a in the third field", 1,
       "orbite asteroide,\"Ceres\",2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,\"n00001\"\n", 0,
       1, -1000.0f, 0},
      {"comet without H and G", 0,
       "comet orbit,\"C/1\",1.0,0.5,10,20,30,2459000.5,2459000.5,\"x\"\n", 0, -1, -1000.0f, 0},
      {"comet with law field", 0,
       "comet orbit,\"C/1\",1.0,0.5,10,20,30,2459000.5,2459000.5,5.5,4.0,1\n", 0, -1, 5.5f, 1},
      {"comma in the name", 1,
       "asteroid orbit,\"Ce,res\",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,3.40,0.15\n", -4,
       0, 0, 0},
      {"asteroids read as comets", 0,
       "asteroid orbit,\"Ceres\",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,3.40,0.15\n", -5, 0,
       0, 0},
      {"M out of range", 1,
       "asteroid orbit,\"Ceres\",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,362.6,3.40,0.15\n", -4, 0,
       0, 0},
      {"comments", 1, "# a comment\n$ title\n", -5, 0, 0, 0},
  };
  const std::string out = Path("k.act");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t line = 0;
    ASSERT_EQ(ParseACKivra(c.kind, Write("k.txt", c.text).c_str(), out.c_str(), &line), c.result);
    // Refused input leaves nothing to compare, and the number, H and law in those rows are
    // placeholders.
    if (c.result != 0) continue;
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(+r[0].number, +c.number);
    EXPECT_EQ(+r[0].h, +c.h);
    EXPECT_EQ(+r[0].magnitudeLaw, c.law);
  }
}

// A damaged AC file whose 48-byte name has no terminator: the reader must
// stop at 47 characters rather than run on into the number and elements.
TEST_F(ElementFiles, NameWithoutTerminatorIsCutAt47) {
  AcRecord r = helvo::TemplateAcRecord(true);
  r.number = 0x41414141;  // 'AAAA': would show up glued to the name
  // The export leaves out records whose elements no orbit can have, so a must be positive for this
  // record to get as far as the name check.
  r.semiMajorAxis = 2.5;
  unsigned char bytes[helvo::kAcRecordSize];
  helvo::EncodeAcRecord(r, bytes);
  // The name is overwritten in the encoded bytes, not in the struct, because the aim is a file in
  // which all 48 bytes are filled and no zero ends the name.
  std::memset(bytes + 5, 'N', 48);
  const std::string ac = Path("open.ac");
  {
    // The inner block closes the stream, so the bytes are in the file before the export opens it.
    std::ofstream f(ac, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  AcRecord decoded;
  helvo::DecodeAcRecord(bytes, &decoded);
  EXPECT_EQ(std::string(decoded.name), std::string(47, 'N'));

  const std::string text = Path("open.txt");
  ASSERT_EQ(ExportACKivra(1, 0, 0, ac.c_str(), text.c_str()), 0);
  std::ifstream in(text);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("\"" + std::string(47, 'N') + "\""), std::string::npos) << written;
  // 47 letters in quotes and no run of 48 fix the cut from both sides. The number 0x41414141
  // directly behind the name would appear as "AAAA" if the reader went on past the field.
  EXPECT_EQ(written.find(std::string(48, 'N')), std::string::npos);
  EXPECT_EQ(written.find("AAAA"), std::string::npos);
}

TEST_F(ElementFiles, ExportWritesCommasAsBlanksAppendsAndReportsWriteErrors) {
  AcRecord r = helvo::TemplateAcRecord(true);
  helvo::SetAcName(&r, "Comma, Name");
  r.semiMajorAxis = 2.5;
  r.eccentricity = 0.1;
  AcRecord hidden = r;
  helvo::SetAcName(&hidden, "Hidden");
  hidden.hidden = 1;
  // Copied after the name was set, so this record also has a comma in its name. A count of 1 from
  // the export therefore shows as well that records not in use are passed over before commas are
  // counted.
  AcRecord deleted = r;
  deleted.inUse = 0;
  const std::string ac = Path("x.ac");
  {
    std::FILE* f = std::fopen(ac.c_str(), "wb");
    unsigned char bytes[helvo::kAcRecordSize];
    for (const AcRecord& each : {r, hidden, deleted}) {
      helvo::EncodeAcRecord(each, bytes);
      std::fwrite(bytes, 1, sizeof bytes, f);
    }
    std::fclose(f);
  }
  const std::string text = Path("x.txt");
  // With the filter on, only the first record is written. The second call appends the first and
  // the hidden one. That gives three lines in the order Comma, Comma, Hidden, which is why index 2
  // is checked below. The record not in use is in neither.
  EXPECT_EQ(ExportACKivra(1, 1, 0, ac.c_str(), text.c_str()), 1);  // one name had a comma
  EXPECT_EQ(ExportACKivra(1, 0, 1, ac.c_str(), text.c_str()), 1);  // appended, filter off
  int32_t line = 0;
  const std::string back = Path("back.act");
  ASSERT_EQ(ParseACKivra(1, text.c_str(), back.c_str(), &line), 0);
  const auto b = Records(back);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_STREQ(b[0].name, "Comma  Name");
  EXPECT_STREQ(b[2].name, "Hidden");
  EXPECT_EQ(ExportACKivra(1, 0, 0, Path("none.ac").c_str(), text.c_str()), -1);
  EXPECT_EQ(ExportACKivra(1, 0, 0, ac.c_str(), Path("no/dir.txt").c_str()), -2);
  // On Linux /dev/full can be opened, but writing to it fails for lack of space. The error thus
  // appears only when data is written or flushed, which tells -3 from the -2 of a file that cannot
  // be created. Systems without the device leave this check out.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(ExportACKivra(1, 0, 0, ac.c_str(), "/dev/full"), -3);
  }
}

// ---- impossible values ----

// Replaces the text at columns first.. (counted from 1) of a line.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced. The text must contain it: otherwise find returns npos
  // and replace throws std::out_of_range. A substitute of another length moves the rest of the
  // line, which matters for formats with fixed columns.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Counted from 1, the day of T starts at column 23, q at 32, e at 42, the argument at 52, the node
// at 62, i at 72, the epoch at 82, H at 92, G at 98 and the name at 103. The tests below write
// their damage at these columns, so the spacing must be kept.
const char kHaleBopp[] =
    "    CJ95O010  1997 03 29.6466  0.890662  0.994972  130.4139  282.7613   89.2742  20220824  "
    "-2.0  4.0  C/1995 O1 (Hale-Bopp)                                    MPC106342";

// 1P/Halley as cometels_excerpt.txt has it (kstars-data, MPC CometEls).
const char kHalley[] =
    "0001P         1986 02 22.6950  0.598630  0.966503  112.1408   59.2191  162.1946  20220824   4.0  6.0  "
    "1P/Halley                                                98, 1083 ";

// C/2014 UN271 as tools/orbits/cometels_to_mpc.py writes it from
// kstars-data's cometels.json.gz (MPC CometEls, epoch 2022 August 24): q of
// 10.9 AU fills column 31.
const char kUn271[] =
    "    CK14UR1N  2031 01 23.5128 10.942819  1.000293  326.2781  189.8984   95.4304  20220824   2.5  3.2  "
    "C/2014 UN271 (Bernardinelli-Bernstein)                   MPEC 2022";

// Both values are put in as they are, so the caller pads them to the width of the sound ones.
// "1e70     " has nine characters like "0.2229576", which keeps the Incl. label in its columns.
// The block has seven lines and ends with a line break, unlike KivraAsteroid below.
std::string IauAsteroid(const std::string& e, const std::string& incl) {
  return "(433) Eros\n"
         "Epoch 2004 July 14.0 TT = JDT 2453200.5        MPC\n"
         "M 204.31234              (2000.0)            P               Q\n"
         "n   0.55974681     Peri.  178.66147     -0.43  +0.89\n"
         "a   1.4582254      Node   304.37587     +0.90  +0.41\n"
         "e   " + e + "      Incl.   " + incl + "     +0.03  +0.20\n"
         "P   1.76           H   11.16           G   0.46\n";
}

// Builds one line of the own element text without a line break. The arguments are text and not
// numbers, so a test can pass something that is no number at all.
std::string KivraAsteroid(const std::string& a, const std::string& e, const std::string& h) {
  return "asteroid orbit,\"Ceres\",1," + a + "," + e + ",10.5,80.2,73.7,2459000.5,162.6," + h +
         ",0.15";
}

// Each parser refuses a record whose numbers are not finite or lie outside
// what an orbit can have, as the format error of its line: the record
// before it stays, the line number names it.
TEST_F(ElementFiles, ImpossibleElementsAreFormatErrorsOfTheirLine) {
  using Parser = int16_t (*)(int16_t, const char*, const char*, int32_t*);
  struct Case {
    const char* name;
    Parser parse;
    int16_t kind;
    std::string good, bad;  // a sound line (or block) and the damaged one
  };
  const std::string goodEpoch = "2020 05 31.0000000";
  const std::string skyGood = TheSkyAsteroid(goodEpoch, "0.0775571", "10.58862", "3.40");
  const std::string cometGood = TheSkyComet("19970329.6333", "0.916241", "0.994928");
  const std::string eros = IauAsteroid("0.2229576", "10.82883");
  const std::string kivraGood = KivraAsteroid("2.7660", "0.0775", "3.40");
  // Some rows break a bound, such as M of 360.5 or a node field that fills its separator. Others
  // fail earlier: under the field rule tested at the end, text with an exponent is no number, so
  // "1e39" is refused before its size matters. Two long days, such as 99999999999, would overflow
  // a 32-bit day. Most substitutes keep the width of their field so that nothing else moves.
  const Case kCases[] = {
      {"TheSky: e = 7.75e69", ParseACTheSky, 1, skyGood,
       TheSkyAsteroid(goodEpoch, "7.75e69", "10.58862", "3.40")},
      {"TheSky: i = 810.6", ParseACTheSky, 1, skyGood,
       TheSkyAsteroid(goodEpoch, "0.0775571", "810.6", "3.40")},
      {"TheSky: H beyond a float", ParseACTheSky, 1, skyGood,
       TheSkyAsteroid(goodEpoch, "0.0775571", "10.58862", "1e39")},
      {"TheSky: day 9999999", ParseACTheSky, 1, skyGood,
       TheSkyAsteroid("2020 05 99999999999.0", "0.0775571", "10.58862", "3.40")},
      {"TheSky: month 13", ParseACTheSky, 1, skyGood,
       TheSkyAsteroid("2020 13 31.0000000", "0.0775571", "10.58862", "3.40")},
      {"TheSky: February 30", ParseACTheSky, 1, skyGood,
       TheSkyAsteroid("2021 02 30.0000000", "0.0775571", "10.58862", "3.40")},
      {"TheSky comet: T day 99999999", ParseACTheSky, 0, cometGood,
       TheSkyComet("1997032999999999.0", "0.916241", "0.994928")},
      {"TheSky comet: q = 0", ParseACTheSky, 0, cometGood,
       TheSkyComet("19970329.6333", "0", "0.994928")},
      {"TheSky comet: e = -0.5", ParseACTheSky, 0, cometGood,
       TheSkyComet("19970329.6333", "0.916241", "-0.5")},
      {"Bowell: blank a", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 169, std::string(12, ' '))},
      {"Bowell: blank e", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 158, std::string(10, ' '))},
      {"Bowell: i = 1000", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 148, "1000.0000")},
      {"Bowell: month 13", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 106, "20201331")},
      {"Bowell: M = 562.686310", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 115, "562.686310")},
      {"Bowell: M = -0.5", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 115, " -0.500000")},
      {"Bowell: node and i run together", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 138, "80.2869810.588620")},
      {"Bowell: epoch runs into M", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 106, "202005311")},
      {"Bowell: a spills past its column", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 169, "1234.567890123")},
      {"Bowell: H runs into G", ParseACBowell, 0, BowellLine(),
       WithColumns(BowellLine(), 42, " 3.3410.12")},
      {"MPC comet: q = 1000.5", ParseACmpc, 0, kHaleBopp, WithColumns(kHaleBopp, 32, "1000.500")},
      {"MPC asteroid: M = 360.5", ParseACmpc, 1, kCeres, WithColumns(kCeres, 27, "360.50000")},
      {"own format: M = 562.68631", ParseACKivra, 1, kivraGood,
       "asteroid orbit,\"Ceres\",1,2.766,0.0775,10.5,80.2,73.7,2459000.5,562.68631,3.40,0.15"},
      {"MPC comet: e = 76569", ParseACmpc, 0, kHaleBopp,
       WithColumns(kHaleBopp, 42, "76569.00")},
      {"MPC comet: q = 0", ParseACmpc, 0, kHaleBopp, WithColumns(kHaleBopp, 32, "0.000000")},
      {"MPC comet: T month 13", ParseACmpc, 0, kHaleBopp, WithColumns(kHaleBopp, 20, "13")},
      {"MPC comet: epoch day 32", ParseACmpc, 0, kHaleBopp,
       WithColumns(kHaleBopp, 82, "20220832")},
      {"MPC asteroid: i = 810.6", ParseACmpc, 1, kCeres, WithColumns(kCeres, 60, "810.60000")},
      {"MPC asteroid: packed month '0'", ParseACmpc, 1, kCeres, WithColumns(kCeres, 24, "0")},
      {"MPC asteroid: e = 1 (no ellipse)", ParseACmpc, 1, kCeres,
       WithColumns(kCeres, 71, "1.0000000")},
      {"IAU: e = 1e70", ParseACiau, 1, eros, IauAsteroid("1e70     ", "10.82883")},
      {"IAU: i = 200", ParseACiau, 1, eros, IauAsteroid("0.2229576", "200.0000")},
      {"own format: H = 1e39", ParseACKivra, 1, kivraGood, KivraAsteroid("2.7660", "0.0775", "1e39")},
      {"own format: a = 0", ParseACKivra, 1, kivraGood, KivraAsteroid("0", "0.0775", "3.40")},
      {"own format: e = 150", ParseACKivra, 1, kivraGood, KivraAsteroid("2.7660", "150", "3.40")},
  };
  const std::string out = Path("x.act");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string good = c.good + "\n";
    // The sound form alone is accepted.
    int32_t line = 0;
    // The sound text must pass by itself first. Otherwise a -4 below could come from the sound
    // part and the row would prove nothing.
    ASSERT_EQ(c.parse(c.kind, Write("x.txt", good).c_str(), out.c_str(), &line), 0);
    const int32_t goodLines = static_cast<int32_t>(std::count(good.begin(), good.end(), '\n'));
    // Damaged after the sound one: -4, the line of the damage, one record.
    line = 0;
    const std::string text = good + c.bad + "\n";
    EXPECT_EQ(c.parse(c.kind, Write("x.txt", text).c_str(), out.c_str(), &line), -4);
    // Only "after the sound part" is required, since the bad value of an IAU block lies some lines
    // into its block. The exact line is checked in the next test.
    EXPECT_GT(line, goodLines);
    EXPECT_EQ(Records(out).size(), 1u);
    // What was accepted reads back from its own export.
    const std::string exported = Path("x.kivra"), back = Path("back.act");
    // The Bowell parser takes a line limit where the others take the kind, so its 0 must not be
    // passed on as "comets". Its records are asteroids, hence 1.
    const int16_t kind = c.parse == ParseACBowell ? 1 : c.kind;
    // A result above 0 is not an error but the number of names in which a comma was replaced.
    ASSERT_GE(ExportACKivra(kind, 0, 0, out.c_str(), exported.c_str()), 0);
    line = 0;
    EXPECT_EQ(ParseACKivra(kind, exported.c_str(), back.c_str(), &line), 0) << "line " << line;
    EXPECT_EQ(Records(back).size(), 1u);
  }
}

// A number is a whole field: a value cut short by a letter, with a blank
// inside, run into the next field or shifted by an empty field is refused at
// its own line, where it used to be read as a sound but wrong element. Each
// row is a sound text followed by its damaged line (or block); `line` is the
// line of the damaged value.
TEST_F(ElementFiles, DamagedFieldsAreRefusedAtTheirOwnLine) {
  using Parser = int16_t (*)(int16_t, const char*, const char*, int32_t*);
  struct Case {
    const char* name;
    Parser parse;
    int16_t kind;
    std::string good, bad;
    int32_t line;
  };
  // Here the sound text includes its line break, while the damaged one gets its own in the loop.
  const std::string ceres = std::string(kCeres) + "\n";
  const std::string halley = std::string(kHalley) + "\n";
  const std::string goodEpoch = "2020 05 31.0000000";
  const std::string sky = TheSkyAsteroid(goodEpoch, "0.0775571", "10.58862", "3.40") + "\n";
  const std::string skyComet = TheSkyComet("19970329.6333", "0.916241", "0.994928") + "\n";
  const std::string bowell = BowellLine() + "\n";
  const std::string own = KivraAsteroid("2.7660", "0.0775", "3.40") + "\n";
  const std::string ownComet = "comet orbit,\"1P/Halley\",0.598630,0.96650300,162.194600,59.219100,112.140800,"
                               "2446483.195000,2459815.500000,4.00,6.00\n";
  // An IAU block after a sound one: its name line is line 8 of the text.
  const std::string eros = IauAsteroid("0.2229576", "10.82883");
  const auto erosWith = [&eros](const std::string& from, const std::string& to) {
    return Replaced(eros, from, to);
  };
  // In many rows the field cut out by its columns alone would look sound. "0.96650312.1408408" at
  // column 42 gives 0.966503 in the eight columns of e, and only the filled separator shows the
  // damage. With delimiters an empty field is the danger: if "3.40,,2" skipped it, the 2 would be
  // read as G, and in TheSky's line i of 10.58862 would move into the place of a.
  const Case kCases[] = {
      // MPC one-line comets (q 31-39, e 42-49, the argument 52-59, ...).
      {"MPC comet: e runs into the argument", ParseACmpc, 0, halley,
       WithColumns(kHalley, 42, "0.96650312.1408408"), 2},
      {"MPC comet: a letter in q", ParseACmpc, 0, halley, WithColumns(kHalley, 32, "0.59x630"), 2},
      {"MPC comet: a blank inside i", ParseACmpc, 0, halley, WithColumns(kHalley, 72, "162.1 46"), 2},
      {"MPC comet: the day of T runs into q", ParseACmpc, 0, halley, WithColumns(kHalley, 23, "22.695012"), 2},
      {"MPC comet: a letter in the epoch", ParseACmpc, 0, halley, WithColumns(kHalley, 82, "2022082x"), 2},
      {"MPC comet: a letter in H", ParseACmpc, 0, halley, WithColumns(kHalley, 92, " 4.x"), 2},
      {"MPC comet: G spills into column 102", ParseACmpc, 0, halley, WithColumns(kHalley, 98, "6.0001"), 2},
      // MPCORB (separator columns 8, 14, 20, 26, 36-37, 47-48, 58-59, 69-70,
      // 80, 92, 104).
      {"MPCORB: e spills into the separator before it", ParseACmpc, 1, ceres,
       WithColumns(kCeres, 70, "0.07755711"), 2},
      {"MPCORB: a blank inside the node", ParseACmpc, 1, ceres, WithColumns(kCeres, 49, " 80.2 698"), 2},
      {"MPCORB: a runs past column 103", ParseACmpc, 1, ceres, WithColumns(kCeres, 93, "  2.76765690"), 2},
      {"MPCORB: H runs into G", ParseACmpc, 1, ceres, WithColumns(kCeres, 9, "  3.400.15"), 2},
      {"MPCORB: a letter in G", ParseACmpc, 1, ceres, WithColumns(kCeres, 15, " 0.1S"), 2},
      // TheSky: '|' fields, none of them empty.
      {"TheSky: an empty field", ParseACTheSky, 1, sky,
       Replaced(TheSkyAsteroid(goodEpoch, "0.0775571", "10.58862", "3.40"), "|2.7676569|", "||"), 2},
      {"TheSky: letters after e", ParseACTheSky, 1, sky,
       TheSkyAsteroid(goodEpoch, "0.0775571xyz", "10.58862", "3.40"), 2},
      {"TheSky: the epoch's day cut by a letter", ParseACTheSky, 1, sky,
       TheSkyAsteroid("2020 05 31.00000x0", "0.0775571", "10.58862", "3.40"), 2},
      {"TheSky: year and month together", ParseACTheSky, 1, sky,
       TheSkyAsteroid("2020-05 31.0000000", "0.0775571", "10.58862", "3.40"), 2},
      {"TheSky comet: an empty field", ParseACTheSky, 0, skyComet,
       Replaced(TheSkyComet("19970329.6333", "0.916241", "0.994928"), "|-2.0|", "||"), 2},
      {"TheSky comet: a letter in q", ParseACTheSky, 0, skyComet,
       TheSkyComet("19970329.6333", "0.9l6241", "0.994928"), 2},
      // IAU circulars: the value's own line, not the block's last.
      {"IAU: e runs into i", ParseACiau, 1, eros, erosWith("0.2229576      Incl.   10.82883",
                                                         "0.222957610.82883     Incl.   10.82883"), 13},
      {"IAU: e = 1.5 (no ellipse)", ParseACiau, 1, eros, erosWith("0.2229576", "1.5000000"), 13},
      {"IAU: M = 404.3", ParseACiau, 1, eros, erosWith("M 204.31234", "M 404.31234"), 10},
      {"IAU: a letter in the epoch", ParseACiau, 1, eros, erosWith("JDT 2453200.5", "JDT 2453200.5x"), 9},
      {"IAU: a letter in the number", ParseACiau, 1, eros, erosWith("(433)", "(43a)"), 8},
      // Bowell: fixed columns, no blank inside a value.
      {"Bowell: a blank inside e", ParseACBowell, 0, bowell, WithColumns(BowellLine(), 158, " 0.07 5571"), 2},
      {"Bowell: a letter in a", ParseACBowell, 0, bowell, WithColumns(BowellLine(), 169, "  2.7676569O"), 2},
      // The own element text: no empty field, no letter.
      {"own format: an empty field", ParseACKivra, 1, own,
       "asteroid orbit,\"Ceres\",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,3.40,,2", 2},
      {"own format: a letter after e", ParseACKivra, 1, own, KivraAsteroid("2.7660", "0.0775x", "3.40"), 2},
      {"own format: a blank H", ParseACKivra, 1, own, KivraAsteroid("2.7660", "0.0775", " "), 2},
      {"own comet: an empty field", ParseACKivra, 0, ownComet,
       "comet orbit,\"1P/Halley\",0.598630,0.96650300,162.194600,59.219100,112.140800,"
       "2446483.195000,2459815.500000,4.00,,2",
       2},
  };
  const std::string out = Path("d.act");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t line = 0;
    ASSERT_EQ(c.parse(c.kind, Write("d.txt", c.good).c_str(), out.c_str(), &line), 0);
    // A sound text follows the damaged one as well. A single record in the output then proves that
    // the parser stops at the damage and neither skips the line nor reads on behind it.
    const std::string text = c.good + c.bad + "\n" + c.good;
    line = 0;
    EXPECT_EQ(c.parse(c.kind, Write("d.txt", text).c_str(), out.c_str(), &line), -4);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(Records(out).size(), 1u);  // the sound record before it stays
  }
}

// Every field of a record a reader accepts as it was read, within half a
// unit of the last decimal the element text writes (the test's own
// statement of the format's decimals: 6 for a, q, the angles and the days,
// 8 for e, 2 for H and G).
void ExpectSameRecord(const AcRecord& read, const AcRecord& back) {
  // Name, number, kind and magnitude law must come back exactly. Only the values written with a
  // limited number of decimals are given a tolerance.
  EXPECT_STREQ(back.name, read.name);
  EXPECT_EQ(+back.number, +read.number);
  EXPECT_EQ(+back.isAsteroid, +read.isAsteroid);
  EXPECT_EQ(+back.magnitudeLaw, +read.magnitudeLaw);
  const auto near = [](double a, double b, int decimals) {
    // Half a unit of the last decimal is the largest rounding error. The factor 1 + 1e-9 lets
    // exact halves pass, and the last term covers the spacing of doubles for large values: for an
    // epoch of 2459000.5 it is about 1e-9, next to an allowance of 5e-7.
    return std::fabs(a - b) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 4e-16 * std::fabs(a);
  };
  // EXPECT_PRED3 prints both values and the number of decimals when it fails, which a plain
  // EXPECT_TRUE on the result would not.
  EXPECT_PRED3(near, +read.semiMajorAxis, +back.semiMajorAxis, 6);
  EXPECT_PRED3(near, +read.perihelion, +back.perihelion, 6);
  EXPECT_PRED3(near, +read.eccentricity, +back.eccentricity, 8);
  EXPECT_PRED3(near, +read.inclination, +back.inclination, 6);
  EXPECT_PRED3(near, +read.node, +back.node, 6);
  EXPECT_PRED3(near, +read.argPerihelion, +back.argPerihelion, 6);
  EXPECT_PRED3(near, +read.meanAnomaly, +back.meanAnomaly, 6);
  EXPECT_PRED3(near, +read.perihelionTime, +back.perihelionTime, 6);
  EXPECT_PRED3(near, +read.epoch, +back.epoch, 6);
  EXPECT_NEAR(+back.h, +read.h, 0.005);
  EXPECT_NEAR(+back.g, +read.g, 0.005);
}

// Every sound record of every reader comes back from an export and a new
// import with the same name and fields: comet names without the padding of
// their field, no magnitude as no magnitude, the magnitude law kept.
TEST_F(ElementFiles, EverySoundRecordSurvivesExportAndImport) {
  using Parser = int16_t (*)(int16_t, const char*, const char*, int32_t*);
  struct Case {
    const char* name;
    Parser parse;
    int16_t kind;
    bool asteroids;
    std::string text;
    size_t records;
  };
  std::string noMagnitude = std::string(kCeres);
  // The 11 characters from index 8 are the fields of H and G with the separator between them.
  // Blanks of the same length keep the epoch and the elements in their columns.
  noMagnitude.replace(8, 11, std::string(11, ' '));
  std::ifstream comets(TestData("cometels_excerpt.txt"), std::ios::binary);
  // The whole excerpt is read into a string so that two more comets can be put behind it: 6
  // records plus 2 give the 8 expected. The excerpt must end with a line break, or the first added
  // comet would join its last line. If it cannot be opened, the text lacks its records and the
  // count fails.
  const std::string cometels((std::istreambuf_iterator<char>(comets)), std::istreambuf_iterator<char>());
  std::string blankCometH = kHalley;
  blankCometH.replace(90, 11, std::string(11, ' '));
  const std::string goodEpoch = "2020 05 31.0000000";
  // The texts include values that do not fit the decimals of the export. The day 31.1234567 gives
  // the epoch 2459000.6234567, written as 2459000.623457, which is 3e-7 away and within the
  // allowed half unit. The rest cover a negative H, absent magnitudes, both asteroid forms and
  // blanks around a quoted name.
  const Case kCases[] = {
      {"MPCORB, H and G blank", ParseACmpc, 1, true, std::string(kCeres) + "\n" + noMagnitude + "\n", 2},
      {"MPC comets, padded names, q of 10.9 AU, H and G blank", ParseACmpc, 0, false,
       cometels + kUn271 + "\n" + blankCometH + "\n", 8},
      {"IAU asteroid", ParseACiau, 1, true, IauAsteroid("0.2229576", "10.82883"), 1},
      {"IAU comet", ParseACiau, 0, false,
       "   C/2020 F3 (NEOWISE)   \nEpoch 2020 July 25.0 TT = JDT 2459055.5\nT 2020 July 3.67671 TT\n"
       "q   0.2946736\nz  +0.0036426      Peri.   37.27876\n +/- 0.0000006     Node    61.01045\n"
       "e   0.9989267      Incl.  128.93746\n",
       1},
      {"TheSky asteroids", ParseACTheSky, 1, true,
       TheSkyAsteroid(goodEpoch, "0.0775571", "10.58862", "3.40") + "\n" +
           TheSkyAsteroid("2020 05 31.1234567", "0.0775571", "10.58862", "-1.25") + "\n",
       2},
      {"TheSky comet, law 2", ParseACTheSky, 0, false, TheSkyComet("19970329.6333", "0.916241", "0.994928") + "\n",
       1},
      {"Bowell", ParseACBowell, 0, true, BowellLine() + "\n", 1},
      {"own asteroids, both forms", ParseACKivra, 1, true,
       KivraAsteroid("2.7660", "0.0775", "3.40") + "\n" +
           "orbite asteroide,\"Ceres\",2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,\"n00001\"\n",
       2},
      {"own comets", ParseACKivra, 0, false,
       "comet orbit,\"  C/1 \",1.0,0.5,10,20,30,2459000.5,2459000.5,\"x\"\n"
       "comet orbit,\"C/2\",1.0,0.5,10,20,30,2459000.5,2459000.5,5.5,4.0,1\n",
       2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string ac = Path("read.ac"), text = Path("export.txt"), back = Path("back.act");
    int32_t line = 0;
    ASSERT_EQ(c.parse(c.kind, Write("in.txt", c.text).c_str(), ac.c_str(), &line), 0) << "line " << line;
    const auto read = Records(ac);
    ASSERT_EQ(read.size(), c.records);
    // The export goes by the asteroids flag and not by kind, because kind is a line limit in the
    // Bowell row.
    ASSERT_EQ(ExportACKivra(c.asteroids ? 1 : 0, 0, 0, ac.c_str(), text.c_str()), 0);
    ASSERT_EQ(ParseACKivra(c.asteroids ? 1 : 0, text.c_str(), back.c_str(), &line), 0) << "line " << line;
    const auto again = Records(back);
    ASSERT_EQ(again.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
      // Puts the object's name into the failure message. The comparison itself sits in a helper,
      // whose line number would not say which record failed.
      SCOPED_TRACE(read[i].name);
      ExpectSameRecord(read[i], again[i]);
    }
  }
}

// What the MPC one-line formats leave blank or fill to the field's edge:
// a blank H or G is no magnitude (not 0.0, which would draw the object as
// one of the brightest of the sky), a comet's name is its text without the
// padding, and q from 10 AU on fills column 31.
TEST_F(ElementFiles, MpcBlankMagnitudesPaddedNamesAndDistantPerihelia) {
  std::string noMagnitude = std::string(kCeres);
  noMagnitude.replace(8, 11, std::string(11, ' '));
  std::string blankCometH = kHalley;
  // Index 90 to 100 covers H and G of a comet line and stops short of the name, which begins at
  // index 102.
  blankCometH.replace(90, 11, std::string(11, ' '));
  const std::string asteroids = Path("a.act"), comets = Path("c.act");
  int32_t line = 0;
  ASSERT_EQ(ParseACmpc(1, Write("a.txt", noMagnitude + "\n").c_str(), asteroids.c_str(), &line), 0);
  // The comet with blank magnitudes stands between two that have them, so values carried over from
  // the line before would show up in the second record.
  ASSERT_EQ(ParseACmpc(0, Write("c.txt", std::string(kHalley) + "\n" + blankCometH + "\n" + kUn271 + "\n").c_str(),
                       comets.c_str(), &line), 0);
  const auto a = Records(asteroids), c = Records(comets);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(+a[0].h, -1000.0f);
  EXPECT_EQ(+a[0].g, -1000.0f);
  EXPECT_STREQ(c[0].name, "1P/Halley");
  EXPECT_FLOAT_EQ(+c[0].h, 4.0f);
  EXPECT_FLOAT_EQ(+c[0].g, 6.0f);
  EXPECT_EQ(+c[1].h, -1000.0f);
  EXPECT_EQ(+c[1].g, -1000.0f);
  EXPECT_STREQ(c[2].name, "C/2014 UN271 (Bernardinelli-Bernstein)");
  // JPL's Small-Body Database gives q = 10.95 AU for this comet.
  EXPECT_DOUBLE_EQ(+c[2].perihelion, 10.942819);
  EXPECT_NEAR(+c[2].perihelionTime, 2462890.0128, 1e-6);  // 2031 January 23.5128
}

// Records handed to the caller are those the file form writes, with the same
// result and the same line number, for every format; a sink that says stop
// ends the parse as a failed write.
TEST_F(ElementFiles, RecordsHandedOverAreThoseTheFileFormWrites) {
  using Parser = int16_t (*)(int16_t, const char*, const char*, int32_t*);
  struct Case {
    const char* name;
    Parser parse;
    AcElementFormat format;
    int16_t kind;
    std::string text;
  };
  const std::string goodEpoch = "2020 05 31.0000000";
  const std::string sky = TheSkyAsteroid(goodEpoch, "0.0775571", "10.58862", "3.40");
  const std::string cometSky = TheSkyComet("19970329.6333", "0.916241", "0.994928");
  const std::string kivra = KivraAsteroid("2.7660", "0.0775", "3.40");
  // Each row pairs a file parser with the format code that should select the same reader. In the
  // Bowell rows the third value is again the line limit, so 1 takes one of the two lines and 0
  // takes them all. The rows include failures, because the result and the reported line have to
  // agree there too.
  const Case kCases[] = {
      {"MPC asteroids", ParseACmpc, AcFormatMpc, 1, std::string(kCeres) + "\n" + kCeres + "\n"},
      {"MPC asteroid, bad second line", ParseACmpc, AcFormatMpc, 1,
       std::string(kCeres) + "\n" + WithColumns(kCeres, 60, "810.60000") + "\n"},
      {"MPC comet", ParseACmpc, AcFormatMpc, 0, std::string(kHaleBopp) + "\n"},
      {"IAU asteroid", ParseACiau, AcFormatIau, 1, IauAsteroid("0.2229576", "10.82883")},
      {"TheSky asteroid", ParseACTheSky, AcFormatTheSky, 1, sky + "\n"},
      {"TheSky comet", ParseACTheSky, AcFormatTheSky, 0, cometSky + "\n"},
      {"Bowell, limited to one line", ParseACBowell, AcFormatBowell, 1, BowellLine() + "\n" + BowellLine() + "\n"},
      {"Bowell, M out of range", ParseACBowell, AcFormatBowell, 0,
       BowellLine() + "\n" + WithColumns(BowellLine(), 115, "562.686310") + "\n"},
      {"own format", ParseACKivra, AcFormatKivra, 1, kivra + "\n" + kivra + "\n"},
      {"nothing in it", ParseACKivra, AcFormatKivra, 0, "# only a comment\n"},
  };
  struct Collected {
    std::vector<AcRecord> records;
    // A negative value means that the sink never asks to stop. Otherwise it is the number of
    // records taken before it refuses the next one.
    int stopAfter = -1;
  };
  // The lambda captures nothing and gets its state through the user pointer, as a callback of C
  // style needs. It copies the record, so nothing depends on the pointer after the call. Returning
  // 1 asks for the next record, 0 ends the parse.
  const AcRecordSink collect = [](const AcRecord* r, void* user) -> int16_t {
    auto* c = static_cast<Collected*>(user);
    if (c->stopAfter >= 0 && static_cast<int>(c->records.size()) >= c->stopAfter) return 0;
    c->records.push_back(*r);
    return 1;
  };
  // Both lists are compared in their encoded form, so each field written to a file counts and a
  // difference in the number of records shows as well.
  const auto bytes = [](const std::vector<AcRecord>& records) {
    std::string all;
    unsigned char b[helvo::kAcRecordSize];
    for (const AcRecord& r : records) {
      helvo::EncodeAcRecord(r, b);
      all.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    return all;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string in = Write("in.txt", c.text), out = Path("in.act");
    int32_t fileLine = -7, sinkLine = -7;
    const int16_t fileResult = c.parse(c.kind, in.c_str(), out.c_str(), &fileLine);
    Collected got;
    EXPECT_EQ(ParseACRecords(c.format, c.kind, in.c_str(), collect, &got, &sinkLine), fileResult);
    // Both start at -7, so this also demands that the two forms agree on leaving the line number
    // alone.
    EXPECT_EQ(sinkLine, fileLine);
    // With -5 there was no record, so the sink must have received none. The output file is not
    // consulted in that case, since its path was used by the rows before.
    EXPECT_EQ(bytes(got.records), bytes(fileResult == -5 ? std::vector<AcRecord>{} : Records(out)));
  }
  const std::string in = Write("in.txt", std::string(kCeres) + "\n" + kCeres + "\n");
  Collected stopping;
  // The first record is taken and the second refused, so one record is kept and the result is -3,
  // the code the file form gives for a failed write.
  stopping.stopAfter = 1;
  int32_t line = 0;
  EXPECT_EQ(ParseACRecords(AcFormatMpc, 1, in.c_str(), collect, &stopping, &line), -3);
  EXPECT_EQ(stopping.records.size(), 1u);
  // An unknown format code and a null sink give -1, the same code as an input that cannot be
  // opened. A caller cannot tell these apart by the result.
  EXPECT_EQ(ParseACRecords(7, 1, in.c_str(), collect, &stopping, &line), -1);
  EXPECT_EQ(ParseACRecords(AcFormatMpc, 1, in.c_str(), nullptr, nullptr, &line), -1);
  EXPECT_EQ(ParseACRecords(AcFormatMpc, 1, Path("missing.txt").c_str(), collect, &stopping, &line), -1);
}

// A damaged record of an AC file (a number that is not finite, elements no
// orbit has) is left out of the export, so that importing the export keeps
// every other record instead of stopping at its line.
TEST_F(ElementFiles, ExportLeavesOutDamagedRecordsAndReadsBackWhole) {
  const double inf = std::numeric_limits<double>::infinity();
  AcRecord good = helvo::TemplateAcRecord(true);
  helvo::SetAcName(&good, "Good");
  good.semiMajorAxis = 2.5;
  good.eccentricity = 0.1;
  good.epoch = 2459000.5;
  good.h = 3.4f;
  good.g = 0.15f;
  std::vector<AcRecord> records;
  for (int i = 0; i < 3; ++i) records.push_back(good);
  const auto damaged = [&](const char* name, auto change) {
    AcRecord r = good;
    helvo::SetAcName(&r, name);
    change(r);
    // Each damaged record goes in directly behind the first sound one, so sound records stand on
    // both sides of the damage. An import that stopped at one of them would return fewer than
    // three.
    records.insert(records.begin() + 1, r);
  };
  damaged("e inf", [&](AcRecord& r) { r.eccentricity = inf; });
  damaged("a nan", [&](AcRecord& r) { r.semiMajorAxis = std::nan(""); });
  damaged("H inf", [&](AcRecord& r) { r.h = std::numeric_limits<float>::infinity(); });
  damaged("i 810", [&](AcRecord& r) { r.inclination = 810.6; });
  damaged("epoch 1e300", [&](AcRecord& r) { r.epoch = 1e300; });
  // This e is below 100 as stored but becomes 100.00000000 with eight decimals. The export has to
  // judge the value it writes, or the import would refuse its own text.
  damaged("e rounds to 100", [&](AcRecord& r) { r.eccentricity = 99.999999999; });
  const std::string ac = Path("d.ac");
  {
    std::FILE* f = std::fopen(ac.c_str(), "wb");
    unsigned char bytes[helvo::kAcRecordSize];
    for (const AcRecord& each : records) {
      helvo::EncodeAcRecord(each, bytes);
      std::fwrite(bytes, 1, sizeof bytes, f);
    }
    std::fclose(f);
  }
  const std::string text = Path("d.txt");
  ASSERT_EQ(ExportACKivra(1, 0, 0, ac.c_str(), text.c_str()), 0);
  std::ifstream in(text, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The names of three damaged records contain "inf" or "nan" themselves, so the search also finds
  // such a record if it were exported with its bad value replaced by a number.
  EXPECT_EQ(written.find("inf"), std::string::npos);
  EXPECT_EQ(written.find("nan"), std::string::npos);
  int32_t line = 0;
  const std::string back = Path("d.act");
  ASSERT_EQ(ParseACKivra(1, text.c_str(), back.c_str(), &line), 0);
  EXPECT_EQ(Records(back).size(), 3u);
}

}  // namespace

// Values that pass as read but not as the element text writes them (8
// decimals of e, 6 of a and i): the record must be judged on the written
// values, since an export and a new import would read those. The last
// column is the written value worked out by hand.
TEST(PhysicalElementsTest, ValuesNearABoundAreJudgedAsWritten) {
  struct Row {
    const char* what;
    bool asteroid;
    double a, q, e, i;
    bool physical;
  };
  // For an asteroid q follows from a(1 - e). With a = 2, e of 0.999999996 is written as 1.00000000
  // and q becomes 0, which is refused, while 0.9999999949 is written as 0.99999999 and leaves q at
  // 2e-8. In the same way 4e-7 becomes a = 0.000000 and 6e-7 becomes 0.000001. Comets are given by
  // q itself, and for them the bound is e below 100 as written.
  const Row rows[] = {
      {"ordinary asteroid", true, 2.7676569, 0, 0.0775571, 10.58862, true},
      {"e written 0.99999999", true, 2.0, 0, 0.9999999949, 10, true},
      {"e written 1.00000000: q 0", true, 2.0, 0, 0.999999996, 10, false},
      {"a written 0.000000: q 0", true, 4e-7, 0, 0.1, 10, false},
      {"a written 0.000001", true, 6e-7, 0, 0.1, 10, true},
      {"i written 180.000000", true, 2.0, 0, 0.1, 179.9999996, true},
      {"comet e written 100.00000000", false, 0, 1.0, 99.999999996, 10, false},
      {"comet e written 99.99999999", false, 0, 1.0, 99.9999999949, 10, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    helvo::Elements e;
    e.semiMajorAxis = r.a;
    e.perihelion = r.q;
    e.eccentricity = r.e;
    e.inclination = r.i;
    e.epoch = 2458740.5;
    // A comet needs a real perihelion time, an asteroid has none. This value, the epoch and the
    // magnitudes are ordinary, so only a, q, e and i decide the row.
    e.perihelionTime = r.asteroid ? 0 : 2458740.5;
    e.h = 3.4;
    e.g = 0.15;
    EXPECT_EQ(helvo::PhysicalElements(e, r.asteroid), r.physical);
  }
}

// A numeric field is tested and read in one pass; what it accepts and the
// value it gives must be exactly those of the field test followed by the
// standard decimal conversion, down to the sign of a zero. The values are
// worked out by hand from the two rules.
TEST(NumberFieldValueTest, OnePassAgreesWithTheFieldTestAndTheConversion) {
  struct Row {
    const char* name;
    std::string field;
    bool number;
    double value;
  };
  // This test of form is looser than the whole-number rule further down: a blank field, a lone
  // sign, a lone point and "- 5" count as numeric and give 0. A value too large for a double, here
  // 1 with 400 zeros, also gives 0 and not infinity. An exponent, a tab or a second point is
  // refused.
  const Row rows[] = {
      {"plain", "162.68631", true, 162.68631},
      {"blanks around", "   73.73161 ", true, 73.73161},
      {"negative", "-0.5", true, -0.5},
      {"plus", "+12", true, 12},
      {"negative zero", "-0", true, -0.0},
      {"point first", ".25", true, 0.25},
      {"point last", "5.", true, 5},
      {"empty", "", true, 0},
      {"blank", "     ", true, 0},
      {"point alone", ".", true, 0},
      {"sign alone", "-", true, 0},
      {"sign and point", "-.", true, 0},
      {"sign set apart", "- 5", true, 0},
      {"beyond a double", "1" + std::string(400, '0'), true, 0},
      {"two points", "1.2.3", false, 0},
      {"blank inside", "80.2 8698", false, 0},
      {"sign after digits", "5-", false, 0},
      {"two signs", "+-5", false, 0},
      {"exponent", "1e5", false, 0},
      {"letters", "inf", false, 0},
      {"tab", "\t5", false, 0},
      {"ends at a NUL", std::string("7.5\0x", 5), true, 7.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The row with a zero byte is built with an explicit length of 5, so the field really contains
    // it. Going through c_str cuts it to "7.5", which is what the functions for C strings see, and
    // the one-pass reader must stop at the same place.
    const std::string cText(r.field.c_str());
    ASSERT_EQ(helvo::IsNumberField(cText.c_str()), r.number);
    // A start value that no row produces, so a refused field that was written to anyway is
    // noticed.
    double value = 123.0;
    EXPECT_EQ(helvo::NumberFieldValue(r.field, &value), r.number);
    if (!r.number) {
      EXPECT_EQ(value, 123.0);  // untouched
      continue;
    }
    EXPECT_EQ(value, r.value);
    // 0.0 and -0.0 compare as equal, so the sign bit is needed to tell "-0" from "0".
    EXPECT_EQ(std::signbit(value), std::signbit(r.value));
    const double twoPass = helvo::DecimalValue(cText);
    EXPECT_EQ(value, twoPass);
    EXPECT_EQ(std::signbit(value), std::signbit(twoPass));
  }
}

// The field rule every element reader shares, worked out by hand: a number
// is the whole field, or the field is blank, or it is damaged.
TEST(WholeNumberTest, ANumberIsTheWholeField) {
  using helvo::FieldValue;
  struct Row {
    const char* name;
    std::string field;
    FieldValue kind;
    double value;
  };
  // Stricter than the test above on purpose of the element readers: blank is kept apart from
  // damaged, so that a reader can treat an absent H differently from a broken one. A sign or point
  // alone, "- 5" and a value beyond a double are damaged here, where the looser rule gives 0.
  const Row rows[] = {
      {"plain", "162.68631", FieldValue::kNumber, 162.68631},
      {"blanks around", "   73.73161 ", FieldValue::kNumber, 73.73161},
      {"negative", "-2.0", FieldValue::kNumber, -2.0},
      {"plus", "+12", FieldValue::kNumber, 12},
      {"point first", ".25", FieldValue::kNumber, 0.25},
      {"point last", "5.", FieldValue::kNumber, 5},
      {"empty", "", FieldValue::kBlank, 0},
      {"blank", "     ", FieldValue::kBlank, 0},
      {"a letter inside", "0.59x630", FieldValue::kDamaged, 0},
      {"letters after it", "0.0775571xyz", FieldValue::kDamaged, 0},
      {"two numbers run together", "0.96650312.1408408", FieldValue::kDamaged, 0},
      {"a blank inside", "0.07 5571", FieldValue::kDamaged, 0},
      {"a sign set apart", "- 5", FieldValue::kDamaged, 0},
      {"a sign after it", "5-", FieldValue::kDamaged, 0},
      {"a sign alone", "-", FieldValue::kDamaged, 0},
      {"a point alone", ".", FieldValue::kDamaged, 0},
      {"an exponent", "7.75e69", FieldValue::kDamaged, 0},
      {"a tab", "\t5", FieldValue::kDamaged, 0},
      {"beyond a double", "1" + std::string(400, '0'), FieldValue::kDamaged, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    double value = 123.0;
    EXPECT_EQ(helvo::WholeNumber(r.field, &value), r.kind);
    EXPECT_EQ(value, r.kind == FieldValue::kNumber ? r.value : 123.0);  // untouched unless a number
  }
  // Fixed columns: the neighbours of the field are the format's separators.
  double value = 0;
  // The columns count from 1 and both ends belong to the field, so 4 to 6 is "1.5". The characters
  // next to the field, here columns 3 and 7, must be blank.
  EXPECT_EQ(helvo::ColumnNumber("ab 1.5 cd", 4, 6, &value), FieldValue::kNumber);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(helvo::ColumnNumber("1.5", 1, 3, &value), FieldValue::kNumber);  // the line's edges
  // Here the "b" in column 2 touches the number, and in the next case the "c" in column 7 does.
  // The three columns alone would read as a sound 1.5 both times, so the neighbours decide.
  EXPECT_EQ(helvo::ColumnNumber("ab1.5 cd", 3, 5, &value), FieldValue::kDamaged);
  EXPECT_EQ(helvo::ColumnNumber("ab 1.5cd", 4, 6, &value), FieldValue::kDamaged);
  // Delimited fields: none skipped, an empty one reported, a separator at
  // the line's end opening none.
  helvo::DelimitedFields fields("a||b|", '|');
  std::string_view field;
  EXPECT_EQ(fields.Take(&field), helvo::DelimitedFields::Next::kField);
  EXPECT_EQ(field, "a");
  // The empty field has a result of its own and is not passed over, which lets a reader refuse the
  // line before later values move into the wrong place.
  EXPECT_EQ(fields.Take(&field), helvo::DelimitedFields::Next::kEmpty);
  helvo::DelimitedFields last("a|b|", '|');
  ASSERT_EQ(last.Take(&field), helvo::DelimitedFields::Next::kField);
  ASSERT_EQ(last.Take(&field), helvo::DelimitedFields::Next::kField);
  EXPECT_EQ(field, "b");
  // The "|" behind b closes that field and opens no further one, so the result is the end and not
  // an empty field. TheSky's lines, in which a "|" follows the last value, depend on this.
  EXPECT_EQ(last.Take(&field), helvo::DelimitedFields::Next::kEnd);
}
