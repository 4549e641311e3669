// The tool window's rules without the window: line texts, the comb sort, the
// search, the selection's common values, the RA, DE and number texts.
#include <cmath>

#include "AsteroidTestSupport.h"
#include "asteroids/AcList.h"

namespace {

using actest::MakeRecord;
using ToolAC::AcRecord;

using ListTest = actest::AsteroidTest;

// A number prefix shows only with both shownKind and displayNumbers at 1 and a number of 0 or
// more: -1 stands for unnumbered, while 0 still gives "(0)". An empty name leaves no blank after
// the bracket.
TEST_F(ListTest, LineTexts) {
  struct Row {
    const char* what;
    bool asteroid;
    const char* name;
    int32_t number;
    int16_t shownKind, displayNumbers;
    const char* line;
  };
  const Row rows[] = {
      {"numbered asteroid with numbers shown", true, "Ceres", 1, 1, 1, "(1) Ceres"},
      {"numbers not shown", true, "Ceres", 1, 1, 0, "Ceres"},
      {"unnumbered asteroid", true, "2004 MN4", -1, 1, 1, "2004 MN4"},
      {"unnamed asteroid numbered 0", true, "", 0, 1, 1, "(0)"},
      {"unnamed comet", false, "", -1, 0, 1, ""},
      {"comet", false, "1P/Halley", 5, 0, 1, "1P/Halley"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ToolAC::LineText(MakeRecord(r.asteroid, r.name, r.number), r.shownKind, r.displayNumbers),
              QString::fromLatin1(r.line))
        << r.what;
  }
  EXPECT_EQ(ToolAC::CountLine(15, 10), QStringLiteral("Ready - 15 objects loaded / 10 objects in the list"));
}

// A repository with a list map beside it, as the sort and search take them: map positions count
// from 0, but the record indexes stored there count from 1.
struct Table {
  ToolAC::ACrepository repository;
  std::vector<int32_t> map;
  void Add(const AcRecord& r) {
    repository.IncrementTable();
    // IncrementTable has already raised Count(), so Count() is the index of the new last record;
    // the first Add writes record 1 and puts 1 at map[0].
    repository.Table()[repository.Table().Count()] = r;
    map.push_back(repository.Table().Count());
  }
  std::vector<QString> Names() const {
    std::vector<QString> out;
    for (int32_t i : map) out.push_back(ToolAC::NameText(repository.Table()[i]));
    return out;
  }
};

// The sorts run one after another on the same map, so each starts from the order the one before it
// left.
TEST_F(ListTest, SortOrders) {
  Table t;
  const char* names[] = {"vesta", "Ceres", "Pallas", "eros", "Juno", "Hygiea", "Iris", "Flora", "Metis", "Hebe",
                         "Astraea", "Europa"};
  float hs[] = {3.2f, -1000, 4.1f, 11.2f, -1000, 5.4f, 5.5f, 6.5f, 6.3f, 5.7f, 6.9f, 6.3f};
  for (int i = 0; i < 12; ++i) {
    // Numbers run from 12 down to 1 without gaps or repeats, so after the number sort position k
    // must hold exactly k + 1.
    AcRecord r = MakeRecord(true, names[i], 12 - i);
    r.h = hs[i];
    r.elements[ToolAC::kE] = 0.01 * ((i * 7) % 12);
    t.Add(r);
  }
  ToolAC::SortList(t.map.data(), 12, ToolAC::kSortName, t.repository.Table());
  const std::vector<QString> byName = t.Names();
  for (size_t k = 1; k < byName.size(); ++k) {
    // Both names are lowered first because "vesta" and "eros" are written small; a plain code
    // order would put them behind the capitals.
    EXPECT_LE(QString::localeAwareCompare(byName[k - 1].toLower(), byName[k].toLower()), 0) << k;
  }
  ToolAC::SortList(t.map.data(), 12, ToolAC::kSortH, t.repository.Table());
  const auto& table = t.repository.Table();
  // Absent H (-1000) last.
  EXPECT_EQ(table[t.map[10]].h, ToolAC::kNoValue);
  EXPECT_EQ(table[t.map[11]].h, ToolAC::kNoValue);
  // Ten of the twelve records have a magnitude, so the loop stops before the two absent ones.
  // Equality is allowed because Metis and Europa share 6.3.
  for (size_t k = 1; k < 10; ++k) EXPECT_LE(table[t.map[k - 1]].h, table[t.map[k]].h);
  ToolAC::SortList(t.map.data(), 12, ToolAC::kSortNumber, t.repository.Table());
  for (size_t k = 0; k < 12; ++k) EXPECT_EQ(table[t.map[k]].number, static_cast<int32_t>(k + 1));
  // Key 5 leaves the order.
  const std::vector<int32_t> before = t.map;
  ToolAC::SortList(t.map.data(), 12, ToolAC::kSortNone, t.repository.Table());
  EXPECT_EQ(t.map, before);
}

// The records differ only in number, so the map, 1 to 30 in order, is what would reveal an
// exchange of two equal names.
TEST_F(ListTest, SortNeverExchangesEqualKeys) {
  Table t;
  for (int i = 0; i < 30; ++i) t.Add(MakeRecord(true, "Same", i));
  const std::vector<int32_t> before = t.map;
  ToolAC::SortList(t.map.data(), 30, ToolAC::kSortName, t.repository.Table());
  EXPECT_EQ(t.map, before);
}

// The result is a 0-based position in the map, or -1 for no match. An empty text finds the first
// entry, "+433" is read as the number 433, and "0" does not find the record numbered 0.
TEST_F(ListTest, Search) {
  Table t;
  t.Add(MakeRecord(true, "Ceres", 1));
  t.Add(MakeRecord(true, "Eros", 433));
  t.Add(MakeRecord(true, "1433 Test", 5));
  t.Add(MakeRecord(true, "Nameless", 0));
  struct Row {
    const char* text;
    bool caseSensitive;
    int32_t entry;
  };
  const Row rows[] = {
      {"", false, 0},       {"433", false, 1},  {"eros", false, 1}, {"eros", true, -1},
      {"0", false, -1},     {"+433", false, 1}, {"CERES", false, 0}, {"zzz", false, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ToolAC::SearchList(t.map.data(), static_cast<int32_t>(t.map.size()), t.repository.Table(),
                                 QString::fromLatin1(r.text), r.caseSensitive),
              r.entry)
        << r.text;
  }
  // The name that contains the digits comes first when it is listed first.
  std::swap(t.map[1], t.map[2]);
  // "1433 Test" now stands at 1 and Eros, number 433, at 2. The answer 1 shows that entries are
  // tried in list order, with no preference for an exact number over a name containing the digits.
  EXPECT_EQ(ToolAC::SearchList(t.map.data(), 4, t.repository.Table(), QStringLiteral("433"), false), 1);
}

// The order of the selection matters: a start of 0 ahead of 2451545 is passed over, but the same 0
// after it counts as a difference and empties the text.
TEST_F(ListTest, SelectionCommonValues) {
  AcRecord a = MakeRecord(true, "a"), b = MakeRecord(true, "b");
  a.trajectoryStart = 0;
  b.trajectoryStart = 2451545;
  a.showPosition = 1;
  a.trajectoryUnit = b.trajectoryUnit = 0;
  auto s = ToolAC::GatherSelection({&a, &b});
  EXPECT_EQ(ToolAC::CommonStartText(s), QStringLiteral("2451545.0"));
  EXPECT_EQ(s.p, 1);
  EXPECT_EQ(s.n, 2);
  EXPECT_EQ(ToolAC::CommonUnitPosition(s), 0);  // shared seconds show "Seconds"
  s = ToolAC::GatherSelection({&b, &a});
  EXPECT_EQ(ToolAC::CommonStartText(s), QString());
  a.trajectoryStart = b.trajectoryStart = -5;
  a.trajectorySteps = b.trajectorySteps = -2;
  s = ToolAC::GatherSelection({&a, &b});
  // Both records share these negative values, yet the texts stay empty: agreement alone is not
  // enough to show a value.
  EXPECT_EQ(ToolAC::CommonStartText(s), QString());
  EXPECT_EQ(ToolAC::CommonStepsText(s), QString());
  b.trajectoryUnit = 3;
  // Units 0 and 3 differ, which gives -1, distinct from the valid position 0 for shared seconds.
  EXPECT_EQ(ToolAC::CommonUnitPosition(ToolAC::GatherSelection({&a, &b})), -1);
}

TEST_F(ListTest, AngleTexts) {
  constexpr double kHour = 3.14159265358979 / 12;
  constexpr double kDegree = 3.14159265358979 / 180;
  // 59.6 s rounds up to 60, which carries through minutes and hours to 24h and must wrap to 00h.
  EXPECT_EQ(ToolAC::RaText(static_cast<float>((23 + 59 / 60.0 + 59.6 / 3600) * kHour)), QStringLiteral("00h00m00s"));
  EXPECT_EQ(ToolAC::RaText(static_cast<float>((5 + 30 / 60.0) * kHour)), QStringLiteral("05h30m00s"));
  // The whole degrees are zero here, so the minus sign has to come from the angle itself and not
  // from the degree figure.
  EXPECT_EQ(ToolAC::DeText(static_cast<float>(-0.5 * kDegree)), QString::fromUtf8("-00°30'00\""));
  EXPECT_EQ(ToolAC::DeText(static_cast<float>(12.5 * kDegree)), QString::fromUtf8("+12°30'00\""));
  EXPECT_EQ(ToolAC::JulianDayText(2451545.25), QStringLiteral("2451545.25"));
  // Julian days begin at noon, so a whole day number gives 12:00:00.
  EXPECT_EQ(ToolAC::CalendarText(2451545.0), QStringLiteral("01/01/2000 12:00:00"));
}

// The whole text must be a number that fits 32 bits: "12a" and 4294967296 (2 to the 32nd) give -1,
// not 12 or a wrapped 0. A comet gets -1 even for a valid number.
TEST_F(ListTest, AddDialogNumbers) {
  struct Row {
    const char* text;
    bool asteroid;
    int32_t number;
  };
  const Row rows[] = {{"12", true, 12},  {"+12", true, 12},          {"-5", true, -5}, {"12a", true, -1},
                      {"", true, -1},    {"4294967296", true, -1},   {"12", false, -1},
                      {"2147483647", true, 2147483647}};
  for (const Row& r : rows) EXPECT_EQ(ToolAC::AddDialogNumber(QString::fromLatin1(r.text), r.asteroid), r.number) << r.text;
}

}  // namespace
