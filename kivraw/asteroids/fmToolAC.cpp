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
#include "asteroids/ToolACHooks.h"
#include "asteroids/fmToolACadd.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/DialogGuards.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"

namespace {

constexpr int kHelpContext = 18;

// The window's size (twips), fixed.
constexpr float kWidthTwips = 11400, kHeightTwips = 7800;

// Grey only when code sets it: a click on the grey box ticks it and the box
// goes back to two states.
class TwoStateClickBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  void SetGrey() {
    setTristate(true);
    setCheckState(Qt::PartiallyChecked);
  }
  void SetTicked(bool ticked) {
    setTristate(false);
    setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }

 protected:
  void nextCheckState() override {
    if (checkState() == Qt::PartiallyChecked) {
      setTristate(false);
      setCheckState(Qt::Checked);
      return;
    }
    setTristate(false);
    QCheckBox::nextCheckState();
  }
};

int16_t I(Param::IntegerSetting s) { return Param::Int(s); }

// The button-face grey of read-only boxes, the window-background white of
// editable ones.
void Paint(QLineEdit* box, bool white) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, white ? QApplication::palette().color(QPalette::Base)
                                   : QApplication::palette().color(QPalette::Button));
  box->setPalette(p);
}

}  // namespace

fmToolAC::fmToolAC(QWidget* parent) : KivraDialog(parent, kHelpContext) {
  setObjectName(QStringLiteral("fmToolAC"));
  DialogGuards::Install(this, 18);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(false);
  const auto& tw = Tables::TwipsPerPixel;
  setFixedSize(static_cast<int>(kWidthTwips / tw.x), static_cast<int>(kHeightTwips / tw.y));

  const auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  const auto box = [this](const QString& name, bool readOnly = false) {
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    return b;
  };
  const auto label = [this](const QString& name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    return l;
  };

  // Left column: the kind, the list and its commands.
  fraACType = new QGroupBox(this);
  fraACType->setObjectName(QStringLiteral("fraACType"));
  auto* typeRow = new QHBoxLayout(fraACType);
  for (int i = 0; i < 2; ++i) {
    optAC[static_cast<size_t>(i)] = new QRadioButton(fraACType);
    optAC[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optAC_%1").arg(i));
    typeRow->addWidget(optAC[static_cast<size_t>(i)]);
    connect(optAC[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { KindClick(i); });
  }
  lstAC = new QListWidget(this);
  lstAC->setObjectName(QStringLiteral("lstAC"));
  lstAC->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstAC->setSortingEnabled(false);
  lstAC->setUniformItemSizes(true);
  connect(lstAC, &QListWidget::itemSelectionChanged, this, &fmToolAC::SelectionDisplay);
  connect(lstAC, &QListWidget::itemDoubleClicked, this, [this] { NameChange(); });
  chkACdisplayNum = new QCheckBox(this);
  chkACdisplayNum->setObjectName(QStringLiteral("chkACdisplayNum"));
  picFilter = label(QStringLiteral("picFilter"));
  picFilter->setFixedSize(16, 16);
  cmdACfilter = button("cmdACfilter");
  cmdACsearch = button("cmdACsearch");
  cmdACsort = button("cmdACsort");
  cmdACadd = button("cmdACadd");
  cmdACdelete = button("cmdACdelete");
  cmdACclear = button("cmdACclear");
  cmdACimport = button("cmdACimport");
  cmdACexport = button("cmdACexport");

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
  for (int k = 0; k < 8; ++k) commands->addWidget(listButtons[k], k / 2, k % 2);
  left->addLayout(commands);

  // Right column: the elements, the computed place, the display settings.
  fraACOE = new QGroupBox(this);
  fraACOE->setObjectName(QStringLiteral("fraACOE"));
  auto* oe = new QGridLayout(fraACOE);
  for (int i = 0; i < 9; ++i) {
    lblACOE[static_cast<size_t>(i)] = label(QStringLiteral("lblACOE_%1").arg(i));
    txtACOE[static_cast<size_t>(i)] = box(QStringLiteral("txtACOE_%1").arg(i));
    oe->addWidget(lblACOE[static_cast<size_t>(i)], i % 5, (i / 5) * 3);
    oe->addWidget(txtACOE[static_cast<size_t>(i)], i % 5, (i / 5) * 3 + 1);
  }
  imgACOET = button("imgACOET");
  imgACOEEpoch = button("imgACOEEpoch");
  for (QPushButton* b : {imgACOET, imgACOEEpoch}) {
    b->setText(QStringLiteral("..."));
    b->setFixedWidth(24);
  }
  oe->addWidget(imgACOET, 2, 5);
  oe->addWidget(imgACOEEpoch, 3, 5);
  lblMagElts = label(QStringLiteral("lblMagElts"));
  oe->addWidget(lblMagElts, 4, 3);
  auto* magRow = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    txtMagElts[static_cast<size_t>(i)] = box(QStringLiteral("txtMagElts_%1").arg(i));
    magRow->addWidget(txtMagElts[static_cast<size_t>(i)]);
  }
  oe->addLayout(magRow, 4, 4, 1, 2);
  lblRA = label(QStringLiteral("lblRA"));
  lblDE = label(QStringLiteral("lblDE"));
  lblMagnitude = label(QStringLiteral("lblMagnitude"));
  txtRA = box(QStringLiteral("txtRA"), true);
  txtDE = box(QStringLiteral("txtDE"), true);
  txtMag = box(QStringLiteral("txtMag"), true);
  auto* place = new QHBoxLayout;
  place->addWidget(lblRA);
  place->addWidget(txtRA);
  place->addWidget(lblDE);
  place->addWidget(txtDE);
  place->addWidget(lblMagnitude);
  place->addWidget(txtMag);
  oe->addLayout(place, 5, 0, 1, 6);

  fraACDisplay = new QGroupBox(this);
  fraACDisplay->setObjectName(QStringLiteral("fraACDisplay"));
  auto* display = new QGridLayout(fraACDisplay);
  chkACDisplayPosition = new TwoStateClickBox(fraACDisplay);
  chkACDisplayPosition->setObjectName(QStringLiteral("chkACDisplayPosition"));
  chkACDisplayPosition->setText(QStringLiteral("Position"));
  chkACDisplayTrajectory = new TwoStateClickBox(fraACDisplay);
  chkACDisplayTrajectory->setObjectName(QStringLiteral("chkACDisplayTrajectory"));
  cmdACDisplayAll = button("cmdACDisplayAll");
  cmdACDisplayNone = button("cmdACDisplayNone");
  cmdACgoto = button("cmdACgoto");
  cmdACTrajectoryNone = button("cmdACTrajectoryNone");
  cmdACTrajectorygoto = button("cmdACTrajectorygoto");
  display->addWidget(chkACDisplayPosition, 0, 0);
  display->addWidget(cmdACDisplayAll, 0, 1);
  display->addWidget(cmdACDisplayNone, 0, 2);
  display->addWidget(cmdACgoto, 0, 3);
  display->addWidget(chkACDisplayTrajectory, 1, 0);
  display->addWidget(cmdACTrajectoryNone, 1, 2);
  display->addWidget(cmdACTrajectorygoto, 1, 3);
  for (int i = 0; i < 3; ++i) {
    lblACTrajectorySettings[static_cast<size_t>(i)] = label(QStringLiteral("lblACTrajectorySettings_%1").arg(i));
  }
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<size_t>(i);
    txtACTrajectory[k] = box(QStringLiteral("txtACTrajectory_%1").arg(i));
    lblACTrajectory[k] = label(QStringLiteral("lblACTrajectory_%1").arg(i));
    imgACTrajectory[k] = button(i == 0 ? "imgACTrajectory_0" : "imgACTrajectory_1");
    imgACTrajectory[k]->setText(QStringLiteral("..."));
    imgACTrajectory[k]->setFixedWidth(24);
    cmdACCurrentDate[k] = button(i == 0 ? "cmdACCurrentDate_0" : "cmdACCurrentDate_1");
    cmdACCurrentDate[k]->setText(QStringLiteral("!"));
    cmdACCurrentDate[k]->setFixedWidth(24);
    display->addWidget(lblACTrajectorySettings[k], 2 + i, 0);
    display->addWidget(txtACTrajectory[k], 2 + i, 1);
    display->addWidget(imgACTrajectory[k], 2 + i, 2, Qt::AlignLeft);
    display->addWidget(cmdACCurrentDate[k], 2 + i, 2, Qt::AlignRight);
    display->addWidget(lblACTrajectory[k], 2 + i, 3);
  }
  display->addWidget(lblACTrajectorySettings[2], 4, 0);
  txtACNbSteps = box(QStringLiteral("txtACNbSteps"));
  cmbACTypesStep = new QComboBox(fraACDisplay);
  cmbACTypesStep->setObjectName(QStringLiteral("cmbACTypesStep"));
  display->addWidget(txtACNbSteps, 4, 1);
  display->addWidget(cmbACTypesStep, 4, 2);
  cmdCopy = button("cmdCopy");
  cmdPaste = button("cmdPaste");
  cmdACTrajectoryReset = button("cmdACTrajectoryReset");
  cmdCopy->setText(QStringLiteral("Copy"));
  cmdPaste->setText(QStringLiteral("Paste"));
  cmdACTrajectoryReset->setText(QStringLiteral("0"));
  auto* copyRow = new QHBoxLayout;
  copyRow->addWidget(cmdCopy);
  copyRow->addWidget(cmdPaste);
  copyRow->addWidget(cmdACTrajectoryReset);
  display->addLayout(copyRow, 4, 3);

  auto* right = new QVBoxLayout;
  right->addWidget(fraACOE);
  right->addWidget(fraACDisplay);
  right->addStretch();
  cmdACapply = button("cmdACapply");
  cmdACclose = button("cmdACclose");
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch();
  closeRow->addWidget(cmdACapply);
  closeRow->addWidget(cmdACclose);
  right->addLayout(closeRow);

  txtLegend = box(QStringLiteral("txtLegend"), true);
  txtLegend->setFocusPolicy(Qt::NoFocus);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 4);
  top->addLayout(right, 6);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addWidget(txtLegend);

  connect(cmdACclose, &QPushButton::clicked, this, &fmToolAC::Close);
  connect(cmdACimport, &QPushButton::clicked, this, &fmToolAC::Import);
  lstAC->installEventFilter(this);

  // Editing: each box is validated when it loses the focus to another
  // control of the window. Pictures take no focus, so a click on one leaves
  // the box being edited as it is.
  for (QLineEdit* b : txtACOE) b->installEventFilter(this);
  for (QLineEdit* b : txtMagElts) b->installEventFilter(this);
  for (QLineEdit* b : txtACTrajectory) b->installEventFilter(this);
  for (QWidget* b : {static_cast<QWidget*>(txtACNbSteps), static_cast<QWidget*>(cmbACTypesStep),
                     static_cast<QWidget*>(txtRA), static_cast<QWidget*>(txtDE), static_cast<QWidget*>(txtMag)}) {
    b->installEventFilter(this);
  }
  for (QPushButton* b : {imgACOET, imgACOEEpoch, imgACTrajectory[0], imgACTrajectory[1], cmdCopy, cmdPaste}) {
    b->setFocusPolicy(Qt::NoFocus);
  }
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

fmToolAC::~fmToolAC() {
  if (ToolAC::State().display == this) ToolAC::State().display = nullptr;
  if (ToolAC::State().repository) ToolAC::State().repository->SetDisplay(nullptr);
}

void fmToolAC::FormLoad() {
  using Messages::Text;
  Global::ToolWindowLoadedFlags[static_cast<size_t>(Global::ToolWindow::ToolAC)] = -1;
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
  for (int m = 532; m <= 538; ++m) cmbACTypesStep->addItem(Text(m));

  // The place, kept on the screen.
  const auto& tw = Tables::TwipsPerPixel;
  const QScreen* screen = QApplication::primaryScreen();
  const float sw = screen ? screen->geometry().width() * tw.x : 0;
  const float sh = screen ? screen->geometry().height() * tw.y : 0;
  float left = Param::Sng(Param::ToolAC_left), topTw = Param::Sng(Param::ToolAC_top);
  if (left < 0 || left > sw) left = 0;
  if (topTw < 0 || topTw > sh) topTw = 0;
  move(static_cast<int>(left / tw.x), static_cast<int>(topTw / tw.y));

  auto& state = ToolAC::State();
  state.display = this;
  if (!state.repository) state.repository = std::make_unique<ToolAC::ACrepository>();
  state.repository->SetDisplay(this);
  ToolAC::ACrepository& repository = *state.repository;
  repository.Init();
  repository.HasChanged = false;
  repository.Load(ToolAC::DatabasePath());
  const int16_t kind = state.AcShownKind;
  state.AcShownKind = 1;
  repository.UpdateFilter(1);
  state.AcShownKind = 0;
  repository.UpdateFilter(0);
  state.AcShownKind = kind;
  loaded_ = true;
}

void fmToolAC::FormUnload() {
  auto& state = ToolAC::State();
  if (state.repository && state.repository->HasChanged) {
    System::MessageBox box;
    box.title = Messages::Text(757);
    box.text = Messages::Text(712);
    box.icon = System::Icon::Warning;
    box.buttons = System::Buttons::YesNo;
    if (System::Show(box) == System::Answer::Yes) state.repository->Save(ToolAC::DatabasePath());
  }
  Global::ToolWindowLoadedFlags[static_cast<size_t>(Global::ToolWindow::ToolAC)] = 0;
  const auto& tw = Tables::TwipsPerPixel;
  Param::Sng(Param::ToolAC_left) = static_cast<float>(x()) * tw.x;
  Param::Sng(Param::ToolAC_top) = static_cast<float>(y()) * tw.y;
}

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

void fmToolAC::Activate() {
  SetToolTips(I(Param::Display_tooltips_help) != 0);
  CopiedTrajectory.unit = -1;
  const int option = I(Param::Ac_asteroid) == 1 ? 0 : 1;
  if (option != shownOption_) {
    shownOption_ = option;
    optAC[static_cast<size_t>(option)]->setChecked(true);
    KindClick(option);
  }
  PositionClickArmed = true;
  TrajectoryClickArmed = true;
  if (ToolAC::State().AcListCount > 0) SelectionDisplay();
}

void fmToolAC::KindClick(int index) {
  shownOption_ = index;
  NumbersClickArmed = false;
  if (index == 1) {
    Param::Int(Param::Ac_asteroid) = 0;
    chkACdisplayNum->setEnabled(false);
    chkACdisplayNum->setChecked(false);
  } else {
    Param::Int(Param::Ac_asteroid) = 1;
    chkACdisplayNum->setEnabled(true);
    chkACdisplayNum->setChecked(I(Param::Ac_display_num) == 1);
  }
  NumbersClickArmed = true;
  BuildList();
}

void fmToolAC::BuildList() {
  auto& state = ToolAC::State();
  ToolAC::ACrepository& repository = ToolAC::Repository();
  ToolAC::AcTable& table = repository.Table();
  cmdACapply->setFocus();
  state.AcShownKind = optAC[0]->isChecked() ? 1 : 0;
  repository.UpdateFilter(state.AcShownKind);
  Progress(Messages::Text(584), true);

  const QSignalBlocker blocker(lstAC);
  lstAC->clear();
  state.AcListCount = 0;
  const uint8_t kind = state.AcShownKind == 1 ? 1 : 0;
  const int32_t n = table.Count();
  for (int32_t i = 1; i <= n; ++i) {
    const ToolAC::AcRecord& r = table[i];
    if (r.inUse != 1 || r.hidden != 0 || r.asteroid != kind) continue;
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
  const int16_t key = state.AcShownKind == 1 ? I(Param::AC_a_sort) : I(Param::Ac_c_sort);
  if (key >= 0 && key <= 4) ToolAC::SortList(state.AcListMap.data(), state.AcListCount, key, table);
  QStringList lines;
  lines.reserve(state.AcListCount);
  const int16_t numbers = I(Param::Ac_display_num);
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
    lstAC->setCurrentRow(entry, QItemSelectionModel::ClearAndSelect);
    SelectionDisplay();
  }
  lstAC->setFocus();
  SetText(ToolAC::CountLine(table.Count(), state.AcListCount));
  Busy(false);
  state.AcListChanged = {-1, -1};
}

void fmToolAC::SearchList() {
  auto& state = ToolAC::State();
  const int32_t k = ToolAC::SearchList(state.AcListMap.data(), state.AcListCount, ToolAC::Repository().Table(),
                                       Param::Txt(Param::Ac_search_str), I(Param::Ac_search_case) == 1);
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

void fmToolAC::ClearElementBoxes() {
  for (QLineEdit* b : txtACOE) b->clear();
  for (QLineEdit* b : txtMagElts) b->clear();
  txtRA->clear();
  txtDE->clear();
  txtMag->clear();
  lblMagElts->setText(Messages::Text(541));
}

int fmToolAC::FocusedRecord() const {
  const int row = lstAC->currentRow();
  const auto& state = ToolAC::State();
  if (row < 0 || row >= state.AcListCount) return -1;
  return state.AcListMap[static_cast<size_t>(row)];
}

void fmToolAC::SelectionDisplay() {
  auto& state = ToolAC::State();
  if (!state.repository) return;
  const ToolAC::AcTable& table = state.repository->Table();
  std::vector<const ToolAC::AcRecord*> selected;
  for (int k = 0; k < lstAC->count() && k < state.AcListCount; ++k) {
    if (lstAC->item(k)->isSelected()) selected.push_back(&table[state.AcListMap[static_cast<size_t>(k)]]);
  }
  const ToolAC::SelectionSummary s = ToolAC::GatherSelection(selected);
  auto* position = static_cast<TwoStateClickBox*>(chkACDisplayPosition);
  auto* trajectory = static_cast<TwoStateClickBox*>(chkACDisplayTrajectory);
  if (s.n >= 2) {
    EnableElementFields(1);
    ClearElementBoxes();
    cmdACgoto->setEnabled(false);
    cmdACTrajectorygoto->setEnabled(false);
    PositionClickArmed = false;
    if (s.p == 0 || s.p == s.n) position->SetTicked(s.p == s.n);
    else position->SetGrey();
    PositionClickArmed = true;
    TrajectoryClickArmed = false;
    if (s.t == 0 || s.t == s.n) trajectory->SetTicked(s.t == s.n);
    else trajectory->SetGrey();
    TrajectoryClickArmed = true;
    txtACTrajectory[0]->setText(ToolAC::CommonStartText(s));
    ShowTrajectoryDate(0);
    txtACTrajectory[1]->setText(ToolAC::CommonEndText(s));
    ShowTrajectoryDate(1);
    txtACNbSteps->setText(ToolAC::CommonStepsText(s));
    cmbACTypesStep->setCurrentIndex(ToolAC::CommonUnitPosition(s));
    return;
  }
  EnableElementFields(optAC[0]->isChecked() ? 3 : 2);
  const int index = FocusedRecord();
  if (s.n == 1 && index > 0) {
    const ToolAC::AcRecord& r = table[index];
    cmdACgoto->setEnabled(true);
    for (int i = 0; i < 9; ++i) txtACOE[static_cast<size_t>(i)]->setText(ToolAC::DoubleText(r.elements[i]));
    lblMagElts->setText(Messages::Text(r.magnitudeLaw == 0 ? 541 : r.magnitudeLaw == 1 ? 640 : 644));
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
    txtACTrajectory[0]->setText(r.trajectoryStart != 0 ? ToolAC::JulianDayText(r.trajectoryStart) : QString());
    ShowTrajectoryDate(0);
    txtACTrajectory[1]->setText(r.trajectoryEnd != 0 ? ToolAC::JulianDayText(r.trajectoryEnd) : QString());
    ShowTrajectoryDate(1);
    txtACNbSteps->setText(r.trajectorySteps != 0 ? QString::number(r.trajectorySteps) : QString());
    cmbACTypesStep->setCurrentIndex(r.trajectoryUnit >= 0 && r.trajectoryUnit <= 6 ? r.trajectoryUnit : -1);
    cmdACTrajectorygoto->setEnabled(trajectory->checkState() == Qt::Checked);
    return;
  }
  ClearElementBoxes();
  cmdACgoto->setEnabled(false);
  cmdACTrajectorygoto->setEnabled(false);
  if (state.AcListCount == 0) EnableElementFields(1);
}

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
  imgACOET->setEnabled(state == 2);
  imgACOEEpoch->setEnabled(on);
}

void fmToolAC::EnableDisplayControls(int16_t state) {
  const bool on = state != 1;
  if (!on) {
    PositionClickArmed = false;
    static_cast<TwoStateClickBox*>(chkACDisplayPosition)->SetTicked(false);
    PositionClickArmed = true;
    TrajectoryClickArmed = false;
    static_cast<TwoStateClickBox*>(chkACDisplayTrajectory)->SetTicked(false);
    TrajectoryClickArmed = true;
    for (int i = 0; i < 2; ++i) {
      txtACTrajectory[static_cast<size_t>(i)]->clear();
      ShowTrajectoryDate(static_cast<int16_t>(i));
    }
    txtACNbSteps->clear();
  }
  QWidget* controls[] = {chkACDisplayPosition, chkACDisplayTrajectory, cmdACDisplayAll,   cmdACDisplayNone,
                         txtACTrajectory[0],   txtACTrajectory[1],     imgACTrajectory[0], imgACTrajectory[1],
                         cmdACCurrentDate[0],  cmdACCurrentDate[1],    txtACNbSteps,       cmbACTypesStep};
  for (QWidget* w : controls) w->setEnabled(on);
  for (QLineEdit* b : {txtACTrajectory[0], txtACTrajectory[1], txtACNbSteps}) Paint(b, on);
  QPalette p = lstAC->palette();
  p.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                : QApplication::palette().color(QPalette::Button));
  lstAC->setPalette(p);
}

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
  repository.ReachObject = index;
  repository.HasChanged = true;
  BuildList();
}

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

void fmToolAC::Progress(const QString& text, bool busy) {
  txtLegend->setText(text);
  if (isVisible()) txtLegend->repaint();
  Busy(busy);
}

void fmToolAC::Busy(bool busy) {
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

void fmToolAC::SetText(const QString& text) { txtLegend->setText(text); }

void fmToolAC::FilterIndicatorChanged() { PaintFilterIndicator(); }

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
  p.drawEllipse(QRectF(2, 2, pm.width() - 4, pm.height() - 4));
  p.end();
  picFilter->setPixmap(pm);
}

void fmToolAC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
    SelectAll();
    return;
  }
  KivraDialog::keyPressEvent(event);
}

bool fmToolAC::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lstAC && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
      if (widget) BoxGotFocus(widget);
    } else {
      // Only a move to another control of this window validates: not a
      // popup of the box, nor another window becoming the active one.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      QWidget* next = QApplication::focusWidget();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && next && next != widget &&
          next->window() == this) {
        ValidateBox(watched);
      }
    }
  }
  // The window sees the keys before its list, which would take Ctrl+A itself.
  if (watched == lstAC && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
      SelectAll();
      return true;
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

// ---- editing of the selection ----------------------------------------------

namespace {

ToolAC::ACrepository& Repo() { return ToolAC::Repository(); }

void Warn(int title, int text) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = Messages::Text(text);
  box.icon = System::Icon::Warning;
  System::Show(box);
}

bool AskYesNo(int title, int text, bool defaultNo) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = Messages::Text(text);
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::YesNo;
  box.defaultNo = defaultNo;
  return System::Show(box) == System::Answer::Yes;
}

double ChartJulianDay() { return Date2JulianDay(&SiteDate::Date()); }

// The record's place at `jd` with the Sun at `sunDistance`; false when the
// library cannot compute it.
bool ComputePlace(const ToolAC::AcRecord& r, double jd, double sunDistance, const QByteArray& path, float* ra,
                  float* dec, float* x, float* y, float* magnitude) {
  const auto& view = Global::ViewState;
  double distance = 0;
  return ToolAC::Library().position(r.asteroid, Param::Int(Param::Solsys_topo), r.elements, r.h, r.g,
                                    r.magnitudeLaw, jd, &SiteDate::Site(), view.CentreRA, view.CentreDec,
                                    view.FieldLarger, view.Rotation, view.Mirror, sunDistance, path.constData(), ra,
                                    dec, x, y, magnitude, &distance) >= 0;
}

}  // namespace

std::vector<int32_t> fmToolAC::SelectedRecords() const {
  const auto& state = ToolAC::State();
  std::vector<int32_t> out;
  for (int k = 0; k < lstAC->count() && k < state.AcListCount; ++k) {
    if (lstAC->item(k)->isSelected()) out.push_back(state.AcListMap[static_cast<size_t>(k)]);
  }
  return out;
}

void fmToolAC::BoxGotFocus(QWidget* box) {
  auto* line = qobject_cast<QLineEdit*>(box);
  if (!line) return;
  if (line != txtRA && line != txtDE && line != txtMag) FocusText = line->text();
  QTimer::singleShot(0, line, &QLineEdit::selectAll);
}

void fmToolAC::ValidateBox(QObject* box) {
  for (int i = 0; i < 9; ++i) {
    if (box == txtACOE[static_cast<size_t>(i)]) return ValidateElement(i);
  }
  for (int i = 0; i < 2; ++i) {
    if (box == txtMagElts[static_cast<size_t>(i)]) return ValidateMagnitude(i);
    if (box == txtACTrajectory[static_cast<size_t>(i)]) return ValidateTrajectoryDate(i);
  }
  if (box == txtACNbSteps) return ValidateSteps();
  if (box == cmbACTypesStep) return ValidateUnit();
}

void fmToolAC::Refuse(QLineEdit* box, int message) {
  Warn(514, message);
  box->setText(FocusText);
}

void fmToolAC::ValidateElement(int index) {
  if (index < 0 || index >= ToolAC::kElementCount) return;
  QLineEdit* box = txtACOE[static_cast<size_t>(index)];
  const int record = FocusedRecord();
  if (record < 1 || SelectedRecords().size() != 1) return;
  double value = 0;
  if (!ToolAC::ReadElementText(box->text(), &value)) return Refuse(box, 513);
  ToolAC::AcRecord& r = Repo().Table()[record];
  if (value != r.elements[index]) {
    r.elements[index] = value;
    Repo().HasChanged = true;
  }
}

void fmToolAC::ValidateMagnitude(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* box = txtMagElts[static_cast<size_t>(index)];
  const int record = FocusedRecord();
  if (record < 1 || SelectedRecords().size() != 1) return;
  ToolAC::AcRecord& r = Repo().Table()[record];
  float& parameter = index == 0 ? r.h : r.g;
  float value = 0;
  switch (ToolAC::ReadMagnitudeText(box->text(), &value)) {
    case ToolAC::MagnitudeText::Refused: return Refuse(box, 639);
    case ToolAC::MagnitudeText::Empty: value = ToolAC::kNoValue; break;
    case ToolAC::MagnitudeText::Value: break;
  }
  if (value != parameter) {
    parameter = value;
    Repo().HasChanged = true;
  }
}

void fmToolAC::ValidateTrajectoryDate(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* box = txtACTrajectory[static_cast<size_t>(index)];
  double value = 0;
  if (!ToolAC::ReadTrajectoryDateText(box->text(), &value)) return Refuse(box, 539);
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    double& stored = index == 0 ? table[i].trajectoryStart : table[i].trajectoryEnd;
    if (stored != value) {
      stored = value;
      Repo().HasChanged = true;
    }
  }
  ShowTrajectoryDate(static_cast<int16_t>(index));
}

void fmToolAC::ValidateSteps() {
  int16_t value = 0;
  if (!ToolAC::ReadStepText(txtACNbSteps->text(), &value)) return Refuse(txtACNbSteps, 540);
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    if (table[i].trajectorySteps != value) {
      table[i].trajectorySteps = value;
      Repo().HasChanged = true;
    }
  }
}

void fmToolAC::ValidateUnit() {
  // No unit shown (the selected records differ): nothing to write.
  const int position = cmbACTypesStep->currentIndex();
  if (position < 0) return;
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    if (table[i].trajectoryUnit != position) {
      table[i].trajectoryUnit = static_cast<int16_t>(position);
      Repo().HasChanged = true;
    }
  }
}

void fmToolAC::PositionClick() {
  const bool on = chkACDisplayPosition->checkState() == Qt::Checked;
  const double jd = ChartJulianDay();
  const QByteArray path = QFile::encodeName(Solsys::EphemerisPath());
  const double sunDistance = Solsys::SolarSystemBodies.SunDistance;
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    ToolAC::AcRecord& r = table[i];
    r.showPosition = on ? 1 : 0;
    float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
    if (on && ComputePlace(r, jd, sunDistance, path, &ra, &dec, &x, &y, &magnitude)) {
      r.ra = ra;
      r.dec = dec;
      r.x = x;
      r.y = y;
      r.magnitude = magnitude;
    } else {
      r.ra = r.dec = r.magnitude = ToolAC::kNoValue;
    }
  }
  SelectionDisplay();
  Repo().HasChanged = true;
}

void fmToolAC::TrajectoryClick() {
  const bool on = chkACDisplayTrajectory->checkState() == Qt::Checked;
  ToolAC::AcTable& table = Repo().Table();
  const std::vector<int32_t> selected = SelectedRecords();
  for (int32_t i : selected) table[i].showTrajectory = on ? 1 : 0;
  cmdACTrajectorygoto->setEnabled(on && selected.size() == 1);
  Repo().HasChanged = true;
}

void fmToolAC::NumbersClick() {
  Param::Int(Param::Ac_display_num) = chkACdisplayNum->isChecked() ? 1 : 0;
  BuildList();
}

void fmToolAC::ElementDateClick(int box) {
  if (box != ToolAC::kT && box != ToolAC::kEpoch) return;
  QLineEdit* edit = txtACOE[static_cast<size_t>(box)];
  if (!edit->isEnabled()) return;
  if (QApplication::focusWidget() != edit) FocusText = edit->text();
  // A box without a number starts the picker on the chart date.
  double jd = 0;
  if (!ToolAC::ReadElementText(edit->text(), &jd)) jd = ChartJulianDay();
  if (ToolAC::CurrentHooks().pickDate(jd)) edit->setText(ToolAC::JulianDayText(jd));
  ValidateElement(box);
  edit->setFocus();
}

void fmToolAC::TrajectoryDateClick(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* edit = txtACTrajectory[static_cast<size_t>(index)];
  if (!edit->isEnabled()) return;
  if (QApplication::focusWidget() != edit) FocusText = edit->text();
  double jd = 0;
  if (!ToolAC::ReadElementText(edit->text(), &jd)) jd = ChartJulianDay();
  if (ToolAC::CurrentHooks().pickDate(jd)) edit->setText(ToolAC::JulianDayText(jd));
  ValidateTrajectoryDate(index);
}

void fmToolAC::CurrentDateClick(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* edit = txtACTrajectory[static_cast<size_t>(index)];
  edit->setText(ToolAC::JulianDayText(ToolAC::TodayJulianDay()));
  ShowTrajectoryDate(static_cast<int16_t>(index));
  edit->setFocus();
}

void fmToolAC::TrajectoryReset() {
  for (int i = 0; i < 2; ++i) {
    txtACTrajectory[static_cast<size_t>(i)]->clear();
    ValidateTrajectoryDate(i);
  }
  txtACNbSteps->clear();
  ValidateSteps();
  cmbACTypesStep->setCurrentIndex(3);
  ValidateUnit();
}

void fmToolAC::TrajectoryNone() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 4;
  ToolAC::ShowScopeDialog(this);
  if (state.AcScopeDialogResult != -1) return;
  ToolAC::AcTable& table = Repo().Table();
  bool changed = false;
  for (int32_t i : ToolAC::ScopeRecords(table, state.AcScopeChoice, state.AcListMap.data(), state.AcListCount)) {
    if (table[i].showTrajectory != 0) {
      table[i].showTrajectory = 0;
      changed = true;
    }
  }
  if (!changed) return;
  Repo().HasChanged = true;
  SelectionDisplay();
}

void fmToolAC::ShowPositionFailure() { Warn(573, 891); }

void fmToolAC::TrajectoryGoto() {
  const int record = FocusedRecord();
  if (record < 1) return;
  ToolAC::AcRecord& r = Repo().Table()[record];
  if (!ToolAC::TrajectoryUsable(r)) {
    Warn(504, 685);
    return;
  }
  System::ShowStatus(10);
  Busy(true);
  const QByteArray path = QFile::encodeName(Solsys::EphemerisPath());
  double sunRa = 0, sunDec = 0, sunDistance = 0;
  float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
  // The record keeps its stored place: only the chart moves.
  const bool placed = ToolAC::Library().sun(r.trajectoryStart, path.constData(), &sunRa, &sunDec, &sunDistance) &&
                      ComputePlace(r, r.trajectoryStart, sunDistance, path, &ra, &dec, &x, &y, &magnitude);
  if (placed) {
    const auto& view = Global::ViewState;
    ToolAC::CurrentHooks().centreChart(ra, dec, view.FieldWidth, view.FieldHeight);
  }
  System::ShowStatus(1);
  Busy(false);
  if (!placed) ShowPositionFailure();
}

bool fmToolAC::OfferDisplayOptions() {
  const auto& state = ToolAC::State();
  const ToolAC::AcTable& table = Repo().Table();
  const auto listed = [&](auto wanted) {
    for (int32_t k = 0; k < state.AcListCount; ++k) {
      if (wanted(table[state.AcListMap[static_cast<size_t>(k)]])) return true;
    }
    return false;
  };
  bool result = false;
  if (Param::Int(Param::Solsys_ac) == 0 && listed([](const ToolAC::AcRecord& r) { return r.showPosition == 1; }) &&
      AskYesNo(5283, 5284, false)) {
    Param::Int(Param::Solsys_ac) = 1;
    ToolAC::CurrentHooks().setToolbarButton("ac", true);
    result = true;
  }
  if (Param::Int(Param::Solsys_paths) != 0) return result;
  if (listed([](const ToolAC::AcRecord& r) { return r.showTrajectory == 1; }) && AskYesNo(5283, 5282, false)) {
    Param::Int(Param::Solsys_paths) = 1;
    ToolAC::CurrentHooks().setToolbarButton("solsyspaths", true);
    return true;
  }
  return result;
}

// ---- command buttons ---------------------------------------------------------

void fmToolAC::Add() {
  auto& state = ToolAC::State();
  state.AcAddDialogMode = -1;
  state.AcAddDialogResult = 0;
  ToolAC::ShowAddDialog(this);
  if (state.AcAddDialogResult != -1) return;
  double elements[ToolAC::kElementCount];
  ToolAC::NewObjectElements(ToolAC::TodayJulianDay(), elements);
  Repo().Add(state.AcAddDialogAsteroid != 0, state.AcAddDialogName, state.AcAddDialogNumber, elements,
             ToolAC::kNoValue, ToolAC::kNoValue, 0, 0, 0, 3);
  Repo().HasChanged = true;
  BuildList();
}

void fmToolAC::Delete() {
  System::MessageBox box;
  box.title = Messages::Text(512);
  box.text = Messages::Text(511);
  box.icon = System::Icon::Warning;
  if (ToolAC::CurrentHooks().askYesNoCancel(box, ToolAC::Choice::No) != ToolAC::Choice::Yes) return;
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) table[i].inUse = 0;
  Repo().HasChanged = true;
  BuildList();
}

void fmToolAC::Clear() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 1;
  ToolAC::ShowScopeDialog(this);
  if (state.AcScopeDialogResult != -1) return;
  const int16_t scope = state.AcScopeChoice;
  const int questions[4] = {560, 597, 598, 599};
  if (scope >= 0 && scope <= 3 && AskYesNo(512, questions[scope], true)) {
    ToolAC::AcTable& table = Repo().Table();
    for (int32_t i : ToolAC::ScopeRecords(table, scope, state.AcListMap.data(), state.AcListCount)) {
      table[i].inUse = 0;
    }
  }
  // Whatever the answer: pending changes reach helvo.ac and the table is
  // compacted.
  Repo().Pack(ToolAC::DatabasePath());
  BuildList();
}

void fmToolAC::DisplayAll() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 2;
  ToolAC::ShowScopeDialog(this);
  // Cancelled: every flag stays as it was.
  if (state.AcScopeDialogResult != -1) return;
  ToolAC::AcTable& table = Repo().Table();
  std::vector<uint8_t> before(static_cast<size_t>(table.Count()));
  for (int32_t i = 1; i <= table.Count(); ++i) {
    before[static_cast<size_t>(i - 1)] = table[i].showPosition;
    table[i].showPosition = 0;
  }
  // Every record of the scope gets the flag anew: that alone is a change.
  bool changed = false;
  for (int32_t i : ToolAC::ScopeRecords(table, state.AcScopeChoice, state.AcListMap.data(), state.AcListCount)) {
    table[i].showPosition = 1;
    changed = true;
  }
  for (int32_t i = 1; i <= table.Count(); ++i) changed |= before[static_cast<size_t>(i - 1)] != table[i].showPosition;
  if (!changed) return;
  Repo().HasChanged = true;
  ToolAC::ComputeChartPositions();
  SelectionDisplay();
}

void fmToolAC::DisplayNone() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 3;
  ToolAC::ShowScopeDialog(this);
  if (state.AcScopeDialogResult != -1) return;
  const int16_t scope = state.AcScopeChoice;
  ToolAC::AcTable& table = Repo().Table();
  bool changed = false;
  for (int32_t i : ToolAC::ScopeRecords(table, scope, state.AcListMap.data(), state.AcListCount)) {
    ToolAC::AcRecord& r = table[i];
    if (r.showPosition == 0) continue;
    r.showPosition = 0;
    r.ra = r.dec = ToolAC::kNoValue;
    if (scope == 0) r.magnitude = ToolAC::kNoValue;
    changed = true;
  }
  if (!changed) return;
  Repo().HasChanged = true;
  SelectionDisplay();
}

void fmToolAC::Goto() {
  const int record = FocusedRecord();
  if (record < 1) return;
  ToolAC::AcRecord& r = Repo().Table()[record];
  if (r.showPosition != 1) {
    // Ticked by code with the box armed: its click computes the place.
    PositionClickArmed = true;
    static_cast<TwoStateClickBox*>(chkACDisplayPosition)->SetTicked(true);
  }
  // A place the library could not compute is no place to go to.
  if (r.ra <= ToolAC::kNoValue) return ShowPositionFailure();
  System::ShowStatus(10);
  Busy(true);
  const auto& view = Global::ViewState;
  ToolAC::CurrentHooks().centreChart(r.ra, r.dec, view.FieldWidth, view.FieldHeight);
  System::ShowStatus(1);
  Busy(false);
}

void fmToolAC::Import() {
  ToolAC::CurrentHooks().showImport(this);
  BuildList();
}

void fmToolAC::Export() {
  // The dialog opens on the kind the list shows, so that "displayed in the
  // list" means the objects the user sees.
  Param::Int(Param::Ac_mem_exp_asteroid) = ToolAC::State().AcShownKind == 1 ? 1 : 0;
  ToolAC::ShowExportDialog(this);
}

void fmToolAC::Filter() {
  const int16_t kind = ToolAC::State().AcShownKind;
  const ToolAC::FilterSettings before = ToolAC::ReadFilterSettings(kind);
  ToolAC::ShowFilterDialog(this);
  if (ToolAC::ReadFilterSettings(kind) == before) return;
  if (ToolAC::FilterMissesMagnitudes(Repo().Table(), kind)) {
    System::MessageBox box;
    box.title = Messages::Text(664);
    box.text = Messages::Text(663);
    box.icon = System::Icon::Information;
    System::Show(box);
  }
  BuildList();
}

void fmToolAC::Search() {
  ToolAC::State().AcSearchDialogResult = 0;
  ToolAC::ShowSearchDialog(this);
  if (ToolAC::State().AcSearchDialogResult == -1) SearchList();
}

void fmToolAC::Sort() {
  auto& state = ToolAC::State();
  const auto key = [&state] {
    return state.AcShownKind == 1 ? Param::Int(Param::AC_a_sort) : Param::Int(Param::Ac_c_sort);
  };
  const int16_t before = key();
  state.AcSortDialogResult = 0;
  ToolAC::ShowSortDialog(this);
  if (state.AcSortDialogResult == -1 && key() != before) BuildList();
}

void fmToolAC::Copy() {
  CopiedTrajectory.start = txtACTrajectory[0]->text();
  CopiedTrajectory.end = txtACTrajectory[1]->text();
  CopiedTrajectory.steps = txtACNbSteps->text();
  CopiedTrajectory.unit = static_cast<int16_t>(cmbACTypesStep->currentIndex());
}

void fmToolAC::Paste() {
  if (CopiedTrajectory.unit < 0) return;
  const Copied copied = CopiedTrajectory;
  txtACTrajectory[0]->setText(copied.start);
  ValidateTrajectoryDate(0);
  txtACTrajectory[1]->setText(copied.end);
  ValidateTrajectoryDate(1);
  txtACNbSteps->setText(copied.steps);
  ValidateSteps();
  cmbACTypesStep->setCurrentIndex(copied.unit);
  ValidateUnit();
}

void fmToolAC::Apply() {
  OfferDisplayOptions();
  if (Repo().HasChanged) Repo().Save(ToolAC::DatabasePath());
  SelectionDisplay();
  ToolAC::CurrentHooks().recomputeChart(-1);
  ToolAC::CurrentHooks().restartAutoRefresh();
}

void fmToolAC::Close() {
  if (OfferDisplayOptions()) ToolAC::CurrentHooks().recomputeChart(-1);
  if (Repo().HasChanged) {
    System::MessageBox box;
    box.title = Messages::Text(531);
    box.text = Messages::Text(712);
    box.icon = System::Icon::Warning;
    switch (ToolAC::CurrentHooks().askYesNoCancel(box, ToolAC::Choice::Cancel)) {
      case ToolAC::Choice::Cancel: return;
      case ToolAC::Choice::Yes:
        // A failed save (its message shown) keeps the changes pending and
        // the window open, so they can still be saved.
        if (!Repo().Save(ToolAC::DatabasePath())) return;
        break;
      case ToolAC::Choice::No: break;
    }
  }
  Repo().HasChanged = false;
  hide();
}
