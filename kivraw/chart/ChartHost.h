// What the chart pipeline needs of the main window. The main window
// registers itself with SetChartHost; without a host (tests, start-up before
// the window exists) every request is a no-op and the chart picture is
// taken as 0 x 0 twips.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace Global {

// The texts of the legend boxes under the chart (Global::ShowLegendCoordinates).
struct LegendTexts {
  QString raH, raM, raS;     // txtLgdRAh, txtLgdRAm, txtLgdRAs
  QString deD, deM, deS;     // txtLgdDEd, txtLgdDEm, txtLgdDEs
  bool square = false;       // true: the three field boxes; false: txtLgdField
  QString fdD, fdM, fdS;     // txtLgdFDd, txtLgdFDm, txtLgdFDs (square field)
  QString field;             // txtLgdField (rectangular field)
};

class ChartHost {
 public:
  virtual ~ChartHost() = default;
  // Width and height of the chart picture box picMap, in twips.
  virtual QSizeF ChartSizeTwips() const { return {}; }
  // The persistent image of picMap: the Format_RGB32 back buffer the chart
  // is drawn into and the inverting markers are painted on; nullptr if none.
  virtual QImage* ChartImage() { return nullptr; }
  // Twips per screen pixel, x and y.
  virtual float TwipsPerPixelX() const { return 15.0f; }
  virtual float TwipsPerPixelY() const { return 15.0f; }
  // fmMainWindow.Refresh: repaint now; the paint redraws the chart when
  // ChartRedrawPending is -1, otherwise it shows the back buffer as it is.
  virtual void RefreshChart() {}
  // Shows the back buffer after a marker was painted on it.
  virtual void UpdateChartImage() {}
  // Mouse pointer: true the hourglass (11), false the default (0).
  virtual void SetBusyPointer(bool /*busy*/) {}
  // picStarMagFilter.Paint then picDeepSkyMagFilter.Paint.
  virtual void PaintFilterLamps() {}
  // Check mark of UserCataloguesMenuItem.
  virtual void SetUserCataloguesChecked(bool /*checked*/) {}
  // Previous/Next Field menu items and the tbMain buttons "back"/"next".
  virtual void SetFieldCommands(bool /*previousEnabled*/, bool /*nextEnabled*/) {}
  // Writes the legend boxes and refreshes them and lblLgdRA/DE/FD at once.
  virtual void ShowLegend(const LegendTexts& /*texts*/) {}
  // Enables or disables the tbSecondary button "M1".."M3" of marker 0..2.
  virtual void SetMarkerButtonEnabled(int /*marker*/, bool /*enabled*/) {}
  // The pictures of picArrow and picTarget (natural size, pixels).
  virtual QImage ArrowPicture() const { return {}; }
  virtual QImage TargetPicture() const { return {}; }
  // A short warning sound (zoom and square fields at their limits).
  virtual void Beep() {}
  // The field dialog shown modeless (topmost when `onTop`), after the view
  // check refused the view settings.
  virtual void ShowFieldDialog(bool /*onTop*/) {}
  // The view check accepted the view settings: the field dialog's Close
  // will put these back.
  virtual void FieldViewAccepted() {}
};

// Registers the main window (nullptr when it goes away); returns the previous host.
ChartHost* SetChartHost(ChartHost* host);
// The registered host, or a do-nothing host; never nullptr.
ChartHost& Host();

}  // namespace Global
