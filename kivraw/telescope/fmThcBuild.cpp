// The hand controller window's controls: created group by group in the
// window's order (the order is the tab order and the children's order), and
// placed for each of the three layouts.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <initializer_list>

#include "settings/DialogGuards.h"
#include "settings/StringTable.h"
#include "settings/SettingTables.h"
#include "settings/Twips.h"
#include "settings/WindowOwner.h"
#include "telescope/Ascom.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLargeDigits.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcPictures.h"
#include "telescope/ThcStopKey.h"
#include "telescope/fmThc.h"

using Telescope::TelescopeState;

namespace {

using Messages::Text;

}  // namespace

// Builds the controls first, because ConnectControls and the event filter loop at the end need
// them to exist. A control added after that loop would not pass its keys through eventFilter
// unless it installs the filter itself.
fmThc::fmThc(QWidget* parent) : QDialog(parent) {
  DialogGuards::Install(this, 81);
  // Its emergency stop answers under every box of the program: its red
  // stop takes a click, and the typed "s" stops in the box too.
  WindowOwner::StandApartFromBoxes(this);
  Telescope::TakeTheStopKeyUnderBoxes(this, [this] { EmergencyStopClick(); });
  // This replaces all window flags, so the title bar gets only what is named here: a title and a
  // close button on a dialog of fixed size.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                 Qt::WindowTitleHint);
  BuildPositionDisplays();
  BuildControlPad();
  BuildFocus();
  BuildCoordinates();
  BuildTimeAndConnection();
  BuildCalibration();
  BuildMessages();
  BuildBottomButtons();
  resize(Twips::ToPixelsX(6390), Twips::ToPixelsY(kHeightTwips));
  ConnectControls();
  // Every control sees the typed "s" (emergency stop) before it takes it.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// A null parent means the window itself. The other helpers hand their parent straight to Qt, so
// they need a real one: a label without a parent would become a window of its own.
QGroupBox* fmThc::NewGroup(QWidget* parent, double l, double t, double w, double h) {
  auto* g = new QGroupBox(parent ? parent : this);
  Place(g, l, t, w, h);
  return g;
}

QLabel* fmThc::NewLabel(QWidget* parent, const QString& text, double l, double t, double w, double h) {
  auto* lb = new QLabel(text, parent);
  Place(lb, l, t, w, h);
  return lb;
}

QPushButton* fmThc::NewButton(QWidget* parent, const QString& text, double l, double t, double w, double h) {
  auto* b = new QPushButton(text, parent);
  Place(b, l, t, w, h);
  return b;
}

// A coloured rectangle made from an empty frame. The colour is the palette's window colour, which
// a child widget paints only with autoFillBackground on, so SetStatusColour depends on that flag.
QFrame* fmThc::NewShape(QWidget* parent, double l, double t, double w, double h, const QColor& c) {
  auto* f = new QFrame(parent);
  Place(f, l, t, w, h);
  f->setAutoFillBackground(true);
  SetStatusColour(f, c);
  return f;
}

// The three displays of a group share top and height and differ only in left edge and width, the
// signed one using its own width constant.
QLabel* fmThc::NewBigDisplay(QWidget* parent, double left, bool withSign) {
  auto* d = new Telescope::LargeDigits(withSign, parent);
  Place(d, left, 240, withSign ? kSignedDisplayTwips : kDisplayTwips, 480);
  // Placed first: the display fits the font to its width.
  QFont big(QStringLiteral("Arial"));
  big.setPointSizeF(21.75);
  d->setFont(big);
  d->setAlignment(Qt::AlignCenter);
  // Without this the black window colour set below would not be painted behind the digits.
  d->setAutoFillBackground(true);
  QPalette p = d->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, QColor(255, 255, 192));
  d->setPalette(p);
  return d;
}

// Registers a pad button in both directions: pad finds the label by button number, padOf_ finds
// the number from the label that received an event. The number must lie within pad and be used
// once, or the later label replaces the earlier one in pad.
void fmThc::AddPad(int button, QWidget* parent, double l, double t, double w, double h) {
  pad[static_cast<size_t>(button)] = NewLabel(parent, QString(), l, t, w, h);
  // The labels have no clicked signal, so their presses and releases reach the program through
  // this filter. The constructor installs it again on all children, but Qt keeps a single entry
  // for the same filter object, so a press is handled once.
  pad[static_cast<size_t>(button)]->installEventFilter(this);
  Telescope::DimPadPictureAtNight(pad[static_cast<size_t>(button)]);
  padOf_[pad[static_cast<size_t>(button)]] = button;
}

void fmThc::BuildPositionDisplays() {
  fraDisplayAlpha = NewGroup(nullptr, 60, 60, 2460, 780);
  // A bar in the colour of the digits. It ends at 60 + 120 = 180, just left of the first display
  // at 200.
  shpAlphaMinus = NewShape(fraDisplayAlpha, 60, 450, 120, 40, QColor(255, 255, 192));
  // The first pair is wider: it holds a sign as well ("+20", "-11").
  lblDisplayAlphaH = NewBigDisplay(fraDisplayAlpha, 200, true);
  lblDisplayAlphaM = NewBigDisplay(fraDisplayAlpha, 1140, false);
  lblDisplayAlphaS = NewBigDisplay(fraDisplayAlpha, 1800, false);
  fraDisplayDelta = NewGroup(nullptr, 2580, 60, 2460, 780);
  shpDeltaMinus = NewShape(fraDisplayDelta, 60, 450, 120, 40, QColor(255, 255, 192));
  lblDisplayDeltaD = NewBigDisplay(fraDisplayDelta, 200, true);
  lblDisplayDeltaM = NewBigDisplay(fraDisplayDelta, 1140, false);
  lblDisplayDeltaS = NewBigDisplay(fraDisplayDelta, 1800, false);
  fraDisplayAzimut = NewGroup(nullptr, 5100, 60, 1300, 780);
  lblAzimutTelescope = NewLabel(fraDisplayAzimut, QString(), 60, 240, 1180, 300);
  NewLabel(fraDisplayAzimut, QStringLiteral("Télescope"), 60, 520, 1180, 220);
}

void fmThc::BuildControlPad() {
  fraControl = NewGroup(nullptr, 60, 900, 6285, 2460);
  // The direction buttons form a cross around an empty square of 480 twips, each with its lock on
  // the inner side. For example the Alpha- button spans 1560 to 2040, its lock 2040 to 2280, and
  // the Alpha+ lock begins at 2760. Entries are created in table order, which is also the tab
  // order.
  const struct {
    int button;
    double l, t, w, h;
  } pads[] = {{Telescope::kTracking, 240, 540, 960, 480},
              {Telescope::kStop, 240, 1620, 960, 480},
              {Telescope::kAlphaMinus, 1560, 1080, 480, 480},
              {Telescope::kAlphaMinusLock, 2040, 1080, 240, 480},
              {Telescope::kAlphaPlus, 3000, 1080, 480, 480},
              {Telescope::kAlphaPlusLock, 2760, 1080, 240, 480},
              {Telescope::kDeltaMinus, 2280, 1800, 480, 480},
              {Telescope::kDeltaMinusLock, 2280, 1560, 480, 240},
              {Telescope::kDeltaPlus, 2280, 360, 480, 480},
              {Telescope::kDeltaPlusLock, 2280, 840, 480, 240}};
  for (const auto& p : pads) AddPad(p.button, fraControl, p.l, p.t, p.w, p.h);
  lblControlTracking = NewLabel(fraControl, QString(), 240, 300, 960, 220);
  NewLabel(fraControl, QStringLiteral("Stop"), 240, 2120, 960, 220);
  // Radio buttons with the same parent exclude each other, so each axis needs a frame of its own
  // to keep its choice independent of the other.
  fraModeAlpha = NewGroup(fraControl, 3540, 240, 1320, 1200);
  optControlCenteringAlpha = new QRadioButton(fraModeAlpha);
  optControlPointingAlpha = new QRadioButton(fraModeAlpha);
  optControlMovingAlpha = new QRadioButton(fraModeAlpha);
  fraModeDelta = NewGroup(fraControl, 4890, 240, 1320, 1200);
  optControlCenteringDelta = new QRadioButton(fraModeDelta);
  optControlPointingDelta = new QRadioButton(fraModeDelta);
  optControlMovingDelta = new QRadioButton(fraModeDelta);
  int row = 0;
  // The rows start at 240, 540 and 840, and the last ends at 1120, inside the frame's 1200. The
  // counter must go back to 0 before the second frame.
  for (auto* o : {optControlCenteringAlpha, optControlPointingAlpha, optControlMovingAlpha}) Place(o, 45, 240 + 300 * row++, 1260, 280);
  row = 0;
  for (auto* o : {optControlCenteringDelta, optControlPointingDelta, optControlMovingDelta}) Place(o, 45, 240 + 300 * row++, 1260, 280);
  // Below the Alpha+ button and right of Delta-: room for the whole captions.
  chkCenteringMini = new QCheckBox(fraControl);
  Place(chkCenteringMini, 2820, 1560, 3380, 260);
  chkSpeedLink = new QCheckBox(fraControl);
  Place(chkSpeedLink, 2820, 1840, 3380, 260);
  chkControlUnGear = new QCheckBox(fraControl);
  Place(chkControlUnGear, 2820, 2120, 1400, 260);
  // This button and the status square lie beyond 4965, the frame width in the second layout, so
  // the narrower frame clips them there without any call to hide them.
  cmdParkUnpark = NewButton(fraControl, QStringLiteral("P/U"), 5100, 2040, 600, 300);
  shpParkStatus = NewShape(fraControl, 5760, 2100, 200, 200, QColor(192, 192, 192));
}

void fmThc::BuildFocus() {
  fraFocus = NewGroup(nullptr, 60, 3420, 3120, 900);
  // The pad buttons span 240 to 1800 and the entry fields and buttons below span 60 to 1940 over
  // partly the same height, so showing both sets at once makes them overlap.
  AddPad(Telescope::kFocusIntra, fraFocus, 1440 - 1200, 180, 480, 480);
  AddPad(Telescope::kFocusIntraLock, fraFocus, 1920 - 1200, 180, 240, 480);
  AddPad(Telescope::kFocusExtraLock, fraFocus, 2280 - 1200, 180, 240, 480);
  AddPad(Telescope::kFocusExtra, fraFocus, 2520 - 1200, 180, 480, 480);
  optFocus[0] = new QRadioButton(fraFocus);
  Place(optFocus[0], 2000, 200, 1000, 260);
  optFocus[1] = new QRadioButton(fraFocus);
  Place(optFocus[1], 2000, 480, 1000, 260);
  txtFocusGet = new QLineEdit(fraFocus);
  // Read-only also matters to eventFilter: a typed "s" is swallowed here instead of being left to
  // the box.
  txtFocusGet->setReadOnly(true);
  Place(txtFocusGet, 60, 240, 700, 300);
  txtFocusSet = new QLineEdit(fraFocus);
  Place(txtFocusSet, 800, 240, 700, 300);
  // The filter turns Return and Enter in this field into FocusGotoClick.
  txtFocusSet->installEventFilter(this);
  cmdFocusGoto = NewButton(fraFocus, QStringLiteral("Go"), 1540, 240, 400, 300);
  cmdFocusZeroOrStop = NewButton(fraFocus, QString(), 1540, 560, 400, 300);
}

void fmThc::BuildCoordinates() {
  fraEquatorialCoordinates = NewGroup(nullptr, 3240, 3420, 3100, 900);
  // The captions are not kept in members because they stay as created. The value labels beside
  // them start empty and are kept so that they can be filled later.
  NewLabel(fraEquatorialCoordinates, Text(5321), 60, 200, 500, 220);
  NewLabel(fraEquatorialCoordinates, Text(5322), 60, 420, 500, 220);
  NewLabel(fraEquatorialCoordinates, QStringLiteral("Dec"), 60, 640, 500, 220);
  lblTrkRa = NewLabel(fraEquatorialCoordinates, QString(), 600, 200, 2400, 220);
  lblTrkHa = NewLabel(fraEquatorialCoordinates, QString(), 600, 420, 2400, 220);
  lblTrkDe = NewLabel(fraEquatorialCoordinates, QString(), 600, 640, 2400, 220);
  // The frames of this row are a little higher than designed, so that their
  // third line (the air mass) stays clear of the border at every text scale.
  // Narrower than the frame above it, so that the Time frame beside it has
  // room for a whole short date ("28 Dec 2026").
  fraLocalCoordinates = NewGroup(nullptr, 60, 4380, 3000, 960);
  // Rows are 220 apart from 180 on, so the third ends at 840 and leaves 120 twips to the lower
  // edge of the 960 frame.
  NewLabel(fraLocalCoordinates, QStringLiteral("Az"), 60, 180, 500, 220);
  NewLabel(fraLocalCoordinates, QStringLiteral("h"), 60, 400, 500, 220);
  NewLabel(fraLocalCoordinates, Text(5323), 60, 620, 500, 220);
  lblTrkAz = NewLabel(fraLocalCoordinates, QString(), 600, 180, 2340, 220);
  lblTrkHe = NewLabel(fraLocalCoordinates, QString(), 600, 400, 2340, 220);
  lblTrkAm = NewLabel(fraLocalCoordinates, QString(), 600, 620, 2340, 220);
}

void fmThc::BuildTimeAndConnection() {
  // The frames of this row are 60 twips apart: the local coordinates end at 3060, this one runs
  // from 3120 to 4440 and the next starts at 4500. Widening one means moving its neighbours.
  fraDisplayTime = NewGroup(nullptr, 3120, 4380, 1320, 960);
  lblTrkDate = NewLabel(fraDisplayTime, QString(), 60, 180, 1220, 220);
  lblTorUT = NewLabel(fraDisplayTime, QString(), 60, 400, 260, 220);
  lblTimeUT = NewLabel(fraDisplayTime, QString(), 320, 400, 840, 220);
  NewLabel(fraDisplayTime, QStringLiteral("TS"), 60, 620, 260, 220);
  lblTimeST = NewLabel(fraDisplayTime, QString(), 320, 620, 840, 220);
  fraFormFactor = NewGroup(nullptr, 4500, 4380, 480, 960);
  fraFormFactor->setTitle(QStringLiteral("Ff"));
  for (int i = 0; i < 3; ++i) {
    // The captions read 1 to 3 while the layouts are numbered 0 to 2.
    optFormFactor[static_cast<size_t>(i)] = new QRadioButton(QString::number(i + 1), fraFormFactor);
    Place(optFormFactor[static_cast<size_t>(i)], 40, 180 + 230 * i, 420, 230);
    // The index is captured by value, since the loop variable is gone when the click comes. The
    // clicked signal answers the user and not setChecked, so selecting an option from code does
    // not apply a layout.
    connect(optFormFactor[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { FormFactorClick(i); });
  }
  cmdConnect = NewButton(this, QString(), 5040, 4500, 1200, 360);
  cmdDisconnect = NewButton(this, QString(), 5040, 4980, 1200, 360);
  // The status row between the frames above and the calibration frame, as
  // high as its text: the rows below move down by kStatusRowTwips.
  lblTelescopeStatus = NewLabel(this, QString(), 60, 5360, 2600, 260);
  // Centred on the text beside it: 5415 + 75 and 5360 + 130 both give 5490. It starts red.
  shpTelescopeStatus = NewShape(this, 2700, 5415, 150, 150, QColor(255, 0, 0));
  lblQueue = NewLabel(this, QString(), 3240, 5360, 2600, 260);
  shpQueue = NewShape(this, 6000, 5415, 150, 150, Telescope::ThcLink::IdleColour());
}

void fmThc::BuildCalibration() {
  // Everything from here down is shifted by the status row, so a change of kStatusRowTwips moves
  // these frames together.
  fraCalibration = NewGroup(nullptr, 60, 5400 + kStatusRowTwips, 6285, 1320);
  for (int i = 0; i < 6; ++i) {
    txtCalibr[static_cast<size_t>(i)] = new QLineEdit(fraCalibration);
    // Two groups of three fields with 300 extra twips between them: the left edges are 120, 620,
    // 1120 and then 1920, 2420, 2920. ValidateCoordinateFields relies on this order, right
    // ascension in 0 to 2 and declination in 3 to 5.
    Place(txtCalibr[static_cast<size_t>(i)], 120 + 500 * i + (i >= 3 ? 300 : 0), 600, 440, 300);
    // Field 3 holds the degrees and takes a third character for the sign, as in "-45".
    txtCalibr[static_cast<size_t>(i)]->setMaxLength(i == 3 ? 3 : 2);
    txtCalibr[static_cast<size_t>(i)]->installEventFilter(this);
  }
  optCalibrAlpha[0] = new QRadioButton(fraCalibration);
  Place(optCalibrAlpha[0], 120, 240, 1600, 280);
  optCalibrAlpha[1] = new QRadioButton(fraCalibration);
  Place(optCalibrAlpha[1], 1760, 240, 2400, 280);
  cmdCalib = NewButton(fraCalibration, QString(), 3500, 960, 900, 300);
  cmdSlew = NewButton(fraCalibration, QString(), 4440, 960, 900, 300);
  cmdTracking = NewButton(fraCalibration, QString(), 5380, 960, 860, 300);
}

void fmThc::BuildMessages() {
  // The calibration frame ends at 5400 + 1320 = 6720 before the shift, and this one follows 60
  // twips lower.
  fraMessages = NewGroup(nullptr, 60, 6780 + kStatusRowTwips, 6285, 1200);
  fraMessages->setTitle(QStringLiteral("Messages"));
  lstMessages = new QListWidget(fraMessages);
  Place(lstMessages, 60, 240, 4900, 900);
  cmdMessagesDelete = NewButton(fraMessages, QString(), 5040, 240, 1160, 360);
  cmdMessagesClear = NewButton(fraMessages, QString(), 5040, 700, 1160, 360);
}

void fmThc::BuildBottomButtons() {
  cmdEmergencyStop = NewButton(this, QString(), 120, kBottomRowTwips, 720, 360);
  // The red mark is drawn as a filled pixmap, so it does not depend on the button's style or an
  // image file.
  QPixmap stop(40, 20);
  stop.fill(QColor(220, 0, 0));
  cmdEmergencyStop->setIcon(QIcon(stop));
  cmdOptions = NewButton(this, QStringLiteral("Options..."), 900, kBottomRowTwips, 1020, 360);
  cmdSetup = NewButton(this, QString(), 1980, kBottomRowTwips, 1020, 360);
  cmdClose = NewButton(this, QString(), 5040, kBottomRowTwips, 1200, 360);
}

// Wires the finished controls to their actions and must run after all the Build methods, because
// connect needs existing senders. Passing the window as context ends each connection when the
// window is destroyed.
void fmThc::ConnectControls() {
  connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnectClick(); });
  connect(cmdDisconnect, &QPushButton::clicked, this, [this] { cmdDisconnectClick(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { Close(); });
  connect(cmdEmergencyStop, &QPushButton::clicked, this, [this] { EmergencyStopClick(); });
  connect(cmdOptions, &QPushButton::clicked, this, [this] {
    // Cleared before the options open, just as for Shift+F2 in keyPressEvent.
    TelescopeState().OptionsInitialised = 0;
    Telescope::ShowTelescopeOptions(this);
  });
  connect(cmdParkUnpark, &QPushButton::clicked, this, [] {
    // The command exists for telescope type 2 only; for other types the click has no effect.
    if (Param::Int(Param::Telescope_type) == 2) Ascom::ExecuteCommand(901, {});
  });
  // Calibrate and slew share one validation, and the mode (1 or 2) decides what happens with the
  // accepted fields.
  connect(cmdCalib, &QPushButton::clicked, this, [this] { ValidateCoordinateFields(1); });
  connect(cmdSlew, &QPushButton::clicked, this, [this] { ValidateCoordinateFields(2); });
  connect(cmdFocusGoto, &QPushButton::clicked, this, [this] { FocusGotoClick(); });
  connect(cmdSetup, &QPushButton::clicked, this, [] { Telescope::ShowTelescopeSetup(); });
  connect(cmdTracking, &QPushButton::clicked, this, [] { Telescope::ShowSiderealSpeedShift(); });
  connect(cmdFocusZeroOrStop, &QPushButton::clicked, this, [] { Telescope::ExecuteCommand(13, -1, 0); });
  connect(cmdMessagesClear, &QPushButton::clicked, this, [] {
    Telescope::Thc().messages.clear();
    // With the list empty no index is valid, and -1 makes the delete button do nothing.
    Telescope::Thc().selectedMessage = -1;
    Telescope::ThcLink::Changed();
  });
  connect(cmdMessagesDelete, &QPushButton::clicked, this, [] {
    auto& thc = Telescope::Thc();
    // The selection may be -1 or out of date, so it is checked against the list before removal.
    if (thc.selectedMessage >= 0 && thc.selectedMessage < thc.messages.size()) {
      thc.messages.removeAt(thc.selectedMessage);
      // The selection jumps to the last message: deleting one of five leaves 3, and deleting the
      // only one leaves -1, which the check above refuses next time.
      thc.selectedMessage = static_cast<int>(thc.messages.size()) - 1;
      Telescope::ThcLink::Changed();
    }
  });
  // Qt reports -1 when no row is current, which is stored as it comes.
  connect(lstMessages, &QListWidget::currentRowChanged, this, [](int r) { Telescope::Thc().selectedMessage = r; });
  const std::pair<QRadioButton*, int32_t> alpha[] = {
      {optControlCenteringAlpha, 2}, {optControlPointingAlpha, 4}, {optControlMovingAlpha, 8}};
  for (const auto& [o, value] : alpha) {
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
    const int32_t speed = value;
    // AlphaSpeedClick calls setChecked itself. That does not emit clicked, so it cannot call
    // itself again through this connection.
    connect(o, &QRadioButton::clicked, this, [this, speed] { AlphaSpeedClick(speed); });
  }
  const std::pair<QRadioButton*, int32_t> delta[] = {
      {optControlCenteringDelta, 2}, {optControlPointingDelta, 4}, {optControlMovingDelta, 8}};
  for (const auto& [o, value] : delta) {
    const int32_t speed = value;
    connect(o, &QRadioButton::clicked, this, [this, speed] { DeltaSpeedClick(speed); });
  }
  connect(chkSpeedLink, &QCheckBox::clicked, this, [this] { SpeedLinkClick(); });
  connect(chkCenteringMini, &QCheckBox::clicked, this,
          [this] { Param::Int(Param::Control_centering_mini) = chkCenteringMini->isChecked() ? 1 : 0; });
  // This box has no clicked connection: the filter takes its mouse events and UnGearMouseUp sets
  // the check mark.
  chkControlUnGear->installEventFilter(this);
  connect(optFocus[0], &QRadioButton::clicked, this, [] { Param::Lng(Param::Thc_focus_speed) = 1; });
  connect(optFocus[1], &QRadioButton::clicked, this, [] { Param::Lng(Param::Thc_focus_speed) = 2; });
  // The choice also affects ValidateCoordinateFields, which allows hours from -12 to 12 only while
  // this setting is 0 and Thc_alpha_12 is 1.
  connect(optCalibrAlpha[0], &QRadioButton::clicked, this, [] { Param::Int(Param::Thc_calibr_alpha_ra) = 0; });
  connect(optCalibrAlpha[1], &QRadioButton::clicked, this, [] { Param::Int(Param::Thc_calibr_alpha_ra) = 1; });
}

void fmThc::Place(QWidget* w, double left, double top, double width, double height) {
  // The design's twips at the screen's resolution: at a larger text scale
  // the controls grow with their texts.
  const auto l = static_cast<int>(std::lround(left)), t = static_cast<int>(std::lround(top));
  // A negative width moves the control and keeps its size; the height is then ignored.
  if (width < 0) {
    w->move(Twips::ToPixelsX(l), Twips::ToPixelsY(t));
  } else {
    Twips::Place(w, l, t, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
  }
}

void fmThc::SetStatusColour(QFrame* shape, const QColor& colour) {
  QPalette p = shape->palette();
  p.setColor(QPalette::Window, colour);
  shape->setPalette(p);
}
// Moves, resizes and hides the existing controls for layout 0, 1 or 2; nothing is created again.
// The number indexes the tables directly, so another value would read outside them. The right
// ascension display stays at its place in every layout and is therefore not mentioned.
void fmThc::ApplyFormFactor(int layout) {
  struct Spot {
    double l, t;
  };
  const double widths[3] = {6480, 5175, 2655};
  const double control[2] = {6285, 4965};
  const Spot time[2] = {{3120, 4380}, {60, 3420}};
  const Spot ff[3] = {{4500, 4380}, {1440, 3420}, {60, 1710}};
  // In the smallest layout the declination display goes below the right ascension display, which
  // ends at 60 + 780 = 840.
  const Spot delta[3] = {{2580, 60}, {2580, 60}, {60, 900}};
  const Spot options[2] = {{900, kBottomRowTwips}, {2760, 3540}};
  const Spot setup[2] = {{1980, kBottomRowTwips}, {2760, 3975}};
  const Spot stop[3] = {{120, kBottomRowTwips}, {2000, 3540}, {60, 2760}};
  const Spot conn[3] = {{5040, 4500}, {3810, 3540}, {1290, 1800}};
  const Spot disc[3] = {{5040, 4980}, {3810, 3975}, {1290, 2265}};
  const Spot close[3] = {{5040, kBottomRowTwips}, {3810, 4390}, {1290, 2760}};
  const auto i = static_cast<size_t>(layout);
  // The tables read here have two entries only. Layout 2 hides these controls further down, so
  // they need no position in it.
  if (layout < 2) {
    Place(fraControl, 60, 900, control[i], 2460);
    Place(fraDisplayTime, time[i].l, time[i].t);
    Place(cmdOptions, options[i].l, options[i].t);
    Place(cmdSetup, setup[i].l, setup[i].t);
  }
  Place(fraFormFactor, ff[i].l, ff[i].t);
  Place(fraDisplayDelta, delta[i].l, delta[i].t);
  Place(cmdEmergencyStop, stop[i].l, stop[i].t);
  Place(cmdConnect, conn[i].l, conn[i].t);
  Place(cmdDisconnect, disc[i].l, disc[i].t);
  Place(cmdClose, close[i].l, close[i].t);
  // The window ends below the Close button, which is 360 high. In layout 1 that is 4390 + 360 =
  // 4750 twips plus the margin.
  const double height = close[i].t + 360 + BottomMargin;
  setFixedSize(Twips::ToPixelsX(static_cast<int>(std::lround(widths[i]))),
               Twips::ToPixelsY(static_cast<int>(std::lround(height))));
  // These belong to the full layout only. Hiding them is needed because others take their place:
  // in layout 1 the time frame sits at 60, 3420, where the focus frame is in layout 0.
  for (QWidget* w : std::initializer_list<QWidget*>{
           fraDisplayAzimut, fraModeAlpha, fraModeDelta, chkControlUnGear, chkCenteringMini, chkSpeedLink, fraFocus,
           fraEquatorialCoordinates, fraLocalCoordinates, fraCalibration, fraMessages, lblTelescopeStatus,
           shpTelescopeStatus, lblQueue, shpQueue}) {
    w->setVisible(layout == 0);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{fraControl, fraDisplayTime, cmdOptions, cmdSetup}) {
    w->setVisible(layout <= 1);
  }
}

void fmThc::FormFactorClick(int layout) {
  // The choice is stored before the layout is applied.
  Param::Int(Param::Thc_form_factor) = static_cast<int16_t>(layout);
  ApplyFormFactor(layout);
}
