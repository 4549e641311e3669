// The chart computation loop: list growth, the call limit, failure
// messages, counts, the request record and the picture mapping.
#include <QFile>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/ChartCompute.h"
#include "chart/Limits.h"
#include "chart/View.h"
#include "ChartTestSupport.h"
#include "settings/StringTable.h"

namespace {

using charttest::ChartTest;

// A library that needs `objects` records and `gridValues` grid values and
// reports a full list as the library does (an object list may hold at most
// capacity - 1 records; a point list fills to its capacity).
struct FakeLibrary {
  int objects = 100;
  int gridValues = 500;
  int16_t failWith = 0;  // a message to fail with after the lists fit
  bool failOnlyWithUserCatalogues = false;  // the failing file is a user catalogue
  int16_t errorLine = 0;
  const char* errorPath = "";
  bool errorPathBeside = false;  // the whole failing path also beside the record, as the library writes it
  int calls = 0;
  QByteArray catalogFolderField, catalogFolderBeside;  // as the last call received them
  std::vector<int16_t> objectCapacities, gridCapacities;

  int16_t operator()(ChartParameters* p, ChartPaths* paths, double, double, const ObservingSite*, DrawnObject* o,
                     double* g, double*, double*, double*) {
    ++calls;
    catalogFolderField = QByteArray(p->catalogFolder);
    catalogFolderBeside = paths != nullptr && paths->catalogFolder != nullptr ? QByteArray(paths->catalogFolder)
                                                                              : QByteArray();
    objectCapacities.push_back(p->objectCapacity);
    gridCapacities.push_back(p->gridCapacity);
    if (objects > p->objectCapacity - 1) {
      p->messageNumber = 109;
      return -1;
    }
    if (gridValues > p->gridCapacity) {
      p->messageNumber = 110;
      return -1;
    }
    if (failWith != 0 && (!failOnlyWithUserCatalogues || p->userCataloguesOn != 0)) {
      p->messageNumber = failWith;
      p->errorLine = errorLine;
      std::strncpy(p->errorPath, errorPath, sizeof p->errorPath - 1);
      if (errorPathBeside && paths != nullptr) {
        std::strncpy(paths->errorPath, errorPath, static_cast<size_t>(paths->errorPathCapacity) - 1);
        paths->errorPathLength = static_cast<int32_t>(std::strlen(errorPath));
      }
      return -1;
    }
    for (int i = 0; i < objects; ++i) o[i].kind = KindStar;
    for (int i = 0; i < gridValues; ++i) g[i] = 0.5;
    p->starCount = static_cast<int16_t>(objects);
    p->objectCount = static_cast<int16_t>(objects);
    p->gridCount = static_cast<int16_t>(gridValues);
    return 0;
  }
};

class ComputeTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    charttest::SetViewSettings(5, 35, 0, -5, 0, 0, 20, 0, 0, 20, 0, 0);
    ASSERT_EQ(View::ApplyViewSettings(), -1);
  }
  void TearDown() override {
    Global::SetComputeObjectsPositions({});
    ChartTest::TearDown();
  }
  void Use(FakeLibrary& fake) {
    Global::SetComputeObjectsPositions([&fake](auto... args) { return fake(args...); });
  }
  QString BoxText(int i) const { return sink.boxes.at(static_cast<size_t>(i)).text; }
};

TEST_F(ComputeTest, ThirteenThousandObjectsGrowOnceSilently) {
  FakeLibrary fake;
  fake.objects = 13000;
  Use(fake);
  Global::ComputeChartObjects();
  EXPECT_EQ(fake.calls, 2);
  EXPECT_EQ(fake.objectCapacities, (std::vector<int16_t>{12000, 14000}));
  EXPECT_EQ(Global::ChartObjectList().capacity, 14000);
  EXPECT_EQ(Global::ChartObjectList().count, 13000);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ComputeTest, GridThatKeepsOverflowingStopsAfterElevenCalls) {
  FakeLibrary fake;
  fake.gridValues = 30000;
  Use(fake);
  Global::ComputeChartObjects();
  EXPECT_EQ(fake.calls, Global::kMaxComputeCalls);
  // 3500 grows by 1000 at each failure; the 11th call uses 13500 and the
  // growth after it is never used.
  EXPECT_EQ(fake.gridCapacities.front(), 3500);
  EXPECT_EQ(fake.gridCapacities.back(), 13500);
  EXPECT_EQ(Global::GridPointList().capacity, 14500);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(BoxText(0), System::ComposeTwoMessages(43, 110, -1).text);
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
  EXPECT_EQ(Global::GridPointList().count, 0);
  EXPECT_EQ(Global::ChartObjectList().count, 0);
}

TEST_F(ComputeTest, ObjectListRefusesThirtyTwoThousand) {
  FakeLibrary fake;
  fake.objects = 31000;
  Use(fake);
  Global::ChartObjectList().capacity = 30000;
  Global::ChartObjectList().items.resize(30000);
  Global::ComputeChartObjects();
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(Global::ChartObjectList().capacity, 30000);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(BoxText(0), System::ComposeTwoMessages(43, 109, -1).text);
  EXPECT_EQ(Global::ChartObjectList().count, 0);
}

// Mended: point-list capacities are 16-bit and used to grow past 32767.
TEST_F(ComputeTest, PointListStopsBelow32768WithItsMessage) {
  FakeLibrary fake;
  fake.gridValues = 32767;
  Use(fake);
  Global::GridPointList().capacity = 31800;
  Global::GridPointList().values.resize(31800);
  Global::ComputeChartObjects();
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(Global::GridPointList().capacity, 31800);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(BoxText(0), System::ComposeTwoMessages(43, 110, -1).text);
  EXPECT_EQ(Global::GrownCapacity(32000, Global::kHorizonGrowth, Global::kListCapacityLimit), 32200);
  EXPECT_EQ(Global::GrownCapacity(32600, Global::kHorizonGrowth, Global::kListCapacityLimit), 0);
}

// Mended: a capacity larger than its array (lists never allocated, or a
// capacity set without its array) let the library write past the array.
TEST_F(ComputeTest, CapacityWithoutItsArrayStartsTheListsAfresh) {
  FakeLibrary fake;
  fake.objects = 100;
  Use(fake);
  Global::ChartObjectList().capacity = 14000;
  Global::ChartObjectList().items.clear();
  Global::GridPointList().values.resize(10);
  Global::ComputeChartObjects();
  EXPECT_EQ(fake.objectCapacities, (std::vector<int16_t>{12000}));
  EXPECT_EQ(Global::ChartObjectList().items.size(), 12000u);
  EXPECT_EQ(Global::GridPointList().values.size(), 3500u);
  EXPECT_EQ(Global::ChartObjectList().count, 100);
}

TEST_F(ComputeTest, UserCatalogueParseErrorNamesPathAndLineAndSwitchesCataloguesOff) {
  FakeLibrary fake;
  fake.failWith = 5224;
  fake.errorLine = 12;
  fake.errorPath = "/home/u/cat.txt";
  Use(fake);
  Param::Int(Param::Display_user_catalogues) = 1;
  Global::ComputeChartObjects();
  ASSERT_EQ(sink.boxes.size(), 1u);
  const QString expected = System::ComposeTwoMessagesWithText(
                               43, 5224,
                               QStringLiteral("/home/u/cat.txt (") + Messages::Text(5225) +
                                   QStringLiteral(" 12)\r\n") + Messages::Text(5232),
                               -1)
                               .text;
  EXPECT_EQ(BoxText(0), expected);
  EXPECT_EQ(Param::Int(Param::Display_user_catalogues), 0);
  EXPECT_FALSE(host.userCataloguesChecked);
  // The chart is tried again without each other source; a library that
  // fails whatever is left out leaves the lists empty and says nothing more.
  EXPECT_TRUE(Global::LastComputeReport().leftOut.isEmpty());
  EXPECT_EQ(Global::LastComputeReport().result, -1);
}

// The user catalogue the library names is the list's path, the file
// system's bytes: the box shows it with its own letters ("Ã©" stood for "é").
TEST_F(ComputeTest, FailedUserCatalogueIsNamedWithItsOwnLetters) {
  struct PathCase {
    const char* name;
    std::string bytes;
    QString path;
  };
  // 150 Cyrillic letters, 300 bytes: the record holds the first 127.
  const QString longPath = QStringLiteral("/") + QString(150, QChar(0x0417)) + QStringLiteral("/cat.txt");
  const PathCase kCases[] = {
      {"accented letter", "/home/jos\xC3\xA9/cat.txt", QString::fromUtf8("/home/jos\u00e9/cat.txt")},
      {"Cyrillic", "/\xD0\x97\xD0\xB2/cat.txt", QString::fromUtf8("/\u0417\u0432/cat.txt")},
      {"308 bytes, named whole", QFile::encodeName(longPath).toStdString(), longPath},
  };
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeLibrary fake;
    fake.failWith = 5222;
    fake.errorPath = c.bytes.c_str();
    fake.errorPathBeside = true;
    Use(fake);
    Param::Int(Param::Display_user_catalogues) = 1;
    sink.boxes.clear();
    Global::ComputeChartObjects();
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(BoxText(0),
              System::ComposeTwoMessagesWithText(43, 5222, c.path + QStringLiteral("\r\n") + Messages::Text(5232), -1)
                  .text);
  }
}

// A user catalogue that fails is told and switched off at every chart that
// meets it: ticked again by the user, the next chart tells it again and
// switches it off again, instead of leaving the setting and the menu check
// on with the catalogue silently missing. One box per chart, however many
// computations the chart makes without one source at a time.
TEST_F(ComputeTest, SameUserCatalogueFailingTwiceIsToldTwice) {
  struct FailureCase {
    const char* name;
    int16_t message;
    int16_t line;
  };
  const FailureCase kCases[] = {
      {"catalogue list unreadable", 5221, 0},
      {"catalogue file missing", 5222, 0},
      {"parse error at a line", 5224, 12},
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeLibrary fake;
    fake.failWith = c.message;
    fake.errorLine = c.line;
    fake.errorPath = "/home/u/cat.txt";
    Use(fake);
    for (int chart = 1; chart <= 2; ++chart) {
      SCOPED_TRACE(chart);
      // The user ticks the catalogues (again).
      Param::Int(Param::Display_user_catalogues) = 1;
      host.userCataloguesChecked = true;
      sink.boxes.clear();
      Global::ComputeChartObjects();
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_TRUE(BoxText(0).contains(Messages::Text(c.message))) << BoxText(0).toStdString();
      EXPECT_EQ(Param::Int(Param::Display_user_catalogues), 0);
      EXPECT_FALSE(host.userCataloguesChecked);
    }
  }
}

// A failing user catalogue costs the chart its user catalogues only: the
// chart computed again without one source at a time keeps its stars (the
// report's switching off left the search to blame the first source it tried).
TEST_F(ComputeTest, FailingUserCatalogueLeavesTheStars) {
  FakeLibrary fake;
  fake.failWith = 5222;
  fake.failOnlyWithUserCatalogues = true;
  fake.errorPath = "/home/u/missing.txt";
  Use(fake);
  Param::Int(Param::Display_user_catalogues) = 1;
  Global::ComputeChartObjects();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(Global::LastComputeReport().result, 0);
  EXPECT_EQ(Global::LastComputeReport().leftOut, QStringList{QStringLiteral("user catalogues")});
  EXPECT_EQ(Global::ChartObjectList().count, 100);
  EXPECT_EQ(Param::Int(Param::Display_user_catalogues), 0);
  // The next chart has no user catalogue to fail.
  sink.boxes.clear();
  Global::ComputeChartObjects();
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(Global::LastComputeReport().leftOut.isEmpty());
}

// A damaged file of any other catalogue is told again at the next chart.
TEST_F(ComputeTest, EveryChartTellsItsOwnFailures) {
  FakeLibrary fake;
  fake.failWith = 159;
  fake.errorPath = "/cd/gsc/N0000/0001.GSC";
  Use(fake);
  for (int chart = 1; chart <= 3; ++chart) {
    SCOPED_TRACE(chart);
    sink.boxes.clear();
    Global::ComputeChartObjects();
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(BoxText(0), System::ComposeTwoMessages(43, 159, -1).text);
  }
}

TEST_F(ComputeTest, OtherFailuresShowTheirMessageAndEmptyTheLists) {
  FakeLibrary fake;
  fake.failWith = 5832;
  Use(fake);
  Global::ChartObjectList().count = 5;
  Global::ComputeChartObjects();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(BoxText(0), System::ComposeTwoMessages(43, 5832, -1).text);
  EXPECT_EQ(Global::ChartObjectList().count, 0);
  EXPECT_EQ(Global::ChartStarCount(), 1);
}

TEST_F(ComputeTest, ChartWithoutStarsCountsOneStar) {
  FakeLibrary fake;
  fake.objects = 0;
  Use(fake);
  Global::ComputeChartObjects();
  EXPECT_EQ(Global::ChartStarCount(), 1);
  EXPECT_TRUE(sink.boxes.empty());
  // Every computation records its view.
  EXPECT_EQ(Global::FieldHistory().EntryRA[0], Global::ViewState().CentreRA);
}

TEST_F(ComputeTest, RecomputeMapsScalesAndAsksForRepaint) {
  FakeLibrary fake;
  Use(fake);
  Global::RecomputeChart(0);
  EXPECT_EQ(Global::ChartRedrawPending(), -1);
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_FLOAT_EQ(Global::ChartScale().CentreX, 4475.0f);
  EXPECT_EQ(host.legend.raH, QStringLiteral("05"));
  EXPECT_EQ(host.legend.deD, QStringLiteral("-05"));
}

struct StarCatalogueCase {
  const char* name;
  int16_t database;
  double fieldDegrees;
  int16_t ChartParameters::*expected;
  bool fallback;
};
// Bounds: GSC 12, Tycho-2 15, UCAC 3, USNO 2 degrees, each rounded to single.
const StarCatalogueCase kStarCatalogueCases[] = {
    {"SAO always", 1, 150, &ChartParameters::saoOn, false},
    {"GSC at exactly 12 degrees", 2, 12, &ChartParameters::gscOn, false},
    {"GSC too wide at 12.5", 2, 12.5, &ChartParameters::saoOn, true},
    {"USNO at 2 degrees", 3, 2, &ChartParameters::usnoOn, false},
    {"USNO too wide at 2.5", 3, 2.5, &ChartParameters::saoOn, true},
    {"unknown value 7 is USNO", 7, 2, &ChartParameters::usnoOn, false},
    {"Tycho-2 at 15", 4, 15, &ChartParameters::tycho2On, false},
    {"UCAC1 at 3", 12, 3, &ChartParameters::ucac1On, false},
    {"UCAC2 too wide at 4", 15, 4, &ChartParameters::saoOn, true},
};

TEST_F(ComputeTest, StarCatalogueByFieldWithFloatBounds) {
  for (const StarCatalogueCase& c : kStarCatalogueCases) {
    SCOPED_TRACE(c.name);
    ChartParameters p{};
    const float field = static_cast<float>(c.fieldDegrees * 3.14159265359 / 180);
    EXPECT_EQ(Global::ChooseStarCatalogue(p, c.database, field), c.fallback);
    EXPECT_EQ(p.*c.expected, 1);
    EXPECT_EQ(p.saoOn + p.gscOn + p.usnoOn + p.tycho2On + p.ucac1On + p.ucac2On, 1);
  }
}

TEST_F(ComputeTest, RequestRecordFromSettingsAndView) {
  Param::Int(Param::Deepsky_database) = 5;
  Param::Int(Param::Display_deepsky) = 1;
  Param::Int(Param::Constellation_boundaries_name_index) = 0;
  ChartParameters p;
  Global::FillChartParameters(p);
  EXPECT_EQ(p.atlasOn, 1);
  EXPECT_EQ(p.deepSkyOn + p.rngcicOn, 0);
  EXPECT_STREQ(p.boundaryName, "Andromeda");
  EXPECT_EQ(p.messageNumber, -1);
  EXPECT_FLOAT_EQ(p.field, Global::ViewState().FieldLarger);

  Param::Int(Param::Display_deepsky) = 0;
  Param::Int(Param::Display_stars) = 0;
  Param::Int(Param::Constellation_boundaries_name_index) = -1;
  Global::FillChartParameters(p);
  EXPECT_EQ(p.atlasOn + p.deepSkyOn + p.rngcicOn, 0);
  EXPECT_EQ(p.saoOn + p.gscOn + p.usnoOn + p.tycho2On + p.ucac1On + p.ucac2On, 0);
  EXPECT_EQ(Global::SaoFallback(), 0);
  EXPECT_STREQ(p.boundaryName, "");
}

// A path longer than its field goes to the library beside the record,
// whole; the field is left empty rather than cut to another file's name.
TEST_F(ComputeTest, LongPathGoesBesideTheRecordWhole) {
  struct Case {
    const char* name;
    QString folder;
    bool inTheField;
  };
  const Case kCases[] = {
      {"127 bytes", QStringLiteral("/") + QString(126, QLatin1Char('x')), true},
      {"128 bytes", QStringLiteral("/") + QString(127, QLatin1Char('x')), false},
      {"206 bytes", QStringLiteral("/data/") + QString(200, QLatin1Char('x')), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeLibrary fake;
    Use(fake);
    sink.boxes.clear();
    Param::Txt(Param::Catalog_path) = c.folder;
    Global::ComputeChartObjects();
    EXPECT_EQ(fake.calls, 1);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(fake.catalogFolderBeside, QFile::encodeName(c.folder));
    EXPECT_EQ(fake.catalogFolderField, c.inTheField ? QFile::encodeName(c.folder) : QByteArray());
    EXPECT_EQ(Global::ChartObjectList().count, fake.objects);
  }
}

TEST(ChartEpoch, DecimalYearOfTheUtDate) {
  EXPECT_DOUBLE_EQ(Global::ChartEpoch(ChartDate{1, 1, 2000, 0, 0, 0, 0}), 2000 + 1 / 366.0);
  EXPECT_DOUBLE_EQ(Global::ChartEpoch(ChartDate{15, 7, 2005, 0, 0, 0, 0}), 2005 + 6 / 12.0 + 15 / 365.0);
}

struct ScaleCase {
  const char* name;
  float width, height;
  int16_t fullField, square;
  double fieldW, fieldH;  // degrees
  float scale, halfWidth, halfHeight, aspect;
};
// Worked examples of the mapping (W 9000 x H 6000 twips).
const ScaleCase kScaleCases[] = {
    {"field fills the width", 9000, 6000, 0, 0, 2, 1, 4450, 4450, 2225, 1.5f},
    {"whole field, square", 9000, 6000, 1, 1, 2, 1, 2880, 2880, 2880, 1},
    {"whole field, taller than wide", 9000, 6000, 1, 0, 1, 2, 2880, 1440, 2880, 1},
    {"whole field, wider than the picture", 9000, 6000, 1, 0, 4, 1, 4320, 4320, 1080, 1},
    {"picture of zero width", 0, 6000, 0, 0, 2, 1, 1, 1, 1, 0},
};

TEST_F(ComputeTest, ChartScaleExamples) {
  for (const ScaleCase& c : kScaleCases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::FullFieldVisible) = c.fullField;
    Param::Int(Param::Field_square) = c.square;
    Global::ViewState().FieldWidth = static_cast<float>(c.fieldW * 3.14159265359 / 180);
    Global::ViewState().FieldHeight = static_cast<float>(c.fieldH * 3.14159265359 / 180);
    Global::ComputeChartScale(c.width, c.height);
    EXPECT_NEAR(Global::ChartScale().Scale, c.scale, 0.01);
    EXPECT_NEAR(Global::ChartScale().HalfWidth, c.halfWidth, 0.01);
    EXPECT_NEAR(Global::ChartScale().HalfHeight, c.halfHeight, 0.01);
    EXPECT_NEAR(Global::ChartScale().Aspect, c.aspect, 1e-6);
  }
  Global::ComputeChartScale(9000, 6000);
  EXPECT_FLOAT_EQ(Global::ChartScale().CentreX, 4475.0f);
  EXPECT_NEAR(Global::ChartScale().CentreY, 2983.333, 0.001);
}

struct LegendCase {
  const char* name;
  int deD, deM, negzero;
  const char* deText;
};
const LegendCase kLegendCases[] = {
    {"minus zero", 0, 30, 1, "-00"},
    {"negative degrees carry their sign", -5, 0, 0, "-05"},
    {"positive", 5, 0, 0, "+05"},
};

TEST_F(ComputeTest, LegendTexts) {
  for (const LegendCase& c : kLegendCases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::De_d) = static_cast<int16_t>(c.deD);
    Param::Int(Param::De_m) = static_cast<int16_t>(c.deM);
    Param::Int(Param::De_negzero) = static_cast<int16_t>(c.negzero);
    EXPECT_EQ(Global::BuildLegendTexts().deD, QString::fromLatin1(c.deText));
  }
  Param::Int(Param::Field_square) = 0;
  charttest::SetViewSettings(1, 2, 3, 0, 0, 0, 1, 59, 40, 0, 10, 10);
  EXPECT_EQ(Global::BuildLegendTexts().field, QStringLiteral("2\u00B00' x 0\u00B010'"));
}

// The object list's storage leaves new records as its zeroed memory holds
// them. Whatever the list went through before, a record that enters it must
// be all zero bytes, exactly as the standard vector's value-initialised
// record (the reference), never what an earlier record left there.
TEST(ObjectRecords, NewRecordsAreZeroWhateverTheListHeldBefore) {
  // Every byte of every record not zero.
  const auto scribble = [](auto& v) {
    for (size_t i = 0; i < v.size(); ++i) std::memset(static_cast<void*>(&v[i]), static_cast<int>(0x11 + i), sizeof(DrawnObject));
  };
  DrawnObject marked{};
  std::memset(static_cast<void*>(&marked), 0x5A, sizeof marked);
  struct Step {
    std::string name;
    std::function<void(Global::ObjectRecords&)> zeroed;
    std::function<void(std::vector<DrawnObject>&)> reference;
  };
#define KIVRA_BOTH(text, op) Step{text, [&](Global::ObjectRecords& v) { op; }, [&](std::vector<DrawnObject>& v) { op; }}
  const std::vector<std::vector<Step>> cases = {
      {KIVRA_BOTH("made with 8", v.resize(8))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)), KIVRA_BOTH("resize 3", v.resize(3)),
       KIVRA_BOTH("resize 8", v.resize(8))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)), KIVRA_BOTH("clear", v.clear()),
       KIVRA_BOTH("resize 8", v.resize(8))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)), KIVRA_BOTH("pop", v.pop_back()),
       KIVRA_BOTH("emplace", v.emplace_back())},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)),
       KIVRA_BOTH("assign 2 marked", v.assign(2, marked)), KIVRA_BOTH("resize 8", v.resize(8))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)),
       KIVRA_BOTH("erase 2", v.erase(v.begin(), v.begin() + 2)), KIVRA_BOTH("resize 8", v.resize(8))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)), KIVRA_BOTH("resize 5", v.resize(5)),
       KIVRA_BOTH("grow past the capacity", v.resize(v.capacity() + 100))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)),
       KIVRA_BOTH("push marked", v.push_back(marked)), KIVRA_BOTH("resize 4", v.resize(4)),
       KIVRA_BOTH("resize 12", v.resize(12))},
      {KIVRA_BOTH("resize 8", v.resize(8)), KIVRA_BOTH("scribble", scribble(v)),
       KIVRA_BOTH("a new list taken", v = std::remove_reference_t<decltype(v)>(20))},
  };
#undef KIVRA_BOTH
  for (const std::vector<Step>& steps : cases) {
    Global::ObjectRecords zeroed;
    std::vector<DrawnObject> reference;
    std::string trace;
    for (const Step& step : steps) {
      step.zeroed(zeroed);
      step.reference(reference);
      trace += step.name + "; ";
    }
    ASSERT_EQ(zeroed.size(), reference.size()) << trace;
    for (size_t i = 0; i < reference.size(); ++i) {
      EXPECT_EQ(std::memcmp(&zeroed[i], &reference[i], sizeof(DrawnObject)), 0) << trace << "record " << i;
    }
  }
}

// The start's lists: every record of the capacity zero, as the library and
// the readers have always found them.
TEST_F(ComputeTest, AllocatedObjectListIsZeroThroughoutItsCapacity) {
  Global::AllocateChartLists();
  const Global::ObjectList& list = Global::ChartObjectList();
  ASSERT_EQ(list.items.size(), static_cast<size_t>(Global::kObjectGrowth.startCapacity));
  const DrawnObject zero{};
  size_t differing = 0;
  for (const DrawnObject& o : list.items) differing += std::memcmp(&o, &zero, sizeof zero) != 0 ? 1 : 0;
  EXPECT_EQ(differing, 0u);
}

}  // namespace
