// The reference stars: reading helvo.vrs, the name search, the list limit,
// the messages and the all-sky view.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <map>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/ModuleLayers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/CatalogChecks.h"
#include "settings/MainServices.h"
#include "settings/SiteDate.h"
#include "testdata/horizon_of_date/reference_places.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/TelescopeRefPoints.h"

namespace telescope_test {
namespace {

using namespace TelescopeRefPoints;

// Loads lists of reference stars from files written to a temporary folder and checks the stars
// kept, the boxes shown and the change to the all-sky view. The fixture puts a recording host and
// a small star search in place of the real ones and restores both afterwards, since they are
// shared by the whole program. LoadReferenceStars reads the file, asks the search for each name
// and then sets the view, which the tests see through the parameters, the view state and the
// host's records. The last test uses the real search and the shipped data instead.
struct RecordingHost : Global::MainServices {
  QStringList disabled;
  int rotationCalls = 0;
  // This and the text start at the opposite of what a load must set, so that a missing call cannot
  // pass for a right one.
  bool rotationFieldMap = true;
  QString rotationText = QStringLiteral("x");
  void SetSecondaryButtonEnabled(const char* key, bool enabled) override {
    if (!enabled) disabled << QString::fromLatin1(key);
  }
  void SetRotationBox(bool fieldMap, const QString& text) override {
    ++rotationCalls;
    rotationFieldMap = fieldMap;
    rotationText = text;
  }
};

QString NotFound(const QString& name) { return System::ComposeMessageWithText(5674, name, 0).text; }

class RefPointsTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    previousHost_ = Global::SetMainServices(&host);
    // Kept for TearDown, and also for the test with the shipped catalogue, which puts the real
    // search back itself.
    previousSearch_ = Search();
    // The catalogue's names, compared without regard to the case of A to Z.
    Search() = [this](const std::string& name, double& ra, double& dec) {
      ++lookups;
      const QString key = QString::fromLatin1(name.c_str()).toLower();
      // Every name that begins with "star" is found at one fixed place, so generated names such as
      // Star0 or Star512 all count as found.
      if (key.startsWith(QLatin1String("star"))) {
        ra = 0.1;
        dec = 0.2;
        return true;
      }
      if (key == QLatin1String("vega")) {
        ra = 4.87;
        dec = 0.677;
        return true;
      }
      return false;
    };
    Param::Txt(Param::Catalog_path) = dir.path();
    // The field of the map and the horizon direction start away from the 0 that a load leaves, so
    // the tests can tell whether the view was changed.
    Param::Int(Param::Map_field) = 1;
    ReferenceStarList().count = 0;
    View::HorizonDirection() = -1;
    Global::ReportCatalogFileErrors() = -1;
  }
  void TearDown() override {
    Search() = previousSearch_;
    Global::SetMainServices(previousHost_);
    ReferenceStarList().count = 0;
    TelescopeTest::TearDown();
  }
  // Opening for writing empties an existing file, so each case of a loop replaces the list of the
  // case before.
  void WriteVrs(const QByteArray& text, const QString& name = QStringLiteral("helvo.vrs")) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  static QByteArray Names(const char* stem, int n, int from = 0) {
    QByteArray t;
    for (int i = from; i < from + n; ++i) t += QByteArray(stem) + QByteArray::number(i) + "\r\n";
    return t;
  }
  // The boxes of the reference stars (the chart's own catalogue messages
  // of the view change left aside).
  QStringList OwnTexts() const {
    QStringList own;
    for (const QString& t : sink.Texts())
      for (int id : {5672, 5673, 5674, 5675})
        if (t.startsWith(Messages::Text(id).trimmed())) own << t;
    return own;
  }
  RecordingHost host;
  Global::MainServices* previousHost_ = nullptr;
  StarSearch previousSearch_;
  int lookups = 0;
};

TEST_F(RefPointsTest, NamesFoundMessagesAndCount) {
  struct Case {
    const char* title;
    QByteArray file;
    int16_t count;
    QStringList messages;
  } cases[] = {
      {"comments only", "# one\r\n#two\r\n", 0, {}},
      {"an empty line is looked up", "Vega\r\n\r\n", 1,
       {NotFound(QString())}},
      {"no trimming, any letter case", "Vega \nVEGA\n", 1, {NotFound(QStringLiteral("Vega "))}},
      {"any line end", "vega\rvega\nvega\r\nvega", 4, {}},
      {"a name beyond the library's buffer", "Star" + QByteArray(28, 'a') + "\n", 0,
       {NotFound(QStringLiteral("Star") + QString(28, QLatin1Char('a')))}},
      {"513 found names", Names("Star", 513), 512, {System::ComposeMessage(5673, 1).text}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    sink.boxes.clear();
    WriteVrs(c.file);
    LoadReferenceStars();
    EXPECT_EQ(ReferenceStarList().count, c.count);
    const QStringList texts = OwnTexts();
    EXPECT_EQ(texts.size(), c.messages.size());
    // EXPECT_EQ on the sizes does not stop the test, so the smaller size keeps the index within
    // both lists.
    for (int i = 0; i < std::min(texts.size(), c.messages.size()); ++i) EXPECT_EQ(texts[i], c.messages[i]);
    EXPECT_EQ(Param::Int(Param::Map_field), 0);
    for (const auto& box : sink.boxes) {
      if (box.text == Messages::Text(5673)) {
        EXPECT_EQ(box.icon, System::Icon::Error);
      }
    }
  }
}

TEST_F(RefPointsTest, NotFoundNamesDoNotUseEntries) {
  QByteArray text;
  // Every sixth name is unknown: 100 of the 600 are not found and 500 are. The lines exceed the
  // limit of 512 but the stars do not, so the limit's message must stay away.
  for (int i = 0; i < 600; ++i) text += (i % 6 == 5 ? QByteArray("Nope") : QByteArray("Star")) + QByteArray::number(i) + "\n";
  WriteVrs(text);
  LoadReferenceStars();
  EXPECT_EQ(ReferenceStarList().count, 500);
  EXPECT_FALSE(OwnTexts().join(QLatin1Char('|')).contains(Messages::Text(5673)));
  // Entries count from 1. Star0 to Star4 fill 1 to 5, the unknown name at i = 5 takes none, and
  // Star6 lands at 6; had it used an entry, Star6 would be at 7.
  EXPECT_EQ(ReferenceStarList().entries[6].name, QStringLiteral("Star6"));
  int visited = 0;
  ForEachReferenceStar([&](double ra, double dec, const QString&) {
    ++visited;
    EXPECT_EQ(ra, 0.1);
    EXPECT_EQ(dec, 0.2);
  });
  EXPECT_EQ(visited, 500);
  ClearReferenceStars();
  EXPECT_EQ(ReferenceStarList().count, 0);
}

TEST_F(RefPointsTest, AllSkyViewAfterLoading) {
  // The file's name is in capitals here and must be found as well. It names no star, yet the view
  // has to change all the same.
  WriteVrs("#comments only\n", QStringLiteral("HELVO.VRS"));
  LoadReferenceStars();
  EXPECT_TRUE(OwnTexts().isEmpty());
  EXPECT_EQ(Param::Int(Param::Map_field), 0);
  EXPECT_EQ(View::HorizonDirection(), 0);
  EXPECT_EQ(host.disabled, (QStringList{QStringLiteral("hSym"), QStringLiteral("vSym")}));
  EXPECT_EQ(host.rotationCalls, 1);
  EXPECT_FALSE(host.rotationFieldMap);
  EXPECT_TRUE(host.rotationText.isEmpty());
  // The field is 200 degrees wide, about 3.49 radians; the width is held as a float, hence the
  // tolerance.
  EXPECT_NEAR(Global::ViewState().FieldWidth, 200 * 3.14159265359 / 180, 1e-5);
}

// The view is centred 80 degrees up in the south of the chart's date: the
// J2000 place by python3-ephem 4.1.4, pressure 0 (no refraction),
// testdata/horizon_of_date.
TEST_F(RefPointsTest, AllSkyViewIsCentredHighInTheSouthOfTheDate) {
  constexpr double kDeg = 3.14159265358979 / 180;
  const horizon_of_date::SkyPoint& k = horizon_of_date::Point("Paris 2026-12-15 03:30 az 180 alt 80");
  SiteDate::Site() = horizon_of_date::SiteOf(k.site);
  SiteDate::Date() = k.ut;
  // Worked out from the date and the site just set, so it has to come after both and before the
  // load that centres the view.
  SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
  WriteVrs("#comments only\n", QStringLiteral("HELVO.VRS"));
  LoadReferenceStars();
  const double ra = Global::ViewState().CentreRA, dec = Global::ViewState().CentreDec;
  const double ra0 = k.ra2000Deg * kDeg, dec0 = k.dec2000Deg * kDeg;
  // The centre passes through the settings' whole seconds: up to 7.5".
  EXPECT_NEAR(std::remainder(ra - ra0, 2 * 3.14159265358979) * std::cos(dec0), 0, 8.0 / 3600 * kDeg);
  EXPECT_NEAR(dec, dec0, 8.0 / 3600 * kDeg);
}

TEST_F(RefPointsTest, MissingFileKeepsTheView) {
  const float width = Global::ViewState().FieldWidth;
  // No list was written to the temporary folder, so this load fails and must leave the field, the
  // rotation box and the width as they were.
  LoadReferenceStars();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(5672).trimmed()));
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
  EXPECT_TRUE(sink.boxes[0].text.contains(dir.filePath(QStringLiteral("helvo.vrs"))));
  EXPECT_EQ(Param::Int(Param::Map_field), 1);
  EXPECT_EQ(host.rotationCalls, 0);
  EXPECT_EQ(Global::ViewState().FieldWidth, width);
  // Silent while the catalogue file errors are not reported.
  sink.boxes.clear();
  Global::ReportCatalogFileErrors() = 0;
  LoadReferenceStars();
  EXPECT_TRUE(sink.boxes.empty());
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// The shipped helvo.vrs names stars that the catalogue library finds in the
// shipped helvo.sao.
TEST_F(RefPointsTest, ShippedFileLoadsWithoutMessage) {
  const QByteArray source = qgetenv("KIVRA_TEST_DATA");
  if (source.isEmpty()) GTEST_SKIP() << "KIVRA_TEST_DATA not set";
  Param::Txt(Param::Catalog_path) = QString::fromLocal8Bit(source) + QStringLiteral("/data");
  // The library takes its catalogue folder from a chart computation.
  Global::ComputeChartObjects();
  Search() = previousSearch_;
  sink.boxes.clear();
  LoadReferenceStars();
  EXPECT_TRUE(OwnTexts().isEmpty()) << OwnTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_GE(ReferenceStarList().count, 50);
  EXPECT_EQ(ReferenceStarList().entries[1].name, QStringLiteral("Sirius"));
  // The declination of Sirius in radians; the tolerance of 0.001 is about 3.4 arcminutes.
  EXPECT_NEAR(ReferenceStarList().entries[1].Dec, -16.716 * 3.14159265359 / 180, 1e-3);

  // The chart of the all-sky view with the marks of the stars.
  Draw::ModuleLayers().forEachReferenceStar = [](const Draw::ReferenceStarVisitor& visit) {
    ForEachReferenceStar(visit);
  };
  Tables::InitConstantTables(96, 96, 1024, 768);
  QImage image(900, 900, QImage::Format_RGB32);
  Global::ComputeChartScale(900 * 15.0f, 900 * 15.0f);
  Draw::PictureState state;
  Draw::DrawChart(image, state, 15, 15);
  Draw::ModuleLayers().forEachReferenceStar = {};
  // Saving an image does not create missing folders, so the folder is made first.
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  EXPECT_TRUE(image.save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/reference_stars_chart.png")));
}

}  // namespace
}  // namespace telescope_test
