// The result records, the comb sort and the grid's cell texts.
#include <QLocale>

#include "PlannerTestSupport.h"
#include "planner/PlannerGrid.h"

namespace {

using namespace plannertest;
using Planner::PlannerResults;

// Drives the planner's shared result list and the text functions that fill its grid. The list
// tests load entries with SetResults, sort them in place through SortList and read the order back
// with Names; the text tests call the formatters directly. SetUp pins the C locale and loads the
// kind names before each test, because decimal texts depend on the default locale and the sort by
// type compares names. Missing values travel as sentinels: a magnitude from 1000 up, a size from
// -1000 down.
class PlannerGridTest : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    // The default locale belongs to the whole process, so it is kept here and put back in
    // TearDown; otherwise the German one set in a later test would leak into other tests.
    previousLocale_ = QLocale();
    QLocale::setDefault(QLocale::c());
    Planner::LoadPlannerKindNames();
  }
  void TearDown() override {
    QLocale::setDefault(previousLocale_);
    PlannerTest::TearDown();
  }
  QLocale previousLocale_;
};

TEST_F(PlannerGridTest, RecordsReadTheirSentinelsAndAFullNameField) {
  PlannerEntry e{};
  std::memset(e.name, 'N', sizeof e.name);  // 64 characters, no terminator
  e.spare[0] = 'X';                          // the bytes after the field are not part of it
  EXPECT_EQ(Planner::EntryName(e), QString(64, QLatin1Char('N')));
  // The sentinels are thresholds and not single values: 1500 and -1500 also count as missing,
  // while 999.9 and -999.9 are still real values.
  struct Case {
    float magnitude, size;
    bool hasMagnitude, hasSize;
  } cases[] = {{1000, -1000, false, false}, {999.9f, -999.9f, true, true}, {1500, -1500, false, false}};
  for (const Case& c : cases) {
    e.magnitude = c.magnitude;
    e.size = c.size;
    EXPECT_EQ(Planner::HasMagnitude(e), c.hasMagnitude) << c.magnitude;
    EXPECT_EQ(Planner::HasSize(e), c.hasSize) << c.size;
  }
}

TEST_F(PlannerGridTest, CombGapShrinksInSinglePrecisionWithItsTwoExceptions) {
  // The pairs fit a division by 1.3 with the fraction dropped. 2000 gives 1538, but 12, 13 and 14,
  // which would give 9, 10 and 10, all become 11. The result stays at 1 or more, so 0 and 1 both
  // give 1.
  struct Case {
    int32_t gap, next;
  } cases[] = {{13, 11}, {26, 20}, {1, 1}, {2, 1}, {0, 1}, {14, 11}, {15, 11}, {12, 11}, {16, 12}, {2000, 1538}};
  for (const Case& c : cases) EXPECT_EQ(Planner::NextCombGap(c.gap), c.next) << c.gap;
}

TEST_F(PlannerGridTest, SortOrdersEveryKeyAndDirection) {
  // No two entries share a value under any key, so each key and direction has just one right
  // order. The 1000 and the -1000 are a missing magnitude and a missing size, sorted as plain
  // numbers.
  const std::vector<PlannerEntry> list = {
      Entry("NGC 9", 8, 12.5f, 3.0f, 0, 0, 1.0f, 0.2f),
      Entry("ngc 10", 10, 1000, 8.0f, 0, 0, 3.0f, -0.1f),
      Entry("IC 1", 14, 9.0f, -1000, 0, 0, 2.0f, 0.5f),
      Entry("Messier 31", 11, 3.4f, 178.0f, 0, 0, 0.5f, 0.9f),
  };
  struct Case {
    int16_t key, direction;
    std::vector<std::string> order;
  } cases[] = {
      {0, 0, {"IC 1", "Messier 31", "ngc 10", "NGC 9"}},   // text order, no regard to case: 10 before 9
      {0, 1, {"NGC 9", "ngc 10", "Messier 31", "IC 1"}},
      {1, 0, {"NGC 9", "Messier 31", "ngc 10", "IC 1"}},   // Galaxy, Globular, Open, Planetary
      {2, 0, {"Messier 31", "IC 1", "NGC 9", "ngc 10"}},   // missing magnitude last
      {2, 1, {"ngc 10", "NGC 9", "IC 1", "Messier 31"}},   // ... and first descending
      {3, 0, {"IC 1", "NGC 9", "ngc 10", "Messier 31"}},   // missing size first
      {4, 0, {"Messier 31", "NGC 9", "IC 1", "ngc 10"}},
      {5, 7, {"Messier 31", "IC 1", "NGC 9", "ngc 10"}},   // any direction but 0 descends
      {9, 0, {"NGC 9", "ngc 10", "IC 1", "Messier 31"}},   // an unknown key keeps the order
  };
  // SortList works in place, so the list is loaded afresh for each case; the unknown key 9 could
  // not show an untouched order otherwise.
  for (const Case& c : cases) {
    SetResults(list);
    Planner::SortList(PlannerResults(), c.key, c.direction);
    EXPECT_EQ(Names(), c.order) << "key " << c.key << " direction " << c.direction;
  }
}

TEST_F(PlannerGridTest, SortNeverExchangesEqualKeysAndSortsLongLists) {
  // Only the names differ, so an exchange on equal magnitudes would show as A before B.
  SetResults({Entry("B", 8, 5.0f), Entry("A", 8, 5.0f)});
  Planner::SortList(PlannerResults(), 2, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
  Planner::SortList(PlannerResults(), 2, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));

  std::vector<PlannerEntry> many;
  // 7919 shares no factor with 2000, so the remainders run through 0 to 1999 once each in
  // scattered order, giving magnitudes 0.0 to 199.9 without repeats.
  for (int i = 0; i < 2000; ++i) many.push_back(Entry("x", 8, static_cast<float>((i * 7919) % 2000) / 10.0f));
  SetResults(many);
  Planner::SortList(PlannerResults(), 2, 0);
  for (int i = 1; i < 2000; ++i)
    ASSERT_LE(PlannerResults().entries[static_cast<size_t>(i - 1)].magnitude,
              PlannerResults().entries[static_cast<size_t>(i)].magnitude);
}

TEST_F(PlannerGridTest, CellTextsOfMagnitudeSizeAndAngles) {
  EXPECT_EQ(Planner::MagnitudeText(Entry("a", 8, 999.9f)), QStringLiteral("999.9"));
  EXPECT_EQ(Planner::MagnitudeText(Entry("a", 8, 1000)), QStringLiteral("?"));
  EXPECT_EQ(Planner::SizeText(Entry("a", 8, 1, 12.04f)), QStringLiteral("12.0'"));
  EXPECT_EQ(Planner::SizeText(Entry("a", 8, 1, -1000)), QStringLiteral("?"));
  const QString deg(QChar(0xB0));
  // High precision writes degrees, minutes and seconds, with the sign kept even when the degrees
  // are zero: -0.5 gives -00 30 00. An exact azimuth of 0 has no sign, but 359.9999, which is 359
  // 59 59.64, rounds up to a full turn and comes out as +00. Low precision writes one decimal and
  // no plus sign.
  struct Case {
    double degrees;
    bool azimuth, highPrecision;
    QString text;
  } cases[] = {
      {0.0, true, true, "00" + deg + " 00' 00\""},
      {12.5, false, true, "+12" + deg + " 30' 00\""},
      {-0.5, false, true, "-00" + deg + " 30' 00\""},
      {-12.5, false, true, "-12" + deg + " 30' 00\""},
      {359.9999, true, true, "+00" + deg + " 00' 00\""},         // 60 seconds carry round to north
      {10.0 + 59.0 / 60 + 59.7 / 3600, false, true, "+11" + deg + " 00' 00\""},
      {-(10.0 + 59.0 / 60 + 59.7 / 3600), false, true, "-11" + deg + " 00' 00\""},
      {-(59.0 / 60 + 59.7 / 3600), false, true, "-01" + deg + " 00' 00\""},
      {45.25, true, false, "45.3" + deg},
      {-3.04, false, false, "-3.0" + deg},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Planner::AngleText(D2R(c.degrees), c.azimuth, c.highPrecision), c.text) << c.degrees;
}

TEST_F(PlannerGridTest, DecimalTextsFollowTheUserLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Planner::MagnitudeText(Entry("a", 8, 8.44f)), QStringLiteral("8,4"));
  EXPECT_EQ(Planner::AngleText(D2R(45.25), true, false), QStringLiteral("45,3") + QChar(0xB0));
}

TEST_F(PlannerGridTest, LayoutsPlaceTheColumnsAndTheirKeys) {
  EXPECT_EQ(Planner::TitleTexts(true), (QStringList{"Name", "Type", "Mag.", "Size", "Azimut", "Alt"}));
  EXPECT_EQ(Planner::TitleTexts(false), (QStringList{"Name", "Type", "Mag.", "Azimut", "Alt", ""}));
  // The solar system layout has no size column, so azimuth and altitude move one place left:
  // column 3 sorts by key 4 there and by key 3 in the deep-sky layout. The empty last column has
  // key -1.
  const int16_t deep[] = {0, 1, 2, 3, 4, 5}, solar[] = {0, 1, 2, 4, 5, -1};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(Planner::ColumnSortKey(true, c), deep[c]);
    EXPECT_EQ(Planner::ColumnSortKey(false, c), solar[c]);
  }
  // The entry holds its angles in radians and the cells show degrees. Its size of 5 must not turn
  // up in the solar system row.
  const PlannerEntry e = Entry("Mars", 22, -1.2f, 5, 0, 0, static_cast<float>(D2R(90)), static_cast<float>(D2R(30)));
  const QString deg(QChar(0xB0));
  EXPECT_EQ(Planner::RowTexts(e, false, false, false),
            (QStringList{"Mars", "Solar System", "-1.2", "90.0" + deg, "30.0" + deg, ""}));
  EXPECT_EQ(Planner::KindName(3), QStringLiteral("Unknown"));
  EXPECT_EQ(Planner::KindName(16), QStringLiteral("Diffuse Nebulae in Galaxy"));
}

}  // namespace
