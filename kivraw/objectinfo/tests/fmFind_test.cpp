// The Find Object window on fixture catalogues written by the writer library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/DeepSkyFilter.h"
#include "chart/Labels.h"
#include "chart/Limits.h"
#include "chart/Markers.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/tests/ChartTestSupport.h"
#include "catalog_writers.h"
#include "mainwindow/Help.h"
#include "objectinfo/Find.h"
#include "objectinfo/Identify.h"
#include "objectinfo/fmFind.h"
#include "objectinfo/fmInfo.h"
#include "planner/Planner.h"
#include "planner/fmUserCatalogue.h"
#include "outline_writer.h"
#include "sao_writer.h"
#include "state.h"
#include "settings/Commands.h"
#include "settings/Constellations.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"
#include "testsupport/ModuleCalls.h"

namespace {

// Catalogue places below are written in degrees, while the writers and the view take radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Vega, and alpha (58) and beta (19) Orionis.
constexpr double kVegaRa = 279.2347, kVegaDec = 38.7837;
constexpr double kBetelgeuseRa = 88.7929, kBetelgeuseDec = 7.4071;
constexpr double kRigelRa = 78.6345, kRigelDec = -8.2016;
constexpr double kM31Ra = 10.6847, kM31Dec = 41.2690;
constexpr double kIc434Ra = 85.2458, kIc434Dec = -2.4583;
constexpr double kN1977Ra = 83.8458, kN1977Dec = -4.8333;

// Searches the library's 88 rows for an exact abbreviation, so the fixture stores the same row
// numbers that the program will read back. Returns -1 if none matches.
int16_t LibraryConstellation(const char* abbreviation) {
  for (int16_t row = 0; row < 88; ++row) {
    char latin[32], genitive[32], common[32], abbr[32];
    ConstellationName(row, 1, latin, genitive, common, abbr);
    if (std::string(abbr) == abbreviation) return row;
  }
  return -1;
}

// A failed ASSERT here leaves only this function; the set-up that called it carries on, with the
// failure recorded.
void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The catalogue files are written once for the suite and only read afterwards, while the dialog
// and the settings are made anew for each test. Tests drive the real widgets by their object
// names, then compare the message boxes through Shown and the chart's centre through ExpectCentre.
class FindDialogTest : public charttest::ChartTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    const std::string dir = folder_->path().toStdString();
    // Takes degrees and tenths of a magnitude: 5 stands for magnitude 0.5. The conversion to float
    // here is the same one that ExpectCentre applies to the expected place.
    const auto star = [](int32_t sao, double ra, double dec, int mag10) {
      writers::SaoZoneStar s;
      s.sao = sao;
      s.ra = static_cast<float>(ra * kDeg);
      s.dec = static_cast<float>(dec * kDeg);
      s.magnitude10 = static_cast<int8_t>(mag10);
      return s;
    };
    ASSERT_TRUE(writers::WriteSaoCatalogue(dir, {star(67174, kVegaRa, kVegaDec, 0), star(113271, kBetelgeuseRa, kBetelgeuseDec, 5),
                                                 star(131907, kRigelRa, kRigelDec, 1)}));
    const int16_t orion = LibraryConstellation("Ori");
    // Bayer letters count from 0, so alpha is 0 and beta is 1; the designation test relies on this
    // when it expects the list "alpha", "beta". The SAO number ties each entry to its star in the
    // zone files written above.
    const auto info = [&](int32_t sao, int16_t bayer, int16_t flamsteed, int16_t constellation, const char* name) {
      writers::SaoInfoEntry e;
      e.record.sao = sao;
      e.record.bayer = bayer;
      e.record.bayerComponent = -1;
      e.record.flamsteed = flamsteed;
      e.record.constellation = constellation;
      e.name = name;
      return e;
    };
    WriteFile(folder_->filePath("helvo.sao"),
              writers::SaoInfoBytes({info(67174, 0, 3, LibraryConstellation("Lyr"), "Vega"),
                                     info(113271, 0, 58, orion, "Betelgeuse"), info(131907, 1, 19, orion, "Rigel")}));
    WriteFile(folder_->filePath("helvo.mkw"), writers::MilkyWayBytes({}));
    // Catalogue 1 is NGC and 2 is IC. M 31 is stored as NGC 224 with its Messier number beside it,
    // so it can be found either way.
    const auto deep = [](uint8_t catalogue, const char* designation, uint8_t messier, double ra, double dec) {
      writers::DeepSkyObject o;
      o.catalogue = catalogue;
      o.designation = designation;
      o.messier = messier;
      o.ra = static_cast<float>(ra * kDeg);
      o.dec = static_cast<float>(dec * kDeg);
      return o;
    };
    ASSERT_TRUE(writers::WriteDeepSky(folder_->filePath("helvo.dsk").toStdString(),
                                      {deep(1, "224", 31, kM31Ra, kM31Dec), deep(2, "434", 0, kIc434Ra, kIc434Dec)}));
    // Here the number is an integer with a separate component. NGC 1977 exists only as component 2
    // and only in this file, so finding "1977-2" proves that the search read this catalogue and
    // used the component.
    const auto rngc = [](uint8_t catalogue, int16_t number, int16_t component, uint8_t messier, double ra, double dec) {
      writers::RngcicObject o;
      o.catalogue = catalogue;
      o.number = number;
      o.component = component;
      o.messier = messier;
      o.ra = static_cast<float>(ra * kDeg);
      o.dec = static_cast<float>(dec * kDeg);
      return o;
    };
    ASSERT_TRUE(writers::WriteRngcic(folder_->filePath("helvo.rni").toStdString(),
                                     {rngc(1, 224, 0, 31, kM31Ra, kM31Dec), rngc(2, 434, 0, 0, kIc434Ra, kIc434Dec),
                                      rngc(1, 1977, 2, 0, kN1977Ra, kN1977Dec)}));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // Settings come first, then the view, then the chart's objects, and the dialog last, so that it
  // opens on the fixture's catalogues. Changing this order would let the dialog start from another
  // test's state.
  void SetUp() override {
    ChartTest::SetUp();
    Global::LoadConstellationNames();
    Param::Int(Param::Constellation_name_type) = 0;
    Global::BuildConstellationList();
    Param::Txt(Param::Catalog_path) = folder_->path() + QLatin1Char('/');
    Param::Int(Param::Deepsky_database) = 0;
    // User catalogues are off by default; the one test that needs them turns them on itself.
    Param::Int(Param::Display_user_catalogues) = 0;
    Global::DeepSkyKindFilterActive() = 0;
    charttest::SetViewSettings(0, 0, 0, 0, 0, 0, 20, 0, 0, 20, 0, 0);
    View::ApplyViewSettings();
    Global::ComputeChartObjects();
    // The writer library links a second copy of the library's objects into
    // this test program; the exports it carries read that copy's state.
    helvo::ChartState().catalogFolder = folder_->path().toStdString();
    Global::ChartLimitingMagnitudes().DeepSkyLimit = 1000;
    // Boxes raised while the chart was being prepared must not count as answers to the test's
    // first search.
    sink.boxes.clear();
    find_ = new fmFind;
    find_->show();
  }
  void TearDown() override {
    delete find_;
    // The record of loaded tool windows is global and outlives the dialog, so deleting the window
    // alone would leave it marked as loaded for the next test.
    Global::ToolWindowUnloaded(Global::ToolWindow::Find);
    ChartTest::TearDown();
  }

  // Looks a child widget up by type and object name. A misspelt name fails with that name in the
  // report, and the caller then receives null.
  template <typename T>
  T* Get(const char* name) const {
    T* w = find_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* button) { Get<QPushButton>(button)->click(); }
  // The message numbers shown since the last call, by their texts.
  std::vector<int> Shown() {
    std::vector<int> numbers;
    for (const System::MessageBox& b : sink.boxes) {
      int found = -1;
      // Compares by containment, since a box may show more than the bare message. There is no
      // break, so if several texts fit, the highest number wins. A new message used in these tests
      // has to be added to this list, or it is reported as unexpected.
      for (int n : {81, 82, 83, 84, 85, 86, 87, 89, 90, 91, 92, 254, 255, 257, 426, 753, 754, 755, 932, 979}) {
        if (b.text.contains(Messages::Text(n))) found = n;
      }
      if (found < 0) ADD_FAILURE() << "unexpected box: " << b.text.toStdString();
      numbers.push_back(found);
    }
    // Emptying the list makes each call report only the boxes since the previous one; a test that
    // skips a call finds older boxes in the next result.
    sink.boxes.clear();
    return numbers;
  }
  void ExpectCentre(double raDeg, double decDeg, const char* what) {
    // The view keeps its centre in whole seconds (1 s of time is 7.3e-5 rad).
    EXPECT_NEAR(Global::ViewState().CentreRA, static_cast<float>(raDeg * kDeg), 8e-5) << what;
    EXPECT_NEAR(Global::ViewState().CentreDec, static_cast<float>(decDeg * kDeg), 8e-5) << what;
  }
  // Row 0 searches by name, row 1 by SAO number and row 2 by Tycho-2 identifier.
  void SetStarKind(int row) { Get<QListWidget>("lstFindStar")->setCurrentRow(row); }
  // Sends a real Return key to the box, so the search goes through the same path as a user's. The
  // key is delivered before the call returns, and the result can be checked at once.
  void QuickSearch(const QString& text) {
    QLineEdit* box = Get<QLineEdit>("txtQuickSearch");
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  static QTemporaryDir* folder_;
  fmFind* find_ = nullptr;
};
QTemporaryDir* FindDialogTest::folder_ = nullptr;

TEST_F(FindDialogTest, StarByNameIsMatchedWhole) {
  SetStarKind(0);
  Get<QLineEdit>("txtStarData")->setText("Vega");
  Click("cmdFindStar");
  EXPECT_EQ(Shown(), std::vector<int>{});
  ExpectCentre(kVegaRa, kVegaDec, "Vega");
  // The beginning of a listed name is refused with message 87, and an empty box has a message of
  // its own, 86.
  Get<QLineEdit>("txtStarData")->setText("Veg");
  Click("cmdFindStar");
  EXPECT_EQ(Shown(), std::vector<int>{87});
  Get<QLineEdit>("txtStarData")->clear();
  Click("cmdFindStar");
  EXPECT_EQ(Shown(), std::vector<int>{86});
}

TEST_F(FindDialogTest, TypedStarInputsAreCheckedBeforeTheLibrary) {
  struct Case {
    const char* name;
    int kind;  // 1 SAO, 2 Tycho-2
    const char* text;
    int message;  // 0: found
  };
  // Each refused form has its own message. "0" is a valid number, so it gets as far as the library
  // and comes back as 83, not found, while "4295034470" is 2^32 + 67174 and would become Vega if
  // cut to 32 bits.
  const Case cases[] = {
      {"SAO letters", 1, "12ab", 81},        {"SAO empty", 1, "", 82},
      {"SAO zero reaches the library", 1, "0", 83},
      {"SAO beyond 32 bits never lands on Vega", 1, "4295034470", 81},
      {"SAO Vega", 1, " 67174 ", 0},
      {"Tycho two pieces", 2, "1-2", 755},   {"Tycho four pieces", 2, "1-2-3-4", 755},
      {"Tycho letter", 2, "1-x-3", 755},     {"Tycho blank", 2, "1 -2-3", 755},
      {"Tycho piece beyond 16 bits", 2, "1-2-40000", 755},
      {"Tycho sign accepted (no catalogue here)", 2, "+1-2-3", 754},
      {"Tycho empty", 2, "", 753},
  };
  for (const Case& c : cases) {
    SetStarKind(c.kind);
    Get<QLineEdit>("txtStarData")->setText(QString::fromLatin1(c.text));
    Click("cmdFindStar");
    EXPECT_EQ(Shown(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.name;
  }
  // Checked after the whole table: the Tycho-2 rows that follow Vega are all refused and must not
  // have moved the chart.
  ExpectCentre(kVegaRa, kVegaDec, "SAO 67174");
}

TEST_F(FindDialogTest, NameListAndTextBoxExcludeEachOther) {
  SetStarKind(0);
  auto* names = Get<QComboBox>("cbStarName");
  auto* text = Get<QLineEdit>("txtStarData");
  text->setText("Rigel");
  names->setCurrentIndex(names->findText("Vega"));
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // has to emit it for the dialog to react.
  emit names->activated(names->currentIndex());
  EXPECT_TRUE(text->text().isEmpty());
  EXPECT_EQ(names->currentText(), QStringLiteral("Vega"));
  // Typed as a key, because the reaction under test is to the user's editing; one letter is enough
  // to drop the choice in the list.
  QTest::keyClicks(text, "R");
  EXPECT_EQ(names->currentIndex(), -1);
  EXPECT_TRUE(names->currentText().isEmpty());
}

// Walks through one session: choose a constellation, pick a Bayer letter, switch to Flamsteed
// numbers, reopen the window, then clear the choice. Later steps depend on the settings that
// earlier ones stored.
TEST_F(FindDialogTest, ConstellationListsAndSearch) {
  auto* constellations = Get<QComboBox>("cbConstellationName");
  auto* designations = Get<QComboBox>("cbConstellationBayerFlams");
  constellations->setCurrentIndex(constellations->findText("Orion"));
  emit constellations->activated(constellations->currentIndex());
  QStringList bayer;
  for (int i = 0; i < designations->count(); ++i) bayer << designations->itemText(i);
  EXPECT_EQ(bayer, (QStringList{"alpha", "beta"}));
  // Filling the list already stores its first entry, before the user has picked a designation.
  EXPECT_EQ(Param::Txt(Param::Constellation_find_bayer), QStringLiteral("alpha"));
  designations->setCurrentIndex(1);
  emit designations->activated(1);
  EXPECT_EQ(Param::Txt(Param::Constellation_find_bayer), QStringLiteral("beta"));
  Click("cmdFindConstellation");
  ExpectCentre(kRigelRa, kRigelDec, "beta Ori");

  // Switching the kind refills the same box for the constellation already chosen, with no new
  // choice in the constellation list.
  Get<QRadioButton>("optConstellBF1")->click();
  QStringList flamsteed;
  for (int i = 0; i < designations->count(); ++i) flamsteed << designations->itemText(i);
  // The numbers come in ascending order, although the fixture stores 58 before 19.
  EXPECT_EQ(flamsteed, (QStringList{"19", "58"}));
  EXPECT_EQ(Param::Int(Param::Constellation_BF), 1);
  designations->setCurrentIndex(1);
  emit designations->activated(1);
  Click("cmdFindConstellation");
  ExpectCentre(kBetelgeuseRa, kBetelgeuseDec, "58 Ori");
  EXPECT_EQ(Param::Txt(Param::Constellation_find_flamsteed), QStringLiteral("58"));

  // The remembered constellation and number come back at the next activation.
  find_->hide();
  find_->show();
  EXPECT_EQ(constellations->currentText(), QStringLiteral("Orion"));
  EXPECT_EQ(designations->currentText(), QStringLiteral("58"));

  // Entry 0 means no constellation, so the designation box is disabled and a search answers with
  // message 84 instead of using the remembered one.
  constellations->setCurrentIndex(0);
  emit constellations->activated(0);
  EXPECT_FALSE(designations->isEnabled());
  Click("cmdFindConstellation");
  EXPECT_EQ(Shown(), std::vector<int>{84});
}

TEST_F(FindDialogTest, AtlasDesignationListsFromTheLibraryTable) {
  // Database 5 turns the atlas frame on. The window is hidden and shown again because it takes up
  // such settings when it is shown.
  Param::Int(Param::Deepsky_database) = 5;
  find_->hide();
  find_->show();
  auto* catalogue = Get<QComboBox>("cbTavloName");
  auto* list = Get<QComboBox>("cbFindTavlopredef");
  auto* number = Get<QLineEdit>("txtTavloNumber");
  // Asks the library directly for the expected list, so the test holds whatever designations the
  // library's table contains. It uses the program's own buffer and capacity, and a negative result
  // becomes an empty list.
  const auto libraryList = [](const char* name, const char* prefix) {
    int16_t count = 0;
    if (QueryTavloObjectList(name, 1, &count, Find::AtlasDesignationList().data(), Find::kAtlasDesignationCapacity,
                             prefix) < 0) {
      return QStringList();
    }
    return Find::SplitDesignations(Find::AtlasDesignationList().data(), Find::kAtlasDesignationCapacity, count);
  };
  const QStringList abell = libraryList("Abell", "");
  ASSERT_FALSE(abell.isEmpty());
  catalogue->setCurrentIndex(catalogue->findText("Abell"));
  emit catalogue->activated(catalogue->currentIndex());
  EXPECT_EQ(list->count(), abell.size());
  EXPECT_EQ(list->currentText(), abell.first());
  // For a catalogue like Abell the whole list is offered at once, so there is nothing to type.
  EXPECT_FALSE(number->isEnabled());

  catalogue->setCurrentIndex(catalogue->findText(Find::kAtlasNgc));
  emit catalogue->activated(catalogue->currentIndex());
  // For NGC the list stays off until a number is typed, and then shows only designations that
  // begin with it.
  EXPECT_FALSE(list->isEnabled());
  EXPECT_TRUE(number->isEnabled());
  // The first digit of the library's first entry is sure to match something. value(0) gives an
  // empty text for an empty list, which the next line turns into a clear failure.
  const QString prefix = libraryList("New General Catalogue (NGC)", "").value(0).left(1);
  ASSERT_FALSE(prefix.isEmpty());
  number->setText(prefix);
  EXPECT_EQ(list->count(), libraryList("New General Catalogue (NGC)", prefix.toLatin1().constData()).size());
  EXPECT_TRUE(list->isEnabled());
  for (int i = 0; i < list->count(); ++i) EXPECT_TRUE(list->itemText(i).startsWith(prefix)) << i;
  // No designation begins with this, so the list is switched off again and the search reports
  // message 90.
  number->setText("99999");
  EXPECT_FALSE(list->isEnabled());
  Click("cmdFindTavloatlas");
  EXPECT_EQ(Shown(), std::vector<int>{90});

  // With a kind filter on, the warning comes before every search.
  Global::DeepSkyKindFilterActive() = 1;
  catalogue->setCurrentIndex(0);
  emit catalogue->activated(0);
  // With no catalogue chosen, the number box takes a designation as free text.
  number->setText("m 31");
  Click("cmdFindTavloatlas");
  EXPECT_EQ(Shown(), (std::vector<int>{257, 92}));  // no atlas file in the fixture
}

TEST_F(FindDialogTest, DeepSkyCatalogueSearches) {
  struct Case {
    const char* name;
    int16_t database;
    const char* catalogue;
    const char* number;
    int message;  // 0: found
    double ra, dec;
  };
  // The same input can fail differently by database: Messier 65567 gives 255 with database 0 and
  // 979 with 11. In both cases it must not wrap to 65567 - 65536 = 31. With database 11, " 31.0 "
  // is read as 31, while the fraction in "31.5" is refused.
  const Case cases[] = {
      {"IC 434", 0, "IC", "434", 0, kIc434Ra, kIc434Dec},
      {"IC with a letter", 0, "IC", "434A", 254, 0, 0},
      {"empty number", 0, "NGC", "", 254, 0, 0},
      {"Messier 31", 0, "Messier", "31", 0, kM31Ra, kM31Dec},
      {"Messier beyond 16 bits is not M 31", 0, "Messier", "65567", 255, 0, 0},
      {"unknown catalogue text", 0, "Sharpless", "224", 255, 0, 0},
      {"RNGC component", 11, "NGC", "1977-2", 0, kN1977Ra, kN1977Dec},
      {"RNGC Messier with blanks", 11, "Messier", " 31 ", 0, kM31Ra, kM31Dec},
      {"RNGC Messier with blanks and a decimal part", 11, "Messier", " 31.0 ", 0, kM31Ra, kM31Dec},
      {"RNGC IC with a decimal part", 11, "IC", "434.0", 0, kIc434Ra, kIc434Dec},
      {"RNGC Messier with a fraction", 11, "Messier", "31.5", 979, 0, 0},
      {"RNGC IC", 11, "IC", "434", 0, kIc434Ra, kIc434Dec},
      {"RNGC number beyond 16 bits", 11, "Messier", "65567", 979, 0, 0},
      {"RNGC bad shape", 11, "NGC", "317BC", 979, 0, 0},
      {"RNGC absent", 11, "NGC", "7000", 255, 0, 0},
  };
  auto* catalogue = Get<QComboBox>("cbDeepSkyName");
  for (const Case& c : cases) {
    Param::Int(Param::Deepsky_database) = c.database;
    // The text is put in as if typed, which is the only way to test a catalogue that the list
    // doesn't offer.
    catalogue->setEditText(QString::fromLatin1(c.catalogue));
    Get<QLineEdit>("txtDeepSkyNumber")->setText(QString::fromLatin1(c.number));
    // Moves the centre away first. Several rows look for the same object, and one that did nothing
    // would otherwise pass on the previous row's result.
    Global::ViewState().CentreRA = 0;
    Click("cmdFindDeepSky");
    EXPECT_EQ(Shown(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.name;
    if (c.message == 0) ExpectCentre(c.ra, c.dec, c.name);
  }
}

TEST_F(FindDialogTest, BodyMustBeChosenFromTheList) {
  Param::Int(Param::Solsys_display) = 1;
  find_->hide();
  find_->show();
  auto* bodies = Get<QComboBox>("cbSolsysName");
  // Places are written straight into the table at index 4, Jupiter, so the test needs no ephemeris
  // file.
  Solsys::SolarSystemBodies().RA[4] = 1.0;
  Solsys::SolarSystemBodies().Dec[4] = 0.2;
  bodies->setCurrentIndex(4);
  Click("cmdFindSolsys");
  EXPECT_TRUE(Shown().empty());
  EXPECT_NEAR(Global::ViewState().CentreRA, 1.0f, 8e-5);
  EXPECT_EQ(Param::Txt(Param::Solsys_find_object), QStringLiteral("Jupiter"));
  // Saturn is a valid name, but typing it doesn't select the entry. The search is refused with
  // 426, and the chart isn't sent to a body the user didn't choose.
  bodies->setEditText("Saturn");
  Click("cmdFindSolsys");
  EXPECT_EQ(Shown(), std::vector<int>{426});
  // Enter does not add the typed text to the list.
  QTest::keyClick(bodies->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(bodies->count(), 10);
  EXPECT_EQ(Shown(), std::vector<int>{426});
}

// Runs the quick search from the key press to the chart's centre. A decision is carried out by the
// frame it belongs to, so its messages can appear here too: "-5" is read as an SAO number and
// gives that frame's 83 instead of the general 932.
TEST_F(FindDialogTest, QuickSearchHandsTheTextToTheFrames) {
  struct Case {
    const char* text;
    int message;  // 0: found at ra, dec
    double ra, dec;
  };
  // A constellation alone goes to Betelgeuse here, the fixture's alpha of Orion. "58 ori" finds
  // the same star, but "058 ori" and "+58 ori" fail, because the number is compared as text with
  // the listed "58". "gamma ori" is well formed but has no star in the fixture.
  const Case cases[] = {
      {"VEGA", 0, kVegaRa, kVegaDec},          {"sao 131907", 0, kRigelRa, kRigelDec},
      {"orion", 0, kBetelgeuseRa, kBetelgeuseDec}, {"beta orionis", 0, kRigelRa, kRigelDec},
      {"58 ori", 0, kBetelgeuseRa, kBetelgeuseDec}, {"058 ori", 932, 0, 0},
      {"+58 ori", 932, 0, 0},                  {"gamma ori", 932, 0, 0},
      {" m31", 932, 0, 0},                     {"m31", 0, kM31Ra, kM31Dec},
      {"ic434", 0, kIc434Ra, kIc434Dec},       {"-5", 83, 0, 0},
      {"zeta xxx", 932, 0, 0},
  };
  for (const Case& c : cases) {
    QuickSearch(QString::fromLatin1(c.text));
    EXPECT_EQ(Shown(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.text;
    if (c.message == 0) ExpectCentre(c.ra, c.dec, c.text);
    QLineEdit* box = Get<QLineEdit>("txtQuickSearch");
    // The text stays selected after success and failure alike, so the next typed letter replaces
    // it.
    EXPECT_EQ(box->selectedText(), box->text()) << c.text;
  }
  // Enter in an empty box does nothing at all.
  Global::ViewState().CentreRA = 0.5f;
  QuickSearch(QString());
  EXPECT_TRUE(Shown().empty());
  EXPECT_FLOAT_EQ(Global::ViewState().CentreRA, 0.5f);
}

TEST_F(FindDialogTest, QuickSearchOnTheAtlasTakesOnlyAnExactNgcDesignation) {
  Param::Int(Param::Deepsky_database) = 5;
  find_->hide();
  find_->show();
  // NGC 22 lists "22" first; "220" is not "22".
  QuickSearch("ngc 22");
  EXPECT_EQ(Get<QComboBox>("cbFindTavlopredef")->currentText(), QStringLiteral("22"));
  // Message 92 comes from opening the atlas, which shows that the designation was accepted and the
  // search handed on.
  EXPECT_EQ(Shown(), std::vector<int>{92});  // taken by the atlas search (no atlas file here)
}

TEST_F(FindDialogTest, FirstActivationFocusesTheQuickSearch) {
  // focusWidget gives the window's own focus child and doesn't need the window to be active, so
  // the check works where no window manager grants focus.
  EXPECT_EQ(find_->focusWidget(), Get<QLineEdit>("txtQuickSearch"));
  Get<QLineEdit>("txtDeepSkyNumber")->setFocus();
  find_->hide();
  find_->show();
  // A later showing keeps the field the user was last in; only the first one goes to the quick
  // search.
  EXPECT_EQ(find_->focusWidget(), Get<QLineEdit>("txtDeepSkyNumber"));
}

TEST_F(FindDialogTest, EnablingFollowsTheDisplayedLayers) {
  struct Case {
    const char* name;
    int16_t stars, deepsky, database;
    bool starFrames, atlas, deep;
  };
  // Stars control two frames together. The atlas and catalogue frames exclude each other: database
  // 5 enables the first, 0 and 11 the second, and with deep-sky objects off both are disabled
  // whatever the database.
  const Case cases[] = {{"all on, deep-sky catalogue", 1, 1, 0, true, false, true},
                        {"atlas catalogue", 1, 1, 5, true, true, false},
                        {"RNGC/IC catalogue", 1, 1, 11, true, false, true},
                        {"no stars", 0, 1, 0, false, false, true},
                        {"no deep sky", 1, 0, 5, true, false, false}};
  for (const Case& c : cases) {
    Param::Int(Param::Display_stars) = c.stars;
    Param::Int(Param::Display_deepsky) = c.deepsky;
    Param::Int(Param::Deepsky_database) = c.database;
    // Enabling is worked out when the window is shown, so each row needs a fresh showing to take
    // effect.
    find_->hide();
    find_->show();
    EXPECT_EQ(Get<QGroupBox>("frmFindStars")->isEnabled(), c.starFrames) << c.name;
    EXPECT_EQ(Get<QGroupBox>("frmFindConstellation")->isEnabled(), c.starFrames) << c.name;
    EXPECT_EQ(Get<QGroupBox>("frmFindTavloAtlas")->isEnabled(), c.atlas) << c.name;
    EXPECT_EQ(Get<QGroupBox>("frmFindDeepSky")->isEnabled(), c.deep) << c.name;
  }
}

TEST_F(FindDialogTest, EndingCentresWithTheFieldAndLeavesAHiddenInfoWindowAlone) {
  const float width = Global::ViewState().FieldWidth;
  Info::IdentifiedObject().flag = 0;
  // A marker text: if the hidden information window were updated, the object found at Vega would
  // overwrite it.
  std::strcpy(Info::IdentifiedObject().object.name, "before");
  find_->CentreOnFoundObject(kVegaRa * kDeg, kVegaDec * kDeg);
  ExpectCentre(kVegaRa, kVegaDec, "Vega");
  // Centring on a found object keeps the zoom the user has chosen.
  EXPECT_FLOAT_EQ(Global::ViewState().FieldWidth, width);
  EXPECT_STREQ(Info::IdentifiedObject().object.name, "before");
}

TEST_F(FindDialogTest, EndingDescribesTheObjectWhileTheInfoWindowIsShown) {
  // The information window is one shared instance that outlives this test, so it must be hidden
  // again before the end.
  fmInfo& info = fmInfo::Instance();
  auto* name = info.findChild<QLineEdit*>(QStringLiteral("txtInfoName"));
  ASSERT_NE(name, nullptr);
  info.show();
  find_->CentreOnFoundObject(kVegaRa * kDeg, kVegaDec * kDeg);
  EXPECT_EQ(name->text(), QStringLiteral("SAO 67174"));  // Vega
  info.hide();
  find_->CentreOnFoundObject(kRigelRa * kDeg, kRigelDec * kDeg);
  // The window still shows the old star because it was hidden during the second search.
  EXPECT_EQ(name->text(), QStringLiteral("SAO 67174"));  // not Rigel's SAO 131907
}

TEST_F(FindDialogTest, PlaceOffEveryScreenComesBackOntoTheScreen) {
  // The dialog from SetUp was placed before these settings existed. It is replaced by a new one,
  // which TearDown then deletes in its stead.
  delete find_;
  Global::ToolWindowUnloaded(Global::ToolWindow::Find);
  Param::Sng(Param::Find_left) = 5.0e7f;
  Param::Sng(Param::Find_top) = 5.0e7f;
  find_ = new fmFind;
  find_->show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Overlapping the screen is enough; the exact place is left to the dialog.
  EXPECT_TRUE(area.intersects(find_->frameGeometry())) << find_->x() << "," << find_->y();
}

TEST_F(FindDialogTest, ChartKeysReachTheMainWindowCommands) {
  QStringList ran;
  for (const char* item : {"ZoomInMenuItem", "ZoomOutMenuItem", "PreviousFieldMenuItem", "NextFieldMenuItem"}) {
    Commands::Register(QLatin1String(item), [&ran](const Commands::Context& c) { ran << c.item; });
  }
  for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6}) {
    // The keys go to a text field inside a combo box, the hardest case, since that field sees them
    // before the window does.
    QTest::keyClick(Get<QComboBox>("cbTavloName")->lineEdit(), key);
  }
  EXPECT_EQ(ran, (QStringList{"ZoomInMenuItem", "ZoomOutMenuItem", "PreviousFieldMenuItem", "NextFieldMenuItem"}));
}

// The button and Escape hide the window and store 0, so it stays away at the next start, and after
// the button it is still loaded. Closing by the window's own box stores 1 and unloads it.
TEST_F(FindDialogTest, CloseBoxAndCloseDifferForTheNextStart) {
  Click("cmdFindClose");
  EXPECT_FALSE(find_->isVisible());
  EXPECT_EQ(Param::Int(Param::Find_displayed_at_launch), 0);
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Find));
  find_->show();
  find_->close();
  EXPECT_EQ(Param::Int(Param::Find_displayed_at_launch), 1);
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::Find));
  find_->show();
  QTest::keyClick(Get<QLineEdit>("txtStarData"), Qt::Key_Escape);
  EXPECT_FALSE(find_->isVisible());
  EXPECT_EQ(Param::Int(Param::Find_displayed_at_launch), 0);
}

TEST_F(FindDialogTest, HelpContextHasItsPage) {
  // The number links the dialog to its help page. The last check makes sure that the page is
  // really built into the program's resources, not merely named in the index.
  EXPECT_EQ(find_->HelpContext(), 5);
  Help::IndexPage();
  const QUrl page = Help::PageOfContext(find_->HelpContext());
  EXPECT_TRUE(page.toString().endsWith(QStringLiteral("find.html")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/find.html")));
}

// A user's own catalogue in French, Ukrainian or Japanese, saved in UTF-8 as
// every Linux editor saves it (and in Windows-1252 where that holds it), as
// the user meets it: the title in the User Catalogues dialog, the object
// found by Quick Search as typed, its label on the chart, and the name and
// "Catalogue:" line of the information window. "Мій каталог" read
// "ÐœÑ–Ð¹ ÐºÐ°Ñ‚Ð°Ð»Ð¾Ð³", the label of "Туманність" was cut inside a
// letter, and Quick Search said "Object not found.". A name longer than
// the chart's 15-byte field is cut between letters.
TEST_F(FindDialogTest, UsersOwnCatalogueIsShownFoundLabelledAndDescribedInItsLetters) {
  struct Case {
    const char* name;
    QByteArray file;   // the catalogue's bytes
    QString title;     // in the dialog and the "Catalogue:" line
    QString typed;     // in Quick Search
    // The cut falls between letters. Seven letters of "Туманність" take 14 bytes in UTF-8 and an
    // eighth would need 16, past the 15 available, so the label is "Туманні". The three Japanese
    // signs take 9 bytes and stay whole.
    QString label;     // on the chart and in the information window
  };
  const double ra = 150.0, dec = 20.0;  // 10h 0m 0s, +20°: no other object near
  const QByteArray place = "10h 0m 0s, +20\xC2\xB0 0' 0\", 4.0, A, \"";
  // Some literals are split in the middle of a word because a \x escape takes in every hexadecimal
  // digit that follows; without the split, a letter such as f or e would become part of the byte's
  // number.
  const Case kCases[] = {
      {"French, UTF-8",
       "$ Mes \xC3\xA9toiles pr\xC3\xA9" "f\xC3\xA9r\xC3\xA9" "es\nstar, " + place + "\xC3\x89toile du Berger\"\n",
       QString::fromUtf8("Mes étoiles préférées"), QString::fromUtf8("Étoile du Berger"),
       QString::fromUtf8("Étoile du Berge")},
      {"French, Windows-1252",
       "$ Mes \xE9toiles pr\xE9" "f\xE9r\xE9" "es\r\nstar, 10h 0m 0s, +20\xB0 0' 0\", 4.0, A, \"\xC9toile du Berger\"\r\n",
       QString::fromUtf8("Mes étoiles préférées"), QString::fromUtf8("étoile du berger"),
       QString::fromUtf8("Étoile du Berge")},
      {"Ukrainian, UTF-8",
       "$ \xD0\x9C\xD1\x96\xD0\xB9 \xD0\xBA\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3\nstar, " + place +
           "\xD0\xA2\xD1\x83\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x96\xD1\x81\xD1\x82\xD1\x8C\"\n",
       QString::fromUtf8("Мій каталог"), QString::fromUtf8("Туманність"), QString::fromUtf8("Туманні")},
      {"Ukrainian, UTF-8, typed in capitals",
       "$ \xD0\x9C\xD1\x96\xD0\xB9 \xD0\xBA\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3\nstar, " + place +
           "\xD0\xA2\xD1\x83\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x96\xD1\x81\xD1\x82\xD1\x8C\"\n",
       QString::fromUtf8("Мій каталог"), QString::fromUtf8("ТУМАННІСТЬ"), QString::fromUtf8("Туманні")},
      {"Japanese, UTF-8",
       "$ \xE7\xA7\x81\xE3\x81\xAE\xE6\x98\x9F\xE8\xA1\xA8\nstar, " + place + "\xE7\xB9\x94\xE5\xA5\xB3\xE6\x98\x9F\"\n",
       QString::fromUtf8("私の星表"), QString::fromUtf8("織女星"), QString::fromUtf8("織女星")},
  };
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // Kept so that the user's own setting, if there is one, can be put back at the end.
  const QByteArray previousData = qgetenv("KIVRA_DATA_HOME");
  // Sends the program's data folder to a temporary one, so the catalogue list written below
  // doesn't replace the user's.
  qputenv("KIVRA_DATA_HOME", QFile::encodeName(data.path()));
  Planner::RegisterCommands();
  Param::Int(Param::Display_user_catalogues) = 1;
  fmInfo& info = fmInfo::Instance();
  // Shown before the searches, since a hidden information window is not updated.
  info.show();
  auto& dialog = UserCatalogue::fmUserCatalogue::Instance();
  int row = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a file name of its own, so nothing remembered about the previous catalogue's
    // path can answer for this one.
    const QString path = data.filePath(QStringLiteral("own%1.txt").arg(++row));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file);
    file.close();
    // Opening for writing empties the file, so the list names only the current catalogue. It has
    // to be complete before the dialog is shown, which then must offer exactly one entry.
    QFile list(Global::UserCatalogueListPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("1 " + QFile::encodeName(path) + "\r\n");
    list.close();

    dialog.show();
    ASSERT_EQ(dialog.lstFiles->count(), 1);
    dialog.lstFiles->setCurrentRow(0);
    // Selecting a row from code is not a click, so the handler that fills in the title is called
    // directly.
    dialog.lstFilesClick();
    EXPECT_EQ(dialog.txtCatalogue->text(), c.title);
    dialog.hide();

    QuickSearch(c.typed);
    EXPECT_EQ(Shown(), std::vector<int>{});
    ExpectCentre(ra, dec, c.name);

    const auto& objects = Global::ChartObjectList();
    // Only the first count entries belong to the current chart, so the search ends there and not
    // at the end of the storage.
    const auto own = std::find_if(objects.items.begin(), objects.items.begin() + objects.count,
                                  [](const DrawnObject& o) { return o.source == SourceUserCatalogue; });
    // Must come before own is used: if nothing was found, it points past the valid objects.
    ASSERT_NE(own, objects.items.begin() + objects.count);
    EXPECT_EQ(Info::ObjectLabelText(*own), c.label);

    EXPECT_EQ(info.findChild<QLineEdit*>(QStringLiteral("txtInfoName"))->text(), c.label);
    const QString lines = info.findChild<QPlainTextEdit*>(QStringLiteral("txtInfoMisc"))->toPlainText();
    EXPECT_TRUE(lines.contains(QStringLiteral("Catalogue: ") + c.title)) << lines.toStdString();
  }
  // The instance is shared, and other tests count on finding it hidden.
  info.hide();
  // An unset variable was saved as an empty text. Writing that back would leave it set but empty,
  // so the next line removes it.
  qputenv("KIVRA_DATA_HOME", previousData);
  if (previousData.isEmpty()) qunsetenv("KIVRA_DATA_HOME");
}

TEST_F(FindDialogTest, ScreenshotAfterAQuickSearch) {
  QuickSearch("alpha ori");
  // The call is there to empty the list of boxes; its answer isn't tested, because the search only
  // gives the picture some content.
  Shown();
  const QString path = QStringLiteral(KIVRA_BUILD_DIR) + QStringLiteral("/fmFind.png");
  // grab draws the widget into an image itself, so no visible screen is needed. The picture goes
  // to the build folder, and the test only requires that it could be saved.
  EXPECT_TRUE(find_->grab().save(path));
}

}  // namespace
