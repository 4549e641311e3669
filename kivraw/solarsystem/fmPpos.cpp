/*
 * Runs a window that shows a graph in a picture box and turns its controls into stored settings.
 * The choice handlers write their value through Param before they ask for a new graph or layout,
 * and DrawGraph later reads the settings back as one set of inputs for PposGraph::Draw.
 * Ppos::ModuleState is shared: it carries the set-up flag, the redraw flag and the base layout,
 * which the constructor must record before Layout can work from it. The Close button and Esc store
 * the place and hide the window, while a real close also signs it off and deletes it.
 */
#include "solarsystem/fmPpos.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "solarsystem/MonthYearLists.h"
#include "solarsystem/Ppos.h"

namespace {

constexpr int kPposHelpContext = 77;
constexpr int kPposWidth = 7485, kPposHeight = 4965;
constexpr int kGraphWidth = 7375, kGraphHeight = 3775;

// The enlargement of the expanded window for Ppos_view_size.
QSize Enlargement(int16_t viewSize) {
  // Sizes are in twips, and any value other than 0 and 1 gets the largest step. With 0 the window
  // grows from 7485 by 4965 to 10485 by 6465.
  if (viewSize == 0) return {3000, 1500};
  if (viewSize == 1) return {4000, 2000};
  return {6000, 3000};
}

}  // namespace

// Builds the controls, fills the lists from the settings and last records the unexpanded layout.
// The measuring has to follow BuildControls because it reads the positions the controls were given
// there.
fmPpos::fmPpos(QWidget* parent) : KivraDialog(parent, kPposHelpContext) {
  // An accepted close destroys the object, so a pointer to this window must not be used after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("fmPpos"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                 Qt::WindowMinimizeButtonHint);
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  Global::ToolWindowLoaded(Global::ToolWindow::Ppos, this);
  auto& state = Ppos::ModuleState();
  // Stays -1 until Activate has set the boxes; ExpandToggled uses it to tell set-up from a user's
  // click.
  state.settingUp = -1;
  state.redrawPending = 0;
  if (QWidget* top = QApplication::activeWindow()) setWindowIcon(top->windowIcon());
  move(Twips::ToPixelsX(Param::Sng(Param::Ppos_left)),
       Twips::ToPixelsY(Param::Sng(Param::Ppos_top)));
  setWindowTitle(Messages::Text(5132));
  setFixedSize(Twips::ToPixelsX(kPposWidth), Twips::ToPixelsY(kPposHeight));
  BuildControls();
  NoAutoDefault();

  SolarSystemTools::FillMonthAndYearLists(cmbMonth_, cmbYear_, Param::Int(Param::Ppos_month), Param::Int(Param::Ppos_year));
  // Gives the top first and the left second, the order in which Layout reads each pair back.
  const auto place = [](QWidget* w) {
    return std::array<float, 2>{Twips::FromPixelsY(w->y()), Twips::FromPixelsX(w->x())};
  };
  // Entries 0 to 3 hold the window and graph sizes; from 4 on, each control takes two entries. For
  // k = 3, fraNight_, entries 10 and 11 receive about 3820 and 120; the last control, k = 8, fills
  // 20 and 21, so the array needs at least 22 entries.
  auto& base = state.baseLayout;
  base[0] = kPposWidth, base[1] = kPposHeight, base[2] = kGraphWidth, base[3] = kGraphHeight;
  // Layout repeats this list in the same order. A change to one list must be made in the other
  // too, or controls take each other's places.
  QWidget* moving[] = {cmdPposClose_, cmdOptions_, chkPposExpand_, fraNight_, fraMarks_,
                       cmbMonth_,     cmbYear_,    cmdCurMonth_,   cmdColors_};
  for (size_t k = 0; k < std::size(moving); ++k) {
    const auto tl = place(moving[k]);
    base[4 + 2 * k] = tl[0];
    base[5 + 2 * k] = tl[1];
  }
}

// Signs the window off when it is destroyed without a close event. After QueryUnload the flag
// keeps that from happening twice.
fmPpos::~fmPpos() {
  if (!unloaded_) Global::ToolWindowUnloaded(Global::ToolWindow::Ppos);
}

void fmPpos::BuildControls() {
  picPpos_ = new GraphRepaint::Picture(this);
  picPpos_->setObjectName(QStringLiteral("picPpos"));
  Twips::Place(picPpos_, 60, 0, kGraphWidth, kGraphHeight);

  fraNight_ = new QGroupBox(Messages::Text(5139), this);
  fraNight_->setObjectName(QStringLiteral("fraNight"));
  Twips::Place(fraNight_, 120, 3820, 1095, 1095);
  for (int i = 0; i < 3; ++i) {
    auto* o = new QRadioButton(Messages::Text(5136 + i), fraNight_);
    o->setObjectName(QStringLiteral("optNight(%1)").arg(i));
    Twips::Place(o, 120, 240 + 240 * i, 855, 255);
    optNight_[static_cast<size_t>(i)] = o;
    // The button being left sends toggled as well as the one being chosen, so only the one
    // switched on stores its index.
    connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) NightChosen(i);
    });
  }

  fraMarks_ = new QGroupBox(Messages::Text(5167), this);
  fraMarks_->setObjectName(QStringLiteral("fraMarks"));
  Twips::Place(fraMarks_, 1320, 3820, 2175, 1095);
  const struct {
    QCheckBox** box;
    const char* name;
    int message;
    Param::IntegerSetting setting;
    int top, width;
  } marks[] = {{&chkPposDisplayMainAlt_, "chkPposDisplayMainAlt", 5168, Param::Ppos_alt_main, 240, 1935},
               {&chkPposDisplaySecondaryAlt_, "chkPposDisplaySecondaryAlt", 5169, Param::Ppos_alt_secondary, 480, 1935},
               {&chkPposDisplayAzimut_, "chkPposDisplayAzimut", 5170, Param::Ppos_azimut_labels, 720, 1695}};
  for (const auto& m : marks) {
    auto* c = new QCheckBox(Messages::Text(m.message), fraMarks_);
    c->setObjectName(QString::fromLatin1(m.name));
    Twips::Place(c, 120, m.top, m.width, 255);
    *m.box = c;
    // Copied by value because the lambda outlives the marks table, which is gone once
    // BuildControls returns.
    const Param::IntegerSetting setting = m.setting;
    connect(c, &QCheckBox::toggled, this, [this, c, setting](bool) { MarkToggled(c, setting); });
  }

  cmbMonth_ = new QComboBox(this);
  cmbMonth_->setObjectName(QStringLiteral("cmbMonth"));
  Twips::Place(cmbMonth_, 3600, 3880, 1335, 315);
  cmbYear_ = new QComboBox(this);
  cmbYear_->setObjectName(QStringLiteral("cmbYear"));
  Twips::Place(cmbYear_, 4980, 3900, 855, 315);
  cmdCurMonth_ = new QPushButton(QStringLiteral("!"), this);
  cmdCurMonth_->setObjectName(QStringLiteral("cmdCurMonth"));
  Twips::Place(cmdCurMonth_, 5880, 3900, 315, 315);
  chkPposExpand_ = new QCheckBox(Messages::Text(5134), this);
  chkPposExpand_->setObjectName(QStringLiteral("chkPposExpand"));
  Twips::Place(chkPposExpand_, 6240, 3960, 1215, 195);
  cmdColors_ = new QPushButton(Messages::Text(5177), this);
  cmdColors_->setObjectName(QStringLiteral("cmdColors"));
  Twips::Place(cmdColors_, 4320, 4500, 975, 375);
  cmdOptions_ = new QPushButton(QStringLiteral("Options..."), this);
  cmdOptions_->setObjectName(QStringLiteral("cmdOptions"));
  Twips::Place(cmdOptions_, 5400, 4500, 975, 375);
  cmdPposClose_ = new QPushButton(Messages::Text(5133), this);
  cmdPposClose_->setObjectName(QStringLiteral("cmdPposClose"));
  Twips::Place(cmdPposClose_, 6480, 4500, 975, 375);

  // currentIndexChanged and toggled also fire when code changes a control, so Activate and
  // cmdCurMonthClick can reach these handlers as well as the user.
  connect(cmbMonth_, &QComboBox::currentIndexChanged, this, &fmPpos::MonthChosen);
  connect(cmbYear_, &QComboBox::currentIndexChanged, this, &fmPpos::YearChosen);
  connect(cmdCurMonth_, &QPushButton::clicked, this, &fmPpos::cmdCurMonthClick);
  connect(chkPposExpand_, &QCheckBox::toggled, this, &fmPpos::ExpandToggled);
  connect(cmdColors_, &QPushButton::clicked, this, &fmPpos::cmdColorsClick);
  connect(cmdOptions_, &QPushButton::clicked, this, &fmPpos::cmdOptionsClick);
  connect(cmdPposClose_, &QPushButton::clicked, this, &fmPpos::cmdPposCloseClick);
}

void fmPpos::SetToolTips(bool on) {
  if (!on) {
    // findChildren searches recursively, so the boxes inside the two frames are cleared too.
    for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
    return;
  }
  const struct {
    QWidget* control;
    int message;
  } tips[] = {{picPpos_, 1493},        {optNight_[0], 1484}, {optNight_[1], 1485},
              {optNight_[2], 1486},    {chkPposDisplayMainAlt_, 1487}, {chkPposDisplaySecondaryAlt_, 1488},
              {chkPposDisplayAzimut_, 1489}, {cmbMonth_, 1490}, {cmbYear_, 1491},
              {cmdCurMonth_, 1518},    {chkPposExpand_, 1492}, {cmdColors_, 1522},
              {cmdOptions_, 1483},     {cmdPposClose_, 1482}};
  for (const auto& t : tips) t.control->setToolTip(Messages::Text(t.message));
}

// Brings the controls in line with the stored settings. A box that changes state runs its handler,
// so settingUp is held at -1 until the last one is set.
void fmPpos::Activate() {
  auto& state = Ppos::ModuleState();
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  state.settingUp = -1;
  // If this changes the box on a visible window, ExpandToggled lays it out in place instead of
  // hiding and showing it.
  chkPposExpand_->setChecked(Param::Int(Param::Ppos_expand) == 1);
  const int16_t night = Param::Int(Param::Ppos_night_val);
  // The value indexes optNight_, so anything outside 0 to 2 falls back to 0: a stored 3 selects
  // the first button.
  const int chosen = night >= 0 && night <= 2 ? night : 0;
  optNight_[static_cast<size_t>(chosen)]->setChecked(true);
  // An already chosen "Begin" does not click again; its handler stores 0 all the same.
  if (chosen != night) NightChosen(chosen);
  // Any positive value counts as on here, while MarkToggled writes back only 1 or 0.
  chkPposDisplayMainAlt_->setChecked(Param::Int(Param::Ppos_alt_main) > 0);
  chkPposDisplaySecondaryAlt_->setChecked(Param::Int(Param::Ppos_alt_secondary) > 0);
  chkPposDisplayAzimut_->setChecked(Param::Int(Param::Ppos_azimut_labels) > 0);
  state.settingUp = 0;
}

float fmPpos::GraphWidthTwips() const { return Twips::FromPixelsX(picPpos_->width()); }
float fmPpos::GraphHeightTwips() const { return Twips::FromPixelsY(picPpos_->height()); }

void fmPpos::Layout() {
  // Everything is computed from the base and not from the current geometry, so repeated calls do
  // not add up and a zero enlargement restores the unexpanded layout.
  const auto& b = Ppos::ModuleState().baseLayout;
  const bool expand = Param::Int(Param::Ppos_expand) == 1;
  const QSize d = expand ? Enlargement(Param::Int(Param::Ppos_view_size)) : QSize(0, 0);
  setFixedSize(Twips::ToPixelsX(b[0] + d.width()), Twips::ToPixelsY(b[1] + d.height()));
  picPpos_->setGeometry(Twips::ToPixelsX(60), Twips::ToPixelsY(0), Twips::ToPixelsX(b[2] + d.width()),
                        Twips::ToPixelsY(b[3] + d.height()));
  QWidget* moving[] = {cmdPposClose_, cmdOptions_, chkPposExpand_, fraNight_, fraMarks_,
                       cmbMonth_,     cmbYear_,    cmdCurMonth_,   cmdColors_};
  // Every control moves by the full enlargement, which keeps the rows below the graph. At view
  // size 0 the Close button goes from left 6480, top 4500 to 9480, 6000, while the graph's bottom
  // edge drops from 3775 to 5275.
  for (size_t k = 0; k < std::size(moving); ++k)
    moving[k]->move(Twips::ToPixelsX(b[5 + 2 * k] + d.width()), Twips::ToPixelsY(b[4 + 2 * k] + d.height()));
}

// Leaves the window hidden; the callers in this file call show() afterwards.
void fmPpos::ApplyLayout() {
  hide();
  Layout();
}

void fmPpos::NightChosen(int index) {
  Param::Int(Param::Ppos_night_val) = static_cast<int16_t>(index);
  Ppos::RefreshGraph();
}

void fmPpos::MarkToggled(QCheckBox* box, int setting) {
  Param::Int(static_cast<Param::IntegerSetting>(setting)) = box->isChecked() ? 1 : 0;
  Ppos::RefreshGraph();
}

void fmPpos::ExpandToggled(bool on) {
  // Must be stored before the layout runs, since Layout reads the setting and not the box.
  Param::Int(Param::Ppos_expand) = on ? 1 : 0;
  if (Ppos::ModuleState().settingUp == -1 && isVisible()) {
    // Setting the box up while the window shows: the layout follows the
    // setting in place (the resize asks for the drawing).
    Layout();
    return;
  }
  ApplyLayout();
  show();
}

void fmPpos::MonthChosen(int position) {
  // Positions count from 0 and months from 1, so position 4 means month 5. A position of -1 means
  // no selection, and an unchanged month asks for no drawing.
  if (position < 0 || position + 1 == Param::Int(Param::Ppos_month)) return;
  Param::Int(Param::Ppos_month) = static_cast<int16_t>(position + 1);
  Ppos::RefreshGraph();
}

void fmPpos::YearChosen(int position) {
  if (position < 0) return;
  // The year is read from the entry's text, so the handler does not depend on the year at which
  // the list starts.
  const int year = cmbYear_->itemText(position).toInt();
  if (year == Param::Int(Param::Ppos_year)) return;
  Param::Int(Param::Ppos_year) = static_cast<int16_t>(year);
  Ppos::RefreshGraph();
}

void fmPpos::cmdCurMonthClick() {
  const ChartDate& chart = SiteDate::Date();
  // Stored before the list is moved, so that MonthChosen finds no change and the single refresh at
  // the end covers both month and year.
  Param::Int(Param::Ppos_month) = chart.month;
  cmbMonth_->setCurrentIndex(chart.month - 1);
  int found = cmbYear_->findText(QString::number(chart.year));
  // A chart year that is not in the list falls back to the first entry, and the setting then takes
  // that entry's year so that list and graph agree. With an empty list the year setting stays as
  // it is.
  if (found < 0) found = 0;
  if (cmbYear_->count() > 0) {
    Param::Int(Param::Ppos_year) = static_cast<int16_t>(cmbYear_->itemText(found).toInt());
    cmbYear_->setCurrentIndex(found);
  }
  Ppos::RefreshGraph();
}

void fmPpos::cmdColorsClick() {
  if (Ppos::CurrentPposHost().EditColours()) Ppos::RefreshGraph();
}

void fmPpos::cmdOptionsClick() {
  // Copied before the options are shown, because they write the same setting and the comparison
  // below needs the old value.
  const int16_t viewSize = Param::Int(Param::Ppos_view_size);
  Ppos::CurrentPposHost().ShowOptions();
  if (Param::Int(Param::Ppos_view_size) == viewSize) {
    Ppos::RefreshGraph();
    return;
  }
  ApplyLayout();
  show();
  // Unexpanded, the size stays and no resize asks for the drawing: the
  // options changed in the same visit show at once all the same.
  if (Param::Int(Param::Ppos_expand) != 1) Ppos::RefreshGraph();
}

void fmPpos::StorePlace() {
  Param::Sng(Param::Ppos_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Ppos_left) = Twips::FromPixelsX(x());
}

// Hiding sends no close event, so the place is stored here; the window and its controls stay
// alive.
void fmPpos::cmdPposCloseClick() {
  StorePlace();
  hide();
}

void fmPpos::DrawGraph() {
  // Collected afresh for each drawing, so a handler only has to store its setting and needs no
  // direct link to the graph.
  PposGraph::Inputs in;
  using namespace Param;
  in.month = Int(Ppos_month);
  in.year = Int(Ppos_year);
  in.nightVal = Int(Ppos_night_val);
  in.beginVal = Int(Ppos_night_begin_val);
  in.beginSet = Int(Ppos_night_begin_set);
  in.endVal = Int(Ppos_night_end_val);
  in.endSet = Int(Ppos_night_end_set);
  in.solarSystem = Txt(Ppos_solar_system);
  in.azimMin = Int(Ppos_azim_min);
  in.azimMax = Int(Ppos_azim_max);
  in.altMax = Int(Ppos_alt_max);
  in.azimutLabels = Int(Ppos_azimut_labels);
  in.altMain = Int(Ppos_alt_main);
  in.altSecondary = Int(Ppos_alt_secondary);
  in.expand = Int(Ppos_expand);
  in.displayDots = Int(Ppos_display_dots);
  in.links = Int(Ppos_display_links);
  in.names = Int(Ppos_display_names);
  in.dates = Int(Ppos_display_dates);
  in.time = Int(Ppos_display_time);
  in.site = SiteDate::Site();
  in.fileKind = Int(Solsys_planetary_pos);
  in.firstJd = Solsys::EphemerisRange().firstJd;
  in.lastJd = Solsys::EphemerisRange().lastJd;
  in.path = QFile::encodeName(Solsys::EphemerisPath());
  in.colours = Tables::PlanetChartColors();
  // Messages 385 to 394 supply the ten names, in the same index order as the body check boxes of
  // the options dialog.
  for (int i = 0; i < 10; ++i) in.bodyNames[static_cast<size_t>(i)] = Messages::Text(385 + i);
  in.ut = Messages::Text(5166);

  // StartDrawing and FinishDrawing must enclose the drawing. The sizes go in as twips together
  // with the twips per pixel, and the outcome is kept for LastOutcome.
  outcome_ = PposGraph::Draw(picPpos_->StartDrawing(), pictureState_, GraphWidthTwips(), GraphHeightTwips(), Tables::TwipsPerPixel.x,
                             Tables::TwipsPerPixel.y, in);
  picPpos_->FinishDrawing();
}

void fmPpos::FormPaint() {
  GraphRepaint::Paint(Ppos::ModuleState(), [this] { DrawGraph(); });
}

void fmPpos::paintEvent(QPaintEvent* e) {
  // Comes before the base class paints, so a drawing that is due is made first.
  FormPaint();
  KivraDialog::paintEvent(e);
}

void fmPpos::resizeEvent(QResizeEvent* e) {
  KivraDialog::resizeEvent(e);
  GraphRepaint::Resized(*this, Ppos::ModuleState());
}

void fmPpos::closeEvent(QCloseEvent* e) {
  // Has to run while the window still exists, since it reads the position; the deletion follows
  // the accepted close.
  QueryUnload();
  e->accept();
  KivraDialog::closeEvent(e);
}

void fmPpos::QueryUnload() {
  // Lets the sign-off and the storing of the place happen once, however often this is called.
  if (unloaded_) return;
  unloaded_ = true;
  Global::ToolWindowUnloaded(Global::ToolWindow::Ppos);
  StorePlace();
}
