// The horizon: its line, the ground below it found by sampling, the marks
// toward the ground and the eight compass points.
#include <cmath>

#include "chart/ChartOverlays.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/DrawLayers.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/graphics/SurfaceFill.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"

namespace Draw {

namespace {
constexpr double kQuarterPi = 0.7853981633975;
// One arc minute below the horizon: probes closer to it start no fill, so the
// fill never leaks through a gap of the line at the horizon itself.
constexpr double kBelowHorizon = -0.000290888;
constexpr int32_t kGrey = 128 + 256 * 128 + 65536 * 128;  // NamedColors entry 12

}  // namespace

int32_t GroundColour(int32_t skyColour) {
  // The picture is a true-colour image: the nearest colour is the colour.
  const int32_t ground = Tables::ChartColors()[1];
  return (skyColour == 0 && ground == 0) ? kGrey : ground;
}

void DrawHorizonAndGround(Picture& picture, int32_t skyColour) {
  const ChartStyle style = BuildChartStyle();
  const Canvas& c = picture.canvas();
  DrawHorizonLine(c, style, 0);

  const auto& vs = Global::ViewState();
  const auto& cs = Global::ChartScale();
  double azimuth = 0;
  for (int i = 0; i < 8; ++i) {
    double ra = 0, dec = 0, x = 0, y = 0;
    PlaceOfDate::J2000OfChartHorizontal(azimuth, 0, ra, dec);
    Equa2XY(ra, dec, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &x, &y);
    azimuth += kQuarterPi;
    if (!(std::fabs(x) <= vs.HalfWidth && std::fabs(y) <= vs.HalfHeight)) continue;
    const float w = picture.TextWidth(Tables::CompassPointNames()[static_cast<size_t>(i)]);
    const float X = static_cast<float>(x * cs.Scale + cs.CentreX - w / 2);
    const float Y = static_cast<float>(cs.CentreY - y * cs.Scale);
    if (X >= 0 && X <= picture.Width() && Y >= 0 && Y <= picture.Height()) {
      CardinalPointPositions()[static_cast<size_t>(i)] = CardinalPoint{X, Y, -1};
    }
  }

  const int32_t ground = GroundColour(skyColour);
  const QRgb groundRgb = Tables::ToQColor(ground).rgb();
  const QRgb skyRgb = Tables::ToQColor(skyColour).rgb();
  ObjectCoordinates probe{};
  probe.rotation = vs.Rotation;
  probe.mirror = vs.Mirror;
  for (float X = 0; X < picture.Width(); X += picture.Width() / 20) {
    for (float Y = 0; Y < picture.Height(); Y += picture.Height() / 20) {
      // The library's ComputeObjectCoordinates is the exact inverse of
      // Equa2XY: the probe's own chart-plane point.
      probe.x = (X - cs.CentreX) / cs.Scale;
      probe.y = (cs.CentreY - Y) / cs.Scale;
      ComputeObjectCoordinates(&probe);
      double az = 0, h = 0;
      PlaceOfDate::ChartHorizontalOfJ2000(probe.ra, probe.dec, az, h);
      if (!(h < kBelowHorizon)) continue;
      const QPoint px(picture.Px(X), picture.Py(Y));
      if (!c.image->rect().contains(px)) continue;
      if ((c.image->pixel(px) & 0xFFFFFF) == (groundRgb & 0xFFFFFF)) continue;
      picture.state().fillStyle = 0;
      picture.state().fillColor = ground;
      platform::graphics::FloodFillSurface(*c.image, px, skyRgb, groundRgb, platform::graphics::FillPattern::Solid);
    }
  }
  DrawHorizonLine(c, style, -1);
}

void DrawCompassPointLabels(Picture& picture) {
  bool any = false;
  for (const auto& p : CardinalPointPositions()) any = any || p.shown == -1;
  if (!any) return;
  auto& st = picture.state();
  st.fillColor = Tables::ChartColors()[9];
  st.fillStyle = 0;
  st.drawStyle = 0;
  picture.SetFont(Param::Txt(Param::Font_cardinal_name), Param::Sng(Param::Font_cardinal_size),
                  Param::Int(Param::Font_cardinal_bold) == 1, Param::Int(Param::Font_cardinal_italic) == 1);
  st.foreColor = Tables::ChartColors()[23];
  for (size_t i = 0; i < CardinalPointPositions().size(); ++i) {
    const CardinalPoint& p = CardinalPointPositions()[i];
    if (p.shown != -1) continue;
    const QString& name = Tables::CompassPointNames()[i];
    const float w = picture.TextWidth(name), h = picture.TextHeight(name);
    picture.Box(p.x - 50, p.y, p.x + w + 25, p.y + h - 25, Tables::ChartColors()[23]);
    picture.Print(p.x, p.y, name);
  }
}

}  // namespace Draw
