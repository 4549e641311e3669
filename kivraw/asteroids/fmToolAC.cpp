/*
 * Runs the modeless window that lists the asteroids or comets of the database and shows the
 * selected record's elements, place and trajectory settings for editing. FormLoad fills the texts
 * and loads the shared repository, Activate picks the kind, and BuildList turns the filtered,
 * sorted table into list rows. AcListMap ties the two together: row k shows table record
 * AcListMap[k], and SelectionDisplay and FocusedRecord depend on that. Flags such as
 * PositionClickArmed separate a user's click from a state set by code, and a box is validated when
 * the focus leaves it through eventFilter. FormUnload offers to save changes and stores the
 * window's place.
 */
#include "asteroids/fmToolAC.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "asteroids/AcEdit.h"
#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "asteroids/TwoStateClickBox.h"
#include "asteroids/fmToolACadd.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"
#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/DialogGuards.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"

namespace {

constexpr int kToolACHelpContext = 18;

// The window's size (twips), fixed.
constexpr float kWidthTwips = 11400, kHeightTwips = 7800;

using Param::Int;

// The button-face grey of read-only boxes, the window-background white of
// editable ones.
void Paint(QLineEdit* box, bool white) {
  // Only the Base colour of the box's own palette is replaced. The colour is read from the
  // application palette at the time of the call, so a later change there shows only after another
  // call.
  QPalette p = box->palette();
  p.setColor(QPalette::Base, white ? QApplication::palette().color(QPalette::Base)
                                   : QApplication::palette().color(QPalette::Button));
  box->setPalette(p);
}

}  // namespace

// The columns have to be built before ConnectControls, which uses the widget pointers they fill.
// The widgets have Qt parents below this window, so they are deleted with it.
fmToolAC::fmToolAC(QWidget* parent) : KivraDialog(parent, kToolACHelpContext) {
  setObjectName(QStringLiteral("fmToolAC"));
  DialogGuards::Install(this, 18);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(false);
  setFixedSize(Twips::ToPixelsX(kWidthTwips), Twips::ToPixelsY(kHeightTwips));

  auto* top = new QHBoxLayout;
  top->addLayout(BuildListColumn(), 4);
  top->addLayout(BuildElementColumn(), 6);
  txtLegend = NewBox(QStringLiteral("txtLegend"), true);
  // Without this a click on the legend would take the focus from a box being edited, and
  // eventFilter would treat that as a move to another control and validate the box.
  txtLegend->setFocusPolicy(Qt::NoFocus);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addWidget(txtLegend);
  ConnectControls();
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter in an edit box would
// then press one of them. Switching it off keeps Enter from running a command.
QPushButton* fmToolAC::NewButton(const char* name) {
  auto* b = new QPushButton(this);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

// The parent given here is provisional: adding the box to a layout of a group box moves it into
// that group. Code asking whether a control belongs to this window therefore has to compare
// window(), as eventFilter does, and not the direct parent.
QLineEdit* fmToolAC::NewBox(const QString& name, bool readOnly) {
  auto* b = new QLineEdit(this);
  b->setObjectName(name);
  b->setReadOnly(readOnly);
  return b;
}

QLabel* fmToolAC::NewLabel(const QString& name) {
  auto* l = new QLabel(this);
  l->setObjectName(name);
  return l;
}

QLayout* fmToolAC::BuildListColumn() {
  // Left column: the kind, the list and its commands.
  fraACType = new QGroupBox(this);
  fraACType->setObjectName(QStringLiteral("fraACType"));
  auto* typeRow = new QHBoxLayout(fraACType);
  // The two radio buttons exclude each other because they share a parent. clicked comes from the
  // user and not from setChecked, so code that ticks one of them must call KindClick itself, as
  // Activate does.
  for (int i = 0; i < 2; ++i) {
    optAC[static_cast<size_t>(i)] = new QRadioButton(fraACType);
    optAC[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optAC_%1").arg(i));
    typeRow->addWidget(optAC[static_cast<size_t>(i)]);
    connect(optAC[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { KindClick(i); });
  }
  lstAC = new QListWidget(this);
  lstAC->setObjectName(QStringLiteral("lstAC"));
  // Several rows may be selected at once, and SelectionDisplay then shows what the records have in
  // common instead of one record's elements.
  lstAC->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The widget must not reorder its rows: row k has to stay at AcListMap[k]. Sorting is done on
  // the map, before the rows are added.
  lstAC->setSortingEnabled(false);
  lstAC->setUniformItemSizes(true);
  connect(lstAC, &QListWidget::itemSelectionChanged, this, &fmToolAC::SelectionDisplay);
  connect(lstAC, &QListWidget::itemDoubleClicked, this, [this] { NameChange(); });
  chkACdisplayNum = new QCheckBox(this);
  chkACdisplayNum->setObjectName(QStringLiteral("chkACdisplayNum"));
  picFilter = NewLabel(QStringLiteral("picFilter"));
  picFilter->setFixedSize(16, 16);
  cmdACfilter = NewButton("cmdACfilter");
  cmdACsearch = NewButton("cmdACsearch");
  cmdACsort = NewButton("cmdACsort");
  cmdACadd = NewButton("cmdACadd");
  cmdACdelete = NewButton("cmdACdelete");
  cmdACclear = NewButton("cmdACclear");
  cmdACimport = NewButton("cmdACimport");
  cmdACexport = NewButton("cmdACexport");

  auto* left = new QVBoxLayout;
  left->addWidget(fraACType);
  left->addWidget(lstAC, 1);
  auto* numRow = new QHBoxLayout;
  numRow->addWidget(chkACdisplayNum);
  numRow->addStretch();
  numRow->addWidget(picFilter);
  left->addLayout(numRow);
  auto* commands = new QGridLayout;
  QPushButton* listButtons[] = {cmdACfilter, cmdACsearch, cmdACsort, cmdACadd,
                                cmdACdelete, cmdACclear,  cmdACimport, cmdACexport};
  // Fills the grid two to a row: k = 5, cmdACclear, goes to row 2, column 1.
  for (int k = 0; k < 8; ++k) commands->addWidget(listButtons[k], k / 2, k % 2);
  left->addLayout(commands);
  return left;
}

QLayout* fmToolAC::BuildElementColumn() {
  BuildElements();
  BuildDisplay();
  auto* right = new QVBoxLayout;
  right->addWidget(fraACOE);
  right->addWidget(fraACDisplay);
  right->addStretch();
  cmdACapply = NewButton("cmdACapply");
  cmdACclose = NewButton("cmdACclose");
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch();
  closeRow->addWidget(cmdACapply);
  closeRow->addWidget(cmdACclose);
  right->addLayout(closeRow);
  return right;
}

void fmToolAC::BuildElements() {
  // Right column: the elements, the computed place, the display settings.
  fraACOE = new QGroupBox(this);
  fraACOE->setObjectName(QStringLiteral("fraACOE"));
  auto* oe = new QGridLayout(fraACOE);
  // Nine label and box pairs run down two column groups of five rows, each group three columns
  // wide. For i = 7 the row is 7 % 5 = 2, the label column (7 / 5) * 3 = 3 and the box column 4.
  // The second group ends at row 3, which leaves row 4 for the magnitude boxes and column 5 for
  // the date buttons.
  for (int i = 0; i < 9; ++i) {
    lblACOE[static_cast<size_t>(i)] = NewLabel(QStringLiteral("lblACOE_%1").arg(i));
    txtACOE[static_cast<size_t>(i)] = NewBox(QStringLiteral("txtACOE_%1").arg(i));
    oe->addWidget(lblACOE[static_cast<size_t>(i)], i % 5, (i / 5) * 3);
    oe->addWidget(txtACOE[static_cast<size_t>(i)], i % 5, (i / 5) * 3 + 1);
  }
  imgACOET = NewButton("imgACOET");
  imgACOEEpoch = NewButton("imgACOEEpoch");
  for (QPushButton* b : {imgACOET, imgACOEEpoch}) {
    b->setText(QStringLiteral("..."));
    b->setFixedWidth(24);
  }
  oe->addWidget(imgACOET, 2, 5);
  oe->addWidget(imgACOEEpoch, 3, 5);
  lblMagElts = NewLabel(QStringLiteral("lblMagElts"));
  oe->addWidget(lblMagElts, 4, 3);
  auto* magRow = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    txtMagElts[static_cast<size_t>(i)] = NewBox(QStringLiteral("txtMagElts_%1").arg(i));
    magRow->addWidget(txtMagElts[static_cast<size_t>(i)]);
  }
  // Spans columns 4 and 5, since no date button stands in this row.
  oe->addLayout(magRow, 4, 4, 1, 2);
  lblRA = NewLabel(QStringLiteral("lblRA"));
  lblDE = NewLabel(QStringLiteral("lblDE"));
  lblMagnitude = NewLabel(QStringLiteral("lblMagnitude"));
  txtRA = NewBox(QStringLiteral("txtRA"), true);
  txtDE = NewBox(QStringLiteral("txtDE"), true);
  txtMag = NewBox(QStringLiteral("txtMag"), true);
  auto* place = new QHBoxLayout;
  place->addWidget(lblRA);
  place->addWidget(txtRA);
  place->addWidget(lblDE);
  place->addWidget(txtDE);
  place->addWidget(lblMagnitude);
  place->addWidget(txtMag);
  oe->addLayout(place, 5, 0, 1, 6);
}

void fmToolAC::BuildDisplay() {
  fraACDisplay = new QGroupBox(this);
  fraACDisplay->setObjectName(QStringLiteral("fraACDisplay"));
  auto* display = new QGridLayout(fraACDisplay);
  // Both display boxes must be created as TwoStateClickBox: SelectionDisplay and
  // EnableDisplayControls cast the stored QCheckBox pointers to that type without a check. A plain
  // check box here would make those casts undefined behaviour.
  chkACDisplayPosition = new ToolAC::TwoStateClickBox(fraACDisplay);
  chkACDisplayPosition->setObjectName(QStringLiteral("chkACDisplayPosition"));
  chkACDisplayPosition->setText(QStringLiteral("Position"));
  chkACDisplayTrajectory = new ToolAC::TwoStateClickBox(fraACDisplay);
  chkACDisplayTrajectory->setObjectName(QStringLiteral("chkACDisplayTrajectory"));
  cmdACDisplayAll = NewButton("cmdACDisplayAll");
  cmdACDisplayNone = NewButton("cmdACDisplayNone");
  cmdACgoto = NewButton("cmdACgoto");
  cmdACTrajectoryNone = NewButton("cmdACTrajectoryNone");
  cmdACTrajectorygoto = NewButton("cmdACTrajectorygoto");
  display->addWidget(chkACDisplayPosition, 0, 0);
  display->addWidget(cmdACDisplayAll, 0, 1);
  display->addWidget(cmdACDisplayNone, 0, 2);
  display->addWidget(cmdACgoto, 0, 3);
  display->addWidget(chkACDisplayTrajectory, 1, 0);
  display->addWidget(cmdACTrajectoryNone, 1, 2);
  display->addWidget(cmdACTrajectorygoto, 1, 3);
  for (int i = 0; i < 3; ++i) {
    lblACTrajectorySettings[static_cast<size_t>(i)] = NewLabel(QStringLiteral("lblACTrajectorySettings_%1").arg(i));
  }
  // The start and end of the trajectory take rows 2 and 3 with the same set of controls. The index
  // i is also the one that ShowTrajectoryDate, TrajectoryDateClick and CurrentDateClick expect.
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<size_t>(i);
    txtACTrajectory[k] = NewBox(QStringLiteral("txtACTrajectory_%1").arg(i));
    lblACTrajectory[k] = NewLabel(QStringLiteral("lblACTrajectory_%1").arg(i));
    imgACTrajectory[k] = NewButton(i == 0 ? "imgACTrajectory_0" : "imgACTrajectory_1");
    imgACTrajectory[k]->setText(QStringLiteral("..."));
    imgACTrajectory[k]->setFixedWidth(24);
    cmdACCurrentDate[k] = NewButton(i == 0 ? "cmdACCurrentDate_0" : "cmdACCurrentDate_1");
    cmdACCurrentDate[k]->setText(QStringLiteral("!"));
    cmdACCurrentDate[k]->setFixedWidth(24);
    display->addWidget(lblACTrajectorySettings[k], 2 + i, 0);
    display->addWidget(txtACTrajectory[k], 2 + i, 1);
    // The date button and the current-date button share one grid cell, so they are aligned to
    // opposite sides to keep them from covering each other.
    display->addWidget(imgACTrajectory[k], 2 + i, 2, Qt::AlignLeft);
    display->addWidget(cmdACCurrentDate[k], 2 + i, 2, Qt::AlignRight);
    display->addWidget(lblACTrajectory[k], 2 + i, 3);
  }
  display->addWidget(lblACTrajectorySettings[2], 4, 0);
  txtACNbSteps = NewBox(QStringLiteral("txtACNbSteps"));
  cmbACTypesStep = new QComboBox(fraACDisplay);
  cmbACTypesStep->setObjectName(QStringLiteral("cmbACTypesStep"));
  display->addWidget(txtACNbSteps, 4, 1);
  display->addWidget(cmbACTypesStep, 4, 2);
  cmdCopy = NewButton("cmdCopy");
  cmdPaste = NewButton("cmdPaste");
  cmdACTrajectoryReset = NewButton("cmdACTrajectoryReset");
  cmdCopy->setText(QStringLiteral("Copy"));
  cmdPaste->setText(QStringLiteral("Paste"));
  cmdACTrajectoryReset->setText(QStringLiteral("0"));
  auto* copyRow = new QHBoxLayout;
  copyRow->addWidget(cmdCopy);
  copyRow->addWidget(cmdPaste);
  copyRow->addWidget(cmdACTrajectoryReset);
  display->addLayout(copyRow, 4, 3);
}

// Called once, at the end of the constructor, because a second call would connect each handler
// again and run it twice for a click.
void fmToolAC::ConnectControls() {
  connect(cmdACclose, &QPushButton::clicked, this, &fmToolAC::Close);
  connect(cmdACimport, &QPushButton::clicked, this, &fmToolAC::Import);
  // The list is watched for Ctrl+A, not for focus changes, which eventFilter leaves out for it.
  lstAC->installEventFilter(this);

  // Editing: each box is validated when it loses the focus to another
  // control of the window. Pictures take no focus, so a click on one leaves
  // the box being edited as it is.
  for (QLineEdit* b : txtACOE) b->installEventFilter(this);
  for (QLineEdit* b : txtMagElts) b->installEventFilter(this);
  for (QLineEdit* b : txtACTrajectory) b->installEventFilter(this);
  // The casts give the elements one common type, which a braced list in a range-based for needs.
  for (QWidget* b : {static_cast<QWidget*>(txtACNbSteps), static_cast<QWidget*>(cmbACTypesStep),
                     static_cast<QWidget*>(txtRA), static_cast<QWidget*>(txtDE), static_cast<QWidget*>(txtMag)}) {
    b->installEventFilter(this);
  }
  // Copy and Paste are treated like the pictures. The cmdACCurrentDate buttons are not in this
  // list and keep Qt's default focus policy.
  for (QPushButton* b : {imgACOET, imgACOEEpoch, imgACTrajectory[0], imgACTrajectory[1], cmdCopy, cmdPaste}) {
    b->setFocusPolicy(Qt::NoFocus);
  }
  // stateChanged is emitted for changes made by code as well as by the user. The flag is lowered
  // around such writes, so that showing a record doesn't run the click handler and write to
  // records.
  connect(chkACDisplayPosition, &QCheckBox::stateChanged, this, [this] {
    if (PositionClickArmed) PositionClick();
  });
  connect(chkACDisplayTrajectory, &QCheckBox::stateChanged, this, [this] {
    if (TrajectoryClickArmed) TrajectoryClick();
  });
  connect(chkACdisplayNum, &QCheckBox::stateChanged, this, [this] {
    if (NumbersClickArmed) NumbersClick();
  });
  connect(imgACOET, &QPushButton::clicked, this, [this] { ElementDateClick(ToolAC::kT); });
  connect(imgACOEEpoch, &QPushButton::clicked, this, [this] { ElementDateClick(ToolAC::kEpoch); });
  for (int i = 0; i < 2; ++i) {
    connect(imgACTrajectory[static_cast<size_t>(i)], &QPushButton::clicked, this,
            [this, i] { TrajectoryDateClick(i); });
    connect(cmdACCurrentDate[static_cast<size_t>(i)], &QPushButton::clicked, this,
            [this, i] { CurrentDateClick(i); });
  }
  connect(cmdACTrajectoryReset, &QPushButton::clicked, this, &fmToolAC::TrajectoryReset);
  connect(cmdACTrajectoryNone, &QPushButton::clicked, this, &fmToolAC::TrajectoryNone);
  connect(cmdACTrajectorygoto, &QPushButton::clicked, this, &fmToolAC::TrajectoryGoto);
  connect(cmdACadd, &QPushButton::clicked, this, &fmToolAC::Add);
  connect(cmdACdelete, &QPushButton::clicked, this, &fmToolAC::Delete);
  connect(cmdACclear, &QPushButton::clicked, this, &fmToolAC::Clear);
  connect(cmdACDisplayAll, &QPushButton::clicked, this, &fmToolAC::DisplayAll);
  connect(cmdACDisplayNone, &QPushButton::clicked, this, &fmToolAC::DisplayNone);
  connect(cmdACgoto, &QPushButton::clicked, this, &fmToolAC::Goto);
  connect(cmdACexport, &QPushButton::clicked, this, &fmToolAC::Export);
  connect(cmdACfilter, &QPushButton::clicked, this, &fmToolAC::Filter);
  connect(cmdACsearch, &QPushButton::clicked, this, &fmToolAC::Search);
  connect(cmdACsort, &QPushButton::clicked, this, &fmToolAC::Sort);
  connect(cmdCopy, &QPushButton::clicked, this, &fmToolAC::Copy);
  connect(cmdPaste, &QPushButton::clicked, this, &fmToolAC::Paste);
  connect(cmdACapply, &QPushButton::clicked, this, &fmToolAC::Apply);
}

// The shared state and its repository are not owned by the window and may still hold pointers to
// it. They are cleared here so that a later progress report doesn't reach a destroyed object.
fmToolAC::~fmToolAC() {
  if (ToolAC::State().display == this) ToolAC::State().display = nullptr;
  if (ToolAC::State().repository) ToolAC::State().repository->SetDisplay(nullptr);
}

// Fills the texts, restores the place and then loads the database. The list itself is not built
// here but by Activate, through KindClick. The loaded flag set to -1 is put back to 0 by
// FormUnload.
void fmToolAC::FormLoad() {
  using Messages::Text;
  Global::ToolWindowLoadedFlags()[static_cast<size_t>(Global::ToolWindow::ToolAC)] = -1;
  setWindowTitle(Text(481));
  fraACOE->setTitle(Text(489));
  fraACType->setTitle(Text(490));
  optAC[0]->setText(Text(491));
  optAC[1]->setText(Text(492));
  cmdACfilter->setText(Text(493));
  cmdACsearch->setText(Text(494));
  cmdACadd->setText(Text(495));
  cmdACdelete->setText(Text(496));
  cmdACclear->setText(Text(497));
  cmdACimport->setText(Text(498));
  cmdACexport->setText(Text(499));
  chkACdisplayNum->setText(Text(660));
  cmdACgoto->setText(Text(500));
  cmdACTrajectorygoto->setText(Text(500));
  cmdACapply->setText(Text(501));
  cmdACclose->setText(Text(502));
  fraACDisplay->setTitle(Text(503));
  chkACDisplayTrajectory->setText(Text(504));
  cmdACDisplayAll->setText(Text(505));
  cmdACDisplayNone->setText(Text(506));
  cmdACTrajectoryNone->setText(Text(852));
  cmdACsort->setText(Text(650));
  for (int i = 0; i < 3; ++i) lblACTrajectorySettings[static_cast<size_t>(i)]->setText(Text(508 + i));
  for (int i = 0; i < 9; ++i) lblACOE[static_cast<size_t>(i)]->setText(Text(521 + i));
  lblRA->setText(Text(641));
  lblDE->setText(Text(642));
  lblMagnitude->setText(Text(643));
  lblMagElts->setText(Text(541));
  cmbACTypesStep->clear();
  // Seven entries, at positions 0 to 6, the same range that SelectionDisplay accepts for a
  // record's trajectoryUnit.
  for (int m = 532; m <= 538; ++m) cmbACTypesStep->addItem(Text(m));

  // The place, kept on the screen.
  const auto& tw = Tables::TwipsPerPixel;
  // Screen size and stored place are compared in twips. At 15 twips per pixel a screen 1920 pixels
  // wide gives 28800, so a stored left of 30000 goes back to 0. Without a screen both limits are
  // 0, and a positive place falls back to 0 too.
  const QScreen* screen = QApplication::primaryScreen();
  const float sw = screen ? screen->geometry().width() * tw.x : 0;
  const float sh = screen ? screen->geometry().height() * tw.y : 0;
  float left = Param::Sng(Param::ToolAC_left), topTw = Param::Sng(Param::ToolAC_top);
  if (left < 0 || left > sw) left = 0;
  if (topTw < 0 || topTw > sh) topTw = 0;
  move(static_cast<int>(left / tw.x), static_cast<int>(topTw / tw.y));

  auto& state = ToolAC::State();
  // The window is registered before Init and Load, so whatever these report can already reach it.
  state.display = this;
  // The repository is made once and kept in the shared state. A later FormLoad uses it again but
  // still runs Init and Load on it.
  if (!state.repository) state.repository = std::make_unique<ToolAC::ACrepository>();
  state.repository->SetDisplay(this);
  ToolAC::ACrepository& repository = *state.repository;
  repository.Init();
  // FormUnload asks about saving according to this flag, so only what happens from here on counts
  // as a change.
  repository.HasChanged = false;
  repository.Load(ToolAC::DatabasePath());
  // Both kinds are filtered once, each with AcShownKind set to match the argument of UpdateFilter.
  // The value is saved first and put back afterwards, so the kind being shown does not change.
  const int16_t kind = state.AcShownKind;
  state.AcShownKind = 1;
  repository.UpdateFilter(1);
  state.AcShownKind = 0;
  repository.UpdateFilter(0);
  state.AcShownKind = kind;
  loaded_ = true;
}

// The question appears only when HasChanged is set, and an answer other than Yes writes nothing to
// the database. The loaded flag and the window's place are updated whatever the answer.
void fmToolAC::FormUnload() {
  auto& state = ToolAC::State();
  if (state.repository && state.repository->HasChanged) {
    System::MessageBox box;
    box.title = Messages::Text(757);
    box.text = Messages::Text(712);
    box.icon = System::Icon::Warning;
    box.buttons = System::Buttons::YesNo;
    // Nobody to ask (the program ending by itself): the changes are saved,
    // since the file is replaced only once written in full. Refused there
    // (another copy of the program wrote the file since it was read, a
    // full disc), they are kept beside it, and the file stays as it was.
    box.whenEnding = System::Answer::Yes;
    if (System::Show(box) == System::Answer::Yes) state.repository->SaveAtEnd(ToolAC::DatabasePath());
  }
  Global::ToolWindowLoadedFlags()[static_cast<size_t>(Global::ToolWindow::ToolAC)] = 0;
  // The place is kept in twips, the unit in which FormLoad reads it, checks it against the screen
  // and turns it back into pixels.
  Param::Sng(Param::ToolAC_left) = Twips::FromPixelsX(x());
  Param::Sng(Param::ToolAC_top) = Twips::FromPixelsY(y());
}

// Switching off writes an empty tip, which makes Qt show none. Activate calls this each time, so a
// changed option takes effect when the window is next activated.
void fmToolAC::SetToolTips(bool on) {
  const auto tip = [on](QWidget* w, int message) { w->setToolTip(on ? Messages::Text(message) : QString()); };
  for (int i = 0; i < 9; ++i) tip(txtACOE[static_cast<size_t>(i)], 1200 + i);
  tip(txtMagElts[0], 1209);
  tip(txtMagElts[1], 1210);
  tip(txtRA, 1211);
  tip(txtDE, 1212);
  tip(txtMag, 1213);
  tip(optAC[0], 1214);
  tip(optAC[1], 1215);
  tip(lstAC, 1216);
  tip(cmdACfilter, 1217);
  tip(cmdACsearch, 1218);
  tip(cmdACsort, 1219);
  tip(cmdACadd, 1220);
  tip(cmdACdelete, 1221);
  tip(cmdACclear, 1222);
  tip(cmdACimport, 1223);
  tip(cmdACexport, 1224);
  tip(chkACdisplayNum, 1225);
  tip(cmdACapply, 1226);
  tip(cmdACclose, 1227);
  tip(chkACDisplayPosition, 1228);
  tip(cmdACDisplayAll, 1229);
  tip(cmdACDisplayNone, 1230);
  tip(cmdACTrajectoryNone, 1292);
  tip(cmdACgoto, 1231);
  tip(chkACDisplayTrajectory, 1232);
  tip(txtACTrajectory[0], 1233);
  tip(txtACTrajectory[1], 1234);
  tip(imgACTrajectory[0], 1235);
  tip(imgACTrajectory[1], 1236);
  tip(cmdACCurrentDate[0], 1237);
  tip(cmdACCurrentDate[1], 1238);
  tip(txtACNbSteps, 1239);
  tip(cmbACTypesStep, 1240);
  tip(cmdACTrajectorygoto, 1241);
  tip(cmdCopy, 1242);
  tip(cmdPaste, 1243);
  tip(cmdACTrajectoryReset, 1244);
  tip(imgACOET, 1245);
  tip(imgACOEEpoch, 1246);
}

// Brings the window into line with the parameters each time it is activated. The list is rebuilt
// only if the kind has changed, while the boxes are rewritten from the records whenever the list
// has entries.
void fmToolAC::Activate() {
  SetToolTips(Int(Param::Display_tooltips_help) != 0);
  CopiedTrajectory.unit = -1;
  // Parameter 1 selects optAC[0] and any other value optAC[1], the reverse of what KindClick
  // writes back.
  const int option = Int(Param::Ac_asteroid) == 1 ? 0 : 1;
  // Coming back to the window with the same kind skips the rebuild, so the user's selection
  // survives. KindClick is called directly because setChecked does not emit clicked.
  if (option != shownOption_) {
    shownOption_ = option;
    optAC[static_cast<size_t>(option)]->setChecked(true);
    KindClick(option);
  }
  PositionClickArmed = true;
  TrajectoryClickArmed = true;
  if (ToolAC::State().AcListCount > 0) SelectionDisplay();
}

// Stores the kind as a parameter, adapts the number box and rebuilds the list. The radio button
// must already be checked, because BuildList reads the kind from optAC[0] and not from index.
void fmToolAC::KindClick(int index) {
  shownOption_ = index;
  // The setChecked calls below would otherwise run NumbersClick as if the user had changed the
  // box.
  NumbersClickArmed = false;
  if (index == 1) {
    Param::Int(Param::Ac_asteroid) = 0;
    chkACdisplayNum->setEnabled(false);
    // Only the box is unticked. The Ac_display_num parameter keeps its value, and the other branch
    // reads it to restore the tick when asteroids are shown again.
    chkACdisplayNum->setChecked(false);
  } else {
    Param::Int(Param::Ac_asteroid) = 1;
    chkACdisplayNum->setEnabled(true);
    chkACdisplayNum->setChecked(Int(Param::Ac_display_num) == 1);
  }
  NumbersClickArmed = true;
  BuildList();
}

// Works in three passes: collect the table indices that pass the filter in AcListMap, sort that
// map, then make one text line per entry in the same order. The records themselves do not move, so
// a table index stays valid across a rebuild while a row number does not.
void fmToolAC::BuildList() {
  auto& state = ToolAC::State();
  ToolAC::ACrepository& repository = ToolAC::Repository();
  ToolAC::AcTable& table = repository.Table();
  // If a box was being edited, the focus leaves it here and eventFilter hands it to ValidateBox
  // while the list and its map are still the old ones. Later it would be checked against a
  // different current row.
  cmdACapply->setFocus();
  state.AcShownKind = optAC[0]->isChecked() ? 1 : 0;
  repository.UpdateFilter(state.AcShownKind);
  Progress(Messages::Text(584), true);

  // Clearing and filling the list would otherwise emit itemSelectionChanged and run
  // SelectionDisplay on a map that is only partly built. As the signals stay blocked to the end of
  // the method, SelectionDisplay is called explicitly below.
  const QSignalBlocker blocker(lstAC);
  lstAC->clear();
  state.AcListCount = 0;
  const uint8_t kind = state.AcShownKind == 1 ? 1 : 0;
  const int32_t n = table.Count();
  // Records are numbered from 1 to Count() inclusive, which is why other methods reject an index
  // below 1.
  for (int32_t i = 1; i <= n; ++i) {
    const ToolAC::AcRecord& r = table[i];
    if (r.inUse != 1 || r.hidden != 0 || r.asteroid != kind) continue;
    // A full map ends the search with a warning. The cut falls in table order, before sorting, so
    // the records left out are the later ones of the table and not the last in the sorted list.
    if (state.AcListCount == ToolAC::kListCapacity) {
      System::MessageBox box;
      box.title = Messages::Text(577);
      box.text = Messages::Text(576);
      box.icon = System::Icon::Warning;
      System::Show(box);
      break;
    }
    state.AcListMap[static_cast<size_t>(state.AcListCount++)] = i;
  }
  const int16_t key = state.AcShownKind == 1 ? Int(Param::AC_a_sort) : Int(Param::Ac_c_sort);
  // A key outside 0 to 4 leaves the entries in table order.
  if (key >= 0 && key <= 4) ToolAC::SortList(state.AcListMap.data(), state.AcListCount, key, table);
  QStringList lines;
  lines.reserve(state.AcListCount);
  const int16_t numbers = Int(Param::Ac_display_num);
  // The lines are made only after the sort, since row k has to describe the record that
  // AcListMap[k] now names.
  for (int32_t k = 0; k < state.AcListCount; ++k) {
    lines << ToolAC::LineText(table[state.AcListMap[static_cast<size_t>(k)]], state.AcShownKind, numbers);
  }
  lstAC->addItems(lines);

  if (state.AcListCount == 0) {
    EnableElementFields(1);
    ClearElementBoxes();
    EnableDisplayControls(1);
    SelectionDisplay();
  } else {
    // ReachObject holds a table index to select after the rebuild, as NameChange sets it. If the
    // filter hides that record, or none was asked for, the first row is selected. It is reset to
    // -1 after use, so the next rebuild does not jump there again.
    int32_t entry = 0;
    if (repository.ReachObject >= 0) {
      for (int32_t k = 0; k < state.AcListCount; ++k) {
        if (state.AcListMap[static_cast<size_t>(k)] == repository.ReachObject) {
          entry = k;
          break;
        }
      }
      repository.ReachObject = -1;
    }
    EnableDisplayControls(0);
    // Leaves exactly one row selected, so that the current row and the selection agree when
    // SelectionDisplay looks up the record.
    lstAC->setCurrentRow(entry, QItemSelectionModel::ClearAndSelect);
    SelectionDisplay();
  }
  lstAC->setFocus();
  // Replaces the progress text with the totals: records in the table and entries in the list.
  SetText(ToolAC::CountLine(table.Count(), state.AcListCount));
  Busy(false);
  state.AcListChanged = {-1, -1};
}

// Selects the entry found by the stored search text and case option, dropping the previous
// selection. A negative result means no match: a message is shown and the selection stays. Signals
// are not blocked here, so the new selection itself brings up SelectionDisplay.
void fmToolAC::SearchList() {
  auto& state = ToolAC::State();
  const int32_t k = ToolAC::SearchList(state.AcListMap.data(), state.AcListCount, ToolAC::Repository().Table(),
                                       Param::Txt(Param::Ac_search_str), Int(Param::Ac_search_case) == 1);
  if (k < 0) {
    System::MessageBox box;
    box.title = Messages::Text(569);
    box.text = Messages::Text(570);
    box.icon = System::Icon::Warning;
    System::Show(box);
    return;
  }
  lstAC->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
}

// The magnitude label goes back to message 541, the one SelectionDisplay also uses for
// magnitudeLaw 0, so no label of an earlier record remains over empty boxes.
void fmToolAC::ClearElementBoxes() {
  for (QLineEdit* b : txtACOE) b->clear();
  for (QLineEdit* b : txtMagElts) b->clear();
  txtRA->clear();
  txtDE->clear();
  txtMag->clear();
  lblMagElts->setText(Messages::Text(541));
}

// Translates the current row into a table index: with row 3 current the result is AcListMap[3].
// Without a current row, or with one beyond the entries of the map, it is -1.
int fmToolAC::FocusedRecord() const {
  const int row = lstAC->currentRow();
  const auto& state = ToolAC::State();
  if (row < 0 || row >= state.AcListCount) return -1;
  return state.AcListMap[static_cast<size_t>(row)];
}

// Rewrites the right-hand column for one of three cases: two or more records selected, where only
// common settings are shown; one record, shown in full; or none, with the boxes cleared. It
// changes widgets and the held marks but not the records.
void fmToolAC::SelectionDisplay() {
  auto& state = ToolAC::State();
  if (!state.repository) return;
  // The boxes are written anew from the records, but a value the rule
  // refused stays in its box, unstored, as long as its record is the one
  // shown (an activation of the window, a click on Position): only its
  // correction, or another record shown, ends it.
  const std::array<bool, 9> held = heldElements_;
  std::array<QString, 9> heldTexts;
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i]) heldTexts[i] = txtACOE[i]->text();
  }
  // The marks are dropped before the cases part and set again only where the same record is shown
  // once more. Leaving by another branch thus forgets the refused texts.
  heldElements_ = {};
  const ToolAC::AcTable& table = state.repository->Table();
  std::vector<const ToolAC::AcRecord*> selected;
  // Both limits are needed: item(k) must exist in the widget, and AcListMap is filled only up to
  // AcListCount.
  for (int k = 0; k < lstAC->count() && k < state.AcListCount; ++k) {
    if (lstAC->item(k)->isSelected()) selected.push_back(&table[state.AcListMap[static_cast<size_t>(k)]]);
  }
  const ToolAC::SelectionSummary s = ToolAC::GatherSelection(selected);
  auto* position = static_cast<ToolAC::TwoStateClickBox*>(chkACDisplayPosition);
  auto* trajectory = static_cast<ToolAC::TwoStateClickBox*>(chkACDisplayTrajectory);
  if (s.n >= 2) {
    EnableElementFields(1);
    ClearElementBoxes();
    cmdACgoto->setEnabled(false);
    cmdACTrajectorygoto->setEnabled(false);
    // Lowered only around the write, so that showing the common state does not count as a click
    // and change the selected records.
    PositionClickArmed = false;
    // With n = 5, p = 5 ticks the box, p = 0 unticks it and p = 2 turns it grey. The trajectory
    // box follows the same rule with t.
    if (s.p == 0 || s.p == s.n) position->SetTicked(s.p == s.n);
    else position->SetGrey();
    PositionClickArmed = true;
    TrajectoryClickArmed = false;
    if (s.t == 0 || s.t == s.n) trajectory->SetTicked(s.t == s.n);
    else trajectory->SetGrey();
    TrajectoryClickArmed = true;
    // The text has to be set first, because ShowTrajectoryDate works out the calendar date from
    // what the box contains.
    txtACTrajectory[0]->setText(ToolAC::CommonStartText(s));
    ShowTrajectoryDate(0);
    txtACTrajectory[1]->setText(ToolAC::CommonEndText(s));
    ShowTrajectoryDate(1);
    txtACNbSteps->setText(ToolAC::CommonStepsText(s));
    cmbACTypesStep->setCurrentIndex(ToolAC::CommonUnitPosition(s));
    return;
  }
  // Asteroids use field state 3 and comets state 2, which differ in the elements that may be
  // edited.
  EnableElementFields(optAC[0]->isChecked() ? 3 : 2);
  const int index = FocusedRecord();
  if (s.n == 1 && index > 0) {
    const ToolAC::AcRecord& r = table[index];
    cmdACgoto->setEnabled(true);
    for (int i = 0; i < 9; ++i) txtACOE[static_cast<size_t>(i)]->setText(ToolAC::DoubleText(r.elements[i]));
    // Done after the stored values are written, so the refused text replaces the stored one in its
    // box. Marking it again keeps it through the next refresh as well.
    if (index == heldRecord_) {
      for (size_t i = 0; i < held.size(); ++i) {
        if (!held[i]) continue;
        txtACOE[i]->setText(heldTexts[i]);
        heldElements_[i] = true;
      }
    }
    // Law 0 has label 541, law 1 has 640 and any other value 644.
    lblMagElts->setText(Messages::Text(r.magnitudeLaw == 0 ? 541 : r.magnitudeLaw == 1 ? 640 : 644));
    // Values not above kNoValue count as missing and give an empty box instead of a meaningless
    // number. For the place, ra alone decides whether both coordinates are shown.
    txtMagElts[0]->setText(r.h > ToolAC::kNoValue ? ToolAC::SingleText(r.h) : QString());
    txtMagElts[1]->setText(r.g > ToolAC::kNoValue ? ToolAC::SingleText(r.g) : QString());
    if (r.ra > ToolAC::kNoValue) {
      txtRA->setText(ToolAC::RaText(r.ra));
      txtDE->setText(ToolAC::DeText(r.dec));
    } else {
      txtRA->clear();
      txtDE->clear();
    }
    txtMag->setText(r.magnitude > ToolAC::kNoValue ? QString::number(static_cast<double>(r.magnitude), 'f', 1)
                                                   : QString());
    PositionClickArmed = false;
    position->SetTicked(r.showPosition == 1);
    PositionClickArmed = true;
    TrajectoryClickArmed = false;
    trajectory->SetTicked(r.showTrajectory == 1);
    TrajectoryClickArmed = true;
    // A stored 0 means that no date was set. The box is then empty, and ShowTrajectoryDate clears
    // the calendar text beside it.
    txtACTrajectory[0]->setText(r.trajectoryStart != 0 ? ToolAC::JulianDayText(r.trajectoryStart) : QString());
    ShowTrajectoryDate(0);
    txtACTrajectory[1]->setText(r.trajectoryEnd != 0 ? ToolAC::JulianDayText(r.trajectoryEnd) : QString());
    ShowTrajectoryDate(1);
    txtACNbSteps->setText(r.trajectorySteps != 0 ? QString::number(r.trajectorySteps) : QString());
    // The combo box has positions 0 to 6. Any other unit gives -1, which leaves it without a
    // selection.
    cmbACTypesStep->setCurrentIndex(r.trajectoryUnit >= 0 && r.trajectoryUnit <= 6 ? r.trajectoryUnit : -1);
    // Read after SetTicked, so the button follows the state of the record now shown.
    cmdACTrajectorygoto->setEnabled(trajectory->checkState() == Qt::Checked);
    return;
  }
  // Reached without a single usable record. The element fields keep the state set above unless the
  // list is empty, in which case they are disabled too.
  ClearElementBoxes();
  cmdACgoto->setEnabled(false);
  cmdACTrajectorygoto->setEnabled(false);
  if (state.AcListCount == 0) EnableElementFields(1);
}

// State 1 disables all element fields; 2 and 3 enable them except for two each, kM and kA in state
// 2, kQ and kT in state 3. Other values are ignored and change nothing.
void fmToolAC::EnableElementFields(int16_t state) {
  if (state < 1 || state > 3) return;
  const bool on = state != 1;
  for (int i = 0; i < 9; ++i) {
    bool enabled = on;
    if (state == 2 && (i == ToolAC::kM || i == ToolAC::kA)) enabled = false;
    if (state == 3 && (i == ToolAC::kQ || i == ToolAC::kT)) enabled = false;
    txtACOE[static_cast<size_t>(i)]->setEnabled(enabled);
    lblACOE[static_cast<size_t>(i)]->setEnabled(enabled);
    Paint(txtACOE[static_cast<size_t>(i)], enabled);
  }
  for (QLineEdit* b : txtMagElts) {
    b->setEnabled(on);
    Paint(b, on);
  }
  lblMagElts->setEnabled(on);
  // The date button follows the kT box, which is enabled in state 2 only.
  imgACOET->setEnabled(state == 2);
  imgACOEEpoch->setEnabled(on);
}

// State 1, used for an empty list, clears and disables the display settings; any other value
// enables them without touching their contents. The two goto buttons are not handled here but by
// SelectionDisplay.
void fmToolAC::EnableDisplayControls(int16_t state) {
  const bool on = state != 1;
  if (!on) {
    PositionClickArmed = false;
    static_cast<ToolAC::TwoStateClickBox*>(chkACDisplayPosition)->SetTicked(false);
    PositionClickArmed = true;
    TrajectoryClickArmed = false;
    static_cast<ToolAC::TwoStateClickBox*>(chkACDisplayTrajectory)->SetTicked(false);
    TrajectoryClickArmed = true;
    for (int i = 0; i < 2; ++i) {
      txtACTrajectory[static_cast<size_t>(i)]->clear();
      // The box has just been emptied, so this call clears the calendar text next to it.
      ShowTrajectoryDate(static_cast<int16_t>(i));
    }
    txtACNbSteps->clear();
  }
  QWidget* controls[] = {chkACDisplayPosition, chkACDisplayTrajectory, cmdACDisplayAll,   cmdACDisplayNone,
                         txtACTrajectory[0],   txtACTrajectory[1],     imgACTrajectory[0], imgACTrajectory[1],
                         cmdACCurrentDate[0],  cmdACCurrentDate[1],    txtACNbSteps,       cmbACTypesStep};
  for (QWidget* w : controls) w->setEnabled(on);
  for (QLineEdit* b : {txtACTrajectory[0], txtACTrajectory[1], txtACNbSteps}) Paint(b, on);
  // The list gets the grey background as well when there is nothing to show, but it is not
  // disabled.
  QPalette p = lstAC->palette();
  p.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                : QApplication::palette().color(QPalette::Button));
  lstAC->setPalette(p);
}

// Works from the text in the box and not from a record, so it serves the common dates of several
// records too. An empty or unreadable text clears the label, and an index other than 0 or 1 is
// ignored.
void fmToolAC::ShowTrajectoryDate(int16_t index) {
  if (index < 0 || index > 1) return;
  const QString text = txtACTrajectory[static_cast<size_t>(index)]->text();
  double jd = 0;
  if (text.isEmpty() || !ToolAC::ReadDouble(text, &jd)) {
    lblACTrajectory[static_cast<size_t>(index)]->clear();
    return;
  }
  lblACTrajectory[static_cast<size_t>(index)]->setText(ToolAC::CalendarText(jd));
}

// Passes the old name, number and kind to the add dialog through the shared state and reads the
// result from there. Only a result of -1 changes the record, so any other way of closing the
// dialog leaves it untouched.
void fmToolAC::NameChange() {
  auto& state = ToolAC::State();
  const int index = FocusedRecord();
  if (index < 1) return;
  ToolAC::ACrepository& repository = ToolAC::Repository();
  ToolAC::AcRecord& r = repository.Table()[index];
  state.AcAddDialogOldName = ToolAC::NameText(r);
  state.AcAddDialogOldNumber = r.number;
  state.AcAddDialogMode = optAC[0]->isChecked() ? 0 : 1;
  // As for Add: a dialog closed by its title bar leaves the result as it
  // was, and the last OK must not rename this object.
  state.AcAddDialogResult = 0;
  ToolAC::ShowAddDialog(this);
  if (state.AcAddDialogResult != -1) return;
  ToolAC::SetName(&r, state.AcAddDialogName);
  r.number = state.AcAddDialogNumber;
  // The new name or number may move the record to another row, or the filter may treat it
  // differently. BuildList therefore finds it again by its table index, which a rename does not
  // change.
  repository.ReachObject = index;
  // Makes FormUnload offer to save.
  repository.HasChanged = true;
  BuildList();
}

// Selects the rows with the list's signals blocked and then calls SelectionDisplay once for the
// whole selection. The inner block ends the blocking before the list is shown again.
void fmToolAC::SelectAll() {
  lstAC->hide();
  {
    const QSignalBlocker blocker(lstAC);
    lstAC->selectAll();
  }
  lstAC->show();
  SelectionDisplay();
}

bool fmToolAC::Visible() const { return isVisible(); }

// repaint() draws at once, since a long job gives the event loop no chance to handle an ordinary
// update. The busy argument sets or ends the wait cursor.
void fmToolAC::Progress(const QString& text, bool busy) {
  txtLegend->setText(text);
  if (isVisible()) txtLegend->repaint();
  Busy(busy);
}

// Calls are not counted: one call with false ends the wait cursor however many calls with true
// came before.
void fmToolAC::Busy(bool busy) {
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

// Unlike Progress, this leaves the cursor alone and lets the event loop do the painting.
void fmToolAC::SetText(const QString& text) { txtLegend->setText(text); }

void fmToolAC::FilterIndicatorChanged() { PaintFilterIndicator(); }

// Without a repository the indicator counts as 4, and any value other than 2 or 3 is drawn green.
void fmToolAC::PaintFilterIndicator() {
  // The indicator pictures: 2 a filter hides objects (red), 3 a filter is on
  // but hides nothing (yellow), 4 no filter (green).
  const int16_t led = ToolAC::State().repository ? ToolAC::State().repository->IndexLed : 4;
  QPixmap pm(picFilter->size());
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = led == 2 ? QColor(220, 0, 0) : led == 3 ? QColor(230, 200, 0) : QColor(0, 170, 0);
  p.setBrush(colour);
  p.setPen(colour.darker());
  // The label is 16 pixels square, so this gives a circle 12 across with a margin of 2 on each
  // side.
  p.drawEllipse(QRectF(2, 2, pm.width() - 4, pm.height() - 4));
  // The painter has to let go of the pixmap before it is passed on.
  p.end();
  NightVision::ShowLabelPicture(picFilter, pm);
}

// Gets the keys that the focused control did not use, for example with a button focused. An edit
// box handles Ctrl+A itself and selects its own text.
void fmToolAC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
    SelectAll();
    return;
  }
  KivraDialog::keyPressEvent(event);
}

// Watches the edit boxes for focus changes and the list for Ctrl+A. Only that key is consumed;
// focus events are passed on so that the boxes still react to them.
bool fmToolAC::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lstAC && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
      if (widget) BoxGotFocus(widget);
    } else {
      // Only a move to another control of this window validates: not a
      // popup of the box, nor another window becoming the active one.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // When the FocusOut arrives, Qt already names the control that takes over. It is null when
      // the focus goes nowhere, and then nothing is validated.
      QWidget* next = QApplication::focusWidget();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && next && next != widget &&
          next->window() == this) {
        // Apply and Close tell a refused element themselves, once.
        ValidateBox(watched, next != cmdACapply && next != cmdACclose);
      }
    }
  }
  // The window sees the keys before its list, which would take Ctrl+A itself.
  if (watched == lstAC && event->type() == QEvent::KeyPress) {
    // Returning true keeps the list from also handling the key, which would send its own selection
    // signal on top of the single refresh made by SelectAll.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
      SelectAll();
      return true;
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

