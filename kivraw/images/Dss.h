// The Digitized Sky Survey requests: what is sent to the two survey servers,
// the label of the fetched image, and whether the image may lie under the
// chart. Pure functions of the request and of the chart's state, so that the
// window and the tests build exactly the same texts.
#pragma once

#include <QString>
#include <cstdint>

namespace platform::registry {
class Store;
}

namespace Dss {

// The request as the survey window stores it (the ODSS_* settings).
struct RequestValues {
  int16_t server = 0;      // 0 ESO, 1 STScI
  int16_t esoSurvey = 0;   // 0 to 3
  int16_t stsciSurvey = 0; // 0 to 8
  int16_t format = 1;      // 0 GIF, 1 FITS
  int16_t raH = 0, raM = 0, raS = 0;
  int16_t deD = 0, deM = 0, deS = 0;
  int16_t deNegZero = 0;   // 1: negative with 0 degrees
  int16_t fieldXm = 5, fieldXs = 0, fieldYm = 5, fieldYs = 0;
  int16_t coosys = 0;      // 0 J2000, 1 B1950
  int16_t imageBack = 0;   // 0 picture window, 1 chart background
};

// The chart's state that decides where the image may go and how a FITS image
// is turned. Taken when the request is sent, so that a chart moved during the
// wait does not change where the image lands.
struct ChartState {
  int16_t raH = 0, raM = 0, raS = 0;
  int16_t deD = 0, deM = 0, deS = 0, deNegZero = 0;
  int16_t fieldXd = 0, fieldXm = 0, fieldXs = 0;
  int16_t fieldYd = 0, fieldYm = 0, fieldYs = 0;
  int16_t mapField = 1;  // 0 horizon view
  int16_t symmetryH = 0, symmetryV = 0;
  float rotation = 0;    // Map_field_rotation, degrees
  // ViewState's centre and field (radians), where a background image is laid.
  double centreRa = 0, centreDe = 0, fieldWidth = 0, fieldHeight = 0;
};

// "00": at least two digits, with the number's own minus sign.
QString TwoDigits(int value);
// The field value (minutes + seconds / 60) as ".00": two decimals, no leading
// zero below one minute, and always "." whatever the locale.
QString FieldValue(int minutes, int seconds);

// The ESO POST body and the STScI query (after "/cgi-bin/dss_search?").
QString EsoRequestText(const RequestValues& r);
QString StsciRequestText(const RequestValues& r);
QString RequestText(const RequestValues& r);
// The text between the brackets of the image window's title.
QString EsoLabel(const RequestValues& r);
QString StsciLabel(const RequestValues& r);
// "ESO DSS [label]" or "STScI DSS [label]".
QString ImageTitle(const RequestValues& r);

// ImageBackgroundStatus: 0 the image may lie under the chart; 1 centre or
// field differ, 2 no field map, 3 GIF on a rotated chart, 4 GIF on a
// mirrored chart. First match wins.
int16_t BackgroundStatus(const RequestValues& r, const ChartState& chart);

// The field box texts taken from the chart: minutes and seconds, capped at
// the server's limit (40' ESO, 60' STScI).
struct FieldBoxes {
  QString xm, xs, ym, ys;
};
FieldBoxes FieldFromChart(const ChartState& chart, int16_t server);
// Whether the chart's field (ViewState, radians) exceeds the server's limit.
bool FieldOverLimit(double widthRad, double heightRad, int16_t server);

// The arguments of the FITS conversion aligning the plate with the chart.
struct Alignment {
  double angle = 0;  // radians
  int16_t flipX = 0, flipY = 0;
};
Alignment FitsAlignment(const ChartState& chart, double crota1Degrees);

// The base addresses of the two survey servers: the registry store's value
// "EsoAddress" / "StsciAddress" of the key kSurveyKey (HKEY_LOCAL_MACHINE),
// "scheme://host[:port]" without a trailing "/". Missing values give the
// public services. Tests point them at a local server.
inline constexpr const char* kSurveyKey = "SOFTWARE\\Kivra\\Kivraw\\SkySurvey";
QString EsoBaseAddress();
QString StsciBaseAddress();
void SetBaseAddresses(const QString& eso, const QString& stsci);
// The store holding the key: the program's (nullptr) or a test's own.
void SetSurveyStore(platform::registry::Store* store);
// The full address of a request: ESO the image service (POST), STScI the
// search with the query.
QString RequestAddress(const RequestValues& r);

}  // namespace Dss
