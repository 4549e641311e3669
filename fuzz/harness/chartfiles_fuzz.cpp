// The chart's catalogue files: a catalogue folder holds the built-in data,
// one of helvo.s00, .sao, .bnd, .mkw, .dsk, .rni and .eob replaced by the
// input; then a chart over it and the information and search exports, with
// the names the chart labels ask for.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "helvo.h"

namespace {

namespace fs = std::filesystem;

// The position in this list is the `which` value tested throughout the harness, so a name inserted
// or moved here shifts the chart switches and the searches below.
const char* const kReplaced[] = {"helvo.s00", "helvo.sao", "helvo.bnd", "helvo.mkw",
                                 "helvo.dsk", "helvo.rni", "helvo.eob"};

// The folder with a link to every built-in data file.
const std::string& CatalogueFolder() {
  // The links are made once per process; afterwards each input swaps a single entry and Restore
  // puts it back.
  static const std::string folder = [] {
    const std::string path = fuzz::Scratch() + "/catalogues";
    fs::create_directories(path);
    for (const auto& entry : fs::directory_iterator(KIVRA_SOURCE_DATA_DIR)) {
      fs::create_symlink(fs::absolute(entry.path()), path + "/" + entry.path().filename().string());
    }
    return path;
  }();
  return folder;
}

// Puts the link back in place of the input's file, so that the next input, which may replace
// another file, finds the built-in data here again.
void Restore(const char* name) {
  const std::string path = CatalogueFolder() + "/" + name;
  fs::remove(path);
  fs::create_symlink(fs::path(KIVRA_SOURCE_DATA_DIR) / name, path);
}

// What the chart labels and the name popup do with an SAO star.
void NamesOfSaoStar(int32_t sao) {
  SaoInfoRecord record{};
  char name[32] = {};
  int16_t message = 0;
  if (InfoSao(sao, &record, name, &message) != 0) return;
  // strnlen returns the full 32 only when no zero byte was found, which means the name would run
  // on past the array.
  if (strnlen(name, sizeof name) == sizeof name) fuzz::Fail("SAO name without terminator");
  char latin[32], genitive[32], common[32], abbreviation[32], text[32];
  ConstellationName(record.constellation, 1, latin, genitive, common, abbreviation);
  GreekId(record.bayer, text);
  Luminosity(record.luminosity, text);
}

}  // namespace

// The input is read in a fixed order: a byte for the file to replace, two words for the chart
// centre, a byte for the field, and the rest as that file's contents. Changing the order of the
// reads changes the meaning of every stored input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr double kDeg = 3.141592653589793 / 180.0;
  fuzz::Input in(data, size);
  // A byte of 9, for example, gives 9 % 7 = 2, which is helvo.bnd.
  const int which = in.Byte() % static_cast<int>(std::size(kReplaced));
  const char* replaced = kReplaced[which];
  const bool zoneFile = which == 0;
  // A chart that touches the replaced zone (right ascension 0 to 1 h) when
  // a zone file is replaced.
  const double centreRa = in.Word() / 65536.0 * (zoneFile ? 15.0 : 360.0) * kDeg;
  // Dividing by 65535 lets both poles be reached: 0 gives -90 degrees and 65535 gives +90. Right
  // ascension divides by 65536 instead, so a full turn is not reached.
  const double centreDec = (in.Word() / 65535.0 * 180.0 - 90.0) * kDeg;
  const double field = (1 + in.Byte() % 30) * kDeg;

  const std::string folder = CatalogueFolder();
  const std::string path = folder + "/" + replaced;
  // The link has to be removed before writing, because opening it for output would follow it and
  // overwrite the built-in data file itself.
  fs::remove(path);
  fuzz::WriteScratch(std::string("catalogues/") + replaced, in.Rest(), in.RestSize());

  ChartParameters p{};
  std::strncpy(p.catalogFolder, folder.c_str(), sizeof p.catalogFolder - 1);
  // Only the readers of the replaced file run (the others read megabytes
  // of sound data at every execution); the Milky Way is read by every chart.
  if (which == 2) std::strcpy(p.boundaryName, "Andromeda");
  p.centreRa = static_cast<float>(centreRa);
  p.centreDec = static_cast<float>(centreDec);
  p.field = static_cast<float>(field);
  p.halfWidth = p.halfHeight = 1.0f;
  p.aspect = 1.0f;
  // Files 0 and 1 both belong to the SAO stars, so either one turns them on.
  p.saoOn = which <= 1 ? 1 : 0;
  p.deepSkyOn = which == 4 ? 1 : 0;
  p.rngcicOn = which == 5 ? 1 : 0;
  p.starLimit = 8.0f;
  p.deepSkyLimit = 12.0f;
  p.objectCapacity = 2000;
  // These capacities must equal the lengths of the four vectors below, since the library is told
  // of no other limit.
  p.gridCapacity = p.constellationCapacity = p.horizonCapacity = p.milkyWayCapacity = 20000;
  p.messageNumber = -1;
  std::vector<DrawnObject> objects(static_cast<size_t>(p.objectCapacity));
  std::vector<double> grid(20000), constellations(20000), horizon(20000), milkyWay(20000);
  ObservingSite site{45 * kDeg, 0, 0, 0, 0};
  ComputeObjectsPositions(&p, 0.0, 2000.0, &site, objects.data(), grid.data(),
                          constellations.data(), horizon.data(), milkyWay.data());
  // This check comes before the loop below, which trusts the count to index `objects`.
  if (p.objectCount < 0 || p.objectCount > p.objectCapacity) fuzz::Fail("object count");

  int16_t message = 0;
  int checked = 0;
  // At most 16 objects are looked up, which bounds the cost of a crowded chart; objects of other
  // sources do not count towards it.
  for (int i = 0; i < p.objectCount && checked < 16; ++i) {
    const DrawnObject& o = objects[static_cast<size_t>(i)];
    if (o.source == SourceSao && std::strncmp(o.name, "SAO ", 4) == 0) {
      // The number starts after the four characters of "SAO ", so a label "SAO 21609" gives 21609.
      NamesOfSaoStar(std::atoi(o.name + 4));
      ++checked;
    } else if (o.source == SourceDeepSky) {
      int16_t messier, ugc, constellation, pa;
      float s1, s2;
      char name[21];
      InfoDeepSky(o.ra, o.dec, &messier, &ugc, &constellation, &s1, &s2, &pa, name, &message);
      ++checked;
    } else if (o.source == SourceRngcIc) {
      int16_t messier, dreyer, precise, constellation, pa;
      float visual, photographic, surface, s1, s2;
      char description[9], identifications[90], remarks[66], same[12];
      int32_t pgc;
      InfoRngcic(o.ra, o.dec, &messier, &dreyer, &precise, &constellation, &visual, &photographic,
                 &surface, &s1, &s2, &pa, description, &pgc, identifications, remarks, same,
                 &message);
      ++checked;
    }
  }
  double ra = 0, dec = 0;
  // Only searches related to the replaced file run. Files 2 and 3 have none, as the chart alone
  // reads them.
  switch (which) {
    case 0:
      SearchSaoNum(21609, &ra, &dec, &message);
      break;
    case 1: {
      NamesOfSaoStar(1);
      NamesOfSaoStar(151881);
      SearchSaoName("Sirius", &ra, &dec, &message);
      int16_t bayer[24], flamsteed[200];
      ConstellationBayerRef("Andromeda", bayer, &message);
      ConstellationFlamsRef("Orion", flamsteed, &message);
      SearchConstellation("Orion", "alpha", 0, &ra, &dec, &message);
      break;
    }
    case 4:
      SearchDeepSkyObject(1, "224", &ra, &dec, &message);
      SearchDeepSkyObject(3, "31", &ra, &dec, &message);
      break;
    case 5:
      SearchRngcicObject(1, 224, "", 0, &ra, &dec, &message);
      SearchRngcicObject(3, 31, "", 0, &ra, &dec, &message);
      break;
    case 6: {
      char names[4096];
      int16_t count = 0;
      // The failure leaves the switch rather than the function, so that Restore still runs.
      if (BuildExtendedObjectList(sizeof names, &count, names, &message) != 0) break;
      // strnlen keeps the copy inside the buffer even without a terminator. The first name ends at
      // '#'; if there is none, find returns npos and the whole text is kept.
      std::string first(names, strnlen(names, sizeof names));
      first = first.substr(0, first.find('#'));
      std::vector<double> points(4000);
      int16_t written = 0;
      float labelRa, labelDec;
      double labelX, labelY;
      GetExtendedObject(first.c_str(), static_cast<int16_t>(points.size()), points.data(),
                        &written, &labelRa, &labelDec, &labelX, &labelY, &message);
      // The limit is the same 4000 doubles that were passed as the capacity.
      if (written < 0 || written > static_cast<int16_t>(points.size())) fuzz::Fail("contour count");
      break;
    }
    default:
      break;
  }
  // Every case above must reach this line, or the input's file would stay in the folder for later
  // inputs.
  Restore(replaced);
  return 0;
}
