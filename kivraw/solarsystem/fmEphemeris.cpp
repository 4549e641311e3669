/*
 * Runs the window that tabulates positions of the Sun, the Moon, the planets and a chosen asteroid
 * and comet over a range of dates. LoadSettings fills the controls from the stored settings;
 * cmdApplyClick packs them into a request, adds a context of site and ephemeris data, has the
 * table computed and passes the result to WriteResult. Saving and printing read the filled grid
 * back through GridRows instead of computing again. eventFilter checks typed values as the focus
 * moves between controls, with textBeforeEdit_ as their shared fallback. The exit button only
 * hides the window; closing it stores the settings and deletes it.
 */
#include "solarsystem/fmEphemeris.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>
#include <cmath>

#include "asteroids/ToolAC.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/paths/Folders.h"
#include "printing/Print.h"
#include "settings/DialogGuards.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "solarsystem/Ephemeris.h"
#include "solarsystem/EphemerisWindowLogic.h"

namespace {

using namespace EphemerisWindowLogic;

constexpr int16_t kEphemerisWarning = 0;
// Sizes in twips, turned into pixels where they are used; kGridWidth is also the base of the
// column widths in InitGrid.
constexpr int kClientWidth = 9690, kClientHeight = 7425;
constexpr int kGridWidth = 9495;
// Grid rows count the title row, which QTableWidget keeps apart as its header: 50 here becomes
// setRowCount(49).
constexpr int kLoadedGridRows = 50;
// The limit given to ListAcRecords for the asteroid list and for the comet list; FillAcList warns
// when a listing overflows it.
constexpr int kMaxListItems = 2000;

using Messages::Text;

// The parent owns the new control. The object name matters at run time: SetToolTips finds controls
// by it, and a name it cannot find is skipped without notice, leaving that control with no tip.
template <typename T>
T* MakeControl(QWidget* parent, const QString& name) {
  T* w = new T(parent);
  w->setObjectName(name);
  return w;
}

// The pictures of the picture buttons, drawn here.
QIcon SunMoonIcon() {
  QPixmap p(20, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QColor(160, 120, 0));
  g.setBrush(QColor(255, 220, 0));
  g.drawEllipse(1, 2, 11, 11);
  g.setPen(QColor(90, 90, 90));
  g.setBrush(QColor(200, 200, 200));
  // Drawn second so that the grey disc, from x = 10, lies over the edge of the yellow one, which
  // reaches x = 12.
  g.drawEllipse(10, 4, 8, 8);
  return QIcon(p);
}

QIcon CalendarIcon() {
  QPixmap p(11, 13);
  p.fill(Qt::white);
  QPainter g(&p);
  g.fillRect(0, 0, 11, 3, QColor(128, 0, 0));
  g.setPen(QColor(64, 64, 64));
  // With a one-pixel pen the outline is one pixel wider and higher than the numbers given, so 10 x
  // 12 frames the full 11 x 13 picture.
  g.drawRect(0, 0, 10, 12);
  // Nine dots for the days: x = 2, 5, 8 on each of the rows y = 5, 8, 11.
  for (int y = 5; y < 12; y += 3)
    for (int x = 2; x < 10; x += 3) g.drawPoint(x, y);
  return QIcon(p);
}

QPushButton* PictureButton(QWidget* parent, const QString& name, const QIcon& icon) {
  QPushButton* b = MakeControl<QPushButton>(parent, name);
  b->setIcon(icon);
  // Push buttons in a QDialog are auto-default; without this, Enter typed in a text box could
  // click one of them.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The order counts: the controls must exist before LoadSettings writes into them, and the
// night-vision signal is connected last because its slot reads the grid. The window is announced
// as loaded here, and either QueryUnload or the destructor takes that back, once.
fmEphemeris::fmEphemeris(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("fmEphemeris"));
  DialogGuards::Install(this, 20);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  Global::ToolWindowLoaded(Global::ToolWindow::Ephemeris, this);
  setWindowTitle(Text(822));
  // The narrow sans serif of the design's sizes.
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  if (QWidget* top = QApplication::activeWindow()) setWindowIcon(top->windowIcon());
  setFixedSize(Twips::ToPixelsX(kClientWidth), Twips::ToPixelsY(kClientHeight));
  BuildControls();
  LoadSettings();
  connect(&NightVision::SwitchNotifier(), &NightVision::Switches::Switched, this, &fmEphemeris::ColourHeaderRows);
}

// Covers a window destroyed without QueryUnload having run: the program is still told that it is
// gone, but no settings are stored.
fmEphemeris::~fmEphemeris() {
  if (!unloaded_) Global::ToolWindowUnloaded(Global::ToolWindow::Ephemeris);
}

// The controls, group by group in their tab order.
void fmEphemeris::BuildControls() {
  // Qt's default tab order is the order of creation, so moving these calls changes how Tab
  // travels. The event filters below also need the lists that BuildBodyChoice makes.
  BuildBodyChoice();
  BuildRangeControls();
  BuildCommandButtons();
  // The filter lets eventFilter see the focus leave a list, which is when ValidateAcList stores
  // its choice.
  cmbAsteroid_->installEventFilter(this);
  cmbComet_->installEventFilter(this);
  // A typed text stands in the box without becoming an item.
  for (QComboBox* list : {cmbAsteroid_, cmbComet_, cmbEphTypesStep_}) list->setInsertPolicy(QComboBox::NoInsert);
  BuildOptionFrames();
  QPushButton* exit = MakeControl<QPushButton>(this, QStringLiteral("cmdExit"));
  exit->setText(Text(859));
  exit->setAutoDefault(false);
  Twips::Place(exit, 8760, 1980, 855, 375);
  connect(exit, &QPushButton::clicked, this, &fmEphemeris::cmdExitClick);
  BuildGrid();
}

// The body buttons and boxes, with the asteroid and comet lists.
void fmEphemeris::BuildBodyChoice() {
  QPushButton* cmdNone = MakeControl<QPushButton>(this, QStringLiteral("cmdNone"));
  cmdNone->setText(Text(506));
  cmdNone->setAutoDefault(false);
  Twips::Place(cmdNone, 120, 120, 855, 435);
  QPushButton* cmdAll = MakeControl<QPushButton>(this, QStringLiteral("cmdAll"));
  cmdAll->setText(Text(505));
  cmdAll->setAutoDefault(false);
  Twips::Place(cmdAll, 120, 600, 855, 435);
  QPushButton* cmdSunMoon = PictureButton(this, QStringLiteral("cmdSunMoon"), SunMoonIcon());
  Twips::Place(cmdSunMoon, 1200, 120, 855, 435);
  connect(cmdNone, &QPushButton::clicked, this, &fmEphemeris::cmdNoneClick);
  connect(cmdAll, &QPushButton::clicked, this, &fmEphemeris::cmdAllClick);
  connect(cmdSunMoon, &QPushButton::clicked, this, &fmEphemeris::cmdSunMoonClick);

  QGroupBox* fraAC = MakeControl<QGroupBox>(this, QStringLiteral("fraAC"));
  fraAC->setTitle(Text(860));
  Twips::Place(fraAC, 120, 1140, 9495, 675);

  // Body boxes: Sun and Moon under the Sun-and-Moon button, the planets in two columns.
  const int bodyPlaces[10][2] = {{1200, 600}, {2400, 120}, {2400, 360}, {2400, 600}, {2400, 840},
                                 {3600, 120}, {3600, 360}, {3600, 600}, {3600, 840}, {1200, 840}};
  // Boxes 0 to 9 are the bodies, placed on the window itself; 10 is the asteroid and 11 the comet,
  // placed relative to fraAC. The body names are consecutive messages, from 385 for the Sun (0) to
  // 394 for the Moon (9).
  for (int i = 0; i < 12; ++i) {
    QWidget* parent = i < 10 ? static_cast<QWidget*>(this) : fraAC;
    QCheckBox* c = MakeControl<QCheckBox>(parent, QStringLiteral("chkObject(%1)").arg(i));
    chkObject_[static_cast<size_t>(i)] = c;
    if (i < 10) {
      c->setText(Text(385 + i));
      Twips::Place(c, bodyPlaces[i][0], bodyPlaces[i][1], 975, 255);
    } else {
      c->setText(Text(i == 10 ? 861 : 862));
      c->setLayoutDirection(Qt::RightToLeft);  // text left of the box
      if (i == 10)
        Twips::Place(c, 240, 270, 1095, 255);
      else
        Twips::Place(c, 4920, 270, 975, 255);
    }
    // Connected before the two lists below exist, which holds only because no box is toggled until
    // LoadSettings runs. FillAcList uses the lists without a null check.
    connect(c, &QCheckBox::toggled, this, [this, i](bool) { ObjectToggled(i); });
  }
  // Editable, so the text shown may match no entry; users of the list go through ChosenPosition
  // and must handle a negative position.
  cmbAsteroid_ = MakeControl<QComboBox>(fraAC, QStringLiteral("cmbAsteroid"));
  cmbAsteroid_->setEditable(true);
  Twips::Place(cmbAsteroid_, 1440, 240, 3135, 315);
  cmbComet_ = MakeControl<QComboBox>(fraAC, QStringLiteral("cmbComet"));
  cmbComet_->setEditable(true);
  Twips::Place(cmbComet_, 6000, 240, 3135, 315);
}

// The range's two dates (each with its calendar and its now button), the
// month button and the steps.
void fmEphemeris::BuildRangeControls() {
  // Index 0 is the start of the range and 1 its end. The same index links the date line, the box,
  // the calendar and the now button, and is captured by the handlers.
  for (int i = 0; i < 2; ++i) {
    QLabel* line = MakeControl<QLabel>(this, QStringLiteral("lblEphRange(%1)").arg(i));
    line->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    Twips::Place(line, i == 0 ? 5280 : 7440, 120, 1815, 255);
    lblEphRange_[static_cast<size_t>(i)] = line;
    QLineEdit* box = MakeControl<QLineEdit>(this, QStringLiteral("txtEphRange(%1)").arg(i));
    Twips::Place(box, i == 0 ? 5280 : 7440, 360, 1215, 285);
    // The filter remembers the text when the box gains the focus and validates it when the focus
    // moves on.
    box->installEventFilter(this);
    txtEphRange_[static_cast<size_t>(i)] = box;
    QToolButton* cal = MakeControl<QToolButton>(this, QStringLiteral("imgEphRange(%1)").arg(i));
    cal->setIcon(CalendarIcon());
    cal->setAutoRaise(true);
    cal->setFocusPolicy(Qt::NoFocus);  // a picture: clicking it moves no focus
    Twips::Place(cal, i == 0 ? 6540 : 8700, 420, 165, 195);
    imgEphRange_[static_cast<size_t>(i)] = cal;
    connect(cal, &QToolButton::clicked, this, [this, i] { imgEphRangeClick(i); });
    QPushButton* now = MakeControl<QPushButton>(this, QStringLiteral("cmdEphCurrentDate(%1)").arg(i));
    now->setText(QStringLiteral("!"));
    now->setAutoDefault(false);
    Twips::Place(now, i == 0 ? 6780 : 8940, 360, 315, 315);
    connect(now, &QPushButton::clicked, this, [this, i] { cmdEphCurrentDateClick(i); });
  }
  // Message number, left, top and width in twips, and alignment of the captions beside the boxes.
  const struct {
    int message, left, top, width;
    Qt::Alignment align;
  } labels[3] = {{508, 4680, 390, 495, Qt::AlignRight}, {509, 7080, 390, 375, Qt::AlignHCenter},
                 {510, 4680, 780, 495, Qt::AlignRight}};
  for (int i = 0; i < 3; ++i) {
    QLabel* l = MakeControl<QLabel>(this, QStringLiteral("lblEphRangeSettings(%1)").arg(i));
    l->setText(Text(labels[i].message));
    l->setAlignment(labels[i].align | Qt::AlignTop);
    Twips::Place(l, labels[i].left, labels[i].top, labels[i].width, 255);
  }
  QPushButton* month = MakeControl<QPushButton>(this, QStringLiteral("cmdEphCurrentMonth"));
  month->setText(QStringLiteral("!!"));
  month->setAutoDefault(false);
  Twips::Place(month, 9300, 360, 315, 315);
  connect(month, &QPushButton::clicked, this, &fmEphemeris::cmdEphCurrentMonthClick);

  txtEphNbSteps_ = MakeControl<QLineEdit>(this, QStringLiteral("txtEphNbSteps"));
  Twips::Place(txtEphNbSteps_, 5280, 780, 615, 285);
  txtEphNbSteps_->installEventFilter(this);
  // Has no event filter, unlike the boxes around it: what is typed here is read only when a table
  // is requested or the window closes.
  cmbEphTypesStep_ = MakeControl<QComboBox>(this, QStringLiteral("cmbEphTypesStep"));
  cmbEphTypesStep_->setEditable(true);
  Twips::Place(cmbEphTypesStep_, 6000, 780, 1095, 315);
}

void fmEphemeris::BuildCommandButtons() {
  QStyle* st = style();
  QPushButton* apply = PictureButton(this, QStringLiteral("cmdApply"), st->standardIcon(QStyle::SP_MediaPlay));
  QPushButton* clear = PictureButton(this, QStringLiteral("cmdClear"), st->standardIcon(QStyle::SP_DialogResetButton));
  // Kept as members because their enabled state follows the grid: off until a table is finished,
  // and off again after a clear.
  cmdSave_ = PictureButton(this, QStringLiteral("cmdSave"), st->standardIcon(QStyle::SP_DialogSaveButton));
  cmdPrint_ = PictureButton(this, QStringLiteral("cmdPrint"), st->standardIcon(QStyle::SP_FileDialogDetailedView));
  Twips::Place(apply, 7320, 780, 315, 315);
  Twips::Place(clear, 7680, 780, 315, 315);
  Twips::Place(cmdSave_, 8040, 780, 315, 315);
  Twips::Place(cmdPrint_, 8400, 780, 315, 315);
  connect(apply, &QPushButton::clicked, this, &fmEphemeris::cmdApplyClick);
  connect(clear, &QPushButton::clicked, this, &fmEphemeris::cmdClearClick);
  connect(cmdSave_, &QPushButton::clicked, this, &fmEphemeris::cmdSaveClick);
  connect(cmdPrint_, &QPushButton::clicked, this, &fmEphemeris::cmdPrintClick);
  QPushButton* reset = MakeControl<QPushButton>(this, QStringLiteral("cmdEphRangeReset"));
  reset->setText(QStringLiteral("0"));
  reset->setAutoDefault(false);
  Twips::Place(reset, 8940, 780, 315, 315);
  connect(reset, &QPushButton::clicked, this, &fmEphemeris::cmdEphRangeResetClick);
}

// The equinox, positions, decimals and time frames.
void fmEphemeris::BuildOptionFrames() {
  // The frames share one row, so only name, title, left edge and width vary.
  auto frame = [this](const char* name, int message, int left, int width) {
    QGroupBox* g = MakeControl<QGroupBox>(this, QString::fromLatin1(name));
    g->setTitle(Text(message));
    Twips::Place(g, left, 1860, width, 615);
    return g;
  };
  // Radio buttons with the same parent exclude one another, so making each option a child of its
  // frame is what keeps the four choices independent.
  auto option = [](QGroupBox* g, const QString& name, const QString& text, int left, int width) {
    QRadioButton* o = MakeControl<QRadioButton>(g, name);
    o->setText(text);
    Twips::Place(o, left, 240, width, 255);
    return o;
  };
  QGroupBox* fraEquinox = frame("fraEquinox", 832, 120, 2055);
  optEquinox_[0] = option(fraEquinox, QStringLiteral("optEquinox(0)"), Text(833), 120, 735);
  optEquinox_[1] = option(fraEquinox, QStringLiteral("optEquinox(1)"), Text(834), 840, 1095);
  QGroupBox* fraPositions = frame("fraPositions", 835, 2280, 3135);
  optPositions_[0] = option(fraPositions, QStringLiteral("optPositions(0)"), Text(836), 120, 1335);
  optPositions_[1] = option(fraPositions, QStringLiteral("optPositions(1)"), Text(837), 1560, 1455);
  QGroupBox* fraDecimals = frame("fraDecimals", 848, 5520, 1695);
  // The position is not the number of decimals: option 0 stands for two decimals, option 1 for one
  // and option 2 for none. The stored setting and the request carry the position.
  const char* decimalTexts[3] = {"2", "1", "0"};
  for (int i = 0; i < 3; ++i)
    optDecimals_[static_cast<size_t>(i)] = option(fraDecimals, QStringLiteral("optDecimals(%1)").arg(i),
                                                  QString::fromLatin1(decimalTexts[i]), 120 + 480 * i, 495);
  QGroupBox* fraTime = frame("fraTime", 5192, 7320, 1335);
  optTime_[0] = option(fraTime, QStringLiteral("optTime(0)"), Text(5193), 120, 555);
  optTime_[1] = option(fraTime, QStringLiteral("optTime(1)"), QStringLiteral("Loc"), 660, 615);
}

void fmEphemeris::BuildGrid() {
  fgEphem_ = MakeControl<QTableWidget>(this, QStringLiteral("fgEphem"));
  fgEphem_->setColumnCount(EphemerisTable::kColumns);
  fgEphem_->verticalHeader()->hide();
  // The grid is a display: no cell can be edited or selected, and what is saved or printed is read
  // from its items.
  fgEphem_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fgEphem_->setSelectionMode(QAbstractItemView::NoSelection);
  fgEphem_->setTextElideMode(Qt::ElideNone);
  fgEphem_->setWordWrap(false);
  // The user cannot drag the columns; InitGrid sets their widths.
  fgEphem_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  fgEphem_->verticalHeader()->setDefaultSectionSize(Twips::ToPixelsY(240));
  Twips::Place(fgEphem_, 120, 2520, kGridWidth, 4815);}

// Each stored value is checked or given a fallback here, since the settings may hold anything. The
// steps depend on one another: the units are added before one is selected, and the time option is
// set before InitGrid reads it for the first title.
void fmEphemeris::LoadSettings() {
  // Seven messages, 532 to 538, give the unit positions 0 to 6; the position is what gets stored.
  for (int n = 532; n <= 538; ++n) cmbEphTypesStep_->addItem(Text(n));
  move(Twips::ToPixelsX(Param::Sng(Param::Ephem_left)),
       Twips::ToPixelsY(Param::Sng(Param::Ephem_top)));
  const std::array<bool, 10> ticks = SelectFlags(Param::Txt(Param::Ephem_select));
  for (int i = 0; i < 10; ++i) chkObject_[static_cast<size_t>(i)]->setChecked(ticks[static_cast<size_t>(i)]);
  const double stored[2] = {Param::Dbl(Param::Ephem_date_from), Param::Dbl(Param::Ephem_date_to)};
  for (int i = 0; i < 2; ++i) {
    // Only a positive Julian day is shown. QueryUnload stores -1 for a box without a number, so
    // such a box comes back empty. Fifteen significant digits keep the fraction of a day: a
    // seven-digit day number leaves eight decimals.
    txtEphRange_[static_cast<size_t>(i)]->setText(stored[i] > 0 ? NumberLocale().toString(stored[i], 'g', 15) : QString());
    // Makes the loaded text its own fallback for ValidateRange, which is called here mainly to
    // fill the date line.
    textBeforeEdit_ = txtEphRange_[static_cast<size_t>(i)]->text();
    ValidateRange(i);
  }
  txtEphNbSteps_->setText(QString::number(Param::Int(Param::Ephem_date_steps)));
  const int unit = Param::Int(Param::Ephem_date_unit);
  // A unit outside 0 to 6 falls back to entry 3, the one the month and reset buttons also select.
  // That includes a negative position stored for a typed text that matched no entry.
  cmbEphTypesStep_->setCurrentIndex(unit < 0 || unit > 6 ? 3 : unit);
  // In each of these pairs 0 selects the first option and any other value the second, so one
  // option is always chosen.
  optEquinox_[Param::Int(Param::Ephem_equinox) != 0 ? 1 : 0]->setChecked(true);
  optPositions_[Param::Int(Param::Ephem_positions) != 0 ? 1 : 0]->setChecked(true);
  optTime_[Param::Int(Param::Ephem_time) != 0 ? 1 : 0]->setChecked(true);
  const int decimals = Param::Int(Param::Ephem_decimals);
  // A value outside 0 to 2 leaves all three options unchosen. It still goes into tableDecimals_,
  // which BuildRequest uses while no option is chosen.
  if (decimals >= 0 && decimals <= 2) optDecimals_[static_cast<size_t>(decimals)]->setChecked(true);
  tableDecimals_ = static_cast<int16_t>(decimals);
  fgEphem_->setRowCount(kLoadedGridRows - 1);
  InitGrid();
  // The grid is empty, so there is nothing to save or print yet.
  cmdSave_->setEnabled(false);
  cmdPrint_->setEnabled(false);
  const int16_t flags[2] = {Param::Int(Param::Ephem_asteroid), Param::Int(Param::Ephem_comet)};
  // Ticking a box fires its toggled signal, and FillAcList then fills and enables the list. A box
  // that was already clear sends no signal when cleared again, so its list has to be disabled
  // here.
  for (int k = 0; k < 2; ++k) {
    QCheckBox* box = chkObject_[static_cast<size_t>(10 + k)];
    QComboBox* list = k == 0 ? cmbAsteroid_ : cmbComet_;
    if (flags[k] < 0 || flags[k] > 1) {
      box->setChecked(false);
      list->setEnabled(false);
    } else {
      box->setChecked(flags[k] == 1);
      if (flags[k] == 0) list->setEnabled(false);
    }
  }
  // The lists have just been filled from the current records, so older change marks are dropped;
  // otherwise Activate could fill them a second time.
  ToolAC::State().AcListChanged = {};
}

// Must run again after each clear or new table, because the first title depends on the time option
// chosen at that moment: message 838 for the first option, 5194 for the second.
void fmEphemeris::InitGrid() {
  const int titles[9] = {optTime_[0]->isChecked() ? 838 : 5194, 839, 840, 841, 842, 843, 844, 845, 846};
  // Fractions of the grid's width, in column order. They add up to 0.975, so the columns together
  // stay a little narrower than the grid.
  const double widths[9] = {0.183, 0.12, 0.12, 0.07, 0.07, 0.07, 0.114, 0.114, 0.114};
  QFont bold = fgEphem_->font();
  bold.setBold(true);
  for (int c = 0; c < 9; ++c) {
    auto* item = new QTableWidgetItem(Text(titles[c]));
    item->setFont(bold);
    item->setTextAlignment(Qt::AlignCenter);
    fgEphem_->setHorizontalHeaderItem(c, item);
    fgEphem_->setColumnWidth(c, Twips::ToPixelsX(ColumnWidthTwips(kGridWidth, widths[c])));
  }
  // Row -1 is no valid cell, so this leaves the grid without a current one.
  fgEphem_->setCurrentCell(-1, 8);
}

// Refreshes the date line from whatever the box holds, without checking it; a text that may be no
// number goes through ValidateRange first.
void fmEphemeris::ShowRangeDate(int index) {
  const QString text = txtEphRange_[static_cast<size_t>(index)]->text();
  lblEphRange_[static_cast<size_t>(index)]->setText(
      text.trimmed().isEmpty() ? QString() : DateLineText(Util::TextToDouble(text)));
}

void fmEphemeris::ValidateRange(int index) {
  QLineEdit* box = txtEphRange_[static_cast<size_t>(index)];
  // An empty box is valid and blanks the date line. On a refused text the line is left alone,
  // since it still belongs to the text put back below.
  if (box->text().isEmpty() || Util::IsDoubleText(box->text())) {
    ShowRangeDate(index);
    return;
  }
  System::Show({Text(514), Text(539), System::Icon::Warning, System::Buttons::Ok});
  box->setText(textBeforeEdit_);
}

// Shares textBeforeEdit_ with the range boxes. One variable is enough because only one box has the
// focus at a time and eventFilter refills it whenever a box gains it.
void fmEphemeris::ValidateSteps() {
  if (IsStepCountText(txtEphNbSteps_->text())) return;
  System::Show({Text(514), Text(540), System::Icon::Warning, System::Buttons::Ok});
  txtEphNbSteps_->setText(textBeforeEdit_);
}

// Stores the position in the list, not the record number, and 0 when the text matches no entry.
// QueryUnload does not save this choice, so it is stored only here, as the focus leaves the list.
void fmEphemeris::ValidateAcList(int which) {
  QComboBox* list = which == 0 ? cmbAsteroid_ : cmbComet_;
  const int position = ChosenPosition(list);
  Param::Int(which == 0 ? Param::Ephem_asteroid_index : Param::Ephem_comet_index) =
      static_cast<int16_t>(position < 0 ? 0 : position);
}

bool fmEphemeris::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    // Only the text boxes have a text to fall back on; the two lists pass through the same filter
    // but are not line edits.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      textBeforeEdit_ = box->text();
      // Queued because a mouse click that gives the focus goes on to place the cursor, which would
      // undo a selection made at once.
      QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
  } else if (e->type() == QEvent::FocusOut) {
    // Validation runs only when the focus goes to another control of this
    // window, before that control acts; never while the window hides.
    QWidget* next = QApplication::focusWidget();
    // Qt has already switched its focus widget when FocusOut arrives, so `next` is the control
    // that gains the focus. It is null when the focus leaves the program, and isAncestorOf is
    // false for a control of another window, such as a message box.
    if (isVisible() && next && next != watched && isAncestorOf(next)) {
      if (watched == txtEphRange_[0]) ValidateRange(0);
      else if (watched == txtEphRange_[1]) ValidateRange(1);
      else if (watched == txtEphNbSteps_) ValidateSteps();
      else if (watched == cmbAsteroid_) ValidateAcList(0);
      else if (watched == cmbComet_) ValidateAcList(1);
    }
  }
  // The event is passed on in every case: the filter watches and never swallows.
  return QDialog::eventFilter(watched, e);
}

void fmEphemeris::ObjectToggled(int index) {
  if (index == 10 || index == 11) FillAcList(index - 10);
}

// Rebuilds one list to match its box. The list and its map are cleared and filled together,
// because BuildRequest uses a position in the list as an index into the map to find the record.
void fmEphemeris::FillAcList(int which) {
  QCheckBox* box = chkObject_[static_cast<size_t>(10 + which)];
  QComboBox* list = which == 0 ? cmbAsteroid_ : cmbComet_;
  std::vector<int32_t>& map = which == 0 ? asteroidChoiceMap_ : cometChoiceMap_;
  list->clear();
  map.clear();
  if (!box->isChecked()) {
    list->setEnabled(false);
    return;
  }
  list->setEnabled(true);
  // The second argument picks asteroids (true) or comets (false).
  const AcListing listing = ListAcRecords(ToolAC::LibraryRecords(), which == 0, Param::Int(Param::Ac_display_num) == 1,
                                          kMaxListItems);
  // Only a warning: the entries that were returned are still shown below.
  if (listing.overflow) System::ShowMessage(which == 0 ? 863 : 864, kEphemerisWarning);
  map = listing.recordIndices;
  list->addItems(listing.texts);
  if (list->count() > 0) {
    const int stored = Param::Int(which == 0 ? Param::Ephem_asteroid_index : Param::Ephem_comet_index);
    // The stored position may come from a longer listing, so the count is passed along to judge
    // it.
    list->setCurrentIndex(StoredListChoice(stored, list->count()));
    // With no entry selected, the edit line could still show a text that belongs to no choice.
    if (list->currentIndex() < 0) list->setEditText(QString());
  }
}

void fmEphemeris::SetToolTips(bool on) {
  // A button that shows only a picture is named, for a screen reader, by its
  // tool tip's text, tool tips shown or not.
  auto tip = [&](const QString& name, int message) {
    QWidget* w = findChild<QWidget*>(name);
    if (!w) return;
    // Runs with tips on or off, which is why the calls below are made in both cases. Buttons with
    // a caption are left alone, as the caption already names them.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->icon().isNull()) b->setAccessibleName(Text(message));
    if (on) w->setToolTip(Text(message));
  };
  // Tips from an earlier call stay on the widgets until removed, so switching them off means
  // clearing them.
  if (!on) {
    for (QWidget* w : findChildren<QWidget*>()) {
      if (qobject_cast<QComboBox*>(w) || qobject_cast<QTableWidget*>(w) || w->parent() == fgEphem_) continue;
      if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)) w->setToolTip(QString());
    }
  }
  tip(QStringLiteral("cmdNone"), 1339);
  tip(QStringLiteral("cmdAll"), 1340);
  tip(QStringLiteral("cmdSunMoon"), 1341);
  // Consecutive messages: box 0 takes 1342 and box 11 takes 1353, just before the first number of
  // the table below.
  for (int i = 0; i < 12; ++i) tip(QStringLiteral("chkObject(%1)").arg(i), 1342 + i);
  const struct {
    const char* name;
    int message;
  } tips[] = {{"txtEphRange(0)", 1354},    {"txtEphRange(1)", 1355},       {"imgEphRange(0)", 1356},
              {"imgEphRange(1)", 1357},    {"cmdEphCurrentDate(0)", 1358}, {"cmdEphCurrentDate(1)", 1359},
              {"txtEphNbSteps", 1360},     {"cmbEphTypesStep", 1361},      {"cmdEphCurrentMonth", 1362},
              {"cmdApply", 1363},          {"cmdClear", 1364},             {"cmdSave", 1365},
              {"cmdPrint", 1366},          {"cmdEphRangeReset", 1367},     {"cmbAsteroid", 1368},
              {"cmbComet", 1369},          {"optEquinox(0)", 1370},        {"optEquinox(1)", 1371},
              {"optPositions(0)", 1372},   {"optPositions(1)", 1373},      {"optDecimals(0)", 1374},
              {"optDecimals(1)", 1375},    {"optDecimals(2)", 1376},       {"cmdExit", 1377},
              {"fgEphem", 1378},           {"optTime(0)", 1542},           {"optTime(1)", 1543}};
  for (const auto& t : tips) tip(QString::fromLatin1(t.name), t.message);
}

// Brings the window up to date with what may have changed while another window was in use: the
// tool tip setting and the asteroid and comet records.
void fmEphemeris::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  // A mark of -1 means the records changed. setChecked with an unchanged value sends no signal, so
  // the box is cleared and ticked again to make FillAcList run. A clear box needs nothing, as its
  // list is filled when it is ticked.
  if (ToolAC::State().AcListChanged[0] == -1 && chkObject_[10]->isChecked()) {
    chkObject_[10]->setChecked(false);
    chkObject_[10]->setChecked(true);
  }
  if (ToolAC::State().AcListChanged[1] == -1 && chkObject_[11]->isChecked()) {
    chkObject_[11]->setChecked(false);
    chkObject_[11]->setChecked(true);
  }
}

bool fmEphemeris::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && DialogGuards::ComesFromOwnWindow(this)) Activate();
  return QDialog::event(e);
}

void fmEphemeris::keyPressEvent(QKeyEvent* e) {
  // Handled here so that Escape acts like the exit button and hides the window; QDialog's own
  // handling would reject the dialog instead.
  if (e->key() == Qt::Key_Escape) {
    cmdExitClick();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The settings are read from the controls here, while they still exist; WA_DeleteOnClose has the
// window deleted after an accepted close.
void fmEphemeris::closeEvent(QCloseEvent* e) {
  QueryUnload();
  e->accept();
  QDialog::closeEvent(e);
}

// Stores the window's state and reports it unloaded, at most once: unloaded_ stops a second call
// and also tells the destructor that the report has been made.
void fmEphemeris::QueryUnload() {
  if (unloaded_) return;
  unloaded_ = true;
  Global::ToolWindowUnloaded(Global::ToolWindow::Ephemeris);
  Param::Sng(Param::Ephem_left) = Twips::FromPixelsX(x());
  Param::Sng(Param::Ephem_top) = Twips::FromPixelsY(y());
  std::array<bool, 10> ticks{};
  for (int i = 0; i < 10; ++i) ticks[static_cast<size_t>(i)] = chkObject_[static_cast<size_t>(i)]->isChecked();
  Param::Txt(Param::Ephem_select) = SelectText(ticks);
  for (int i = 0; i < 2; ++i) {
    const QString text = txtEphRange_[static_cast<size_t>(i)]->text();
    // -1 marks a box without a number; LoadSettings shows no value that is not above 0, so the box
    // returns empty.
    Param::Dbl(i == 0 ? Param::Ephem_date_from : Param::Ephem_date_to) =
        Util::IsDoubleText(text) ? Util::TextToDouble(text) : -1;
  }
  Param::Int(Param::Ephem_date_steps) = StoredStepCount(txtEphNbSteps_->text());
  Param::Int(Param::Ephem_date_unit) = static_cast<int16_t>(ChosenPosition(cmbEphTypesStep_));
  Param::Int(Param::Ephem_equinox) = optEquinox_[0]->isChecked() ? 0 : 1;
  Param::Int(Param::Ephem_positions) = optPositions_[0]->isChecked() ? 0 : 1;
  Param::Int(Param::Ephem_time) = optTime_[0]->isChecked() ? 0 : 1;
  // With no option chosen the stored setting keeps its old value.
  for (int i = 0; i < 3; ++i)
    if (optDecimals_[static_cast<size_t>(i)]->isChecked()) Param::Int(Param::Ephem_decimals) = static_cast<int16_t>(i);
  Param::Int(Param::Ephem_asteroid) = chkObject_[10]->isChecked() ? 1 : 0;
  Param::Int(Param::Ephem_comet) = chkObject_[11]->isChecked() ? 1 : 0;
}

// Touches the ten bodies only; the asteroid and comet boxes keep their state, here and in
// cmdNoneClick.
void fmEphemeris::cmdAllClick() {
  for (int i = 0; i < 10; ++i) chkObject_[static_cast<size_t>(i)]->setChecked(true);
}

void fmEphemeris::cmdNoneClick() {
  for (int i = 0; i < 10; ++i) chkObject_[static_cast<size_t>(i)]->setChecked(false);
}

void fmEphemeris::cmdSunMoonClick() {
  // Runs over all twelve boxes, so the asteroid and the comet are cleared too, and their lists are
  // emptied and disabled with them.
  for (QCheckBox* c : chkObject_) c->setChecked(false);
  chkObject_[0]->setChecked(true);
  chkObject_[9]->setChecked(true);
}

// Writes in the locale that LoadSettings also uses for these boxes. The date line does not follow
// by itself, so each caller refreshes it afterwards.
void fmEphemeris::SetRangeText(int index, double jd) {
  txtEphRange_[static_cast<size_t>(index)]->setText(JulianDayText(jd, NumberLocale()));
}

void fmEphemeris::cmdEphCurrentDateClick(int index) {
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  SetRangeText(index, JulianDayOf(now.year, now.month, now.day));
  ShowRangeDate(index);
  // Gaining the focus makes eventFilter remember the new text, so a later wrong entry falls back
  // to this date.
  txtEphRange_[static_cast<size_t>(index)]->setFocus();
}

// Sets up a table of the whole current month by the clock, from its first to its last day. The
// year goes to DaysInMonth because February's length depends on it: 2024 gives 29, 2023 gives 28.
void fmEphemeris::cmdEphCurrentMonthClick() {
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  SetRangeText(0, JulianDayOf(now.year, now.month, 1));
  SetRangeText(1, JulianDayOf(now.year, now.month, DaysInMonth(static_cast<int16_t>(now.month),
                                                                 static_cast<int16_t>(now.year))));
  ShowRangeDate(0);
  ShowRangeDate(1);
  txtEphNbSteps_->setText(QStringLiteral("1"));
  cmbEphTypesStep_->setCurrentIndex(3);
}

void fmEphemeris::cmdEphRangeResetClick() {
  for (int i = 0; i < 2; ++i) {
    txtEphRange_[static_cast<size_t>(i)]->clear();
    // An empty box passes the check, so this only blanks the date line.
    ValidateRange(i);
  }
  txtEphNbSteps_->clear();
  ValidateSteps();
  cmbEphTypesStep_->setCurrentIndex(3);
}

void fmEphemeris::imgEphRangeClick(int index) {
  QLineEdit* box = txtEphRange_[static_cast<size_t>(index)];
  // A box that holds no number (not validated yet) starts from the chart date.
  double start = 0;
  if (Util::IsDoubleText(box->text())) {
    start = Util::TextToDouble(box->text());
  } else {
    // A copy, because Date2JulianDay takes a pointer to the date it converts.
    ChartDate d = SiteDate::Date();
    start = Date2JulianDay(&d);
  }
  // No value comes back when no date was picked, and the box then keeps its text.
  if (const std::optional<double> chosen = Ephemeris::CurrentEphemerisHost().PickDate(start))
    SetRangeText(index, *chosen);
  // The calendar button takes no focus, so eventFilter does not see this change; without this
  // line, a later wrong entry would bring back the text from before the pick.
  textBeforeEdit_ = box->text();
  ValidateRange(index);
}

// Clearing the contents keeps the rows and their merged cells, so the spans are removed
// separately; an old header row would otherwise still join columns 1 to 8.
void fmEphemeris::cmdClearClick() {
  fgEphem_->hide();
  fgEphem_->clearContents();
  fgEphem_->clearSpans();
  InitGrid();
  fgEphem_->show();
  cmdSave_->setEnabled(false);
  cmdPrint_->setEnabled(false);
}

// The window stays loaded with its choices and its table; the settings are stored only when it is
// closed.
void fmEphemeris::cmdExitClick() { hide(); }

// Takes down what the user chose, with the dates and the step count as typed text. It changes
// nothing, so a refused request leaves the window as it was.
EphemerisTable::Request fmEphemeris::BuildRequest() const {
  EphemerisTable::Request r;
  for (int i = 0; i < 10; ++i) r.bodies[static_cast<size_t>(i)] = chkObject_[static_cast<size_t>(i)]->isChecked();
  auto chosen = [](const QCheckBox* box, const QComboBox* list, const std::vector<int32_t>& map,
                   EphemerisTable::ChosenObject& object) {
    // Yields no object, and so no asteroid or comet in the table, when the box is clear, the list
    // is empty or the text matches no entry.
    const int position = ChosenPosition(list);
    if (!box->isChecked() || list->count() == 0 || position < 0) return false;
    const auto& table = ToolAC::LibraryRecords();
    // The map holds record numbers counted from 1, so a 5 reads table[4]. The range is checked
    // because the record table may have changed since the list was filled.
    const int32_t index = map[static_cast<size_t>(position)];
    if (index < 1 || index > static_cast<int32_t>(table.size())) return false;
    object.record = table[static_cast<size_t>(index - 1)];
    object.name = list->itemText(position);
    return true;
  };
  r.asteroid = chosen(chkObject_[10], cmbAsteroid_, asteroidChoiceMap_, r.asteroidObject);
  r.comet = chosen(chkObject_[11], cmbComet_, cometChoiceMap_, r.cometObject);
  r.fromText = txtEphRange_[0]->text();
  r.toText = txtEphRange_[1]->text();
  r.stepText = txtEphNbSteps_->text();
  r.unit = ChosenPosition(cmbEphTypesStep_);
  r.j2000 = optEquinox_[0]->isChecked();
  r.topocentric = optPositions_[1]->isChecked();
  r.localTime = optTime_[1]->isChecked();
  // The fallback when no decimals option is chosen; the loop below replaces it otherwise.
  r.decimals = tableDecimals_;
  for (int i = 0; i < 3; ++i)
    if (optDecimals_[static_cast<size_t>(i)]->isChecked()) r.decimals = i;
  return r;
}

// Gathers what the table needs from the rest of the program, apart from the user's choices, so
// that Compute gets all its input through its two arguments.
EphemerisTable::Context fmEphemeris::BuildContext() const {
  EphemerisTable::Context c;
  c.site = SiteDate::Site();
  c.fileKind = Param::Int(Param::Solsys_planetary_pos);
  c.firstJd = Solsys::EphemerisRange().firstJd;
  c.lastJd = Solsys::EphemerisRange().lastJd;
  c.firstYear = Solsys::EphemerisRange().firstYear;
  c.lastYear = Solsys::EphemerisRange().lastYear;
  // The path is passed as bytes in the encoding Qt uses for file names.
  c.path = QFile::encodeName(Solsys::EphemerisPath());
  for (int i = 0; i < 10; ++i) c.bodyNames << Text(385 + i);
  const Global::ViewStateRecord& v = Global::ViewState();
  c.centreRa = v.CentreRA;
  c.centreDec = v.CentreDec;
  c.field = v.FieldLarger;
  c.rotation = v.Rotation;
  c.mirror = v.Mirror;
  // Until the bodies of the chart have been computed there is no distance to read, so 1.0 stands
  // in for it.
  c.sunDistance = Solsys::SolarSystemBodies().computed ? Solsys::SolarSystemBodies().SunDistance : 1.0;
  c.locale = NumberLocale();
  return c;
}

void fmEphemeris::cmdApplyClick() {
  const EphemerisTable::Request request = BuildRequest();
  const EphemerisTable::Context context = BuildContext();
  // Override cursors form a stack, so each one set must be restored; this is done before the first
  // return below.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const EphemerisTable::Result result = EphemerisTable::Compute(request, context);
  QApplication::restoreOverrideCursor();
  // A refused request leaves the earlier table on screen, and the save and print buttons as they
  // were.
  if (result.outcome == EphemerisTable::Outcome::Refused) return;
  WriteResult(result);
  // Other outcomes still show their rows, but only a finished table takes the focus and enables
  // saving and printing.
  if (result.outcome == EphemerisTable::Outcome::Finished) {
    fgEphem_->setFocus();
    fgEphem_->setCurrentCell(0, 1);
    cmdSave_->setEnabled(true);
    cmdPrint_->setEnabled(true);
  }
}

// Replaces the whole table. The grid is hidden and its updates are stopped while the cells are
// filled, so that it is not redrawn for each one; both are undone at the end.
void fmEphemeris::WriteResult(const EphemerisTable::Result& result) {
  fgEphem_->hide();
  fgEphem_->setUpdatesEnabled(false);
  fgEphem_->clearContents();
  fgEphem_->clearSpans();
  // gridRows counts the title row, which the widget keeps in its header: a result of 50 grid rows
  // needs 49 here.
  fgEphem_->setRowCount(result.gridRows - 1);
  InitGrid();
  // Kept with the table because the option may change afterwards, while a saved or printed file
  // must match the numbers on screen.
  tableDecimals_ = result.tableDecimals;
  QFont bold = fgEphem_->font();
  bold.setBold(true);
  headerRows_.clear();
  int r = 0;
  for (const EphemerisTable::Row& row : result.rows) {
    // Rows beyond the announced size are dropped.
    if (r >= fgEphem_->rowCount()) break;
    if (row.header) {
      // One merged cell over columns 1 to 8 carries the heading; column 0 gets no item. The
      // covered columns receive empty items, so ColourHeaderRows finds one in each.
      fgEphem_->setSpan(r, 1, 1, 8);
      for (int c = 1; c < 9; ++c) {
        auto* item = new QTableWidgetItem(c == 1 ? row.cells[1] : QString());
        item->setFont(bold);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        fgEphem_->setItem(r, c, item);
      }
      headerRows_.push_back(r);
    } else {
      for (int c = 0; c < 9; ++c) {
        auto* item = new QTableWidgetItem(row.cells[static_cast<size_t>(c)]);
        // Columns 3 to 5 hold figures that are to line up on the right.
        if (c >= 3 && c <= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fgEphem_->setItem(r, c, item);
      }
    }
    ++r;
  }
  ColourHeaderRows();
  fgEphem_->setUpdatesEnabled(true);
  fgEphem_->show();
}

// Runs after each new table and again whenever night vision is switched, so it sets both states in
// full and leaves nothing over from the previous one.
void fmEphemeris::ColourHeaderRows() {
  // The items carry colours of their own, which the program's night palette
  // does not reach: by day yellow, at night the palette's text on its black.
  const bool night = NightVision::NightVisionOn() == -1;
  const QPalette nightPalette = NightVision::NightPalette();
  const QBrush ground = night ? nightPalette.brush(QPalette::Base) : QBrush(QColor(255, 255, 102));
  for (int r : headerRows_) {
    for (int c = 1; c < 9; ++c) {
      QTableWidgetItem* item = fgEphem_->item(r, c);
      // headerRows_ outlives a clear of the grid, so a remembered row may have no items left.
      if (!item) continue;
      item->setBackground(ground);
      if (night) {
        item->setForeground(nightPalette.brush(QPalette::Text));
      } else {
        // An empty value removes the item's own text colour, and the text follows the palette
        // again.
        item->setData(Qt::ForegroundRole, QVariant());
      }
    }
  }
}

// Counts the title row, as gridRows does in a result.
int fmEphemeris::GridRowCount() const { return fgEphem_->rowCount() + 1; }

// Copies the grid as text, the titles first: row 0 holds the header and table row r goes to r + 1.
// A cell without an item, such as column 0 of a heading, is skipped.
std::vector<EphemerisFile::GridRow> fmEphemeris::GridRows() const {
  std::vector<EphemerisFile::GridRow> rows(static_cast<size_t>(GridRowCount()));
  for (int c = 0; c < 9; ++c) {
    if (const QTableWidgetItem* h = fgEphem_->horizontalHeaderItem(c)) rows[0][static_cast<size_t>(c)] = h->text();
    for (int r = 0; r < fgEphem_->rowCount(); ++r)
      if (const QTableWidgetItem* item = fgEphem_->item(r, c))
        rows[static_cast<size_t>(r + 1)][static_cast<size_t>(c)] = item->text();
  }
  return rows;
}

// Returns an empty path both when no file was chosen and when the user declines to overwrite an
// existing one; the caller treats the two alike.
QString fmEphemeris::ChooseSavePath() const {
  const QString path = Ephemeris::CurrentEphemerisHost().ChooseSaveFile(QStringLiteral("Text (*.txt)"));
  if (path.isEmpty() || !QFile::exists(path)) return path;
  System::MessageBox question{Text(847), path + Text(679), System::Icon::Warning, System::Buttons::YesNo};
  // Enter pressed without thought then keeps the existing file.
  question.defaultNo = true;
  return System::Show(question) == System::Answer::Yes ? path : QString();
}

// False means that the writing failed. A cancelled choice returns true, so cmdSaveClick shows no
// error for it. A given path skips both the file dialog and the overwrite question.
bool fmEphemeris::WriteTextFile(const QString& givenPath) {
  const QString path = givenPath.isEmpty() ? ChooseSavePath() : givenPath;
  if (path.isEmpty()) return true;
  lastWrittenPath_ = path;
  // Uses the decimals of the table on screen, not those of the option chosen now.
  return EphemerisFile::Write(path, EphemerisFile::Build(GridRows(), tableDecimals_), &lastWriteReason_);
}

void fmEphemeris::cmdSaveClick() {
  if (!WriteTextFile(QString()))
    System::ShowMessageWithText(EphemerisFile::kWriteFailedMessage,
                                lastWriteReason_.isEmpty() ? lastWrittenPath_
                                                           : lastWrittenPath_ + QStringLiteral("\r\n") + lastWriteReason_,
                                kEphemerisWarning);
}

// Prints by way of a temporary text file, so paper and saved file share one layout. Every early
// return comes before the wait cursor is set and the file is written, so none of them has anything
// to undo.
void fmEphemeris::cmdPrintClick() {
  Ephemeris::EphemerisHost& host = Ephemeris::CurrentEphemerisHost();
  if (!host.PageSetup()) return;
  // No printer object: the user cancelled the question where to save.
  std::unique_ptr<QPrinter> printer = host.MakePrinter();
  if (!printer) return;
  const PrintSettings settings = PrintSettingsFromParams();
  if (!ApplyPaperSize(*printer, settings.paperSize)) {
    System::ShowMessage(303, kEphemerisWarning);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString path =
      QString::fromStdString((platform::WritableDataFolder() / "helvo.eph").string());
  // The folder must exist before WriteTextFile can create the file in it.
  platform::EnsurePrivateFolder(platform::WritableDataFolder());
  bool ok = WriteTextFile(path);
  // A failed write skips the printing; both failures end in the same message.
  if (ok) ok = PrintTextFile(*printer, path, settings);
  // Removed whether or not the printing worked, and before the message, which waits for the user.
  QFile::remove(path);
  QApplication::restoreOverrideCursor();
  // Printing to a PDF gives no paper to see, so the user is told which file was written.
  if (!ok) System::ShowMessage(302, kEphemerisWarning);
  else if (printer->outputFormat() == QPrinter::PdfFormat) Print::ConfirmPdfWritten(printer->outputFileName());
}
