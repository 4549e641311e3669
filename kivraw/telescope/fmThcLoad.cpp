// The hand controller window's load: the stored settings shown, the captions,
// and the hooks through which the Telescope procedures, the ASCOM driver, the
// options dialog and the swing reach the window.
#include "telescope/fmThc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "settings/DialogGuards.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/Util.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcPictures.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmThcOptions.h"
#include "telescope/fmThcSwing.h"

using Telescope::TelescopeState;

namespace {

QString Msg(int n) { return Messages::Text(n); }

}  // namespace

void fmThc::FormLoad() {
  loading_ = true;
  Global::ToolWindowLoaded(Global::ToolWindow::Thc, this, [this] { FormUnload(); });
  BottomMargin = 8475 - 8040 - 360;
  ApplyFormFactor(2);
  auto& t = TelescopeState();
  auto& thc = Telescope::Thc();
  thc.LoadFromSettings();
  LX200::ResetFlags();
  t.TraceFileNumber = -1;
  Telescope::OpenTraceFile();
  t.Connected = 0;

  // The window's hooks: the Telescope procedures reach it through them.
  InstallWindowHooks();
  InstallHooks();

  ApplyCaptions();

  // The stored place, kept on the screen.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  double left = Param::Sng(Param::Thc_left), top = Param::Sng(Param::Thc_top);
  if (left / Tables::TwipsPerPixel.x >= screen.width()) left = 0;
  if (top / Tables::TwipsPerPixel.y >= screen.height()) top = 0;
  move(static_cast<int>(left / Tables::TwipsPerPixel.x), static_cast<int>(top / Tables::TwipsPerPixel.y));

  int layout = Param::Int(Param::Thc_form_factor);
  if (layout < 0 || layout > 2) layout = 0;
  optFormFactor[static_cast<size_t>(layout)]->setChecked(true);
  FormFactorClick(layout);

  const int16_t type = Param::Int(Param::Telescope_type);
  const bool native = Param::Int(Param::Lx200_type) == 3 && Param::Int(Param::Audecom_mode) == 1;
  if (type == 1) {
    t.TrackingControllable = t.SpeedShiftAvailable = native ? -1 : 0;
  } else if (type == 2) {
    t.TrackingControllable = t.SpeedShiftAvailable = -1;
  }
  lblControlTracking->setEnabled(t.TrackingControllable == -1);
  ApplyInterfaceLayout(type, native);

  Telescope::EnableHandController(-1, -1);
  t.AlphaMoveMask = t.DeltaMoveMask = 0;
  thc.tmrClock.SetEnabled(false);
  thc.tmrSystemGetPos.SetEnabled(false);
  shpDeltaMinus->hide();
  shpAlphaMinus->hide();

  // Step 10: each selection that changes a control runs its click.
  const bool mini = Param::Int(Param::Control_centering_mini) == 1;
  if (chkCenteringMini->isChecked() != mini) {
    chkCenteringMini->setChecked(mini);
    Param::Int(Param::Control_centering_mini) = mini ? 1 : 0;
  }
  const bool link = Param::Int(Param::Control_speed_link) == 1;
  if (chkSpeedLink->isChecked() != link) {
    chkSpeedLink->setChecked(link);
    SpeedLinkClick();
  }
  auto selectSpeed = [this](int32_t speed, bool alpha) {
    QRadioButton* o = nullptr;
    if (speed == 2) o = alpha ? optControlCenteringAlpha : optControlCenteringDelta;
    if (speed == 4) o = alpha ? optControlPointingAlpha : optControlPointingDelta;
    if (speed == 8) o = alpha ? optControlMovingAlpha : optControlMovingDelta;
    if (o && !o->isChecked()) {
      o->setChecked(true);
      if (alpha) {
        AlphaSpeedClick(speed);
      } else {
        DeltaSpeedClick(speed);
      }
    }
  };
  selectSpeed(Param::Lng(Param::Control_mode_alpha), true);
  selectSpeed(Param::Lng(Param::Control_mode_delta), false);
  const size_t focus = Param::Lng(Param::Thc_focus_speed) == 1 ? 0 : 1;
  if (!optFocus[focus]->isChecked()) {
    optFocus[focus]->setChecked(true);
    Param::Lng(Param::Thc_focus_speed) = focus == 0 ? 1 : 2;
  }
  const size_t calibr = Param::Int(Param::Thc_calibr_alpha_ra) != 0 ? 1 : 0;
  if (!optCalibrAlpha[calibr]->isChecked()) {
    optCalibrAlpha[calibr]->setChecked(true);
    Param::Int(Param::Thc_calibr_alpha_ra) = calibr == 0 ? 0 : 1;
  }

  // Step 11: the coordinate fields.
  txtCalibr[0]->setMaxLength(Param::Int(Param::Thc_alpha_12) == 1 ? 3 : 2);
  const Param::TextSetting texts[6] = {Param::Thc_calibr_alpha_text_h, Param::Thc_calibr_alpha_text_m,
                                       Param::Thc_calibr_alpha_text_s, Param::Thc_calibr_delta_text_d,
                                       Param::Thc_calibr_delta_text_m, Param::Thc_calibr_delta_text_s};
  for (size_t i = 0; i < 6; ++i) {
    txtCalibr[i]->setText(Param::Txt(texts[i]));
    PreviousCalibrationTexts[i] = txtCalibr[i]->text();
  }

  fraDisplayAlpha->setTitle(Msg(Param::Int(Param::Thc_display_hangle) == 1 ? 5311 : 5312));
  lblTorUT->setText(Msg(Param::Int(Param::Thc_display_TU) == 1 ? 5461 : 5462));

  Telescope::LoadLastPosition();
  Telescope::InitControllerButtons();
  Telescope::ResetButtonStates();

  SetConnectedButtons(false);
  txtFocusSet->setText(QString::number(Param::Lng(Param::Thc_focus_value)));
  thc.FocusQueryCounter = 0;
  t.FocusZeroAvailable = -1;
  UpdateMessages();
  loading_ = false;
}

void fmThc::ApplyCaptions() {
  setWindowTitle(Msg(5296));
  fraDisplayDelta->setTitle(Msg(5324));
  fraDisplayAzimut->setTitle(Msg(5301));
  fraControl->setTitle(Msg(5315));
  fraFocus->setTitle(Msg(5302));
  fraEquatorialCoordinates->setTitle(Msg(5303));
  fraLocalCoordinates->setTitle(Msg(5304));
  fraDisplayTime->setTitle(Msg(5463));
  cmdConnect->setText(Msg(5305));
  cmdDisconnect->setText(Msg(5306));
  lblTelescopeStatus->setText(Msg(5434));
  lblQueue->setText(Msg(5432));
  fraCalibration->setTitle(Msg(5404));
  cmdCalib->setText(Msg(5310));
  cmdSlew->setText(Msg(5403));
  cmdTracking->setText(Msg(5464));
  cmdMessagesDelete->setText(Msg(5609));
  cmdMessagesClear->setText(Msg(5610));
  cmdSetup->setText(Msg(5289));
  cmdClose->setText(Msg(5307));
  optFocus[0]->setText(Msg(5313));
  optFocus[1]->setText(Msg(5314));
  optCalibrAlpha[0]->setText(Msg(5308));
  optCalibrAlpha[1]->setText(Msg(5309));
  lblControlTracking->setText(Msg(5316));
  chkCenteringMini->setText(Msg(5502));
  chkSpeedLink->setText(Msg(5503));
  optControlCenteringAlpha->setText(Msg(5317));
  optControlPointingAlpha->setText(Msg(5318));
  optControlMovingAlpha->setText(Msg(5319));
  optControlCenteringDelta->setText(Msg(5317));
  optControlPointingDelta->setText(Msg(5318));
  optControlMovingDelta->setText(Msg(5319));
  chkControlUnGear->setText(Msg(5320));
}

void fmThc::InstallWindowHooks() {
  auto& thc = Telescope::Thc();
  auto& hooks = Telescope::Hooks();
  hooks.setButtonPicture = [this](int b, bool on) {
    QLabel* l = pad[static_cast<size_t>(b)];
    l->setPixmap(Telescope::PadPicture(b, on, l->size()));
    l->setProperty("on", on);
  };
  hooks.enableHandController = [this](int16_t lock, int16_t all) { EnableControls(lock, all); };
  hooks.setBusy = [this](bool busy) {
    if (busy) {
      setCursor(Qt::WaitCursor);
    } else {
      unsetCursor();
    }
  };
  hooks.beep = [] { QApplication::beep(); };
  hooks.connect = [this] { cmdConnectClick(); };
  hooks.fillCoordinateFields = [this](const std::array<QString, 6>& six) {
    for (size_t i = 0; i < 6; ++i) txtCalibr[i]->setText(six[i]);
  };
  hooks.askYesNo = [](int16_t title, int16_t text) {
    System::MessageBox box{Msg(title), Msg(text), System::Icon::Warning, System::Buttons::YesNo};
    return System::Show(box) == System::Answer::Yes;
  };
  auto& d = Telescope::Display();
  d.beforeRightAscensionQuery = [this] { ShowAlpha(); };
  d.beforeDeclinationQuery = [this] { ShowDelta(); };
  d.refresh = [this] { RefreshPosition(); };
  d.afterFocusQuery = [this] {
    if (txtFocusGet->isVisibleTo(this)) txtFocusGet->setText(QString::number(TelescopeState().FocusPosition));
  };
  thc.changed = [this] { UpdateMessages(); };
  if (!Telescope::Swing().askSwingDialog) Telescope::Swing().askSwingDialog = [] { fmThcSwing::Ask(); };
  thc.clockWork = [this] { ClockTick(); };
  thc.contactChanged = [this](bool lost) { ShowContact(lost); };
}

void fmThc::InstallHooks() {
  auto& ascom = Ascom::Hooks();
  ascom.setParkStatusColour = [this](const QColor& c) { SetStatusColour(shpParkStatus, c); };
  ascom.setFocusStopEnabled = [this](bool on) { cmdFocusZeroOrStop->setEnabled(on); };
  ascom.setBusyPointer = [this](bool busy) { SetBusyPointer(busy); };
  ascom.applyButtonStates = [] { Telescope::ApplyButtonStates(); };
  ascom.emergencyStop = [] { Telescope::EmergencyStop(); };
  SetStatusColour(shpParkStatus, Ascom::ParkStatusColour());

  auto& host = Telescope::OptionsHost();
  host.connect = [this] { cmdConnectClick(); };
  host.disconnect = [this] { cmdDisconnectClick(); };
  host.connectionFailed = [this] { ConnectionLost(); };
  host.setAlphaFrameCaption = [this](const QString& caption) { fraDisplayAlpha->setTitle(caption); };
  host.setTimeLabel = [this](const QString& text) { lblTorUT->setText(text); };
  host.setCalibration = [this](int maxLength, const QString& h, const QString& m, const QString& s, bool fill) {
    txtCalibr[0]->setMaxLength(maxLength);
    if (!fill) return;
    const QString texts[3] = {h, m, s};
    for (size_t i = 0; i < 3; ++i) {
      txtCalibr[i]->setText(texts[i]);
      // The settings hold these texts now: a wrong entry goes back to them.
      PreviousCalibrationTexts[i] = texts[i];
    }
  };
  host.setOnTop = [this](bool on) { System::SetWindowOnTop(this, on); };
  host.setManualSwingEnabled = [](bool on) {
    QWidget* main = CommonDialogs::MainWindowWidget();
    if (!main) return;
    if (auto* item = main->findChild<QAction*>(QStringLiteral("ManualSwingTelescopeMenuItem"))) item->setEnabled(on);
  };
  host.layoutForInterface = [this](int16_t type, bool native) { ApplyInterfaceLayout(type, native); };
  host.setBusyPointer = [this](bool busy) { SetBusyPointer(busy); };

  Telescope::Swing().swingMessage = [this](const QString& text) { ShowSwingMessage(text); };
  hooksInstalled_ = true;
}

void fmThc::RemoveHooks() {
  if (!hooksInstalled_) return;
  hooksInstalled_ = false;
  Ascom::ResetHooks();
  Telescope::ResetOptionsHost();
  Telescope::Swing().swingMessage = {};
  while (busyDepth_ > 0) SetBusyPointer(false);
}
