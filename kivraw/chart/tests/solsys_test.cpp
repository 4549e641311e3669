// The Sun, the Moon and the planets on the chart: positions, the Moon's
// phase picture, the north angle with Jupiter's axis, the satellites,
// trajectories and two rendered fields from the repository's ephemeris.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "ChartTestSupport.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/DrawUtil.h"
#include "chart/Solsys.h"
#include "helvo.h"
#include "testsupport/AwkwardFolders.h"

namespace {

using charttest::ChartTest;

constexpr double kPi = 3.14159265359;
constexpr double kDeg = kPi / 180.0;

double WrappedDifference(double a, double b) {
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

QString DataFolder() {
  const QByteArray root = qgetenv("KIVRA_TEST_DATA");
  return QString::fromLocal8Bit(root.isEmpty() ? QByteArray(KIVRA_SOURCE_DATA_DIR "/..") : root) +
         QStringLiteral("/data");
}

class SolsysTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Param::Txt(Param::Catalog_path) = DataFolder();
    Param::Int(Param::Solsys_planetary_pos) = 1;
    Param::Int(Param::Solsys_topo) = 0;
    Param::Int(Param::Solsys_label_names) = 1;
    Param::Int(Param::Solsys_planet_images) = 1;
    Tables::ChartColors().fill(Tables::Rgb(128, 128, 128));
    Tables::ChartColors()[24] = Tables::Rgb(255, 255, 0);
    Tables::ChartColors()[25] = Tables::Rgb(0, 200, 255);
    Tables::ChartColors()[26] = Tables::Rgb(255, 128, 0);
    Tables::ChartColors()[29] = Tables::Rgb(200, 200, 200);
    Tables::ChartColors()[36] = Tables::Rgb(0, 255, 0);
    const char* names[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Moon"};
    for (int i = 0; i < 10; ++i) Tables::SolarSystemBodyNames()[static_cast<size_t>(i)] = QString::fromLatin1(names[i]);
    const char* sat[] = {"Io", "Europe", "Ganymede", "Callisto"};
    for (int i = 0; i < 4; ++i) Tables::JupiterSatelliteNames()[static_cast<size_t>(i)] = QString::fromLatin1(sat[i]);
    Solsys::SolarSystemBodies() = {};
    Solsys::SatellitePoints().clear();
    Solsys::InitSolarSystem();
  }

  // A square view of `field` radians centred on (ra, dec) over a picture of
  // `pixels` x `pixels`, and the library's last chart on the same centre.
  void View(double ra, double dec, double field, int pixels) {
    Global::ViewStateRecord& v = Global::ViewState();
    v.CentreRA = static_cast<float>(ra);
    v.CentreDec = static_cast<float>(dec);
    v.FieldWidth = v.FieldHeight = v.FieldLarger = static_cast<float>(field);
    v.HalfWidth = v.HalfHeight = 1;
    v.Rotation = 0;
    v.Mirror = 0;
    Global::ComputeChartScale(pixels * 15.0f, pixels * 15.0f);
    ChartParameters p{};
    p.centreRa = v.CentreRA;
    p.centreDec = v.CentreDec;
    p.field = v.FieldLarger;
    p.halfWidth = p.halfHeight = 1;
    p.aspect = 1;
    p.objectCapacity = 10;
    p.gridCapacity = p.constellationCapacity = p.horizonCapacity = p.milkyWayCapacity = 10;
    p.starLimit = p.deepSkyLimit = 0;
    p.messageNumber = -1;
    std::vector<DrawnObject> objects(10);
    std::vector<double> lists(50);
    ComputeObjectsPositions(&p, 0, 2000, &SiteDate::Site(), objects.data(), lists.data(), lists.data() + 10,
                            lists.data() + 20, lists.data() + 30);
  }

  QImage Render(int pixels, bool paths) {
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    Draw::PictureState state;
    Draw::Picture picture(image, state, 15.0f, 15.0f);
    if (paths) Solsys::DrawSolarSystemPaths(picture);
    Solsys::ResetPlanetMarkers();
    Solsys::DrawSolarSystemBodies(picture, {});
    return image;
  }

  void Keep(const QImage& image, const char* name) {
    QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
    image.save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/") + QString::fromLatin1(name));
  }
};

int CountColour(const QImage& image, QRgb colour, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    }
  }
  return n;
}

struct MoonIconCase {
  const char* name;
  double f;
  int waxing, waning;
};
// The table of the phase pictures, at its edges.
const MoonIconCase kMoonIcons[] = {
    {"new", 0.0, 1, 1},          {"edge of new", 0.0625, 2, 16},   {"crescent", 0.25, 3, 15},
    {"quarter", 0.5, 5, 13},     {"upper quarter edge", 0.5625, 5, 13}, {"gibbous", 0.7, 7, 11},
    {"edge of full", 0.9375, 8, 10}, {"full", 1.0, 9, 9},
};

// The sky's colour turns from day at the true sunset, whichever equinox the
// positions' texts use. Sunset at Paris (48 51'N 2 21'E) on 2024-01-15:
// 16:14:53 UT, the Sun's centre at altitude 0 without refraction
// (python3-ephem 4.1.4, pressure 0); one minute before it stands 8.2' up,
// one minute after 8.3' down.
TEST_F(SolsysTest, TheSkyTurnsFromDayAtTheTrueSunset) {
  Param::Int(Param::Bcm_active) = 1;
  Param::Int(Param::Bcm_color_index_day) = 126;
  Param::Int(Param::Bcm_color_index_night) = 0;
  Param::Int(Param::Bcm_moon) = 0;
  SiteDate::Site() = ObservingSite{Dms2R(0, 48, 51, 0), Dms2R(-1, 2, 21, 0), 35, 0, 1.0};
  const int32_t day = DrawUtil::SkyIndexColour(126);
  for (int16_t equinoxOfDate : {0, 1}) {
    SCOPED_TRACE(equinoxOfDate);
    Param::Int(Param::Solsys_equinox_date) = equinoxOfDate;
    Solsys::InitSolarSystem();
    SiteDate::Date() = ChartDate{15, 1, 2024, 16, 13, 0, 53.0};
    SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
    EXPECT_EQ(Draw::SkyBackgroundColour(), day) << "a minute before sunset";
    SiteDate::Date() = ChartDate{15, 1, 2024, 16, 15, 0, 53.0};
    SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
    EXPECT_NE(Draw::SkyBackgroundColour(), day) << "a minute after sunset";
  }
}

TEST_F(SolsysTest, MoonPhasePictureByFractionAndDirection) {
  for (const MoonIconCase& c : kMoonIcons) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Solsys::MoonPhaseIconFor(c.f, true), c.waxing);
    EXPECT_EQ(Solsys::MoonPhaseIconFor(c.f, false), c.waning);
  }
}

// The legend row shows the phase icon on its own colour: corners clear,
// the dark part navy and the lit part white.
TEST_F(SolsysTest, MoonPhaseIconHasAClearBackground) {
  const QImage& fresh = Solsys::MoonPhasePicture(1);
  const QImage& full = Solsys::MoonPhasePicture(9);
  ASSERT_EQ(fresh.size(), QSize(16, 16));
  for (const QImage* icon : {&fresh, &full}) {
    EXPECT_EQ(qAlpha(icon->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon->pixel(15, 15)), 0);
  }
  EXPECT_EQ(fresh.pixelColor(8, 8), QColor(0, 0, 128));
  EXPECT_EQ(full.pixelColor(8, 8), QColor(255, 255, 255));
}

struct StepCase {
  const char* name;
  int16_t step, type;
  double days;
};
const StepCase kSteps[] = {
    {"seconds", 3600, 0, 1.0 / 24}, {"minutes", 90, 1, 0.0625}, {"hours", 6, 2, 0.25},
    {"days", 2, 3, 2.0},            {"weeks", 1, 4, 7.0},      {"months are 30.41 days", 2, 5, 60.82},
    {"years are 365 days", 1, 6, 365.0}, {"unknown unit gives no step", 1, 7, 0.0},
};

TEST_F(SolsysTest, TrajectoryStepUnits) {
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Solsys::TrajectoryStepDays(c.step, c.type), c.days, 1e-12);
  }
  // Marks: 21 positions in a 5 degree field are circles of 2 pixels, 20 are icons.
  EXPECT_DOUBLE_EQ(Solsys::TrajectoryMarkFactor(static_cast<float>(5 * kDeg), static_cast<float>(5 * kDeg), 21), 2.0);
  EXPECT_DOUBLE_EQ(Solsys::TrajectoryMarkFactor(static_cast<float>(5 * kDeg), static_cast<float>(5 * kDeg), 20), 0.0);
  EXPECT_DOUBLE_EQ(Solsys::TrajectoryMarkFactor(static_cast<float>(90 * kDeg), static_cast<float>(70 * kDeg), 150), 0.2);
}

TEST_F(SolsysTest, EphemerisRangeFromTheFileAndPositionsAtTheChartDate) {
  ASSERT_EQ(Solsys::EphemerisRange().fileName, QStringLiteral("helvo.b98"));
  ASSERT_LT(Solsys::EphemerisRange().firstYear, 2005);
  ASSERT_GT(Solsys::EphemerisRange().lastYear, 2005);
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  ASSERT_TRUE(sink.boxes.empty());
  // Full Moon of 25 January 2005 (10:32 UT, USNO phases): six days later it
  // is waning and well lit.
  EXPECT_EQ(Solsys::SolarSystemBodies().MoonWaxing, 0);
  EXPECT_GT(Solsys::SolarSystemBodies().IlluminatedFraction[Solsys::kMoon], 0.5);
  EXPECT_GE(Solsys::SolarSystemBodies().MoonPhaseIcon, 10);
  EXPECT_NEAR(Solsys::SolarSystemBodies().SunDistance, 0.985, 0.002);  // early February, near perihelion
}

// The catalogue folder's name never decides whether the Sun, the Moon, the
// planets and the ecliptic are shown: the paths reach the library as the
// file system's bytes, whatever their letters and length (a folder
// "Téléchargements" went as Windows-1252 and was not found; Cyrillic could
// not be converted at all; more than 259 bytes was refused).
TEST_F(SolsysTest, EveryFileIsReadWhateverTheCatalogueFolderIsCalled) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QStringList files = {QStringLiteral("helvo.b98"), QStringLiteral("helvo.bdl"), QStringLiteral("helvo.sun")};
  for (const testsupport::AwkwardFolder& row : testsupport::AwkwardFolders()) {
    const QString folder = testsupport::MakeAwkwardFolder(base.path(), row);
    ASSERT_FALSE(folder.isEmpty()) << row.name;
    ASSERT_TRUE(testsupport::CopyFiles(DataFolder(), folder, files)) << row.name;
    for (const int16_t kind : {1, 0}) {
      SCOPED_TRACE(std::string(row.name) + (kind == 1 ? ", SLP98 file" : ", BdL file"));
      sink.boxes.clear();
      Param::Txt(Param::Catalog_path) = folder;
      Param::Int(Param::Solsys_planetary_pos) = kind;
      Param::Int(Param::Solsys_display) = 1;
      Param::Int(Param::Solsys_ecliptic) = 1;
      Solsys::SolarSystemBodies() = {};
      Solsys::InitSolarSystem();
      SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
      Solsys::ComputeSolarSystem();
      EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes.front().text.toStdString());
      EXPECT_EQ(Param::Int(Param::Solsys_display), 1);
      EXPECT_TRUE(Solsys::EclipticFileRead());
      EXPECT_EQ(Param::Int(Param::Solsys_ecliptic), 1);
      EXPECT_TRUE(Solsys::SolarSystemBodies().computed);
      EXPECT_NEAR(Solsys::SolarSystemBodies().SunDistance, 0.985, 0.002);  // early February
      if (kind == 1) {
        EXPECT_LT(Solsys::EphemerisRange().firstYear, 2005);
      }

      // Jupiter's path, from the same file: 31 positions in 60 days.
      Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,1,0,0,0,0,0");
      Param::Dbl(Param::Sstraj_from) = 2453401.5;
      Param::Dbl(Param::Sstraj_to) = 2453461.5;
      Param::Int(Param::Sstraj_step) = 2;
      Param::Int(Param::Sstraj_step_type) = 3;
      View(Solsys::SolarSystemBodies().RA[Solsys::kMoon], Solsys::SolarSystemBodies().Dec[Solsys::kMoon], 40 * kDeg,
           200);
      Render(200, true);
      EXPECT_EQ(Solsys::PlanetTrajectoryPoints().size(), 31u);
    }
  }
}

TEST_F(SolsysTest, DateOutsideTheFileSwitchesTheSolarSystemOff) {
  SiteDate::Date() = ChartDate{1, 1, static_cast<int16_t>(Solsys::EphemerisRange().lastYear + 5), 0, 0, 0, 0.0};
  Param::Int(Param::Solsys_display) = 1;
  Solsys::ComputeSolarSystem();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(Param::Int(Param::Solsys_display), 0);
  EXPECT_DOUBLE_EQ(Solsys::SolarSystemBodies().SunDistance, 1.0);
}

TEST_F(SolsysTest, JupiterAxisPositionAngleAgainstMeeus) {
  // Meeus, Astronomical Algorithms, example 43.a: 1992 December 16, 0 h TD,
  // P = +24.80 degrees; Jupiter's place from the repository's ephemeris.
  double ra[10], dec[10], ill[10], diam[10], mag[10], dist[10];
  int16_t message = 0;
  const QByteArray path = Solsys::EphemerisPath().toLocal8Bit();
  ASSERT_EQ(EphemerisBdLEquatorial(1, Solsys::EphemerisRange().firstJd, Solsys::EphemerisRange().lastJd, -1, 2448972.5,
                                   path.constData(), 0, ra, dec, ill, diam, mag, dist, &message),
            0);
  const double p = Solsys::JupiterAxisPositionAngle(ra[4], dec[4], 2448972.5);
  EXPECT_NEAR(p / kDeg, 24.80, 0.3);
}

TEST_F(SolsysTest, NorthAngleWithNorthUpIsTwoPiLessJupitersAxis) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  const double ra = Solsys::SolarSystemBodies().RA[Solsys::kJupiter], dec = Solsys::SolarSystemBodies().Dec[Solsys::kJupiter];
  View(ra, dec, 2 * kDeg, 400);
  const double p = Solsys::JupiterAxisPositionAngle(ra, dec, Date2JulianDay(&SiteDate::Date()));
  EXPECT_NEAR(WrappedDifference(Solsys::NorthAngleAt(0), 2 * kPi - p), 0, 1e-3);
  EXPECT_NEAR(WrappedDifference(Solsys::NorthAngleAt(-1), 2 * kPi - p), 0, 1e-3);
  // A horizontal mirror: pi less the angle for the satellites, 2 pi less it for the picture.
  Global::ViewState().Mirror = 1;
  EXPECT_NEAR(WrappedDifference(Solsys::NorthAngleAt(0), kPi - (2 * kPi - p)), 0, 1e-3);
  EXPECT_NEAR(WrappedDifference(Solsys::NorthAngleAt(-1), p), 0, 1e-3);
}

TEST_F(SolsysTest, RotatePointAroundTurnsClockwiseWithRowsDownwards) {
  int32_t x = 20, y = 10;
  Solsys::RotatePointAround(10, 10, x, y, kPi / 2);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

TEST_F(SolsysTest, HalfLitMoonDrawsAHalfDisc) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::black);
  Draw::PictureState state;
  {
    Draw::Picture picture(image, state, 15.0f, 15.0f);
    Solsys::DrawMoonPhaseDisc(picture, 50 * 15, 50 * 15, 40 * 15, 0.5, true, Tables::Rgb(0, 0, 255));
  }
  const QRgb white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255);
  EXPECT_EQ(image.pixel(70, 50) & 0xFFFFFF, white & 0xFFFFFF);  // lit right while waxing
  EXPECT_EQ(image.pixel(30, 50) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_GT(CountColour(image, white), 2000);
  EXPECT_GT(CountColour(image, blue), 2000);
  // Waning at 0.3: the white crescent is on the left.
  image.fill(Qt::black);
  {
    Draw::Picture picture(image, state, 15.0f, 15.0f);
    Solsys::DrawMoonPhaseDisc(picture, 50 * 15, 50 * 15, 40 * 15, 0.3, false, Tables::Rgb(0, 0, 255));
  }
  EXPECT_EQ(image.pixel(13, 50) & 0xFFFFFF, white & 0xFFFFFF);
  EXPECT_EQ(image.pixel(80, 50) & 0xFFFFFF, blue & 0xFFFFFF);
}

// Screenshots around Jupiter on 2005-01-31 20:00 UT. At 2 degrees the field
// is wider than Jupiter's picture limit (1 degree): the icon with its name.
// At 1 degree: the picture and the four satellites.
TEST_F(SolsysTest, JupiterFieldShowsThePictureAndFourSatellites) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  const double ra = Solsys::SolarSystemBodies().RA[Solsys::kJupiter], dec = Solsys::SolarSystemBodies().Dec[Solsys::kJupiter];
  View(ra, dec, 2 * kDeg, 600);
  QImage wide = Render(600, false);
  Keep(wide, "jupiter-2deg.png");
  EXPECT_TRUE(Solsys::SatellitePoints().empty());
  EXPECT_GT(CountColour(wide, qRgb(128, 0, 0), QRect(295, 295, 11, 11)), 10);  // the icon (XOR on black)
  EXPECT_GT(CountColour(wide, qRgb(255, 255, 0)), 10);                          // its name

  View(ra, dec, 1 * kDeg, 600);
  QImage image = Render(600, false);
  Keep(image, "jupiter-1deg.png");
  // The picture is laid on the centre; the transparent corners are not.
  const QRgb centre = image.pixel(300, 300);
  EXPECT_NE(centre & 0xFFFFFF, 0u);
  EXPECT_NE(centre & 0xFFFFFF, qRgb(255, 0, 255) & 0xFFFFFF);
  EXPECT_EQ(CountColour(image, qRgb(255, 0, 255)), 0);
  ASSERT_EQ(Solsys::SatellitePoints().size(), 4u);
  for (const Solsys::SatellitePoint& s : Solsys::SatellitePoints()) {
    SCOPED_TRACE(s.name.toStdString());
    const int px = static_cast<int>(std::lround(Global::PictureX(s.x) / 15.0));
    const int py = static_cast<int>(std::lround(Global::PictureY(s.y) / 15.0));
    EXPECT_GT(CountColour(image, qRgb(0, 255, 0), QRect(px - 3, py - 3, 7, 7)), 0);
    // The remembered place is the satellite's sky position, within Callisto's
    // greatest elongation (26 Jupiter radii, about 0.3 degree) of Jupiter.
    EXPECT_LT(AngularDistance(s.ra, s.dec, ra, dec), 0.35 * kDeg);
  }
  // Drawing Jupiter again keeps only the latest four satellites.
  Solsys::ResetPlanetMarkers();
  Render(600, false);
  EXPECT_EQ(Solsys::SatellitePoints().size(), 4u);
}

// Screenshot: a 40 degree field on the Moon on 2005-01-31 (near Jupiter)
// with the trajectory of Jupiter over two months.
TEST_F(SolsysTest, MoonFieldWithATrajectory) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  const double ra = Solsys::SolarSystemBodies().RA[Solsys::kMoon], dec = Solsys::SolarSystemBodies().Dec[Solsys::kMoon];
  View(ra, dec, 40 * kDeg, 600);
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,1,0,0,0,0,0");
  Param::Dbl(Param::Sstraj_from) = 2453401.5;  // 2005-01-31 0 h UT
  Param::Dbl(Param::Sstraj_to) = 2453461.5;
  Param::Int(Param::Sstraj_step) = 2;
  Param::Int(Param::Sstraj_step_type) = 3;
  Param::Int(Param::Solsys_label_dates) = 1;
  Param::Int(Param::Solsys_traj_date_steps) = 0;
  QImage image = Render(600, true);
  Keep(image, "moon-40deg-jupiter-path.png");
  // Jupiter, 4.5 degrees from the Moon, goes 4 degrees west in 60 days: 31 positions.
  EXPECT_EQ(Solsys::PlanetTrajectoryPoints().size(), 31u);
  EXPECT_GT(CountColour(image, qRgb(0, 200, 255)), 5);    // the line between the marks
  EXPECT_GT(CountColour(image, qRgb(255, 128, 0)), 10);   // the marks
  // The Moon is wider than its picture limit (20 degrees): its icon.
  EXPECT_GT(CountColour(image, qRgb(0, 0, 255), QRect(295, 295, 11, 11)), 10);
  for (const Solsys::PlanetTrajectoryPoint& p : Solsys::PlanetTrajectoryPoints()) EXPECT_EQ(p.body, 4);
}

// Pixels of the names' yellow (ChartColors 24 in the fixture): the dates'
// grey, the lines' blue, the marks' orange and the olive a mark inverted over
// the planet's disc leaves are not counted.
int NamePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) < 60 && std::abs(qRed(p) - qGreen(p)) < 30) ++n;
    }
  }
  return n;
}

struct PathNameCase {
  const char* name;
  double from;        // first Julian day of Jupiter's path (the chart is 2005-01-31 20 h)
  int16_t bodies;     // Solsys_display: the bodies layer writes Jupiter's name beside Jupiter
  bool nameWritten;   // the path writes "Jupiter" at its start
};
// Jupiter's path over a span, as the trajectory dialog gives it: its date
// buttons start the span at the chart's date, where the bodies layer has
// already written the name.
const PathNameCase kPathNames[] = {
    {"from the chart's date", 2453401.5, 1, false},
    {"from the chart's date, bodies layer off", 2453401.5, 0, true},
    {"from two months before", 2453341.5, 1, true},
};

TEST_F(SolsysTest, JupitersPathWritesItsNameOnlyWhereJupitersOwnLabelIsNot) {
  for (const PathNameCase& c : kPathNames) {
    SCOPED_TRACE(c.name);
    SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
    Param::Int(Param::Solsys_display) = c.bodies;
    Solsys::ComputeSolarSystem();
    View(Solsys::SolarSystemBodies().RA[Solsys::kJupiter], Solsys::SolarSystemBodies().Dec[Solsys::kJupiter], 20 * kDeg,
         600);
    Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,1,0,0,0,0,0");
    Param::Dbl(Param::Sstraj_from) = c.from;
    Param::Dbl(Param::Sstraj_to) = 2453766.5;  // 2006-01-31
    Param::Int(Param::Sstraj_step) = 10;
    Param::Int(Param::Sstraj_step_type) = 3;
    Param::Int(Param::Solsys_label_dates) = 1;
    Param::Int(Param::Solsys_traj_date_steps) = 0;
    const int withoutPath = NamePixels(Render(600, false));
    const int withPath = NamePixels(Render(600, true));
    ASSERT_FALSE(Solsys::PlanetTrajectoryPoints().empty());
    // One written "Jupiter" is some fifty pixels of full yellow.
    if (c.nameWritten) {
      EXPECT_GT(withPath - withoutPath, 30) << withoutPath << " " << withPath;
    } else {
      EXPECT_LT(std::abs(withPath - withoutPath), 10) << withoutPath << " " << withPath;
    }
  }
}

TEST_F(SolsysTest, PositionsTheFileCannotGiveBreakTheLineInsteadOfFallingAtZero) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  // A field on RA 0, Dec 0, where a failed position used to land.
  View(0, 0, 10 * kDeg, 300);
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("1,0,0,0,0,0,0,0,0,0");
  const double last = Solsys::EphemerisRange().lastJd;
  Param::Dbl(Param::Sstraj_from) = last + 100;
  Param::Dbl(Param::Sstraj_to) = last + 200;
  Param::Int(Param::Sstraj_step) = 1;
  Param::Int(Param::Sstraj_step_type) = 3;
  Render(300, true);
  EXPECT_TRUE(Solsys::PlanetTrajectoryPoints().empty());
}

// Extent of the pixels that differ from black on the centre row.
int LitWidth(const QImage& image) {
  const int row = image.height() / 2;
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x) {
    if ((image.pixel(x, row) & 0xFFFFFF) != 0) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST_F(SolsysTest, SaturnsPictureHoldsTheRingsAndTheDiscIsItsColourWithoutPictures) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  const double ra = Solsys::SolarSystemBodies().RA[Solsys::kSaturn], dec = Solsys::SolarSystemBodies().Dec[Solsys::kSaturn];
  const double diameter = Solsys::SolarSystemBodies().ApparentDiameter[Solsys::kSaturn];
  const double field = 2.0 / 60 * kDeg;  // 2 arc minutes, well inside the 22' limit
  View(ra, dec, field, 600);
  const double radiusPx = diameter / 2 / (field / 2) * 300;
  QImage picture = Render(600, false);
  Keep(picture, "saturn-2arcmin.png");
  EXPECT_EQ(CountColour(picture, qRgb(255, 0, 255)), 0);  // the transparent colour is left out
  EXPECT_GT(LitWidth(picture), 3.5 * radiusPx);            // rings reach about twice the radius
  Param::Int(Param::Solsys_planet_images) = 0;
  QImage disc = Render(600, false);
  EXPECT_NEAR(LitWidth(disc), 2 * radiusPx, 3);
  EXPECT_EQ(disc.pixel(300, 300) & 0xFFFFFF, qRgb(255, 0, 255) & 0xFFFFFF);
}

TEST_F(SolsysTest, TopocentricTrajectoryUsesEachDatesSiderealTime) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  SiteDate::LocalSiderealTime() = 1.2;  // the chart's, which must not be used for other dates
  Solsys::ComputeSolarSystem();
  Param::Int(Param::Solsys_topo) = 1;
  View(Solsys::SolarSystemBodies().RA[Solsys::kMoon], Solsys::SolarSystemBodies().Dec[Solsys::kMoon], 60 * kDeg, 300);
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,0,0,0,0,0,1");
  Param::Dbl(Param::Sstraj_from) = 2453402.0;
  Param::Dbl(Param::Sstraj_to) = 2453402.25;
  Param::Int(Param::Sstraj_step) = 6;
  Param::Int(Param::Sstraj_step_type) = 2;
  Render(300, true);
  ASSERT_EQ(Solsys::PlanetTrajectoryPoints().size(), 2u);
  for (const Solsys::PlanetTrajectoryPoint& p : Solsys::PlanetTrajectoryPoints()) {
    double ra[10], dec[10], ill[10], diam[10], mag[10], dist[10];
    int16_t message = 0;
    const QByteArray path = Solsys::EphemerisPath().toLocal8Bit();
    ASSERT_EQ(EphemerisBdLEquatorial(1, Solsys::EphemerisRange().firstJd, Solsys::EphemerisRange().lastJd, -1, p.jd,
                                     path.constData(), Param::Int(Param::Solsys_equinox_date) != 1 ? 1 : 0, ra,
                                     dec, ill, diam, mag, dist, &message),
              0);
    ChartDate date{};
    JulianDay2Date(p.jd, 0, &date);
    double raTopo = 0, decTopo = 0, raChart = 0, decChart = 0;
    Parallax(&SiteDate::Site(), dist[9], SideralTime(&date, &SiteDate::Site()), ra[9], dec[9], &raTopo, &decTopo);
    Parallax(&SiteDate::Site(), dist[9], 1.2, ra[9], dec[9], &raChart, &decChart);
    EXPECT_NEAR(WrappedDifference(p.ra, raTopo), 0, 1e-6);
    EXPECT_NEAR(p.dec, decTopo, 1e-6);
    // The Moon's parallax (up to a degree) makes the two sidereal times differ visibly.
    EXPECT_GT(AngularDistance(raTopo, decTopo, raChart, decChart), 0.05 * kDeg);
  }
}

// A place of the date taken back to J2000 through the IAU 1976 precession
// matrix (Meeus, Astronomical Algorithms, ch. 21; Lieske et al. 1977), an
// independent path from the program's spherical formulas.
void DateToJ2000ByMatrix(double ra, double dec, double jd, double* ra0, double* dec0) {
  const double t = (jd - 2451545.0) / 36525.0;
  const double as = kPi / 648000.0;
  const double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) * as;
  const double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) * as;
  const double th = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) * as;
  // P = R3(-z) R2(theta) R3(-zeta) takes J2000 to the date; its transpose back.
  const double cz = std::cos(z), sz = std::sin(z), ct = std::cos(th), st = std::sin(th);
  const double cq = std::cos(zeta), sq = std::sin(zeta);
  const double P[3][3] = {{cz * ct * cq - sz * sq, -cz * ct * sq - sz * cq, -cz * st},
                          {sz * ct * cq + cz * sq, -sz * ct * sq + cz * cq, -sz * st},
                          {st * cq, -st * sq, ct}};
  const double v[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double w[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) w[i] += P[k][i] * v[k];
  *ra0 = std::atan2(w[1], w[0]);
  if (*ra0 < 0) *ra0 += 2 * kPi;
  *dec0 = std::asin(w[2]);
}

// The bodies sit among the stars: the chart draws them in its catalogues'
// frame (J2000) whatever frame the text coordinates use. Saturn and the Moon
// on 2026-12-12 16:21 UT from Paris, against the library's J2000 places;
// with the equinox of the date chosen for text, Saturn's place of the date
// lies some 20' away, which the chart must not draw.
TEST_F(SolsysTest, BodiesAreDrawnInTheFrameOfTheStars) {
  SiteDate::Date() = ChartDate{12, 12, 2026, 16, 21, 0, 0.0};
  ASSERT_LT(Solsys::EphemerisRange().firstJd, Date2JulianDay(&SiteDate::Date()));
  ASSERT_GT(Solsys::EphemerisRange().lastJd, Date2JulianDay(&SiteDate::Date()));
  SiteDate::LocalSiderealTime() = SideralTime(&SiteDate::Date(), &SiteDate::Site());
  const double jd = Date2JulianDay(&SiteDate::Date());
  const double arcsec = kPi / 648000.0;
  const QByteArray path = Solsys::EphemerisPath().toLocal8Bit();
  double ra0[10], dec0[10], raD[10], decD[10], ill[10], diam[10], mag[10], dist[10];
  int16_t message = 0;
  ASSERT_EQ(EphemerisBdLEquatorial(1, Solsys::EphemerisRange().firstJd, Solsys::EphemerisRange().lastJd, -1, jd,
                                   path.constData(), 1, ra0, dec0, ill, diam, mag, dist, &message), 0);
  ASSERT_EQ(EphemerisBdLEquatorial(1, Solsys::EphemerisRange().firstJd, Solsys::EphemerisRange().lastJd, -1, jd,
                                   path.constData(), 0, raD, decD, ill, diam, mag, dist, &message), 0);
  const int saturn = 5, moon = Solsys::kMoon;
  ASSERT_GT(AngularDistance(ra0[saturn], dec0[saturn], raD[saturn], decD[saturn]), 10 * 60 * arcsec);

  // Distance on the chart's plane of a view centred on the reference place.
  const auto planeDistance = [](double ra, double dec, double refRa, double refDec) {
    double x = 0, y = 0;
    Equa2XY(ra, dec, refRa, refDec, 1.0 * kDeg, 0, 0, &x, &y);
    return std::hypot(x, y) * 1.0 * kDeg / 2;  // the radius is 2 * distance / field
  };
  struct FrameCase { const char* name; int16_t equinoxOfDate, topo; int body; double tolerance; };
  const FrameCase kCases[] = {
      {"Saturn, text of the date", 1, 0, saturn, 1.0},
      {"Saturn, text J2000", 0, 0, saturn, 1.0},
      {"Moon, geocentric", 1, 0, moon, 1.0},
      {"Moon, topocentric", 1, 1, moon, 5.0},
      {"Saturn, topocentric", 1, 1, saturn, 1.0},
  };
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Solsys_equinox_date) = c.equinoxOfDate;
    Param::Int(Param::Solsys_topo) = c.topo;
    Solsys::ComputeSolarSystem();
    ASSERT_TRUE(Solsys::SolarSystemBodies().computed);
    double refRa = ra0[c.body], refDec = dec0[c.body];
    double textRa = c.equinoxOfDate == 1 ? raD[c.body] : ra0[c.body];
    double textDec = c.equinoxOfDate == 1 ? decD[c.body] : dec0[c.body];
    if (c.topo == 1) {
      double r = 0, d = 0;
      Parallax(&SiteDate::Site(), dist[c.body], SiteDate::LocalSiderealTime(), raD[c.body], decD[c.body], &r, &d);
      DateToJ2000ByMatrix(r, d, jd, &refRa, &refDec);
      textRa = r, textDec = d;
    }
    const double ra = Solsys::SolarSystemBodies().RA[c.body], dec = Solsys::SolarSystemBodies().Dec[c.body];
    EXPECT_LT(AngularDistance(ra, dec, refRa, refDec) / arcsec, c.tolerance);
    EXPECT_LT(planeDistance(ra, dec, refRa, refDec) / arcsec, c.tolerance);
    EXPECT_LT(AngularDistance(Solsys::SolarSystemBodies().TextRA[c.body], Solsys::SolarSystemBodies().TextDec[c.body],
                              textRa, textDec) / arcsec, 1.0);
  }
  // The test's own precession agrees with the library's for a geocentric place.
  double r = 0, d = 0;
  DateToJ2000ByMatrix(raD[saturn], decD[saturn], jd, &r, &d);
  EXPECT_LT(AngularDistance(r, d, ra0[saturn], dec0[saturn]) / arcsec, 0.1);
}

struct PrintModeCase {
  const char* name;
  int16_t colour, autoColour;
  QRgb mark;
};
// The marks by print mode: green with automatic colours, the chart's own
// otherwise, black in monochrome.
const PrintModeCase kPrintModes[] = {
    {"colour, automatic", 1, 1, qRgb(0, 128, 0)},
    {"colour, chart colours", 1, 0, qRgb(255, 128, 0)},
    {"monochrome", 0, 0, qRgb(0, 0, 0)},
};

TEST_F(SolsysTest, PrintedTrajectoryTakesThePrintColoursAndRemembersNothing) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  View(Solsys::SolarSystemBodies().RA[Solsys::kMoon], Solsys::SolarSystemBodies().Dec[Solsys::kMoon], 40 * kDeg, 300);
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("0,0,0,0,1,0,0,0,0,0");
  Param::Dbl(Param::Sstraj_from) = 2453401.5;
  Param::Dbl(Param::Sstraj_to) = 2453461.5;
  Param::Int(Param::Sstraj_step) = 2;
  Param::Int(Param::Sstraj_step_type) = 3;
  Param::Int(Param::Solsys_label_dates) = 0;
  Param::Int(Param::Solsys_label_names) = 0;
  Render(300, true);
  const size_t remembered = Solsys::PlanetTrajectoryPoints().size();
  for (const PrintModeCase& c : kPrintModes) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Color_printing) = c.colour;
    Param::Int(Param::Color_autocolor) = c.autoColour;
    // A page twice the chart's size, in white.
    QImage page(600, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    Draw::PictureState state;
    {
      Draw::Picture picture(page, state, 15.0f, 15.0f);
      Solsys::PrintSurface surface;
      surface.scale = Global::ChartScale().Scale * 2;
      surface.centreX = Global::ChartScale().CentreX * 2;
      surface.centreY = Global::ChartScale().CentreY * 2;
      Solsys::PrintSolarSystemPaths(picture, surface);
    }
    EXPECT_GT(CountColour(page, c.mark), 10);
    EXPECT_EQ(Solsys::PlanetTrajectoryPoints().size(), remembered);
  }
}

TEST_F(SolsysTest, TooManyPositionsAreReportedOnceAfterTheDrawing) {
  SiteDate::Date() = ChartDate{31, 1, 2005, 20, 0, 0, 0.0};
  Solsys::ComputeSolarSystem();
  // The ecliptic's north pole in a 190 degree field: the whole ecliptic is on the chart.
  View(18 * 15 * kDeg, 66.56 * kDeg, 190 * kDeg, 200);
  Param::Txt(Param::Sstraj_objects) = QStringLiteral("1,1,1,1,1,1,1,1,1,1");
  Param::Dbl(Param::Sstraj_from) = 2453000.5;
  Param::Dbl(Param::Sstraj_to) = 2454000.5;
  Param::Int(Param::Sstraj_step) = 1;
  Param::Int(Param::Sstraj_step_type) = 3;
  Param::Int(Param::Solsys_label_dates) = 0;
  Render(200, true);
  Render(200, true);
  EXPECT_EQ(Solsys::PlanetTrajectoryPoints().size(), 3000u);
  EXPECT_TRUE(sink.boxes.empty());  // never from inside the drawing
  QCoreApplication::processEvents();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(QStringLiteral("Too many trajectory positions displayed.")));
  EXPECT_EQ(sink.boxes[0].title, QStringLiteral("Trajectory"));
}

}  // namespace
