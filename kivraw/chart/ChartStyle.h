// What the drawing helpers of the chart need to know about the picture they
// draw on and the tables of colours and symbols, handed in by the renderer.
//
// The picture is the Format_RGB32 back buffer of the chart (or of a snapshot
// or printed page): no antialiasing and 1-pixel pens, because flood fills and
// probes compare exact colours. Positions are twips, as in the renderers;
// tpx and tpy turn them into pixels.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <array>
#include <vector>

namespace Draw {

struct Canvas {
  QPainter* painter = nullptr;  // active on `image`
  QImage* image = nullptr;      // Format_RGB32
  float tpx = 15.0f;            // twips per pixel, x
  float tpy = 15.0f;            // twips per pixel, y
  float WidthTwips() const { return image ? image->width() * tpx : 0.0f; }
  float HeightTwips() const { return image ? image->height() * tpy : 0.0f; }
};

// DeepSkySymbolStyles: by kind index 0..22.
struct DeepSkySymbolStyle {
  std::array<QRgb, 23> symbolColor{};
  std::array<Qt::PenStyle, 23> drawStyle{};  // Qt::SolidLine .. Qt::DashDotDotLine
  std::array<QRgb, 23> outlineColor{};       // outline of extended objects
  std::array<QRgb, 23> fillColor{};          // hatch of extended objects
};

// FieldMarkers: sizes and offsets in radians (single precision).
struct FieldMarkerSet {
  std::array<float, 3> SizeX{};  // full angular width; diameter of a circle; 0 or less: none
  std::array<float, 3> SizeY{};  // full angular height; 0 or less: a circle
  std::array<QString, 3> Label;
  float GuideOffsetX = 0, GuideOffsetY = 0, GuideSizeX = 0, GuideSizeY = 0;
};

// DeepSkyDrawBounds: twips; sized symbols and outlines outside are skipped.
struct DrawBounds {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct ChartStyle {
  std::array<QRgb, 40> chartColors{};  // ChartColors, entries 0..39
  DeepSkySymbolStyle deepSky;
  // DeepSkyIconOffsets: half width, half height (twips) of the big, medium
  // and small icons.
  std::array<float, 6> iconOffsets{};
  // ilDSObig, ilDSOmedium, ilDSOsmall: (*icons[m])[k] is the icon of kind k
  // (index 0 unused); a null list or a missing image draws nothing.
  std::array<const std::vector<QImage>*, 3> icons{};
  FieldMarkerSet fieldMarkers;
  DrawBounds deepSkyDrawBounds;
};

// NamedColors read by the helpers.
constexpr QRgb kDarkGrey = 0xFF404040;     // RGB(64, 64, 64)
constexpr QRgb kLightGrey = 0xFFC0C0C0;    // RGB(192, 192, 192)
constexpr QRgb kBrightGreen = 0xFF00FF00;  // the tenth basic colour
constexpr QRgb kLightYellow = 0xFFFFFF66;  // RGB(255, 255, 102)
constexpr QRgb kOlive = 0xFF808000;        // RGB(128, 128, 0)

}  // namespace Draw
