// The large outlines of the shipped data: the Milky Way fill at wide fields,
// checked against the band's place on the sky (points near the galactic
// equator lie in the fill, points far from it do not), and the named
// extended objects placed and drawn.
#include <QDir>
#include <algorithm>
#include <cmath>

#include "SkyDataTest.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// Galactic latitude of a J2000 position (degrees), from the north galactic
// pole at RA 192.85948, Dec +27.12825 (J2000; Hipparcos catalogue, ESA 1997,
// vol. 1, sec. 1.5.3).
double GalacticLatitude(double raDeg, double decDeg) {
  const double rp = 192.85948 * kDegree, dp = 27.12825 * kDegree;
  const double ra = raDeg * kDegree, dec = decDeg * kDegree;
  return std::asin(std::sin(dec) * std::sin(dp) + std::cos(dec) * std::cos(dp) * std::cos(ra - rp)) / kDegree;
}

struct WideView {
  const char* name;
  int raH, raM, decD;
  bool south;
  int field;  // degrees, square
};
const WideView kViews[] = {
    {"first chart, 0h +45 at 120 degrees", 0, 0, 45, false, 120},
    {"Orion at 120 degrees", 5, 35, 5, true, 120},
    {"Orion at 160 degrees", 5, 35, 5, true, 160},
    {"Sagittarius at 150 degrees", 18, 0, 25, true, 150},
    {"Cygnus at 180 degrees", 20, 30, 40, false, 180},
    {"the south pole at 200 degrees", 0, 0, 90, true, 200},
};

// What the fill covers: of the points near the galactic equator and of
// those far from it, how many there are in the picture and how many filled.
struct FillCounts {
  int band = 0, bandFilled = 0, far = 0, farFilled = 0;
};

class MilkyWayFillTest : public skyscenes::SkyDataTest {
 protected:

  // The view drawn with the Milky Way filled and nothing else on it, in a
  // picture of `drawn` pixels, its lists computed for a picture of
  // `computedFor` pixels (the main window's chart before a resize).
  QImage Draw(const WideView& v, QSize computedFor = QSize(kW, kH), QSize drawn = QSize(kW, kH)) {
    using namespace Param;
    Txt(Catalog_path) = data_;
    for (IntegerSetting s : {Display_stars, Display_deepsky, Grid_displayed, Constellation_displayed,
                             Constellation_names_displayed, Constellation_boundaries_displayed, Display_horizon,
                             Solsys_display, Solsys_ecliptic, Meridian_displayed, Stars_label_names,
                             Deepsky_label_names, Bcm_active})
      Int(s) = 0;
    Int(Map_field) = 1;
    Int(Milkyway_displayed) = 1;
    Int(Milkyway_filled) = 1;
    skyscenes::SetFieldView(v.raH, v.raM, 0, v.decD, 0, 0, v.south, v.field);
    View::ApplyViewSettings();
    Global::ResetFieldHistory();
    const auto scale = [](QSize s) {
      Global::ComputeChartScale(s.width() * Tables::TwipsPerPixel.x, s.height() * Tables::TwipsPerPixel.y);
    };
    scale(computedFor);
    Global::ComputeChartObjects();
    scale(drawn);
    Global::CoverChartScale();
    Draw::PictureState state;
    QImage image = skyscenes::Draw(drawn.width(), drawn.height(), state);
    image.save(QStringLiteral(KIVRA_BUILD_DIR "/milkyway_%1_%2_%3_%4x%5.png")
                   .arg(v.raH)
                   .arg(v.decD)
                   .arg(v.field)
                   .arg(drawn.width())
                   .arg(drawn.height()));
    return image;
  }

  // The fill of the picture just drawn, at points of a 2 degree grid.
  static FillCounts Count(const QImage& image) {
    const QRgb fill = Draw::Colour(Tables::ChartColors()[39]).rgb() & 0xFFFFFF;
    const auto& vs = Global::ViewState();
    const auto& cs = Global::ChartScale();
    FillCounts n;
    for (int dec = -88; dec <= 88; dec += 2) {
      for (int ra = 0; ra < 360; ra += 2) {
        double x = 0, y = 0;
        Equa2XY(ra * kDegree, dec * kDegree, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x,
                &y);
        const int px = static_cast<int>(std::lround(Global::PictureX(x) / Tables::TwipsPerPixel.x));
        const int py = static_cast<int>(std::lround(Global::PictureY(y) / Tables::TwipsPerPixel.y));
        // Inside the frame, away from its edges and from the outline's line.
        const int left = std::max(0, static_cast<int>((cs.CentreX - cs.HalfWidth) / Tables::TwipsPerPixel.x)) + 4;
        const int top = std::max(0, static_cast<int>((cs.CentreY - cs.HalfHeight) / Tables::TwipsPerPixel.y)) + 4;
        if (px < left || py < top || px >= image.width() - left || py >= image.height() - top) continue;
        const bool filled = (image.pixel(px, py) & 0xFFFFFF) == fill;
        const double b = std::fabs(GalacticLatitude(ra, dec));
        if (b <= 2) {
          ++n.band;
          n.bandFilled += filled;
        } else if (b >= 30) {
          ++n.far;
          n.farFilled += filled;
        }
      }
    }
    return n;
  }

  static constexpr int kW = 800, kH = 800;
};

TEST_F(MilkyWayFillTest, TheFillCoversTheBandAndNothingFarFromIt) {
  // A square picture; one taller than wide (a portrait main window), where
  // the picture reaches above and below the field's frame; and the whole
  // field visible, its frame inside a margin all round (the fill is held to
  // the frame there too).
  struct Shape {
    const char* name;
    QSize size;
    int16_t fullFieldVisible;
  };
  const Shape kShapes[] = {
      {"square", {kW, kH}, 0},
      {"taller than wide", {640, 880}, 0},
      {"taller than wide, the whole field visible", {640, 880}, 1},
  };
  for (const Shape& shape : kShapes) {
    Param::Int(Param::FullFieldVisible) = shape.fullFieldVisible;
    for (const WideView& v : kViews) {
      SCOPED_TRACE(v.name);
      SCOPED_TRACE(shape.name);
      const FillCounts n = Count(Draw(v, shape.size, shape.size));
      ASSERT_GT(n.band, 20);
      ASSERT_GT(n.far, 100);
      // The band has dark rifts and holes; most of its middle is filled.
      EXPECT_GT(n.bandFilled, n.band * 6 / 10) << n.bandFilled << " of " << n.band;
      // Nothing 30 degrees or more from the galactic equator is filled.
      EXPECT_LT(n.farFilled, n.far / 100 + 1) << n.farFilled << " of " << n.far;
    }
  }
}

// The main window resized keeps its view: its lists were computed for the
// picture before. Made relatively taller, the picture shows more of the
// field than the Milky Way's outline was kept for; the fill must still stay
// in the band, not run out over the sky through the outline's cut ends.
TEST_F(MilkyWayFillTest, TheFillStaysInTheBandAfterTheChartIsResized) {
  struct Resize {
    const char* name;
    WideView view;
    QSize before, after;
  };
  const Resize kResizes[] = {
      {"first chart, wide to square", kViews[0], {960, 540}, {800, 800}},
      {"first chart, wide to less wide", kViews[0], {1200, 600}, {960, 720}},
      {"Cygnus, wide to nearly square", kViews[4], {1000, 500}, {900, 800}},
      {"Orion, square to wide", kViews[1], {800, 800}, {1200, 600}},
      {"Cygnus, wide to taller than wide", kViews[4], {1000, 500}, {700, 900}},
      {"first chart, square to taller than wide", kViews[0], {800, 800}, {640, 880}},
      {"Orion, taller than wide to wide", kViews[2], {700, 900}, {1200, 600}},
  };
  for (const Resize& r : kResizes) {
    SCOPED_TRACE(r.name);
    const FillCounts n = Count(Draw(r.view, r.before, r.after));
    ASSERT_GT(n.far, 100);
    EXPECT_GT(n.bandFilled, n.band * 6 / 10) << n.bandFilled << " of " << n.band;
    EXPECT_LT(n.farFilled, n.far / 100 + 1) << n.farFilled << " of " << n.far;
  }
}

}  // namespace

namespace {

// The named extended objects of the shipped outline file are placed, and the
// Large Magellanic Cloud's outline is drawn where the sky has it.
TEST_F(MilkyWayFillTest, TheLargeMagellanicCloudIsDrawnAtItsPlace) {
  using namespace Param;
  Txt(Catalog_path) = data_;
  Int(Map_field) = 1;
  Int(Display_deepsky) = 1;
  Int(Deepsky_database) = 11;
  Int(Deepsky_extobj) = 1;
  Int(Milkyway_displayed) = 0;
  // RA 5h23m, Dec -69d45' (SIMBAD, the LMC's centre), a 25 degree field.
  skyscenes::SetFieldView(5, 23, 0, 69, 45, 0, true, 25);
  View::ApplyViewSettings();
  Global::ResetFieldHistory();
  Global::ComputeChartObjects();
  constexpr int kSide = 600;
  Global::ComputeChartScale(kSide * Tables::TwipsPerPixel.x, kSide * Tables::TwipsPerPixel.y);
  ExtObj::LoadExtendedObjectPositions();
  ExtObj::LoadExtendedObjectNames();
  const auto& eo = ExtObj::ExtendedObjects();
  for (int i = 0; i < ExtObj::kNamedObjectCount; ++i) {
    const QString& name = eo.ShortNames[static_cast<size_t>(i)];
    if (!eo.OutlinedObjectNames.contains(name)) continue;
    EXPECT_GT(eo.LabelRA[static_cast<size_t>(i)], ExtObj::kNoLabelPoint) << name.toStdString() << " has no place";
  }
  // The chart with and without the outlines: they differ around the
  // centre, where the outline of the Cloud's bar (about 4 by 2 degrees,
  // some 90 by 50 pixels here) is drawn and hatched.
  const auto draw = [&](int16_t outlines) {
    Int(Deepsky_extobj) = outlines;
    Draw::PictureState state;
    return skyscenes::Draw(kSide, kSide, state);
  };
  const QImage with = draw(1), without = draw(0);
  with.save(QStringLiteral(KIVRA_BUILD_DIR "/lmc_25.png"));
  int centre = 0, elsewhere = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      const bool near = std::abs(x - kSide / 2) < kSide / 8 && std::abs(y - kSide / 2) < kSide / 8;
      ++(near ? centre : elsewhere);
    }
  }
  EXPECT_GT(centre, 100);
  EXPECT_LT(elsewhere, centre);
  EXPECT_TRUE(sink.boxes.empty());
}

}  // namespace
