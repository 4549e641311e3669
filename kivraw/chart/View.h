// View settings and view changes. Every change of view in the program goes
// through View::SetView: it stores the centre and field in the view settings
// (degrees, minutes, seconds), validates them into ViewState and recomputes
// the chart, or opens the field dialog when they are not valid.
//
// Angles are single precision radians unless said otherwise.
#pragma once

#include <cstdint>

namespace View {

// Direction of the horizon view: -1 none, 0 south, 1 east, 2 north, 3 west,
// 4 (or any other positive value) the azimuth Map_horizon_azimut.
int16_t& HorizonDirection();

// Smallest field side: 30 arc seconds in radians (rounded to single).
float MinimumFieldSide();
// Largest field side for zoom and square fields: D2R(200) rounded to single.
float MaximumFieldSide();

// Validates the view settings. -1: valid, ViewState and the settings Az and
// Alt rebuilt. 0: the first invalid value was reported with its warning
// message; ViewState is left as it was (also, without a message, when the
// view would hold a value that is not a finite number).
int16_t ApplyViewSettings();

// Writes Ra_h/m/s and De_d/negzero/m/s from a centre (seconds rounded with carries).
void StoreCenterSettings(float ra, float dec);
// Writes Field_x_d/m/s from the width and Field_y_d/m/s from the height (or
// copies of the width when Field_square is not 0).
void StoreFieldSettings(float width, float height);

// The one entry for a new view: stores the centre (and the field when it
// changed), validates, and recomputes the chart; an invalid view opens the
// field dialog on the stored (rejected) values. A centre or field that is
// not a finite number changes nothing but a beep.
void SetView(float ra, float dec, float width, float height);
// A square field of `size` about the current centre, limited to 30" .. 200 deg.
void SetSquareField(float size);
// direction -1 zooms in, any other value zooms out, by Zoom_factor + 1.
void Zoom(int16_t direction);
// Sets the centre from an azimuth and altitude (radians, f64); no
// recomputation. A direction that gives no finite centre changes nothing.
void CenterOnHorizontal(double azimuth, double altitude);
void ShowHorizonView();
void ShowZenithView();
void ResetHorizonDirection();

// The rotation that turns the projected point (x, y), which lies toward the
// zenith, straight up.
float RotationTowardZenith(double x, double y);

}  // namespace View

namespace Global {
// The start-up fallback when the stored view is not valid: centre 0, 0 and
// a 1 x 1 degree field, in the settings and in ViewState, which is then
// complete (rotation, mirroring, frame) as after View::ApplyViewSettings.
void ResetView();
}  // namespace Global

namespace FieldDialog {
// -1 asks the field dialog to load its boxes from the view settings when it
// is next activated.
int16_t& FieldDialogRefresh();
}  // namespace FieldDialog
