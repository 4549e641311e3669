// The "Telescope Interface Options" dialog: six tabs of telescope settings,
// some applied at once (undone by Cancel and Esc), the others by OK, which
// also reconnects when the interface or the serial settings changed.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "settings/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QLabel;

namespace Telescope {

class AscomOptionsExchange;

// -1 when the AudeCom options dialog changed the mode or the pulse width
// since the options dialog opened; OK then reconnects.
int16_t& AudeComOptionsChanged();

// What the dialog asks of the rest of the program besides the hand
// controller window (reached through WindowView()): the main window's menu
// item, its file and sub-dialogs, the reset's pause. The base class is the
// program's own; a host set in its place answers instead (tests,
// testsupport/ThcStandIn.h).
class ThcOptionsHost {
 public:
  virtual ~ThcOptionsHost() = default;
  // The main window's ManualSwingTelescopeMenuItem.
  virtual void SetManualSwingEnabled(bool on);
  // A save dialog that asks before overwriting: the path, "" on Cancel.
  virtual QString ChooseTraceFile(QWidget* owner, const QString& current);
  virtual void ShowAudeComOptions(QWidget* owner);
  virtual void ShowAscomOptions(QWidget* owner);
  // The 600 ms of the controller reset.
  virtual void Wait(int32_t ms);
};
// Sets `host` (nullptr: the program's own) and returns the one set before.
ThcOptionsHost* SetOptionsHost(ThcOptionsHost* host);
// The host set, or the program's own; never nullptr.
ThcOptionsHost& OptionsHost();

// The hand controller's Connect, Disconnect (stops first) and failed
// connection as the dialog runs them: the window's own while it is loaded,
// else the same work without it (the ...WithoutWindow forms).
void ConnectHandController();
void DisconnectHandController();
void HandControllerConnectionFailed();
void ConnectWithoutWindow();
void DisconnectWithoutWindow();
void ConnectionFailedWithoutWindow();

class fmThcOptions : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmThcOptions(QWidget* parent = nullptr);

  // Handlers, public so that tests drive them as the user would.
  void OkClick();
  void CancelClick();
  void ResetClick();
  void TraceBrowseClick();
  void AscomTelescopeDriverClick();
  void AscomFocuserDriverClick();
  // Opens the ASCOM options once the hand controller's Disconnect has been
  // carried out and the dialog's own connection made; the window answers
  // meanwhile (nothing waits on the event loop's thread).
  void AscomOptionsClick();
  // From an ASCOM Options click until its dialog has closed and let go of
  // the mount. Esc or the title-bar close meanwhile end the exchange: the
  // ASCOM options do not open, and the dialog closes at once while nothing
  // of the exchange has gone out, else once its own connection has been let
  // go of.
  bool AscomOptionsUnderWay() const;
  void AudeComOptionsClick();
  void ActivateNow() { Activate(); }

  QTabWidget* SSTabThcOptions;
  QRadioButton* optTelescopeInterface[2];
  QComboBox* cmbPortTelescopeController;
  QPushButton* cmdTelescopeControllerReset;
  QPushButton* cmdAudeComOptions;
  QRadioButton* optTelescopeControllerType[3];
  QPushButton* cmdASCOMTelescopeDriver;
  QPushButton* cmdASCOMTelescopeOptions;
  QPushButton* cmdASCOMFocuserDriver;
  QPushButton* cmdASCOMFocuserOptions;
  QCheckBox* chkAscomUseFocuser;
  QCheckBox* chkOptionsInvAlpha;
  QCheckBox* chkOptionsInvDelta;
  QCheckBox* chkOptionsAllowMoves;
  QCheckBox* chkOptionsStopMoves;
  QCheckBox* chkSwing;
  QLineEdit* txtSwingStrip;
  QLineEdit* txtSwingTolerance;
  QLineEdit* txtOptionsDeltaP;
  QLineEdit* txtOptionsDeltaM;
  QLineEdit* txtOptionsAlphaP;
  QLineEdit* txtOptionsAlphaM;
  QCheckBox* chkOptionsGUIinfoDisplay;
  QCheckBox* chkOptionsDisplayHAngle;
  QCheckBox* chkOptionsHAngle12;
  QCheckBox* chkOptionsDisplayTU;
  QLineEdit* txtOptionsTimerValueTds;
  QLineEdit* txtOptionsTimerValuePos;
  QCheckBox* chkOptionsSounds;
  QCheckBox* chkOptionsTelescopeAutoTracking;
  QCheckBox* chkOptionsTelescopeDisplayAtStartup;
  QCheckBox* chkOptionsTelescopeAlwaysOnTop;
  QCheckBox* chkOptionsTelescopeAutoConnect;
  QCheckBox* chkLX200Debug;
  QCheckBox* chkOptionsDebugFile;
  QLineEdit* txtOptionsDebugFile;
  QPushButton* cmdOptionsDebugFile;
  QCheckBox* chkOptionsDebugFileTicks;
  QPushButton* cmdOptionsOK;
  QPushButton* cmdOptionsCancel;

  // The leading-number reading of an interval box, halves to even.
  static int32_t IntervalValue(const QString& text);
  // The calibration hour angle h m s in the range chosen: three texts.
  static void HourAngleTexts(int16_t h, int16_t m, int16_t s, bool minus12, QString& th, QString& tm, QString& ts);

 protected:
  void Activate() override;
  void EscAction() override { CancelClick(); }
  // Every way out without OK (the title bar's close too) undoes the live
  // changes as Cancel does.
  void reject() override;

 private:
  struct Opening {
    int16_t invAlpha = 0, invDelta = 0, allowMoves = 0, stopMoves = 0, gui = 0, hangle12 = 0, displayHAngle = 0,
            displayTU = 0, debugFile = 0, debugTicks = 0, sounds = 0, swing = 0;
    QString deltaP, alphaP, deltaM, alphaM, tds, pos, debugPath, strip, tolerance;
    int16_t onTop = 0;
    int16_t port = 0, debug = 0, type = 1;
  };
  // The six tabs, built in the order the user tabs through them.
  QWidget* BuildInterfaceTab();
  QWidget* BuildCommandsTab();
  QWidget* BuildLabelsTab();
  QWidget* BuildDisplayTab();
  QWidget* BuildSystemTab();
  QWidget* BuildMiscTab();
  void ConnectControls();
  QLineEdit* TabEdit(const char* name, int tab, int maxLength = 32767);
  void LiveCheck(QCheckBox* box);
  void ApplyHourAngleRange();
  void InterfaceChosen(int index);
  void ControllerTypeChosen(int index);
  void TabShown();
  int16_t SelectedControllerType() const;
  bool ApplyInterval(QLineEdit* box, const QString& opening, int16_t message, int16_t minimum, bool queue);
  void ApplySwingValue(QLineEdit* box, const QString& opening, int16_t message, bool strip);
  static int16_t Checked(const QCheckBox* box);
  static void SetChecked(QCheckBox* box, bool on);
  Opening open_;
  bool cancelling_ = false;
  // The ASCOM options' exchange with the mount (a child of the dialog).
  AscomOptionsExchange* ascomOptions_ = nullptr;
};

// Shows the dialog modal (created at its first opening, then only hidden),
// owned by `opener` (nullptr: the main window) and centred on it.
void ShowThcOptions(QWidget* opener = nullptr);
// The one dialog of the run, created on first use.
fmThcOptions& ThcOptionsDialog();

}  // namespace Telescope
