// The find window's controls: its frames, lists, boxes and buttons, placed
// in twips, and what each one does.
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "objectinfo/fmFind.h"
#include "settings/Twips.h"

namespace {

// Creates the controls of the find window at fixed twip positions and ties their signals to the
// handlers. BuildLayout sizes the window and runs one builder per frame, then the quick search;
// ConnectControls must come last because it uses the pointers the builders fill in. The builders
// get their lists, boxes and buttons from small factory methods that set the object name, a font
// that is not bold and the event filter through which the dialog sees key presses first. Positions
// inside a frame are relative to that frame.
constexpr int kFindWidthTwips = 3465;
constexpr int kHeightTwips = 5595;

// Qt passes a parent's font down to its children, so a control in a bold frame would turn bold
// too. Setting the weight explicitly on a copy of the font stops that for this one widget.
void Plain(QWidget* w) {
  QFont f = w->font();
  f.setBold(false);
  w->setFont(f);
}

}  // namespace

// The frames from top to bottom, in their tab order.
void fmFind::BuildLayout() {
  setFixedSize(Twips::ToPixelsX(kFindWidthTwips), Twips::ToPixelsY(kHeightTwips));
  Twips::UseDesignFont(this);
  BuildSolarSystemFrame();
  BuildStarFrame();
  BuildConstellationFrame();
  BuildAtlasFrame();
  BuildDeepSkyFrame();
  BuildQuickSearch();
  ConnectControls();
}

// A frame's title is bold, its controls are not.
QGroupBox* fmFind::NewFrame(const char* name, int top, int height) {
  // The dialog is the parent, so Qt deletes the frame with it; controls created inside a frame go
  // the same way.
  auto* f = new QGroupBox(this);
  f->setObjectName(name);
  QFont bold = f->font();
  bold.setBold(true);
  f->setFont(bold);
  // Left edge 60 plus width 3345 leaves 60 free at the right of the 3465 wide window. Callers
  // choose the tops so that frames stay 15 apart: the first ends at 30 + 675 = 705 and the next
  // starts at 720.
  Twips::Place(f, 60, top, 3345, height);
  return f;
}

QComboBox* fmFind::NewNameList(QWidget* parentFrame, const char* name) {
  auto* c = new QComboBox(parentFrame);
  c->setObjectName(name);
  c->setEditable(true);
  // No inline completion (a typed prefix must not become a name) and no
  // typed text added to the list by Enter.
  c->setCompleter(nullptr);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(16);
  Plain(c);
  // The filter goes on both the list and its line edit because EnterPressed accepts a press from
  // either of them.
  c->installEventFilter(this);
  c->lineEdit()->installEventFilter(this);
  return c;
}

QLineEdit* fmFind::NewBox(QWidget* parentFrame, const char* name) {
  auto* b = new QLineEdit(parentFrame);
  b->setObjectName(name);
  Plain(b);
  SelectAllOnFocus(b);
  b->installEventFilter(this);
  return b;
}

QPushButton* fmFind::NewButton(QWidget* parentFrame, const char* name) {
  auto* b = new QPushButton(parentFrame);
  b->setObjectName(name);
  Plain(b);
  b->installEventFilter(this);
  return b;
}

void fmFind::BuildSolarSystemFrame() {
  frmFindSolsys = NewFrame("frmFindSolsys", 30, 675);
  cbSolsysName = NewNameList(frmFindSolsys, "cbSolsysName");
  Twips::Place(cbSolsysName, 120, 270, 2175, 330);
  cmdFindSolsys = NewButton(frmFindSolsys, "cmdFindSolsys");
  // Search buttons in the frames share this column: 2400 + 825 = 3225, which leaves 120 to the
  // frame's right edge at 3345.
  Twips::Place(cmdFindSolsys, 2400, 255, 825, 360);
}

void fmFind::BuildStarFrame() {
  frmFindStars = NewFrame("frmFindStars", 720, 1035);
  lstFindStar = new QListWidget(frmFindStars);
  lstFindStar->setObjectName("lstFindStar");
  Plain(lstFindStar);
  // Created without a factory method, so the plain font and the event filter have to be set by
  // hand; without the filter the chart keys and Escape would not be caught here.
  lstFindStar->installEventFilter(this);
  Twips::Place(lstFindStar, 120, 270, 975, 690);
  cbStarName = NewNameList(frmFindStars, "cbStarName");
  Twips::Place(cbStarName, 1200, 270, 2025, 330);
  txtStarData = NewBox(frmFindStars, "txtStarData");
  Twips::Place(txtStarData, 1200, 645, 1095, 330);
  cmdFindStar = NewButton(frmFindStars, "cmdFindStar");
  Twips::Place(cmdFindStar, 2400, 630, 825, 360);
}

void fmFind::BuildConstellationFrame() {
  frmFindConstellation = NewFrame("frmFindConstellation", 1770, 1035);
  cbConstellationName = NewNameList(frmFindConstellation, "cbConstellationName");
  Twips::Place(cbConstellationName, 120, 270, 2175, 330);
  cmdFindConstellation = NewButton(frmFindConstellation, "cmdFindConstellation");
  Twips::Place(cmdFindConstellation, 2400, 255, 825, 360);
  for (int i = 0; i < 2; ++i) {
    optConstellBF[i] = new QRadioButton(frmFindConstellation);
    optConstellBF[i]->setObjectName(QStringLiteral("optConstellBF%1").arg(i));
    Plain(optConstellBF[i]);
    optConstellBF[i]->installEventFilter(this);
    // The first button spans 120 to 960, where the second begins; that one ends at 2100, just
    // before the designation list at 2160.
    Twips::Place(optConstellBF[i], i == 0 ? 120 : 960, 660, i == 0 ? 840 : 1140, 300);
  }
  // The two buttons share a parent, so Qt keeps them exclusive and one stays chosen from here on.
  // A check set by code emits no clicked signal, so optConstellBFClick does not run through its
  // connection.
  optConstellBF[0]->setChecked(true);
  cbConstellationBayerFlams = NewNameList(frmFindConstellation, "cbConstellationBayerFlams");
  Twips::Place(cbConstellationBayerFlams, 2160, 645, 1065, 330);
}

void fmFind::BuildAtlasFrame() {
  frmFindTavloAtlas = NewFrame("frmFindTavloAtlas", 2820, 1035);
  cbTavloName = NewNameList(frmFindTavloAtlas, "cbTavloName");
  Twips::Place(cbTavloName, 120, 270, 3105, 330);
  txtTavloNumber = NewBox(frmFindTavloAtlas, "txtTavloNumber");
  Twips::Place(txtTavloNumber, 120, 645, 975, 330);
  cbFindTavlopredef = NewNameList(frmFindTavloAtlas, "cbFindTavlopredef");
  // Number box and list stand side by side, 120 to 1095 and 1170 to 2295; Enter in cbTavloName
  // goes to whichever is enabled.
  Twips::Place(cbFindTavlopredef, 1170, 645, 1125, 330);
  cmdFindTavloatlas = NewButton(frmFindTavloAtlas, "cmdFindTavloatlas");
  Twips::Place(cmdFindTavloatlas, 2400, 630, 825, 360);
}

void fmFind::BuildDeepSkyFrame() {
  frmFindDeepSky = NewFrame("frmFindDeepSky", 3870, 675);
  cbDeepSkyName = NewNameList(frmFindDeepSky, "cbDeepSkyName");
  Twips::Place(cbDeepSkyName, 120, 270, 1095, 330);
  txtDeepSkyNumber = NewBox(frmFindDeepSky, "txtDeepSkyNumber");
  Twips::Place(txtDeepSkyNumber, 1275, 270, 1020, 330);
  cmdFindDeepSky = NewButton(frmFindDeepSky, "cmdFindDeepSky");
  Twips::Place(cmdFindDeepSky, 2400, 255, 825, 360);
}

// The quick search line and the Close button below the frames.
void fmFind::BuildQuickSearch() {
  // These controls are children of the window itself, so their positions count from its top; 4590
  // lies below the last frame, which ends at 3870 + 675 = 4545.
  lblQuickSearch = new QLabel(this);
  lblQuickSearch->setObjectName("lblQuickSearch");
  Twips::Place(lblQuickSearch, 120, 4590, 2200, 255);
  txtQuickSearch = NewBox(this, "txtQuickSearch");
  Twips::Place(txtQuickSearch, 120, 4860, 2295, 330);
  cmdFindQuickSearch = NewButton(this, "cmdFindQuickSearch");
  Twips::Place(cmdFindQuickSearch, 2460, 4845, 825, 360);
  cmdFindClose = NewButton(this, "cmdFindClose");
  Twips::Place(cmdFindClose, 2460, 5190, 825, 345);
}

void fmFind::ConnectControls() {
  connect(cmdFindSolsys, &QPushButton::clicked, this, &fmFind::cmdFindSolsysClick);
  connect(cmdFindStar, &QPushButton::clicked, this, &fmFind::cmdFindStarClick);
  connect(cmdFindConstellation, &QPushButton::clicked, this, &fmFind::cmdFindConstellationClick);
  connect(cmdFindTavloatlas, &QPushButton::clicked, this, &fmFind::cmdFindTavloatlasClick);
  connect(cmdFindDeepSky, &QPushButton::clicked, this, &fmFind::cmdFindDeepSkyClick);
  connect(cmdFindQuickSearch, &QPushButton::clicked, this, [this] {
    // A click has put the focus on the button; it returns to the text box before the search runs,
    // where it also is when Enter starts the search.
    txtQuickSearch->setFocus(Qt::OtherFocusReason);
    QuickSearch();
  });
  connect(cmdFindClose, &QPushButton::clicked, this, &fmFind::cmdFindCloseClick);
  // This signal also fires when code changes the row, so a program-side selection has to block it
  // or the handler would run twice.
  connect(lstFindStar, &QListWidget::currentRowChanged, this, [this] { lstFindStarClick(); });
  // Unlike a change of index, activated comes only from a choice by the user, even of the entry
  // already shown.
  connect(cbStarName, &QComboBox::activated, this, [this] { cbStarNameClick(); });
  // Emitted for typing and for setText alike, so text set by code needs the signals blocked as
  // well.
  connect(txtStarData, &QLineEdit::textChanged, this, [this] { txtStarDataChange(); });
  connect(cbConstellationName, &QComboBox::activated, this, [this] { cbConstellationNameClick(); });
  for (int i = 0; i < 2; ++i) {
    // The button's index is captured by value, 0 or 1, and passed on as the item.
    connect(optConstellBF[i], &QRadioButton::clicked, this, [this, i] { optConstellBFClick(i); });
  }
  connect(cbConstellationBayerFlams, &QComboBox::activated, this, [this] { cbConstellationBayerFlamsClick(); });
  connect(cbTavloName, &QComboBox::activated, this, [this] { cbTavloNameClick(); });
  connect(txtTavloNumber, &QLineEdit::textChanged, this, [this] { txtTavloNumberChange(); });
}
