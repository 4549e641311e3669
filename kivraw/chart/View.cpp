#include "chart/View.h"

#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace View {
namespace {

// The main program's circle constants.
using Util::kPi;
constexpr double kHalfPi = 1.570796326795;

bool Outside(int value, int low, int high) { return value < low || value > high; }

// The range checks of the stored degrees, minutes and seconds of one field
// side; 0 when they pass, else the message.
int16_t CheckFieldSide(int d, int m, int s) {
  if (Outside(d, 0, 200)) return 13;
  if (Outside(m, 0, 59)) return 14;
  if (Outside(s, 0, 59)) return 15;
  if (d == 200 && (m > 0 || s > 0)) return 16;
  if (d == 0 && m == 0 && s == 0) return 17;
  return 0;
}

int16_t Reject(int16_t message) {
  System::ShowMessage(message, 0);
  return 0;
}

// Every range test below is false for a NaN, which would pass them all and
// turn into an arbitrary stored view; such a value is never a view.
bool Finite(const Global::ViewStateRecord& v) {
  return std::isfinite(v.CentreRA) && std::isfinite(v.CentreDec) && std::isfinite(v.FieldWidth) &&
         std::isfinite(v.FieldHeight) && std::isfinite(v.Rotation);
}

}  // namespace

float MinimumFieldSide() { return static_cast<float>(D2R(30.0 / 3600.0)); }
float MaximumFieldSide() { return static_cast<float>(D2R(200.0)); }

float RotationTowardZenith(double x, double y) {
  if (y > 0) return static_cast<float>(std::atan(x / y));
  if (y == 0) return x < 0 ? static_cast<float>(-kHalfPi) : 1.5707964f;
  if (x == 0) return 3.1415927f;
  if (x > 0) return static_cast<float>(std::atan(-y / x) + kHalfPi);
  return static_cast<float>(-kHalfPi - std::atan(y / x));
}

int16_t ApplyViewSettings() {
  using namespace Param;
  const int raH = Int(Ra_h), raM = Int(Ra_m), raS = Int(Ra_s);
  const int deD = Int(De_d), deM = Int(De_m), deS = Int(De_s);
  if (Outside(raH, 0, 23)) return Reject(7);
  if (Outside(raM, 0, 59)) return Reject(8);
  if (Outside(raS, 0, 59)) return Reject(9);
  if (Outside(deD, -90, 90)) return Reject(10);
  if (Outside(deM, 0, 59)) return Reject(11);
  if (Outside(deS, 0, 59)) return Reject(12);
  const int fxD = Int(Field_x_d), fxM = Int(Field_x_m), fxS = Int(Field_x_s);
  const int fyD = Int(Field_y_d), fyM = Int(Field_y_m), fyS = Int(Field_y_s);
  if (int16_t m = CheckFieldSide(fxD, fxM, fxS)) return Reject(m);
  if (int16_t m = CheckFieldSide(fyD, fyM, fyS)) return Reject(m);

  // The new view is built in a copy and committed only when every check
  // passed, so a rejected view never mixes with the chart in the lists.
  Global::ViewStateRecord v = Global::ViewState();
  v.CentreRA = static_cast<float>(D2R(raH * 15 + raM * 0.25 + raS * 0.004166667));
  if (!(v.CentreRA >= 0 && v.CentreRA <= static_cast<float>(6.28318530718))) return Reject(46);
  double degrees = deD < 0 ? deD - deM / 60.0 - deS / 3600.0 : deD + deM / 60.0 + deS / 3600.0;
  v.CentreDec = static_cast<float>(D2R(degrees));
  if (Int(De_negzero) == 1) v.CentreDec = -v.CentreDec;
  if (!(v.CentreDec >= static_cast<float>(-kPi / 2) &&
        v.CentreDec <= static_cast<float>(kPi / 2)))
    return Reject(47);

  double azimuth = 0, altitude = 0;
  PlaceOfDate::ChartHorizontalOfJ2000(v.CentreRA, v.CentreDec, azimuth, altitude);

  v.FieldWidth = static_cast<float>(D2R(fxD + fxM / 60.0 + fxS / 3600.0));
  if (v.FieldWidth < MinimumFieldSide()) return Reject(45);
  v.FieldHeight = static_cast<float>(D2R(fyD + fyM / 60.0 + fyS / 3600.0));
  if (v.FieldHeight < MinimumFieldSide()) return Reject(45);

  if (v.FieldWidth >= v.FieldHeight) {
    v.HalfWidth = 1;
    v.HalfHeight = v.FieldHeight / v.FieldWidth;
    v.FieldLarger = v.FieldWidth;
  } else {
    v.HalfHeight = 1;
    v.HalfWidth = v.FieldWidth / v.FieldHeight;
    v.FieldLarger = v.FieldHeight;
  }

  if (Int(Map_field) == 1) {
    v.Rotation = static_cast<float>(D2R(Sng(Map_field_rotation)));
    const bool h = Int(Map_symmetry_H) == 1, vert = Int(Map_symmetry_V) == 1;
    v.Mirror = static_cast<int16_t>((h ? 1 : 0) | (vert ? 2 : 0));
  } else {
    v.Mirror = 0;
    double upper = altitude + v.FieldLarger / 2.0;
    if (upper > kHalfPi) upper = kHalfPi;
    double ra = 0, dec = 0, x = 0, y = 0;
    PlaceOfDate::J2000OfChartHorizontal(azimuth, upper, ra, dec);
    Equa2XY(ra, dec, v.CentreRA, v.CentreDec, v.FieldLarger, 0, 0, &x, &y);
    v.Rotation = RotationTowardZenith(x, y);
  }
  if (!Finite(v)) return 0;
  Global::ViewState() = v;
  Dbl(Az) = azimuth;
  Dbl(Alt) = altitude;
  Global::Host().FieldViewAccepted();
  return -1;
}

void StoreCenterSettings(float ra, float dec) {
  RaDetailsLp r{};
  r.ra = ra;
  ComputeRADetailsLp(&r);
  Param::Int(Param::Ra_h) = r.hours;
  Param::Int(Param::Ra_m) = r.minutes;
  Param::Int(Param::Ra_s) = r.seconds;
  DecDetailsLp d{};
  d.dec = dec;
  ComputeDEDetailsLp(&d);
  Param::Int(Param::De_d) = d.degrees;
  Param::Int(Param::De_negzero) = d.minusZero;
  Param::Int(Param::De_m) = d.minutes;
  Param::Int(Param::De_s) = d.seconds;
}

void StoreFieldSettings(float width, float height) {
  DecDetailsLp w{};
  w.dec = width;
  ComputeDEDetailsLp(&w);
  Param::Int(Param::Field_x_d) = w.degrees;
  Param::Int(Param::Field_x_m) = w.minutes;
  Param::Int(Param::Field_x_s) = w.seconds;
  if (Param::Int(Param::Field_square) == 0) {
    DecDetailsLp h{};
    h.dec = height;
    ComputeDEDetailsLp(&h);
    Param::Int(Param::Field_y_d) = h.degrees;
    Param::Int(Param::Field_y_m) = h.minutes;
    Param::Int(Param::Field_y_s) = h.seconds;
  } else {
    Param::Int(Param::Field_y_d) = w.degrees;
    Param::Int(Param::Field_y_m) = w.minutes;
    Param::Int(Param::Field_y_s) = w.seconds;
  }
}

void SetView(float ra, float dec, float width, float height) {
  if (!std::isfinite(ra) || !std::isfinite(dec) || !std::isfinite(width) || !std::isfinite(height)) {
    Global::Host().Beep();
    return;
  }
  StoreCenterSettings(ra, dec);
  // An unchanged field keeps its stored degrees, minutes and seconds exactly.
  if (width != Global::ViewState().FieldWidth || height != Global::ViewState().FieldHeight)
    StoreFieldSettings(width, height);
  if (ApplyViewSettings() == -1) {
    Global::RecomputeChart(0);
    return;
  }
  // The view settings keep the rejected values for the user to correct.
  FieldDialog::FieldDialogRefresh() = -1;
  Global::Host().ShowFieldDialog(Param::Int(Param::Field_on_top) == 1);
}

void SetSquareField(float size) {
  if (size < MinimumFieldSide()) {
    Global::Host().Beep();
    size = MinimumFieldSide();
  }
  if (size > MaximumFieldSide()) {
    Global::Host().Beep();
    size = MaximumFieldSide();
  }
  SetView(Global::ViewState().CentreRA, Global::ViewState().CentreDec, size, size);
}

void Zoom(int16_t direction) {
  const float k = Param::Sng(Param::Zoom_factor) + 1.0f;
  const Global::ViewStateRecord& v = Global::ViewState();
  float w, h;
  bool limited = false;
  if (direction == -1) {
    w = v.FieldWidth / k;
    h = v.FieldHeight / k;
    if (w < MinimumFieldSide()) w = MinimumFieldSide(), limited = true;
    if (h < MinimumFieldSide()) h = MinimumFieldSide(), limited = true;
  } else {
    w = k * v.FieldWidth;
    h = k * v.FieldHeight;
    if (w > MaximumFieldSide()) w = MaximumFieldSide(), limited = true;
    if (h > MaximumFieldSide()) h = MaximumFieldSide(), limited = true;
  }
  if (limited) Global::Host().Beep();
  if (w == v.FieldWidth && h == v.FieldHeight) return;
  SetView(v.CentreRA, v.CentreDec, w, h);
}

void CenterOnHorizontal(double azimuth, double altitude) {
  double ra = 0, dec = 0;
  PlaceOfDate::J2000OfChartHorizontal(azimuth, altitude, ra, dec);
  if (!std::isfinite(ra) || !std::isfinite(dec)) return;
  Global::ViewState().CentreRA = static_cast<float>(ra);
  Global::ViewState().CentreDec = static_cast<float>(dec);
  StoreCenterSettings(Global::ViewState().CentreRA, Global::ViewState().CentreDec);
}

void ShowHorizonView() {
  if (HorizonDirection() < 0) return;
  double azimuth;
  switch (HorizonDirection()) {
    case 2: azimuth = 0; break;
    case 1: azimuth = kHalfPi; break;
    case 0: azimuth = kPi; break;
    case 3: azimuth = 4.7123889803850005; break;
    default: azimuth = D2R(Param::Int(Param::Map_horizon_azimut)); break;
  }
  const double field = Param::Sng(Param::Global_field_value);
  double ra = 0, dec = 0;
  PlaceOfDate::J2000OfChartHorizontal(azimuth, field / 4, ra, dec);
  SetView(static_cast<float>(ra), static_cast<float>(dec), static_cast<float>(field),
          static_cast<float>(field));
}

void ShowZenithView() {
  double ra = 0, dec = 0;
  PlaceOfDate::J2000OfChartHorizontal(0, kPi / 2, ra, dec);
  const double field = Param::Sng(Param::Global_field_value);
  SetView(static_cast<float>(ra), static_cast<float>(dec), static_cast<float>(field),
          static_cast<float>(field));
}

void ResetHorizonDirection() { HorizonDirection() = -1; }

}  // namespace View

namespace Global {

void ResetView() {
  using namespace Param;
  Int(Ra_h) = Int(Ra_m) = Int(Ra_s) = 0;
  Int(De_d) = Int(De_m) = Int(De_s) = Int(De_negzero) = 0;
  Int(Field_x_d) = Int(Field_y_d) = 1;
  Int(Field_x_m) = Int(Field_x_s) = Int(Field_y_m) = Int(Field_y_s) = 0;
  // The whole view, not only its centre and field: start-up draws the chart
  // next, and a projection field, frame or rotation left from no view at all
  // (a field of 0) projects every object to infinity.
  ViewStateRecord& v = ViewState();
  v.CentreRA = v.CentreDec = 0;
  v.FieldWidth = v.FieldHeight = v.FieldLarger = static_cast<float>(3.14159265359 / 180);
  v.HalfWidth = v.HalfHeight = 1;
  v.Rotation = 0;
  v.Mirror = 0;
  // The rotation and mirroring the settings give, and Az and Alt, as after
  // any accepted view. The values above always pass its checks; should the
  // rotation settings give no finite view, the upright one above stays.
  View::ApplyViewSettings();
}

}  // namespace Global

namespace View {

// The module's one state value, for the whole run (View.h says what it
// holds).
int16_t& HorizonDirection() {
  static int16_t value = -1;
  return value;
}

}  // namespace View

namespace FieldDialog {

// The module's one state value, for the whole run (View.h says what it
// holds).
int16_t& FieldDialogRefresh() {
  static int16_t value = 0;
  return value;
}

}  // namespace FieldDialog
