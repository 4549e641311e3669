/*
 * Paints one sky chart by running a fixed sequence of guarded layers over a Picture, from the sky
 * background through grid, deep-sky objects and stars to labels, frame mask and legends. DrawChart
 * first works out the values that several layers share, such as the sky colour, the star size
 * shift, the field class and the style, and hands them to layer functions here and in other
 * modules. Layers also pass things on through the picture's drawing state and through module state
 * such as the grid labels and compass points, so their order matters. The Sun and Moon positions
 * behind the background colour come from a replaceable source.
 */
#include "chart/DrawChart.h"

#include <QTime>
#include <cmath>
#include <exception>
#include <vector>

#include "chart/ChartLists.h"
#include "chart/ChartOverlays.h"
#include "chart/ChartStyle.h"
#include "chart/ChartTables.h"
#include "chart/DrawLayers.h"
#include "chart/DrawMessages.h"
#include "chart/DrawSkyEphemeris.h"
#include "chart/DrawUtil.h"
#include "chart/Labels.h"
#include "chart/ModuleLayers.h"
#include "chart/Synthetic.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace Draw {

namespace {

using Util::kPi;

// Not owned: whoever sets the list must keep it alive until nullptr is set again. While it is null
// no layer names are recorded.
QStringList* g_trace = nullptr;

// The library's ephemeris unless a test or another module gives its own.
SolarPositionsFn& SolarSource() {
  static SolarPositionsFn fn = LibrarySolarPositions;
  return fn;
}

using Param::Int;

// Table colours hold red in the lowest byte and blue in the third, the reverse of QRgb. So
// 0x0000FF becomes opaque red, and whatever the top byte holds is dropped.
QRgb Qrgb(int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Runs one layer; a failure is kept (the first one only) and the drawing
// goes on with the next layer.
template <typename Fn>
void Layer(const char* name, DrawReport& report, Fn&& fn) {
  // The name is recorded before the layer runs, so a layer that throws still appears in the trace.
  if (g_trace) g_trace->append(QString::fromLatin1(name));
  try {
    fn();
  } catch (const std::exception& e) {
    if (report.failedLayer.isEmpty()) {
      report.failedLayer = QString::fromLatin1(name);
      report.what = QString::fromLocal8Bit(e.what());
    }
  } catch (...) {
    // An exception of another type carries no text, so `what` stays empty. Test failedLayer, not
    // `what`, to learn whether something failed.
    if (report.failedLayer.isEmpty()) report.failedLayer = QString::fromLatin1(name);
  }
}

// Grey star profile of standard deviation `sigma` px on a `size` px square:
// classes 1..13 share one faint picture of peak `faintPeak`; from class 14
// on the peak and the width grow until the core saturates and class 25
// covers nearly the whole picture.
QImage GreyStar(int size, double sigma, int faintPeak, int sizeClass) {
  QImage image(size, size, QImage::Format_RGB32);
  double peak = faintPeak;
  double s = sigma;
  if (sizeClass > 13) {
    // Each class above 13 multiplies the peak by 1.8 and adds 22 % of sigma to the width. With
    // peak 78 and sigma 1.5, class 14 gets a peak of 140.4 and a width of 1.83 px, class 15 a peak
    // of about 252.7, and class 16 about 455, the first one to pass 255.
    const int step = sizeClass - 13;
    peak = faintPeak * std::pow(1.8, step);
    s = sigma * (1.0 + 0.22 * step);
  }
  // For an odd size the centre falls on a whole pixel (27 gives 13), which keeps the profile
  // symmetric about the star's position.
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const double r2 = (x - c) * (x - c) + (y - c) * (y - c);
      // The cap flattens the core of a bright star to white. Without it qRgb would keep only the
      // low eight bits, and the centre would wrap round to arbitrary greys.
      const int v = std::min(255, static_cast<int>(peak * std::exp(-r2 / (2 * s * s))));
      line[x] = qRgb(v, v, v);
    }
  }
  return image;
}

// The stars layer: discs or star pictures and their labels.
void DrawStars(Picture& picture, int16_t sizeShift) {
  auto& st = picture.state();
  st.fillStyle = 0;
  st.drawStyle = 0;
  const int32_t defaultStar = Tables::ChartColors()[12];
  const int32_t nonStellar = Tables::ChartColors()[13];
  const int16_t database = Int(Param::Star_database);
  const bool colouredSao = Int(Param::Colored_SAO_stars) == 1;
  // The SAO branch in the loop sets no fill colour when SAO colours are off, so those stars rely
  // on a colour chosen before the loop starts.
  if (!colouredSao || database == 2 || database == 3 || database == 4 || database == 12 || database == 15) {
    st.fillColor = defaultStar;
  }
  int16_t colourClass = 5;
  const bool labels = Int(Param::Stars_label_names) == 1;
  int16_t labelLimit = 25;
  if (labels) {
    picture.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
                    Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
    labelLimit = Info::StarLabelLimit(picture.Width(), picture.Height());
  }
  const float w = picture.Width();
  const float h = picture.Height();
  const float tpx = picture.Tpx();
  const float tpy = picture.Tpy();
  const float field = Global::ViewState().FieldLarger;
  // Star pictures replace the plain discs when SynthDisplay is on and the field passes. The field
  // is tested only if SynthField is 1; with any other value every field qualifies.
  const bool synthetic =
      Int(Param::SynthDisplay) == 1 &&
      (Int(Param::SynthField) != 1 || DrawUtil::SyntheticFieldAllows(Int(Param::SynthFieldVal), field));
  const auto& list = Global::ChartObjectList();
  // The smaller of the stated count and the real length is used, so a count larger than the vector
  // cannot index past its end.
  const int count = std::min<int>(list.count, static_cast<int>(list.items.size()));
  for (int i = 0; i < count; ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    const float x = Global::PictureX(o.x);
    const float y = Global::PictureY(o.y);
    // Kind 0 is a star. DrawDeepSkyObjects walks the same list and skips exactly this kind, so the
    // two passes share the list without drawing an object twice.
    if (o.kind != 0) continue;
    // Written as a negated "inside" test so that a NaN coordinate is skipped too; comparing for
    // "outside" would let it through.
    if (!(x >= 0 && x <= w && y >= 0 && y <= h)) continue;
    int32_t outline = 0;
    const auto byColourClass = [&] {
      // Colour classes index the ten entries of the star colour table.
      const int16_t cc = std::clamp<int16_t>(o.size2, 0, 9);
      st.fillColor = Tables::StarColorTable()[static_cast<size_t>(cc)];
      colourClass = cc;
    };
    // Objects of source 14 are coloured by their class before the database is looked at, whatever
    // the colour setting says. After them the SAO rule applies, both for database 1 and when the
    // SAO fallback is active (-1) under another database.
    if (o.source == 14) {
      byColourClass();
    } else if (database == 1 || Global::SaoFallback() == -1) {
      if (colouredSao) byColourClass();
    } else if (database == 2) {
      // In this database size2 is not a colour class but a flag: 1 selects the non-stellar colour,
      // any other value the default star colour.
      st.fillColor = o.size2 == 1 ? nonStellar : defaultStar;
      colourClass = 5;
    } else if (database == 4) {
      if (o.code == 1) {
        st.fillColor = Tables::NamedColors()[20];
        colourClass = 2;
      } else if (o.code == 2) {
        st.fillColor = Tables::NamedColors()[27];
        colourClass = 3;
      } else {
        st.fillColor = defaultStar;
        colourClass = 5;
      }
    } else {
      st.fillColor = defaultStar;
      colourClass = 5;
      if (database == 15 && o.positionAngle < 0) outline = Tables::NamedColors()[24];
    }
    // The sum is limited to 1..25 because it indexes the disc radii and the star pictures, and
    // entry 0 of the grey pictures is never made. Size 23 with a shift of 4 gives 25, and size 2
    // with a shift of -3 gives 1.
    const int16_t sizeClass = static_cast<int16_t>(std::clamp(o.size1 + sizeShift, 1, 25));
    if (!synthetic) {
      st.drawStyle = 0;
      picture.Circle(x, y, Tables::StarDiscRadius()[static_cast<size_t>(sizeClass)], outline);
    } else {
      const int16_t g = Int(Param::SynthGaussian);
      const bool grey = Int(Param::SynthColor) == 0 || Synthetic::ColouredFallback();
      if (!grey) {
        // A null result means there is no coloured picture for this combination, and the star is
        // then left undrawn.
        if (const QImage* star = Synthetic::ColouredStarPicture(g, sizeClass, colourClass)) {
          picture.PaintPicture(*star, x - star->width() * tpx / 2, y - star->height() * tpy / 2, RasterOp::Paint);
        }
      } else if (g >= 0 && g <= 2) {
        // A width setting outside 0..2 draws no star picture at all, although GreyStarPictures
        // itself would clamp the index. The picture size is in pixels and the position in twips,
        // hence the factor tpx: at 15 twips per pixel a 27 px picture is moved left by 202.5 twips
        // to centre it.
        const QImage& star = GreyStarPictures(g)[static_cast<size_t>(sizeClass)];
        picture.PaintPicture(star, x - star.width() * tpx / 2, y - star.height() * tpy / 2, RasterOp::Paint);
      }
    }
    // The limit is compared with the listed size, not with the shifted class, so changing the size
    // shift does not change which stars are labelled.
    if (labels && o.size1 >= labelLimit) {
      st.foreColor = Tables::ChartColors()[33];
      picture.Print(x + 12 * tpx, y - 5 * tpy, Info::ObjectLabelText(o));
    }
  }
}

void DrawReferencePoints(Picture& picture) {
  struct Ref {
    double ra, dec;
    QString name;
  };
  std::vector<Ref> refs;
  if (const auto& visitRefs = ModuleLayers().forEachReferenceStar) {
    // The lambda writes to a local vector through a reference, so the visitor must make its calls
    // before it returns and must not keep the function.
    visitRefs([&](double ra, double dec, const QString& name) { refs.push_back({ra, dec, name}); });
  }
  // Without reference stars nothing is marked, not even the solar-system bodies below.
  if (refs.empty()) return;
  picture.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size), false, false);
  picture.state().drawStyle = 0;
  picture.state().fillStyle = 1;
  if (Int(Param::Solsys_display) == 1) {
    for (int body : {1, 2, 3, 4, 5, 9}) {
      double ra = 0, dec = 0;
      QString name;
      if (Solsys::BodyPosition(body, ra, dec, name)) DrawReferenceMarker(picture.canvas(), ra, dec, name);
    }
  }
  for (const Ref& r : refs) DrawReferenceMarker(picture.canvas(), r.ra, r.dec, r.name);
}

// Blackens everything outside the chart frame. It has to run after the layers that may draw across
// the frame, and before the map icon and the legends, which sit at the picture's top edge where
// the mask would cover them.
void DrawMaskAndBorder(Picture& picture) {
  const auto& cs = Global::ChartScale();
  const float W = picture.Width();
  const float H = picture.Height();
  // On a chart wider than the aspect limit the visible half height shrinks unless the full field
  // is shown: a HalfHeight of 4000 with an Aspect of 1.6 leaves 2500.
  const float v = (cs.Aspect <= 1 || Int(Param::FullFieldVisible) == 1) ? cs.HalfHeight : cs.HalfHeight / cs.Aspect;
  picture.state().drawStyle = 0;
  const float left = cs.CentreX - cs.HalfWidth, right = cs.CentreX + cs.HalfWidth;
  const float top = cs.CentreY - v, bottom = cs.CentreY + v;
  // Each strip is painted only if it has a positive extent; a frame that reaches or passes the
  // picture edge leaves no margin there. The strips overlap in the corners, which does no harm
  // because they share one colour.
  if (top > 0) picture.BoxFilled(0, 0, W, top, 0);
  if (W - right > 0) picture.BoxFilled(right, 0, W, H, 0);
  if (H - bottom > 0) picture.BoxFilled(0, bottom, W, H, 0);
  if (left > 0) picture.BoxFilled(0, 0, left, H, 0);
  if (Int(Param::Field_border) == 1) {
    picture.state().fillStyle = 1;
    picture.Box(left, bottom, right, top, Tables::ChartColors()[7]);
  }
}

QImage MapIcon(bool field) {
  // 32 x 32 pixel icons; XOR-painted, so black leaves the chart unchanged.
  QImage icon(32, 32, QImage::Format_RGB32);
  icon.fill(Qt::black);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(128, 128, 128));
  if (field) {
    p.drawEllipse(QPoint(15, 15), 12, 12);
    p.drawText(QRect(0, 0, 32, 8), Qt::AlignHCenter | Qt::AlignTop, QString());
  } else {
    p.drawLine(2, 26, 29, 26);
  }
  return icon;
}

// Has two forms. With Map_field set, a line in a small circle points north on the chart; otherwise
// the icon shows the azimuth as text. Both icons are made once, at first use.
void DrawMapIcon(Picture& picture) {
  const float tpx = picture.Tpx(), tpy = picture.Tpy();
  const auto& vs = Global::ViewState();
  const auto& cs = Global::ChartScale();
  if (Int(Param::Map_field) != 0) {
    static const QImage icon = MapIcon(true);
    // North is found by projecting a second point a tenth of the field width above the centre in
    // declination, so rotation and mirroring are already in the result. If that point would pass
    // the pole, the pole itself is used: a centre at 1.5 rad with a field 1 rad wide would give
    // 1.6, beyond 1.5708.
    const float d = vs.CentreDec + vs.FieldWidth / 10;
    bool atPole = false;
    double px = 0, py = 0;
    if (d < 1.5707964f) {
      Equa2XY(vs.CentreRA, d, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &px, &py);
    } else {
      Equa2XY(vs.CentreRA, 1.570791326795, vs.CentreRA, vs.CentreDec, vs.FieldLarger, vs.Rotation, vs.Mirror, &px, &py);
      // With the centre on the pole, both points coincide and there is no direction to show, so
      // the line is left out.
      atPole = vs.CentreDec >= static_cast<float>(1.570791326795);
    }
    const double l = DrawUtil::ScreenDirection(cs.CentreX, cs.CentreY, Global::PictureX(px), Global::PictureY(py));
    picture.PaintPicture(icon, 0, 0, RasterOp::Invert);
    if (!atPole) {
      picture.state().drawStyle = 0;
      // The line runs 10 px from the icon's middle. The sine is subtracted because y grows
      // downwards: an angle of 90 degrees ends at (15, 5), straight up.
      picture.Line(15 * tpx, 15 * tpy, static_cast<float>((15 + 10 * std::cos(l)) * tpx),
                   static_cast<float>((15 - 10 * std::sin(l)) * tpy), Tables::NamedColors()[26]);
    }
  } else {
    static const QImage icon = MapIcon(false);
    const QString text = DrawUtil::AzimuthIconText(Param::Dbl(Param::Az));
    auto& st = picture.state();
    st.fillColor = Tables::NamedColors()[27];
    st.fillStyle = 0;
    st.drawStyle = 0;
    picture.SetFont(Param::Txt(Param::Font_azimut_name), Param::Sng(Param::Font_azimut_size),
                    Int(Param::Font_azimut_bold) == 1, Int(Param::Font_azimut_italic) == 1);
    st.foreColor = 0;
    picture.Box(1 * tpx, 0, 30 * tpx, picture.TextHeight(text), Tables::NamedColors()[27]);
    picture.Print(16 * tpx - picture.TextWidth(text) / 2, 0, text);
    picture.PaintPicture(icon, 0, 0, RasterOp::Invert);
  }
}

void DrawLegends(Picture& picture) {
  const float W = picture.Width();
  const float tpx = picture.Tpx(), tpy = picture.Tpy();
  // Right edge for the star legend. It moves left when the deep-sky legend is drawn, so the two
  // boxes stand side by side with a gap of 2 px.
  float right = W - 6 * tpx;
  // Called by both legends, since either can be shown without the other and must not depend on the
  // state its neighbour left.
  const auto prepare = [&] {
    auto& st = picture.state();
    st.fillColor = 0;
    st.fillStyle = 0;
    st.drawStyle = 0;
    picture.SetFont(QStringLiteral("Arial"), 7, false, false);
    st.foreColor = Tables::NamedColors()[26];
  };
  if (Int(Param::Dso_database_name) == 1 && Int(Param::Display_deepsky) != 0) {
    QString text;
    switch (Int(Param::Deepsky_database)) {
      case 6: text = Messages::Text(253); break;
      case 11: text = Messages::Text(5723); break;
      case 5: text = Messages::Text(127); break;
      default: break;
    }
    prepare();
    const float tw = picture.TextWidth(text), th = picture.TextHeight(text);
    picture.BoxFilled(W - tw - 10 * tpx, 0, W - 6 * tpx, th - 1 * tpy, Tables::NamedColors()[4]);
    picture.Print(W - tw - 8 * tpx, 0, text);
    right = W - tw - 12 * tpx;
  }
  if (Int(Param::Star_database_name) == 1 && Int(Param::Display_stars) != 0) {
    prepare();
    const int16_t db = Int(Param::Star_database);
    QString text;
    switch (db) {
      case 1: text = QStringLiteral("SAO"); break;
      case 2: text = QStringLiteral("GSC"); break;
      case 4: text = QStringLiteral("Tycho-2"); break;
      case 12: text = QStringLiteral("UCAC1"); break;
      case 15: text = QStringLiteral("UCAC2"); break;
      default: text = QStringLiteral("USNO"); break;
    }
    int32_t box = Tables::NamedColors()[12];
    // When the SAO stars stand in for the chosen database, the legend names SAO and takes another
    // box colour, so the substitution can be seen on the chart.
    if (db != 1 && Global::SaoFallback() == -1) {
      text = QStringLiteral("SAO");
      box = Tables::NamedColors()[6];
    }
    const float tw = picture.TextWidth(text), th = picture.TextHeight(text);
    picture.BoxFilled(right - tw - 4 * tpx, 0, right, th - 1 * tpy, box);
    picture.Print(right - tw - 2 * tpx, 0, text);
  }
}

}  // namespace

ChartStyle BuildChartStyle() {
  ChartStyle style;
  for (int i = 0; i < Tables::kChartColorCount; ++i) style.chartColors[static_cast<size_t>(i)] = Qrgb(Tables::ChartColors()[static_cast<size_t>(i)]);
  const auto& s = Tables::DeepSkySymbolStyles();
  for (int k = 0; k < Tables::kObjectKindCount; ++k) {
    const auto i = static_cast<size_t>(k);
    style.deepSky.symbolColor[i] = Qrgb(s.SymbolColor[i]);
    // Only the table value 2 means dotted; every other value is drawn solid.
    style.deepSky.drawStyle[i] = s.SymbolDrawStyle[i] == 2 ? Qt::DotLine : Qt::SolidLine;
    style.deepSky.outlineColor[i] = Qrgb(s.SymbolOutlineColor[i]);
    style.deepSky.fillColor[i] = Qrgb(s.SymbolFillColor[i]);
  }
  style.iconOffsets = Tables::DeepSkyIconHalfSize();
  style.fieldMarkers = Tables::FieldMarkers();
  return style;
}

PictureState& MapPictureState() {
  static PictureState state;
  return state;
}

void SetLayerTrace(QStringList* trace) { g_trace = trace; }

void SetSolarPositionsSource(SolarPositionsFn fn) {
  SolarSource() = fn ? std::move(fn) : SolarPositionsFn(LibrarySolarPositions);
}

const std::array<QImage, 26>& GreyStarPictures(int gaussian) {
  static const auto make = [](int size, double sigma, int peak) {
    std::array<QImage, 26> list;
    for (int c = 1; c <= 25; ++c) list[static_cast<size_t>(c)] = GreyStar(size, sigma, peak, c);
    return list;
  };
  // All the pictures are made on the first call and kept for the whole run, so returned references
  // stay valid. The square grows with sigma, from 27 to 35 px, to hold the wider profile.
  static const std::array<QImage, 26> lists[3] = {make(27, 1.5, 78), make(31, 2.0, 47), make(35, 3.0, 38)};
  return lists[std::clamp(gaussian, 0, 2)];
}

int32_t SkyBackgroundColour() {
  if (Param::Int(Param::Bcm_active) != 1) return Tables::ChartColors()[0];
  // Zeros keep the conversions below on defined values when the source fills nothing in.
  double ra[10] = {}, dec[10] = {}, lit[10] = {};
  ChartDate date = SiteDate::Date();
  if (SolarSource()) SolarSource()(Date2JulianDay(&date), ra, dec, lit);
  double az = 0, sunAlt = 0, moonAlt = 0;
  // Only the altitudes count for the sky colour; the azimuth is an output the call requires, and
  // the second call overwrites it.
  PlaceOfDate::ChartHorizontalOfJ2000(ra[0], dec[0], az, sunAlt);
  PlaceOfDate::ChartHorizontalOfJ2000(ra[9], dec[9], az, moonAlt);
  const int32_t index = DrawUtil::SkyColourIndex(sunAlt, Param::Int(Param::Bcm_moon) == 1, moonAlt, lit[9],
                                                 Param::Int(Param::Bcm_color_index_day),
                                                 Param::Int(Param::Bcm_color_index_night));
  return DrawUtil::SkyIndexColour(index);
}

int16_t ComputeStarSizeShift(float width, float height) {
  DrawUtil::SizeShiftInputs in;
  in.displayStars = Param::Int(Param::Display_stars);
  in.starDatabase = Param::Int(Param::Star_database);
  in.saoFallback = Global::SaoFallback();
  in.chartStarCount = Global::ChartStarCount();
  in.fullFieldVisible = Param::Int(Param::FullFieldVisible);
  in.field = Global::ViewState().FieldLarger;
  in.aspect = Global::ChartScale().Aspect;
  return DrawUtil::StarSizeShift(width, height, in);
}

DrawReport DrawChart(QImage& image, PictureState& state, float tpx, float tpy, const std::function<void()>& refresh) {
  DrawReport report;
  Picture picture(image, state, tpx, tpy);
  const auto show = [&] {
    // Calling an empty std::function throws, so the optional refresh is tested here once for all
    // its uses.
    if (refresh) refresh();
  };

  ClearDeferredMessages();
  ChartDrawTime() = SteadyClockNow();
  // Starts as the plain background colour, so the later layers that take `sky` have a usable value
  // even if the sky layer fails. sizeShift and fieldClass start at 0 for the same reason.
  int32_t sky = Tables::ChartColors()[0];
  Layer("sky", report, [&] {
    sky = SkyBackgroundColour();
    picture.Cls(sky);
  });
  const float W = picture.Width();
  const float H = picture.Height();
  int16_t sizeShift = 0;
  Layer("size shift", report,
        [&] { sizeShift = static_cast<int16_t>(ComputeStarSizeShift(W, H) + Int(Param::SizeShift)); });

  const auto& vs = Global::ViewState();
  const float halfDegree = static_cast<float>(kPi / 360);
  // Both sides of the field must exceed half a degree (pi / 360 rad). In a 20 arcminute field the
  // horizon, Milky Way, constellation figures and boundaries, ecliptic and meridian are all
  // skipped.
  const bool gate = vs.FieldWidth > halfDegree && vs.FieldHeight > halfDegree;
  const ChartStyle style = BuildChartStyle();

  if (Int(Param::Map_field) == 1) Layer("background images", report, [&] {
      // The module layers are optional hooks: an unset one tests false and is passed over without
      // counting as a failure.
      if (const auto& draw = ModuleLayers().drawBackgroundImages) draw(picture);
      show();
    });
  Layer("chart outline", report, [&] { DrawChartOutline(picture); });
  Layer("compass points reset", report, [&] {
    // Flags left at -1 by the previous drawing would still mark points as shown, at positions that
    // belong to the old view.
    for (auto& p : CardinalPointPositions()) p.shown = 0;
  });
  if (Int(Param::Display_horizon) != 0 && gate) Layer("horizon", report, [&] { DrawHorizonAndGround(picture, sky); });
  if (Int(Param::Milkyway_displayed) != 0 && gate)
    Layer("milky way", report, [&] { ExtObj::DrawMilkyWay(picture, sky); });
  Layer("field markers", report, [&] { DrawFieldMarkers(picture.canvas(), style); });
  if (Int(Param::Grid_displayed) != 0) {
    Layer("grid", report, [&] {
      DrawGridLines(picture);
      if (Int(Param::Grid_type) == 1 && Int(Param::Display_horizon) != 0 && gate)
        DrawHorizonLine(picture.canvas(), style, -1);
    });
  }
  if (Int(Param::Constellation_displayed) != 0 && gate)
    Layer("constellations", report, [&] { DrawConstellationFigures(picture); });
  if (Int(Param::Solsys_ecliptic) == 1 && gate) Layer("ecliptic", report, [&] { DrawEcliptic(picture); });
  if (Int(Param::Meridian_displayed) == 1 && gate) Layer("meridian", report, [&] { DrawMeridian(picture); });
  if (Int(Param::Constellation_boundaries_displayed) == 1 && gate) {
    Layer("boundaries", report,
          [&] { DrawConstellationBoundary(picture, Int(Param::Constellation_fill_boundaries) == 1); });
  }
  if (Int(Param::Field_border) == 1) Layer("field border", report, [&] { DrawFieldBorder(picture); });
  if (Int(Param::Field_square) == 1 && Int(Param::Field_circle) == 1)
    Layer("field circle", report, [&] { DrawFieldCircle(picture); });
  int16_t fieldClass = 0;
  Layer("field class", report, [&] { fieldClass = DrawUtil::FieldClass(picture.Width(), picture.Height(), vs.FieldLarger); });
  if (Int(Param::Plnr_display) == 1) Layer("planner marks", report, [&] {
      if (const auto& draw = ModuleLayers().drawPlannerMarks) draw(picture, fieldClass);
    });
  // Must come before the next two layers: it sets the drawing bounds that both read and the label
  // limit for the deep-sky labels.
  Layer("deep-sky set-up", report, [&] { PrepareDeepSkyLayer(picture); });
  if (Int(Param::Display_deepsky) == 1 && Int(Param::Deepsky_extobj) == 1 &&
      vs.FieldLarger <= static_cast<float>(kPi / 2)) {
    Layer("extended objects", report, [&] { DrawExtendedObjects(picture, sky); });
  }
  Layer("deep sky", report, [&] { DrawDeepSkyObjects(picture, fieldClass, sky); });
  // Stars follow the deep-sky layer so that they lie on top of its symbols and outlines.
  Layer("stars", report, [&] { DrawStars(picture, sizeShift); });
  Layer("refresh", report, show);
  if (Int(Param::Solsys_paths) == 1 || Int(Param::Solsys_ac) == 1) Layer("asteroids and comets", report, [&] {
      if (const auto& draw = ModuleLayers().drawAsteroidsAndComets) draw(picture);
    });
  if (Int(Param::Solsys_paths) == 1)
    Layer("solar-system paths", report, [&] { Solsys::DrawSolarSystemPaths(picture); });
  Layer("label state", report, [&] {
    auto& st = picture.state();
    st.fillColor = Tables::ChartColors()[9];
    st.fillStyle = 0;
    st.drawStyle = 0;
  });
  // The setting is tested again because only DrawGridLines clears the label table. With the grid
  // switched off, the table can still hold the labels of an earlier chart.
  if (Int(Param::Grid_displayed) != 0 && HasGridLabels())
    Layer("grid labels", report, [&] { DrawGridLabels(picture); });
  Layer("compass point labels", report, [&] { DrawCompassPointLabels(picture); });
  if (Int(Param::Constellation_names_displayed) == 1)
    Layer("constellation names", report, [&] { DrawConstellationNames(picture); });
  Layer("reference points", report, [&] { DrawReferencePoints(picture); });
  Layer("frame mask", report, [&] { DrawMaskAndBorder(picture); });
  Layer("map icon", report, [&] { DrawMapIcon(picture); });
  Layer("legends", report, [&] { DrawLegends(picture); });
  Layer("final refresh", report, show);
  return report;
}

}  // namespace Draw

namespace Draw {
namespace {

// The module's state, in one place for the whole run (DrawChart.h says what
// each part holds).
struct DrawChartState {
  int64_t chartDrawTime = 0;
  std::array<CardinalPoint, 8> cardinalPointPositions;
};

DrawChartState& DrawChartModule() {
  // Built on first use, so the accessors below also work when called during the start-up of other
  // modules.
  static DrawChartState state;
  return state;
}

}  // namespace

int64_t& ChartDrawTime() { return DrawChartModule().chartDrawTime; }
std::array<CardinalPoint, 8>& CardinalPointPositions() { return DrawChartModule().cardinalPointPositions; }

}  // namespace Draw
