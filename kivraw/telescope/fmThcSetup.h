// fmThcSetup: what the connected controller believes about date, time, site
// and pointing, and the writes of the computer's date, time, site and time
// zone into it, through the driver of Telescope_type. Close and Esc hide it;
// its labels keep the last reading until Refresh.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "helvo/helvo_records.h"
#include "settings/DialogBase.h"
#include "telescope/Telescope.h"

class QGroupBox;
class QLabel;
class QPushButton;

// The label texts of the setup readings.
namespace ThcSetupText {
QString Date(const Telescope::SetupReadingsRecord::Date& d);
QString Hms(const Telescope::SetupReadingsRecord::Hms& t);
QString Latitude(const Telescope::SetupReadingsRecord::Angle& a);
QString Longitude(const Telescope::SetupReadingsRecord::Angle& a);
QString TimeZone(float hours);
QString Elevation(double metres);
QString Azimuth(const Telescope::SetupReadingsRecord::Angle& a);
QString Altitude(const Telescope::SetupReadingsRecord::Angle& a);
}  // namespace ThcSetupText

class fmThcSetup : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmThcSetup(QWidget* parent = nullptr);

  // The driver of a setup command (type 1 serial, 2 ASCOM); tests replace it.
  using Driver = std::function<int16_t(int16_t type, int16_t code)>;
  static Driver& DriverCall();
  // The position requests switched around a refresh (801); tests replace it.
  using PositionRequests = std::function<void(int16_t onOff)>;
  static PositionRequests& PositionRequestsCall();

  void cmdRefreshClick();
  void cmdSetDateClick();
  void cmdSetTimeClick();
  void cmdSetLatLonClick();
  void cmdSetTZClick();
  void cmdCloseClick();

  // The eight value labels: date, time, sidereal time, latitude, longitude,
  // time zone or elevation, azimuth, altitude.
  QString ValueText(int index) const;
  QString TimeFrameTitle() const;
  QString ZoneLabelText() const;
  bool SetTZVisible() const;

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }

 private:
  void BuildControls();
  // Gives `code` to the driver; `then` hears its result once carried out
  // (at once, or once the ASCOM telescope has answered).
  void CallDriver(int16_t code, const std::function<void(int16_t)>& then);
  // Steps 1 and 2 of the writes: the clock as legal time and as UT.
  void ReadClock(ChartDate& legal, ChartDate& ut) const;
  void TakeClock(int16_t type);
  // The readings of Refresh, without its guard (the writes refresh too);
  // `done` runs once the last of them is in.
  void Refresh(const std::function<void()>& done = {});
  // A refresh or a write waits for the controller while events run: a second
  // press then would start a second exchange on the same line. The command
  // buttons are off until the first exchange ends; a call that still comes
  // is refused with a beep. False: refused.
  bool BeginExchange();
  void EndExchange();
  bool exchanging_ = false;

  std::array<QLabel*, 8> values_{};
  QGroupBox* fraThcSetupTime_ = nullptr;
  QGroupBox* fraThcSetupGeographicCoordinates_ = nullptr;
  QGroupBox* fraThcSetupLocalCoordinates_ = nullptr;
  QLabel* lblThcSetupTimeL_ = nullptr;
  QLabel* lblThcSetupTZLorElevation_ = nullptr;
  QPushButton* cmdSetDate_ = nullptr;
  QPushButton* cmdSetTime_ = nullptr;
  QPushButton* cmdSetLatLon_ = nullptr;
  QPushButton* cmdSetTZ_ = nullptr;
  QPushButton* cmdRefresh_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
};

namespace Telescope {
// The loaded window, or nullptr.
fmThcSetup* TelescopeSetupWindow();
}  // namespace Telescope
