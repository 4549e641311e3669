// Places at each chart computation and the chart layer, with the library's
// position calls replaced where a test needs a failure or a known place.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>

#include "AsteroidTestSupport.h"
#include "asteroids/AcChart.h"
#include "asteroids/AcList.h"
#include "asteroids/ElementFiles.h"
#include "chart/ChartTables.h"
#include "chart/DrawMessages.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "objectinfo/Identify.h"

namespace {

using actest::MakeRecord;
using ToolAC::AcRecord;

// Checks what the asteroid and comet layer computes, paints and hands on to object identification.
// The fixture fills a fresh repository and swaps the library's position and Sun calls for
// formulas, so an expected place can be worked out by hand. Computing and drawing are separate
// steps: ComputeChartPositions stores places in the records and reports through the display, while
// DrawObjects paints from what the records hold. That is why several tests set x and y by hand and
// go straight to drawing. The last test drops the fakes and runs on real ephemeris data.
class FakeDisplay : public ToolAC::RepositoryDisplay {
 public:
  bool Visible() const override { return visible; }
  void Progress(const QString& t, bool b) override {
    text = t;
    busy = b;
  }
  void Busy(bool b) override { busy = b; }
  void SetText(const QString& t) override { text = t; }
  void FilterIndicatorChanged() override {}
  bool visible = true;
  bool busy = false;
  QString text;
};

class ChartLayerTest : public actest::AsteroidTest {
 protected:
  // The base SetUp has to come first, because the fakes are installed in the library_ object that
  // is already in place when it returns.
  void SetUp() override {
    AsteroidTest::SetUp();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    Tables::TwipsPerPixel = {15, 15};
    Global::ViewState() = Global::ViewStateRecord{};
    Global::ViewState().FieldLarger = 0.5f;
    Global::ChartScale() = Global::ChartScaleRecord{};
    // Chart coordinates become twips as centre + value * Scale, and 15 twips make a pixel. The
    // frame from -1 to 1 covers 0 to 3000 twips, exactly the 200 pixels of the image that Draw
    // makes, and x = 0.2 falls on 1800 twips, pixel 120.
    Global::ChartScale().Scale = 1500;
    Global::ChartScale().CentreX = 1500;
    Global::ChartScale().CentreY = 1500;
    ToolAC::State().repository = std::make_unique<ToolAC::ACrepository>();
    ToolAC::State().display = &display;
    SiteDate::Date() = ChartDate{1, 1, 2000, 12, 0, 0, 0.0};  // JD 2451545.0
    // Every object at (0.1 * record index, 0), every date moving it by 0.01.
    library_->position = [this](int16_t, int16_t, const double* elements, float h, float, int16_t,
                                         double jd, const ObservingSite*, double, double, double, double, int16_t,
                                         double, const char*, float* ra, float* dec, float* x, float* y,
                                         float* magnitude, double*) -> int16_t {
      // Counting comes before the failure test, so failAt counts from 1 and its default of 0 lets
      // all calls succeed. With failAt = 3 the third call returns -1 and writes none of its
      // outputs.
      ++calls;
      if (failAt > 0 && calls == failAt) return -1;
      *x = static_cast<float>(elements[ToolAC::kM] + (jd - 2451545.0) * 0.01);
      *y = 0;
      *ra = 1, *dec = 0.2f;
      *magnitude = h <= -1000 ? -1000 : 7;
      return 0;
    };
    library_->sun = [](double, const char*, double* ra, double* dec, double* distance) {
      *ra = 0, *dec = 0, *distance = 1;
      return true;
    };
  }
  // Appends a record whose kM element carries the wanted x, which the fake position call reads
  // back. Position display starts switched on, so a trajectory test that wants no icon clears it.
  AcRecord& Add(bool asteroid, float place) {
    auto& repository = *ToolAC::State().repository;
    repository.IncrementTable();
    // Records count from 1, so the count after the increment is the index of the new record.
    AcRecord& r = repository.Table()[repository.Table().Count()];
    r = MakeRecord(asteroid, asteroid ? "Vesta" : "Halley", 4);
    r.elements[ToolAC::kM] = place;
    r.showPosition = 1;
    return r;
  }
  // Paints the layer from the places already in the records. No position is computed for the icons
  // here, so a test either calls ComputeChartPositions first or sets x and y itself.
  QImage Draw() {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The method's own name does not hide the namespace, because a name in front of :: is looked
    // up among namespaces and types, not functions.
    Draw::PictureState state;
    Draw::Picture picture(image, state, 15, 15);
    ToolAC::DrawObjects(picture);
    return image;
  }
  static int Lit(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      // An RGB32 pixel reads back with its top byte at 0xFF, so without the mask black would count
      // as lit too.
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    }
    return n;
  }
  FakeDisplay display;
  int calls = 0;
  int failAt = 0;
};

TEST_F(ChartLayerTest, EmptyTableMakesNoCallAndNoText) {
  ToolAC::ComputeChartPositions();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(display.text.isEmpty());
}

TEST_F(ChartLayerTest, ComputesShownRecordsInUse) {
  AcRecord& deleted = Add(true, 0.1f);
  deleted.inUse = 0;
  // A place far outside the frame is still computed and stored; leaving it out is the drawing's
  // task.
  AcRecord& far = Add(true, 40.0f);
  Add(true, 0.3f).h = -1000;
  ToolAC::ComputeChartPositions();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(deleted.ra, ToolAC::kNoValue);
  EXPECT_EQ(far.x, 40.0f);
  EXPECT_EQ(far.ra, 1.0f);
  // The deleted record keeps its slot, so the third one added is still index 3. Its h of -1000
  // makes the fake return -1000 as magnitude, which must be stored unchanged.
  EXPECT_EQ(ToolAC::Table()[3].magnitude, -1000.0f);
  // The status line is built with 3, although the library was called for two records.
  EXPECT_EQ(display.text, ToolAC::CountLine(3, 0));
}

TEST_F(ChartLayerTest, FailureStopsAtTheFailingRecord) {
  for (int i = 1; i <= 5; ++i) Add(true, 0.1f * i);
  failAt = 3;
  ToolAC::ComputeChartPositions();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(891));
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(573));
  // Exact comparison works because the chart date is 2451545.0: the fake's date term is zero and
  // the float place comes back from double unchanged.
  EXPECT_EQ(ToolAC::Table()[1].x, 0.1f);
  EXPECT_EQ(ToolAC::Table()[2].x, 0.2f);
  EXPECT_EQ(ToolAC::Table()[3].ra, ToolAC::kNoValue);
  EXPECT_EQ(ToolAC::Table()[5].ra, ToolAC::kNoValue);
  EXPECT_EQ(display.text, Messages::Text(580));
  // The busy state has to be released on the failure path as well, or the tool window would go on
  // showing it.
  EXPECT_FALSE(display.busy);
}

TEST_F(ChartLayerTest, IconsAreExclusiveOrAndOnlyInsideTheFrame) {
  AcRecord& inside = Add(true, 0.0f);
  inside.x = 0, inside.y = 0;
  AcRecord& outside = Add(false, 0.0f);
  outside.x = 3, outside.y = 0;
  // Name labels would light pixels of their own and blur what the icon and tail checks measure.
  Param::Int(Param::Solsys_label_names) = 0;
  const QImage once = Draw();
  EXPECT_GT(Lit(once), 0);
  // The asteroid's icon is centred on the chart centre (pixel 100, 100).
  EXPECT_NE(once.pixel(100, 100) & 0xFFFFFF, 0u);
  // Nothing drawn for the comet outside the frame, not even its tail.
  int right = 0;
  // Starting at pixel 120 leaves out the asteroid's icon around pixel 100. The comet at x = 3
  // would sit at pixel 400, beyond the image, so what could show up here is a tail reaching back
  // in.
  for (int y = 0; y < 200; ++y) {
    for (int x = 120; x < 200; ++x) right += (once.pixel(x, y) & 0xFFFFFF) != 0;
  }
  EXPECT_EQ(right, 0);
  // Painting the layer a second time over the first takes it off again.
  QImage twice = once;
  {
    Draw::PictureState state;
    Draw::Picture picture(twice, state, 15, 15);
    ToolAC::DrawObjects(picture);
  }
  EXPECT_EQ(Lit(twice), 0);
}

TEST_F(ChartLayerTest, TrajectoryDates) {
  struct Row {
    const char* what;
    double start, end;
    int16_t steps, unit;
    size_t points;
  };
  // The start date is drawn and the end date is not, except when they coincide. Unit 3 steps in
  // days: 2451545 to 2451550 by 1 gives 5 dates. Unit 2 steps in hours: 7 days * 24 / 12 gives 14.
  const Row rows[] = {
      {"start equal to end: one date", 2451545, 2451545, 1, 3, 1},
      {"end before start: nothing", 2451546, 2451545, 1, 3, 0},
      {"no step count: nothing", 2451545, 2451550, 0, 3, 0},
      {"unknown unit: nothing", 2451545, 2451550, 1, 9, 0},
      {"five days by one", 2451545, 2451550, 1, 3, 5},
      {"a week in hours", 2451545, 2451552, 12, 2, 14},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new repository for each row keeps the trajectories of earlier rows out of the count.
    ToolAC::State().repository = std::make_unique<ToolAC::ACrepository>();
    AcRecord& r = Add(true, 0.0f);
    r.showPosition = 0;
    r.showTrajectory = 1;
    r.trajectoryStart = row.start, r.trajectoryEnd = row.end;
    r.trajectorySteps = row.steps, r.trajectoryUnit = row.unit;
    Draw();
    // The second row expects 0 right after a row that left 1, so a drawing must start the point
    // list anew instead of adding to it.
    EXPECT_EQ(ToolAC::State().trajectoryPoints.size(), row.points);
    EXPECT_EQ(Info::Candidates::AcTrajectoryPoints().size(), row.points);
  }
}

TEST_F(ChartLayerTest, DateLabels) {
  // Every third drawn point of ten, and the last date.
  std::vector<int> labelled;
  // The counter is carried from call to call and starts at -1, which makes the first point due.
  // The last argument tells whether more points follow.
  int counter = -1;
  for (int point = 1; point <= 10; ++point) {
    if (ToolAC::DateLabelDue(counter, 3, point < 10)) labelled.push_back(point);
  }
  EXPECT_EQ(labelled, (std::vector<int>{1, 4, 7, 10}));
  labelled.clear();
  counter = -1;
  for (int point = 1; point <= 4; ++point) {
    if (ToolAC::DateLabelDue(counter, 1, point < 4)) labelled.push_back(point);
  }
  EXPECT_EQ(labelled, (std::vector<int>{1, 2, 3, 4}));
  // Julian days begin at noon, so a fraction of .5 is midnight and needs the date alone, while .0
  // is 12:00 and gets a second line with the time.
  EXPECT_EQ(ToolAC::DateLabelLines(2451544.5), QStringList{QStringLiteral("01/01/2000")});
  EXPECT_EQ(ToolAC::DateLabelLines(2451545.0), (QStringList{QStringLiteral("01/01/2000"), QStringLiteral("12:00:00")}));
}

TEST_F(ChartLayerTest, TrajectoryLeavingTheFrameStillDrawsWhereItIs) {
  AcRecord& r = Add(false, 0.95f);
  r.x = 5;  // the object itself is outside
  r.trajectoryStart = 2451545, r.trajectoryEnd = 2451555, r.trajectorySteps = 1, r.trajectoryUnit = 3;
  r.showTrajectory = 1;
  // Ten daily dates run from 0.95 in steps of 0.01. The sixth rounds to exactly 1.0f, so the frame
  // test has to include its edge to give six points.
  Draw();
  // 0.95 and 0.96 .. 1.00 are inside the frame (|x| <= 1), 1.01 .. 1.04 not.
  EXPECT_EQ(ToolAC::State().trajectoryPoints.size(), 6u);
}

TEST_F(ChartLayerTest, OverflowKeepsAThousandAndWarnsOnceAfterThePaint) {
  Param::Int(Param::Solsys_label_dates) = 0;
  Param::Int(Param::Solsys_label_names) = 0;
  // Unit 0 steps in seconds: 86400 / 144 gives 600 dates for each record, 1200 together. The
  // second record is therefore cut after 400 of its dates.
  for (int k = 0; k < 2; ++k) {
    AcRecord& r = Add(true, 0.0f);
    r.showPosition = 0;
    r.showTrajectory = 1;
    // 600 dates 1/600 day apart: the place moves from 0 to 0.01.
    r.trajectoryStart = 2451545, r.trajectoryEnd = 2451546, r.trajectorySteps = 144, r.trajectoryUnit = 0;
  }
  // Two drawings before the event loop runs, as a paint and a repaint, and
  // the planets' trajectories overflowing in the same drawing.
  Draw();
  Draw::ReportTrajectoryOverflowLater();
  Draw();
  EXPECT_EQ(ToolAC::State().trajectoryPoints.size(), 1000u);
  EXPECT_TRUE(ToolAC::State().trajectoryOverflow);
  // The warning has to wait for the event loop, since a box opened during a paint would run its
  // own loop inside it. The three overflows reported so far must then end in one box.
  EXPECT_TRUE(sink.boxes.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(686));
}

TEST_F(ChartLayerTest, TailPointsAwayFromTheSun) {
  // The tail's angle: from the comet towards the reference point, counted
  // towards the picture's top.
  EXPECT_NEAR(ToolAC::TailAngle(0, 0, 10, 0), 0, 1e-12);
  // Picture y grows downwards, so a point at y = -10 lies above and gives a quarter turn.
  EXPECT_NEAR(ToolAC::TailAngle(0, 0, 0, -10), 3.14159265359 / 2, 1e-12);
  EXPECT_NEAR(ToolAC::TailAngle(0, 0, -10, 0), 3.14159265359, 1e-12);
  // The angle is kept between 0 and a full turn: a point to the lower right gives 7/4 pi, not -1/4
  // pi.
  EXPECT_NEAR(ToolAC::TailAngle(0, 0, 10, 10), 2 * 3.14159265359 - 3.14159265359 / 4, 1e-9);
  // A comet exactly at the Sun's RA with the Sun to the north: the
  // reference point is north of it (up on an unrotated chart).
  Global::ViewState().CentreRA = 1, Global::ViewState().CentreDec = 0;
  const QPointF p = ToolAC::TailReference(1.0, 0.0, 1.0, 0.3);
  EXPECT_NEAR(p.x(), 1500, 1e-3);
  EXPECT_LT(p.y(), 1500);
  // ... so the tail runs downwards from the comet.
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::black);
  Draw::PictureState state;
  {
    Draw::Picture picture(image, state, 15, 15);
    ToolAC::DrawTail(picture, 1500, 1500, p, 1500, 1500);
  }
  // 1500 twips is pixel 100, so the two probes lie 15 pixels below and above the comet.
  EXPECT_EQ(image.pixel(100, 115) & 0xFFFFFF, 0xFF0000u);  // the tail colour, light red
  EXPECT_EQ(image.pixel(100, 85) & 0xFFFFFF, 0u);
}

TEST_F(ChartLayerTest, DrawnAsteroidIsIdentified) {
  AcRecord& r = Add(true, 0.0f);
  r.x = 0.2f, r.y = 0.1f;
  Draw();
  // Drawing is what fills the candidate table, so identification can find only objects that were
  // painted before it is asked.
  ASSERT_EQ(Info::Candidates::AcTable().size(), 1u);
  EXPECT_EQ(Info::Candidates::AcTable()[0].showPosition, 1);
  EXPECT_EQ(Info::Candidates::AcTable()[0].name, QStringLiteral("Vesta"));
  Param::Int(Param::Solsys_ac) = 1;
  ASSERT_EQ(Info::IdentifyObjectAt(Global::PictureX(0.2), Global::PictureY(0.1)), -1);
  EXPECT_EQ(Info::IdentifiedObject().object.kind, 5);
  // The position counts from 0 within the candidate table, whereas the same asteroid is record 1
  // in the repository.
  EXPECT_EQ(Info::IdentifiedObject().object.position, 0);
}

}  // namespace

namespace {

// The layer over the real library and ephemeris: a comet a few days after
// its perihelion with its tail, and an asteroid's trajectory with dates.
TEST_F(ChartLayerTest, ScreenshotOfAThirtyDegreeChart) {
  // Building the object anew discards both fakes that SetUp installed.
  library_.emplace();
  Param::Txt(Param::Catalog_path) = QStringLiteral(KIVRA_SOURCE_DATA_DIR);
  Param::Int(Param::Solsys_planetary_pos) = 1;
  Solsys::LoadEphemerisRange();
  SiteDate::Date() = ChartDate{5, 4, 1997, 0, 0, 0, 0.0};
  // The same instant as the chart date above, 5 April 1997 at 0h; the two have to be changed
  // together.
  const double jd = 2450543.5;
  // C/1995 O1 (Hale-Bopp) of the sample comets, a week after perihelion.
  ToolAC::ElementStore store;
  // The store borrows the repository, which State still owns.
  store.repository = ToolAC::State().repository.get();
  store.database = Path("helvo.ac");
  ASSERT_EQ(ToolAC::ImportKivra(0, QStringLiteral(KIVRA_SOURCE_DATA_DIR "/Exemple_cometes.kivra"), store), 1);
  AcRecord& comet = ToolAC::Table()[1];
  ASSERT_TRUE(ToolAC::NameText(comet).startsWith(QStringLiteral("C/1995 O1 (Hale-Bopp)")));
  comet.showPosition = 1;
  // An asteroid on a shorter orbit through the same region.
  AcRecord& asteroid = Add(true, 0);
  std::strcpy(asteroid.name, "Test asteroid");
  // The semi-major axis follows from a perihelion distance of 0.95 and an eccentricity of 0.85:
  // 0.95 / 0.15 = 6.33. The daily motion is then 0.9856 / 6.33^1.5, about 0.062 degrees, and the
  // mean anomaly 6.5 days after perihelion about 0.40 degrees.
  const double a = 0.95 / (1 - 0.85);
  const double n = 0.9856076686 / std::pow(a, 1.5);
  const double asteroidElements[9] = {n * (2450540.5 - 2450534.0), a, 0, 0.85, 128.0, 285.0, 86.0, 0, 2450540.5};
  std::copy(asteroidElements, asteroidElements + 9, asteroid.elements);
  asteroid.h = 12.0f, asteroid.g = 0.15f;
  asteroid.showTrajectory = 1;
  asteroid.trajectoryStart = jd - 6, asteroid.trajectoryEnd = jd + 6;
  asteroid.trajectorySteps = 1, asteroid.trajectoryUnit = 3;

  double sunRa = 0, sunDec = 0, sunDistance = 1;
  const QByteArray path = QFile::encodeName(Solsys::EphemerisPath());
  ASSERT_TRUE(ToolAC::CurrentLibraryHost().Sun(jd, path.constData(), &sunRa, &sunDec, &sunDistance));
  Solsys::SolarSystemBodies().RA[0] = sunRa;
  Solsys::SolarSystemBodies().Dec[0] = sunDec;
  Solsys::SolarSystemBodies().SunDistance = sunDistance;
  constexpr double kDegree = 3.14159265358979 / 180;
  auto& view = Global::ViewState();
  view.FieldWidth = view.FieldLarger = static_cast<float>(30 * kDegree);
  view.FieldHeight = static_cast<float>(20 * kDegree);
  // Chart coordinates are scaled to the half width, so the half height is 20 / 30. At 300 pixels
  // per unit that makes 200 pixels, half the image's height.
  view.HalfWidth = 1, view.HalfHeight = 20.0f / 30.0f;
  // Two passes are needed: the first finds where the comet is, and after the view is centred there
  // the second projects it again, to x = 0.
  ToolAC::ComputeChartPositions();
  ASSERT_GT(comet.ra, -1000);
  view.CentreRA = comet.ra, view.CentreDec = comet.dec;
  ToolAC::ComputeChartPositions();
  EXPECT_NEAR(comet.x, 0, 1e-4);

  Global::ChartScale().Scale = 300 * 15;
  Global::ChartScale().CentreX = 300 * 15;
  Global::ChartScale().CentreY = 200 * 15;
  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 48));
  Draw::PictureState state;
  {
    Draw::Picture picture(image, state, 15, 15);
    ToolAC::DrawObjects(picture);
  }
  EXPECT_GE(ToolAC::State().trajectoryPoints.size(), 10u);
  // The tail leaves the comet on the side away from the Sun: alone on the
  // chart, the red pixels around the comet lie opposite the Sun's direction.
  asteroid.showPosition = asteroid.showTrajectory = 0;
  Param::Int(Param::Solsys_label_names) = 0;
  QImage alone(600, 400, QImage::Format_RGB32);
  alone.fill(Qt::black);
  {
    Draw::PictureState aloneState;
    Draw::Picture picture(alone, aloneState, 15, 15);
    ToolAC::DrawObjects(picture);
  }
  double u = 0, v = 0;
  // The comet is at the centre of the view, so the Sun's projected place (u, v) is also its
  // direction from the comet.
  Equa2XY(sunRa, sunDec, view.CentreRA, view.CentreDec, view.FieldLarger, view.Rotation, view.Mirror, &u, &v);
  double sx = 0, sy = 0;
  int red = 0;
  for (int y = 170; y < 230; ++y) {
    for (int x = 270; x < 330; ++x) {
      if ((alone.pixel(x, y) & 0xFFFFFF) == 0xFF0000u) {
        // 200 - y turns the picture's downward y into the chart's upward one, so both vectors use
        // the same axes. The sum of the offsets points along the tail, and a negative product with
        // the Sun's direction means the tail lies on the far side.
        sx += x - 300, sy += 200 - y;
        ++red;
      }
    }
  }
  ASSERT_GT(red, 5);
  EXPECT_LT(sx * u + sy * v, 0);
  // QImage::save does not create missing folders.
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  EXPECT_TRUE(image.save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/asteroid_comet_chart.png")));
}

}  // namespace
