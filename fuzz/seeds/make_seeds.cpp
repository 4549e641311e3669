// Writes the seed corpora of the fuzz harnesses (fuzz/corpus/<harness>/)
// and the regression inputs of the faults fuzzing found
// (fuzz/regressions/<harness>/), from the repository's samples and record
// writers. Run by hand after a harness's input layout changes:
//   build/fuzz/fuzz_make_seeds <source root>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "catalog_writers.h"
#include "helvo.h"
#include "outline_writer.h"
#include "platform/registry/Registry.h"
#include "sao_writer.h"
#include "support/pic_encoders.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr double kDeg = 3.141592653589793 / 180.0;
// The source root given on the command line. main sets it before anything else runs, since both
// the samples read and the folders written are found from it.
fs::path gRoot;

// Reads the whole file and then cuts it to the limit. A file that cannot be opened gives a message
// and empty bytes, and the caller goes on with those.
Bytes ReadFile(const fs::path& path, size_t limit = SIZE_MAX) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) std::fprintf(stderr, "cannot read %s\n", path.c_str());
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

// Copies by the string's length, so zero bytes inside it survive; the hive seed depends on this.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The front is taken by value and extended, so the caller's own bytes stay as they were and can be
// joined again.
Bytes Join(Bytes front, const Bytes& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// Replaces a file of the same name but removes none: the output of a seed that was renamed stays
// until deleted by hand. The temporary stream closes at the end of its statement.
void Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  const fs::path dir = gRoot / "fuzz" / folder;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Seed(const std::string& harness, const std::string& name, const Bytes& bytes) {
  Put("corpus/" + harness, name, bytes);
}
void Regression(const std::string& harness, const std::string& name, const Bytes& bytes) {
  Put("regressions/" + harness, name, bytes);
}

// Low byte first, as Input::Word puts it together again: 0x1234 becomes 0x34, 0x12.
Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// The double's bytes in the machine's own order; the harnesses fill a double byte by byte in the
// same way.
Bytes F64(double v) {
  Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

// The chart geometry bytes of the catalogue harnesses: centre and field.
Bytes Geometry(double raDeg, double decDeg, int fieldDeg, double raSpan = 360.0) {
  // Undoes the scaling the harness applies. With a span of 360, 20 degrees becomes 3640, which
  // reads back as 19.995; a field of 60 is stored as 59 because the harness adds 1. The right
  // ascension must stay below the span, as the full span would give 65536, one more than 16 bits
  // hold.
  return Join(Join(U16(static_cast<uint16_t>(raDeg / raSpan * 65536.0)),
                   U16(static_cast<uint16_t>((decDeg + 90.0) / 180.0 * 65535.0))),
              {static_cast<uint8_t>(fieldDeg - 1)});
}

// ---- orbital elements ----

void Elements() {
  // Each seed opens with one byte that goes with its format, 0 to 8 in the order below. The
  // regressions repeat the byte of the seed they were derived from.
  const fs::path orbits = gRoot / "helvo/tests/testdata/orbits";
  Seed("elements", "mpc-asteroids", Join({0}, ReadFile(orbits / "mpcorb_excerpt.txt")));
  Seed("elements", "mpc-comets", Join({1}, ReadFile(orbits / "cometels_excerpt.txt")));
  Seed("elements", "iau-asteroid",
       Join({2}, Text("MPEC 2004-A01\n(433) Eros\n"
                      "Epoch 2004 July 14.0 TT = JDT 2453200.5        MPC\n"
                      "M 204.31234              (2000.0)            P               Q\n"
                      "n   0.55974681     Peri.  178.66147     -0.43  +0.89\n"
                      "a   1.4582254      Node   304.37587     +0.90  +0.41\n"
                      "e   0.2229576      Incl.   10.82883     +0.03  +0.20\n"
                      "P   1.76           H   11.16           G   0.46\n")));
  Seed("elements", "iau-comet",
       Join({3}, Text("   C/2020 F3 (NEOWISE)   \n"
                      "Epoch 2020 July 25.0 TT = JDT 2459055.5\n"
                      "T 2020 July 3.67671 TT                 MPC\n"
                      "q   0.2946736           (2000.0)\n"
                      "z  +0.0036426      Peri.   37.27876\n"
                      " +/- 0.0000006     Node    61.01045\n"
                      "e   0.9989267      Incl.  128.93746\n")));
  std::string sky = "1 Ceres|2020 05 31.0000000|0.0775571|2.7676569|10.58862|80.28698|73.73161|"
                    "0.21406009|162.68631|3.40|0.15|";
  // Pads the 105 characters with blanks to 130. The line end is added only when the seed is
  // written, so the damaged copies further down start from the bare record.
  sky.resize(130, ' ');
  Seed("elements", "thesky-asteroid", Join({4}, Text(sky + "\n")));
  std::string comet =
      "C/1995 O1 (Hale-Bopp)|x|19970329.6333|0.916241|0.994928|130.6448|283.3593|88.9908|-2.0|4.0|";
  comet.resize(130, ' ');
  Seed("elements", "thesky-comet", Join({5}, Text(comet + "\n")));
  // A record of fixed columns, blank until the calls of put fill it.
  std::string bowell(266, ' ');
  // Columns count from 1: put(106, "20200531") overwrites bytes 105 to 112. The text replaces as
  // many characters as it has, so the record keeps its 266 as long as each piece ends inside it.
  const auto put = [&bowell](int column, const std::string& text) {
    bowell.replace(static_cast<size_t>(column - 1), text.size(), text);
  };
  put(1, "    1");
  put(7, "Ceres");
  put(42, " 3.34");
  put(48, " 0.12");
  put(106, "20200531");
  put(115, "162.686310");
  put(126, " 73.731610");
  put(137, " 80.286980");
  put(148, "10.588620");
  put(158, " 0.0775571");
  put(169, "  2.76765690");
  Seed("elements", "bowell", Join({6}, Text(bowell + "\n")));
  Seed("elements", "own-asteroid",
       Join({7}, Text("# comment\nasteroid orbit,\"Ceres\",1,2.767657,0.07755710,10.588620,"
                      "80.286980,73.731610,2459000.500000,162.686310,3.40,0.15\r\n")));
  Seed("elements", "own-comet",
       Join({8}, Text("comet orbit,\"C/1995 O1\",0.916241,0.99492800,88.990800,283.359300,"
                      "130.644800,2450537.133300,2451544.500000,-2.00,4.00,2\r\n")));

  // What found the parsers' impossible values: each was accepted, exported
  // as "inf" or an impossible orbit, and the export then did not read back.
  std::string hugeE = sky;
  // The two blanks make the new text nine characters like the old, so the rest of the line does
  // not move and only this value differs from the seed.
  hugeE.replace(hugeE.find("0.0775571"), 9, "7.75e69  ");
  Regression("elements", "thesky-e-7.75e69", Join({4}, Text(hugeE + "\n")));
  std::string infH = sky;
  // The bars in the search pin the whole field. 1e39 is an ordinary double but lies above the
  // largest float, about 3.4e38, so it becomes infinite only when narrowed.
  infH.replace(infH.find("|3.40|"), 6, "|1e39|");
  Regression("elements", "thesky-h-beyond-float", Join({4}, Text(infH + "\n")));
  std::string month13 = sky;
  month13.replace(month13.find("2020 05"), 7, "2020 13");
  Regression("elements", "thesky-month-13", Join({4}, Text(month13 + "\n")));
  std::string blankA = bowell;
  // Bytes 168 to 179 are the twelve that put(169, ...) filled, so the record loses this one value
  // and keeps its length.
  blankA.replace(168, 12, std::string(12, ' '));
  Regression("elements", "bowell-blank-a", Join({6}, Text(blankA + "\n")));
  const Bytes cometLine = ReadFile(orbits / "cometels_excerpt.txt");
  std::string shifted(cometLine.begin(), cometLine.end());
  // Keeps the first line only, without its line end, which is put back when the input is written.
  shifted = shifted.substr(0, shifted.find('\n'));
  shifted.insert(20, 5, ' ');  // the columns slide: q = 466, e = 662
  Regression("elements", "mpc-comet-shifted-columns", Join({1}, Text(shifted + "\n")));
}

// ---- user catalogues and planning files ----

// A compiled catalogue of galaxies: title, fields Name (text), Mag (f64),
// Count (i32), records, description blocks.
Bytes Compiled(float major = 60, float positionAngle = 35) {
  struct Object {
    float ra, dec;
    const char* name;
  };
  const Object objects[] = {{static_cast<float>(10.68 * kDeg), static_cast<float>(41.27 * kDeg), "M 31"},
                            {static_cast<float>(23.46 * kDeg), static_cast<float>(30.66 * kDeg), "M 33"}};
  writers::ByteWriter w;
  w.U8(0);
  w.U8(1);
  const std::string title = "Galaxies";
  // Texts are stored as a 16-bit length and then the characters, with no terminator; the names
  // below follow the same pattern.
  w.I16(static_cast<int16_t>(title.size()));
  w.Raw(title.data(), title.size());
  w.I16(1);
  w.I16(2);
  w.I32(2);
  w.I16(3);
  w.I16(0);
  for (const auto& [name, type] : {std::pair<std::string, int16_t>{"Name", 3}, {"Mag", 2}, {"Count", 4}}) {
    w.I16(static_cast<int16_t>(name.size()));
    w.Raw(name.data(), name.size());
    w.I16(type);
  }
  // Remembers where the position of the description blocks belongs. The zero holds its place until
  // PatchU32 fills it in at the end.
  const size_t dPos = w.Size();
  w.I32(0);
  // A record takes 31 bytes: five F32 (20), one I16 (2), two I32 (8) and one U8 (1). A field added
  // to the loop below must be added here too, or every offset points to the wrong place.
  const size_t descStart = w.Size() + std::size(objects) * 31;
  size_t offset = descStart;
  for (const Object& o : objects) {
    w.F32(o.ra);
    w.F32(o.dec);
    w.F32(major);
    w.F32(30);
    // The angle is cut to whole units and must fit 16 bits, whereas the axis above is a float and
    // can carry 2.5e31 into the file.
    w.I16(static_cast<int16_t>(positionAngle));
    w.F32(4.0f);
    w.I32(0);
    w.U8(0);
    w.I32(static_cast<int32_t>(offset));
    // Mirrors the block written in the next loop: length 2, "abc" 3, length 2, the name, F64 8,
    // I32 4. For "M 31" that is 23 bytes, so the second record points 23 bytes after the first.
    offset += 2 + 3 + 2 + std::strlen(o.name) + 8 + 4;
  }
  // The blocks must come in the order of the records, as the offsets were added up that way. After
  // the text "abc" the values follow the header's fields: text, F64, I32.
  for (const Object& o : objects) {
    w.I16(3);
    w.Raw("abc", 3);
    w.I16(static_cast<int16_t>(std::strlen(o.name)));
    w.Raw(o.name, std::strlen(o.name));
    w.F64(4.0);
    w.I32(1);
  }
  w.PatchU32(dPos, static_cast<uint32_t>(descStart));
  return w.Bytes();
}

// Each \xB0 is a single byte, the Latin-1 degree sign; the blank after it ends the escape, which
// would otherwise swallow a following hex digit. The star named "hidden" stands between the two %
// marks, and the entries vary what they leave out: one stops at a semicolon after its position,
// one has * for its magnitude.
const char kTextCatalogue[] =
    "$ Seed catalogue\r\n"
    "% a comment block\r\nstar, 1h 0m 0s, +1\xB0 0' 0\", 1.0, A, \"hidden\"\r\n%\r\n"
    "star, 00h 42m 44.3s, +41\xB0 16' 9\", 3.4, A, \"Test\"\r\n"
    "galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4, 190 60 35, \"M 31\", \"Andromeda\"\r\n"
    "open cluster, 1h 33m 0s, +30\xB0 39' 0\";\r\n"
    "globular cluster, 0h 24m 5s, -72\xB0 4' 52\", 4.0, 30, \"47 Tuc\"\r\n"
    "diffuse nebulae, 0h 52m 0s, +56\xB0 37' 0\", *, 10 5 0, \"x\"\r\n";

void UserCatalogues() {
  // The chart is 60 degrees wide around 20, +35, so that M 31 (10.7, +41.3) and M 33 (23.5, +30.7)
  // lie inside it. The harness asks for descriptions only of objects that were placed.
  Seed("usercat", "text", Join(Geometry(20, 35, 60), Text(kTextCatalogue)));
  Seed("usercat", "compiled", Join(Geometry(20, 35, 60), Compiled()));
  // An axis of 2.5e31 arcminutes: ten times it went into a 16-bit field.
  Regression("usercat", "compiled-axis-beyond-16-bits", Join(Geometry(20, 35, 60), Compiled(2.5e31f)));
  // The same fault reached through the text form: 99999999 stands for the major axis and for the
  // last number, both far above 32767.
  Regression("usercat", "text-axis-beyond-16-bits",
             Join(Geometry(20, 35, 60),
                  Text("galaxy, 0h 42m 44s, +41\xB0 16' 9\", 3.4, 99999999 60 99999999, \"M 31\"\r\n")));
  // No leading bytes here, because the planner harness takes its whole input as the file. The five
  // entries stay below its capacity of 16.
  Seed("planner", "plan",
       Text("$ Plan\r\n"
            "galaxy, 0h 42m 44.3s, +41\xB0 16' 9\", 3.4, 190 60 35, \"M 31\"\r\n"
            "open cluster, 3h 47m 0s, +24\xB0 7' 0\", 1.6, 110 110 0, \"M 45\"\r\n"
            "planetary nebulae, 18h 53m 35s, +33\xB0 1' 45\", 8.8, 1.4 1 0, \"M 57\"\r\n"
            "star, 6h 45m 9s, -16\xB0 42' 58\", -1.4, A, \"Sirius\"\r\n"));
  // The archive writer takes a path, so the bytes go through a temporary file that is removed once
  // read. The three names are among those the harness extracts, and A002 is the entry written
  // without its end.
  const fs::path tmp = fs::temp_directory_path() / "kivra-seed.inf";
  writers::WriteInfoArchive(tmp.string(), {{"A001", {"first line", "second line"}, true, -1},
                                           {"N224", {"Andromeda galaxy"}, true, -1},
                                           {"A002", {"no end"}, false, -1}});
  Seed("inffile", "archive", ReadFile(tmp));
  fs::remove(tmp);
}

// ---- the chart's catalogue files ----

Bytes FileOf(void (*write)(const std::string&)) {
  // For writers that produce a file, not bytes. The callback is a plain function pointer, so a
  // lambda passed here cannot capture anything. The name is fixed; each call removes the file
  // before the next one uses it.
  const fs::path tmp = fs::temp_directory_path() / "kivra-seed.bin";
  write(tmp.string());
  Bytes bytes = ReadFile(tmp);
  fs::remove(tmp);
  return bytes;
}

// Every input here has the same shape: one byte with the number of the file, five bytes of chart
// geometry, then the file itself from byte 6 on.
void ChartFiles() {
  // 0 helvo.s00: a zone 0 file with a star in the band of +45 degrees.
  writers::SaoZoneFile zone;
  writers::SaoZoneStar star;
  star.sao = 21609;
  star.ra = static_cast<float>(10.0 * kDeg);
  star.dec = static_cast<float>(41.0 * kDeg);
  star.magnitude10 = 40;
  // push_back copies the star, so the variable is reused for the second one, which keeps the
  // magnitude of the first.
  zone.bands[4].push_back(star);
  star.sao = 21610;
  star.ra = static_cast<float>(11.0 * kDeg);
  star.dec = static_cast<float>(42.0 * kDeg);
  zone.bands[4].push_back(star);
  // The right ascension is scaled to a span of 15 degrees here, not 360: 10 degrees becomes 43690.
  Seed("chartfiles", "s00", Join(Join({0}, Geometry(10, 41, 20, 15.0)), writers::SaoZoneBytes(zone)));
  // 1 helvo.sao: the information of SAO 1 and of Sirius.
  writers::SaoInfoEntry first{};
  first.record.sao = 1;
  first.record.bayer = 0;
  first.record.constellation = 0;
  first.record.luminosity = 12;
  first.record.nameLength = 0;
  writers::SaoInfoEntry sirius{};
  sirius.record.sao = 151881;
  sirius.record.bayer = 0;
  sirius.record.constellation = 16;
  sirius.record.flamsteed = 9;
  sirius.record.luminosity = 12;
  sirius.name = "Sirius";
  Seed("chartfiles", "sao", Join(Join({1}, Geometry(101, -16, 10)), writers::SaoInfoBytes({first, sirius})));
  // 2 helvo.bnd: a small square for every constellation.
  std::vector<std::vector<std::pair<double, double>>> rows(88);
  // The squares start 4 degrees apart and are 0.05 radian, about 2.9 degrees, wide, so neighbours
  // do not overlap. The last starts at 348 and ends before 360, so none crosses the zero of right
  // ascension.
  for (int r = 0; r < 88; ++r) {
    const double ra = r * 4.0 * kDeg;
    rows[static_cast<size_t>(r)] = {{ra, 0.1}, {ra + 0.05, 0.1}, {ra + 0.05, 0.15}, {ra, 0.15}};
  }
  Seed("chartfiles", "bnd", Join(Join({2}, Geometry(10, 40, 30)), writers::BoundaryBytes(rows)));
  // 3 helvo.mkw: one contour and its end.
  Seed("chartfiles", "mkw",
       Join(Join({3}, Geometry(280, -10, 60)),
            writers::MilkyWayBytes({{4.8f, -0.2f}, {4.9f, -0.1f}, {5.0f, 0.0f}, {writers::kContourEnd, 0.0f}})));
  // 4 helvo.dsk and 5 helvo.rni: M 31.
  Seed("chartfiles", "dsk", Join(Join({4}, Geometry(10.7, 41.3, 5)), FileOf([](const std::string& p) {
                                   writers::DeepSkyObject o;
                                   o.designation = "224";
                                   o.ra = static_cast<float>(10.68 * kDeg);
                                   o.dec = static_cast<float>(41.27 * kDeg);
                                   o.magnitude10 = 34;
                                   o.messier = 31;
                                   o.name = "Andromeda";
                                   writers::WriteDeepSky(p, {o});
                                 })));
  Seed("chartfiles", "rni", Join(Join({5}, Geometry(10.7, 41.3, 5)), FileOf([](const std::string& p) {
                                   writers::RngcicObject o;
                                   o.number = 224;
                                   o.ra = static_cast<float>(10.68 * kDeg);
                                   o.dec = static_cast<float>(41.27 * kDeg);
                                   o.visual10 = 34;
                                   o.messier = 31;
                                   o.ids[0] = "UGC 454";
                                   writers::WriteRngcic(p, {o});
                                 })));
  // 6 helvo.eob: one object of two contours.
  Seed("chartfiles", "eob", Join(Join({6}, Geometry(83.8, -5.4, 10)), FileOf([](const std::string& p) {
                                   writers::ExtendedObject o;
                                   o.name = "Orion Nebula";
                                   o.labelRa = static_cast<float>(83.8 * kDeg);
                                   o.labelDec = static_cast<float>(-5.4 * kDeg);
                                   // The points are in radians: 1.46 is 83.7 degrees and -0.1 is
                                   // -5.7, which puts both contours close to the label and the
                                   // chart's centre.
                                   o.contours = {{0, {{1.46f, -0.09f}, {1.47f, -0.1f}, {1.46f, -0.1f}}},
                                                 {1, {{1.465f, -0.095f}, {1.466f, -0.096f}}}};
                                   writers::WriteExtendedObjects(p, {o});
                                 })));
  // What crashed the labels: a constellation and a Greek letter beyond the
  // name tables in the record of SAO 1.
  writers::SaoInfoEntry damaged = first;
  // A copy of the first entry with three fields changed; the entry of Sirius follows it undamaged.
  damaged.record.constellation = 20000;
  damaged.record.bayer = 30000;
  damaged.record.luminosity = 200;
  Regression("chartfiles", "sao-names-beyond-tables",
             Join(Join({1}, Geometry(101, -16, 10)), writers::SaoInfoBytes({damaged, sirius})));
}

// ---- ephemeris files ----

void Ephemeris() {
  const fs::path data = gRoot / "data";
  // Only the first two records, of 2784 bytes each; the line below does the same with records of
  // 5720.
  const Bytes bdl = ReadFile(data / "helvo.bdl", 2 * 2784);
  const Bytes b98 = ReadFile(data / "helvo.b98", 2 * 5720);
  // What the harness reads after its selector byte: the fraction of the span, then the free day.
  // For the BdL span of 8448 days, 100 / 65535 falls 12.9 days in, within the first record of 32
  // days.
  const Bytes header = Join(U16(100), F64(2451545.0));
  Seed("ephemeris", "bdl", Join(Join({0}, header), bdl));
  Seed("ephemeris", "slp98", Join(Join({1}, header), b98));
  // The harness does not use the fraction and the day for this file but reads them before it
  // branches, so they must still be there or the file would lose its first ten bytes.
  Seed("ephemeris", "sun", Join(Join({2}, header), ReadFile(data / "helvo.sun")));

  // The BdL record whose start and end are absurd: the subinterval index
  // overflowed and the evaluation read far outside the coefficients.
  Bytes absurd = bdl;
  const Bytes start = F64(-1e12), end = F64(1e12);
  // The second record begins at byte 2784 with its start and end as doubles. The first record
  // stays intact, so the damage shows only for a day that selects the second; the sample must
  // reach past byte 2799.
  std::memcpy(absurd.data() + 2784, start.data(), 8);
  std::memcpy(absurd.data() + 2784 + 8, end.data(), 8);
  // A day in the second record of the program's BdL span (32 to 64 days in).
  const uint16_t second = static_cast<uint16_t>(40.0 / 8448.0 * 65535.0);
  Regression("ephemeris", "bdl-absurd-record-span", Join(Join({0}, Join(U16(second), F64(0))), absurd));
  // Days that indexed the TT - UT table with INT_MIN.
  Regression("ephemeris", "day-nan",
             Join(Join({1}, Join(U16(0), F64(std::numeric_limits<double>::quiet_NaN()))), b98));
  // Like its neighbours, this has a fraction of 0, so the odd value enters only through the free
  // day, which the harness also uses as the start of a span. 8e13 is finite but far beyond a
  // 32-bit integer.
  Regression("ephemeris", "day-8e13", Join(Join({1}, Join(U16(0), F64(8e13))), b98));
  Regression("ephemeris", "day-inf",
             Join(Join({0}, Join(U16(0), F64(std::numeric_limits<double>::infinity()))), bdl));
  // An SLP98 file whose first record starts on no day of the calendar.
  Bytes wildStart = b98;
  // Overwrites the first eight bytes, the start of the first record, and leaves the file's length
  // and its other values alone.
  const Bytes wild = F64(-1e300);
  std::memcpy(wildStart.data(), wild.data(), 8);
  Regression("ephemeris", "slp98-first-day-absurd", Join(Join({1}, header), wildStart));
}

// Each input is three doubles, the harness's a, b and c. It goes on to read date parts after them;
// with the input used up those come out as 0.
void Values() {
  ChartDate last{};
  last.day = 31;
  last.month = 12;
  // The largest year a 16-bit field holds; with 59.99 seconds the date is a hundredth of a second
  // short of the year after it.
  last.year = 32767;
  last.hour = 23;
  last.minute = 59;
  last.seconds = 59.99;
  Seed("values", "j2000", Join(Join(F64(2451545.0), F64(1.0)), F64(1.0)));
  // The last second of the calendar rounded into year -32768; NaN and
  // huge values converted into 16-bit parts.
  Regression("values", "last-second-of-the-calendar",
             Join(Join(F64(Date2JulianDay(&last)), F64(Date2JulianDay(&last))), F64(-1.0)));
  // The third value, 1e300, is finite: the harness uses it as the seconds of a date and as the
  // last member of the site.
  Regression("values", "nan-inf-huge",
             Join(Join(F64(std::numeric_limits<double>::quiet_NaN()),
                       F64(std::numeric_limits<double>::infinity())),
                  F64(1e300)));
  // A hair before the midnight of JD -0.5, not -4713 December 32, with
  // the seconds rounded (a) and not (b).
  Regression("values", "day-before-the-julian-day-epoch",
             Join(Join(F64(-0.500000000000001), F64(-0.5000000000000001)), F64(1.0)));
  // 0.4 s before the first Gregorian day, rounded (a) into 1582 October
  // 15, not the 5th, a day the calendar has not; unrounded (b).
  Regression("values", "rounded-past-the-calendar-reform",
             Join(Join(F64(2299160.5 - 0.4 / 86400), F64(2299160.5 - 0.4 / 86400)), F64(1.0)));
}

// ---- images ----

Bytes TinyJpeg() {
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it. The standard handler ends the program on a fatal error, so no call below returns a
  // failure to check.
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as it grows; pointer and size are final only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = 8;
  c.image_height = 4;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, set just before, and include a quality of their
  // own, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 50, TRUE);
  jpeg_start_compress(&c, TRUE);
  unsigned char row[8 * 3];
  // Eight pixels of three components; the largest value, 230, still fits a byte.
  for (int i = 0; i < 24; ++i) row[i] = static_cast<unsigned char>(i * 10);
  // jpeg_write_scanlines advances next_scanline, which ends the loop after the same row has been
  // written four times.
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  // Copied before the free below: the memory belongs to this function, and jpeg_destroy_compress
  // does not release it.
  Bytes bytes(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  free(buffer);
  return bytes;
}

void Images() {
  // Twelve values for an image of 4 by 3, with small steps, large jumps, a negative and a repeated
  // value for the row and Huffman encoders.
  const std::vector<int16_t> pixels = {1, 200, -5, 3000, 7, 7, 8, 9, 10, 11, 12, 13};
  Seed("pic", "plain", tavlotest::EncodePic(4, 3, 100, 0, pixels));
  // In round brackets this is 17 bytes of value 1; braces would make a vector of the two numbers.
  Seed("pic", "kind7852", Join(tavlotest::PicHeader(253, 0, 2, 2, 0, 0), Bytes(9 + 8, 1)));
  Seed("cps", "delta-rows", tavlotest::EncodeCps1(4, 3, pixels));
  Seed("cps", "huffman", tavlotest::EncodeCps2(4, 3, pixels));
  // The leading zero is the options byte of the FITS harness: angle 0 and both flags off.
  Seed("fits", "blank", Join({0}, ReadFile(gRoot / "tavlo32/tests/testdata/fits/blank.fits")));
  Seed("jpeg", "tiny", TinyJpeg());
}

void Hive() {
  namespace reg = platform::registry;
  // The key and Date_PC_time are the ones the harness looks up, so the store finds a value. Count
  // needs its explicit length of 4, since the text would otherwise end at its first zero byte.
  const std::string hive = reg::EncodeHive(
      {{"Software\\Kivra\\Settings",
        {{"Date_PC_time", reg::kTypeString, "1"}, {"Count", reg::kTypeDword, std::string("\x02\0\0\0", 4)}}},
       {"Software\\Kivra", {}}});
  Seed("hive", "settings", Text(hive));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <source root>\n", argv[0]);
    return 2;
  }
  // Must come before the calls below, which are otherwise independent of one another. The run ends
  // with 0 even if a sample could not be read, so the messages on stderr need a look before the
  // new files are kept.
  gRoot = argv[1];
  Elements();
  UserCatalogues();
  ChartFiles();
  Ephemeris();
  Values();
  Images();
  Hive();
  return 0;
}
