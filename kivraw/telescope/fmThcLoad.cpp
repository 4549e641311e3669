// The hand controller window's load: the stored settings shown, the captions,
// and the hooks through which the Telescope procedures, the ASCOM driver, the
// options dialog and the swing reach the window.
#include "telescope/fmThc.h"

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

using Telescope::TelescopeState;

namespace {

using Messages::Text;

}  // namespace

// loading_ is true from the first statement to the last, so whatever the setters below set off
// runs while it is set. The settings are read into Thc() before ApplyCaptions, because the names
// of the pad buttons are built from the labels held there.
void fmThc::FormLoad() {
  loading_ = true;
  // The callback gives the tool window list its way to FormUnload, which clears this window's
  // loaded flag again and stores its place.
  Global::ToolWindowLoaded(Global::ToolWindow::Thc, this, [this] { FormUnload(); });
  BottomMargin = kHeightTwips - kBottomRowTwips - 360;
  ApplyFormFactor(2);
  auto& t = TelescopeState();
  auto& thc = Telescope::Thc();
  thc.LoadFromSettings();
  LX200::ResetFlags();
  t.TraceFileNumber = -1;
  Telescope::OpenTraceFile();
  t.Connected = 0;

  // The Telescope procedures reach this window through its view interface.
  Telescope::AttachHandControllerView(*this);
  SetStatusColour(shpParkStatus, Ascom::ParkStatusColour());

  ApplyCaptions();

  // The stored place, kept on the screen.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  // The place is stored in twips and move() takes pixels: at 15 twips a pixel, a stored 3000
  // becomes 200. A left edge equal to the screen width already counts as outside and goes to 0.
  // Without a primary screen the empty rectangle has width 0, so a stored place of 0 or more also
  // goes to 0.
  double left = Param::Sng(Param::Thc_left), top = Param::Sng(Param::Thc_top);
  if (left / Tables::TwipsPerPixel.x >= screen.width()) left = 0;
  if (top / Tables::TwipsPerPixel.y >= screen.height()) top = 0;
  move(static_cast<int>(left / Tables::TwipsPerPixel.x), static_cast<int>(top / Tables::TwipsPerPixel.y));

  // The value indexes optFormFactor, so anything outside 0 to 2 must become 0 first. setChecked
  // does not emit clicked, which is why the click's work is called by hand after it.
  int layout = Param::Int(Param::Thc_form_factor);
  if (layout < 0 || layout > 2) layout = 0;
  optFormFactor[static_cast<size_t>(layout)]->setChecked(true);
  FormFactorClick(layout);

  const int16_t type = Param::Int(Param::Telescope_type);
  // OkClick in the options dialog works out the same condition when the controller type changes;
  // the two must stay in step.
  const bool native = Param::Int(Param::Lx200_type) == 3 && Param::Int(Param::Audecom_mode) == 1;
  if (type == 1) {
    // Flags of this state use -1 for true and 0 for false, and are compared with -1 exactly, as
    // the label's enabling below does.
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
  // A stored value other than 1 counts as off. The setting is rewritten only when the box has to
  // change, and then as a plain 0 or 1.
  if (chkCenteringMini->isChecked() != mini) {
    chkCenteringMini->setChecked(mini);
    Param::Int(Param::Control_centering_mini) = mini ? 1 : 0;
  }
  // The link is settled before the two speeds are selected, so that the speed clicks below already
  // run with its final state.
  const bool link = Param::Int(Param::Control_speed_link) == 1;
  if (chkSpeedLink->isChecked() != link) {
    chkSpeedLink->setChecked(link);
    SpeedLinkClick();
  }
  // Finds the button for a stored speed and runs its click only if the button was not already
  // selected. A stored 4 with alpha true picks optControlPointingAlpha; a value other than 2, 4 or
  // 8 finds no button and leaves the selection alone.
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
  // Only a stored 1 means the first button; everything else takes the second, and is written back
  // as 2 if that button had to be selected.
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
  // The order must match txtCalibr: hours, minutes and seconds of alpha in 0 to 2, then degrees,
  // minutes and seconds of delta in 3 to 5.
  const Param::TextSetting texts[6] = {Param::Thc_calibr_alpha_text_h, Param::Thc_calibr_alpha_text_m,
                                       Param::Thc_calibr_alpha_text_s, Param::Thc_calibr_delta_text_d,
                                       Param::Thc_calibr_delta_text_m, Param::Thc_calibr_delta_text_s};
  for (size_t i = 0; i < 6; ++i) {
    txtCalibr[i]->setText(Param::Txt(texts[i]));
    // Read back from the field, not from the setting, because setText cuts to the maximum length:
    // with a limit of 2, "-12" is shown and remembered as "-1".
    PreviousCalibrationTexts[i] = txtCalibr[i]->text();
  }

  // LiveCheck in the options dialog chooses between the same two texts here and for the time
  // label, so a change must be made in both places.
  fraDisplayAlpha->setTitle(Text(Param::Int(Param::Thc_display_hangle) == 1 ? 5311 : 5312));
  lblTorUT->setText(Text(Param::Int(Param::Thc_display_TU) == 1 ? 5461 : 5462));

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

// Sets the captions that do not depend on a setting; the alpha frame and the time label do, and
// FormLoad sets those itself. NamePadButtons comes last and needs the direction labels already
// loaded into Thc().
void fmThc::ApplyCaptions() {
  setWindowTitle(Text(5296));
  fraDisplayDelta->setTitle(Text(5324));
  fraDisplayAzimut->setTitle(Text(5301));
  fraControl->setTitle(Text(5315));
  fraFocus->setTitle(Text(5302));
  fraEquatorialCoordinates->setTitle(Text(5303));
  fraLocalCoordinates->setTitle(Text(5304));
  fraDisplayTime->setTitle(Text(5463));
  cmdConnect->setText(Text(5305));
  cmdDisconnect->setText(Text(5306));
  lblTelescopeStatus->setText(Text(5434));
  lblQueue->setText(Text(5432));
  fraCalibration->setTitle(Text(5404));
  cmdCalib->setText(Text(5310));
  cmdSlew->setText(Text(5403));
  cmdTracking->setText(Text(5464));
  cmdMessagesDelete->setText(Text(5609));
  cmdMessagesClear->setText(Text(5610));
  cmdSetup->setText(Text(5289));
  cmdClose->setText(Text(5307));
  optFocus[0]->setText(Text(5313));
  optFocus[1]->setText(Text(5314));
  optCalibrAlpha[0]->setText(Text(5308));
  optCalibrAlpha[1]->setText(Text(5309));
  lblControlTracking->setText(Text(5316));
  chkCenteringMini->setText(Text(5502));
  chkSpeedLink->setText(Text(5503));
  optControlCenteringAlpha->setText(Text(5317));
  optControlPointingAlpha->setText(Text(5318));
  optControlMovingAlpha->setText(Text(5319));
  optControlCenteringDelta->setText(Text(5317));
  optControlPointingDelta->setText(Text(5318));
  optControlMovingDelta->setText(Text(5319));
  chkControlUnGear->setText(Text(5320));
  NamePadButtons();
}

void fmThc::NamePadButtons() {
  // The pictures show no text: a screen reader names each after what the
  // window says of it (the captions beside tracking and stop, the direction
  // labels the user chose, the word of the lock check box).
  const auto& thc = Telescope::Thc();
  // The joining space is part of both pieces, so the names are simple sums: a direction label "E"
  // gives "E" for the button, and "E", a space and the lock word for its lock.
  const QString lock = QLatin1Char(' ') + Text(5320);
  const QString focus = Text(5302) + QLatin1Char(' ');
  using namespace Telescope;
  const std::pair<int, QString> names[] = {
      {kTracking, Text(5316)},
      {kStop, Text(5812)},
      {kAlphaMinus, thc.lblControlAlphaM},
      {kAlphaMinusLock, thc.lblControlAlphaM + lock},
      {kAlphaPlus, thc.lblControlAlphaP},
      {kAlphaPlusLock, thc.lblControlAlphaP + lock},
      {kDeltaMinus, thc.lblControlDeltaM},
      {kDeltaMinusLock, thc.lblControlDeltaM + lock},
      {kDeltaPlus, thc.lblControlDeltaP},
      {kDeltaPlusLock, thc.lblControlDeltaP + lock},
      {kFocusIntra, focus + thc.lblFocusIntra},
      {kFocusIntraLock, focus + thc.lblFocusIntra + lock},
      {kFocusExtra, focus + thc.lblFocusExtra},
      {kFocusExtraLock, focus + thc.lblFocusExtra + lock},
  };
  for (const auto& [button, name] : names) pad[static_cast<size_t>(button)]->setAccessibleName(name);
}

// The picture is asked for at the label's size at this moment, and the "on" property records which
// state is being shown.
void fmThc::ShowPadButton(int button, bool on) {
  QLabel* l = pad[static_cast<size_t>(button)];
  l->setPixmap(Telescope::PadPicture(button, on, l->size()));
  l->setProperty("on", on);
}

// The pointer changes over this window only. Calls are not counted: one call with false ends the
// waiting pointer however many calls with true came before.
void fmThc::SetPadBusy(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void fmThc::Beep() { QApplication::beep(); }

// Changes the fields alone; unlike SetCalibration it leaves PreviousCalibrationTexts as it was.
void fmThc::FillCoordinateFields(const std::array<QString, 6>& texts) {
  for (size_t i = 0; i < 6; ++i) txtCalibr[i]->setText(texts[i]);
}

// Only an explicit Yes gives true; any other way out of the box counts as No.
bool fmThc::AskYesNo(int16_t title, int16_t text) {
  System::MessageBox box{Text(title), Text(text), System::Icon::Warning, System::Buttons::YesNo};
  return System::Show(box) == System::Answer::Yes;
}

void fmThc::ShowFocusPosition() {
  // isVisibleTo asks whether the field would show if the window did, so the position is also kept
  // up to date while the window is hidden.
  if (txtFocusGet->isVisibleTo(this)) txtFocusGet->setText(QString::number(TelescopeState().FocusPosition));
}

void fmThc::SetParkStatusColour(const QColor& colour) { SetStatusColour(shpParkStatus, colour); }

void fmThc::SetFocusStopEnabled(bool on) { cmdFocusZeroOrStop->setEnabled(on); }

void fmThc::SetAlphaFrameCaption(const QString& caption) { fraDisplayAlpha->setTitle(caption); }

void fmThc::SetTimeLabel(const QString& text) { lblTorUT->setText(text); }

// The limit is set before the texts, or a signed hour such as "-11" would be cut to two
// characters. With fill false only the limit changes and the fields keep what fits in it.
void fmThc::SetCalibration(int maxLength, const QString& h, const QString& m, const QString& s, bool fill) {
  txtCalibr[0]->setMaxLength(maxLength);
  if (!fill) return;
  const QString texts[3] = {h, m, s};
  for (size_t i = 0; i < 3; ++i) {
    txtCalibr[i]->setText(texts[i]);
    // The settings hold these texts now: a wrong entry goes back to them.
    PreviousCalibrationTexts[i] = texts[i];
  }
}

void fmThc::SetOnTop(bool on) { System::SetWindowOnTop(this, on); }
