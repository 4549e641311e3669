// The large outlines of the shipped data: the Milky Way fill at wide fields,
// checked against the band's place on the sky (points near the galactic
// equator lie in the fill, points far from it do not), and the named
// extended objects placed and drawn.
#include <QDir>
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

class MilkyWayFillTest : public skyscenes::SkyDataTest {
 protected:

  // The view drawn with the Milky Way filled and nothing else on it.
  QImage Draw(const WideView& v) {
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
    Global::ComputeChartObjects();
    Global::ComputeChartScale(kW * Tables::TwipsPerPixel.x, kH * Tables::TwipsPerPixel.y);
    Draw::PictureState state;
    QImage image = skyscenes::Draw(kW, kH, state);
    image.save(QStringLiteral(KIVRA_BUILD_DIR "/milkyway_%1_%2_%3.png").arg(v.raH).arg(v.decD).arg(v.field));
    return image;
  }

  static constexpr int kW = 800, kH = 800;
};

TEST_F(MilkyWayFillTest, TheFillCoversTheBandAndNothingFarFromIt) {
  for (const WideView& v : kViews) {
    SCOPED_TRACE(v.name);
    const QImage image = Draw(v);
    const QRgb fill = Draw::Colour(Tables::ChartColors()[39]).rgb() & 0xFFFFFF;
    const auto& vs = Global::ViewState();
    const auto& cs = Global::ChartScale();
    int band = 0, bandFilled = 0, far = 0, farFilled = 0;
    for (int dec = -88; dec <= 88; dec += 2) {
      for (int ra = 0; ra < 360; ra += 2) {
        double x = 0, y = 0;
        Equa2XY(ra * kDegree, dec * kDegree, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x,
                &y);
        const int px = static_cast<int>(std::lround(Global::PictureX(x) / Tables::TwipsPerPixel.x));
        const int py = static_cast<int>(std::lround(Global::PictureY(y) / Tables::TwipsPerPixel.y));
        // Inside the frame, away from its edges and from the outline's line.
        const int left = static_cast<int>((cs.CentreX - cs.HalfWidth) / Tables::TwipsPerPixel.x) + 4;
        const int top = static_cast<int>((cs.CentreY - cs.HalfHeight) / Tables::TwipsPerPixel.y) + 4;
        if (px < left || py < top || px >= kW - left || py >= kH - top) continue;
        const bool filled = (image.pixel(px, py) & 0xFFFFFF) == fill;
        const double b = std::fabs(GalacticLatitude(ra, dec));
        if (b <= 2) {
          ++band;
          bandFilled += filled;
        } else if (b >= 30) {
          ++far;
          farFilled += filled;
        }
      }
    }
    ASSERT_GT(band, 20);
    ASSERT_GT(far, 100);
    // The band has dark rifts and holes; most of its middle is filled.
    EXPECT_GT(bandFilled, band * 6 / 10) << bandFilled << " of " << band;
    // Nothing 30 degrees or more from the galactic equator is filled.
    EXPECT_LT(farFilled, far / 100 + 1) << farFilled << " of " << far;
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
