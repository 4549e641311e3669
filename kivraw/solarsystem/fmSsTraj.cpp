/*
 * Builds a fixed-size dialog that edits the stored trajectory settings: ten body ticks, a From and
 * a To Julian day, and a step count with its unit. Activate copies the settings into the controls
 * once, and controlsFilled_ (-1 filled, 0 not) keeps later activations from overwriting the user's
 * edits. eventFilter remembers a box's text when it gains the focus and has it checked when the
 * focus moves on, so a refused entry can fall back to textAtFocus_. The small buttons write the
 * boxes directly. The settings change only in cmdOkClick; both it and cmdCancelClick reset
 * controlsFilled_ so that the next Activate reads them again.
 */
#include "solarsystem/fmSsTraj.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "chart/ChartCompute.h"
#include "helvo.h"
#include "settings/MainServices.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "solarsystem/EphemerisWindowLogic.h"
#include "solarsystem/SsTraj.h"
#include "solarsystem/TrajectorySettings.h"

namespace {

constexpr int kSsTrajHelpContext = 67;
// In twips, like the coordinates given to Twips::Place below; Twips turns them into pixels.
constexpr int kSsTrajWidth = 5775, kSsTrajHeight = 3120;
// Position in cmbTypesStep_, counted from 0: the fourth entry, Text(535). It must follow the order
// in which the constructor adds the entries.
constexpr int kDaysUnit = 3;

using Messages::Text;

}  // namespace

fmSsTraj::fmSsTraj(QWidget* parent) : KivraDialog(parent, kSsTrajHelpContext) {
  setObjectName(QStringLiteral("fmSsTraj"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  controlsFilled_ = 0;
  if (QWidget* top = QApplication::activeWindow()) setWindowIcon(top->windowIcon());
  setWindowTitle(Text(917));
  setFixedSize(Twips::ToPixelsX(kSsTrajWidth), Twips::ToPixelsY(kSsTrajHeight));
  BuildControls();
  NoAutoDefault();
  // BuildControls must have run by now, since it creates the combo box. The seven entries are
  // Text(532) to Text(538), and their positions are what the step type setting is matched against.
  for (int k = 0; k < 7; ++k) cmbTypesStep_->addItem(Text(532 + k));
}

void fmSsTraj::BuildControls() {
  auto* fraSolarSystem = new QGroupBox(Text(918), this);
  fraSolarSystem->setObjectName(QStringLiteral("fraSolarSystem"));
  Twips::Place(fraSolarSystem, 120, 60, 2175, 2415);
  // Two columns of five: i = 7 gives the right column at 1140 and the top 300 + 300 * 2 = 900. The
  // index i also ties the box to its caption and to its place in the arrays of BodyTicks and
  // BodyText, so the three must keep the same order.
  for (int i = 0; i < 10; ++i) {
    auto* c = new QCheckBox(Text(385 + i), fraSolarSystem);
    c->setObjectName(QStringLiteral("chkObject(%1)").arg(i));
    Twips::Place(c, i < 5 ? 120 : 1140, 300 + 300 * (i % 5), 1000, 255);
    chkObject_[static_cast<size_t>(i)] = c;
  }
  cmdAll_ = new QPushButton(Text(924), fraSolarSystem);
  cmdAll_->setObjectName(QStringLiteral("cmdAll"));
  Twips::Place(cmdAll_, 120, 1950, 915, 315);
  cmdNone_ = new QPushButton(Text(925), fraSolarSystem);
  cmdNone_->setObjectName(QStringLiteral("cmdNone"));
  Twips::Place(cmdNone_, 1140, 1950, 915, 315);

  auto* fraTrajectory = new QGroupBox(Text(919), this);
  fraTrajectory->setObjectName(QStringLiteral("fraTrajectorySettings"));
  Twips::Place(fraTrajectory, 2400, 60, 3255, 2415);
  // One row for each end of the range, 600 twips apart: row 0 has its box at 480 and its date
  // label above it at 250, row 1 at 1080 and 850.
  for (int i = 0; i < 2; ++i) {
    const int top = 480 + 600 * i;
    auto* caption = new QLabel(Text(921 + i), fraTrajectory);
    caption->setObjectName(QStringLiteral("lblTrajectorySettings(%1)").arg(i));
    Twips::Place(caption, 120, top + 30, 560, 255);
    auto* date = new QLabel(fraTrajectory);
    date->setObjectName(QStringLiteral("lblTrajectory(%1)").arg(i));
    QPalette palette = date->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    date->setPalette(palette);
    Twips::Place(date, 720, top - 230, 2400, 210);
    lblTrajectory_[static_cast<size_t>(i)] = date;
    auto* box = new QLineEdit(fraTrajectory);
    box->setObjectName(QStringLiteral("txtTrajectory(%1)").arg(i));
    Twips::Place(box, 720, top, 1575, 300);
    // Without the filter the box would never reach GotFocus or ValidateRange through the focus.
    box->installEventFilter(this);
    txtTrajectory_[static_cast<size_t>(i)] = box;
    auto* calendar = new QToolButton(fraTrajectory);
    calendar->setObjectName(QStringLiteral("imgTrajectory(%1)").arg(i));
    calendar->setText(QStringLiteral("..."));
    calendar->setFocusPolicy(Qt::NoFocus);  // a picture: the box keeps the focus
    Twips::Place(calendar, 2340, top, 330, 300);
    imgTrajectory_[static_cast<size_t>(i)] = calendar;
    connect(calendar, &QToolButton::clicked, this, [this, i] { imgTrajectoryClick(i); });
    auto* today = new QPushButton(QStringLiteral("!"), fraTrajectory);
    today->setObjectName(QStringLiteral("cmdCurrentDate(%1)").arg(i));
    Twips::Place(today, 2760, top, 360, 300);
    cmdCurrentDate_[static_cast<size_t>(i)] = today;
    connect(today, &QPushButton::clicked, this, [this, i] { cmdCurrentDateClick(i); });
  }
  auto* step = new QLabel(Text(923), fraTrajectory);
  step->setObjectName(QStringLiteral("lblTrajectorySettings(2)"));
  Twips::Place(step, 120, 1530, 560, 255);
  txtNbSteps_ = new QLineEdit(fraTrajectory);
  txtNbSteps_->setObjectName(QStringLiteral("txtNbSteps"));
  Twips::Place(txtNbSteps_, 720, 1500, 615, 300);
  txtNbSteps_->installEventFilter(this);
  cmbTypesStep_ = new QComboBox(fraTrajectory);
  cmbTypesStep_->setObjectName(QStringLiteral("cmbTypesStep"));
  // The unit can also be typed. NoInsert keeps typed text out of the list, so the positions stay
  // those of the seven entries.
  cmbTypesStep_->setEditable(true);
  cmbTypesStep_->setInsertPolicy(QComboBox::NoInsert);
  Twips::Place(cmbTypesStep_, 1440, 1500, 1680, 315);
  // The table holds the addresses of the member pointers, so the loop below fills the members
  // themselves. It has to run before the connect calls at the end, which use them.
  const struct {
    QPushButton** button;
    const char* name;
    QString caption;
    int left;
  } row[] = {{&cmdTrajectoryReset_, "cmdTrajectoryReset", QStringLiteral("0"), 720},
             {&cmdCurrentMonth_, "cmdCurrentMonth", QStringLiteral("M"), 1200},
             {&cmdCurrentYear_, "cmdCurrentYear", Text(935), 1680}};
  for (const auto& r : row) {
    *r.button = new QPushButton(r.caption, fraTrajectory);
    (*r.button)->setObjectName(QString::fromLatin1(r.name));
    Twips::Place(*r.button, r.left, 1950, 375, 315);
  }

  cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOk_->setObjectName(QStringLiteral("cmdOk"));
  Twips::Place(cmdOk_, 3360, 2580, 1095, 375);
  cmdCancel_ = new QPushButton(Text(920), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  Twips::Place(cmdCancel_, 4560, 2580, 1095, 375);

  connect(cmdAll_, &QPushButton::clicked, this, &fmSsTraj::cmdAllClick);
  connect(cmdNone_, &QPushButton::clicked, this, &fmSsTraj::cmdNoneClick);
  connect(cmdTrajectoryReset_, &QPushButton::clicked, this, &fmSsTraj::cmdTrajectoryResetClick);
  connect(cmdCurrentMonth_, &QPushButton::clicked, this, &fmSsTraj::cmdCurrentMonthClick);
  connect(cmdCurrentYear_, &QPushButton::clicked, this, &fmSsTraj::cmdCurrentYearClick);
  connect(cmdOk_, &QPushButton::clicked, this, &fmSsTraj::cmdOkClick);
  connect(cmdCancel_, &QPushButton::clicked, this, &fmSsTraj::cmdCancelClick);
}

// Clears the tips of all child widgets first, so switching the setting off also removes tips set
// by an earlier activation.
void fmSsTraj::SetToolTips(bool on) {
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  if (!on) return;
  for (QCheckBox* c : chkObject_) c->setToolTip(Text(1406));
  const struct {
    QWidget* control;
    int message;
  } tips[] = {{cmdAll_, 1407},          {cmdNone_, 1408},          {txtTrajectory_[0], 1233},
              {txtTrajectory_[1], 1234}, {imgTrajectory_[0], 1235}, {imgTrajectory_[1], 1236},
              {cmdCurrentDate_[0], 1237}, {cmdCurrentDate_[1], 1238}, {txtNbSteps_, 1239},
              {cmbTypesStep_, 1240},     {cmdTrajectoryReset_, 1244}, {cmdCurrentMonth_, 1409},
              {cmdCurrentYear_, 1412},   {cmdOk_, 1410},            {cmdCancel_, 1411}};
  for (const auto& t : tips) t.control->setToolTip(Text(t.message));
}

void fmSsTraj::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  // The dialog can be activated again while it is in use; then only the tooltips are refreshed and
  // the user's entries stay.
  if (controlsFilled_ == -1) return;
  const std::array<bool, 10> ticks = TrajectorySettings::BodyTicks(Param::Txt(Param::Sstraj_objects));
  for (int i = 0; i < 10; ++i) chkObject_[static_cast<size_t>(i)]->setChecked(ticks[static_cast<size_t>(i)]);
  const double ends[2] = {Param::Dbl(Param::Sstraj_from), Param::Dbl(Param::Sstraj_to)};
  for (int i = 0; i < 2; ++i) {
    txtTrajectory_[static_cast<size_t>(i)]->setText(TrajectorySettings::NumberText(ends[i]));
    // A stored day above 0 stays in the box and gets its date label through the check. Zero or a
    // negative value counts as not set and is replaced by today's date.
    if (ends[i] > 0)
      ValidateRange(i);
    else
      cmdCurrentDateClick(i);
  }
  txtNbSteps_->setText(QString::number(Param::Int(Param::Sstraj_step)));
  cmbTypesStep_->setCurrentIndex(TrajectorySettings::UnitPosition(Param::Int(Param::Sstraj_step_type)));
  // Comes after the loop because cmdCurrentDateClick may have moved the focus to a range box.
  cmdOk_->setFocus();
  controlsFilled_ = -1;
}

void fmSsTraj::ShowRangeDate(int box) {
  lblTrajectory_[static_cast<size_t>(box)]->setText(
      TrajectorySettings::RangeDateText(txtTrajectory_[static_cast<size_t>(box)]->text()));
}

// Changes only the text. The date label is not refreshed here, so callers follow up with
// ValidateRange or ShowRangeDate.
void fmSsTraj::SetRangeJd(int box, double jd) {
  txtTrajectory_[static_cast<size_t>(box)]->setText(
      EphemerisWindowLogic::JulianDayText(jd, EphemerisWindowLogic::NumberLocale()));
}

// Keeps the text the box had on entry as the fallback for ValidateRange and ValidateSteps. One
// string serves all three boxes because only one can have the focus at a time.
void fmSsTraj::GotFocus(int box) {
  QLineEdit* edit = box == 2 ? txtNbSteps_ : txtTrajectory_[static_cast<size_t>(box)];
  textAtFocus_ = edit->text();
  // Queued because the event filter runs before the box handles the event itself; a selection made
  // at once could be undone by that handling, for instance by the mouse press that brought the
  // focus.
  QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
}

// Accepted text refreshes the date label. Refused text brings a warning and the return of
// textAtFocus_; the label is left alone then, as it was not changed for the refused text either.
void fmSsTraj::ValidateRange(int box) {
  QLineEdit* edit = txtTrajectory_[static_cast<size_t>(box)];
  if (TrajectorySettings::IsRangeText(edit->text())) {
    ShowRangeDate(box);
    return;
  }
  System::Show({Text(514), Text(539), System::Icon::Warning, System::Buttons::Ok});
  edit->setText(textAtFocus_);
}

void fmSsTraj::ValidateSteps() {
  if (EphemerisWindowLogic::IsStepCountText(txtNbSteps_->text())) return;
  System::Show({Text(514), Text(540), System::Icon::Warning, System::Buttons::Ok});
  txtNbSteps_->setText(textAtFocus_);
}

void fmSsTraj::cmdAllClick() {
  for (QCheckBox* c : chkObject_) c->setChecked(true);
}

void fmSsTraj::cmdNoneClick() {
  for (QCheckBox* c : chkObject_) c->setChecked(false);
}

// Takes only the year, month and day of the clock, not the hour. The text is set before the focus
// moves, so the FocusIn that follows records the new value as the fallback.
void fmSsTraj::cmdCurrentDateClick(int box) {
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  SetRangeJd(box, EphemerisWindowLogic::JulianDayOf(now.year, now.month, now.day));
  ShowRangeDate(box);
  txtTrajectory_[static_cast<size_t>(box)]->setFocus();
}

// Replaces the whole range and also the step, which becomes 1 with the unit at kDaysUnit. The
// false passed to MonthRange selects the month; cmdCurrentYearClick passes true with the same
// clock values.
void fmSsTraj::cmdCurrentMonthClick() {
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  const TrajectorySettings::Range r = TrajectorySettings::MonthRange(now.year, now.month, false);
  SetRangeJd(0, r.from);
  // Called for the date label, which SetRangeJd leaves as it was.
  ValidateRange(0);
  SetRangeJd(1, r.to);
  ValidateRange(1);
  txtNbSteps_->setText(QStringLiteral("1"));
  cmbTypesStep_->setCurrentIndex(kDaysUnit);
}

void fmSsTraj::cmdCurrentYearClick() {
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  const TrajectorySettings::Range r = TrajectorySettings::MonthRange(now.year, now.month, true);
  SetRangeJd(0, r.from);
  ValidateRange(0);
  SetRangeJd(1, r.to);
  ValidateRange(1);
  txtNbSteps_->setText(QStringLiteral("1"));
  cmbTypesStep_->setCurrentIndex(kDaysUnit);
}

void fmSsTraj::cmdTrajectoryResetClick() {
  cmdCurrentDateClick(0);
  cmdCurrentDateClick(1);
  txtNbSteps_->setText(QStringLiteral("1"));
  ValidateSteps();
  cmbTypesStep_->setCurrentIndex(kDaysUnit);
  // Each cmdCurrentDateClick call pulled the focus into its range box; this gives it back to the
  // button that was pressed.
  cmdTrajectoryReset_->setFocus();
}

void fmSsTraj::imgTrajectoryClick(int box) {
  QLineEdit* edit = txtTrajectory_[static_cast<size_t>(box)];
  // A box without a number (empty, or text not yet checked) starts the
  // picker at the chart date.
  double start = 0;
  if (Util::IsDoubleText(edit->text())) {
    start = Util::TextToDouble(edit->text());
  } else {
    // A local copy, because Date2JulianDay takes a pointer and the chart's own date must not be
    // touched.
    ChartDate chart = SiteDate::Date();
    start = Date2JulianDay(&chart);
  }
  // With no date chosen the box keeps its text, but the check below still runs. The calendar
  // button takes no focus, so half-typed text may get its first check here.
  if (const std::optional<double> chosen = SsTraj::CurrentSsTrajHost().PickDate(start)) SetRangeJd(box, *chosen);
  ValidateRange(box);
}

// Copies the controls into the settings as they stand; the boxes are not checked again, since that
// happens when they lose the focus.
void fmSsTraj::cmdOkClick() {
  std::array<bool, 10> ticks{};
  for (int i = 0; i < 10; ++i) ticks[static_cast<size_t>(i)] = chkObject_[static_cast<size_t>(i)]->isChecked();
  Param::Txt(Param::Sstraj_objects) = TrajectorySettings::BodyText(ticks);
  Param::Dbl(Param::Sstraj_from) = TrajectorySettings::StoredJd(txtTrajectory_[0]->text());
  Param::Dbl(Param::Sstraj_to) = TrajectorySettings::StoredJd(txtTrajectory_[1]->text());
  Param::Int(Param::Sstraj_step) = EphemerisWindowLogic::StoredStepCount(txtNbSteps_->text());
  Param::Int(Param::Sstraj_step_type) = static_cast<int16_t>(EphemerisWindowLogic::ChosenPosition(cmbTypesStep_));
  // Hidden before the rest, so that a focus change from here on finds isVisible() false in
  // eventFilter and brings up no warning.
  hide();
  Param::Int(Param::Solsys_paths) = 1;
  Global::MainWindowServices().SetMainButton("solsyspaths", true);
  controlsFilled_ = 0;
  // Must follow all the stores above, so that the redraw works with the new settings.
  Global::InvalidateChart();
  accept();
}

// Stores nothing. The edits remain in the hidden controls, but with controlsFilled_ at 0 the next
// Activate overwrites them. Esc arrives here too, through EscAction.
void fmSsTraj::cmdCancelClick() {
  hide();
  controlsFilled_ = 0;
  reject();
}

bool fmSsTraj::eventFilter(QObject* watched, QEvent* e) {
  const int box = watched == txtTrajectory_[0] ? 0 : watched == txtTrajectory_[1] ? 1 : watched == txtNbSteps_ ? 2 : -1;
  if (box >= 0 && e->type() == QEvent::FocusIn) {
    GotFocus(box);
  } else if (box >= 0 && e->type() == QEvent::FocusOut) {
    // Checked only when the focus goes to another control of this dialog,
    // before that control acts; never while the dialog hides.
    QWidget* next = QApplication::focusWidget();
    // By the time FocusOut arrives, focusWidget() is already the new holder. It is null when
    // another application takes over, and isAncestorOf is false for widgets of another window such
    // as the warning itself, so neither causes a check. Tabbing from From to To gives box 0 and
    // runs ValidateRange(0).
    if (isVisible() && next && next != watched && isAncestorOf(next)) {
      if (box == 2)
        ValidateSteps();
      else
        ValidateRange(box);
    }
  }
  return KivraDialog::eventFilter(watched, e);
}

// Unlike OK and Cancel, which leave the object for reuse, this destroys the dialog. deleteLater
// waits until control is back in the event loop, so the handlers still running can finish;
// pointers to the dialog must not be used after that.
void fmSsTraj::closeEvent(QCloseEvent* e) {
  e->accept();
  KivraDialog::closeEvent(e);
  deleteLater();
}
