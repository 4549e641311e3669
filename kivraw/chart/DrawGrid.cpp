// The coordinate grid: its lines early in the drawing, its labels collected
// on the way and printed late, over the stars.
#include <cmath>

#include "chart/ChartLists.h"
#include "chart/ChartOverlays.h"
#include "chart/ChartSymbols.h"
#include "chart/ChartTables.h"
#include "chart/DrawLayers.h"
#include "chart/LayerState.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/SettingTables.h"

namespace Draw {

namespace {
const QString kDegreeText = QStringLiteral("\u00B0");
}  // namespace

QString RaGridLabelText(double ra) {
  RaDetailsLp d{};
  d.ra = static_cast<float>(ra);
  ComputeRADetailsLp(&d);
  // Trailing zero parts are dropped but inner ones are kept: 5h 30m 0s reads "5h30m", 5h 0m 0s
  // reads "5h", and 5h 0m 20s stays "5h0m20s".
  if (d.seconds != 0)
    return QStringLiteral("%1h%2m%3s").arg(d.hours).arg(d.minutes).arg(d.seconds);
  if (d.minutes != 0) return QStringLiteral("%1h%2m").arg(d.hours).arg(d.minutes);
  return QStringLiteral("%1h").arg(d.hours);
}

QString DecGridLabelText(double angle) {
  DecDetailsLp d{};
  d.dec = static_cast<float>(angle);
  ComputeDEDetailsLp(&d);
  // An integer zero cannot carry a sign, so for angles such as -0°30' the minus is added
  // separately.
  const QString minus = d.minusZero == 1 ? QStringLiteral("-") : QString();
  if (d.seconds != 0)
    return minus + QStringLiteral("%1%2%3'%4\"").arg(d.degrees).arg(kDegreeText).arg(d.minutes).arg(d.seconds);
  if (d.minutes != 0) return minus + QStringLiteral("%1%2%3'").arg(d.degrees).arg(kDegreeText).arg(d.minutes);
  return QStringLiteral("%1%2").arg(d.degrees).arg(kDegreeText);
}

// Reads the grid list as one stream: pairs are line points, -1000 lifts the pen, and -1001 to
// -1004 announce that the next single value is a label. Labels are only collected here, and
// DrawGridLabels prints them later.
void DrawGridLines(Picture& picture) {
  GridLabelTable().clear();
  const auto& list = Global::GridPointList();
  const int count = std::min<int>(list.count, static_cast<int>(list.values.size()));
  const int32_t colour = Tables::ChartColors()[8];
  picture.state().fillStyle = 1;
  picture.state().drawStyle = 0;
  const float W = picture.Width(), H = picture.Height();
  bool penDown = false;
  double prevU = 0, prevV = 0;
  float prevX = 0, prevY = 0;
  // Last point of the current line that lay inside the picture, where its label will go. Real
  // anchors are never negative, so -1 can mean "none".
  float anchorX = -1, anchorY = 0;
  int pending = 0;  // 0 none, else the marker -1001..-1004

  const auto place = [&](const QString& text, bool beside) {
    const float w = picture.TextWidth(text), h = picture.TextHeight(text);
    float x, y;
    if (beside) {
      x = anchorX + 100;
      y = anchorY - h / 2;
    } else {
      x = anchorX - w / 2;
      y = anchorY;
    }
    // Keeps two text heights free at the bottom and one at the top: with H 6000 and h 200, a y of
    // 5800 becomes 5600.
    if (y + 2 * h > H) y = H - 2 * h;
    else if (y < h) y = h;
    if (x < 0) x = 0;
    if (x + w > W) x = beside ? W - w - 200 : W - w;
    // The table holds 64 labels; a crowded grid loses the rest.
    if (static_cast<int>(GridLabelTable().size()) < kGridLabelCapacity)
      GridLabelTable().push_back(GridLabel{x, y, static_cast<int16_t>(beside ? -1 : 0), text});
  };

  int i = 0;
  while (i < count) {
    const double v = list.values[static_cast<size_t>(i++)];
    // Checked before the markers, because the value after a label request is data. It is consumed
    // even when no anchor exists and the label is dropped; otherwise the following pairs would be
    // read out of step.
    if (pending != 0) {
      const int request = pending;
      pending = 0;
      if (anchorX == -1) continue;
      const bool hours = request == -1001;
      const bool beside = request == -1002 || request == -1004;
      // The azimuth labels are angles like Dec: only RA is in hours.
      place(hours ? RaGridLabelText(v) : DecGridLabelText(v), beside);
      anchorX = -1;
      continue;
    }
    if (v == -1000) {
      penDown = false;
      anchorX = -1;
      continue;
    }
    if (v == -1001 || v == -1002 || v == -1003 || v == -1004) {
      pending = static_cast<int>(v);
      continue;
    }
    // A last value without its partner cannot form a point, so reading stops.
    if (i >= count) break;
    const double u = v, w = list.values[static_cast<size_t>(i++)];
    const float x = Global::PictureX(u), y = Global::PictureY(w);
    // A segment is drawn if at least one end lies in the unit square; one with both ends outside
    // is skipped, even if it would cross a corner.
    if (penDown && (IsInUnitSquare(prevU, prevV) == -1 || IsInUnitSquare(u, w) == -1))
      picture.Line(prevX, prevY, x, y, colour);
    if (x >= 0 && x <= W && y >= 0 && y <= H) {
      anchorX = x;
      anchorY = y;
    }
    prevU = u, prevV = w, prevX = x, prevY = y;
    penDown = true;
  }
}

bool HasGridLabels() { return !GridLabelTable().empty(); }

void DrawGridLabels(Picture& picture) {
  auto& st = picture.state();
  st.fillColor = Tables::ChartColors()[9];
  st.fillStyle = 0;
  st.drawStyle = 0;
  picture.SetFont(Param::Txt(Param::Font_grid_name), Param::Sng(Param::Font_grid_size),
                  Param::Int(Param::Font_grid_bold) == 1, Param::Int(Param::Font_grid_italic) == 1);
  for (const GridLabel& label : GridLabelTable()) {
    const float x = static_cast<float>(label.x), y = static_cast<float>(label.y);
    const float w = picture.TextWidth(label.text), h = picture.TextHeight(label.text);
    // The box goes down before the text and uses the fill set above, so the label stays readable
    // over the stars.
    picture.Box(x - 25, y, x + w, y + h - 25, Tables::ChartColors()[8]);
    st.foreColor = label.side == -1 ? Tables::ChartColors()[11] : Tables::ChartColors()[10];
    picture.Print(x, y, label.text);
  }
}

}  // namespace Draw
