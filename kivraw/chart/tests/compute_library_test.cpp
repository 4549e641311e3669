// The chart computation through the real library on the shipped sky data
// (data/): list growth and its limits as the library reports them, the
// catalogue switches taken from the settings, and paths as the file system
// spells them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "catalog_writers.h"
#include "chart/ChartCompute.h"
#include "chart/Labels.h"
#include "chart/Limits.h"
#include "chart/View.h"
#include "helvo.h"
#include "settings/StringTable.h"
#include "testsupport/AwkwardFolders.h"

namespace {

using charttest::ChartTest;

// Forwards to the library and keeps what each call asked for and answered.
struct LibraryRecorder {
  struct Call {
    int16_t objectCapacity, gridCapacity, constellationCapacity, horizonCapacity, milkyWayCapacity;
    int16_t result, messageNumber;
  };
  std::vector<Call> calls;
  ChartParameters last{};  // the record after the last call

  int16_t operator()(ChartParameters* p, ChartPaths* paths, double lst, double epoch, const ObservingSite* site,
                     DrawnObject* o, double* g, double* c, double* h, double* m) {
    const int16_t result = ComputeObjectsPositionsWithPaths(p, paths, lst, epoch, site, o, g, c, h, m);
    calls.push_back({p->objectCapacity, p->gridCapacity, p->constellationCapacity,
                     p->horizonCapacity, p->milkyWayCapacity, result, p->messageNumber});
    last = *p;
    return result;
  }
  std::vector<int16_t> Messages() const {
    std::vector<int16_t> out;
    for (const Call& call : calls) out.push_back(call.result < 0 ? call.messageNumber : int16_t{0});
    return out;
  }
};

class LibraryComputeTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Param::Txt(Param::Catalog_path) = QStringLiteral(KIVRA_SOURCE_DATA_DIR);
    // The counts below must not depend on the user's own catalogues.
    Param::Int(Param::Display_user_catalogues) = 0;
    Global::SetComputeObjectsPositions(
        [this](auto... args) { return recorder.operator()(args...); });
  }
  void TearDown() override {
    Global::SetComputeObjectsPositions({});
    ChartTest::TearDown();
  }
  // Orion at the centre of a square field of `degrees`.
  void OrionView(int degrees) {
    charttest::SetViewSettings(5, 35, 0, -5, 0, 0, degrees, 0, 0, degrees, 0, 0);
    ASSERT_EQ(View::ApplyViewSettings(), -1);
  }
  LibraryRecorder recorder;
};

// Orion in a 100 degree field takes entry 3 of Automag_star (above 90
// degrees) and entry 3 of Automag_deepsky (above 60 degrees, 14 by default).
// With stars to 8.25 the library places 12,276 SAO stars and 893 RNGC/IC
// objects: 13,169 records. Found once by running the library on data/ over
// star limits 8.0 to 8.6 (8.25 lies between two of the catalogue's
// magnitude steps, so the count does not hang on a rounding); 8.0 gives
// 11,366 records and 8.5 gives 15,905.
constexpr const char* kAutomagFor13169 = "5.7,6,8.25,7,7.5,8,8.5,9,10,11,12,13,10,11";

TEST_F(LibraryComputeTest, ThirteenThousandObjectsGrowOnceToFourteenThousandSilently) {
  Param::Txt(Param::Automag_star) = QString::fromLatin1(kAutomagFor13169);
  OrionView(100);
  Global::ComputeChartObjects();

  EXPECT_EQ(recorder.Messages(), (std::vector<int16_t>{109, 0}));
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].objectCapacity, 12000);
  EXPECT_EQ(recorder.calls[1].objectCapacity, 14000);
  EXPECT_EQ(Global::ChartObjectList().capacity, 14000);
  EXPECT_GE(Global::ChartObjectList().count, 13000);
  EXPECT_LT(Global::ChartObjectList().count, 14000);
  EXPECT_EQ(Global::ChartObjectList().count, recorder.last.starCount + recorder.last.rngcicCount);
  EXPECT_EQ(Global::ChartStarCount(), recorder.last.starCount);
  EXPECT_FLOAT_EQ(Global::ChartLimitingMagnitudes().StarLimit, 8.25f);
  EXPECT_FLOAT_EQ(Global::ChartLimitingMagnitudes().DeepSkyLimit, 14.0f);
  EXPECT_TRUE(sink.boxes.empty());
  // The last record written is a real star, not a stale or empty one.
  const DrawnObject& lastStar = Global::ChartObjectList().items[recorder.last.starCount - 1];
  EXPECT_EQ(std::strncmp(lastStar.name, "SAO ", 4), 0);
  EXPECT_LE(lastStar.magnitude, 8.25f);
}

// Every list grows in the order the library fills them, each by its own
// step, until the chart fits; the counts are those of a roomy computation.
// A 20 degree field low in the south-east (Puppis, 6 degrees up at the
// fixture's site and sidereal time) holds stars, RNGC/IC objects, grid,
// constellation lines, the horizon and the Milky Way.
TEST_F(LibraryComputeTest, ListsThatStartTooSmallGrowInFillOrder) {
  charttest::SetViewSettings(7, 30, 0, -30, 0, 0, 20, 0, 0, 20, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  Global::ComputeChartObjects();
  ASSERT_EQ(recorder.Messages(), (std::vector<int16_t>{0}));
  const ChartParameters roomy = recorder.last;

  // Each list starts at half of what it needs, so one growth is enough.
  struct Start {
    const char* name;
    int16_t needed, step;
    int16_t* capacity;
  };
  const Start starts[] = {
      {"objects", roomy.objectCount, Global::kObjectGrowth.step, &Global::ChartObjectList().capacity},
      {"grid", roomy.gridCount, Global::kGridGrowth.step, &Global::GridPointList().capacity},
      {"constellations", roomy.constellationCount, Global::kConstellationGrowth.step,
       &Global::ConstellationPointList().capacity},
      {"horizon", roomy.horizonCount, Global::kHorizonGrowth.step, &Global::HorizonPointList().capacity},
      {"Milky Way", roomy.milkyWayCount, Global::kMilkyWayGrowth.step,
       &Global::MilkyWayPointList().capacity},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    ASSERT_GT(start.needed, 2);
    ASSERT_LT(start.needed, 2 * start.step);
    *start.capacity = static_cast<int16_t>(start.needed / 2);
  }
  Global::ChartObjectList().items.resize(static_cast<size_t>(Global::ChartObjectList().capacity));
  for (Global::PointList* list : {&Global::GridPointList(), &Global::ConstellationPointList(),
                                  &Global::HorizonPointList(), &Global::MilkyWayPointList()})
    list->values.resize(static_cast<size_t>(list->capacity));

  recorder.calls.clear();
  Global::ComputeChartObjects();
  EXPECT_EQ(recorder.Messages(), (std::vector<int16_t>{109, 110, 111, 425, 5831, 0}));
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    EXPECT_EQ(*start.capacity, start.needed / 2 + start.step);
  }
  EXPECT_EQ(Global::ChartObjectList().count, roomy.objectCount);
  EXPECT_EQ(Global::GridPointList().count, roomy.gridCount);
  EXPECT_EQ(Global::ConstellationPointList().count, roomy.constellationCount);
  EXPECT_EQ(Global::HorizonPointList().count, roomy.horizonCount);
  EXPECT_EQ(Global::MilkyWayPointList().count, roomy.milkyWayCount);
  EXPECT_TRUE(sink.boxes.empty());
}

// An object list that ten growths cannot bring up to a whole-sky chart
// without a star limit: eleven calls, each refused with 109 by the library,
// then message 43 with 109 and an empty chart.
TEST_F(LibraryComputeTest, ListThatNeverFitsStopsAfterElevenCallsWithItsMessage) {
  Param::Txt(Param::Automag_star) = QStringLiteral("1000,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11");
  OrionView(200);
  Global::ChartObjectList().capacity = 1;
  Global::ChartObjectList().items.assign(1, DrawnObject{});
  Global::ComputeChartObjects();

  EXPECT_EQ(recorder.Messages(), std::vector<int16_t>(Global::kMaxComputeCalls, 109));
  ASSERT_EQ(recorder.calls.size(), static_cast<size_t>(Global::kMaxComputeCalls));
  EXPECT_EQ(recorder.calls.back().objectCapacity, 20001);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeTwoMessages(43, 109, -1).text);
  EXPECT_EQ(Global::ChartObjectList().count, 0);
  EXPECT_EQ(Global::GridPointList().count, 0);
}

// The object list grows by 2000 but never to 32000: a whole-sky chart
// without a star limit holds more than 30,000 SAO stars.
TEST_F(LibraryComputeTest, WholeSkyWithoutLimitIsRefusedAtThirtyTwoThousand) {
  Param::Txt(Param::Automag_star) = QStringLiteral("1000,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11");
  OrionView(200);
  Global::ChartObjectList().capacity = 28000;
  Global::ChartObjectList().items.assign(28000, DrawnObject{});
  Global::ComputeChartObjects();

  EXPECT_EQ(recorder.Messages(), (std::vector<int16_t>{109, 109}));
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].objectCapacity, 30000);
  EXPECT_EQ(Global::ChartObjectList().capacity, 30000);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeTwoMessages(43, 109, -1).text);
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
  EXPECT_EQ(Global::ChartObjectList().count, 0);
  EXPECT_EQ(Global::GridPointList().count, 0);
  EXPECT_EQ(Global::ChartStarCount(), 1);
}

struct SwitchCase {
  const char* name;
  int16_t displayDeepSky, deepSkyDatabase, displayStars, starDatabase;
  int fieldDegrees;
  int16_t ChartParameters::*filled;  // the count that must be above 0, or null
  int16_t saoFallback;
};
// Which catalogue the settings choose, seen in the counts the library returns.
const SwitchCase kSwitchCases[] = {
    {"RNGC/IC (database 11)", 1, 11, 1, 1, 30, &ChartParameters::rngcicCount, 0},
    {"deep-sky file (database 1)", 1, 1, 1, 1, 30, &ChartParameters::deepSkyCount, 0},
    {"deep-sky file for any other value", 1, 7, 1, 1, 30, &ChartParameters::deepSkyCount, 0},
    {"deep sky off", 0, 11, 1, 1, 30, nullptr, 0},
    {"GSC too wide: SAO instead", 1, 11, 1, 2, 30, &ChartParameters::starCount, -1},
    {"stars off", 1, 11, 0, 1, 30, nullptr, 0},
};

TEST_F(LibraryComputeTest, CatalogueSwitchesFromTheSettings) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    Param::Int(Param::Display_deepsky) = c.displayDeepSky;
    Param::Int(Param::Deepsky_database) = c.deepSkyDatabase;
    Param::Int(Param::Display_stars) = c.displayStars;
    Param::Int(Param::Star_database) = c.starDatabase;
    OrionView(c.fieldDegrees);
    Global::ComputeChartObjects();
    ASSERT_EQ(recorder.Messages(), (std::vector<int16_t>{0}));
    EXPECT_TRUE(sink.boxes.empty());
    const ChartParameters& p = recorder.last;
    EXPECT_EQ(Global::SaoFallback(), c.saoFallback);
    if (c.displayStars == 0)
      EXPECT_EQ(p.starCount, 0);
    else
      EXPECT_GT(p.starCount, 500);
    const int16_t deepSky = p.deepSkyCount + p.rngcicCount + p.atlasCount;
    if (c.filled != nullptr && c.filled != &ChartParameters::starCount) {
      EXPECT_GT(p.*c.filled, 50);
      EXPECT_EQ(deepSky, p.*c.filled);
    } else if (c.displayDeepSky == 0) {
      EXPECT_EQ(deepSky, 0);
    }
    EXPECT_EQ(Global::ChartObjectList().count, p.objectCount);
  }
}

// Mended: paths went to the library as Windows-1252 text, so a catalogue
// folder with a non-ASCII name (UTF-8 on disc) could not be opened and the
// chart came out without a star.
TEST_F(LibraryComputeTest, CatalogueFolderWithNonAsciiNameOpens) {
  QTemporaryDir temp(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(temp.isValid());
  const QString folder = temp.path() + QStringLiteral("/Ciel \u00E9toil\u00E9");
  ASSERT_TRUE(QFile::link(QStringLiteral(KIVRA_SOURCE_DATA_DIR), folder));
  Param::Txt(Param::Catalog_path) = folder;
  OrionView(30);
  Global::ComputeChartObjects();
  EXPECT_EQ(recorder.Messages(), (std::vector<int16_t>{0}));
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_GT(Global::ChartStarCount(), 500);
  EXPECT_EQ(QByteArray(recorder.last.catalogFolder), QFile::encodeName(folder));
}

// Every path of the chart reaches the library whatever its length, and a
// path the chart does not use never stops it. A catalogue folder
// "~/Документи/Астрономія/Каталоги зірок і туманностей" (129 bytes) and the
// default USNO, Tycho-2 and UCAC paths below an install folder of 92 bytes
// or more each refused the whole chart: "This path is too long for the
// catalogue library", and an empty sky.
TEST_F(LibraryComputeTest, PathsOfAnyLengthNeverStopTheChart) {
  struct Case {
    const char* name;
    int catalogueBytes;  // a link to the data folder; 0: the data folder itself
    int unusedBytes;     // the star catalogues the chart does not use; 0: the defaults
  };
  const Case kCases[] = {
      {"catalogue folder of 129 bytes", 129, 0},
      {"catalogue folder of 400 bytes", 400, 0},
      {"unused catalogue paths of 200 bytes", 0, 200},
      {"unused catalogue paths longer than the system opens", 0, 5000},
  };
  QTemporaryDir temp(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(temp.isValid());
  OrionView(30);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    sink.boxes.clear();
    Param::Txt(Param::Catalog_path) = QStringLiteral(KIVRA_SOURCE_DATA_DIR);
    if (c.catalogueBytes > 0) {
      const QString link = testsupport::PathOfBytes(temp.path() + QStringLiteral("/c%1").arg(c.catalogueBytes),
                                                    c.catalogueBytes, QString(QChar(0x0416)));
      ASSERT_EQ(QFile::encodeName(link).size(), c.catalogueBytes);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
      ASSERT_TRUE(QFile::link(QStringLiteral(KIVRA_SOURCE_DATA_DIR), link));
      Param::Txt(Param::Catalog_path) = link;
    }
    if (c.unusedBytes > 0) {
      const QString unused = QStringLiteral("/") + QString(c.unusedBytes - 1, QLatin1Char('u'));
      for (const Param::TextSetting setting : {Param::GuideStar_path, Param::Usno_path, Param::Usno_path_alt,
                                                Param::Tycho2_path, Param::Ucac1_path, Param::Ucac2_path})
        Param::Txt(setting) = unused;
    }
    Global::ComputeChartObjects();
    EXPECT_EQ(recorder.Messages(), (std::vector<int16_t>{0}));
    EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes.front().text.toStdString());
    EXPECT_GT(Global::ChartStarCount(), 500);
    EXPECT_GT(Global::ConstellationPointList().count, 0);
    EXPECT_GT(Global::GridPointList().count, 0);
    EXPECT_GT(Global::MilkyWayPointList().count, 0);
  }
}

// A user catalogue whose path outgrows the record's 128-byte field is read
// and drawn: "~/Документи/Мої каталоги/Галактики Місцевої групи.txt" (129
// bytes) was refused at Add, and a list naming it refused the catalogues.
TEST_F(LibraryComputeTest, UserCatalogueOfAnyLengthIsDrawn) {
  QTemporaryDir temp(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(temp.isValid());
  const QByteArray previous = qgetenv("KIVRA_DATA_HOME");
  qputenv("KIVRA_DATA_HOME", QFile::encodeName(temp.path() + QStringLiteral("/data")));
  ASSERT_TRUE(QDir().mkpath(temp.path() + QStringLiteral("/data")));
  OrionView(30);
  Param::Int(Param::Display_user_catalogues) = 1;
  for (const int bytes : {129, 600}) {
    SCOPED_TRACE(bytes);
    const QString catalogue =
        testsupport::PathOfBytes(temp.path() + QStringLiteral("/u%1").arg(bytes), bytes, QString(QChar(0x0416)));
    ASSERT_EQ(QFile::encodeName(catalogue).size(), bytes);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(catalogue).path()));
    QFile file(catalogue);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("star, 5h 35m 0s, -5\xB0 0' 0\", 3.0, A, \"Mine\"\n");
    file.close();
    QFile list(Global::UserCatalogueListPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("1 " + QFile::encodeName(catalogue) + "\r\n");
    list.close();
    sink.boxes.clear();
    recorder.calls.clear();
    Global::ComputeChartObjects();
    EXPECT_EQ(recorder.Messages(), (std::vector<int16_t>{0}));
    EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes.front().text.toStdString());
    EXPECT_EQ(Param::Int(Param::Display_user_catalogues), 1);
    int mine = 0;
    for (int i = 0; i < Global::ChartObjectList().count; ++i) {
      const DrawnObject& o = Global::ChartObjectList().items[static_cast<size_t>(i)];
      if (o.source == SourceUserCatalogue && std::strcmp(o.name, "Mine") == 0) ++mine;
    }
    EXPECT_EQ(mine, 1);
  }
  if (previous.isNull()) qunsetenv("KIVRA_DATA_HOME");
  else qputenv("KIVRA_DATA_HOME", previous);
}

// The user catalogue list is read from the writable data folder, where the
// program keeps its own files, spelled as the file system spells it.
TEST_F(LibraryComputeTest, UserCatalogueListLiesInTheWritableDataFolder) {
  QTemporaryDir temp(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(temp.isValid());
  const QString home = temp.path() + QStringLiteral("/Donn\u00E9es");
  const QByteArray previous = qgetenv("KIVRA_DATA_HOME");
  qputenv("KIVRA_DATA_HOME", QFile::encodeName(home));
  ChartParameters p;
  Global::FillChartParameters(p);
  const Global::ChartPathSet paths;
  if (previous.isNull()) qunsetenv("KIVRA_DATA_HOME");
  else qputenv("KIVRA_DATA_HOME", previous);
  EXPECT_EQ(QByteArray(p.userCatalogueList), QFile::encodeName(home + QStringLiteral("/helvo.ucl")));
  EXPECT_EQ(paths.UserCatalogueList(), QFile::encodeName(home + QStringLiteral("/helvo.ucl")));
}

}  // namespace

namespace {

// Stars of the information file without Flamsteed number carry 0 there: their
// label is the SAO designation, never "0 Orionis". Around M 42 both kinds
// stand side by side (theta 1 Orionis has a Bayer letter, 41 Ori a Flamsteed
// number, many neighbours neither).
TEST_F(LibraryComputeTest, StarLabelsNeverShowFlamsteedNumberZero) {
  charttest::SetViewSettings(5, 35, 0, -5, 30, 0, 2, 0, 0, 2, 0, 0);
  ASSERT_EQ(View::ApplyViewSettings(), -1);
  Global::ComputeChartObjects();
  ASSERT_EQ(recorder.Messages(), (std::vector<int16_t>{0}));
  int flamsteedLabels = 0;
  int saoLabels = 0;
  for (int i = 0; i < Global::ChartObjectList().count; ++i) {
    const DrawnObject& o = Global::ChartObjectList().items[i];
    if (o.source != SourceSao) continue;
    const QString label = Info::ObjectLabelText(o);
    EXPECT_FALSE(label.startsWith(QStringLiteral("0 "))) << label.toStdString();
    if (label.startsWith(QStringLiteral("SAO "))) ++saoLabels;
    if (!label.isEmpty() && label.at(0).isDigit()) ++flamsteedLabels;
  }
  EXPECT_GT(saoLabels, 0);
  EXPECT_GT(flamsteedLabels, 0);
}

// The Guide Star and USNO catalogues ask for their disc (here: the folder
// the options name) when a part the chart needs is missing: a warning box
// titled as the catalogue, with the library's text and the folder; OK looks
// again, Cancel draws the chart without the missing part and tells nothing
// more. Without the program's prompt the question was answered Cancel
// unseen and the chart silently showed no stars.
TEST_F(LibraryComputeTest, MissingCatalogueDiscIsAskedFor) {
  struct DiscCase {
    const char* name;
    int16_t database;     // Star_database: 2 Guide Star, 3 USNO
    int okBeforeFolder;   // OK answered while the folder is still missing
    bool folderAppears;   // the user mounts the folder at the next question
    int questions;        // boxes asked
    bool stars;           // stars of the catalogue on the chart
  };
  const DiscCase kCases[] = {
      {"Guide Star: the folder appears after the first question", 2, 0, true, 1, true},
      {"Guide Star: OK without the folder asks again, then it appears", 2, 1, true, 2, true},
      {"Guide Star: Cancel draws the chart without it", 2, 0, false, 1, false},
      {"USNO: Cancel draws the chart without it", 3, 0, false, 1, false},
  };
  Global::InstallDiscPrompt();
  // The other tests answer every box with OK: a prompt left behind would ask forever.
  struct Uninstall {
    ~Uninstall() { SetDiscPromptCallback(nullptr, nullptr); }
  } uninstall;
  // A 2 degree field about RA 0h40m, Dec +20: Guide Star band N1500, USNO
  // zone 14 on disc 8 (the catalogues' own tables).
  const double kDeg = 3.14159265358979 / 180;
  const float ra = static_cast<float>(10 * kDeg), dec = static_cast<float>(20 * kDeg);
  for (const DiscCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString gsc = temp.filePath(QStringLiteral("gsc")), usno = temp.filePath(QStringLiteral("usno"));
    Param::Txt(Param::GuideStar_path) = gsc;
    Param::Txt(Param::Usno_path) = usno;
    Param::Txt(Param::Usno_path_alt) = QString();
    Param::Int(Param::Display_stars) = 1;
    Param::Int(Param::Star_database) = c.database;
    Param::Int(Param::Display_deepsky) = 0;
    charttest::SetViewSettings(0, 40, 0, 20, 0, 0, 2, 0, 0, 2, 0, 0);
    ASSERT_EQ(View::ApplyViewSettings(), -1);
    int asked = 0;
    sink.boxes.clear();
    sink.answer = [&](const System::MessageBox& box) {
      if (box.buttons != System::Buttons::OkCancel) return System::Answer::Ok;
      ++asked;
      if (asked <= c.okBeforeFolder) return System::Answer::Ok;
      if (!c.folderAppears) return System::Answer::Cancel;
      // Every region of band N1500 (1178 to 1728), each with a star at the centre.
      EXPECT_TRUE(QDir().mkpath(gsc + QStringLiteral("/N1500")));
      for (int region = 1178; region <= 1728; ++region) {
        EXPECT_TRUE(writers::WriteGscCompact(writers::GscRegionPath(gsc.toStdString(), 2, region), {{ra, dec, 3}}));
      }
      return System::Answer::Ok;
    };
    Global::ComputeChartObjects();
    sink.answer = nullptr;
    EXPECT_EQ(asked, c.questions);
    ASSERT_EQ(sink.boxes.size(), static_cast<size_t>(c.questions));  // no failure told besides
    const System::MessageBox& box = sink.boxes.front();
    EXPECT_EQ(box.icon, System::Icon::Warning);
    EXPECT_EQ(box.buttons, System::Buttons::OkCancel);
    if (c.database == 2) {
      EXPECT_EQ(box.title, QStringLiteral("Guide Star"));
      EXPECT_EQ(box.text, Messages::Text(226) + QStringLiteral("\r\n") + gsc);
      EXPECT_EQ(box.text, QStringLiteral("Insert the Kivra CD-ROM\nor the Guide Star disk #1\r\n") + gsc);
    } else {
      EXPECT_EQ(box.title, QStringLiteral("USNO"));
      EXPECT_EQ(box.text, QStringLiteral("Insert the USNO-SA1.0 CD-ROM or\nUSNO-A2.0 CD-ROM #8\r\n") + usno);
    }
    EXPECT_EQ(Global::LastComputeReport().result, 0);
    int catalogueStars = 0;
    for (int i = 0; i < Global::ChartObjectList().count; ++i) {
      const DrawnObject& o = Global::ChartObjectList().items[static_cast<size_t>(i)];
      if (o.kind == KindStar && o.source == c.database) ++catalogueStars;
    }
    EXPECT_EQ(catalogueStars > 0, c.stars) << catalogueStars;
  }
}

// A Cancel holds for the whole chart: a chart whose list must grow, or that
// is computed again without a damaged file, calls the library several times,
// and each call meets the missing folder again. The user is asked once per
// chart, and the next chart asks again.
TEST_F(LibraryComputeTest, CancelledDiscIsAskedOncePerChart) {
  struct OnceCase {
    const char* name;
    int16_t database;     // Star_database: 2 Guide Star, 3 USNO
    bool smallGrid;       // the grid list starts too small and must grow
    const char* damaged;  // a file of the catalogue folder cut short, or none
  };
  const OnceCase kCases[] = {
      {"Guide Star: a list that grows", 2, true, nullptr},
      {"Guide Star: a damaged file", 2, false, "helvo.mkw"},
      {"Guide Star: a list that grows and a damaged file", 2, true, "helvo.mkw"},
      {"USNO: a list that grows and a damaged file", 3, true, "helvo.mkw"},
  };
  Global::InstallDiscPrompt();
  struct Uninstall {
    ~Uninstall() { SetDiscPromptCallback(nullptr, nullptr); }
  } uninstall;
  const QDir source(QStringLiteral(KIVRA_SOURCE_DATA_DIR));
  for (const OnceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    for (const QString& name : source.entryList(QDir::Files)) {
      const QString from = source.filePath(name), to = temp.filePath(name);
      if (c.damaged != nullptr && name == QLatin1String(c.damaged)) {
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(in.size() / 2));
      } else {
        ASSERT_TRUE(QFile::link(from, to));
      }
    }
    Param::Txt(Param::Catalog_path) = temp.path();
    Param::Txt(Param::GuideStar_path) = temp.filePath(QStringLiteral("gsc"));
    Param::Txt(Param::Usno_path) = temp.filePath(QStringLiteral("usno"));
    Param::Txt(Param::Usno_path_alt) = QString();
    Param::Int(Param::Display_stars) = 1;
    Param::Int(Param::Star_database) = c.database;
    Param::Int(Param::Display_deepsky) = 0;
    charttest::SetViewSettings(0, 40, 0, 20, 0, 0, 2, 0, 0, 2, 0, 0);
    ASSERT_EQ(View::ApplyViewSettings(), -1);
    int questions = 0;
    sink.answer = [&](const System::MessageBox& box) {
      if (box.buttons != System::Buttons::OkCancel) return System::Answer::Ok;
      ++questions;
      return System::Answer::Cancel;
    };
    for (int chart = 0; chart < 2; ++chart) {
      SCOPED_TRACE(chart == 0 ? "first chart" : "next chart");
      if (c.smallGrid) {
        Global::GridPointList().capacity = 2;
        Global::GridPointList().values.assign(2, 0.0);
      }
      questions = 0;
      recorder.calls.clear();
      Global::ComputeChartObjects();
      EXPECT_EQ(questions, 1);
      // The chart did call the library more than once.
      EXPECT_GE(recorder.calls.size(), 2u);
      EXPECT_EQ(Global::LastComputeReport().result, 0);
      EXPECT_GT(Global::GridPointList().count, 0);
      const QStringList leftOut =
          c.damaged != nullptr ? QStringList{QStringLiteral("Milky Way")} : QStringList{};
      EXPECT_EQ(Global::LastComputeReport().leftOut, leftOut);
    }
    sink.answer = nullptr;
  }
}

// One damaged catalogue file costs only its own part of the chart: its
// message is shown once for each chart that meets it (not again for the
// computations made without one source at a time), and the chart is
// computed again without that source, so the stars, the grid, the Milky Way
// and the other catalogues are still there. The settings stay as they were.
TEST_F(LibraryComputeTest, DamagedCatalogueFileLeavesTheRestOfTheChart) {
  struct DamageCase {
    const char* name;
    const char* file;
    double kept;          // the part of the file left
    int16_t deepSkyDatabase;
    const char* leftOut;  // the source computed without
  };
  const DamageCase kCases[] = {
      {"star zone file", "helvo.s05", 0.5, 11, "stars"},
      {"RNGC/IC file", "helvo.rni", 0.01, 11, "RNGC/IC"},
      {"deep-sky file", "helvo.dsk", 0.01, 1, "deep sky"},
      {"Milky Way file", "helvo.mkw", 0.5, 11, "Milky Way"},
  };
  const QDir source(QStringLiteral(KIVRA_SOURCE_DATA_DIR));
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    for (const QString& name : source.entryList(QDir::Files)) {
      const QString from = source.filePath(name), to = temp.filePath(name);
      if (name == QLatin1String(c.file)) {
        QFile in(from);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(static_cast<qsizetype>(bytes.size() * c.kept)));
      } else {
        ASSERT_TRUE(QFile::link(from, to));
      }
    }
    sink.boxes.clear();
    Param::Txt(Param::Catalog_path) = temp.path();
    Param::Int(Param::Display_stars) = 1;
    Param::Int(Param::Star_database) = 1;
    Param::Int(Param::Display_deepsky) = 1;
    Param::Int(Param::Deepsky_database) = c.deepSkyDatabase;
    OrionView(30);
    for (int chart = 0; chart < 2; ++chart) {
      recorder.calls.clear();
      sink.boxes.clear();
      Global::ComputeChartObjects();
      EXPECT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(Global::LastComputeReport().result, 0);
      EXPECT_EQ(Global::LastComputeReport().leftOut, QStringList{QString::fromLatin1(c.leftOut)});
      const ChartParameters& p = recorder.last;
      const bool stars = QLatin1String(c.leftOut) != QLatin1String("stars");
      const bool deepSky = QLatin1String(c.leftOut) != QLatin1String("deep sky") &&
                           QLatin1String(c.leftOut) != QLatin1String("RNGC/IC");
      const bool milkyWay = QLatin1String(c.leftOut) != QLatin1String("Milky Way");
      EXPECT_EQ(p.starCount > 100, stars) << p.starCount;
      EXPECT_EQ(p.deepSkyCount + p.rngcicCount > 5, deepSky) << p.deepSkyCount << " " << p.rngcicCount;
      EXPECT_EQ(Global::MilkyWayPointList().count > 0, milkyWay) << Global::MilkyWayPointList().count;
      EXPECT_GT(Global::GridPointList().count, 0);
      EXPECT_GT(Global::ConstellationPointList().count, 0);
    }
    EXPECT_EQ(Param::Int(Param::Display_stars), 1);
    EXPECT_EQ(Param::Int(Param::Display_deepsky), 1);
    EXPECT_EQ(Param::Int(Param::Deepsky_database), c.deepSkyDatabase);
  }
}

}  // namespace
