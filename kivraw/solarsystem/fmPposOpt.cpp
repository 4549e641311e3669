/*
 * Lets the user edit the graph's options in a dialog that copies settings into controls and back.
 * Activate fills the controls once per opening, guarded by controlsFilled_, and cmdCloseClick
 * checks the entries, stores the accepted ones and clears the guard. The body check boxes work
 * differently: each change goes through BodyTicked into the settings at once, without waiting for
 * the Close button. BuildControls must have run before the other methods, since they use its
 * control pointers unchecked.
 */
#include "solarsystem/fmPposOpt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "solarsystem/PposOptionsLogic.h"
#include "solarsystem/TrajectorySettings.h"

namespace {

constexpr int kPposOptHelpContext = 78;
constexpr int kPposOptWidth = 6615, kPposOptHeight = 4560;

using Messages::Text;

// Position and size are in twips relative to the parent, which also owns the frame and deletes it.
QGroupBox* OptionFrame(QWidget* parent, const char* name, int message, double left, double top, double width,
                 double height) {
  auto* f = new QGroupBox(Text(message), parent);
  f->setObjectName(QString::fromLatin1(name));
  Twips::Place(f, left, top, width, height);
  return f;
}

// T needs a constructor taking a text and a parent, as QCheckBox, QRadioButton, QLabel and
// QPushButton have. The parent owns the result.
template <typename T>
T* MakeOption(QWidget* parent, const QString& name, const QString& text, double left, double top, double width,
        double height) {
  auto* w = new T(text, parent);
  w->setObjectName(name);
  Twips::Place(w, left, top, width, height);
  return w;
}

QLineEdit* OptionBox(QWidget* parent, const char* name, double left, double top) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(QString::fromLatin1(name));
  Twips::Place(b, left, top, 555, 285);
  return b;
}

}  // namespace

fmPposOpt::fmPposOpt(QWidget* parent) : KivraDialog(parent, kPposOptHelpContext) {
  setObjectName(QStringLiteral("fmPposOpt"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  if (QWidget* top = QApplication::activeWindow()) setWindowIcon(top->windowIcon());
  setWindowTitle(Text(5140));
  setFixedSize(Twips::ToPixelsX(kPposOptWidth), Twips::ToPixelsY(kPposOptHeight));
  BuildControls();
  NoAutoDefault();
  // Makes the first Activate fill the controls from the settings.
  controlsFilled_ = 0;
}

void fmPposOpt::BuildControls() {
  QGroupBox* bodies = OptionFrame(this, "fraSolarSystem", 5141, 120, 60, 1935, 3135);
  // The Moon first, then Mercury to Pluto; the Sun cannot be chosen here.
  for (int i = 0; i < 10; ++i) {
    // Index 9 takes the top row at 240; index 1 follows at 540 and index 8 ends at 2640. Index 0
    // lands on the same row as 9, which works only because it is hidden after the loop.
    const int row = i == 9 ? 0 : i;
    auto* c = MakeOption<QCheckBox>(bodies, QStringLiteral("chkObject(%1)").arg(i), Text(385 + i), 120, 240 + 300 * row,
                                    1695, 255);
    chkObject_[static_cast<size_t>(i)] = c;
    connect(c, &QCheckBox::toggled, this, [this](bool) { BodyTicked(); });
  }
  // Hidden but kept, so that array indexes match the body numbers; BodyTicked still reads its tick
  // along with the others.
  chkObject_[0]->hide();

  QGroupBox* azimut = OptionFrame(this, "fraAzimut", 5142, 2160, 60, 2175, 975);
  MakeOption<QLabel>(azimut, QStringLiteral("lblMinAzimut"), Text(5143), 120, 270, 1335, 255);
  txtMinAzimut_ = OptionBox(azimut, "txtMinAzimut", 1500, 240);
  MakeOption<QLabel>(azimut, QStringLiteral("lblMaxAzimut"), Text(5144), 120, 600, 1335, 255);
  txtMaxAzimut_ = OptionBox(azimut, "txtMaxAzimut", 1500, 570);

  QGroupBox* altitude = OptionFrame(this, "fraAltitude", 5145, 4440, 60, 2055, 975);
  MakeOption<QLabel>(altitude, QStringLiteral("lblMaxAltitude(0)"), Text(5146), 120, 270, 1815, 255);
  cmbMaxAltitude_ = new QComboBox(altitude);
  cmbMaxAltitude_->setObjectName(QStringLiteral("cmbMaxAltitude"));
  Twips::Place(cmbMaxAltitude_, 120, 570, 795, 315);
  // Seven entries, 30 to 90, at positions 0 to 6, so 60 sits at position 3. Activate selects by
  // position, while cmdCloseClick reads the text.
  for (int a = 30; a <= 90; a += 10) cmbMaxAltitude_->addItem(QString::number(a));
  MakeOption<QLabel>(altitude, QStringLiteral("lblMaxAltitude(1)"), QString(QChar(0xB0)), 960, 600, 200, 255);

  const struct {
    const char* frame;
    int caption;
    double left;
    QLineEdit** box;
    const char* boxName;
    const char* minutes;
    std::array<QRadioButton*, 2>* options;
    const char* optionName;
    int firstOption;
  } nights[] = {{"fraNightBegin", 5147, 2160, &txtNightBegin_, "txtNightBegin", "lblNightBeginMinutes",
                 &optNightBegin_, "optNightBegin(%1)", 5149},
                {"fraNightEnd", 5148, 4440, &txtNightEnd_, "txtNightEnd", "lblNightEndMinutes", &optNightEnd_,
                 "optNightEnd(%1)", 5151}};
  // Both night frames come from the same code. The second button's caption is the message after
  // firstOption, so the begin frame uses 5149 and 5150 and the end frame 5151 and 5152.
  for (const auto& n : nights) {
    QGroupBox* f = OptionFrame(this, n.frame, n.caption, n.left, 1140, 2055, 1095);
    *n.box = OptionBox(f, n.boxName, 120, 270);
    MakeOption<QLabel>(f, QString::fromLatin1(n.minutes), QStringLiteral("minutes"), 720, 300, 1000, 255);
    auto* group = new QButtonGroup(f);
    for (int k = 0; k < 2; ++k) {
      auto* o = MakeOption<QRadioButton>(f, QString::fromLatin1(n.optionName).arg(k), Text(n.firstOption + k), 120,
                                   600 + 240 * k, 1815, 225);
      group->addButton(o);
      (*n.options)[static_cast<size_t>(k)] = o;
    }
  }

  QGroupBox* display = OptionFrame(this, "fraDisplay", 5176, 2160, 2340, 4335, 1635);
  const struct {
    QCheckBox** box;
    const char* name;
    int caption;
  } switches[] = {{&chkPposOptLinks_, "chkPposOptLinks", 5153},
                  {&chkPposOptTime_, "chkPposOptTime", 5171},
                  {&chkPposOptNames_, "chkPposOptNames", 5172},
                  {&chkPposOptDates_, "chkPposOptDates", 5173},
                  {&chkPposOptDots_, "chkPposOptDots", 5175}};
  int row = 0;
  // The row advances once per switch, which puts the tops at 240, 510, 780, 1050 and 1320; the
  // order of the table is the order on screen.
  for (const auto& s : switches)
    *s.box =
        MakeOption<QCheckBox>(display, QString::fromLatin1(s.name), Text(s.caption), 120, 240 + 270 * row++, 4095, 255);

  MakeOption<QLabel>(this, QStringLiteral("lblViewSize"), Text(5174), 120, 3330, 1935, 255);
  // These buttons sit directly on the dialog without a frame of their own; the group makes them
  // exclude one another.
  auto* sizes = new QButtonGroup(this);
  for (int k = 0; k < 3; ++k) {
    // The captions read 1 to 3, but the stored view size is the index, 0 to 2.
    auto* o = MakeOption<QRadioButton>(this, QStringLiteral("optViewSize(%1)").arg(k), QString::number(k + 1),
                                       120 + 600 * k, 3600, 555, 255);
    sizes->addButton(o);
    optViewSize_[static_cast<size_t>(k)] = o;
  }
  cmdClose_ = MakeOption<QPushButton>(this, QStringLiteral("cmdClose"), Text(5154), 5400, 4080, 1095, 375);
  connect(cmdClose_, &QPushButton::clicked, this, &fmPposOpt::cmdCloseClick);
  for (QLineEdit* b : {txtMinAzimut_, txtMaxAzimut_, txtNightBegin_, txtNightEnd_}) SelectAllOnFocus(b);
}

void fmPposOpt::SetToolTips(bool on) {
  // Clearing comes first in both cases, so switching tips off needs nothing more.
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  if (!on) return;
  // Index 9 has message 1495 and indexes 1 to 8 have 1496 to 1503, following the order of the
  // rows; the hidden index 0 gets none.
  chkObject_[9]->setToolTip(Text(1495));
  for (int i = 1; i <= 8; ++i) chkObject_[static_cast<size_t>(i)]->setToolTip(Text(1495 + i));
  const struct {
    QWidget* control;
    int message;
  } tips[] = {{txtMinAzimut_, 1504},     {txtMaxAzimut_, 1505},     {cmbMaxAltitude_, 1506},
              {txtNightBegin_, 1507},    {txtNightEnd_, 1508},      {optNightBegin_[0], 1509},
              {optNightBegin_[1], 1510}, {optNightEnd_[0], 1511},   {optNightEnd_[1], 1512},
              {chkPposOptLinks_, 1513},  {chkPposOptTime_, 1514},   {chkPposOptNames_, 1515},
              {chkPposOptDates_, 1516},  {chkPposOptDots_, 1517},   {optViewSize_[0], 1519},
              {optViewSize_[1], 1520},   {optViewSize_[2], 1521},   {cmdClose_, 1494}};
  for (const auto& t : tips) t.control->setToolTip(Text(t.message));
}

void fmPposOpt::Activate() {
  using namespace Param;
  SetToolTips(Int(Display_tooltips_help) == 1);
  // The tips above follow their setting on each call, but the controls are filled only once per
  // opening. Filling them again would overwrite what the user has typed and not yet stored.
  if (controlsFilled_ == -1) return;
  // Each box changed here stores the set again, as a tick would.
  const std::array<bool, 10> ticks = TrajectorySettings::BodyTicks(Txt(Ppos_solar_system));
  // The ticks were copied out before this loop because the first box that changes makes BodyTicked
  // rewrite the setting from a half-filled set. After the last change the stored text matches all
  // ten boxes.
  for (int i = 0; i < 10; ++i) chkObject_[static_cast<size_t>(i)]->setChecked(ticks[static_cast<size_t>(i)]);
  txtMinAzimut_->setText(QString::number(Int(Ppos_azim_min)));
  txtMaxAzimut_->setText(QString::number(Int(Ppos_azim_max)));
  cmbMaxAltitude_->setCurrentIndex(PposOptionsLogic::AltitudeEntry(Int(Ppos_alt_max)));
  txtNightBegin_->setText(QString::number(Int(Ppos_night_begin_val)));
  txtNightEnd_->setText(QString::number(Int(Ppos_night_end_val)));
  // Any value other than 0 selects the second button; cmdCloseClick writes back 0 or 1.
  optNightBegin_[Int(Ppos_night_begin_set) != 0 ? 1 : 0]->setChecked(true);
  optNightEnd_[Int(Ppos_night_end_set) != 0 ? 1 : 0]->setChecked(true);
  // Only exactly 1 counts as on for these five switches.
  chkPposOptLinks_->setChecked(Int(Ppos_display_links) == 1);
  chkPposOptNames_->setChecked(Int(Ppos_display_names) == 1);
  chkPposOptDates_->setChecked(Int(Ppos_display_dates) == 1);
  chkPposOptDots_->setChecked(Int(Ppos_display_dots) == 1);
  chkPposOptTime_->setChecked(Int(Ppos_display_time) == 1);
  // The result indexes an array of three, so ViewSizeOption has to answer with 0 to 2.
  optViewSize_[static_cast<size_t>(PposOptionsLogic::ViewSizeOption(Int(Ppos_view_size)))]->setChecked(true);
  controlsFilled_ = -1;
}

void fmPposOpt::BodyTicked() {
  // The text is rebuilt from all ten boxes each time, so it does not matter which box changed or
  // in what order.
  std::array<bool, 10> ticks{};
  for (int i = 0; i < 10; ++i) ticks[static_cast<size_t>(i)] = chkObject_[static_cast<size_t>(i)]->isChecked();
  Param::Txt(Param::Ppos_solar_system) = TrajectorySettings::BodyText(ticks);
}

// Judges each entry on its own: a refused one shows its message and keeps its old setting, while
// the others are still stored. The dialog closes in either case.
void fmPposOpt::cmdCloseClick() {
  using namespace Param;
  using namespace PposOptionsLogic;
  const auto refuse = [](int16_t message) { System::ShowTwoMessages(message, kChangesIgnored, -1); };
  // The two azimuths are checked as a pair, so a message leaves both settings unchanged; a message
  // of 0 means accepted.
  const Azimuths az = CheckAzimuths(txtMinAzimut_->text(), txtMaxAzimut_->text());
  if (az.message != 0) {
    refuse(az.message);
  } else {
    Int(Ppos_azim_min) = az.min;
    Int(Ppos_azim_max) = az.max;
  }
  const Value alt = CheckMaxAltitude(cmbMaxAltitude_->currentText());
  if (alt.message != 0)
    refuse(alt.message);
  else
    Int(Ppos_alt_max) = alt.value;
  // Both shifts go through the same check and differ only in the message numbers passed along. A
  // refused begin does not stop the end from being stored.
  const Value begin = CheckShift(txtNightBegin_->text(), 5162, 5163);
  if (begin.message != 0)
    refuse(begin.message);
  else
    Int(Ppos_night_begin_val) = begin.value;
  const Value end = CheckShift(txtNightEnd_->text(), 5164, 5165);
  if (end.message != 0)
    refuse(end.message);
  else
    Int(Ppos_night_end_val) = end.value;
  Int(Ppos_night_begin_set) = optNightBegin_[0]->isChecked() ? 0 : 1;
  Int(Ppos_night_end_set) = optNightEnd_[0]->isChecked() ? 0 : 1;
  Int(Ppos_display_links) = chkPposOptLinks_->isChecked() ? 1 : 0;
  Int(Ppos_display_names) = chkPposOptNames_->isChecked() ? 1 : 0;
  Int(Ppos_display_dates) = chkPposOptDates_->isChecked() ? 1 : 0;
  Int(Ppos_display_dots) = chkPposOptDots_->isChecked() ? 1 : 0;
  Int(Ppos_display_time) = chkPposOptTime_->isChecked() ? 1 : 0;
  // With neither of the first two buttons chosen the size is 2, the largest enlargement in fmPpos.
  Int(Ppos_view_size) = optViewSize_[0]->isChecked() ? 0 : optViewSize_[1]->isChecked() ? 1 : 2;
  hide();
  // Makes the next Activate read the settings again, so an entry refused here shows its stored
  // value instead of the rejected text.
  controlsFilled_ = 0;
  accept();
}

// Stores nothing itself: typed entries that cmdCloseClick has not taken are dropped, but body
// ticks are already in the settings.
void fmPposOpt::closeEvent(QCloseEvent* e) {
  e->accept();
  KivraDialog::closeEvent(e);
  // Deferred, because the dialog is still inside its own event handler here.
  deleteLater();
}
