// fmThc: the telescope hand controller window. It lives from start-up to the
// end of the run (closing only hides it) and owns, through Telescope::Thc(),
// the serial port and the three timers of telescope control.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <map>

#include "telescope/ThcView.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QFrame;
class fmThcMessage;

namespace ThcDisplay {
// What codes 301 and 302 show.
struct AlphaTexts {
  QString hourAngle;          // lblTrkHa
  QString rightAscension;     // lblTrkRa
  std::array<QString, 3> big; // lblDisplayAlphaH, M, S
  bool minus = false;         // shpAlphaMinus
};
AlphaTexts Alpha();
struct DeltaTexts {
  QString declination;        // lblTrkDe
  std::array<QString, 3> big; // lblDisplayDeltaD, M, S
  bool minus = false;         // shpDeltaMinus
  QString azimuth, altitude, airMass;
};
// Also computes AzimuthRad and AltitudeRad while the position is known.
DeltaTexts Delta();
// The sidereal time text of the clock ("00:00:00").
QString SiderealText(double lst);
}  // namespace ThcDisplay

class fmThc : public QDialog, public Telescope::HandControllerView {
  Q_OBJECT
 public:
  explicit fmThc(QWidget* parent = nullptr);
  ~fmThc() override;

  void FormLoad();
  void FormUnload();
  void Activate();
  void ApplyFormFactor(int layout);
  void FormFactorClick(int layout);

  void cmdConnectClick() override;
  // The end of the connection cmdConnectClick began: `result` 1 connected.
  void ConnectEnded(int16_t result);
  // The contact with the telescope lost or found again (ThcLink's watch):
  // the position greyed and nothing derived from it, the status light
  // orange, Connect offered for a reconnection.
  void ShowContact(bool lost) override;
  // On top of the main window while a meridian swing runs (its stop button
  // never hidden), back to the user's choice when it ends.
  void KeepStopReachable();
  void cmdDisconnectClick() override;
  void DisconnectEnded() override;
  // The connection gone without Disconnect (a failed controller reset):
  // the window shows it closed.
  void ConnectionLost() override;
  // The controls of the interface in use: park and focus for ASCOM, the
  // tracking dialog and the position focus for AudeCom in native mode.
  void ApplyInterfaceLayout(int16_t type, bool audeComNative) override;
  // The swing's message window: shown with a text, hidden with none.
  void ShowSwingMessage(const QString& text) override;
  bool TakesWhileTheEndWaits(QObject* watched, QEvent* event) override;
  void ClockTick() override;
  void ShowAlpha() override;
  void ShowDelta() override;
  void RefreshPosition() override;

  void AlphaSpeedClick(int32_t speed);
  void DeltaSpeedClick(int32_t speed);
  void SpeedLinkClick();
  void UnGearMouseUp();
  void FocusGotoClick();
  void EmergencyStopClick();
  void ValidateCoordinateFields(int mode);
  void Close();

  // Controls other code and the tests read. Null until built: the event
  // filter already sees the events of the controls made before them.
  QGroupBox *fraDisplayAlpha{}, *fraDisplayDelta{}, *fraDisplayAzimut{}, *fraControl{}, *fraFocus{};
  QGroupBox *fraEquatorialCoordinates{}, *fraLocalCoordinates{}, *fraDisplayTime{}, *fraFormFactor{}, *fraCalibration{};
  QGroupBox *fraMessages{}, *fraModeAlpha{}, *fraModeDelta{};
  QLabel *lblDisplayAlphaH{}, *lblDisplayAlphaM{}, *lblDisplayAlphaS{}, *lblDisplayDeltaD{}, *lblDisplayDeltaM{},
      *lblDisplayDeltaS{};
  QFrame *shpAlphaMinus{}, *shpDeltaMinus{}, *shpTelescopeStatus{}, *shpQueue{}, *shpParkStatus{};
  QLabel *lblAzimutTelescope{}, *lblTrkHa{}, *lblTrkRa{}, *lblTrkDe{}, *lblTrkAz{}, *lblTrkHe{}, *lblTrkAm{};
  QLabel *lblTrkDate{}, *lblTimeUT{}, *lblTimeST{}, *lblTorUT{}, *lblControlTracking{}, *lblTelescopeStatus{},
      *lblQueue{};
  std::array<QRadioButton*, 3> optFormFactor{};
  QPushButton *cmdConnect{}, *cmdDisconnect{}, *cmdClose{}, *cmdEmergencyStop{}, *cmdOptions{}, *cmdSetup{};
  QPushButton *cmdCalib{}, *cmdSlew{}, *cmdTracking{}, *cmdParkUnpark{}, *cmdFocusGoto{}, *cmdFocusZeroOrStop{};
  QPushButton *cmdMessagesDelete{}, *cmdMessagesClear{};
  QRadioButton *optControlCenteringAlpha{}, *optControlPointingAlpha{}, *optControlMovingAlpha{};
  QRadioButton *optControlCenteringDelta{}, *optControlPointingDelta{}, *optControlMovingDelta{};
  std::array<QRadioButton*, 2> optFocus{}, optCalibrAlpha{};
  QCheckBox *chkCenteringMini{}, *chkSpeedLink{}, *chkControlUnGear{};
  QLineEdit *txtFocusGet{}, *txtFocusSet{};
  std::array<QLineEdit*, 6> txtCalibr{};  // RAh, RAm, RAs, DEd, DEm, DEs
  QListWidget* lstMessages{};
  std::array<QLabel*, 15> pad{};  // the picture buttons by HandControllerButton
  std::array<QString, 6> PreviousCalibrationTexts;
  fmThcMessage* SwingMessageWindow = nullptr;  // created at its first use
  double BottomMargin = 0;  // twips
  // The large layout in twips: the status row takes kStatusRowTwips more than
  // designed, so the calibration frame, the messages and the bottom buttons
  // lie that much lower and the window is that much higher.
  static constexpr int kStatusRowTwips = 240;
  static constexpr int kBottomRowTwips = 8040 + kStatusRowTwips;
  static constexpr int kHeightTwips = 8475 + kStatusRowTwips;
  bool unloading = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What a box of the program leaves of the window while it stands
  // (WindowOwner::StandApartFromBoxes): the red stop's click and the typed
  // "s" act, a direction held since before the box is let go of; every
  // other input to `watched` is taken here (true) and goes nowhere.
  bool TakenUnderABox(QObject* watched, QEvent* event);
  // Shown, restored if minimised, and raised.
  void BackInSight();
  // The program's end waits on the telescope (its park, its stops).
  bool endWaits_ = false;
  // The constructor's control groups, each created in the window's order.
  void BuildPositionDisplays();
  void BuildControlPad();
  void BuildFocus();
  void BuildCoordinates();
  void BuildTimeAndConnection();
  void BuildCalibration();
  void BuildMessages();
  void BuildBottomButtons();
  void ConnectControls();
  QGroupBox* NewGroup(QWidget* parent, double l, double t, double w, double h);  // parent null: the window
  QLabel* NewLabel(QWidget* parent, const QString& text, double l, double t, double w, double h);
  QPushButton* NewButton(QWidget* parent, const QString& text, double l, double t, double w, double h);
  QFrame* NewShape(QWidget* parent, double l, double t, double w, double h, const QColor& c);
  // One of the six large digit pairs, the first of each frame with a sign.
  QLabel* NewBigDisplay(QWidget* parent, double left, bool withSign);
  // The large displays' widths: the first of each frame holds a sign too.
  static constexpr double kSignedDisplayTwips = 840, kDisplayTwips = 560;
  void AddPad(int button, QWidget* parent, double l, double t, double w, double h);
  // The load's texts of the controls in the language of the string table.
  void ApplyCaptions();
  // The rest of what telescope control asks of this window.
  void ShowPadButton(int button, bool on) override;
  void SetPadBusy(bool busy) override;
  void Beep() override;
  void FillCoordinateFields(const std::array<QString, 6>& texts) override;
  bool AskYesNo(int16_t title, int16_t text) override;
  void ShowFocusPosition() override;
  void SetParkStatusColour(const QColor& colour) override;
  void SetFocusStopEnabled(bool on) override;
  void SetAlphaFrameCaption(const QString& caption) override;
  void SetTimeLabel(const QString& text) override;
  void SetCalibration(int maxLength, const QString& h, const QString& m, const QString& s, bool fill) override;
  void SetOnTop(bool on) override;
  void Place(QWidget* w, double left, double top, double width = -1, double height = -1);
  // Names the pad's pictures after the direction labels now in force.
  void NamePadButtons();
  void SetStatusColour(QFrame* shape, const QColor& colour);
  void SetConnectedButtons(bool connected);
  void EnableControls(int16_t lockFlag, int16_t allFlag) override;
  void SelectSpeedOptions();
  void UpdateMessages() override;
  void SetBusyPointer(bool busy) override;
  // Connected, and no place read from the mount yet: the display shows none
  // (what it held was an earlier session's).
  void ShowPositionUnread(bool unread);
  bool positionUnread_ = false;
  void ShowStopUnconfirmed(bool unconfirmed) override;
  bool stopUnconfirmed_ = false;
  QColor StatusColour(bool lost) const;
  int busyDepth_ = 0;
  // From a Disconnect click until the driver has let go of the mount.
  bool disconnecting_ = false;
  // A Connect asked for while the driver's Disconnect waited: carried out
  // once that Disconnect has ended (another device chosen meanwhile).
  bool connectAfterDisconnect_ = false;
  std::map<QWidget*, int> padOf_;
  bool onTopForSwing_ = false;
  bool loading_ = false;
};

namespace Telescope {
// The one hand controller window (loaded on first use).
fmThc& HandController();
bool HandControllerLoaded();
}  // namespace Telescope
