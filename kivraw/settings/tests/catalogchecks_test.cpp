/*
 * Exercises the start-up and menu checks of the catalogue folders, and the loading of predefined
 * sites, against a small tree in a temporary folder. A test points a path setting at something
 * that exists or not, puts a RecordingSink in place, calls the check and compares its answer with
 * the boxes caught. Expected texts are fetched from the string table by number. The checks share
 * the settings and the ReportCatalogFileErrors flag, so the fixture sets both up before a test and
 * resets the flag after it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/CatalogChecks.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "testsupport/SiteDateStandIn.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace {

// Keeps a copy of each box and answers Ok at once, so no test waits for a user. It is in force
// from construction to destruction and then hands back the sink it replaced; nested sinks must
// therefore end in reverse order, which block scope gives.
class RecordingSink : public System::MessageSink {
 public:
  RecordingSink() { previous_ = System::SetMessageSink(this); }
  ~RecordingSink() override { System::SetMessageSink(previous_); }
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;

 private:
  System::MessageSink* previous_ = nullptr;
};

// A catalogue folder with an empty UCAC2 folder, a Tycho-2 file in upper
// case and a folder where a file is expected.
class CatalogChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes gtest skip the test body, so no check runs on half a tree.
    ASSERT_TRUE(dir_.isValid());
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 5, 10);
    env.programData = Path("data").toStdString();
    env.firstCdrom = env.programData;
    env.writableData = Path("home").toStdString();
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    QDir(dir_.path()).mkpath("data/ucac2");
    QDir(dir_.path()).mkpath("data/gsc");
    QDir(dir_.path()).mkpath("data/tycho2dir");
    // Opening for writing creates the file and the destructor closes it. It stays empty, which is
    // enough for the Tycho-2 check.
    QFile tycho(Path("data/TYC2.DAT"));
    ASSERT_TRUE(tycho.open(QIODevice::WriteOnly));
    // -1 is reporting switched on. The missing-folder check sets 0, which would silence the site
    // loading of a later test in the same process.
    Global::ReportCatalogFileErrors() = -1;
  }
  void TearDown() override {
    Global::ReportCatalogFileErrors() = -1;
  }
  QString Path(const QString& rel) const { return dir_.path() + "/" + rel; }
  // Takes raw bytes, so the test decides on encoding and line ends. A failed ASSERT here leaves
  // this helper but not the calling test.
  void WriteSites(const QByteArray& content, const QString& name = "HELVO.LOC") {
    QFile f(Path("data/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }

  QTemporaryDir dir_;
};

}  // namespace

TEST_F(CatalogChecksTest, MissingCatalogueFolderGivesOneBoxAndSilencesTheStartUp) {
  Param::Txt(Param::Catalog_path) = Path("nowhere");
  RecordingSink sink;
  Global::CheckCatalogDirectory();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(3));
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5457) + "\r\n\r\n" + Messages::Text(5458) + "\r\n\r\n" +
                                    Messages::Text(5459));
  EXPECT_EQ(Global::ReportCatalogFileErrors(), 0);
  // The missing helvo.loc of the same start-up stays silent.
  SiteDate::LoadPredefinedSites();
  EXPECT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(SiteDate::PredefinedSiteListEntries(), QStringList{Messages::Text(422)});

  // Once the folder is there the check passes and reporting is back on.
  Param::Txt(Param::Catalog_path) = Path("data/");
  // The path now ends in a separator and is accepted all the same. Success turns the flag from 0
  // back to -1 without a box.
  Global::CheckCatalogDirectory();
  EXPECT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(Global::ReportCatalogFileErrors(), -1);
}

TEST_F(CatalogChecksTest, StarCatalogueChecks) {
  struct Case {
    const char* name;
    Param::TextSetting setting;
    const char* value;  // relative to the test folder; "" for an empty setting
    // The checks take no argument and read their path from the settings, so the setting must be
    // written before the call.
    int16_t (*check)();
    int16_t expected;
    int message;  // the warning shown, 0 none
  };
  const Case cases[] = {
      {"GSC folder lists", Param::GuideStar_path, "data/gsc", Global::CheckGuideStarCatalog, -1, 0},
      {"GSC folder missing", Param::GuideStar_path, "data/nogsc", Global::CheckGuideStarCatalog, 0, 164},
      {"empty UCAC2 folder lists", Param::Ucac2_path, "data/ucac2", Global::CheckUcac2Catalog, -1, 0},
      {"UCAC2 folder with a trailing separator", Param::Ucac2_path, "data/ucac2/", Global::CheckUcac2Catalog, -1, 0},
      {"UCAC2 folder missing", Param::Ucac2_path, "data/noucac", Global::CheckUcac2Catalog, 0, 5679},
      {"Tycho-2 file in another case", Param::Tycho2_path, "data/tyc2.dat", Global::CheckTycho2Catalog, -1, 0},
      {"Tycho-2 naming a folder", Param::Tycho2_path, "data/tycho2dir", Global::CheckTycho2Catalog, 0, 702},
      {"UCAC1 file missing", Param::Ucac1_path, "data/u1.dat", Global::CheckUcac1Catalog, 0, 5006},
      {"UCAC1 empty setting", Param::Ucac1_path, "", Global::CheckUcac1Catalog, 0, 5006},
  };
  for (const auto& c : cases) {
    // Path("") would give the test folder with a slash, which exists; an empty setting therefore
    // needs an empty QString.
    Param::Txt(c.setting) = *c.value ? Path(c.value) : QString();
    // A sink for each row starts the count at zero, so a box from one row cannot hide a missing
    // one in the next.
    RecordingSink sink;
    EXPECT_EQ(c.check(), c.expected) << c.name;
    ASSERT_EQ(sink.boxes.size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(c.message)) << c.name;
      EXPECT_EQ(sink.boxes[0].icon, System::Icon::Warning) << c.name;
    }
  }
}

TEST_F(CatalogChecksTest, UsnoPassesOnEitherFolderAndWarnsOnceWhenBothFail) {
  RecordingSink sink;
  Param::Txt(Param::Usno_path) = Path("data/nousno");
  Param::Txt(Param::Usno_path_alt) = Path("data/gsc");
  EXPECT_EQ(Global::CheckUsnoCatalog(), -1);
  EXPECT_TRUE(sink.boxes.empty());
  // Now neither folder exists, and the user gets one warning for the pair, not one for each path.
  Param::Txt(Param::Usno_path_alt) = Path("data/nousno2");
  EXPECT_EQ(Global::CheckUsnoCatalog(), 0);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(329));
}

// Changing the chart to the Guide Star or USNO catalogue needs the
// catalogue's files, not only its folder: an empty folder once let the chart
// stay on SAO without a word.
TEST_F(CatalogChecksTest, ChoosingGuideStarOrUsnoNeedsTheirFiles) {
  // A single empty band folder is enough for the Guide Star row to pass.
  QDir(dir_.path()).mkpath("data/gsc/n0000");
  QDir(dir_.path()).mkpath("data/emptygsc");
  QDir(dir_.path()).mkpath("data/usno");
  // The zone file has no content, so the USNO row passes on its presence alone.
  QFile zone(Path("data/usno/zone0075.cat"));
  ASSERT_TRUE(zone.open(QIODevice::WriteOnly));
  zone.close();
  struct Case {
    const char* name;
    Param::TextSetting setting;
    const char* value;
    int16_t database;
    bool expected;
    int message;
  };
  const Case cases[] = {
      {"GSC with its band folders", Param::GuideStar_path, "data/gsc", 2, true, 0},
      {"GSC folder without bands", Param::GuideStar_path, "data/emptygsc", 2, false, 164},
      {"USNO with its zone files", Param::Usno_path, "data/usno", 3, true, 0},
      {"USNO folder without zones", Param::Usno_path, "data/emptygsc", 3, false, 329},
  };
  for (const auto& c : cases) {
    // USNO accepts either of its two folders, so the second is fixed to one that exists without
    // zones. The last row still fails although data/usno/zone0075.cat lies one level below:
    // subfolders are not searched.
    Param::Txt(Param::Usno_path_alt) = Path("data");  // the disc folder itself, without zones
    Param::Txt(c.setting) = Path(c.value);
    RecordingSink sink;
    EXPECT_EQ(Global::CheckStarCatalogue(c.database), c.expected) << c.name;
    if (c.message == 0) {
      EXPECT_TRUE(sink.boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(sink.boxes.size(), 1u) << c.name;
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(c.message)) << c.name;
      EXPECT_EQ(sink.boxes[0].icon, System::Icon::Warning) << c.name;
    }
  }
}

// The atlas as deep-sky catalogue needs its object catalogue; without it the
// choice says the atlas is not installed instead of emptying the deep sky.
TEST_F(CatalogChecksTest, TheAtlasAsDeepSkyCatalogueNeedsItsCatalogue) {
  Param::Txt(Param::Catalog_path) = Path("data");
  {
    RecordingSink sink;
    // Asking whether the atlas is there shows nothing; the one box counted below comes from the
    // check for 5.
    EXPECT_FALSE(Global::AtlasInstalled());
    EXPECT_FALSE(Global::CheckDeepSkyCatalogue(5));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(6021) + "\r\n" + Messages::Text(6022));
    EXPECT_TRUE(Global::CheckDeepSkyCatalogue(6));
    EXPECT_EQ(sink.boxes.size(), 1u);
  }
  QFile atlas(Path("data/helvo.TAVLO"));  // found without regard to case
  ASSERT_TRUE(atlas.open(QIODevice::WriteOnly));
  atlas.close();
  RecordingSink sink;
  EXPECT_TRUE(Global::AtlasInstalled());
  EXPECT_TRUE(Global::CheckDeepSkyCatalogue(5));
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(CatalogChecksTest, PredefinedSitesFromTheCatalogueFolder) {
  Param::Txt(Param::Catalog_path) = Path("data");
  WriteSites("# sites\r\n"
             "Paris, France, 48\xB0" "50'24\"N, 2\xB0" "20'14\"E, 35, GMT+1\r\n"
             "Bad, Letter, 1\xB0" "0'0\"n, 1\xB0" "0'0\"E, 0, UTC+0\r\n"
             "M\xFCnchen, Deutschland, 48\xB0" "8'0\"N, 11\xB0" "34'0\"E, 520, GMT+1\r\n");
  QStringList filled;
  testsupport::SiteDateStandIn host;
  host.fillSiteList = [&](const QStringList& l) { filled = l; };
  RecordingSink sink;
  SiteDate::LoadPredefinedSites();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessageWithText(421, "3", -1).text);
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
  const QStringList expected = {Messages::Text(422), "Paris (France)", QString::fromUtf8("M\u00FCnchen (Deutschland)")};
  EXPECT_EQ(SiteDate::PredefinedSiteListEntries(), expected);
  EXPECT_EQ(filled, expected);
  // The list has one entry more than the sites, text 422 at its head, so München is entry 2 but
  // site 1.
  ASSERT_EQ(SiteDate::PredefinedSites().size(), 2u);
  EXPECT_EQ(SiteDate::PredefinedSites()[1].altitude, 520);
}

// No sites file is written here, and reporting is still on from SetUp, so the same failure that
// stays silent after a missing folder is told.
TEST_F(CatalogChecksTest, UnreadableSitesFileIsReportedWithItsPath) {
  Param::Txt(Param::Catalog_path) = Path("data");
  RecordingSink sink;
  SiteDate::LoadPredefinedSites();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text,
            System::ComposeMessageAroundText(418, QDir(Path("data")).filePath("helvo.loc"), 429, -1).text);
  EXPECT_EQ(SiteDate::PredefinedSiteListEntries(), QStringList{Messages::Text(422)});
  EXPECT_TRUE(SiteDate::PredefinedSites().empty());
}
