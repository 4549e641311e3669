// Planning files, the text file and the safe writing.
#include <QDir>
#include <QLocale>

#include "PlannerTestSupport.h"
#include "helvo/helvo_usercat.h"
#include "planner/PlannerFiles.h"

namespace {

using namespace plannertest;
using Planner::PlannerResults;

double Hours(int h, int m, double s) { return D2R((h + m / 60.0 + s / 3600.0) * 15.0); }
double Degrees(double d) { return D2R(d); }

class PlannerFilesTest : public PlannerTest {
 protected:
  void TearDown() override {
    Planner::FailWriteStep = nullptr;
    QLocale::setDefault(QLocale::c());
    PlannerTest::TearDown();
  }
};

TEST_F(PlannerFilesTest, CompactNumbersAreTheSameUnderEveryLocale) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{8.4f, " 8.4"}, {12.0f, " 12"}, {0.5f, " .5"}, {-1.5f, "-1.5"}, {-0.5f, "-.5"},
               {0.0f, " 0"},   {8.44f, " 8.4"}, {11.96f, " 12"}, {178.0f, " 178"}, {-26.0f, "-26"}};
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
    QLocale::setDefault(locale);
    for (const Case& c : cases) EXPECT_EQ(Planner::CompactNumber(c.value), QString::fromLatin1(c.text)) << c.value;
  }
}

TEST_F(PlannerFilesTest, PositionsCarryAndCapTheirSeconds) {
  struct Ra {
    double radians;
    const char* text;
  } ras[] = {{Hours(5, 34, 31.9), "05 34 32"}, {Hours(12, 59, 59.6), "13 00 00"}, {Hours(23, 59, 59.7), "00 00 00"},
             {Hours(0, 0, 0.4), "00 00 00"}};
  for (const Ra& r : ras) EXPECT_EQ(Planner::RightAscensionText(static_cast<float>(r.radians)), r.text) << r.text;
  struct Dec {
    double degrees;
    const char* text;
  } decs[] = {{-0.5, "-00 30 00"}, {-12.5, "-12 30 00"}, {0.0, "+00 00 00"}, {41.0 + 16.0 / 60 + 9.0 / 3600, "+41 16 09"},
              {10.0 + 59.0 / 60 + 59.8 / 3600, "+10 59 59"}, {-(5.0 + 59.7 / 3600), "-05 00 59"}};
  for (const Dec& d : decs) EXPECT_EQ(Planner::DeclinationText(static_cast<float>(Degrees(d.degrees))), d.text) << d.text;
}

TEST_F(PlannerFilesTest, PlanningLinesByKindAndMissingValues) {
  const float ra = static_cast<float>(Hours(0, 42, 44)), dec = static_cast<float>(Degrees(41.0 + 16.0 / 60 + 9.0 / 3600));
  struct Case {
    PlannerEntry entry;
    const char* line;
  } cases[] = {
      {Entry("Messier 31", 8, 3.4f, 178.0f, ra, dec), "galaxy, 00 42 44, +41 16 09,  3.4,  178 0 -1, \"Messier 31\""},
      {Entry("NGC 5139", 11, 1000, -1000, ra, dec), "globular cluster, 00 42 44, +41 16 09, ?, 0, \"NGC 5139\""},
      {Entry("NGC 104", 11, 4.0f, 30.9f, ra, dec), "globular cluster, 00 42 44, +41 16 09,  4,  30.9, \"NGC 104\""},
      {Entry("IC 434", 12, 1000, -1000, ra, dec), "diffuse nebulae, 00 42 44, +41 16 09, ?, 0 0 -1, \"IC 434\""},
      {Entry("A \"B\"", 14, 0.5f, 0.2f, ra, dec), "planetary nebulae, 00 42 44, +41 16 09,  .5,  .2 0 -1, \"A 'B'\""},
      {Entry("Mars", 22, -1.5f, -1000, ra, dec), ""},
      {Entry("Ceres", 5, 7.0f, -1000, ra, dec), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Planner::PlanningLine(c.entry), QString::fromLatin1(c.line)) << c.line;

  SetResults({Entry("Sun", 22, -26), Entry("Moon", 22, -12), Entry("Ceres", 5, 7), Entry("Halley", 6, 11)});
  EXPECT_TRUE(Planner::PlanningFileBytes(PlannerResults()).isEmpty());
}

TEST_F(PlannerFilesTest, TextFileHoldsTitlesDashesObjectsAndBlankRows) {
  const QString deg(QChar(0xB0));
  std::vector<QStringList> rows = {{"Name", "Type", "Mag.", "Size", "Azimut", "Alt"},
                                   {"NGC 224", "Galaxy", "3.4", "178.0'", "45.0" + deg, "12.5" + deg},
                                   {"NGC 5139", "Globular Cluster", "?", "?", "300.1" + deg, "-8.0" + deg},
                                   {"A name longer than twelve", "Galaxy", "9.0", "1.0'", "1.0" + deg, "2.0" + deg}};
  for (int i = 0; i < 16; ++i) rows.push_back(QStringList(6, QString()));
  const QList<QByteArray> lines = Planner::TextFileBytes(rows, true).split('\n');
  ASSERT_EQ(lines.size(), 22);  // 21 lines and the empty rest after the last line end
  EXPECT_EQ(lines[0], "        Name                  Type   Mag.    Size  Azimut      Alt\r");
  EXPECT_EQ(lines[1], QByteArray(66, '-') + "\r");
  EXPECT_EQ(lines[2], "     NGC 224                Galaxy    3.4  178.0'   45.0\xB0    12.5\xB0\r");
  EXPECT_EQ(lines[3].size(), 67);
  EXPECT_TRUE(lines[4].startsWith("A name longer than twelve  "));
  for (int i = 5; i < 21; ++i) EXPECT_EQ(lines[i], QByteArray(66, ' ') + "\r") << i;
  EXPECT_TRUE(lines[21].isEmpty());
  const QList<QByteArray> solar = Planner::TextFileBytes({{"Name", "Type", "Mag.", "Azimut", "Alt", ""}}, false).split('\n');
  EXPECT_EQ(solar[0].size(), 59);
  EXPECT_EQ(solar[1], QByteArray(66, '-') + "\r");
}

TEST_F(PlannerFilesTest, SavedPlanningFileLoadsBackThroughTheLibrary) {
  const std::vector<PlannerEntry> list = {
      Entry("Messier 31", 8, 3.4f, 178.0f, static_cast<float>(Hours(0, 42, 44)), static_cast<float>(Degrees(41.26917))),
      Entry("NGC 5139", 11, 3.7f, 36.3f, static_cast<float>(Hours(13, 26, 48)), static_cast<float>(Degrees(-47.47917))),
      Entry("NGC 7293", 14, 7.3f, -1000, static_cast<float>(Hours(22, 29, 39)), static_cast<float>(Degrees(-20.8375))),
      Entry("IC 434", 12, 1000, 60.0f, static_cast<float>(Hours(5, 41, 0)), static_cast<float>(Degrees(-2.45))),
      Entry("Jupiter", 22, -2.0f)};
  SetResults(list);
  const QString path = Path("list.kivra");
  ASSERT_TRUE(Planner::WriteFileSafely(path, Planner::PlanningFileBytes(PlannerResults())));
  std::vector<PlannerEntry> read(10);
  int32_t count = 0;
  int16_t message = 0, line = 0;
  ASSERT_EQ(ParsePlannerFile(QFile::encodeName(path).constData(), read.data(), &count, 10, &message, &line), 0)
      << message << " line " << line;
  ASSERT_EQ(count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Planner::EntryName(read[static_cast<size_t>(i)]), Planner::EntryName(list[static_cast<size_t>(i)]));
    EXPECT_EQ(read[static_cast<size_t>(i)].kind, list[static_cast<size_t>(i)].kind);
    EXPECT_NEAR(read[static_cast<size_t>(i)].ra, list[static_cast<size_t>(i)].ra, 1e-5);
    EXPECT_NEAR(read[static_cast<size_t>(i)].dec, list[static_cast<size_t>(i)].dec, 1e-5);
    EXPECT_EQ(Planner::HasMagnitude(read[static_cast<size_t>(i)]), Planner::HasMagnitude(list[static_cast<size_t>(i)]));
    if (Planner::HasMagnitude(list[static_cast<size_t>(i)])) {
      EXPECT_NEAR(read[static_cast<size_t>(i)].magnitude, list[static_cast<size_t>(i)].magnitude, 1e-4);
    }
  }
  EXPECT_NEAR(read[0].size, 178.0f, 1e-3);
  EXPECT_NEAR(read[1].size, 36.3f, 1e-3);
  EXPECT_FALSE(Planner::HasSize(read[2]));
}

TEST_F(PlannerFilesTest, AFailedWriteKeepsTheOldFileWhateverStepFails) {
  const QString path = Path("keep.kivra");
  WriteFile(path, "old contents\r\n");
  for (int step : {1, 2, 3}) {
    Planner::FailWriteStep = [step](int s) { return s == step; };
    EXPECT_FALSE(Planner::WriteFileSafely(path, "new contents\r\n")) << step;
    EXPECT_EQ(ReadFile(path), "old contents\r\n") << step;
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.kivra"}) << "no temporary file stays";
  }
  Planner::FailWriteStep = nullptr;
  // A missing folder is made (a new account's data folder); one whose name
  // a file holds cannot be.
  EXPECT_TRUE(Planner::WriteFileSafely(Path("missing/folder/x.kivra"), "x"));
  EXPECT_EQ(ReadFile(Path("missing/folder/x.kivra")), "x");
  EXPECT_FALSE(Planner::WriteFileSafely(Path("keep.kivra/x.kivra"), "x"));
  EXPECT_TRUE(Planner::WriteFileSafely(path, "new contents\r\n"));
  EXPECT_EQ(ReadFile(path), "new contents\r\n");
}

}  // namespace
