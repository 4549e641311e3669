/*
 * Shows the telescope options, stores the choices and reconnects the telescope where a choice
 * requires it. Activate fills the controls from the settings and keeps the opening values in
 * open_. Some check boxes write their setting at the click through LiveCheck, while labels,
 * intervals and swing values wait for OkClick; CancelClick uses open_ to put changed values back.
 * Connecting and disconnecting go through the hand controller window if there is one, otherwise
 * straight to the driver. The disconnect has to come before the new interface or port is stored,
 * because the stored settings say which driver is in use.
 */
#include "telescope/fmThcOptions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <utility>

#include "settings/CommonDialogs.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "settings/WindowOwner.h"
#include "settings/WindowRegistry.h"
#include "telescope/Ascom.h"
#include "telescope/AscomOptionsExchange.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcView.h"
#include "telescope/fmAscomOptions.h"
#include "telescope/fmThcAudecom.h"
#include "telescope/Timing.h"

namespace Telescope {
namespace {

using Messages::Text;

// Controls of the options window, each marked with the tab it sits on.
void TagWithTab(QWidget* w, int tab) { w->setProperty("tag", QString::number(tab)); }

// The tab number goes into the "tag" property, from which TabShown decides whether the control may
// take the focus. The control is made without a parent and is owned only once a layout takes it
// in.
QCheckBox* TabCheck(const char* name, const QString& text, int tab) {
  auto* c = new QCheckBox(text);
  c->setObjectName(QString::fromLatin1(name));
  TagWithTab(c, tab);
  return c;
}

// Tab -1 marks a button that belongs to no tab and keeps its focus on all of them, as OK and
// Cancel do.
QPushButton* TabButton(const char* name, const QString& text, int tab) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  TagWithTab(b, tab);
  return b;
}

QRadioButton* TabRadio(const QString& name, const QString& text, int tab) {
  auto* r = new QRadioButton(text);
  r->setObjectName(name);
  TagWithTab(r, tab);
  return r;
}

// The hourglass on the hand controller window while the port is reopened.
void BusyPointer(bool busy) {
  // Without a hand controller window there is no pointer to change, and the call does nothing.
  if (auto* view = WindowView()) view->SetBusyPointer(busy);
}

}  // namespace

// Closes the connection with the driver now in use, as the hand controller's
// Disconnect does when the window is not there: the stops first.
void DisconnectWithoutWindow() {
  // These go out before 1102, since once the connection is closed nothing could carry them to the
  // mount.
  for (int16_t code : {1401, 4, 5, 2, 3, 10, 11}) ExecuteCommand(code, 0, -1);
  const Telescope::TelescopeCommandArgs args{};
  if (Param::Int(Param::Telescope_type) == 2) {
    // The ASCOM driver reports the end through the callback, so its disconnect may still be under
    // way when Connected is cleared below.
    Ascom::Submit(1102, args, [](int16_t) { DisconnectCarriedOut(); });
  } else {
    LX200::ExecuteCommand(1102, args);
  }
  TelescopeState().Connected = 0;
}

// Both drivers end in the same lambda, so success and failure are handled alike; only the way they
// get there differs.
void ConnectWithoutWindow() {
  const Telescope::TelescopeCommandArgs args{};
  // args is captured by value because the ASCOM driver may call this after the function has
  // returned.
  const auto ended = [args](int16_t done) {
    TelescopeState().Connected = done == 1 ? -1 : 0;
    // Any result but 1 is a failure. The disconnect command is then sent as well, so that a
    // half-opened connection does not stay behind, and only after that is the end announced.
    if (done != 1) {
      if (Param::Int(Param::Telescope_type) == 2) {
        Ascom::ExecuteCommand(1102, args);
      } else {
        LX200::ExecuteCommand(1102, args);
      }
    }
    ConnectionEnded(done == 1);
  };
  // The ASCOM driver connects from its request sequence and tells the end.
  if (Param::Int(Param::Telescope_type) == 2) {
    Ascom::Submit(1101, args, ended);
  } else {
    // The serial command returns its result directly, so the end is handled before this function
    // returns.
    ended(LX200::ExecuteCommand(1101, args));
  }
}

void ConnectionFailedWithoutWindow() { TelescopeState().Connected = 0; }

// With a window the connection takes the same path as a click on its Connect button, so the
// window's own handling is not bypassed; the Disconnect below does likewise.
void ConnectHandController() {
  if (auto* view = WindowView()) view->cmdConnectClick();
  else ConnectWithoutWindow();
}

void DisconnectHandController() {
  if (auto* view = WindowView()) view->cmdDisconnectClick();
  else DisconnectWithoutWindow();
}

void HandControllerConnectionFailed() {
  if (auto* view = WindowView()) view->ConnectionLost();
  else ConnectionFailedWithoutWindow();
}

// The menu entry is looked up by its object name in the main window. If the window or the entry is
// not there nothing happens, so renaming the entry would silently cut this link.
void ThcOptionsHost::SetManualSwingEnabled(bool on) {
  QWidget* main = CommonDialogs::MainWindowWidget();
  if (!main) return;
  if (auto* item = main->findChild<QAction*>(QStringLiteral("ManualSwingTelescopeMenuItem"))) item->setEnabled(on);
}

// The true asks for a save dialog, whose overwrite question TraceBrowseClick relies on. That
// caller takes an empty result as no choice made.
QString ThcOptionsHost::ChooseTraceFile(QWidget* owner, const QString& current) {
  return CommonDialogs::AskFileName(owner, true, QString(), current,
                                    QStringLiteral("Fichiers debug (*.dbg);;Tous les fichiers (*)"));
}

void ThcOptionsHost::ShowAudeComOptions(QWidget* owner) { ShowThcAudecom(owner); }

void ThcOptionsHost::ShowAscomOptions(QWidget* owner) { Telescope::ShowAscomOptions(owner); }

void ThcOptionsHost::Wait(int32_t ms) { Timing::Pause(ms); }

namespace {

// A static inside the function is built at its first use, so the slot does not depend on the order
// in which other files' globals are set up.
Global::HostSlot<ThcOptionsHost>& OptionsHostSlot() {
  static Global::HostSlot<ThcOptionsHost> slot;
  return slot;
}

}  // namespace

ThcOptionsHost* SetOptionsHost(ThcOptionsHost* host) { return OptionsHostSlot().Set(host); }

// The dialog reaches the file question, the two other option dialogs, the menu entry and the wait
// through this host, so one set with SetOptionsHost stands in for them all.
ThcOptionsHost& OptionsHost() { return OptionsHostSlot().Current(); }

// Reads the number at the start of the text and ignores what follows: "250 ms" gives 250, "1e3"
// gives 1000, and an empty text or "abc" gives 0. Callers must therefore treat 0 as possibly
// meaning no number at all.
int32_t fmThcOptions::IntervalValue(const QString& text) {
  // Anchored at the start only, which is what lets trailing text pass. At least one digit is
  // needed, before or after the point, and an incomplete exponent such as the "e" in "5e" is left
  // out.
  static const QRegularExpression kNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const auto m = kNumber.match(text);
  if (!m.hasMatch()) return 0;
  // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  const double v = std::nearbyint(m.captured(0).trimmed().toDouble());
  // The limits are tested on the double, because casting a value outside the int32_t range would
  // be undefined.
  if (v > 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot be
  // written as one negated int literal.
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// Turns an hour angle counted from 0 to 24 into one between -12 and 12 if minus12 is set. 18h 30m
// 0s gives 24 - 18.5 = 5.5, shown as "-5", "30", "0". Exactly 12h stays "12"; one second more is
// already on the negative side.
void fmThcOptions::HourAngleTexts(int16_t h, int16_t m, int16_t s, bool minus12, QString& th, QString& tm,
                                  QString& ts) {
  if (minus12 && (h > 12 || (h == 12 && (m > 0 || s > 0)))) {
    int16_t H = 0, M = 0, S = 0;
    Util::DecimalToDms(24 - Util::DmsToDecimal(h, m, s), H, M, S);
    // The sign is put in front as text, because a number would lose it at zero hours: 23h 30m
    // leaves 0.5 and must read "-0", "30", "0".
    th = QLatin1Char('-') + QString::number(H);
    tm = QString::number(M);
    ts = QString::number(S);
    return;
  }
  th = QString::number(h);
  tm = QString::number(m);
  ts = QString::number(s);
}

int16_t fmThcOptions::Checked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }
void fmThcOptions::SetChecked(QCheckBox* box, bool on) {
  // With the signals blocked, a box set from code changes nothing but itself. Whoever wants the
  // setting to follow calls LiveCheck afterwards, as CancelClick does.
  const QSignalBlocker block(box);
  box->setChecked(on);
}

QLineEdit* fmThcOptions::TabEdit(const char* name, int tab, int maxLength) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  TagWithTab(e, tab);
  SelectAllOnFocus(e);
  return e;
}

// Builds the tabs first and connects the signals once all controls exist. No setting is loaded
// here; that is left to Activate.
fmThcOptions::fmThcOptions(QWidget* parent) : KivraDialog(parent, 79) {
  setObjectName(QStringLiteral("fmThcOptions"));
  setWindowTitle(Text(5187));
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  SSTabThcOptions = new QTabWidget;
  SSTabThcOptions->setObjectName(QStringLiteral("SSTabThcOptions"));

  // The order here fixes the tab indexes. It must agree with the tab number each Build method
  // gives its controls and with the captions, which run on from 5390: the labels tab at index 2
  // takes 5392.
  const QWidget* tabs[6] = {BuildInterfaceTab(), BuildCommandsTab(), BuildLabelsTab(),
                           BuildDisplayTab(),   BuildSystemTab(),   BuildMiscTab()};
  for (int i = 0; i < 6; ++i) SSTabThcOptions->addTab(const_cast<QWidget*>(tabs[i]), Text(5390 + i));
  cmdOptionsOK = TabButton("cmdOptionsOK", QStringLiteral("OK"), -1);
  cmdOptionsCancel = TabButton("cmdOptionsCancel", Text(5423), -1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOptionsOK);
  buttons->addWidget(cmdOptionsCancel);
  auto* root = new QVBoxLayout(this);
  root->addWidget(SSTabThcOptions);
  root->addLayout(buttons);
  NoAutoDefault();
  ConnectControls();
  AscomOptionsExchange::Hooks hooks;
  hooks.underWay = [this](bool on) {
    // The dialog stays open and answers; what would start a second exchange
    // with the mount, or leave before this one ends, waits.
    for (QPushButton* b : {cmdASCOMTelescopeOptions, cmdOptionsOK, cmdOptionsCancel}) b->setEnabled(!on);
    if (on) {
      setCursor(Qt::BusyCursor);
    } else {
      unsetCursor();
    }
  };
  // When the exchange ends without a close, Activate brings the Cancel button back to its proper
  // state. As the dialog is already initialised by then, it returns early and keeps what the user
  // has entered.
  hooks.ended = [this](bool close) {
    if (close) {
      CancelClick();
    } else {
      Activate();
    }
  };
  ascomOptions_ = new AscomOptionsExchange(this, std::move(hooks));
}

QWidget* fmThcOptions::BuildInterfaceTab() {
  auto* tab = new QWidget;
  auto* l0 = new QVBoxLayout(tab);
  optTelescopeInterface[0] = TabRadio(QStringLiteral("optTelescopeInterface_0"), Text(5396), 0);
  optTelescopeInterface[1] = TabRadio(QStringLiteral("optTelescopeInterface_1"), Text(5730), 0);
  auto* fraSerial = new QGroupBox;
  fraSerial->setObjectName(QStringLiteral("fraSerialTelescopeController"));
  auto* ls = new QGridLayout(fraSerial);
  auto* lblPort = new QLabel(QStringLiteral("Port :"));
  lblPort->setObjectName(QStringLiteral("lblPortTelescopeController"));
  cmbPortTelescopeController = new QComboBox;
  cmbPortTelescopeController->setObjectName(QStringLiteral("cmbPortTelescopeController"));
  TagWithTab(cmbPortTelescopeController, 0);
  // The index in this list is what gets stored as the port, COM1 being 0, so entries may not be
  // reordered or inserted in between.
  cmbPortTelescopeController->addItems({QStringLiteral("COM1:"), QStringLiteral("COM2:"), QStringLiteral("COM3:"),
                                        QStringLiteral("COM4:")});
  cmdTelescopeControllerReset = TabButton("cmdTelescopeControllerReset", Text(5189), 0);
  cmdAudeComOptions = TabButton("cmdAudeComOptions", Text(5493), 0);
  auto* fraType = new QGroupBox(Text(5397));
  fraType->setObjectName(QStringLiteral("fraTelescopeControllerType"));
  auto* lt = new QVBoxLayout(fraType);
  // The order matters: index 0, 1 and 2 stand for the stored types 1, 2 and 3, as
  // SelectedControllerType reads them.
  const QString typeNames[3] = {Text(5398), QStringLiteral("Skysensor 2000 PC"), Text(5399)};
  // Each choice in a group of its own: radio buttons left to their parent
  // would take the controller types, nested below the interface choice, as
  // one group with it. The controls follow the choice however it is made
  // (click, arrow key, activation).
  auto* types = new QButtonGroup(fraType);
  for (int i = 0; i < 3; ++i) {
    optTelescopeControllerType[i] = TabRadio(QStringLiteral("optTelescopeControllerType_%1").arg(i), typeNames[i], 0);
    lt->addWidget(optTelescopeControllerType[i]);
    types->addButton(optTelescopeControllerType[i], i);
    // toggled comes from the button switched off as well as from the one switched on; acting on
    // the latter alone runs the change once.
    connect(optTelescopeControllerType[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) ControllerTypeChosen(i);
    });
  }
  ls->addWidget(lblPort, 0, 0);
  ls->addWidget(cmbPortTelescopeController, 0, 1);
  ls->addWidget(cmdTelescopeControllerReset, 1, 0);
  ls->addWidget(cmdAudeComOptions, 1, 1);
  ls->addWidget(fraType, 0, 2, 2, 1);
  auto* fraAscom = new QGroupBox;
  fraAscom->setObjectName(QStringLiteral("fraAscomDriver"));
  auto* la = new QGridLayout(fraAscom);
  cmdASCOMTelescopeDriver = TabButton("cmdASCOMTelescopeDriver", Text(5742), 0);
  cmdASCOMTelescopeOptions = TabButton("cmdASCOMTelescopeOptions", Text(5743), 0);
  cmdASCOMFocuserDriver = TabButton("cmdASCOMFocuserDriver", Text(5769), 0);
  cmdASCOMFocuserOptions = TabButton("cmdASCOMFocuserOptions", Text(5770), 0);
  cmdASCOMFocuserOptions->setVisible(false);
  // Never laid out, so the frame must own it: without a parent it outlived
  // every closed dialog.
  cmdASCOMFocuserOptions->setParent(fraAscom);
  chkAscomUseFocuser = TabCheck("chkAscomUseFocuser", Text(5801), 0);
  la->addWidget(cmdASCOMTelescopeDriver, 0, 0);
  la->addWidget(cmdASCOMTelescopeOptions, 0, 1);
  la->addWidget(cmdASCOMFocuserDriver, 1, 0);
  la->addWidget(chkAscomUseFocuser, 1, 1);
  l0->addWidget(optTelescopeInterface[0]);
  l0->addWidget(fraSerial);
  l0->addWidget(optTelescopeInterface[1]);
  l0->addWidget(fraAscom);
  auto* interfaces = new QButtonGroup(tab);
  for (int i = 0; i < 2; ++i) {
    interfaces->addButton(optTelescopeInterface[i], i);
    // This also fires when code selects the button, so the switch to ASCOM made in
    // AscomOptionsClick updates the enabled controls without a further call.
    connect(optTelescopeInterface[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) InterfaceChosen(i);
    });
  }
  return tab;
}

QWidget* fmThcOptions::BuildCommandsTab() {
  auto* tab = new QWidget;
  auto* l1 = new QVBoxLayout(tab);
  auto* fraRevert = new QGroupBox(Text(5400));
  auto* lr = new QVBoxLayout(fraRevert);
  chkOptionsInvAlpha = TabCheck("chkOptionsInvAlpha", Text(5401), 1);
  chkOptionsInvDelta = TabCheck("chkOptionsInvDelta", Text(5402), 1);
  lr->addWidget(chkOptionsInvAlpha);
  lr->addWidget(chkOptionsInvDelta);
  auto* fraBehavior = new QGroupBox(QStringLiteral("Comportement de la raquette"));
  auto* lb = new QVBoxLayout(fraBehavior);
  chkOptionsAllowMoves = TabCheck("chkOptionsAllowMoves", Text(5491), 1);
  chkOptionsStopMoves = TabCheck("chkOptionsStopMoves", Text(5492), 1);
  lb->addWidget(chkOptionsAllowMoves);
  lb->addWidget(chkOptionsStopMoves);
  auto* fraSwing = new QGroupBox(Text(5438));
  auto* lw = new QGridLayout(fraSwing);
  // The check box acts at the click, while the strip and tolerance fields beside it are read and
  // checked only at OK.
  chkSwing = TabCheck("chkSwing", Text(5437), 1);
  txtSwingStrip = TabEdit("txtSwingStrip", 1);
  txtSwingTolerance = TabEdit("txtSwingTolerance", 1);
  lw->addWidget(chkSwing, 0, 0, 1, 2);
  lw->addWidget(new QLabel(Text(5439)), 1, 0);
  lw->addWidget(txtSwingStrip, 1, 1);
  lw->addWidget(new QLabel(Text(5440)), 2, 0);
  lw->addWidget(txtSwingTolerance, 2, 1);
  l1->addWidget(fraRevert);
  l1->addWidget(fraBehavior);
  l1->addWidget(fraSwing);
  return tab;
}

QWidget* fmThcOptions::BuildLabelsTab() {
  auto* tab = new QWidget;
  auto* l2 = new QGridLayout(tab);
  txtOptionsDeltaP = TabEdit("txtOptionsDeltaP", 2, 8);
  txtOptionsDeltaM = TabEdit("txtOptionsDeltaM", 2, 8);
  txtOptionsAlphaP = TabEdit("txtOptionsAlphaP", 2, 8);
  txtOptionsAlphaM = TabEdit("txtOptionsAlphaM", 2, 8);
  auto* fraControl = new QGroupBox(Text(5407));
  auto* lc = new QGridLayout(fraControl);
  // The fields lie crosswise: delta plus at the top, alpha minus on the left, alpha plus on the
  // right and delta minus at the bottom.
  lc->addWidget(txtOptionsDeltaP, 0, 1);
  lc->addWidget(txtOptionsAlphaM, 1, 0);
  lc->addWidget(txtOptionsAlphaP, 1, 2);
  lc->addWidget(txtOptionsDeltaM, 2, 1);
  l2->addWidget(fraControl, 0, 0);
  return tab;
}

QWidget* fmThcOptions::BuildDisplayTab() {
  auto* tab = new QWidget;
  auto* l3 = new QVBoxLayout(tab);
  chkOptionsGUIinfoDisplay = TabCheck("chkOptionsGUIinfoDisplay", Text(5408), 3);
  chkOptionsDisplayHAngle = TabCheck("chkOptionsDisplayHAngle", Text(5410), 3);
  chkOptionsHAngle12 = TabCheck("chkOptionsHAngle12", Text(5411), 3);
  // Works the other way round from its neighbours: checked means that Thc_display_TU is 0.
  // Activate and LiveCheck both turn the value round, so neither may be changed alone.
  chkOptionsDisplayTU = TabCheck("chkOptionsDisplayTU", Text(5413), 3);
  auto* fraMessages = new QGroupBox(QStringLiteral("Messages"));
  (new QVBoxLayout(fraMessages))->addWidget(chkOptionsGUIinfoDisplay);
  auto* fraHA = new QGroupBox(Text(5409));
  auto* lh = new QVBoxLayout(fraHA);
  lh->addWidget(chkOptionsDisplayHAngle);
  lh->addWidget(chkOptionsHAngle12);
  auto* fraTime = new QGroupBox(Text(5412));
  (new QVBoxLayout(fraTime))->addWidget(chkOptionsDisplayTU);
  l3->addWidget(fraMessages);
  l3->addWidget(fraHA);
  l3->addWidget(fraTime);
  return tab;
}

QWidget* fmThcOptions::BuildSystemTab() {
  auto* tab = new QWidget;
  auto* l4 = new QVBoxLayout(tab);
  auto* fraTimer = new QGroupBox(Text(5798));
  auto* lm = new QGridLayout(fraTimer);
  // This field is the interval of the action queue and the next one that of the position requests.
  // Both are checked at OK, with different lowest values.
  txtOptionsTimerValueTds = TabEdit("txtOptionsTimerValueTds", 4);
  txtOptionsTimerValuePos = TabEdit("txtOptionsTimerValuePos", 4);
  lm->addWidget(new QLabel(Text(5414)), 0, 0, 1, 2);
  lm->addWidget(new QLabel(Text(5415)), 1, 0);
  lm->addWidget(txtOptionsTimerValueTds, 1, 1);
  lm->addWidget(new QLabel(Text(5416)), 2, 0);
  lm->addWidget(txtOptionsTimerValuePos, 2, 1);
  auto* lblWarningTimer = new QLabel(Text(5433));
  lblWarningTimer->setObjectName(QStringLiteral("lblWarningTimer"));
  lblWarningTimer->setWordWrap(true);
  lblWarningTimer->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
  lm->addWidget(lblWarningTimer, 3, 0, 1, 2);
  auto* fraSounds = new QGroupBox(Text(5417));
  chkOptionsSounds = TabCheck("chkOptionsSounds", Text(5418), 4);
  (new QVBoxLayout(fraSounds))->addWidget(chkOptionsSounds);
  l4->addWidget(fraTimer);
  l4->addWidget(fraSounds);
  return tab;
}

QWidget* fmThcOptions::BuildMiscTab() {
  auto* tab = new QWidget;
  auto* l5 = new QVBoxLayout(tab);
  // The four telescope boxes are stored at OK only.
  chkOptionsTelescopeAutoTracking = TabCheck("chkOptionsTelescopeAutoTracking", Text(5419), 5);
  chkOptionsTelescopeDisplayAtStartup = TabCheck("chkOptionsTelescopeDisplayAtStartup", Text(5425), 5);
  chkOptionsTelescopeAlwaysOnTop = TabCheck("chkOptionsTelescopeAlwaysOnTop", Text(5703), 5);
  chkOptionsTelescopeAutoConnect = TabCheck("chkOptionsTelescopeAutoConnect", Text(5426), 5);
  // Belongs to the serial connection rather than to the trace file below: changing it makes OK
  // store it with the port and type and, if connected, reconnect.
  chkLX200Debug = TabCheck("chkLX200Debug", Text(5188), 5);
  auto* fraDebug = new QGroupBox(Text(5420));
  auto* ld = new QGridLayout(fraDebug);
  chkOptionsDebugFile = TabCheck("chkOptionsDebugFile", Text(5421), 5);
  txtOptionsDebugFile = TabEdit("txtOptionsDebugFile", 5);
  cmdOptionsDebugFile = TabButton("cmdOptionsDebugFile", QStringLiteral("...."), 5);
  chkOptionsDebugFileTicks = TabCheck("chkOptionsDebugFileTicks", Text(5422), 5);
  ld->addWidget(chkOptionsDebugFile, 0, 0, 1, 2);
  ld->addWidget(txtOptionsDebugFile, 1, 0);
  ld->addWidget(cmdOptionsDebugFile, 1, 1);
  ld->addWidget(chkOptionsDebugFileTicks, 2, 0, 1, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{chkOptionsTelescopeAutoTracking, chkOptionsTelescopeDisplayAtStartup,
                                                    chkOptionsTelescopeAlwaysOnTop, chkOptionsTelescopeAutoConnect,
                                                    chkLX200Debug, fraDebug}) {
    l5->addWidget(w);
  }
  return tab;
}

void fmThcOptions::ConnectControls() {
  // Live controls act on a click only: loading the boxes must not write.
  for (QCheckBox* c : {chkOptionsInvAlpha, chkOptionsInvDelta, chkOptionsAllowMoves, chkOptionsStopMoves, chkSwing,
                       chkOptionsGUIinfoDisplay, chkOptionsDisplayHAngle, chkOptionsHAngle12, chkOptionsDisplayTU,
                       chkOptionsSounds, chkOptionsDebugFile, chkOptionsDebugFileTicks}) {
    // clicked comes from the user alone; setChecked does not emit it.
    connect(c, &QCheckBox::clicked, this, [this, c] { LiveCheck(c); });
  }
  // The path is stored at each change of the text, typed or set from code. CancelClick uses this
  // to put the old path back, and Activate has to block it while loading.
  connect(txtOptionsDebugFile, &QLineEdit::textChanged, this,
          [](const QString& text) { Param::Txt(Param::Thc_debug_trace_file) = text; });
  connect(SSTabThcOptions, &QTabWidget::currentChanged, this, [this] { TabShown(); });
  connect(cmdOptionsOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cmdOptionsCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(cmdTelescopeControllerReset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(cmdOptionsDebugFile, &QPushButton::clicked, this, [this] { TraceBrowseClick(); });
  connect(cmdASCOMTelescopeDriver, &QPushButton::clicked, this, [this] { AscomTelescopeDriverClick(); });
  connect(cmdASCOMFocuserDriver, &QPushButton::clicked, this, [this] { AscomFocuserDriverClick(); });
  connect(cmdASCOMTelescopeOptions, &QPushButton::clicked, this, [this] { AscomOptionsClick(); });
  connect(cmdASCOMFocuserOptions, &QPushButton::clicked, this, [] {
    if (!Ascom::IsAscomAvailable()) System::ShowMessage(5775, -1);
  });
  connect(cmdAudeComOptions, &QPushButton::clicked, this, [this] { AudeComOptionsClick(); });
}

// Keeps the keyboard on the tab in sight: a control can take the focus only if its tag equals the
// current index or is "-1". With tab 2 shown, a control tagged "3" gets NoFocus.
void fmThcOptions::TabShown() {
  // The focus moves to OK first, so that it is not left on a control of the tab just hidden.
  cmdOptionsOK->setFocus();
  const QString shown = QString::number(SSTabThcOptions->currentIndex());
  for (QWidget* w : findChildren<QWidget*>()) {
    const QVariant t = w->property("tag");
    // Labels, frames and the other widgets without a tag keep the focus policy they have.
    if (!t.isValid()) continue;
    const QString tag = t.toString();
    w->setFocusPolicy(tag == shown || tag == QStringLiteral("-1") ? Qt::StrongFocus : Qt::NoFocus);
  }
}

// Runs in two ways. The first time, with OptionsInitialised not yet -1, it loads the controls and
// records the opening values; later calls refresh the tooltips and the Cancel button only, so that
// entries not yet confirmed survive.
void fmThcOptions::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  const std::pair<QWidget*, int> tipList[] = {
      {optTelescopeInterface[0], 1798}, {cmbPortTelescopeController, 1620}, {cmdTelescopeControllerReset, 1622},
      {cmdAudeComOptions, 1623}, {optTelescopeControllerType[0], 1621}, {optTelescopeControllerType[1], 1621},
      {optTelescopeControllerType[2], 1621}, {optTelescopeInterface[1], 1799}, {cmdASCOMTelescopeDriver, 1800},
      {cmdASCOMTelescopeOptions, 1801}, {cmdASCOMFocuserDriver, 1802}, {cmdASCOMFocuserOptions, 1803},
      {chkAscomUseFocuser, 1804}, {chkOptionsInvAlpha, 1624}, {chkOptionsInvDelta, 1625},
      {chkOptionsAllowMoves, 1626}, {chkOptionsStopMoves, 1627}, {chkSwing, 1628}, {txtSwingStrip, 1629},
      {txtSwingTolerance, 1630}, {txtOptionsDeltaP, 1633}, {txtOptionsDeltaM, 1634}, {txtOptionsAlphaP, 1635},
      {txtOptionsAlphaM, 1636}, {chkOptionsGUIinfoDisplay, 1637}, {chkOptionsDisplayHAngle, 1638},
      {chkOptionsHAngle12, 1639}, {chkOptionsDisplayTU, 1640}, {txtOptionsTimerValueTds, 1641},
      {txtOptionsTimerValuePos, 1642}, {chkOptionsSounds, 1643}, {chkOptionsTelescopeAutoTracking, 1644},
      {chkOptionsTelescopeDisplayAtStartup, 1613}, {chkOptionsTelescopeAlwaysOnTop, 1784},
      {chkOptionsTelescopeAutoConnect, 1614}, {chkLX200Debug, 1645}, {chkOptionsDebugFile, 1646},
      {txtOptionsDebugFile, 1647}, {cmdOptionsDebugFile, 1648}, {chkOptionsDebugFileTicks, 1649},
      {cmdOptionsOK, 1631}, {cmdOptionsCancel, 1632}};
  // An empty text removes a tooltip, so turning the help off also clears tips set earlier.
  for (const auto& [w, id] : tipList) w->setToolTip(tips ? Text(id) : QString());

  cmdOptionsCancel->setEnabled(true);
  if (TelescopeState().OptionsInitialised == -1) {
    // AudeCom options changed for a serial telescope are taken up by OkClick, which also clears
    // the flag. Until then the Cancel button is disabled.
    if (Param::Int(Param::Telescope_type) == 1 && AudeComOptionsChanged() == -1) cmdOptionsCancel->setEnabled(false);
    return;
  }
  TelescopeState().OptionsInitialised = -1;
  TabShown();
  const int16_t port = Param::Int(Param::Lx200_com_port);
  // A stored port outside 0 to 3 is shown as the first entry.
  cmbPortTelescopeController->setCurrentIndex(port >= 0 && port < 4 ? port : 0);
  SetChecked(chkLX200Debug, Param::Int(Param::Thc_debug_mode) == 1);
  const int16_t type = Param::Int(Param::Lx200_type);
  // Any stored type other than 1 or 2 selects the third button.
  const int typeIndex = type == 1 ? 0 : type == 2 ? 1 : 2;
  optTelescopeControllerType[typeIndex]->setChecked(true);
  // Taken from the list and not from the setting, so a stored port that was out of range does not
  // look like a change made by the user.
  open_.port = static_cast<int16_t>(cmbPortTelescopeController->currentIndex());
  open_.debug = Checked(chkLX200Debug);
  // Kept as stored and not as shown: a value other than 1, 2 or 3 will differ from the selected
  // type at OK and be replaced there.
  open_.type = type;
  const int iface = Param::Int(Param::Telescope_type) == 1 ? 0 : 1;
  optTelescopeInterface[iface]->setChecked(true);
  // Called outright, because selecting a button that is already selected emits no toggled and the
  // enabled states would stay as they were.
  InterfaceChosen(iface);
  if (iface == 0) ControllerTypeChosen(typeIndex);
  SetChecked(chkAscomUseFocuser, Param::Int(Param::Ascom_use_focuser) == 1);
  SetChecked(chkOptionsGUIinfoDisplay, Param::Int(Param::Thc_msg_gui) != 0);
  SetChecked(chkOptionsInvAlpha, Param::Int(Param::Thc_reverse_alp) != 0);
  SetChecked(chkOptionsInvDelta, Param::Int(Param::Thc_reverse_del) != 0);
  SetChecked(chkOptionsAllowMoves, Param::Int(Param::Thc_allow_moves) != 0);
  SetChecked(chkOptionsStopMoves, Param::Int(Param::Thc_stop_moves) != 0);
  SetChecked(chkOptionsHAngle12, Param::Int(Param::Thc_alpha_12) == 1);
  SetChecked(chkOptionsDisplayHAngle, Param::Int(Param::Thc_display_hangle) == 1);
  SetChecked(chkOptionsDisplayTU, Param::Int(Param::Thc_display_TU) != 1);
  {
    // Without the blocker, loading the text would write the setting it has just been read from.
    const QSignalBlocker block(txtOptionsDebugFile);
    txtOptionsDebugFile->setText(Param::Txt(Param::Thc_debug_trace_file));
  }
  SetChecked(chkOptionsDebugFileTicks, Param::Int(Param::Thc_debug_trace_ticks) == 1);
  const bool trace = Param::Int(Param::Thc_debug_trace_in_file) == 1;
  SetChecked(chkOptionsDebugFile, trace);
  for (QWidget* w : std::initializer_list<QWidget*>{txtOptionsDebugFile, cmdOptionsDebugFile, chkOptionsDebugFileTicks}) {
    w->setEnabled(trace);
  }
  SetChecked(chkOptionsSounds, Param::Int(Param::Thc_sounds) == 1);
  txtOptionsAlphaP->setText(Param::Txt(Param::Thc_label_alpha_plus));
  txtOptionsAlphaM->setText(Param::Txt(Param::Thc_label_alpha_minus));
  txtOptionsDeltaP->setText(Param::Txt(Param::Thc_label_delta_plus));
  txtOptionsDeltaM->setText(Param::Txt(Param::Thc_label_delta_minus));
  txtOptionsTimerValueTds->setText(QString::number(Param::Int(Param::Thc_timer_value_tds)));
  txtOptionsTimerValuePos->setText(QString::number(Param::Int(Param::Thc_timer_value_slow)));
  SetChecked(chkOptionsTelescopeAutoTracking, Param::Int(Param::Thc_auto_tracking) == 1);
  SetChecked(chkOptionsTelescopeDisplayAtStartup, Param::Int(Param::Thc_display_at_startup) == 1);
  SetChecked(chkOptionsTelescopeAlwaysOnTop, Param::Int(Param::Thc_on_top) == 1);
  SetChecked(chkOptionsTelescopeAutoConnect, Param::Int(Param::Thc_auto_connect) == 1);
  QLocale locale;
  // Seven significant digits suit the precision of a float and hide the digits its conversion to
  // double brings out: 0.1 is shown as 0.1, not 0.1000000015.
  txtSwingStrip->setText(locale.toString(Param::Sng(Param::Thc_swing_strip), 'g', 7));
  txtSwingTolerance->setText(locale.toString(Param::Sng(Param::Thc_swing_tolerance), 'g', 7));
  SetChecked(chkSwing, Param::Int(Param::Thc_swing_on) == 1);

  // The opening values are read from the controls after loading, so later comparisons are like
  // with like: a stored 5 that shows as checked is kept as 1.
  open_.invAlpha = Checked(chkOptionsInvAlpha);
  open_.invDelta = Checked(chkOptionsInvDelta);
  open_.allowMoves = Checked(chkOptionsAllowMoves);
  open_.stopMoves = Checked(chkOptionsStopMoves);
  open_.gui = Checked(chkOptionsGUIinfoDisplay);
  open_.hangle12 = Checked(chkOptionsHAngle12);
  open_.displayHAngle = Checked(chkOptionsDisplayHAngle);
  open_.displayTU = Checked(chkOptionsDisplayTU);
  open_.debugFile = Checked(chkOptionsDebugFile);
  open_.debugTicks = Checked(chkOptionsDebugFileTicks);
  open_.sounds = Checked(chkOptionsSounds);
  open_.swing = Checked(chkSwing);
  open_.deltaP = txtOptionsDeltaP->text();
  open_.alphaP = txtOptionsAlphaP->text();
  open_.deltaM = txtOptionsDeltaM->text();
  open_.alphaM = txtOptionsAlphaM->text();
  open_.tds = txtOptionsTimerValueTds->text();
  open_.pos = txtOptionsTimerValuePos->text();
  open_.debugPath = txtOptionsDebugFile->text();
  open_.strip = txtSwingStrip->text();
  open_.tolerance = txtSwingTolerance->text();
  // Kept from the setting, because OkClick compares it with the setting after storing the box.
  open_.onTop = Param::Int(Param::Thc_on_top);
  AudeComOptionsChanged() = 0;
}

// Enables one side and disables the other. It also has to run when the connection state changes,
// because the reset button depends on Connected; ResetClick calls it again for that reason.
void fmThcOptions::InterfaceChosen(int index) {
  const bool ascom = index == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{cmbPortTelescopeController, optTelescopeControllerType[0],
                                                    optTelescopeControllerType[1], optTelescopeControllerType[2]}) {
    w->setEnabled(!ascom);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{cmdASCOMTelescopeDriver, cmdASCOMTelescopeOptions,
                                                    cmdASCOMFocuserDriver, cmdASCOMFocuserOptions,
                                                    chkAscomUseFocuser}) {
    w->setEnabled(ascom);
  }
  // The reset reopens the serial port: only for a serial connection.
  cmdTelescopeControllerReset->setEnabled(!ascom && TelescopeState().Connected != 0 &&
                                          Param::Int(Param::Telescope_type) == 1);
  // The AudeCom button needs both the serial interface and the third controller type. Either can
  // change alone, so ControllerTypeChosen tests the same pair from its side.
  cmdAudeComOptions->setEnabled(!ascom && optTelescopeControllerType[2]->isChecked());
}

void fmThcOptions::ControllerTypeChosen(int index) {
  cmdAudeComOptions->setEnabled(index == 2 && optTelescopeInterface[0]->isChecked());
}

int16_t fmThcOptions::SelectedControllerType() const {
  if (optTelescopeControllerType[0]->isChecked()) return 1;
  if (optTelescopeControllerType[1]->isChecked()) return 2;
  return 3;
}

// Stores the chosen range, then rewrites the calibration hour angle to match it. The texts are
// worked out from the stored numbers and not from the old texts, so switching there and back loses
// nothing: 18h 30m reads "-5", "30" and then "18", "30" again.
void fmThcOptions::ApplyHourAngleRange() {
  const bool minus12 = chkOptionsHAngle12->isChecked();
  Param::Int(Param::Thc_alpha_12) = minus12 ? 1 : 0;
  // Three characters leave room for a sign and two digits.
  const int maxLength = minus12 ? 3 : 2;
  // With this setting on, the alpha texts are not hour angles to be converted; only the length
  // limit is passed on.
  if (Param::Int(Param::Thc_calibr_alpha_ra) != 0) {
    if (auto* view = WindowView()) view->SetCalibration(maxLength, {}, {}, {}, false);
    return;
  }
  QString h, m, s;
  HourAngleTexts(Param::Int(Param::Thc_calibr_alpha_h), Param::Int(Param::Thc_calibr_alpha_m),
                 Param::Int(Param::Thc_calibr_alpha_s), minus12, h, m, s);
  Param::Txt(Param::Thc_calibr_alpha_text_h) = h;
  Param::Txt(Param::Thc_calibr_alpha_text_m) = m;
  Param::Txt(Param::Thc_calibr_alpha_text_s) = s;
  // The texts are stored in any case, but the fields are filled only while the hand controller is
  // visible.
  if (auto* view = WindowView()) view->SetCalibration(maxLength, h, m, s, Thc().visible);
}

// Writes the setting of one box and carries out what hangs on it. Both a click and the restoring
// in CancelClick come through here, so an effect added here is undone by Cancel as well.
void fmThcOptions::LiveCheck(QCheckBox* box) {
  const int16_t v = Checked(box);
  if (box == chkOptionsInvAlpha) Param::Int(Param::Thc_reverse_alp) = v;
  if (box == chkOptionsInvDelta) Param::Int(Param::Thc_reverse_del) = v;
  if (box == chkOptionsAllowMoves) Param::Int(Param::Thc_allow_moves) = v;
  if (box == chkOptionsStopMoves) Param::Int(Param::Thc_stop_moves) = v;
  if (box == chkOptionsGUIinfoDisplay) Param::Int(Param::Thc_msg_gui) = v;
  if (box == chkOptionsSounds) Param::Int(Param::Thc_sounds) = v;
  if (box == chkOptionsDebugFileTicks) Param::Int(Param::Thc_debug_trace_ticks) = v;
  if (box == chkSwing) {
    Param::Int(Param::Thc_swing_on) = v;
    OptionsHost().SetManualSwingEnabled(v == 1);
  }
  if (box == chkOptionsDisplayHAngle) {
    Param::Int(Param::Thc_display_hangle) = v;
    // The setting is changed even without a window; FormLoad picks the caption from it at the next
    // load.
    if (auto* view = WindowView()) view->SetAlphaFrameCaption(Text(v == 1 ? 5311 : 5312));
  }
  if (box == chkOptionsDisplayTU) {
    // The value is stored reversed: checked gives 0 and the text 5462.
    Param::Int(Param::Thc_display_TU) = v == 1 ? 0 : 1;
    if (auto* view = WindowView()) view->SetTimeLabel(Text(v == 1 ? 5462 : 5461));
  }
  if (box == chkOptionsDebugFile) {
    // Only the setting and the three controls follow at once. The trace file itself is opened or
    // closed by OkClick.
    Param::Int(Param::Thc_debug_trace_in_file) = v;
    for (QWidget* w : std::initializer_list<QWidget*>{txtOptionsDebugFile, cmdOptionsDebugFile, chkOptionsDebugFileTicks}) {
      w->setEnabled(v == 1);
    }
  }
  if (box == chkOptionsHAngle12) ApplyHourAngleRange();
}

// Checks one interval and puts it both into the setting and on the running timer, so that it holds
// at once. A refused value brings the message, puts the opening text back and leaves setting and
// timer alone.
bool fmThcOptions::ApplyInterval(QLineEdit* box, const QString& opening, int16_t message, int16_t minimum,
                                 bool queue) {
  const int32_t v = IntervalValue(box->text());
  // The upper limit of 10000 also keeps the casts to int16_t below in range. An empty field reads
  // as 0, which the queue refuses with its minimum of 1 and the position interval accepts.
  if (v < minimum || v > 10000) {
    System::ShowTwoMessages(5297, message, 0);
    box->setText(opening);
    return false;
  }
  auto& thc = Thc();
  if (queue) {
    Param::Int(Param::Thc_timer_value_tds) = static_cast<int16_t>(v);
    thc.tmrTDS.SetInterval(v);
  } else {
    Param::Int(Param::Thc_timer_value_slow) = static_cast<int16_t>(v);
    thc.tmrSystemGetPos.SetInterval(v);
  }
  return true;
}

// There is no range test here, unlike in ApplyInterval: any text that Util accepts as a number is
// stored. Otherwise the opening text returns and the setting stays as it was.
void fmThcOptions::ApplySwingValue(QLineEdit* box, const QString& opening, int16_t message, bool strip) {
  if (!Util::IsDoubleText(box->text())) {
    System::ShowTwoMessages(5297, message, 0);
    box->setText(opening);
    return;
  }
  Param::Sng(strip ? Param::Thc_swing_strip : Param::Thc_swing_tolerance) =
      static_cast<float>(Util::TextToDouble(box->text()));
}

// Applies the choices in a fixed order: interface and connection first, then labels, intervals,
// trace file and the remaining settings. A refused interval or swing value does not stop the rest
// from being stored.
void fmThcOptions::OkClick() {
  hide();
  // Read before anything is written, since the disconnect below still needs the old type in the
  // settings.
  const int16_t storedType = Param::Int(Param::Telescope_type);
  const bool serial = optTelescopeInterface[0]->isChecked();
  const int16_t newType = serial ? 1 : 2;
  // Leaves before any of the choices below is stored.
  if (!serial && !Ascom::IsAscomAvailable()) {
    System::ShowMessage(5775, -1);
    return;
  }
  // A change of interface while connected: the driver in use disconnects
  // (stops included) before the other one is stored and connects.
  bool wasConnected = false;
  if (newType != storedType && TelescopeState().Connected != 0) {
    DisconnectHandController();
    wasConnected = true;
  }
  if (serial) {
    const int16_t t = SelectedControllerType();
    const auto p = static_cast<int16_t>(cmbPortTelescopeController->currentIndex());
    const int16_t d = Checked(chkLX200Debug);
    Param::Int(Param::Telescope_type) = 1;
    // Reconnecting is only worth its cost if something the port depends on has changed, be it
    // type, port, debug mode or the AudeCom options.
    if (t != open_.type || p != open_.port || d != open_.debug || AudeComOptionsChanged() == -1) {
      BusyPointer(true);
      AudeComOptionsChanged() = 0;
      // Does not run a second time if the change of interface above has already cleared Connected;
      // wasConnected still remembers to connect again.
      if (TelescopeState().Connected != 0) {
        DisconnectHandController();
        wasConnected = true;
      }
      // Stored between disconnect and connect: the old port is closed under its own settings and
      // the new one opened under the new.
      Param::Int(Param::Lx200_com_port) = p;
      Param::Int(Param::Thc_debug_mode) = d;
      Param::Int(Param::Lx200_type) = t;
      const bool native = t == 3 && Param::Int(Param::Audecom_mode) == 1;
      // The new type decides at once whether tracking and speed shift can be controlled, before
      // the connection is made again.
      TelescopeState().TrackingControllable = native ? -1 : 0;
      TelescopeState().SpeedShiftAvailable = native ? -1 : 0;
      if (wasConnected) ConnectHandController();
      BusyPointer(false);
    } else if (wasConnected) {
      // The serial settings are the same, but the interface has just changed from ASCOM, so the
      // connection still has to be made.
      ConnectHandController();
    }
    if (auto* view = WindowView()) {
      view->ApplyInterfaceLayout(1, Param::Int(Param::Lx200_type) == 3 && Param::Int(Param::Audecom_mode) == 1);
    }
  } else {
    if (auto* view = WindowView()) view->ApplyInterfaceLayout(2, false);
    // Stored after the disconnect above and before the connect below, which picks its driver from
    // this value.
    Param::Int(Param::Telescope_type) = 2;
    if (wasConnected) ConnectHandController();
  }
  Param::Int(Param::Ascom_use_focuser) = Checked(chkAscomUseFocuser);
  auto& thc = Thc();
  // Setting and caption in use are assigned from the same text in one statement, so the two cannot
  // differ.
  Param::Txt(Param::Thc_label_alpha_plus) = thc.lblControlAlphaP = txtOptionsAlphaP->text();
  Param::Txt(Param::Thc_label_alpha_minus) = thc.lblControlAlphaM = txtOptionsAlphaM->text();
  Param::Txt(Param::Thc_label_delta_plus) = thc.lblControlDeltaP = txtOptionsDeltaP->text();
  Param::Txt(Param::Thc_label_delta_minus) = thc.lblControlDeltaM = txtOptionsDeltaM->text();
  // An action queue that never ticks would swallow every command, the stops
  // included: its interval starts at 1. A position interval of 0 means no
  // position requests.
  ApplyInterval(txtOptionsTimerValueTds, open_.tds, 5298, 1, true);
  ApplyInterval(txtOptionsTimerValuePos, open_.pos, 5299, 0, false);
  // Compared with the opening state, so a box clicked twice neither opens nor closes the file.
  if (Checked(chkOptionsDebugFile) != open_.debugFile) {
    if (chkOptionsDebugFile->isChecked()) {
      OpenTraceFile();
    } else {
      CloseTraceFile();
    }
  }
  // OpenTraceFile takes no path; the new one was stored while it was being typed. Closing and
  // opening again lets the trace go on under that name.
  if (txtOptionsDebugFile->text() != open_.debugPath && chkOptionsDebugFile->isChecked()) {
    CloseTraceFile();
    OpenTraceFile();
  }
  Param::Int(Param::Thc_auto_tracking) = Checked(chkOptionsTelescopeAutoTracking);
  Param::Int(Param::Thc_display_at_startup) = Checked(chkOptionsTelescopeDisplayAtStartup);
  Param::Int(Param::Thc_on_top) = Checked(chkOptionsTelescopeAlwaysOnTop);
  Param::Int(Param::Thc_auto_connect) = Checked(chkOptionsTelescopeAutoConnect);
  ApplySwingValue(txtSwingStrip, open_.strip, 5441, true);
  ApplySwingValue(txtSwingTolerance, open_.tolerance, 5442, false);
  auto* view = WindowView();
  // The window is touched only if it is visible and the choice differs from the one at opening.
  if (thc.visible && Param::Int(Param::Thc_on_top) != open_.onTop && view) {
    view->SetOnTop(Param::Int(Param::Thc_on_top) == 1);
  }
  accept();
}

// Escape and the close button of a QDialog arrive here, and are led through CancelClick so that
// they restore the settings too. CancelClick ends by calling reject itself; the flag then lets the
// call through to the base class instead of round again.
void fmThcOptions::reject() {
  if (cancelling_) {
    KivraDialog::reject();
    return;
  }
  CancelClick();
}

void fmThcOptions::CancelClick() {
  // If the exchange with the ASCOM options cannot be ended now, the dialog stays open and nothing
  // is restored.
  if (!ascomOptions_->EndForClose()) return;
  cancelling_ = true;
  hide();
  // Setting the box alone would not be enough, as SetChecked blocks the signals; LiveCheck brings
  // back the setting and its effects. A box that stands as it did at opening is left alone, and so
  // is its setting.
  auto restore = [this](QCheckBox* box, int16_t opening) {
    if (Checked(box) == opening) return;
    SetChecked(box, opening == 1);
    LiveCheck(box);
  };
  restore(chkOptionsInvAlpha, open_.invAlpha);
  restore(chkOptionsInvDelta, open_.invDelta);
  restore(chkOptionsAllowMoves, open_.allowMoves);
  restore(chkOptionsStopMoves, open_.stopMoves);
  auto& thc = Thc();
  auto label = [](QLineEdit* box, const QString& opening, Param::TextSetting s, QString& caption) {
    if (box->text() == opening) return;
    box->setText(opening);
    // The label goes back in the setting and in the caption the hand controller uses.
    Param::Txt(s) = caption = opening;
  };
  label(txtOptionsDeltaP, open_.deltaP, Param::Thc_label_delta_plus, thc.lblControlDeltaP);
  label(txtOptionsAlphaP, open_.alphaP, Param::Thc_label_alpha_plus, thc.lblControlAlphaP);
  label(txtOptionsDeltaM, open_.deltaM, Param::Thc_label_delta_minus, thc.lblControlDeltaM);
  label(txtOptionsAlphaM, open_.alphaM, Param::Thc_label_alpha_minus, thc.lblControlAlphaM);
  restore(chkOptionsGUIinfoDisplay, open_.gui);
  restore(chkOptionsHAngle12, open_.hangle12);
  restore(chkOptionsDisplayHAngle, open_.displayHAngle);
  restore(chkOptionsDisplayTU, open_.displayTU);
  if (txtOptionsTimerValueTds->text() != open_.tds) {
    txtOptionsTimerValueTds->setText(open_.tds);
    // The opening text was made from the stored number, so reading it back gives that number and
    // needs no range test.
    Param::Int(Param::Thc_timer_value_tds) = static_cast<int16_t>(IntervalValue(open_.tds));
    thc.tmrTDS.SetInterval(IntervalValue(open_.tds));
  }
  if (txtOptionsTimerValuePos->text() != open_.pos) {
    txtOptionsTimerValuePos->setText(open_.pos);
    Param::Int(Param::Thc_timer_value_slow) = static_cast<int16_t>(IntervalValue(open_.pos));
    thc.tmrSystemGetPos.SetInterval(IntervalValue(open_.pos));
  }
  restore(chkOptionsDebugFile, open_.debugFile);
  // No blocker here on purpose: the change of text is what writes the old path back to the
  // settings.
  if (txtOptionsDebugFile->text() != open_.debugPath) txtOptionsDebugFile->setText(open_.debugPath);
  restore(chkOptionsDebugFileTicks, open_.debugTicks);
  restore(chkOptionsSounds, open_.sounds);
  if (txtSwingStrip->text() != open_.strip) {
    txtSwingStrip->setText(open_.strip);
    // The setting goes back through the text, which was rounded to seven significant digits at
    // opening.
    Param::Sng(Param::Thc_swing_strip) = static_cast<float>(Util::TextToDouble(open_.strip));
  }
  if (txtSwingTolerance->text() != open_.tolerance) {
    txtSwingTolerance->setText(open_.tolerance);
    Param::Sng(Param::Thc_swing_tolerance) = static_cast<float>(Util::TextToDouble(open_.tolerance));
  }
  restore(chkSwing, open_.swing);
  // The choices go back to what is stored: the controller type of the
  // opening, and the interface in force, which is the ASCOM driver once the
  // user has said Yes to the switch the ASCOM options asked for (that switch
  // was confirmed on its own and stays).
  optTelescopeControllerType[open_.type == 1 ? 0 : open_.type == 2 ? 1 : 2]->setChecked(true);
  const int iface = Param::Int(Param::Telescope_type) == 1 ? 0 : 1;
  optTelescopeInterface[iface]->setChecked(true);
  // Needed even if the selection did not change, since an unchanged button emits nothing and the
  // enabled states must fit the interface in force.
  InterfaceChosen(iface);
  // cancelling_ is still true here, so this closes the dialog; it is cleared afterwards because
  // the same dialog object can be opened again.
  reject();
  cancelling_ = false;
}

void fmThcOptions::ResetClick() {
  // Reset is for an open serial connection only; the test repeats the condition under which
  // InterfaceChosen enables the button.
  if (TelescopeState().Connected == 0 || Param::Int(Param::Telescope_type) != 1) return;
  BusyPointer(true);
  const Telescope::TelescopeCommandArgs args{};
  // The port is closed while the settings still describe it; the new port, mode and type are
  // stored only after the pause.
  LX200::ExecuteCommand(1102, args);
  OptionsHost().Wait(600);
  Param::Int(Param::Lx200_com_port) = static_cast<int16_t>(cmbPortTelescopeController->currentIndex());
  Param::Int(Param::Thc_debug_mode) = Checked(chkLX200Debug);
  Param::Int(Param::Lx200_type) = SelectedControllerType();
  const int16_t reopened = LX200::ExecuteCommand(1101, args);
  BusyPointer(false);
  // The values just applied become the opening values, or OK would take them for a change and
  // reconnect a second time.
  open_.port = Param::Int(Param::Lx200_com_port);
  open_.debug = Param::Int(Param::Thc_debug_mode);
  open_.type = Param::Int(Param::Lx200_type);
  if (reopened != 1) {
    // The hand controller must not show a connection that is gone.
    LX200::ExecuteCommand(1102, args);
    HandControllerConnectionFailed();
    // Runs after the loss was reported, so that the reset button is disabled along with the
    // connection.
    InterfaceChosen(optTelescopeInterface[1]->isChecked() ? 1 : 0);
  }
}

void fmThcOptions::TraceBrowseClick() {
  // A save dialog: OK empties the file it names, so an existing file is
  // only taken after the overwrite question.
  const QString path =
      OptionsHost().ChooseTraceFile(this, txtOptionsDebugFile->text());
  // An empty path means that no file was chosen, and the present one stays.
  if (path.isEmpty()) return;
  txtOptionsDebugFile->setText(path);
  Param::Txt(Param::Thc_debug_trace_file) = path;
}

namespace {

// A device chosen while the ASCOM connection holds the one chosen before:
// the connection goes over to it at once, the stops going to the old one
// first, so that the pad never drives a device the settings no longer name.
void FollowTheChosenDevice(const QString& before, Param::TextSetting id) {
  // Nothing is done if the same device was chosen again, if ASCOM is not the interface in force,
  // or if no connection is open; in those cases the new name is simply used at the next connect.
  if (Param::Txt(id) == before || Param::Int(Param::Telescope_type) != 2 || TelescopeState().Connected == 0) return;
  DisconnectHandController();
  ConnectHandController();
}

}  // namespace

void fmThcOptions::AscomTelescopeDriverClick() {
  if (!Ascom::IsAscomAvailable()) {
    System::ShowMessage(5775, -1);
    return;
  }
  // A copy, because the choice below may change the very setting this is read from.
  const QString before = Param::Txt(Param::Ascom_scope_driver_id);
  Ascom::ChooseTelescopeDriver();
  FollowTheChosenDevice(before, Param::Ascom_scope_driver_id);
}

void fmThcOptions::AscomFocuserDriverClick() {
  if (!Ascom::IsAscomAvailable()) {
    System::ShowMessage(5775, -1);
    return;
  }
  const QString before = Param::Txt(Param::Ascom_focuser_driver_id);
  Ascom::ChooseFocuserDriver();
  // The focuser matters to the connection only if the stored setting uses it. A box just ticked
  // does not count yet, as it is stored at OK.
  if (Param::Int(Param::Ascom_use_focuser) == 1) FollowTheChosenDevice(before, Param::Ascom_focuser_driver_id);
}

bool fmThcOptions::AscomOptionsUnderWay() const { return ascomOptions_->UnderWay(); }

// Clears the way for the exchange step by step: ASCOM present, a driver chosen, no connection
// open, ASCOM as the interface. A No at either question ends it there, but a disconnect already
// agreed to is not undone by a No to the second.
void fmThcOptions::AscomOptionsClick() {
  if (ascomOptions_->UnderWay()) return;
  if (!Ascom::IsAscomAvailable()) {
    System::ShowMessage(5775, -1);
    return;
  }
  if (Param::Txt(Param::Ascom_scope_driver_id).isEmpty()) {
    System::ShowMessage(5744, 0);
    return;
  }
  auto ask = [](int16_t title, int16_t text) {
    System::MessageBox box;
    box.title = Text(title);
    box.text = Text(text);
    box.icon = System::Icon::Warning;
    box.buttons = System::Buttons::YesNo;
    return System::Show(box) == System::Answer::Yes;
  };
  if (TelescopeState().Connected != 0) {
    if (!ask(5767, 5766)) return;
    // Comes before the type is changed below, so that the driver that holds the connection is the
    // one told to disconnect.
    DisconnectHandController();
  }
  if (Param::Int(Param::Telescope_type) != 2) {
    if (!ask(5746, 5745)) return;
    // Stored at once and not at OK, because the user has just agreed to it; selecting the button
    // then brings the controls into line.
    Param::Int(Param::Telescope_type) = 2;
    optTelescopeInterface[1]->setChecked(true);
  }
  // The result comes back through the hooks set in the constructor, which either close the dialog
  // or activate it again.
  ascomOptions_->Begin();
}

void fmThcOptions::AudeComOptionsClick() {
  OptionsHost().ShowAudeComOptions(this);
  // Activate looks again at the flag for changed AudeCom options and disables the Cancel button if
  // needed.
  Activate();
}

// One dialog is kept and used again. The QPointer turns null when the dialog is destroyed, so the
// next call makes a new one instead of returning a dead object.
fmThcOptions& ThcOptionsDialog() {
  QPointer<fmThcOptions>& dialog = WindowRegistry::Slot<fmThcOptions>();
  if (!dialog) dialog = new fmThcOptions;
  return *dialog;
}

void ShowThcOptions(QWidget* opener) {
  fmThcOptions& dialog = ThcOptionsDialog();
  WindowOwner::OpenFrom(&dialog, opener);
  // exec returns only when the dialog has closed, so the caller can read the settings straight
  // afterwards.
  dialog.exec();
}

}  // namespace Telescope

namespace Telescope {

// The module's one state value, for the whole run (fmThcOptions.h says what it
// holds).
int16_t& AudeComOptionsChanged() {
  // Callers write through the returned reference: -1 says that AudeCom options were changed and
  // not yet applied, and Activate on loading and OkClick on applying set it back to 0.
  static int16_t value = 0;
  return value;
}

}  // namespace Telescope
