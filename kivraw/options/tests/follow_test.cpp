// How the chart follows a confirmed options dialog, without the dialog.
#include <gtest/gtest.h>

#include <QStringList>

#include "options/OptionsLogic.h"
#include "options/tests/OptionsTestSupport.h"
#include "settings/SettingTables.h"

namespace {

using Options::FollowFlags;
using Options::Snapshot;

// Each row edits the second of two equal snapshots, the flags, or both, and lists the chart calls
// expected in return. The lists are compared whole, so a missing, extra or misplaced call fails
// the row, and an empty list demands that the chart is left alone.
struct FollowCase {
  const char* name;
  std::function<void(Snapshot& after, FollowFlags& flags)> change;
  // Goes into both snapshots, so the map is not itself a difference. It still matters:
  // recomputeNeeded gives the plain recompute with 1 here, but "centre" and "view" come first with
  // 0.
  int16_t mapField;  // Map_field after OK
  QStringList calls;
};

// A common start for both sides, holding the values that the rows and the topmost test later
// change on one side.
Snapshot Base(int16_t mapField) {
  Snapshot s;
  s.ints[Param::Map_field] = mapField;
  s.ints[Param::Info_on_top] = 0;
  s.texts[Param::Catalog_path] = QStringLiteral("/data");
  return s;
}

// The two paths differ by "objects" alone, which comes after the scale and before the legend. Rows
// that need more work put their extra steps in front of kRecompute.
const QStringList kRedraw = {"scale", "legend", "redraw"};
const QStringList kRecompute = {"scale", "objects", "legend", "redraw"};

// The horizon direction row changes a magnitude limit and a label setting too, yet expects the
// single call "horizon": that path replaces the others instead of adding to them.
TEST(FollowChart, TakesTheCheapestSufficientPath) {
  const FollowCase cases[] = {
      {"only a display setting", [](Snapshot& a, FollowFlags&) { a.ints[Param::Stars_label_names] = 1; }, 1,
       kRedraw},
      {"only a magnitude limit", [](Snapshot& a, FollowFlags&) { a.singles[Param::Star_mag_filter] = 9; }, 1,
       kRecompute},
      {"a setting not compared", [](Snapshot& a, FollowFlags&) { a.ints[Param::Deepsky_extobj] = 1; }, 1, {}},
      {"a horizon direction with other changes",
       [](Snapshot& a, FollowFlags& f) {
         f.horizonDirection = 0;
         a.singles[Param::Star_mag_filter] = 9;
         a.ints[Param::Stars_label_names] = 1;
       },
       1, {"horizon"}},
      {"square field: the view, then a full recompute",
       [](Snapshot& a, FollowFlags& f) {
         a.ints[Param::Field_square] = 1;
         f.viewChanged = -1;
       },
       1, QStringList{"view"} + kRecompute},
      {"horizon map, the clock moved the sidereal time",
       [](Snapshot&, FollowFlags& f) { f.recomputeNeeded = -1; }, 0,
       QStringList{"centre", "view"} + kRecompute},
      {"a sub-dialog's flag", [](Snapshot&, FollowFlags& f) { f.recomputeNeeded = -1; }, 1, kRecompute},
      {"a deep-sky kind changed", [](Snapshot&, FollowFlags& f) { f.redrawNeeded = -1; }, 1, kRedraw},
      {"colours changed", [](Snapshot&, FollowFlags& f) { f.colorsChanged = true; }, 1, kRedraw},
      {"a new catalogue folder: sites and solar system first",
       [](Snapshot& a, FollowFlags&) { a.texts[Param::Catalog_path] = QStringLiteral("/other"); }, 1,
       QStringList{"sites", "solsys"} + kRecompute},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot before = Base(c.mapField), after = Base(c.mapField);
    // FollowChart writes into the flags as well as reading them, so each row needs fresh ones; a
    // recomputeNeeded left over from one row would turn the next redraw into a recompute.
    FollowFlags flags;
    c.change(after, flags);
    optionstest::ChartRecorder r;
    Options::FollowChart(before, after, flags, r.Calls());
    EXPECT_EQ(r.calls, c.calls);
  }
}

// Info_on_top goes from 0 to 1 in both passes and just infoShown differs. The shown window gets
// one call carrying the old and the new value, "top 0 1", and neither pass redraws the chart.
TEST(FollowChart, TopmostOnlyForAShownWindow) {
  for (bool shown : {false, true}) {
    Snapshot before = Base(1), after = Base(1);
    after.ints[Param::Info_on_top] = 1;
    FollowFlags flags;
    optionstest::ChartRecorder r;
    r.infoShown = shown;
    Options::FollowChart(before, after, flags, r.Calls());
    EXPECT_EQ(r.calls, shown ? QStringList{"top 0 1"} : QStringList{}) << shown;
  }
}

// The caller's flags are changed in place: a view change alone comes back with recomputeNeeded at
// -1, the value these flags use for yes.
TEST(FollowChart, ViewChangeSetsTheRecomputeFlag) {
  Snapshot before = Base(1), after = Base(1);
  FollowFlags flags;
  flags.viewChanged = -1;
  optionstest::ChartRecorder r;
  Options::FollowChart(before, after, flags, r.Calls());
  EXPECT_EQ(flags.recomputeNeeded, -1);
}

struct NumberCase {
  const char* text;
  double value;
};

// Reading stops at the first character that cannot continue the number: "1.5.3" gives 1.5, the
// comma ends "12,5" at 12, and the bare exponent in "2e" is dropped. Text without a number gives
// 0, so the result alone cannot tell "abc" from a typed zero.
TEST(LeadingNumber, ReadsThePrefix) {
  const NumberCase cases[] = {
      {"1200 m", 1200}, {"  -12.75xyz", -12.75}, {"", 0}, {"-", 0}, {"4a", 4}, {"1.5.3", 1.5},
      {"2e3", 2000},    {"2e", 2},               {"+.5", 0.5}, {"abc", 0}, {"12,5", 12},
  };
  for (const NumberCase& c : cases) EXPECT_DOUBLE_EQ(Options::LeadingNumber(c.text), c.value) << c.text;
}

// Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32768 yields no
// value.
TEST(WholeNumber16, RoundsHalvesToEvenAndRefusesOverflow) {
  EXPECT_EQ(Options::WholeNumber16(2.5), 2);
  EXPECT_EQ(Options::WholeNumber16(3.5), 4);
  EXPECT_EQ(Options::WholeNumber16(-2.5), -2);
  EXPECT_EQ(Options::WholeNumber16(32767.4), 32767);
  EXPECT_FALSE(Options::WholeNumber16(32768));
  EXPECT_FALSE(Options::WholeNumber16(-32769));
}

// The bounds differ by rule: the zoom factor refuses 1 itself, the translation factor accepts 3
// and refuses 3.01. A refused text yields the rule's own fallback, 0.5 or 0.3, with one message
// for its kind of failure.
TEST(Factors, FallBackAfterOneMessagePerFailedStep) {
  struct Case {
    const char* text;
    const Options::FactorRule& rule;
    float value;
    std::vector<int16_t> messages;
  };
  const Case cases[] = {
      {"1", Options::kZoomFactor, 0.5f, {52}},        {"0.999", Options::kZoomFactor, 0.999f, {}},
      {"0", Options::kZoomFactor, 0.5f, {51}},        {"x", Options::kZoomFactor, 0.5f, {54}},
      {"3", Options::kTranslationFactor, 3.0f, {}},   {"3.01", Options::kTranslationFactor, 0.3f, {878}},
      {"0", Options::kTranslationFactor, 0.3f, {877}}, {"x", Options::kTranslationFactor, 0.3f, {876}},
  };
  for (const Case& c : cases) {
    const Options::FactorReading r = Options::ReadFactor(c.text, c.rule);
    EXPECT_FLOAT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.messages, c.messages) << c.text;
  }
}

TEST(FixedDate, ShiftsAcrossTheYear) {
  // Local 00:30:00 on 1 January 2005 at +2 h is 22:30:00 on 31 December 2004 UT.
  const Options::FixedDate local{1, 1, 2005, 0, 30, 0};
  // The shift is in hours and is added, so going from local time at +2 h to UT takes -2.
  const Options::FixedDate ut = Options::ShiftDate(local, -2);
  EXPECT_EQ(ut.day, 31);
  EXPECT_EQ(ut.month, 12);
  EXPECT_EQ(ut.year, 2004);
  EXPECT_EQ(ut.hours, 22);
  EXPECT_EQ(ut.minutes, 30);
  EXPECT_EQ(ut.seconds, 0);
}

// The match is exact, down to the two spaces after each JD and the CR LF between the lines.
TEST(DateRange, TextOfTheBox) {
  EXPECT_EQ(Options::DateRangeText(1987, 2009, 2446768.5, 2455216.5),
            QStringLiteral("Allowed date range: 1987 to 2009\r\n(JD  2446768.5 to JD  2455216.5)"));
}

}  // namespace
