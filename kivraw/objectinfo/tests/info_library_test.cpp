// The information texts with the real library: the rise, transit and set
// line from the shipped ephemeris file against rise and set times computed
// outside this program, and a user catalogue written by the test.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "helvo.h"
#include "objectinfo/InfoText.h"
#include "objectinfo/tests/InfoTestSupport.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "testsupport/AwkwardFolders.h"

namespace {

// Minutes of the day of "hhHmmm".
int MinutesOf(const QString& text) { return text.left(2).toInt() * 60 + text.mid(3, 2).toInt(); }

class RiseSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    path_ = QStringLiteral(KIVRA_SOURCE_DATA_DIR) + QStringLiteral("/helvo.b98");
    int16_t message = 0;
    ASSERT_EQ(GetSLP98Boundaries(path_.toLocal8Bit().constData(), &first_, &last_, &message), 0) << message;
  }
  // The default site (48° 50' 24" N, 2° 23' 0" E, 24 m) and body `body` on a UT date.
  Info::InfoInputs At(int body, int day, int month, int year) {
    DrawnObject o = infotest::Object(22, 7, "");
    o.size1 = static_cast<int16_t>(body);
    Info::InfoInputs in = infotest::Inputs(o);
    in.site.latitude = (48 + 50 / 60.0 + 24 / 3600.0) * M_PI / 180.0;
    in.site.longitude = -(2 + 23 / 60.0) * M_PI / 180.0;
    in.site.altitude = 24;
    in.site.timeZone = 1;
    in.date = {static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year), 12, 0, 0, 0.0};
    in.planetaryPos = 1;
    in.ephemerisPath = path_;
    in.ephemerisFirst = first_;
    in.ephemerisLast = last_;
    return in;
  }
  QString path_;
  double first_ = 0, last_ = 0;
};

struct AlmanacCase {
  const char* name;
  int body, day, month, year;
  int rise, set;  // minutes of the UT day
};

// Reference times: PyEphem 4.1.4 (Debian python3-ephem), pressure 0 and
// horizon -0°34', upper limb, that is the almanac convention of the USNO
// (refraction 34', semi-diameter, the Moon's horizontal parallax), for the
// default site.
const AlmanacCase kAlmanac[] = {
    {"Sun, 12 December 2026", 0, 12, 12, 2026, 7 * 60 + 34, 15 * 60 + 54},   // 07:34:30, 15:53:39
    {"Sun, 21 June 2026", 0, 21, 6, 2026, 3 * 60 + 47, 19 * 60 + 58},        // 03:46:56, 19:57:38
    {"Moon, 5 December 2026", 9, 5, 12, 2026, 3 * 60 + 54, 13 * 60 + 30},    // 03:53:33, 13:30:15
    {"Moon, 14 December 2026", 9, 14, 12, 2026, 11 * 60 + 2, 21 * 60 + 11}, // 11:01:56, 21:10:52
    {"Moon, 23 December 2026", 9, 23, 12, 2026, 14 * 60 + 56, 7 * 60 + 27}, // 14:56:05, 07:26:36
};

TEST_F(RiseSetTest, RiseAndSetWithinAMinuteOfTheAlmanac) {
  const QRegularExpression times(QStringLiteral("(\\d\\dh\\d\\dm) / (\\d\\dh\\d\\dm) / (\\d\\dh\\d\\dm)$"));
  for (const AlmanacCase& c : kAlmanac) {
    const QString line = Info::RiseTransitSetLine(At(c.body, c.day, c.month, c.year), Info::Helvo());
    ASSERT_TRUE(line.startsWith(Messages::Text(888))) << c.name << ": " << line.toStdString();
    const QRegularExpressionMatch m = times.match(line);
    ASSERT_TRUE(m.hasMatch()) << c.name << ": " << line.toStdString();
    EXPECT_LE(std::abs(MinutesOf(m.captured(1)) - c.rise), 1) << c.name << " rise: " << line.toStdString();
    EXPECT_LE(std::abs(MinutesOf(m.captured(3)) - c.set), 1) << c.name << " set: " << line.toStdString();
  }
}

struct EventCase {
  const char* name;
  int body;                // SolarSystemBody, or -1 for Pollux (Hipparcos J2000 place)
  int rise, transit, set;  // minutes of the UT day
};

// The events of 15 December 2026 come from places of the date, whatever
// equinox the coordinates are shown in (the line's inputs do not carry it):
// a J2000 place puts a transit 1.7 min early in 2026. Reference: PyEphem
// 4.1.4 (Debian python3-ephem), default site, pressure 0, horizon -0°34',
// the body's centre.
const EventCase kEvents[] = {
    {"Pollux", -1, 17 * 60 + 25, 2 * 60 + 2, 10 * 60 + 36},       // 17:25:27, 02:02:29, 10:35:34
    {"Mars", 3, 21 * 60 + 52, 4 * 60 + 52, 11 * 60 + 49},         // 21:52:22, 04:52:16, 11:49:27
    {"Saturn", 5, 12 * 60 + 40, 18 * 60 + 46, 0 * 60 + 56},       // 12:39:39, 18:45:54, 00:56:03
};

TEST_F(RiseSetTest, EventsFromThePlaceOfTheDate) {
  const QRegularExpression times(QStringLiteral("(\\d\\dh\\d\\dm) / (\\d\\dh\\d\\dm) / (\\d\\dh\\d\\dm)$"));
  for (const EventCase& c : kEvents) {
    Info::InfoInputs in = At(c.body < 0 ? 0 : c.body, 15, 12, 2026);
    if (c.body < 0) in.object = infotest::Object(0, 1, "SAO 79666", Hms2R(7, 45, 18.946), Dms2R(0, 28, 1, 34.32));
    const QString line = Info::RiseTransitSetLine(in, Info::Helvo());
    const QRegularExpressionMatch m = times.match(line);
    ASSERT_TRUE(m.hasMatch()) << c.name << ": " << line.toStdString();
    EXPECT_LE(std::abs(MinutesOf(m.captured(1)) - c.rise), 1) << c.name << " rise: " << line.toStdString();
    EXPECT_LE(std::abs(MinutesOf(m.captured(2)) - c.transit), 1) << c.name << " transit: " << line.toStdString();
    EXPECT_LE(std::abs(MinutesOf(m.captured(3)) - c.set), 1) << c.name << " set: " << line.toStdString();
  }
}

TEST_F(RiseSetTest, TheDayBeforeTheEphemerisGivesTheMessage) {
  ChartDate firstDay{};
  JulianDay2Date(first_, 0, &firstDay);
  const QString line =
      Info::RiseTransitSetLine(At(4, firstDay.day, firstDay.month, firstDay.year), Info::Helvo());
  EXPECT_EQ(line, Messages::Text(5950));
  // A star keeps its catalogue place and needs no ephemeris.
  Info::InfoInputs star = At(0, 12, 12, 2026);
  star.object = infotest::Object(0, 1, "SAO 1", 1.0f, 1.4f);
  star.ephemerisPath = QStringLiteral("/nowhere/helvo.b98");
  EXPECT_TRUE(Info::RiseTransitSetLine(star, Info::Helvo()).startsWith(Messages::Text(890)))
      << "a star at +80° never sets at 49° N";
}

}  // namespace

namespace {

// A text user catalogue read by the real library: its title line and the
// file line; a catalogue that is gone keeps only the file line.
TEST(UserCatalogueWithTheLibrary, TitleAndFileLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath("galaxies.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("% written by the test\n% end of comment\n\n$  My galaxies\n");
  f.close();
  DrawnObject o = infotest::Object(8, 14, "Gal 1");
  o.size1 = 25;
  o.size2 = 12;
  o.positionAngle = 45;
  o.userCatalogue = 0;
  o.position = -1;
  Info::InfoInputs in = infotest::Inputs(o);
  in.loadUserCatalogues = [&] {
    return std::optional(std::vector{Info::UserCatalogueFile{path, QFile::encodeName(path)}});
  };
  QStringList lines = Info::BuildObjectInfo(in, Info::Helvo()).lines;
  EXPECT_EQ(lines.mid(1), QStringList({Messages::Text(5227), Messages::Text(247) + "2.5' x 1.2'",
                                        Messages::Text(249) + QString::fromUtf8("45°"), "Catalogue: My galaxies",
                                        Messages::Text(5234) + path}));
  QFile::remove(path);
  lines = Info::BuildObjectInfo(in, Info::Helvo()).lines;
  EXPECT_EQ(lines.last(), Messages::Text(5234) + path);
  EXPECT_FALSE(lines.join("|").contains("Catalogue: "));
}

// The object information finds a user catalogue's title and the ephemeris
// of the rise and set line whatever their folders are called: an accented
// folder lost the title line (the path went as Windows-1252), a Cyrillic one
// could not be converted at all.
TEST(UserCatalogueWithTheLibrary, TitleAndRiseSetWhateverTheFolderIsCalled) {
  Param::InitSettingTables(Param::CurrentEnvironment());
  Param::ApplyDefaults();
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  for (const testsupport::AwkwardFolder& row : testsupport::AwkwardFolders()) {
    SCOPED_TRACE(row.name);
    const QString folder = testsupport::MakeAwkwardFolder(base.path(), row);
    ASSERT_FALSE(folder.isEmpty());
    const QString path = folder + QStringLiteral("/galaxies.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("$  My galaxies\n");
    f.close();
    ASSERT_TRUE(testsupport::CopyFiles(QStringLiteral(KIVRA_SOURCE_DATA_DIR), folder, {QStringLiteral("helvo.b98")}));

    DrawnObject o = infotest::Object(8, 14, "Gal 1");
    o.userCatalogue = 0;
    o.position = -1;
    Info::InfoInputs in = infotest::Inputs(o);
    in.loadUserCatalogues = [&] {
    return std::optional(std::vector{Info::UserCatalogueFile{path, QFile::encodeName(path)}});
  };
    const QStringList lines = Info::BuildObjectInfo(in, Info::Helvo()).lines;
    EXPECT_TRUE(lines.contains(QStringLiteral("Catalogue: My galaxies"))) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.last(), Messages::Text(5234) + path);

    // Jupiter on 15 December 2026 from the copy of the ephemeris.
    const QString ephemeris = folder + QStringLiteral("/helvo.b98");
    double first = 0, last = 0;
    int16_t message = 0;
    ASSERT_EQ(GetSLP98Boundaries(QFile::encodeName(ephemeris).constData(), &first, &last, &message), 0);
    DrawnObject jupiter = infotest::Object(22, 7, "");
    jupiter.size1 = 4;
    Info::InfoInputs body = infotest::Inputs(jupiter);
    body.date = {15, 12, 2026, 12, 0, 0, 0.0};
    body.planetaryPos = 1;
    body.ephemerisPath = ephemeris;
    body.ephemerisFirst = first;
    body.ephemerisLast = last;
    const QString line = Info::RiseTransitSetLine(body, Info::Helvo());
    EXPECT_NE(line, Messages::Text(5950));
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\d\\dh\\d\\dm")))) << line.toStdString();
  }
}

}  // namespace
