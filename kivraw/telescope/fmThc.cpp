// The hand controller window: its layout by interface, the enabling of its
// controls, the connection and its status lights, the window system's
// events. What it shows is in fmThcShow.cpp, what its controls send in
// fmThcControls.cpp, the program's end with a telescope in fmThcEnd.cpp;
// its controls are built in fmThcBuild.cpp, its load and hooks are in
// fmThcLoad.cpp.
#include "telescope/fmThc.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <memory>

#include "settings/DialogGuards.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcPictures.h"
#include "telescope/ThcSwing.h"

using Telescope::TelescopeState;

namespace {

using Util::ZeroPadTwo;
using Messages::Text;
const QColor kGreen(0, 255, 0), kRed(255, 0, 0), kOrange(255, 128, 0);

// A Skysensor 2000 PC has no focus commands: its focus pad is shown disabled.
bool FocusCommands() { return !(Param::Int(Param::Telescope_type) == 1 && Param::Int(Param::Lx200_type) == 2); }

QPointer<fmThc>& ThcWindow() { return WindowRegistry::Slot<fmThc>(); }

}  // namespace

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

// ---------------------------------------------------------------- connection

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

// ---------------------------------------------------------------- events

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
