// The hand controller window: connection, the three ticks, the position
// display with the chart marker, the pad and the fields (its controls are
// built in fmThcBuild.cpp, its load and hooks are in fmThcLoad.cpp).
#include "telescope/fmThc.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QWindow>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo/helvo_angles.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_time.h"
#include "settings/DialogGuards.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"
#include "settings/WindowOwner.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcMessage.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcPictures.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmThcOptions.h"
#include "telescope/fmThcSwing.h"

using Telescope::TelescopeState;

namespace {

using Util::ZeroPadTwo;
using Messages::Text;
const QColor kGreen(0, 255, 0), kRed(255, 0, 0), kOrange(255, 128, 0);
// A stop the mount did not confirm as the program ended, and a park that
// had not ended when the program let go of the mount.
constexpr int16_t kStopNotConfirmedMessage = 5940;
constexpr int16_t kNotParkedAtEndMessage = 5956;
constexpr int16_t kParkCancelledAtEndMessage = 5957;
// A park whose request never went out: the mount is not being parked.
constexpr int16_t kParkNotSentMessage = 5960;
// A start unanswered when the program let go of the mount.
constexpr int16_t kCarriedOutAfterLetGoMessage = 5958;

// A Skysensor 2000 PC has no focus commands: its focus pad is shown disabled.
bool FocusCommands() { return !(Param::Int(Param::Telescope_type) == 1 && Param::Int(Param::Lx200_type) == 2); }

void SetTextIfChanged(QLabel* l, const QString& text) {
  if (l->text() != text) l->setText(text);
}

// The numeric value of a field: the number its text begins with, else 0.
double LeadingValue(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = kNumber.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QPointer<fmThc>& ThcWindow() { return WindowRegistry::Slot<fmThc>(); }

}  // namespace

// ---------------------------------------------------------------- display

namespace ThcDisplay {

AlphaTexts Alpha() {
  const auto& t = TelescopeState();
  const bool twelve = Param::Int(Param::Thc_alpha_12) == 1;
  int16_t h = t.HourAngleH, m = t.HourAngleM, s = t.HourAngleS;
  bool negative = false;
  if (twelve && (h > 12 || (h == 12 && (m > 0 || s > 0)))) {
    Util::DecimalToDms(24.0 - Util::DmsToDecimal(h, m, s), h, m, s);
    negative = true;
  }
  const QString hours = (twelve && !negative ? QStringLiteral("+") : QString()) + ZeroPadTwo(h);
  AlphaTexts a;
  a.hourAngle = (negative ? QStringLiteral("-") : QString()) + hours + QStringLiteral("h") + ZeroPadTwo(m) +
                QStringLiteral("m") + ZeroPadTwo(s) + QStringLiteral("s");
  a.rightAscension = ZeroPadTwo(t.RightAscensionH) + QStringLiteral("h") + ZeroPadTwo(t.RightAscensionM) +
                     QStringLiteral("m") + ZeroPadTwo(t.RightAscensionS) + QStringLiteral("s");
  if (Param::Int(Param::Thc_display_hangle) == 1) {
    a.big = {hours, ZeroPadTwo(m), ZeroPadTwo(s)};
    a.minus = negative;
  } else {
    a.big = {ZeroPadTwo(t.RightAscensionH), ZeroPadTwo(t.RightAscensionM), ZeroPadTwo(t.RightAscensionS)};
  }
  return a;
}

DeltaTexts Delta() {
  auto& t = TelescopeState();
  DeltaTexts d;
  d.minus = t.DeclinationNegative != 0;
  // The sign written as a character of the display's own font: a minus
  // drawn apart was far smaller than the plus.
  const QString degrees = (d.minus ? QStringLiteral("-") : QStringLiteral("+")) + ZeroPadTwo(t.DeclinationD);
  d.big = {degrees, ZeroPadTwo(t.DeclinationM), ZeroPadTwo(t.DeclinationS)};
  // Before the first replies nothing is known but the stored position.
  if (t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) return d;
  d.declination = degrees + QStringLiteral("°") +
                  ZeroPadTwo(t.DeclinationM) + QStringLiteral("'") + ZeroPadTwo(t.DeclinationS) + QStringLiteral("\"");
  // A place no longer read is not the telescope's: nothing is derived from it.
  if (Telescope::Thc().ContactLost()) return d;
  Telescope::HorizontalOf(t.RightAscensionRad, t.DeclinationRad, t.PositionSiderealTime, t.AzimuthRad, t.AltitudeRad);
  auto dms = [](double rad, int16_t normalise) {
    int16_t deg = 0, min = 0;
    double sec = 0;
    const int16_t negZero = R2Dms(rad, normalise, &deg, &min, &sec);
    return (negZero == 1 ? QStringLiteral("-") : QString()) + ZeroPadTwo(deg) + QStringLiteral("°") + ZeroPadTwo(min) +
           QStringLiteral("'") + ZeroPadTwo(static_cast<int>(sec)) + QStringLiteral("\"");
  };
  d.azimuth = dms(t.AzimuthRad, 1);
  d.altitude = dms(t.AltitudeRad, 0);
  if (t.AltitudeRad > 1e-6) d.airMass = QString::asprintf("%.3f", 1.0 / std::cos(1.570796326795 - t.AltitudeRad));
  return d;
}

QString SiderealText(double lst) {
  const Telescope::RoundedHms r = Telescope::RoundRightAscension(lst);
  return ZeroPadTwo(r.h) + QLatin1Char(':') + ZeroPadTwo(r.m) + QLatin1Char(':') + ZeroPadTwo(r.s);
}

}  // namespace ThcDisplay

// ---------------------------------------------------------------- window

fmThc::~fmThc() {
  Telescope::DetachHandControllerView(*this);
  while (busyDepth_ > 0) SetBusyPointer(false);
  Telescope::Thc().visible = false;
  if (ThcWindow() == this) ThcWindow() = nullptr;
}

void fmThc::ApplyInterfaceLayout(int16_t type, bool audeComNative) {
  if (type != 1 && type != 2) return;
  const bool ascom = type == 2;
  cmdParkUnpark->setVisible(ascom);
  shpParkStatus->setVisible(ascom);
  cmdTracking->setVisible(!ascom && audeComNative);
  const bool focusPad = !ascom && !audeComNative;
  const bool focusCommands = FocusCommands();
  for (int b = Telescope::kFocusIntra; b <= Telescope::kFocusExtraLock; ++b) {
    pad[static_cast<size_t>(b)]->setVisible(focusPad);
    pad[static_cast<size_t>(b)]->setEnabled(focusCommands);
  }
  for (QWidget* o : {static_cast<QWidget*>(optFocus[0]), static_cast<QWidget*>(optFocus[1])}) {
    o->setVisible(focusPad);
    o->setEnabled(focusCommands);
  }
  for (QWidget* w : {static_cast<QWidget*>(txtFocusGet), static_cast<QWidget*>(txtFocusSet),
                     static_cast<QWidget*>(cmdFocusGoto), static_cast<QWidget*>(cmdFocusZeroOrStop)}) {
    w->setVisible(!focusPad);
  }
  cmdFocusZeroOrStop->setText(Text(ascom ? 5812 : 5811));
  // The serial interface decides here whether tracking can be driven; an
  // ASCOM mount tells it at the connection.
  if (!ascom) {
    lblControlTracking->setEnabled(TelescopeState().TrackingControllable == -1);
  }
}

void fmThc::ShowSwingMessage(const QString& text) {
  KeepStopReachable();
  if (!SwingMessageWindow) {
    if (text.isEmpty()) return;
    SwingMessageWindow = new fmThcMessage(this);
  }
  SwingMessageWindow->ShowText(text);
  if (QWidget* main = CommonDialogs::MainWindowWidget()) main->update();
}

void fmThc::KeepStopReachable() {
  const bool swinging = TelescopeState().SwingState == 3;
  if (swinging == onTopForSwing_) return;
  onTopForSwing_ = swinging;
  // While the axes of a swing run, the stop button stays in sight above the
  // main window; afterwards the window keeps the user's choice.
  System::SetWindowOnTop(this, swinging || Param::Int(Param::Thc_on_top) == 1);
  if (swinging) {
    show();
    raise();
  }
}

void fmThc::SetBusyPointer(bool busy) {
  // Calls nest (a park inside the options' reconnection): the pointer
  // returns to normal with the last one.
  if (busy) {
    if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busyDepth_ > 0) {
    if (--busyDepth_ == 0) QApplication::restoreOverrideCursor();
  }
}

void fmThc::SetConnectedButtons(bool connected) {
  cmdConnect->setEnabled(!connected);
  cmdDisconnect->setEnabled(connected);
  cmdSetup->setEnabled(connected);
  cmdEmergencyStop->setEnabled(connected);
}

void fmThc::FormUnload() {
  unloading = true;
  // A telescope left moving when the program ends would go on moving: its
  // stops and the Disconnect are carried out before the program ends, and a
  // stop the mount did not confirm is told while the user can still act.
  const bool connected = TelescopeState().Connected != 0;
  if (Param::Int(Param::Telescope_type) == 2 && (connected || Ascom::DisconnectPending() || !Ascom::Idle() ||
                                                  Ascom::StartsAwaitingTheirReply())) {
    // While the end waits on the telescope the window stays in sight: it
    // says what the end waits for, and its red stop is the one control left.
    endWaits_ = true;
    const Ascom::ExitStops stops = Ascom::FinishBeforeExit(
        [this, connected](bool stopMotions) {
          if (!connected) return;
          if (stopMotions) Telescope::EmergencyStop();
          cmdDisconnectClick();
        },
        [this](int16_t message) {
          Telescope::Thc().AddMessage(Text(message));
          BackInSight();
        });
    endWaits_ = false;
    // Says whether the park was sent: one that went out may still finish.
    if (stops.notParked) System::ShowMessage(kNotParkedAtEndMessage, 0);
    if (stops.parkNotSent) System::ShowMessage(kParkNotSentMessage, 0);
    if (stops.parkCancelled) System::ShowMessage(kParkCancelledAtEndMessage, 0);
    if (!stops.confirmed) System::ShowMessage(kStopNotConfirmedMessage, 0);
    if (stops.startsUnansweredAtRelease) System::ShowMessage(kCarriedOutAfterLetGoMessage, 0);
  } else if (connected) {
    Telescope::EmergencyStop();
    cmdDisconnectClick();
  }
  Global::ToolWindowLoadedFlags()[static_cast<size_t>(Global::ToolWindow::Thc)] = 0;
  Param::Sng(Param::Thc_left) = static_cast<float>(x()) * Tables::TwipsPerPixel.x;
  Param::Sng(Param::Thc_top) = static_cast<float>(y()) * Tables::TwipsPerPixel.y;
  Telescope::SaveLastPosition();
}

void fmThc::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  if (tips) {
    const std::pair<QWidget*, int> table[] = {
        {chkCenteringMini, 1650}, {chkSpeedLink, 1651}, {optControlCenteringAlpha, 1652},
        {optControlPointingAlpha, 1653}, {optControlMovingAlpha, 1654}, {optControlCenteringDelta, 1655},
        {optControlPointingDelta, 1656}, {optControlMovingDelta, 1657}, {chkControlUnGear, 1658},
        {optFocus[0], 1659}, {optFocus[1], 1660}, {optFormFactor[0], 1661}, {optFormFactor[1], 1662},
        {optFormFactor[2], 1663}, {cmdConnect, 1664}, {cmdDisconnect, 1665}, {optCalibrAlpha[0], 1666},
        {optCalibrAlpha[1], 1667}, {txtCalibr[0], 1668}, {txtCalibr[1], 1669}, {txtCalibr[2], 1670},
        {txtCalibr[3], 1671}, {txtCalibr[4], 1672}, {txtCalibr[5], 1673}, {cmdCalib, 1674}, {cmdSlew, 1675},
        {cmdTracking, 1676}, {cmdMessagesDelete, 1677}, {cmdMessagesClear, 1678}, {cmdEmergencyStop, 1679},
        {cmdOptions, 1680}, {cmdSetup, 1681}, {cmdClose, 1682}, {txtFocusGet, 1792}, {txtFocusSet, 1793},
        {cmdFocusGoto, 1794}, {cmdParkUnpark, 1797}};
    for (auto [w, n] : table) w->setToolTip(Text(n));
    cmdFocusZeroOrStop->setToolTip(Text(Param::Int(Param::Telescope_type) == 2 ? 1796 : 1795));
  }
  // The direction labels may have changed in the options meanwhile.
  NamePadButtons();
  const int16_t type = Param::Int(Param::Telescope_type);
  if (type == 1) cmdFocusZeroOrStop->setText(Text(5811));
  if (type == 2) cmdFocusZeroOrStop->setText(Text(5812));
}

void fmThc::EnableControls(int16_t lockFlag, int16_t allFlag) {
  const auto& t = TelescopeState();
  const bool on = lockFlag != -1;
  const bool link = Param::Int(Param::Control_speed_link) == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{
           fraDisplayAlpha, fraDisplayDelta, fraDisplayAzimut, chkCenteringMini, chkSpeedLink, cmdParkUnpark,
           optControlCenteringDelta, optControlPointingDelta, optControlMovingDelta,
           txtFocusGet, txtFocusSet, cmdFocusGoto, fraCalibration, cmdCalib, cmdSlew, optCalibrAlpha[0],
           optCalibrAlpha[1]}) {
    w->setEnabled(on);
  }
  for (int b = 1; b <= Telescope::kDeltaPlusLock; ++b) pad[static_cast<size_t>(b)]->setEnabled(on);
  for (QWidget* w : {optFocus[0], optFocus[1]}) w->setEnabled(on && FocusCommands());
  lblControlTracking->setEnabled(on && t.TrackingControllable == -1);
  for (QWidget* w : {optControlCenteringAlpha, optControlPointingAlpha, optControlMovingAlpha}) {
    w->setEnabled(on && !link);
  }
  cmdFocusZeroOrStop->setEnabled(on && t.FocusZeroAvailable == -1);
  cmdTracking->setEnabled(on && t.SpeedShiftAvailable == -1);
  const QColor back = palette().color(on ? QPalette::Base : QPalette::Button);
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{txtFocusSet, txtCalibr[0], txtCalibr[1], txtCalibr[2],
                                                         txtCalibr[3], txtCalibr[4], txtCalibr[5]}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, back);
    e->setPalette(p);
  }
  if (allFlag == -1) {
    chkControlUnGear->setChecked(false);
    Param::Int(Param::Ungear) = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{fraControl, chkControlUnGear, fraFocus,
                                                      fraEquatorialCoordinates, fraLocalCoordinates, fraDisplayTime,
                                                      fraModeDelta, lblAzimutTelescope}) {
      w->setEnabled(on);
    }
    fraModeAlpha->setEnabled(on && !link);
    SelectSpeedOptions();
  }
}

void fmThc::SelectSpeedOptions() {
  // Selecting an option that is not yet selected runs its click, as a
  // user's click would; the load relies on it for the speed commands.
  const int32_t alpha = Param::Lng(Param::Control_mode_alpha), delta = Param::Lng(Param::Control_mode_delta);
  auto option = [](int32_t speed, QRadioButton* c, QRadioButton* p, QRadioButton* m) -> QRadioButton* {
    return speed == 2 ? c : speed == 4 ? p : speed == 8 ? m : nullptr;
  };
  if (QRadioButton* o = option(alpha, optControlCenteringAlpha, optControlPointingAlpha, optControlMovingAlpha);
      o && !o->isChecked()) {
    AlphaSpeedClick(alpha);
  }
  if (QRadioButton* o = option(delta, optControlCenteringDelta, optControlPointingDelta, optControlMovingDelta);
      o && !o->isChecked()) {
    DeltaSpeedClick(delta);
  }
}

void fmThc::UpdateMessages() {
  const auto& thc = Telescope::Thc();
  lstMessages->blockSignals(true);
  lstMessages->clear();
  lstMessages->addItems(thc.messages);
  lstMessages->setCurrentRow(thc.selectedMessage);
  lstMessages->blockSignals(false);
  SetStatusColour(shpQueue, thc.queueColour);
}

// ---------------------------------------------------------------- connection

void fmThc::ShowPositionUnread(bool unread) {
  positionUnread_ = unread;
  for (QWidget* w : {static_cast<QWidget*>(fraDisplayAlpha), static_cast<QWidget*>(fraDisplayDelta),
                     static_cast<QWidget*>(fraDisplayAzimut), static_cast<QWidget*>(lblTrkHa),
                     static_cast<QWidget*>(lblTrkRa), static_cast<QWidget*>(lblTrkDe)}) {
    w->setEnabled(!unread && !Telescope::Thc().ContactLost());
  }
  if (!unread) return;
  for (QLabel* l : {lblDisplayAlphaH, lblDisplayAlphaM, lblDisplayAlphaS, lblDisplayDeltaD, lblDisplayDeltaM,
                    lblDisplayDeltaS, lblTrkHa, lblTrkRa, lblTrkDe, lblTrkAz, lblTrkHe, lblTrkAm, lblAzimutTelescope}) {
    l->clear();
  }
  shpAlphaMinus->hide();
  shpDeltaMinus->hide();
  TelescopeState().LastShownPosition.fill(-100);
}

// A stop the mount did not confirm outweighs the contact: the mount may be
// moving with nothing able to stop it from here.
QColor fmThc::StatusColour(bool lost) const { return stopUnconfirmed_ ? kRed : lost ? kOrange : kGreen; }

void fmThc::ShowStopUnconfirmed(bool unconfirmed) {
  stopUnconfirmed_ = unconfirmed;
  if (TelescopeState().Connected != 0) SetStatusColour(shpTelescopeStatus, StatusColour(Telescope::Thc().ContactLost()));
}

void fmThc::ShowContact(bool lost) {
  auto& t = TelescopeState();
  if (lost && t.Connected == 0) return;
  if (t.Connected != 0) SetStatusColour(shpTelescopeStatus, StatusColour(lost));
  for (QWidget* w : {static_cast<QWidget*>(fraDisplayAlpha), static_cast<QWidget*>(fraDisplayDelta),
                     static_cast<QWidget*>(fraDisplayAzimut), static_cast<QWidget*>(lblTrkHa),
                     static_cast<QWidget*>(lblTrkRa), static_cast<QWidget*>(lblTrkDe)}) {
    w->setEnabled(!lost && !positionUnread_);
  }
  if (lost) {
    for (QLabel* l : {lblTrkAz, lblTrkHe, lblTrkAm, lblAzimutTelescope}) l->clear();
  }
  // Reconnecting is offered while the contact is lost.
  if (t.Connected != 0) cmdConnect->setEnabled(lost);
}

void fmThc::cmdConnectClick() {
  auto& t = TelescopeState();
  // The old connection is still being let go of: the new one follows it.
  if (disconnecting_ && Ascom::DisconnectPending()) {
    connectAfterDisconnect_ = true;
    return;
  }
  // A reconnection after a lost contact lets go of the old connection first.
  if (t.Connected != 0) cmdDisconnectClick();
  t.AlphaMoveMask = t.DeltaMoveMask = 0;
  Telescope::SlewEnded();
  const int16_t type = Param::Int(Param::Telescope_type);
  // The attempt waits for the controller while the window answers: the light
  // shows that a connection is being tried, a second Connect cannot start
  // another one meanwhile, and Disconnect ends the attempt.
  setCursor(Qt::BusyCursor);
  stopUnconfirmed_ = false;
  SetStatusColour(shpTelescopeStatus, kOrange);
  // The place on the display is an earlier session's: none is shown until
  // this connection has read the mount's.
  t.RightAscensionRad = -1000;
  t.DeclinationRad = -1000;
  ShowPositionUnread(true);
  cmdConnect->setEnabled(false);
  cmdDisconnect->setEnabled(type == 1 || type == 2);
  if (type == 1) {
    ConnectEnded(LX200::ExecuteCommand(1101, {}));
  } else if (type == 2) {
    if (!Ascom::IsAscomAvailable()) {
      unsetCursor();
      SetStatusColour(shpTelescopeStatus, kRed);
      SetConnectedButtons(false);
      System::ShowMessage(5775, -1);
      return;
    }
    // Carried out by the telescope's request sequence; the window waits
    // for its end without holding anything.
    Ascom::Submit(1101, {}, [window = QPointer<fmThc>(this)](int16_t result) {
      if (window) window->ConnectEnded(result);
    });
  } else {
    ConnectEnded(0);
  }
}

void fmThc::ConnectEnded(int16_t result) {
  auto& t = TelescopeState();
  const int16_t type = Param::Int(Param::Telescope_type);
  if (result <= 0) {
    SetStatusColour(shpTelescopeStatus, kRed);
    SetStatusColour(shpQueue, Telescope::ThcLink::IdleColour());
    if (type == 1) LX200::ExecuteCommand(1102, {});
    if (type == 2) Ascom::ExecuteCommand(1102, {});
    SetConnectedButtons(false);
    t.Connected = 0;
    unsetCursor();
    Telescope::ConnectionEnded(false);
    return;
  }
  SetStatusColour(shpTelescopeStatus, kGreen);
  Telescope::EnableHandController(0, -1);
  ShowPositionUnread(true);
  auto& thc = Telescope::Thc();
  thc.tmrClock.SetEnabled(true);
  ClockTick();
  t.PositionSiderealTime = t.LocalSiderealTime;
  SetConnectedButtons(true);
  t.Connected = -1;
  if (isVisible()) cmdDisconnect->setFocus();
  if (t.TrackingControllable == -1) {
    Telescope::ExecuteCommand(701, -1, 0);
    Telescope::LogActionMessage(Text(5534) + QString::number(Param::Lng(Param::Thc_tracking_ra)));
    Telescope::ExecuteCommand(702, -1, 0);
    Telescope::LogActionMessage(Text(5535) + QString::number(Param::Lng(Param::Thc_tracking_de)));
  }
  unsetCursor();
  Telescope::ConnectionEnded(true);
}

void fmThc::cmdDisconnectClick() {
  auto& t = TelescopeState();
  // Pressed while a connection is tried: the attempt ends (its caller tidies up).
  if (LX200::SerialConnecting() == -1) return LX200::CancelConnection();
  if (Ascom::Connecting()) return Ascom::CancelConnection();
  // One Disconnect at a time: a click while the first waits for the mount
  // would only send its stops again.
  if (disconnecting_) return;
  disconnecting_ = true;
  setCursor(Qt::WaitCursor);
  // A slew must not outlive the disconnection; a park the user asked for goes on.
  if (!Ascom::ParkIsLastMotion()) Telescope::StopSlew();
  if (t.SwingState == 3) Telescope::AbortSwing();
  Telescope::ReleaseMoveButtons(-1);
  // A latched focus move must not survive the disconnection either.
  Telescope::ReleaseFocusButtons();
  SetStatusColour(shpTelescopeStatus, kRed);
  SetStatusColour(shpQueue, Telescope::ThcLink::IdleColour());
  auto& thc = Telescope::Thc();
  thc.tmrClock.SetEnabled(false);
  thc.tmrSystemGetPos.SetEnabled(false);
  // No round of events before the Disconnect is given: a stopped timer
  // ticks no more, and the stops given above go out through the driver's
  // own queue, which the serial close runs to its end. What a round would
  // run here is what was posted meanwhile, such as the box of a unit that
  // has just ended: it would come up before the mount is let go of, and
  // the Disconnect would wait for the user.
  Telescope::EnableHandController(-1, -1);
  Telescope::CloseTraceFile();
  shpDeltaMinus->hide();
  shpAlphaMinus->hide();
  Telescope::SaveLastPosition();
  if (Param::Int(Param::Telescope_type) == 1) LX200::ExecuteCommand(1102, {});
  if (Param::Int(Param::Telescope_type) == 2) Ascom::ExecuteCommand(1102, {});
  if (Ascom::DisconnectPending()) {
    // A call still waits for the mount: the driver disconnects once it has
    // ended (DisconnectEnded); until then the window shows it under way.
    SetStatusColour(shpTelescopeStatus, kOrange);
    cmdConnect->setEnabled(false);
    cmdDisconnect->setEnabled(false);
    return;
  }
  DisconnectEnded();
}

void fmThc::DisconnectEnded() {
  auto& thc = Telescope::Thc();
  // The last stops ran through the queue and coloured its light: without a
  // connection it is grey.
  thc.queueColour = Telescope::ThcLink::IdleColour();
  SetStatusColour(shpQueue, thc.queueColour);
  SetStatusColour(shpTelescopeStatus, kRed);
  SetConnectedButtons(false);
  TelescopeState().Connected = 0;
  unsetCursor();
  disconnecting_ = false;
  if (connectAfterDisconnect_) {
    connectAfterDisconnect_ = false;
    cmdConnectClick();
  }
  Telescope::DisconnectCarriedOut();
}

void fmThc::ConnectionLost() {
  auto& t = TelescopeState();
  auto& thc = Telescope::Thc();
  thc.tmrClock.SetEnabled(false);
  thc.tmrSystemGetPos.SetEnabled(false);
  SetStatusColour(shpTelescopeStatus, kRed);
  SetStatusColour(shpQueue, Telescope::ThcLink::IdleColour());
  t.AlphaMoveMask = t.DeltaMoveMask = 0;
  Telescope::SlewEnded();
  Telescope::ResetButtonStates();
  Telescope::EnableHandController(-1, -1);
  shpDeltaMinus->hide();
  shpAlphaMinus->hide();
  SetConnectedButtons(false);
  t.Connected = 0;
}

void fmThc::ClockTick() {
  auto& t = TelescopeState();
  const SiteDate::ClockReading c = SiteDate::ReadClock();
  // The sidereal time of now, not the chart's: the chart may show another date.
  ChartDate ut{static_cast<int16_t>(c.utcDay),  static_cast<int16_t>(c.utcMonth),
               static_cast<int16_t>(c.utcYear), static_cast<int16_t>(c.utcHour),
               static_cast<int16_t>(c.utcMinute), 0, static_cast<double>(c.utcSecond)};
  const double lst = SideralTime(&ut, &SiteDate::Site());
  t.LocalSiderealTime = lst;
  lblTimeST->setText(ThcDisplay::SiderealText(lst));
  if (Param::Int(Param::Thc_display_TU) == 1) {
    lblTimeUT->setText(ZeroPadTwo(c.utcHour) + QLatin1Char(':') + ZeroPadTwo(c.utcMinute) + QLatin1Char(':') +
                       ZeroPadTwo(c.utcSecond));
  } else {
    lblTimeUT->setText(ZeroPadTwo(c.hour) + QLatin1Char(':') + ZeroPadTwo(c.minute) + QLatin1Char(':') +
                       ZeroPadTwo(c.second));
  }
  lblTrkDate->setText(QLocale().toString(QDate(c.year, c.month, c.day), QLocale::ShortFormat));
  Telescope::SwingWatchdog();
  KeepStopReachable();
}

// ---------------------------------------------------------------- position

void fmThc::ShowAlpha() {
  if (positionUnread_) return;
  const ThcDisplay::AlphaTexts a = ThcDisplay::Alpha();
  lblTrkHa->setText(a.hourAngle);
  lblTrkRa->setText(a.rightAscension);
  SetTextIfChanged(lblDisplayAlphaH, a.big[0]);
  SetTextIfChanged(lblDisplayAlphaM, a.big[1]);
  SetTextIfChanged(lblDisplayAlphaS, a.big[2]);
  if (shpAlphaMinus->isVisibleTo(this) != a.minus) shpAlphaMinus->setVisible(a.minus);
}

void fmThc::ShowDelta() {
  if (positionUnread_) return;
  const ThcDisplay::DeltaTexts d = ThcDisplay::Delta();
  SetTextIfChanged(lblDisplayDeltaD, d.big[0]);
  SetTextIfChanged(lblDisplayDeltaM, d.big[1]);
  SetTextIfChanged(lblDisplayDeltaS, d.big[2]);
  shpDeltaMinus->hide();
  lblTrkDe->setText(d.declination);
  lblTrkAz->setText(d.azimuth);
  lblTrkHe->setText(d.altitude);
  lblTrkAm->setText(d.airMass);
}

void fmThc::RefreshPosition() {
  auto& t = TelescopeState();
  const std::array<int16_t, 7> now{t.RightAscensionH, t.RightAscensionM, t.RightAscensionS, t.DeclinationNegative,
                                   t.DeclinationD,     t.DeclinationM,    t.DeclinationS};
  const double hourAngle = Util::HoursToRadians(Util::DmsToDecimal(t.HourAngleH, t.HourAngleM, t.HourAngleS));
  const bool swing = Param::Int(Param::Thc_swing_on) == 1;
  if (Telescope::Thc().ContactLost()) return;
  if (positionUnread_) {
    if (t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) return;
    ShowPositionUnread(false);
    ShowAlpha();
    ShowDelta();
  }
  if (now == t.LastShownPosition && Draw::ChartDrawTime() <= t.MarkerDrawTime) {
    // A swing under way is watched at every refresh: its axes must be
    // stopped even while the display has nothing new to show.
    if (swing && t.SwingState == 3) Telescope::SwingSupervision(hourAngle);
    return;
  }
  t.LastShownPosition = now;
  double dec = D2R(Util::SignedDmsToDecimal(t.DeclinationD, t.DeclinationM, t.DeclinationS));
  if (t.DeclinationNegative == 1) dec = -dec;
  double azimuth = 0;
  if (std::fabs(dec) < 1.570796326795) {
    const double lat = SiteDate::Site().latitude;
    const double den = std::cos(hourAngle) * std::sin(lat) - std::tan(dec) * std::cos(lat);
    // atan2 keeps the quadrant and gives 0, not NaN, for a telescope at the
    // zenith (both terms 0).
    azimuth = Util::NormalizeAngle2Pi(std::atan2(std::sin(hourAngle), den) + M_PI);
  }
  t.AzimuthDegrees = static_cast<int16_t>(std::nearbyint(R2D(azimuth)));
  SetTextIfChanged(lblAzimutTelescope, QString::number(t.AzimuthDegrees) + QStringLiteral("°"));
  if (t.RightAscensionRad > -1000 && t.DeclinationRad > -1000) {
    const auto& v = Global::ViewState();
    double px = 0, py = 0;
    Equa2XY(t.RightAscensionRad, t.DeclinationRad, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &px,
            &py);
    const float x = Global::PictureX(px), y = Global::PictureY(py);
    auto& host = Global::Host();
    QSizeF size = host.ChartSizeTwips();
    const bool outside = x < 0 || y < 0 || x > size.width() || y > size.height();
    if (outside && Param::Int(Param::Thc_auto_tracking) == 1) {
      View::SetView(static_cast<float>(t.RightAscensionRad), static_cast<float>(t.DeclinationRad), v.FieldWidth,
                    v.FieldHeight);
    }
    // A place far off the chart (or behind it) projects to huge or infinite
    // coordinates: its cell is kept within the integer range.
    const auto cell = [](double v) {
      return std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9)) : INT32_MIN;
    };
    const int32_t cx = cell(x / host.TwipsPerPixelX());
    const int32_t cy = cell(y / host.TwipsPerPixelY());
    if (!(cx == t.MarkerCellX && cy == t.MarkerCellY && Draw::ChartDrawTime() <= t.MarkerDrawTime)) {
      t.MarkerDrawTime = Draw::SteadyClockNow();
      size = host.ChartSizeTwips();
      const bool out = x < 0 || y < 0 || x > size.width() || y > size.height();
      if (!out) {
        Global::DrawTargetMarker(0, x, y);
      } else if (Global::TargetMarker().Shown == -1) {
        Global::DrawTargetMarker(-1, x, y);
      }
      t.MarkerCellX = cx;
      t.MarkerCellY = cy;
    }
  }
  if (swing) Telescope::SwingSupervision(hourAngle);
}

// ---------------------------------------------------------------- pad

void fmThc::AlphaSpeedClick(int32_t speed) {
  Param::Lng(Param::Control_mode_alpha) = speed;
  QRadioButton* o = speed == 2 ? optControlCenteringAlpha : speed == 4 ? optControlPointingAlpha : optControlMovingAlpha;
  o->setChecked(true);
  if (Param::Int(Param::Ungear) == 0) {
    Telescope::ReleaseAlphaButtons(0);
    Telescope::ExecuteCommand(6, 0, speed);
    Telescope::LogActionMessage(Text(speed == 2 ? 5603 : speed == 4 ? 5607 : 5605));
  }
}

void fmThc::DeltaSpeedClick(int32_t speed) {
  Param::Lng(Param::Control_mode_delta) = speed;
  QRadioButton* o = speed == 2 ? optControlCenteringDelta : speed == 4 ? optControlPointingDelta : optControlMovingDelta;
  o->setChecked(true);
  if (Param::Int(Param::Ungear) == 0) {
    Telescope::ReleaseDeltaButtons();
    Telescope::ExecuteCommand(7, 0, speed);
    Telescope::LogActionMessage(Text(speed == 2 ? 5604 : speed == 4 ? 5608 : 5606));
  }
  if (Param::Int(Param::Control_speed_link) == 1) {
    QRadioButton* a = speed == 2 ? optControlCenteringAlpha : speed == 4 ? optControlPointingAlpha : optControlMovingAlpha;
    if (!a->isChecked()) AlphaSpeedClick(speed);
  }
}

void fmThc::SpeedLinkClick() {
  const bool link = chkSpeedLink->isChecked();
  Param::Int(Param::Control_speed_link) = link ? 1 : 0;
  for (QWidget* w : {static_cast<QWidget*>(fraModeAlpha), static_cast<QWidget*>(optControlCenteringAlpha),
                     static_cast<QWidget*>(optControlPointingAlpha), static_cast<QWidget*>(optControlMovingAlpha)}) {
    w->setEnabled(!link);
  }
  if (link) {
    fraModeAlpha->setTitle(QString());
    fraModeDelta->setTitle(Text(5505));
    const std::pair<QRadioButton*, QRadioButton*> pairs[] = {{optControlCenteringDelta, optControlCenteringAlpha},
                                                             {optControlPointingDelta, optControlPointingAlpha},
                                                             {optControlMovingDelta, optControlMovingAlpha}};
    const int32_t speeds[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) {
      if (pairs[i].first->isChecked() && !pairs[i].second->isChecked()) {
        AlphaSpeedClick(speeds[i]);
        break;
      }
    }
  } else {
    fraModeAlpha->setTitle(Text(5506));
    fraModeDelta->setTitle(Text(5504));
  }
}

void fmThc::UnGearMouseUp() {
  if (Param::Int(Param::Ungear) == 1) {
    Telescope::EnableHandController(0, 0);
    Param::Int(Param::Ungear) = 0;
    chkControlUnGear->setChecked(false);
    const int32_t a = Param::Lng(Param::Control_mode_alpha), d = Param::Lng(Param::Control_mode_delta);
    if (a == 2 || a == 4 || a == 8) Telescope::ExecuteCommand(6, 0, a);
    if (d == 2 || d == 4 || d == 8) Telescope::ExecuteCommand(7, 0, d);
  } else {
    Telescope::EnableHandController(-1, 0);
    Param::Int(Param::Ungear) = 1;
    chkControlUnGear->setChecked(true);
    Telescope::ReleaseMoveButtons(-1);
  }
}

void fmThc::FocusGotoClick() {
  const QString text = txtFocusSet->text();
  if (text.isEmpty()) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5806, 0));
    return;
  }
  if (Util::IsIntegerText(text) == 0) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5805, 0));
    return;
  }
  // A value beyond 32 bits would become 0 and drive the focuser there.
  bool fits = false;
  const int32_t value = text.trimmed().toInt(&fits);
  if (!fits) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5946, 0));
    return;
  }
  Param::Lng(Param::Thc_focus_value) = value;
  Telescope::ExecuteCommand(12, -1, 0);
}

void fmThc::EmergencyStopClick() {
  if (TelescopeState().SwingState == 3) {
    Telescope::AbortSwing();
  } else {
    Telescope::EmergencyStop();
  }
}

void fmThc::Close() { hide(); }

void fmThc::ValidateCoordinateFields(int mode) {
  std::array<QString, 6> x;
  for (size_t i = 0; i < 6; ++i) x[i] = txtCalibr[i]->text();
  auto restore = [this](size_t first, int16_t message) {
    System::ShowMessage(message, 0);
    for (size_t i = first; i < first + 3; ++i) txtCalibr[i]->setText(PreviousCalibrationTexts[i]);
  };
  const bool twelve = Param::Int(Param::Thc_calibr_alpha_ra) == 0 && Param::Int(Param::Thc_alpha_12) == 1;
  const double h = LeadingValue(x[0]), m = LeadingValue(x[1]), s = LeadingValue(x[2]);
  if (twelve ? (h < -12 || h > 12) : (h < 0 || h > 23)) return restore(0, 5326);
  if (m < 0 || m > 59) return restore(0, 5327);
  if (s < 0 || s > 59) return restore(0, 5328);
  if (twelve && std::fabs(h) == 12 && (m != 0 || s != 0)) return restore(0, 5326);
  const Param::TextSetting alphaTexts[3] = {Param::Thc_calibr_alpha_text_h, Param::Thc_calibr_alpha_text_m,
                                            Param::Thc_calibr_alpha_text_s};
  for (size_t i = 0; i < 3; ++i) {
    Param::Txt(alphaTexts[i]) = x[i];
    PreviousCalibrationTexts[i] = x[i];
  }
  QString degrees = Util::DropLeadingSpace(x[3]);
  if (degrees == QStringLiteral("-00")) degrees = QStringLiteral("-0");
  const double d = std::nearbyint(LeadingValue(degrees));
  const double dm = std::nearbyint(LeadingValue(x[4])), ds = std::nearbyint(LeadingValue(x[5]));
  if (d < -90 || d > 90) return restore(3, 5329);
  if (dm < 0 || dm > 59) return restore(3, 5330);
  if (ds < 0 || ds > 59) return restore(3, 5331);
  if (std::fabs(d) == 90 && (dm != 0 || ds != 0)) return restore(3, 5332);
  const Param::TextSetting deltaTexts[3] = {Param::Thc_calibr_delta_text_d, Param::Thc_calibr_delta_text_m,
                                            Param::Thc_calibr_delta_text_s};
  for (size_t i = 0; i < 3; ++i) {
    Param::Txt(deltaTexts[i]) = x[i + 3];
    PreviousCalibrationTexts[i + 3] = x[i + 3];
  }
  if (mode == 1) {
    Telescope::CalibrateFromFields(x[0], x[1], x[2], degrees, x[4], x[5]);
  } else {
    Telescope::SlewFromFields(x[0], x[1], x[2], degrees, x[4], x[5]);
  }
}

// ---------------------------------------------------------------- events

namespace {

// The pad's buttons that latch a move on their release.
bool IsLatch(int button) {
  return button == 4 || button == 6 || button == 8 || button == 10 || button == 12 || button == 14;
}

}  // namespace

bool fmThc::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (WindowOwner::UnderBox() && TakenUnderABox(watched, event)) return true;
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == QStringLiteral("s") || key->text() == QStringLiteral("S")) {
      if (!key->isAutoRepeat()) EmergencyStopClick();
      // A box that is typed in keeps the letter; any other control would
      // pass the key on to its parents, each of which would stop once more.
      auto* box = qobject_cast<QLineEdit*>(watched);
      return !(box && !box->isReadOnly());
    }
    if (watched == txtFocusSet && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      FocusGotoClick();
      txtFocusSet->selectAll();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusIn) {
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && e != txtFocusGet) {
      QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return false;
  }
  if (watched == chkControlUnGear && type == QEvent::MouseButtonRelease) {
    UnGearMouseUp();
    return true;  // the check mark follows Ungear, not the click
  }
  if (watched == chkControlUnGear && type == QEvent::MouseButtonPress) return true;
  const auto it = padOf_.find(qobject_cast<QWidget*>(watched));
  if (it == padOf_.end() || !it->first->isEnabled()) return QDialog::eventFilter(watched, event);
  const int b = it->second;
  const bool lock = IsLatch(b);
  if (type == QEvent::MouseButtonPress) {
    if (b == Telescope::kTracking) {
      Telescope::PressTracking();
    } else if (b == Telescope::kStop) {
      Telescope::PressStop();
    } else if (!lock) {
      Telescope::PressDirection(b);
    }
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    if (b == Telescope::kStop) {
      Telescope::SetButtonPicture(Telescope::kStop, 0);
    } else if (lock) {
      Telescope::ClickLock(b);
    } else if (b != Telescope::kTracking) {
      Telescope::ReleaseDirection(b);
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool fmThc::TakenUnderABox(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->text() == QStringLiteral("s") || key->text() == QStringLiteral("S")) {
        if (!key->isAutoRepeat()) EmergencyStopClick();
        return true;
      }
      // Typed for the box, which the window manager may not have given
      // the keyboard back yet.
      WindowOwner::PassKeyToBox(key);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return watched != cmdEmergencyStop;
    case QEvent::MouseButtonRelease: {
      if (watched == cmdEmergencyStop) return false;
      // A direction held since before the box is let go of: its move stops.
      const auto it = padOf_.find(qobject_cast<QWidget*>(watched));
      const int b = it == padOf_.end() ? -1 : it->second;
      return b < 0 || b == Telescope::kTracking || b == Telescope::kStop || IsLatch(b);
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->text() != QStringLiteral("s") && key->text() != QStringLiteral("S")) WindowOwner::PassKeyToBox(key);
      return true;
    }
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool fmThc::TakesWhileTheEndWaits(QObject* watched, QEvent* event) {
  // The window system's window hands the input on to the controls.
  if (watched == windowHandle()) return true;
  auto* w = qobject_cast<QWidget*>(watched);
  return w && w->window() == this && !TakenUnderABox(watched, event);
}

void fmThc::keyPressEvent(QKeyEvent* event) {
  if (WindowOwner::UnderBox()) {
    TakenUnderABox(this, event);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  if (event->key() == Qt::Key_F2 && (event->modifiers() & Qt::ShiftModifier)) {
    TelescopeState().OptionsInitialised = 0;
    Telescope::ShowTelescopeOptions(this);
    return;
  }
  QDialog::keyPressEvent(event);
}

void fmThc::BackInSight() {
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
}

void fmThc::closeEvent(QCloseEvent* event) {
  // The end waits on the telescope: the window says so, and holds the one
  // control left (the red stop); the window system's close (its title bar,
  // Alt+F4) is refused.
  if (endWaits_) {
    event->ignore();
    return;
  }
  if (unloading) {
    event->accept();
    return;
  }
  event->ignore();
  // Under a box the window stays: the box blocks the main window, whose
  // menu would bring it back, and its red stop is the only one left.
  if (WindowOwner::UnderBox()) return;
  hide();
}

void fmThc::showEvent(QShowEvent* event) {
  Telescope::Thc().visible = true;
  QDialog::showEvent(event);
}

void fmThc::hideEvent(QHideEvent* event) {
  Telescope::Thc().visible = false;
  QDialog::hideEvent(event);
}

void fmThc::changeEvent(QEvent* event) {
  // Minimised while the end waits on the telescope: back at once (from the
  // event loop, once the window system has done with the change).
  if (event->type() == QEvent::WindowStateChange && endWaits_ && isMinimized()) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (endWaits_) BackInSight();
        },
        Qt::QueuedConnection);
  }
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && DialogGuards::ComesFromOwnWindow(this))
    Activate();
  // Night vision changes the program's palette: the pad is drawn again in
  // the colours it now takes.
  if (event->type() == QEvent::PaletteChange) {
    for (size_t b = 0; b < pad.size(); ++b) {
      if (pad[b] && !pad[b]->pixmap().isNull()) ShowPadButton(static_cast<int>(b), pad[b]->property("on").toBool());
    }
  }
  QDialog::changeEvent(event);
}

// ---------------------------------------------------------------- entries

namespace Telescope {

fmThc& HandController() {
  if (!ThcWindow()) {
    ThcWindow() = new fmThc();
    ThcWindow()->FormLoad();
  }
  return *ThcWindow();
}

bool HandControllerLoaded() { return ThcWindow() != nullptr; }

void ShowHandController() {
  fmThc& w = HandController();
  System::SetWindowOnTop(&w, Param::Int(Param::Thc_on_top) == 1);
  System::ShowInFront(&w);
}

void Connect() {
  HandController().cmdConnectClick();
}


}  // namespace Telescope
