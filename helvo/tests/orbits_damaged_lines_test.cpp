// Damaged element lines refused at their own line: MPCORB's mean anomaly and
// packed epoch, NUL bytes in every reader, the own format's quotes; the
// sound lines around them still read. Also the element rule as the program
// asks it (CheckACElements) and the export that names what it leaves out.
// Fields of the packed records are read through a unary plus (a copy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "helvo.h"
#include "element_file_fixture.h"
#include "orbits/acfile.h"

namespace {

namespace fs = std::filesystem;

using Parser = int16_t (*)(int16_t, const char*, const char*, int32_t*);

// (1) Ceres as the MPCORB excerpt of the test data holds it (skyfield's
// test file, MPC data): epoch K205V, M 162.68631.
const char kCeresLine[] =
    "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
    "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
    "(1) Ceres              20190915";

// The header of MPCORB.DAT in short: text, the column headings, the dashes.
const char kMpcorbHeader[] =
    "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n"
    "\n"
    "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a        "
    "Reference #Obs #Opp    Arc    rms  Perts   Computer\n"
    "----------------------------------------------------------------------------------------------------------"
    "-----------------------------------------------------------------------------------------\n";
constexpr int32_t kMpcorbHeaderLines = 4;

// 1P/Halley, MPC one-line comet format (kstars-data, MPC CometEls).
const char kHalleyLine[] =
    "0001P         1986 02 22.6950  0.598630  0.966503  112.1408   59.2191  162.1946  20220824   4.0  6.0  "
    "1P/Halley                                                98, 1083 ";

// (433) Eros as an MPEC orbit block (7 lines).
const char kErosBlock[] =
    "(433) Eros\n"
    "Epoch 2004 July 14.0 TT = JDT 2453200.5        MPC\n"
    "M 204.31234              (2000.0)            P               Q\n"
    "n   0.55974681     Peri.  178.66147     -0.43  +0.89\n"
    "a   1.4582254      Node   304.37587     +0.90  +0.41\n"
    "e   0.2229576      Incl.   10.82883     +0.03  +0.20\n"
    "P   1.76           H   11.16           G   0.46\n";

const char kNeowiseBlock[] =
    "C/2020 F3 (NEOWISE)\n"
    "Epoch 2020 July 25.0 TT = JDT 2459055.5\n"
    "T 2020 July 3.67671 TT\n"
    "q   0.2946736\n"
    "z  +0.0036426      Peri.   37.27876\n"
    " +/- 0.0000006     Node    61.01045\n"
    "e   0.9989267      Incl.  128.93746\n";

std::string TheSkyCeres() { return orbittest::TheSkyAsteroid("2020 05 31.0000000", "0.0775571", "10.58862", "3.40"); }

std::string TheSkyHaleBopp() { return orbittest::TheSkyComet("19970329.6333", "0.916241", "0.994928"); }

const char kOwnCeres[] = "asteroid orbit,\"Ceres\",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,3.40,0.15";
const char kOwnHalley[] =
    "comet orbit,\"1P/Halley\",0.598630,0.96650300,162.194600,59.219100,112.140800,2446483.195000,"
    "2459815.500000,4.00,6.00";

// Each reader with the format number ParseACRecords takes.
struct Reader {
  const char* name;
  Parser parse;
  AcElementFormat format;
  int16_t kind;
};
const Reader kMpcAsteroids{"MPC asteroids", ParseACmpc, AcFormatMpc, 1};
const Reader kMpcComets{"MPC comets", ParseACmpc, AcFormatMpc, 0};
const Reader kIauAsteroids{"IAU asteroids", ParseACiau, AcFormatIau, 1};
const Reader kIauComets{"IAU comets", ParseACiau, AcFormatIau, 0};
const Reader kTheSkyAsteroids{"TheSky asteroids", ParseACTheSky, AcFormatTheSky, 1};
const Reader kTheSkyComets{"TheSky comets", ParseACTheSky, AcFormatTheSky, 0};
const Reader kBowell{"Bowell", ParseACBowell, AcFormatBowell, 0};
const Reader kOwnAsteroids{"own format, asteroids", ParseACKivra, AcFormatKivra, 1};
const Reader kOwnComets{"own format, comets", ParseACKivra, AcFormatKivra, 0};

int16_t CountRecord(const AcRecord*, void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

class DamagedElementLines : public orbittest::ElementFileFixture {
 protected:
  // Parses `text` through the file form and the record form: both give
  // `result` (and `line` with -4) and `records` records.
  void ExpectParse(const Reader& reader, const std::string& text, int16_t result, int32_t line, size_t records) {
    SCOPED_TRACE(reader.name);
    const std::string in = Write("in.txt", text), out = Path("out.act");
    int32_t fileLine = -7;
    EXPECT_EQ(reader.parse(reader.kind, in.c_str(), out.c_str(), &fileLine), result);
    EXPECT_EQ(fileLine, result == -4 ? line : -7);
    EXPECT_EQ(Records(out).size(), records);
    int32_t sinkLine = -7;
    int handed = 0;
    EXPECT_EQ(ParseACRecords(reader.format, reader.kind, in.c_str(), CountRecord, &handed, &sinkLine), result);
    EXPECT_EQ(sinkLine, result == -4 ? line : -7);
    EXPECT_EQ(static_cast<size_t>(handed), records);
  }
};

// A letter, a tab or blanks in M, or a packed epoch that is not one, used to
// make the line a header (skipped without a word) or another epoch (K2O5V
// read as 2002; a century letter k, X or blank sent the reader to columns
// 195-202, the date of the last observation). Each is refused at its own
// line, with the MPCORB header above it and without one, and the Ceres line
// before it stays.
TEST_F(DamagedElementLines, MpcorbMeanAnomalyAndPackedEpochAreRefusedAtTheirLine) {
  struct Case {
    const char* name;
    int column;
    std::string text;
  };
  const Case kCases[] = {
      {"M: a letter among the digits", 27, "162.6x631"},
      {"M: the letter O for a zero", 27, "1O2.68631"},
      {"M: a tab for a digit", 27, "162.6\t631"},
      {"M: a tab before the number", 27, "\t62.68631"},
      {"M: blank", 27, "         "},
      {"M: a blank inside", 27, "162 68631"},
      {"M: two numbers", 27, "16 2.6863"},
      {"epoch: the letter O in the year", 21, "K2O5V"},
      {"epoch: a letter in the year", 21, "K2x5V"},
      {"epoch: century in lower case", 21, "k205V"},
      {"epoch: century X", 21, "X205V"},
      {"epoch: century blank", 21, " 205V"},
      {"epoch: all blank", 21, "     "},
      {"epoch: day blank", 21, "K205 "},
      {"epoch: month 0", 21, "K2005"},
      {"epoch: month M (22)", 21, "K20M5"},
      {"epoch: day W (32)", 21, "K205W"},
      {"epoch: day in lower case", 21, "K205v"},
      {"epoch: February 30", 21, "K192U"},
      {"epoch: a tab", 21, "K20\t5"},
  };
  for (const bool header : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (header ? ", below the header" : ", no header"));
      const std::string bad = orbittest::WithColumns(kCeresLine, c.column, c.text);
      const std::string text =
          std::string(header ? kMpcorbHeader : "") + kCeresLine + "\n" + bad + "\n" + kCeresLine + "\n";
      ExpectParse(kMpcAsteroids, text, -4, (header ? kMpcorbHeaderLines : 0) + 2, 1);
    }
  }
  // A tab put in (not in place of a character) shifts every column after it.
  const std::string shifted = std::string(kCeresLine).insert(30, "\t");
  ExpectParse(kMpcAsteroids, std::string(kMpcorbHeader) + kCeresLine + "\n" + shifted + "\n", -4,
              kMpcorbHeaderLines + 2, 1);
  ExpectParse(kMpcAsteroids, std::string(kCeresLine) + "\n" + shifted + "\n", -4, 2, 1);
}

// What a header is: text lines, the column headings, the dashes and blank
// lines before the elements; blank lines anywhere. Once the dashes or the
// first element line have ended the header, a line of text is no header but
// damage: in the MPC's extracts, which have no header, a line cut before
// column 26 or turned into tabs used to be skipped as one, and a download
// cut short imported as a success with a record left out.
TEST_F(DamagedElementLines, MpcorbHeaderLinesAndSections) {
  const std::string ceres = std::string(kCeresLine) + "\n";
  const std::string blankLine = std::string(200, ' ') + "\n";
  std::string tabbed;  // the line with every run of blanks turned into a tab
  for (const char c : std::string(kCeresLine)) {
    if (c != ' ') tabbed += c;
    else if (tabbed.empty() || tabbed.back() != '\t') tabbed += '\t';
  }
  struct Case {
    const char* name;
    std::string text;
    int16_t result;
    int32_t line;
    size_t records;
  };
  const Case kCases[] = {
      {"header, then sections apart", kMpcorbHeader + ceres + "\n" + blankLine + ceres, 0, 0, 2},
      {"text before the elements", "Some text of a header\n" + ceres + ceres, 0, 0, 2},
      {"text after the dashes", kMpcorbHeader + ceres + "A line of text after the dashes\n" + ceres, -4,
       kMpcorbHeaderLines + 2, 1},
      {"no header: text after the first element line",
       "Some text of a header\n" + ceres + "A line of text that comes later\n" + ceres, -4, 3, 1},
      // A line cut short is an element line, not a header.
      {"no header: cut at column 30", ceres + std::string(kCeresLine).substr(0, 30) + "\n", -4, 2, 1},
      {"no header: cut at column 25, the last line", ceres + std::string(kCeresLine).substr(0, 25) + "\n", -4, 2,
       1},
      {"no header: cut at column 12, then a sound line", ceres + std::string(kCeresLine).substr(0, 12) + "\n" + ceres,
       -4, 2, 1},
      {"no header: turned into tabs", ceres + tabbed + "\n" + ceres, -4, 2, 1},
      {"below the header: cut at column 25", kMpcorbHeader + ceres + std::string(kCeresLine).substr(0, 25) + "\n",
       -4, kMpcorbHeaderLines + 2, 1},
      {"below the header: turned into tabs", kMpcorbHeader + ceres + tabbed + "\n", -4, kMpcorbHeaderLines + 2, 1},
      // Only headers: nothing to import.
      {"only the header", kMpcorbHeader, -5, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectParse(kMpcAsteroids, c.text, c.result, c.line, c.records);
  }
}

// (2) Pallas as the MPCORB excerpt of the test data holds it: the number
// right-aligned to column 174, the name from 176, padded to column 194, the
// date of the last observation in 195-202.
const char kPallasMpcorbLine[] =
    "00002    4.11  0.15 K221L 272.47992  310.69724  172.91658   34.92531  0.2299930  0.21366046   "
    "2.7711069  0 MPO681823  8875 119 1804-2022 0.58 M-c 28k Pan        0000      (2) Pallas             "
    "20220105";

// 2014 AA, a one-opposition object under its provisional designation (packed
// K14A00A), written column by column as the MPC's description of the format
// lays them out: an arc of 1 day in place of the years, no perturbers, the
// designation where the names stand.
std::string ProvisionalMpcorbLine() {
  std::string l(202, ' ');
  l = orbittest::WithColumns(l, 1, "K14A00A");
  l = orbittest::WithColumns(l, 9, "30.9 ");
  l = orbittest::WithColumns(l, 15, " 0.15");
  l = orbittest::WithColumns(l, 21, "K141A");
  l = orbittest::WithColumns(l, 27, "324.19145");
  l = orbittest::WithColumns(l, 38, " 52.31586");
  l = orbittest::WithColumns(l, 49, "101.61263");
  l = orbittest::WithColumns(l, 60, "  1.41137");
  l = orbittest::WithColumns(l, 71, "0.2116994");
  l = orbittest::WithColumns(l, 81, " 0.78773612");
  l = orbittest::WithColumns(l, 93, "  1.1623426");
  l = orbittest::WithColumns(l, 106, "E");
  l = orbittest::WithColumns(l, 108, "E2014-A02");
  l = orbittest::WithColumns(l, 118, "    7");
  l = orbittest::WithColumns(l, 124, "  1");
  l = orbittest::WithColumns(l, 128, "   1 days");
  l = orbittest::WithColumns(l, 138, "0.23");
  l = orbittest::WithColumns(l, 151, "MPCW");
  l = orbittest::WithColumns(l, 162, "0802");
  l = orbittest::WithColumns(l, 176, "2014 AA");
  l = orbittest::WithColumns(l, 195, "20140102");
  return l;
}

// A line as the MPC ends it when no date of the last observation follows the
// designation: without its trailing blanks.
std::string TrimmedMpcorbLine(std::string line) {
  line.resize(166 + std::string(line.substr(166, 28)).find_last_not_of(' ') + 1);
  return line;
}

// Every MPCORB line as the MPC writes it is read with its number and name:
// numbered and provisional, one opposition or many, the full 202 columns,
// the designation padded to column 194 with no date after it, or the line
// ended right after the designation; with LF or CR LF, and the full lines
// also as the file's last line without a line end.
TEST_F(DamagedElementLines, MpcorbLinesAsTheMpcWritesThemAreRead) {
  const std::string ceres = kCeresLine, pallas = kPallasMpcorbLine, provisional = ProvisionalMpcorbLine();
  struct Case {
    const char* name;
    std::string line;
    const char* ending;
    int32_t number;
    const char* objectName;
  };
  const Case kCases[] = {
      {"numbered, 202 columns", pallas, "\n", 2, "Pallas"},
      {"numbered, 202 columns, CR LF", pallas, "\r\n", 2, "Pallas"},
      {"numbered, 202 columns, no line end", pallas, "", 2, "Pallas"},
      {"numbered, padded to 194 columns", pallas.substr(0, 194), "\n", 2, "Pallas"},
      {"numbered, padded to 194 columns, no line end", pallas.substr(0, 194), "", 2, "Pallas"},
      {"numbered, trimmed after the name", TrimmedMpcorbLine(pallas), "\n", 2, "Pallas"},
      {"numbered, trimmed after the name, CR LF", TrimmedMpcorbLine(pallas), "\r\n", 2, "Pallas"},
      {"Ceres, trimmed after the name", TrimmedMpcorbLine(ceres), "\n", 1, "Ceres"},
      {"one opposition, provisional, 202 columns", provisional, "\n", -1, "2014 AA"},
      {"one opposition, provisional, 202 columns, no line end", provisional, "", -1, "2014 AA"},
      {"one opposition, provisional, trimmed", TrimmedMpcorbLine(provisional), "\n", -1, "2014 AA"},
      {"one opposition, provisional, trimmed, CR LF", TrimmedMpcorbLine(provisional), "\r\n", -1, "2014 AA"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectParse(kMpcAsteroids, ceres + "\n" + c.line + c.ending, 0, 0, 2);
    const std::string out = Path("sound.act");
    int32_t line = -7;
    ASSERT_EQ(ParseACmpc(1, Write("sound.txt", ceres + "\n" + c.line + c.ending).c_str(), out.c_str(), &line), 0);
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(+r[1].number, c.number);
    EXPECT_STREQ(r[1].name, c.objectName);
  }
}

// A line cut between column 103 and the end of its designation was read as
// a sound record: before column 167 with no name and number -1, inside the
// designation with part of it ("(2) P", "2014 A"). A download cut short in
// its last line ends there without a line end; each such cut is refused at
// its line, the record before it kept. With a line end after it, a line cut
// before the designation, in a blank of it, or after a number with nothing
// following is refused the same; a cut inside a name is then what a line
// the MPC ended after a shorter name would be. A line ended right after its
// designation is sound only with its line end, as the MPC writes it.
TEST_F(DamagedElementLines, MpcorbLineCutInItsDesignationIsRefusedAtItsLine) {
  const std::string ceres = std::string(kCeresLine) + "\n";
  struct Object {
    const char* name;
    std::string line;
  };
  const Object kObjects[] = {
      {"(1) Ceres", kCeresLine},
      {"(2) Pallas", kPallasMpcorbLine},
      {"2014 AA", ProvisionalMpcorbLine()},
  };
  for (const Object& o : kObjects) {
    const int designationEnd = static_cast<int>(TrimmedMpcorbLine(o.line).size());
    const int designationStart = static_cast<int>(o.line.find_first_not_of(' ', 166)) + 1;
    for (int cut = 103; cut <= designationEnd; ++cut) {
      const std::string kept = o.line.substr(0, static_cast<size_t>(cut));
      SCOPED_TRACE(std::string(o.name) + " cut after column " + std::to_string(cut) + ": \"" +
                   (cut >= 167 ? kept.substr(166) : std::string()) + "\"");
      // The download cut short in its last line.
      ExpectParse(kMpcAsteroids, ceres + kept, -4, 2, 1);
      // The same line with a line end, another sound line after it.
      const bool noDesignation = cut < designationStart;
      const bool endsInBlank = kept.back() == ' ';
      const bool numberAlone = kept.back() == ')';
      if (noDesignation || endsInBlank || numberAlone) ExpectParse(kMpcAsteroids, ceres + kept + "\n" + ceres, -4, 2, 1);
    }
  }
  // A cut line without its line end is refused below the header as well.
  ExpectParse(kMpcAsteroids, std::string(kMpcorbHeader) + ceres + std::string(kPallasMpcorbLine).substr(0, 170), -4,
              kMpcorbHeaderLines + 2, 1);
  // A designation blank to column 194 names nothing, even with the date after it.
  ExpectParse(kMpcAsteroids, ceres + orbittest::WithColumns(kPallasMpcorbLine, 167, std::string(28, ' ')) + "\n", -4, 2, 1);
}

// Packed epochs read as the MPC's packed dates define them (century letter
// I 18, J 19, K 20; month and day 1-9, then A 10 .. V 31); the examples
// J9611, J969U, J96A1 and K01AM are those of the MPC's description of packed
// dates. Julian days from Python's datetime (the proleptic Gregorian ordinal
// plus 1721424.5).
TEST_F(DamagedElementLines, PackedEpochsOfSoundLines) {
  struct Case {
    const char* packed;
    double jd;
  };
  const Case kCases[] = {
      {"I9911", 2414655.5},  // 1899 January 1
      {"J9611", 2450083.5},  // 1996 January 1
      {"J969U", 2450356.5},  // 1996 September 30
      {"J96A1", 2450357.5},  // 1996 October 1
      {"K01AM", 2452204.5},  // 2001 October 22
      {"K047E", 2453200.5},  // 2004 July 14
      {"K205V", 2459000.5},  // 2020 May 31
      {"K221L", 2459600.5},  // 2022 January 21
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.packed);
    const std::string out = Path("epoch.act");
    int32_t line = 0;
    ASSERT_EQ(ParseACmpc(1, Write("epoch.txt", orbittest::WithColumns(kCeresLine, 21, c.packed) + "\n").c_str(), out.c_str(),
                         &line),
              0);
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(+r[0].epoch, c.jd);
    EXPECT_EQ(+r[0].meanAnomaly, 162.68631);
    EXPECT_STREQ(r[0].name, "Ceres");
  }
}

// A NUL byte ended the line where it stood: an MPCORB record kept an empty
// name (number -1 before column 167), a comet's name was cut, a Bowell line
// was skipped. Each reader refuses the line that holds one, wherever it
// stands, and reads the same text without it.
TEST_F(DamagedElementLines, NulByteIsRefusedAtItsLineInEveryReader) {
  const auto withNul = [](std::string line, size_t at) {
    line[at] = '\0';
    return line;
  };
  const auto nulAt = [&withNul](const std::string& block, int lineNumber, size_t at) {
    size_t start = 0;
    for (int i = 1; i < lineNumber; ++i) start = block.find('\n', start) + 1;
    return withNul(block, start + at);
  };
  struct Case {
    const char* name;
    Reader reader;
    std::string sound, damaged;  // one object each
    int32_t line;                // of the NUL within the damaged text
  };
  const std::string ceres = std::string(kCeresLine) + "\n";
  const std::string halley = std::string(kHalleyLine) + "\n";
  const std::string sky = TheSkyCeres() + "\n", skyComet = TheSkyHaleBopp() + "\n";
  const std::string bowell = orbittest::BowellLine() + "\n";
  const std::string own = std::string(kOwnCeres) + "\n", ownComet = std::string(kOwnHalley) + "\n";
  const Case kCases[] = {
      {"MPCORB: in the name", kMpcAsteroids, ceres, withNul(ceres, 170), 1},
      {"MPCORB: before column 167", kMpcAsteroids, ceres, withNul(ceres, 150), 1},
      {"MPCORB: after the last column", kMpcAsteroids, ceres, std::string(kCeresLine) + '\0' + "\n", 1},
      {"MPCORB: in a header line", kMpcAsteroids, ceres, withNul(std::string(kMpcorbHeader), 5) + ceres, 1},
      {"MPC comet: in the name", kMpcComets, halley, withNul(halley, 105), 1},
      {"IAU asteroid: in the name line", kIauAsteroids, kErosBlock, nulAt(kErosBlock, 1, 3), 1},
      {"IAU asteroid: after M", kIauAsteroids, kErosBlock, nulAt(kErosBlock, 3, 12), 3},
      {"IAU asteroid: after H and G", kIauAsteroids, kErosBlock, nulAt(kErosBlock, 7, 45), 7},
      {"IAU comet: in the name", kIauComets, kNeowiseBlock, nulAt(kNeowiseBlock, 1, 5), 1},
      {"TheSky asteroid: in the name", kTheSkyAsteroids, sky, withNul(sky, 3), 1},
      {"TheSky asteroid: in the padding", kTheSkyAsteroids, sky, withNul(sky, 125), 1},
      {"TheSky comet: in the name", kTheSkyComets, skyComet, withNul(skyComet, 10), 1},
      {"Bowell: in the name", kBowell, bowell, withNul(bowell, 8), 1},
      {"Bowell: in the columns after a", kBowell, bowell, withNul(bowell, 200), 1},
      {"own format: in the name", kOwnAsteroids, own, withNul(own, 17), 1},
      {"own format: after G", kOwnAsteroids, own, std::string(kOwnCeres) + '\0' + "\n", 1},
      {"own format: in a comment", kOwnAsteroids, own, std::string("# note") + '\0' + "\n", 1},
      {"own format comet: in the name", kOwnComets, ownComet, withNul(ownComet, 16), 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Sound alone: read.
    ExpectParse(c.reader, c.sound, 0, 0, 1);
    // After a sound object: refused at the line of the NUL, the object
    // before it kept.
    const int32_t before = static_cast<int32_t>(std::count(c.sound.begin(), c.sound.end(), '\n'));
    ExpectParse(c.reader, c.sound + c.damaged + c.sound, -4, before + c.line, 1);
  }
}

// `asteroid orbit,Ceres",1,...` was read with the name "eres": the name
// field must have its quote at each end.
TEST_F(DamagedElementLines, OwnFormatNameNeedsBothQuotes) {
  struct Case {
    const char* name;
    Reader reader;
    std::string line;
    int16_t result;
    const char* objectName;
  };
  const std::string rest = ",1,2.7660,0.0775,10.5,80.2,73.7,2459000.5,162.6,3.40,0.15";
  const std::string cometRest = ",0.598630,0.96650300,162.194600,59.219100,112.140800,2446483.195000,2459815.5,4.00,6.00";
  const Case kCases[] = {
      {"closing quote only", kOwnAsteroids, "asteroid orbit,Ceres\"" + rest, -4, ""},
      {"opening quote only", kOwnAsteroids, "asteroid orbit,\"Ceres" + rest, -4, ""},
      {"one quote alone", kOwnAsteroids, "asteroid orbit,\"" + rest, -4, ""},
      {"no quote", kOwnAsteroids, "asteroid orbit,Ceres" + rest, -4, ""},
      {"comet, closing quote only", kOwnComets, "comet orbit,1P/Halley\"" + cometRest, -4, ""},
      {"both quotes", kOwnAsteroids, "asteroid orbit,\"Ceres\"" + rest, 0, "Ceres"},
      {"blanks outside the quotes", kOwnAsteroids, "asteroid orbit, \"Ceres\" " + rest, 0, "Ceres"},
      {"a quote inside the name", kOwnAsteroids, "asteroid orbit,\"Ce\"res\"" + rest, 0, "Ce\"res"},
      {"empty name", kOwnAsteroids, "asteroid orbit,\"\"" + rest, 0, ""},
      {"comet, both quotes", kOwnComets, "comet orbit,\"1P/Halley\"" + cometRest, 0, "1P/Halley"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string good = c.reader.kind != 0 ? std::string(kOwnCeres) : std::string(kOwnHalley);
    ExpectParse(c.reader, good + "\n" + c.line + "\n", c.result, 2, c.result == 0 ? 2 : 1);
    if (c.result != 0) continue;
    const std::string out = Path("name.act");
    int32_t line = 0;
    ASSERT_EQ(ParseACKivra(c.reader.kind, Write("name.txt", c.line + "\n").c_str(), out.c_str(), &line), 0);
    const auto r = Records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_STREQ(r[0].name, c.objectName);
  }
}

// The rule as the program asks it for what a user typed: the same verdict
// as the readers', the element named by its place in the array.
TEST(CheckACElementsTest, NamesTheElementTheReadersRefuse) {
  // Ceres (MPCORB, epoch 2020 May 31) and 1P/Halley (MPC CometEls).
  const double ceres[9] = {162.68631, 2.7676569, 0, 0.0775571, 73.73161, 80.28698, 10.58862, 0, 2459000.5};
  const double halley[9] = {0, 0, 0.59863, 0.966503, 112.1408, 59.2191, 162.1946, 2446483.1950, 2459815.5};
  struct Case {
    const char* name;
    bool asteroid;
    int index;  // the element changed, -1 none
    double value;
    float h;
    int16_t refused;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case kCases[] = {
      {"Ceres as it is", true, -1, 0, 3.4f, -1},
      {"M = 400", true, 0, 400, 3.4f, 0},
      {"M = -0.5", true, 0, -0.5, 3.4f, 0},
      {"M = 360", true, 0, 360, 3.4f, -1},
      {"a = -1", true, 1, -1, 3.4f, 1},
      {"e = 1.5", true, 3, 1.5, 3.4f, 3},
      {"e = 1 (no ellipse)", true, 3, 1, 3.4f, 3},
      {"i = 181", true, 6, 181, 3.4f, 6},
      {"node not finite", true, 5, inf, 3.4f, 5},
      {"epoch off the calendar", true, 8, 1e300, 3.4f, 8},
      {"H not finite", true, -1, 0, std::numeric_limits<float>::infinity(), 9},
      {"no H", true, -1, 0, -1000.0f, -1},
      {"Halley as it is", false, -1, 0, 4.0f, -1},
      {"comet q = 0", false, 2, 0, 4.0f, 2},
      {"comet q = -0.5", false, 2, -0.5, 4.0f, 2},
      {"comet q = 1000.5", false, 2, 1000.5, 4.0f, 2},
      {"comet e = 1.5 (hyperbola)", false, 3, 1.5, 4.0f, -1},
      {"comet e = 100", false, 3, 100, 4.0f, 3},
      {"comet T off the calendar", false, 7, -1e12, 4.0f, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    double elements[9];
    std::copy(c.asteroid ? ceres : halley, (c.asteroid ? ceres : halley) + 9, elements);
    if (c.index >= 0) elements[c.index] = c.value;
    EXPECT_EQ(CheckACElements(c.asteroid ? 1 : 0, elements, c.h, 0.15f), c.refused);
  }
  // G is named after H.
  EXPECT_EQ(CheckACElements(1, ceres, 3.4f, std::numeric_limits<float>::quiet_NaN()), 10);
}

// An export that leaves a record out names it: Ceres with M = 400 and an
// asteroid with e = 1.5 are handed over with the element refused; the
// others are written and read back; hidden and deleted records were not
// asked for and are not named.
TEST_F(DamagedElementLines, ExportNamesTheRecordsItLeavesOut) {
  AcRecord good = helvo::TemplateAcRecord(true);
  helvo::SetAcName(&good, "Pallas");
  good.number = 2;
  good.semiMajorAxis = 2.77;
  good.eccentricity = 0.23;
  good.epoch = 2459600.5;
  AcRecord m400 = good;
  helvo::SetAcName(&m400, "Ceres");
  m400.number = 1;
  m400.meanAnomaly = 400;
  AcRecord e15 = good;
  helvo::SetAcName(&e15, "Juno");
  e15.number = 3;
  e15.eccentricity = 1.5;
  AcRecord hiddenBad = m400;
  helvo::SetAcName(&hiddenBad, "Hidden");
  hiddenBad.hidden = 1;
  AcRecord deletedBad = m400;
  helvo::SetAcName(&deletedBad, "Deleted");
  deletedBad.inUse = 0;
  const std::string ac = Path("x.ac");
  {
    std::FILE* f = std::fopen(ac.c_str(), "wb");
    unsigned char bytes[helvo::kAcRecordSize];
    for (const AcRecord& each : {good, m400, good, e15, hiddenBad, deletedBad}) {
      helvo::EncodeAcRecord(each, bytes);
      std::fwrite(bytes, 1, sizeof bytes, f);
    }
    std::fclose(f);
  }
  struct LeftOut {
    std::string name;
    int32_t number;
    int16_t field;
  };
  std::vector<LeftOut> left;
  const AcLeftOutSink collect = [](const AcRecord* r, int16_t field, void* user) {
    static_cast<std::vector<LeftOut>*>(user)->push_back({r->name, r->number, field});
  };
  const std::string text = Path("x.txt");
  ASSERT_EQ(ExportACKivraReport(1, 1, 0, ac.c_str(), text.c_str(), collect, &left), 0);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].name, "Ceres");
  EXPECT_EQ(left[0].number, 1);
  EXPECT_EQ(left[0].field, 0);  // M
  EXPECT_EQ(left[1].name, "Juno");
  EXPECT_EQ(left[1].field, 3);  // e
  int32_t line = 0;
  ASSERT_EQ(ParseACKivra(1, text.c_str(), Path("back.act").c_str(), &line), 0);
  EXPECT_EQ(Records(Path("back.act")).size(), 2u);
  // Without the filter the hidden record is asked for, and named too.
  left.clear();
  ASSERT_EQ(ExportACKivraReport(1, 0, 0, ac.c_str(), text.c_str(), collect, &left), 0);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[2].name, "Hidden");
  // The plain export writes the same text and says nothing.
  ASSERT_EQ(ExportACKivra(1, 0, 0, ac.c_str(), Path("plain.txt").c_str()), 0);
  std::ifstream a(text, std::ios::binary), b(Path("plain.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
  // No sink: nothing is handed over and the export still runs.
  EXPECT_EQ(ExportACKivraReport(1, 0, 0, ac.c_str(), text.c_str(), nullptr, nullptr), 0);
}

}  // namespace
