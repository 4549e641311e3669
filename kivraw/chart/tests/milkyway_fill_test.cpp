// The Milky Way fill of the real outline at wide fields, checked against the
// band's place on the sky: points near the galactic equator lie in the fill,
// points far from it do not.
#include <QDir>
#include <cmath>

#include "ChartTestSupport.h"
#include "SkyScenes.h"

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

class MilkyWayFillTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    data_ = skyscenes::DataFolder();
    if (!skyscenes::HasSkyData(data_)) GTEST_SKIP() << "no sky data in " << data_.toStdString();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors = Tables::DefaultChartColors;
  }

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
    Int(Ra_h) = static_cast<int16_t>(v.raH), Int(Ra_m) = static_cast<int16_t>(v.raM), Int(Ra_s) = 0;
    Int(De_d) = static_cast<int16_t>(v.south ? -v.decD : v.decD), Int(De_m) = 0, Int(De_s) = 0;
    Int(De_negzero) = 0;
    Int(Field_x_d) = Int(Field_y_d) = static_cast<int16_t>(v.field);
    Int(Field_x_m) = Int(Field_x_s) = Int(Field_y_m) = Int(Field_y_s) = 0;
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
  QString data_;
};

TEST_F(MilkyWayFillTest, TheFillCoversTheBandAndNothingFarFromIt) {
  for (const WideView& v : kViews) {
    SCOPED_TRACE(v.name);
    const QImage image = Draw(v);
    const QRgb fill = Draw::Colour(Tables::ChartColors[39]).rgb() & 0xFFFFFF;
    const auto& vs = Global::ViewState;
    const auto& cs = Global::ChartScale;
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
