#include "telescope/Telescope.h"

#include "chart/ChartCompute.h"
#include "chart/ModuleLayers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_time.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/Util.h"
#include "telescope/TelescopeRefPoints.h"
#include "telescope/fmThcOptions.h"

namespace Telescope {
namespace {

// A connection already being tried is not begun again (the menu items
// stay usable while the hand controller waits for the mount).
void ConnectWhenNot() {
  if (TelescopeState().Connected == 0 && !ConnectionUnderWay()) Connect();
}

// "Go to Telescope Position" asked for before the telescope's position was
// read: the chart follows the first position the connection reads.
bool centringOwed = false;

bool CentreOnTelescope() {
  const TelescopeStateRecord& t = TelescopeState();
  if (t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) return false;
  View::SetView(static_cast<float>(t.RightAscensionRad), static_cast<float>(t.DeclinationRad),
                Global::ViewState().FieldWidth, Global::ViewState().FieldHeight);
  return true;
}

}  // namespace

void GoToTelescopePosition() {
  if (TelescopeState().Connected != 0) {
    CentreOnTelescope();
    return;
  }
  // The connection ends after this call (the ASCOM driver makes it from its
  // request sequence), and its first position is read later still.
  centringOwed = true;
  ConnectWhenNot();
}

void CentreOnTelescopeIfOwed() {
  if (!centringOwed || TelescopeState().Connected == 0) return;
  if (CentreOnTelescope()) centringOwed = false;
}

void ForgetCentringOnTelescope() { centringOwed = false; }

void ShowTelescopeOptions(QWidget* opener) { ShowThcOptions(opener); }
void LoadReferenceStars() { TelescopeRefPoints::LoadReferenceStars(); }
void ClearReferenceStars() { TelescopeRefPoints::ClearReferenceStars(); }

void RegisterCommands() {
  using Commands::Context;
  Commands::RegisterEntry(Entries::ShowHandController, ShowHandController);
  Commands::RegisterEntry(Entries::TelescopeConnect, [] { Connect(); });
  Commands::RegisterEntry(Entries::ShowTelescopeOptions, [] { ShowTelescopeOptions(); });
  Commands::RegisterEntry(Entries::ShowTrackingTest, ShowTrackingTest);
  Commands::RegisterEntry(Entries::TelescopeSlewTo, SlewTo);
  Commands::RegisterEntry(Entries::TelescopeCalibrateOn, CalibrateOn);
  Commands::RegisterEntry(Entries::TelescopeFillCalibrationFields, FillCalibrationFields);
  Commands::RegisterEntry(Entries::TelescopeStartManualSwing, StartManualSwing);
  Commands::RegisterEntry(Entries::LoadReferenceStars, LoadReferenceStars);
  Commands::RegisterEntry(Entries::ClearReferenceStars, ClearReferenceStars);
  Draw::ModuleLayers().forEachReferenceStar = [](const Draw::ReferenceStarVisitor& visit) {
    TelescopeRefPoints::ForEachReferenceStar(visit);
  };
  Commands::Register(QStringLiteral("TelescopeHandControllerMenuItem"), [](const Context&) {
    ShowHandController();
    if (Param::Int(Param::Thc_auto_connect) == 1) ConnectWhenNot();
  });
  Commands::Register(QStringLiteral("TelescopeConnectMenuItem"), [](const Context&) { ConnectWhenNot(); });
  Commands::Register(QStringLiteral("PopupConnectMenuItem"), [](const Context&) { ConnectWhenNot(); });
  Commands::Register(QStringLiteral("TelescopePositionMenuItem"),
                     [](const Context&) { GoToTelescopePosition(); });
  Commands::Register(QStringLiteral("ManualSwingTelescopeMenuItem"),
                     [](const Context&) { StartManualSwing(); });
  Commands::Register(QStringLiteral("TrackingDriftAnalysisMenuItem"),
                     [](const Context&) { ShowTrackingTest(); });
  Commands::Register(QStringLiteral("RefPointsMenuItem"), [](const Context& c) {
    Param::Int(Param::Ref_points) = c.checked ? 1 : 0;
    if (c.checked) {
      LoadReferenceStars();
    } else {
      ClearReferenceStars();
    }
    Global::InvalidateChart();
  });
  Commands::Register(QStringLiteral("TelescopeOptionsMenuItem"), [](const Context&) {
    TelescopeState().OptionsInitialised = 0;
    ShowTelescopeOptions();
  });
}

namespace {
double ClockJulianDay() {
  const ChartDate ut = SiteDate::ClockUniversalTime();
  return Date2JulianDay(&ut);
}
}  // namespace

double HourAngleOf(double ra, double dec) {
  double raOfDate = 0, decOfDate = 0;
  PlaceOfDate::MeanOfDate(ra, dec, ClockJulianDay(), raOfDate, decOfDate);
  return Util::NormalizeAngleSigned(TelescopeState().LocalSiderealTime - raOfDate);
}

double RightAscensionAtHourAngle(double hourAngle, double dec) {
  // The declination given is the chart's, taken as the date's: the 20' or
  // so between them moves the right ascension by far less than a second.
  double ra = 0, ignored = 0;
  PlaceOfDate::J2000OfMean(Util::NormalizeAngle2Pi(TelescopeState().LocalSiderealTime - hourAngle), dec,
                           ClockJulianDay(), ra, ignored);
  return ra;
}

void HorizontalOf(double ra, double dec, double siderealTime, double& azimuth, double& altitude) {
  double raOfDate = 0, decOfDate = 0;
  PlaceOfDate::MeanOfDate(ra, dec, ClockJulianDay(), raOfDate, decOfDate);
  Equa2Horiz(raOfDate, decOfDate, siderealTime, &SiteDate::Site(), &azimuth, &altitude);
}

}  // namespace Telescope
