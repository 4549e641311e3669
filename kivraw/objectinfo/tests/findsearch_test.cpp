// The Find dialog's window-free rules: vocabularies, typed numbers, the
// RNGC/IC reference and the quick search's reading of a text.
#include <gtest/gtest.h>

#include <QSet>

#include "chart/ExtObj.h"
#include "chart/tests/ChartTestSupport.h"
#include "chart/tests/SkyScenes.h"
#include "objectinfo/FindSearch.h"
#include "settings/Constellations.h"
#include "settings/SettingTables.h"

namespace {

using Kind = Find::QuickDecision::Kind;
using Mode = Find::QuickDecision::Mode;

// Fixes sizes and positions as well as texts, because code and settings address these lists by
// index. A name inserted or removed in the middle would shift every later entry.
TEST(FindVocabulary, CountsAndFixedEntries) {
  EXPECT_EQ(Find::SolarSystemBodyNames().size(), 10);
  EXPECT_EQ(Find::SolarSystemBodyNames().first(), QStringLiteral("Sun"));
  EXPECT_EQ(Find::SolarSystemBodyNames().last(), QStringLiteral("Moon"));
  // The first of the 52 entries is blank and stands for no catalogue chosen, which leaves 51
  // names.
  ASSERT_EQ(Find::AtlasCatalogueNames().size(), 52);
  EXPECT_TRUE(Find::AtlasCatalogueNames().first().isEmpty());
  EXPECT_EQ(Find::AtlasCatalogueNames()[38], Find::kAtlasNgc);
  EXPECT_EQ(Find::StarSearchKinds(), (QStringList{"Name", "SAO", "Tycho-2"}));
  ASSERT_EQ(Find::GreekLetterNames().size(), 24);
  // Entries count from 0, so index 14 is the fifteenth letter.
  EXPECT_EQ(Find::GreekLetterNames()[14], QStringLiteral("omicron"));
  const QStringList& stars = Find::ProperStarNames();
  // 319 entries hold 302 different names, so 17 are repeats. A look-up by text alone can't tell
  // such entries apart; Muscida, for one, stands for three of them.
  EXPECT_EQ(stars.size(), 319);
  EXPECT_EQ(QSet<QString>(stars.begin(), stars.end()).size(), 302);
  EXPECT_EQ(stars.count(QStringLiteral("Muscida")), 3);
  // The one name out of alphabetical order.
  EXPECT_EQ(stars.indexOf(QStringLiteral("Tete De L'Hydre")) + 1, stars.indexOf(QStringLiteral("Tabit")));
  EXPECT_EQ(Find::DeepSkyCatalogueNames(), (QStringList{"NGC", "IC", "Messier"}));
}

TEST(FindVocabulary, DesignationBufferHoldsTheLongestListAndStopsAtItsEnd) {
  EXPECT_GE(Find::kAtlasDesignationCapacity, 3947);
  // Designations lie one after another, separated by zero bytes. The last one, "7", ends with the
  // buffer and has no terminator, which makes the size argument the only thing that stops the
  // scan.
  const char buffer[] = {'5', '\0', '1', '2', '\0', '7'};
  // The count limits the result: with 2 the "7" is left out although it is in the buffer.
  EXPECT_EQ(Find::SplitDesignations(buffer, 6, 2), (QStringList{"5", "12"}));
  // A count beyond the buffer never reads past it.
  EXPECT_EQ(Find::SplitDesignations(buffer, 6, 9), (QStringList{"5", "12", "7"}));
}

// The reading only settles whether the text is a usable 32-bit number. Zero and negative values
// pass as Ok, and whether such a star exists is left to the library's look-up.
TEST(FindReading, SaoNumbers) {
  struct Case {
    const char* name;
    const char* text;
    Find::NumberReading reading;
    int32_t number;
  };
  const Case cases[] = {
      {"letters", "12ab", Find::NumberReading::NotNumber, 0},
      {"empty", "", Find::NumberReading::Empty, 0},
      {"zero reaches the library", "0", Find::NumberReading::Ok, 0},
      {"blanks around", " 67174 ", Find::NumberReading::Ok, 67174},
      {"half rounds to even", "12.5", Find::NumberReading::Ok, 12},
      {"other half rounds up to even", "13.5", Find::NumberReading::Ok, 14},
      {"negative", "-5", Find::NumberReading::Ok, -5},
      // 4295034470 - 2^32 = 67174 (Vega): out of range, never Vega.
      {"beyond 32 bits", "4295034470", Find::NumberReading::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    int32_t n = 0;
    EXPECT_EQ(Find::ReadSaoNumber(QString::fromLatin1(c.text), n), c.reading) << c.name;
    // The number is compared only for Ok; for the other readings the test makes no promise about
    // the output.
    if (c.reading == Find::NumberReading::Ok) {
      EXPECT_EQ(n, c.number) << c.name;
    }
  }
}

// An identifier is three whole numbers joined by hyphens, each within 16 bits: 32768 is one past
// the limit. A leading plus is accepted, but a blank inside is not, and the doubled hyphen in
// "1--2-3" is not read as a minus sign.
TEST(FindReading, Tycho2Identifiers) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"1-2", false},     {"1-2-3-4", false}, {"1-x-3", false},      {"1 -2-3", false},
                        {"+1-2-3", true},   {"4737-1041-1", true}, {"1-2-32768", false}, {"1--2-3", false}};
  for (const Case& c : cases) {
    int16_t a = 0, b = 0, d = 0;
    EXPECT_EQ(Find::ReadTycho2Identifier(QString::fromLatin1(c.text), a, b, d), c.valid) << c.text;
  }
  int16_t a = 0, b = 0, d = 0;
  // The signed form is read once more for its values, to show that the plus is dropped and the
  // pieces arrive in the order typed.
  ASSERT_TRUE(Find::ReadTycho2Identifier(QStringLiteral("+1-2-3"), a, b, d));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(d, 3);
}

// Follows the Deep Sky frame's checks in order: the catalogue text becomes a kind, then the
// number's form is accepted or refused, then its size is tested.
TEST(FindReading, DeepSkyInputs) {
  EXPECT_EQ(Find::DeepSkyKind("NGC"), 1);
  EXPECT_EQ(Find::DeepSkyKind("IC"), 2);
  EXPECT_EQ(Find::DeepSkyKind("Messier"), 3);
  // The catalogue text is matched with its case, so "ngc" gives 0, the answer for an unknown
  // catalogue.
  EXPECT_EQ(Find::DeepSkyKind("ngc"), 0);
  // A letter after the number is part of NGC designations only; the same ending is refused for IC.
  EXPECT_FALSE(Find::DeepSkyInputAccepted("IC", "434A"));
  EXPECT_TRUE(Find::DeepSkyInputAccepted("IC", "434"));
  EXPECT_TRUE(Find::DeepSkyInputAccepted("NGC", "7000A"));
  EXPECT_TRUE(Find::DeepSkyInputAccepted("Messier", " 31 "));
  EXPECT_FALSE(Find::DeepSkyInputAccepted("NGC", ""));
  // 65567 = 65536 + 31: would wrap onto M 31.
  EXPECT_TRUE(Find::DeepSkyNumberOutOfRange(3, "65567"));
  EXPECT_FALSE(Find::DeepSkyNumberOutOfRange(3, "31"));
  // The range test doesn't refuse this number for NGC, although the same digits are refused for
  // Messier.
  EXPECT_FALSE(Find::DeepSkyNumberOutOfRange(1, "65567"));
}

TEST(FindReading, RngcicReferences) {
  // Catalogue 0: the reference parser itself, on the text as typed. 1 NGC,
  // 2 IC, 3 Messier: what the Deep Sky frame's number box hands to the
  // RNGC/IC search (blanks dropped; the input check accepts a decimal part
  // in Messier and IC numbers).
  struct Case {
    int16_t kind;
    const char* text;
    bool valid;
    int16_t number;
    const char* extension;
    int16_t component;
  };
  const Case cases[] = {
      {0, "317", true, 317, "", 0},       {0, "317B", true, 317, "B", 0},     {0, "317b", true, 317, "b", 0},
      {0, "317-1", true, 317, "", 1},     {0, "317B-1", true, 317, "B", 1},   {0, "1977-2", true, 1977, "", 2},
      {0, "B317", false, 0, "", 0},       {0, "317BC", false, 0, "", 0},      {0, "317B1", false, 0, "", 0},
      {0, "317-12", false, 0, "", 0},     {0, "317-", false, 0, "", 0},       {0, "317B-x", false, 0, "", 0},
      {0, " 31", false, 0, "", 0},        {0, "32767", true, 32767, "", 0},   {0, "32768", false, 0, "", 0},
      {0, "99999999999", false, 0, "", 0},
      {3, " 31.0 ", true, 31, "", 0},     // blanks and a decimal part
      {3, "31.", true, 31, "", 0},        // a trailing point
      {3, " 42 ", true, 42, "", 0},       // blanks
      {3, "31.5", false, 0, "", 0},       // a fraction names no object
      {3, "40000", false, 0, "", 0},      // beyond 16 bits
      {2, " 434.0", true, 434, "", 0},    // IC with blanks and a decimal part
      {2, "80-1", true, 80, "", 1},       // IC with a component
      {1, " 317B ", true, 317, "B", 0},   // NGC with blanks and a letter
      {1, "31.0", false, 0, "", 0},       // NGC keeps the reference rules
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " \"" + c.text + "\"");
    // The starting values can't be mistaken for results: a valid "317" must overwrite the
    // component with 0 and the extension with an empty text, so a parser that leaves them alone
    // fails.
    int16_t n = -1, comp = -1;
    QString ext = QStringLiteral("?");
    const QString text = QString::fromLatin1(c.text);
    // Kind 0 calls the strict parser, which refuses " 31" for its blank. The other kinds go
    // through the input reading, which drops blanks first, so " 31.0 " becomes 31 for Messier
    // while "31.0" is still refused for NGC.
    const bool valid = c.kind == 0 ? Find::ParseRngcicReference(text, n, ext, comp)
                                   : Find::RngcicReferenceOfInput(c.kind, text, n, ext, comp);
    ASSERT_EQ(valid, c.valid);
    // Outputs after a refusal are unspecified here, so callers must look at the return value
    // before using them.
    if (!c.valid) continue;
    EXPECT_EQ(n, c.number);
    EXPECT_EQ(ext, QString::fromLatin1(c.extension));
    EXPECT_EQ(comp, c.component);
  }
}

// Classifies texts against the real name lists without a dialog. The constellation list is global
// and shared by the suite, so a test that rebuilds it in another form has to restore it.
class QuickSearchTest : public ::testing::Test {
 protected:
  // The order matters: the tables must exist before defaults are applied, and the name type must
  // be set before the list is built, because the list is built in that form.
  static void SetUpTestSuite() {
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    Global::LoadConstellationNames();
    Param::Int(Param::Constellation_name_type) = 0;
    Global::BuildConstellationList();
  }
  // Fills in the name lists as they stand at the moment of the call. The layer switches keep their
  // defaults, so a test turns off just the layer it is about.
  Find::QuickSearchInput Input(const QString& text) const {
    Find::QuickSearchInput in;
    in.text = text;
    in.bodies = Find::SolarSystemBodyNames();
    in.starNames = Find::ProperStarNames();
    for (const QString& c : Global::ConstellationList()) in.constellationList << c;
    return in;
  }
  // Finds a constellation's position by its exact listed name, so the expected indices don't
  // depend on the list's order. Returns -1 if the name isn't listed.
  int Entry(const char* latin) const {
    for (int i = 0; i < static_cast<int>(Global::ConstellationList().size()); ++i) {
      if (Global::ConstellationList()[i] == QLatin1String(latin)) return i;
    }
    return -1;
  }
};

TEST_F(QuickSearchTest, ReadsEachFormAsItsCatalogue) {
  // Negative values of index are instructions to the loop below: -1 leaves the index unchecked, -2
  // looks up the named constellation, and -3 expects the star Rigel Kentaurus.
  struct Case {
    const char* name;
    const char* text;
    Kind kind;
    const char* argument;  // for Sao, Constellation and the deep-sky kinds
    int index;             // body or star entry; -2: the constellation of `constellation`
    const char* constellation;
    Mode mode;
  };
  // The rows show how far a text is taken apart. "alpha air pump" splits into the letter "alpha"
  // and an English name, giving Antlia in Bayer mode. "ngc  7000" loses only its first blank, so
  // the argument is " 7000". Arguments are passed on as typed: "058" keeps its zero for the later
  // look-up to judge.
  const Case cases[] = {
      {"empty box", "", Kind::Nothing, "", -1, nullptr, Mode::Bare},
      {"leading blank fits no form", " m31", Kind::Later, "", -1, nullptr, Mode::Bare},
      {"second blank stays in the tail", "ngc  7000", Kind::Ngc, " 7000", -1, nullptr, Mode::Bare},
      {"tail not tested as a number", "ngc 7000a", Kind::Ngc, "7000a", -1, nullptr, Mode::Bare},
      {"body wins", "Jupiter", Kind::SolarSystem, "", 4, nullptr, Mode::Bare},
      {"star name with a blank", "rigel kentaurus", Kind::StarName, "", -3, nullptr, Mode::Bare},
      {"constellation alone", "orion", Kind::Constellation, "", -2, "Orion", Mode::Bare},
      {"abbreviation alone", "ori", Kind::Constellation, "", -2, "Orion", Mode::Bare},
      {"genitive alone", "orionis", Kind::Constellation, "", -2, "Orion", Mode::Bare},
      {"two-word name alone", "ursa major", Kind::Constellation, "", -2, "Ursa Major", Mode::Bare},
      {"second two-word name", "canis minor", Kind::Constellation, "", -2, "Canis Minor", Mode::Bare},
      {"English name behind a letter", "alpha air pump", Kind::Constellation, "alpha", -2, "Antlia", Mode::Bayer},
      {"Bayer letter", "alpha ori", Kind::Constellation, "alpha", -2, "Orion", Mode::Bayer},
      {"Flamsteed number", "58 ori", Kind::Constellation, "58", -2, "Orion", Mode::Flamsteed},
      {"leading zero kept for the lookup", "058 ori", Kind::Constellation, "058", -2, "Orion", Mode::Flamsteed},
      {"sign kept for the lookup", "+58 ori", Kind::Constellation, "+58", -2, "Orion", Mode::Flamsteed},
      {"no constellation goes on", "zeta xxx", Kind::Later, "", -1, nullptr, Mode::Bare},
      {"messier needs a digit", "messier", Kind::Later, "", -1, nullptr, Mode::Bare},
      {"messierx stops the glued forms", "messierx", Kind::Later, "", -1, nullptr, Mode::Bare},
      {"glued Messier", "m1", Kind::Messier, "1", -1, nullptr, Mode::Bare},
      {"glued messier word", "messier31", Kind::Messier, "31", -1, nullptr, Mode::Bare},
      {"n needs two digits", "n1", Kind::Later, "", -1, nullptr, Mode::Bare},
      {"i needs two digits", "i1", Kind::Later, "", -1, nullptr, Mode::Bare},
      {"glued ngc", "ngc1", Kind::Ngc, "1", -1, nullptr, Mode::Bare},
      {"glued ic", "ic1", Kind::Ic, "1", -1, nullptr, Mode::Bare},
      {"glued n", "n7000", Kind::Ngc, "7000", -1, nullptr, Mode::Bare},
      {"i with blank", "i 434", Kind::Ic, "434", -1, nullptr, Mode::Bare},
      {"negative SAO", "-5", Kind::Sao, "-5", -1, nullptr, Mode::Bare},
      {"sao and blank", "sao 12345", Kind::Sao, "12345", -1, nullptr, Mode::Bare},
      {"s and blank", "s 12345", Kind::Sao, "12345", -1, nullptr, Mode::Bare},
      {"bare number", "12345", Kind::Sao, "12345", -1, nullptr, Mode::Bare},
      {"glued sao", "sao12345", Kind::Sao, "12345", -1, nullptr, Mode::Bare},
      {"glued s", "s12345", Kind::Sao, "12345", -1, nullptr, Mode::Bare},
      {"extended object name", "barnard's loop", Kind::Later, "", -1, nullptr, Mode::Bare},
  };
  for (const Case& c : cases) {
    const Find::QuickDecision d = Find::ClassifyQuickSearch(Input(QString::fromUtf8(c.text)));
    // A wrong kind ends the test here, because index, mode and argument have a meaning only for
    // the kind they belong to.
    ASSERT_EQ(d.kind, c.kind) << c.name;
    if (c.index >= 0) {
      EXPECT_EQ(d.index, c.index) << c.name;
    }
    // Checked by name rather than by number, so the row survives a change in the star list.
    if (c.index == -3) {
      EXPECT_EQ(Find::ProperStarNames()[d.index], QStringLiteral("Rigel Kentaurus")) << c.name;
    }
    if (c.constellation) {
      EXPECT_EQ(d.index, Entry(c.constellation)) << c.name;
      EXPECT_EQ(d.mode, c.mode) << c.name;
    }
    // The remaining kinds carry no argument worth testing: a body or star is given by its index
    // alone.
    if (c.kind == Kind::Sao || c.kind == Kind::Constellation || c.kind == Kind::Messier || c.kind == Kind::Ngc ||
        c.kind == Kind::Ic) {
      EXPECT_EQ(d.argument, QString::fromLatin1(c.argument)) << c.name;
    }
  }
}

// Switching a layer off doesn't raise an error; the text falls through to the forms that follow
// and ends as Later if none takes it. Stars govern both the SAO number and the Bayer form.
TEST_F(QuickSearchTest, OnlyTheLayersOnDisplayAreRead) {
  Find::QuickSearchInput in = Input(QStringLiteral("12345"));
  in.displayStars = 0;
  EXPECT_EQ(Find::ClassifyQuickSearch(in).kind, Kind::Later);
  in.text = QStringLiteral("alpha ori");
  EXPECT_EQ(Find::ClassifyQuickSearch(in).kind, Kind::Later);
  in = Input(QStringLiteral("m31"));
  // The input was built afresh on the line before, so the stars are back on and only the deep-sky
  // switch can explain the result.
  in.displayDeepsky = 0;
  EXPECT_EQ(Find::ClassifyQuickSearch(in).kind, Kind::Later);
  in = Input(QStringLiteral("vega"));
  in.solsysDisplay = 0;
  // A star name doesn't depend on the solar-system switch.
  EXPECT_EQ(Find::ClassifyQuickSearch(in).kind, Kind::StarName);
  in = Input(QStringLiteral("jupiter"));
  in.solsysDisplay = 0;
  // Only the body reading is ruled out; what the text becomes instead is left open.
  EXPECT_NE(Find::ClassifyQuickSearch(in).kind, Kind::SolarSystem);
}

TEST_F(QuickSearchTest, ConstellationOutsideTheListFormGoesOn) {
  // With abbreviations listed, the Latin name is looked up as "Ori".
  Param::Int(Param::Constellation_name_type) = 1;
  // The rebuild must come before Input, which copies the list. Otherwise the classifier would
  // search the Latin names for an abbreviation.
  Global::BuildConstellationList();
  Find::QuickSearchInput in = Input(QStringLiteral("orion"));
  in.constellationNameType = 1;
  Find::QuickDecision d = Find::ClassifyQuickSearch(in);
  ASSERT_EQ(d.kind, Kind::Constellation);
  EXPECT_EQ(Global::ConstellationList()[d.index], QStringLiteral("Ori"));
  // No list form belongs to type 7, so the name can't be turned into a list entry and the search
  // goes on instead of returning a wrong index.
  in.constellationNameType = 7;
  EXPECT_EQ(Find::ClassifyQuickSearch(in).kind, Kind::Later);
  // The suite's set-up runs only once, so the Latin list has to be put back for the tests that
  // follow.
  Param::Int(Param::Constellation_name_type) = 0;
  Global::BuildConstellationList();
}

TEST(ExtendedObjectLookup, NameWithoutPlaceIsNotFound) {
  auto& e = ExtObj::ExtendedObjects();
  // A full copy of the shared table, written back on the last line. The checks between use EXPECT,
  // which doesn't leave the test, so the restoring line is reached after a failed check too.
  const auto saved = e;
  e.DisplayNames[0] = QStringLiteral("Barnard's Loop");
  e.LabelRA[0] = 1.5f;
  e.LabelDec[0] = 0.1f;
  e.DisplayNames[1] = QStringLiteral("Rosette Nebula");
  // Marks an object that is listed by name but has no place on the sky.
  e.LabelRA[1] = ExtObj::kNoLabelPoint;
  e.LabelDec[1] = ExtObj::kNoLabelPoint;
  EXPECT_EQ(Find::ExtendedObjectIndex(QStringLiteral("barnard's loop")), 0);
  // Listed but absent from the outline file: never centred at RA 0, Dec 0.
  EXPECT_EQ(Find::ExtendedObjectIndex(QStringLiteral("rosette nebula")), -1);
  // Part of a name is not enough, even when only one entry starts with it.
  EXPECT_EQ(Find::ExtendedObjectIndex(QStringLiteral("barnard")), -1);
  e = saved;
}

// The names a user types for the extended objects of the shipped outline
// file: each reaches the extended-object lookup and is found there.
class ShippedOutlinesTest : public charttest::ChartTest {};

TEST_F(ShippedOutlinesTest, NamedObjectsOfTheDataAreFound) {
  const QString data = skyscenes::DataFolder();
  // The test needs the real sky data; without it the result is a skip, not a failure.
  if (!skyscenes::HasSkyData(data)) GTEST_SKIP() << "no sky data in " << data.toStdString();
  Global::LoadConstellationNames();
  Global::BuildConstellationList();
  skyscenes::Compute(skyscenes::Scene::Orion60, data, 9000, 6000);
  struct Case {
    const char* typed;
    double raHours, decDeg;  // centres: SIMBAD (LMC, SMC), OpenNGC (NGC 2237, NGC 2264, NGC 3372)
  };
  const Case kCases[] = {
      {"large magellanic cloud", 5.393, -69.76}, {"Small Magellanic Cloud", 0.879, -72.83},
      {"rosette nebulae", 6.539, 5.05},         {"cone nebulae", 6.685, 9.88},
      {"Carenae Nebulae", 10.752, -59.87},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    Find::QuickSearchInput in;
    in.text = QString::fromLatin1(c.typed);
    // The body and star lists stay empty, so Later shows that no constellation form swallows these
    // names.
    in.constellationList = QStringList(Global::ConstellationList().begin(), Global::ConstellationList().end());
    EXPECT_EQ(Find::ClassifyQuickSearch(in).kind, Find::QuickDecision::Kind::Later);
    // The look-up is given lower-case text, as in the test above, so the capitals typed in
    // "Carenae Nebulae" don't matter.
    const int i = Find::ExtendedObjectIndex(in.text.toLower());
    ASSERT_GE(i, 0);
    const auto& e = ExtObj::ExtendedObjects();
    // Label places are in radians and the table is in hours and degrees. For the first row 5.393 h
    // x 15 = 80.895 degrees, about 1.412 rad.
    const double distance = AngularDistance(e.LabelRA[static_cast<size_t>(i)], e.LabelDec[static_cast<size_t>(i)],
                                            c.raHours * 15 * 3.141592654 / 180, c.decDeg * 3.141592654 / 180);
    EXPECT_LT(distance, 3.141592654 / 180) << "more than a degree from its centre";
  }
}

}  // namespace
