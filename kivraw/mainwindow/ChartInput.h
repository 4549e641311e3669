// The rules of chart input that need no window: what a press means, where
// the popup goes, the field of a zoom rectangle, the texts of the popups and
// of the cursor legend, the key factors, the wheel and the magnitude lamps.
//
// Positions are twips of the chart picture unless said otherwise; angles are
// radians.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>

#include "helvo/helvo_records.h"
#include "helvo/helvo_chart.h"

namespace ChartInput {

// Modifier mask of the chart's handlers: 1 Shift, 2 Ctrl, 4 Alt.
int16_t ShiftMask(Qt::KeyboardModifiers modifiers);

enum class PressKind {
  None,
  NamePopup,      // left, Shift alone
  AzAltPopup,     // left, Ctrl and Shift
  DistanceLine,   // left, Alt alone
  ZoomOut,        // left, Ctrl alone
  ZoomIn,         // left, none or any other combination
  CatalogueMenu,  // right, Shift alone
  CentreAtPoint,  // right, Alt alone
  ChartMenu,      // right, anything else
};
// button 1 left, 2 right (anything else: nothing).
PressKind DispatchPress(int button, int16_t shift);

// The popup window's rectangle (twips, screen). picLeft/picTop: the chart
// picture inside the window; winLeft/winTop: the window's outer position;
// k: 62 for the name and Az/Alt popups, 25 for the distance popup.
struct PopupRect {
  float left = 0, top = 0, width = 0, height = 0;
};
PopupRect PlacePopup(float picLeft, float picTop, float winLeft, float winTop, float x, float y, float k,
                     float labelWidth, float labelHeight, float screenWidth, float screenHeight, float tx,
                     float ty);
// Only the size and the clamping to the screen (the distance popup keeps
// its place while the mouse moves).
PopupRect ClampPopup(PopupRect rect, float labelWidth, float labelHeight, float screenWidth,
                     float screenHeight, float tx, float ty);

// At least two digits with a leading zero; a negative number keeps its
// minus sign in front (-05).
QString TwoDigits(int n);
// The shortest decimal text of a single-precision magnitude (7.5, 12, 6.25).
QString MagnitudeText(float magnitude);
// Rounds to the nearest whole number, halves to the even number.
double RoundHalfEven(double v);

// What the name popup needs from the catalogues and the solar-system lists.
struct NameSources {
  // InfoSao: 0 found (record and name filled), anything else not found.
  std::function<int16_t(int32_t sao, SaoInfoRecord* record, char name[32])> infoSao;
  // The genitive of constellation row 0..87.
  std::function<QString(int16_t row)> genitive;
  // The name of Greek letter 0..23.
  std::function<QString(int16_t index)> greek;
  // Names of solar-system bodies 0..9 and of drawn satellites; empty text when unknown.
  std::function<QString(int16_t body)> bodyName;
  std::function<QString(int16_t satellite)> satelliteName;
  // The asteroid or comet record at `index` of AcTable: false when there is none.
  std::function<bool(int32_t index, QString* name, int32_t* number)> acRecord;
  // The user-catalogue rule's text (never fails: message 5227 at worst).
  std::function<QString(const DrawnObject& object)> userCatalogueText;
  // Message texts (335 "&USNO").
  std::function<QString(int number)> message;
};
// The name popup's text; no value where the label would keep its text: the
// popup is then not shown.
std::optional<QString> NamePopupText(const DrawnObject& object, const NameSources& sources);

// "Az = 123° 45' 06" / Alt = -05° 12' 33"" (with seconds while the larger
// field is at most 5 degrees).
QString AzAltPopupText(const DecDetailsLp& azimuth, const DecDetailsLp& altitude, float largerField);
// The distance popup: seconds while neither field side exceeds 5 degrees.
QString DistanceText(const DecDetailsLp& distance, float fieldWidth, float fieldHeight);
QString DistanceInitialText(float fieldWidth, float fieldHeight);

// The field of an applied zoom rectangle. dx, dy: the frame's sides
// (twips); halfWidth/halfHeight: ChartScale's half sides; pictureWidth/
// Height: picMap's size (twips). Limits 30" .. 200 degrees applied.
void ZoomField(float dx, float dy, bool zoomOut, bool fieldSquare, float fieldWidth, float fieldHeight,
               float halfWidth, float halfHeight, float pictureWidth, float pictureHeight, float* width,
               float* height);
// A frame no more than 3 pixels in both directions is a click.
bool ZoomIsClick(float anchorX, float anchorY, float x, float y, float tx, float ty);
// A frame whose release point, clamped into the picture, leaves it at most
// one pixel wide or high: a point or a line, which frames no region (a drag
// from the picture's edge straight out of it). It acts as a click.
bool ZoomFrameCollapsed(float anchorX, float anchorY, int32_t releaseX, int32_t releaseY, float tx, float ty);
// The release point clamped into the picture and rounded to whole twips
// (32-bit: a large picture exceeds 16 bits of twips).
int32_t ClampRelease(float v, float extent);
// The middle of the frame rounded to whole twips.
int32_t RoundedMiddle(float anchor, int32_t release);

// The cursor legend (RA and Dec), rounded by the smaller field side.
QString RaDecLegendText(const ObjectCoordinates& coordinates, float fieldWidth, float fieldHeight);
// The cursor legend (azimuth and altitude).
QString AzAltLegendText(const DecDetailsLp& azimuth, const DecDetailsLp& altitude, float largerField);

// The arrow-key factor of a modifier mask.
float KeyFactor(int16_t shift);

// The wheel's key state: Shift 4, Ctrl 8, left 1, right 2, middle 16 (Alt adds nothing).
int16_t WheelKeyState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The signed delta: angleDelta().y(), or .x() when y is 0 with Alt held (the
// X11 plugin turns an Alt wheel into a horizontal one).
int WheelDelta(QPoint angleDelta, Qt::KeyboardModifiers modifiers);
// Adds up high-resolution deltas into whole steps of 120.
class WheelAccumulator {
 public:
  // The signed number of whole steps the delta completes.
  int Add(int delta);
  void Reset() { rest_ = 0; }

 private:
  int rest_ = 0;
};

// A manual magnitude step of 0.5. No value when the step would reach 1000,
// which means "no filter": the limit is then left as it was.
std::optional<float> MagnitudeStep(float current, bool plus);

// The lamp pictures (1 green, 2 red, 3 yellow, 4 grey, 5 dark red).
struct StarLamp {
  int picture;
  bool buttonsEnabled;
};
StarLamp StarLampState(int16_t displayStars, float starLimit, int16_t starAutomatic);
int DeepSkyLampPicture(int16_t displayDeepsky, float deepSkyLimit, int16_t messierOnly, int16_t kindFilterActive,
                       int16_t autoDsFilter, int16_t deepSkyAutomatic);

}  // namespace ChartInput
