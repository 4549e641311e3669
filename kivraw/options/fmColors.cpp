/*
 * Edits one of two colour tables in a list with a sample, and for set 1 also the sky background
 * settings. The caller sets the selector and the chart targets first; Activate then picks the set,
 * fills the list and loads the stored settings. Colour edits go at once into the working table,
 * which the caller copies on or drops. The background settings are stored only on closing, after
 * both indexes pass their check.
 */
#include "options/fmColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "chart/ChartTables.h"
#include "options/OptionsSubDialogs.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"

namespace ColorSetup {

namespace {
// The position is the index into the colour table, so the order must match that table. A list that
// is too short would still compile, with zeros for the missing messages.
constexpr int kSet1Messages[Tables::kChartColorCount] = {
    288, 762, 820, 268, 269, 304, 270, 271, 274, 289, 275, 276, 278, 279, 280, 281, 283, 284, 285, 286,
    287, 404, 912, 427, 607, 926, 927, 608, 609, 684, 817, 818, 819, 983, 984, 5203, 5206, 5236, 5834, 5835};
// Messages 1539 and 1540 stand before 1529 in the list.
constexpr int kSet2Messages[Tables::kPlanetChartColorCount] = {1523, 1524, 1525, 1526, 1527, 1528, 1539, 1540, 1529,
                                                              1530, 1531, 1532, 1533, 1534, 1535, 1536, 1537, 1538};

// The value of an integer text, or nothing beyond 0..511 (however many digits).
bool IndexValue(const QString& text, int16_t& value) {
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok);
  // The range is tested on the 64-bit value, before narrowing: cast first, 65536 would become 0
  // and pass.
  if (!ok || v < 0 || v > 511) return false;
  value = static_cast<int16_t>(v);
  return true;
}
}  // namespace

QStringList EntryTexts(int16_t set) {
  QStringList texts;
  if (set == 1) {
    for (int m : kSet1Messages) texts << Messages::Text(m);
  } else if (set == 2) {
    for (int m : kSet2Messages) texts << Messages::Text(m);
  }
  return texts;
}

// A non-zero message means failure, and then the indexes must not be used: "5" and "600" give 1863
// with night already set to 5. Reversed values are accepted and put in order: "300" and "20" give
// night 20, day 300 and swapped true. Equal values stay as they are.
IndexCheck CheckIndexes(const QString& night, const QString& day) {
  IndexCheck c;
  if (night.isEmpty() || day.isEmpty()) {
    c.message = 1861;
  } else if (!Util::IsIntegerText(night) || !Util::IsIntegerText(day)) {
    c.message = 1862;
  } else if (!IndexValue(night, c.night) || !IndexValue(day, c.day)) {
    c.message = 1863;
  } else if (c.night > c.day) {
    std::swap(c.night, c.day);
    c.swapped = true;
  }
  return c;
}

}  // namespace ColorSetup

namespace {
constexpr int kColorsHelpContext = 12;

// Red is in the lowest byte: 255 gives pure red, and 16711680 (0xFF0000) pure blue.
QColor FromWindowsRgb(int32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

void Bold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}
void Plain(QWidget* w) {
  QFont f = w->font();
  f.setBold(false);
  w->setFont(f);
}
}  // namespace

fmColors::fmColors(QWidget* parent) : KivraDialog(parent, kColorsHelpContext) {
  setObjectName("fmColors");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setModal(true);
  Twips::UseDesignFont(this);
  lstColorsItems = new QListWidget(this);
  lstColorsItems->setObjectName("lstColorsItems");
  Twips::Place(lstColorsItems, 120, 120, 2655, 2400);
  shpColorsCurrent = new QLabel(this);
  shpColorsCurrent->setObjectName("shpColorsCurrent");
  shpColorsCurrent->setAutoFillBackground(true);
  shpColorsCurrent->setFrameShape(QFrame::Box);
  Twips::Place(shpColorsCurrent, 2880, 120, 975, 255);
  const auto button = [&](const char* name, int top) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    Twips::Place(b, 2880, top, 975, 375);
    return b;
  };
  cmdColorsDefineColor = button("cmdColorsDefineColor", 480);
  cmdColorsReset = button("cmdColorsReset", 960);
  cmdColorsClose = button("cmdColorsClose", 1440);
  fraBCM = new QGroupBox(this);
  fraBCM->setObjectName("fraBCM");
  Bold(fraBCM);
  Twips::Place(fraBCM, 120, 2640, 3735, 1935);
  chkBCMactive = new QCheckBox(fraBCM);
  chkBCMactive->setObjectName("chkBCMactive");
  Twips::Place(chkBCMactive, 60, 240, 3615, 375);
  chkBCMmoon = new QCheckBox(fraBCM);
  chkBCMmoon->setObjectName("chkBCMmoon");
  Twips::Place(chkBCMmoon, 480, 720, 3135, 255);
  lblBCMexplain = new QLabel(fraBCM);
  lblBCMexplain->setObjectName("lblBCMexplain");
  lblBCMexplain->setWordWrap(true);
  Twips::Place(lblBCMexplain, 120, 1020, 3495, 450);
  lblBCMnight = new QLabel(fraBCM);
  lblBCMnight->setObjectName("lblBCMnight");
  Twips::Place(lblBCMnight, 120, 1575, 945, 255);
  txtBCMnight = new QLineEdit(fraBCM);
  txtBCMnight->setObjectName("txtBCMnight");
  Twips::Place(txtBCMnight, 1080, 1560, 495, 285);
  lblBCMday = new QLabel(fraBCM);
  lblBCMday->setObjectName("lblBCMday");
  Twips::Place(lblBCMday, 1800, 1575, 945, 255);
  txtBCMday = new QLineEdit(fraBCM);
  txtBCMday->setObjectName("txtBCMday");
  Twips::Place(txtBCMday, 2760, 1560, 495, 285);
  for (QWidget* w : fraBCM->findChildren<QWidget*>()) {
    // Children inherit the frame's bold font, so it is taken off them one by one to leave only the
    // title bold.
    Plain(w);
    // The frame's long captions fit its 3735 twips only a little smaller.
    QFont f = w->font();
    f.setPointSizeF(w == chkBCMactive ? 7 : 7.5);
    w->setFont(f);
  }
  for (QLineEdit* b : {txtBCMnight, txtBCMday}) b->installEventFilter(this);

  connect(lstColorsItems, &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
  connect(cmdColorsDefineColor, &QPushButton::clicked, this, &fmColors::cmdColorsDefineColorClick);
  connect(cmdColorsReset, &QPushButton::clicked, this, &fmColors::cmdColorsResetClick);
  connect(cmdColorsClose, &QPushButton::clicked, this, &fmColors::cmdColorsCloseClick);
  // The box starts as stored, so that a first showing is no change of state.
  chkBCMactive->setChecked(Param::Int(Param::Bcm_active) == 1);
  connect(chkBCMactive, &QCheckBox::toggled, this, [this] { chkBCMactiveClick(); });
  NoAutoDefault();

  // Load: once.
  if (parentWidget()) setWindowIcon(parentWidget()->windowIcon());
  setWindowTitle(Messages::Text(273));
  cmdColorsDefineColor->setText(Messages::Text(272));
  cmdColorsReset->setText(Messages::Text(277));
  cmdColorsClose->setText(Messages::Text(267));
  fraBCM->setTitle(Messages::Text(5852));
  chkBCMactive->setText(Messages::Text(5853));
  chkBCMmoon->setText(Messages::Text(5864));
  lblBCMexplain->setText(Messages::Text(5854));
  lblBCMnight->setText(Messages::Text(5855));
  lblBCMday->setText(Messages::Text(5856));
}

fmColors& fmColors::Instance() {
  QPointer<fmColors>& p = WindowRegistry::Slot<fmColors>();
  // The QPointer turns null when the dialog is destroyed, for instance with its parent, and the
  // next call builds a new one.
  if (!p) p = new fmColors(CommonDialogs::MainWindowWidget());
  return *p;
}

// Both pointers are borrowed, and null is allowed: without a colour table set 1 cannot be edited,
// and without a flag no redraw is reported.
void fmColors::SetChartTargets(int32_t* workingChartColors, int16_t* redrawNeeded) {
  workingChart_ = workingChartColors;
  redrawNeeded_ = redrawNeeded;
}

// Null means there is nothing to edit; callers must test for it before indexing.
int32_t* fmColors::WorkingTable() const {
  if (shownSet_ == 1) return workingChart_;
  if (shownSet_ == 2) return Options::WorkingPlanetChartColors().data();
  return nullptr;
}

int fmColors::EntryCount() const {
  return shownSet_ == 1 ? Tables::kChartColorCount : shownSet_ == 2 ? Tables::kPlanetChartColorCount : 0;
}

void fmColors::ShowSample() {
  int32_t* table = WorkingTable();
  const int row = lstColorsItems->currentRow();
  // The row is -1 while the list has no current entry.
  if (!table || row < 0 || row >= EntryCount()) return;
  QPalette p = shpColorsCurrent->palette();
  p.setColor(QPalette::Window, FromWindowsRgb(table[row]));
  shpColorsCurrent->setPalette(p);
  shpColorsCurrent->repaint();
}

void fmColors::Activate() {
  shownSet_ = Options::ColorSetSelector();
  // Set 1 without a table to write to becomes set 0, in which the list is not refilled, the colour
  // buttons do nothing and closing stores nothing.
  if (shownSet_ == 1 && !workingChart_) shownSet_ = 0;
  const bool set1 = shownSet_ == 1;
  fraBCM->setVisible(shownSet_ != 2);
  // The background frame spans 2640 to 4575 twips, so set 1 needs the tall window. For set 2 it is
  // hidden, and 3015 is enough below the list, which ends at 2520.
  setFixedSize(Twips::ToPixelsX(4035), Twips::ToPixelsY(shownSet_ == 2 ? 3015 : 5085));

  const bool tips = Param::Int(Param::Display_tooltips_help) != 0;
  const std::pair<QWidget*, int> tipTable[] = {{lstColorsItems, 1089}, {cmdColorsDefineColor, 1090},
                                               {cmdColorsReset, 1091},  {cmdColorsClose, 1092},
                                               {chkBCMactive, 1858},    {chkBCMmoon, 1876},
                                               {txtBCMnight, 1859},     {txtBCMday, 1860}};
  for (const auto& [w, m] : tipTable) w->setToolTip(tips ? Messages::Text(m) : QString());

  if (shownSet_ != 1 && shownSet_ != 2) return;
  {
    // Clearing and refilling would emit currentRowChanged in between; the sample is painted once,
    // after the block.
    const QSignalBlocker quiet(lstColorsItems);
    lstColorsItems->clear();
    lstColorsItems->addItems(ColorSetup::EntryTexts(shownSet_));
    lstColorsItems->setCurrentRow(0);
  }
  ShowSample();
  if (!set1) return;
  // A state loaded that differs from the box's runs its click (the flag).
  const bool active = Param::Int(Param::Bcm_active) == 1;
  if (chkBCMactive->isChecked() != active) {
    {
      // Blocked so that the handler runs once, through the direct call below, and not a second
      // time through toggled.
      const QSignalBlocker quiet(chkBCMactive);
      chkBCMactive->setChecked(active);
    }
    chkBCMactiveClick();
  }
  chkBCMmoon->setChecked(Param::Int(Param::Bcm_moon) == 1);
  txtBCMnight->setText(QString::number(Param::Int(Param::Bcm_color_index_night)));
  txtBCMday->setText(QString::number(Param::Int(Param::Bcm_color_index_day)));
  // Needed here as well, since the handler above runs only when the box changed.
  ApplyBcmEnabling();
}

void fmColors::ApplyBcmEnabling() {
  const bool on = chkBCMactive->isChecked();
  chkBCMmoon->setEnabled(on);
  for (QLineEdit* b : {txtBCMnight, txtBCMday}) {
    b->setEnabled(on);
    QPalette p = b->palette();
    // The base colour is set by hand, so a disabled box takes on the button colour and an enabled
    // one the application's normal base.
    p.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    b->setPalette(p);
  }
}

void fmColors::chkBCMactiveClick() {
  ApplyBcmEnabling();
  // Set at every toggle, so switching the box on and off again still asks for a redraw.
  if (redrawNeeded_) *redrawNeeded_ = -1;
}

bool fmColors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == txtBCMnight || watched == txtBCMday)) {
    // Entering a box is enough to ask for a redraw, even if its text is never changed.
    if (redrawNeeded_ && shownSet_ == 1) *redrawNeeded_ = -1;
    QLineEdit* box = static_cast<QLineEdit*>(watched);
    // Queued, because the box handles the focus and any mouse press after this filter returns, and
    // a click would drop a selection made now.
    QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  return KivraDialog::eventFilter(watched, event);
}

void fmColors::cmdColorsDefineColorClick() {
  int32_t* table = WorkingTable();
  const int row = lstColorsItems->currentRow();
  if (!table || row < 0 || row >= EntryCount()) return;
  // A cancelled colour dialog gives back the colour it was opened on.
  table[row] = CommonDialogs::ChooseColor(table[row]);
  ShowSample();
}

// Resets every colour of the set shown, not just the selected row, and only in the working copy.
// The background settings keep their values.
void fmColors::cmdColorsResetClick() {
  if (shownSet_ == 1 && workingChart_) {
    std::copy(Tables::DefaultChartColors().begin(), Tables::DefaultChartColors().end(), workingChart_);
  } else if (shownSet_ == 2) {
    Options::WorkingPlanetChartColors() = Tables::DefaultPlanetChartColors();
  } else {
    return;
  }
  ShowSample();
}

void fmColors::closeEvent(QCloseEvent* event) {
  // cmdColorsCloseClick hides the window first, so a close event arriving after the button was
  // used does not check and store a second time.
  if (isVisible()) cmdColorsCloseClick();
  KivraDialog::closeEvent(event);
}

void fmColors::cmdColorsCloseClick() {
  hide();
  // Set 2 has nothing to store here: its edits are already in the working copy, which
  // EditPlanetChartColors compares after exec.
  if (shownSet_ != 1) return;
  const ColorSetup::IndexCheck check = ColorSetup::CheckIndexes(txtBCMnight->text(), txtBCMday->text());
  if (check.message != 0) {
    System::ShowMessage(check.message, 0);
    // None of the four background settings is stored then, not even the two check boxes; colours
    // already edited stay in the working table.
    return;
  }
  // check already holds the ordered values; only the texts still need exchanging, so that the
  // boxes agree with what is stored.
  if (check.swapped) {
    System::ShowMessage(1864, 0);
    const QString night = txtBCMnight->text();
    txtBCMnight->setText(txtBCMday->text());
    txtBCMday->setText(night);
  }
  Param::Int(Param::Bcm_color_index_night) = check.night;
  Param::Int(Param::Bcm_color_index_day) = check.day;
  Param::Int(Param::Bcm_moon) = chkBCMmoon->isChecked() ? 1 : 0;
  Param::Int(Param::Bcm_active) = chkBCMactive->isChecked() ? 1 : 0;
}
