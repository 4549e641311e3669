/*
 * Shows a month of Moon phases as a grid of day cells, with buttons, lists and the page keys to
 * change month. The shown month, year and options live in Param settings: the handlers write them,
 * then DrawCalendar reads them back, has MoonCalendar::Build work out the month and copies the
 * result into labels that BuildControls made once. The title is taken from the two lists instead,
 * so lists and settings must agree before a draw. The page buttons and keys go through GoTo, which
 * sets both and draws once.
 */
#include "solarsystem/fmMoonPhases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"
#include "solarsystem/MonthYearLists.h"

namespace {

constexpr int kMoonPhasesHelpContext = 74;
// In twips, like the positions in BuildControls; the constructor turns them into pixels.
constexpr int kMoonPhasesWidth = 6225, kMoonPhasesHeight = 7770;
const QColor kToday(255, 128, 0), kDayColour(255, 255, 192);

// The black back of the calendar with its grid, drawn in window twips.
class CalendarBack : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The line positions are window twips, so the widget's own corner (120, 360) is taken off after
  // conversion to pixels; it must match the place BuildControls gives this widget. The vertical
  // lines fall between columns: the first column's picture ends at 240 + 750 = 990 and the line
  // stands at 1035.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(64, 64, 64));
    const QPoint origin(Twips::ToPixelsX(120), Twips::ToPixelsY(360));
    for (int y : {600, 1740, 2820, 3900, 4980, 6060})
      p.drawLine(QPoint(Twips::ToPixelsX(120), Twips::ToPixelsY(y)) - origin,
                 QPoint(Twips::ToPixelsX(6120), Twips::ToPixelsY(y)) - origin);
    for (int x : {1035, 1875, 2715, 3555, 4395, 5235})
      p.drawLine(QPoint(Twips::ToPixelsX(x), Twips::ToPixelsY(600)) - origin,
                 QPoint(Twips::ToPixelsX(x), Twips::ToPixelsY(7200)) - origin);
  }
};

// The label does not fill its background, so the black calendar back shows through; callers that
// want a coloured band turn on the filling and set the Window colour themselves.
QLabel* MoonLabel(QWidget* parent, const QString& name, Qt::Alignment align, const QColor& text) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setAlignment(align);
  QPalette palette = l->palette();
  palette.setColor(QPalette::WindowText, text);
  l->setPalette(palette);
  return l;
}

// "Small Fonts" 6.75 points, a bitmap font of its own, as the smallest
// Liberation Sans that still reads.
QFont SmallFont() {
  // A pixel size keeps the text the same height whatever the screen's DPI, so it goes on fitting
  // the narrow labels.
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(9);
  return f;
}

}  // namespace

fmMoonPhases::fmMoonPhases(QWidget* parent) : KivraDialog(parent, kMoonPhasesHelpContext) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("fmMoonPhases"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  // While this is -1 the check box handlers store their setting but do not draw, since setChecked
  // below can fire them before the window is ready.
  settingUp_ = -1;
  setWindowTitle(Messages::Text(5106));
  setFixedSize(Twips::ToPixelsX(kMoonPhasesWidth), Twips::ToPixelsY(kMoonPhasesHeight));
  BuildControls();
  NoAutoDefault();

  // The lists must be filled before DrawCalendar, which reads their current texts for the title.
  SolarSystemTools::FillMonthAndYearLists(cmbMonth_, cmbYear_, Param::Int(Param::Moon_month), Param::Int(Param::Moon_year));
  chkDisplayPhaseDates_->setChecked(Param::Int(Param::Moon_phase_dates) == 1);
  chkLocalTime_->setChecked(Param::Int(Param::Moon_local_time) == 1);
  // Set here as well as in PhaseDatesToggled, because a box that starts unchecked and stays so
  // sends no toggled signal.
  chkLocalTime_->setEnabled(chkDisplayPhaseDates_->isChecked());
  DrawCalendar();
  settingUp_ = 0;
}

void fmMoonPhases::BuildControls() {
  // Created first so that it lies at the bottom: sibling widgets made later are stacked above it.
  auto* back = new CalendarBack(this);
  back->setObjectName(QStringLiteral("shpBack"));
  Twips::Place(back, 120, 360, 6015, 6855);

  lblMonthYear_ = MoonLabel(this, QStringLiteral("lblMonthYear"), Qt::AlignCenter, QColor(255, 255, 128));
  lblMonthYear_->setAutoFillBackground(true);
  QPalette red = lblMonthYear_->palette();
  red.setColor(QPalette::Window, QColor(192, 0, 0));
  lblMonthYear_->setPalette(red);
  QFont title(QStringLiteral("Liberation Sans"), 9);
  title.setPointSizeF(9.75);
  title.setBold(true);
  lblMonthYear_->setFont(title);
  Twips::Place(lblMonthYear_, 720, 60, 4815, 255);

  cmdPrev_ = new QPushButton(QStringLiteral("<<"), this);
  cmdPrev_->setObjectName(QStringLiteral("cmdPrev"));
  Twips::Place(cmdPrev_, 120, 30, 615, 315);
  connect(cmdPrev_, &QPushButton::clicked, this, &fmMoonPhases::cmdPrevClick);
  cmdNext_ = new QPushButton(QStringLiteral(">>"), this);
  cmdNext_->setObjectName(QStringLiteral("cmdNext"));
  Twips::Place(cmdNext_, 5520, 30, 615, 315);
  connect(cmdNext_, &QPushButton::clicked, this, &fmMoonPhases::cmdNextClick);

  QFont bold = font();
  bold.setBold(true);
  for (int c = 0; c < 7; ++c) {
    QLabel* day = MoonLabel(this, QStringLiteral("lblDay(%1)").arg(c), Qt::AlignCenter, QColor(224, 224, 224));
    // The seven day names are consecutive messages, 5095 to 5101.
    day->setText(Messages::Text(5095 + c));
    day->setFont(bold);
    Twips::Place(day, 360 + 840 * c, 390, 495, 195);
  }
  QFont dateFont(QStringLiteral("Liberation Sans"));
  dateFont.setPointSizeF(8.25);
  dateFont.setBold(true);
  for (int i = 0; i < MoonCalendar::kCells; ++i) {
    // Cells run row by row, seven to a row. Cell 16 is row 2, column 2, so its picture goes to x =
    // 240 + 1680 = 1920 and y = 720 + 2160 = 2880, with the date below it at y = 3660.
    const int r = i / 7, c = i % 7;
    QLabel* picture = MoonLabel(this, QStringLiteral("imgMoon(%1)").arg(i), Qt::AlignCenter, Qt::white);
    Twips::Place(picture, 240 + 840 * c, 720 + 1080 * r, 750, 750);
    imgMoon_[static_cast<size_t>(i)] = picture;
    QLabel* date = MoonLabel(this, QStringLiteral("lblMoonDate(%1)").arg(i), Qt::AlignCenter, kDayColour);
    date->setFont(dateFont);
    Twips::Place(date, 240 + 840 * c, 1500 + 1080 * r, 255, 195);
    lblMoonDate_[static_cast<size_t>(i)] = date;
    QLabel* phase = MoonLabel(this, QStringLiteral("lblMoonPhase(%1)").arg(i), Qt::AlignRight | Qt::AlignVCenter,
                              QColor(192, 192, 192));
    phase->setFont(SmallFont());
    Twips::Place(phase, 600 + 840 * c, 1530 + 1080 * r, 390, 195);
    lblMoonPhase_[static_cast<size_t>(i)] = phase;
  }
  // One label for each of the four phases of a month, sized but left hidden and without a
  // position; DrawCalendar moves it over the right cell.
  for (int j = 0; j < 4; ++j) {
    QLabel* event = MoonLabel(this, QStringLiteral("lblMoonEvent(%1)").arg(j), Qt::AlignCenter, QColor(255, 255, 128));
    event->setAutoFillBackground(true);
    QPalette blue = event->palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 192));
    event->setPalette(blue);
    event->setFont(SmallFont());
    event->resize(Twips::ToPixelsX(585), Twips::ToPixelsY(165));
    event->hide();
    lblMoonEvent_[static_cast<size_t>(j)] = event;
  }

  cmbMonth_ = new QComboBox(this);
  cmbMonth_->setObjectName(QStringLiteral("cmbMonth"));
  Twips::Place(cmbMonth_, 120, 7320, 1335, 315);
  cmbYear_ = new QComboBox(this);
  cmbYear_->setObjectName(QStringLiteral("cmbYear"));
  Twips::Place(cmbYear_, 1560, 7320, 855, 315);
  cmdCurMonth_ = new QPushButton(QStringLiteral("!"), this);
  cmdCurMonth_->setObjectName(QStringLiteral("cmdCurMonth"));
  Twips::Place(cmdCurMonth_, 2520, 7320, 315, 315);
  chkDisplayPhaseDates_ = new QCheckBox(Messages::Text(5108), this);
  chkDisplayPhaseDates_->setObjectName(QStringLiteral("chkDisplayPhaseDates"));
  Twips::Place(chkDisplayPhaseDates_, 3000, 7260, 2055, 255);
  chkLocalTime_ = new QCheckBox(Messages::Text(5109), this);
  chkLocalTime_->setObjectName(QStringLiteral("chkLocalTime"));
  Twips::Place(chkLocalTime_, 3000, 7500, 2055, 255);
  cmdClose_ = new QPushButton(Messages::Text(5107), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  Twips::Place(cmdClose_, 5160, 7320, 975, 375);

  connect(cmbMonth_, &QComboBox::currentIndexChanged, this, &fmMoonPhases::MonthChosen);
  connect(cmbYear_, &QComboBox::currentIndexChanged, this, &fmMoonPhases::YearChosen);
  connect(cmdCurMonth_, &QPushButton::clicked, this, &fmMoonPhases::cmdCurMonthClick);
  connect(chkDisplayPhaseDates_, &QCheckBox::toggled, this, &fmMoonPhases::PhaseDatesToggled);
  connect(chkLocalTime_, &QCheckBox::toggled, this, &fmMoonPhases::LocalTimeToggled);
  connect(cmdClose_, &QPushButton::clicked, this, &fmMoonPhases::cmdCloseClick);
  // The window previews the keys: paging works whichever control has the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void fmMoonPhases::SetToolTips(bool on) {
  const struct {
    QWidget* control;
    int message;
  } tips[] = {{cmbMonth_, 1464},  {cmbYear_, 1465}, {cmdCurMonth_, 1466}, {chkDisplayPhaseDates_, 1467},
              {chkLocalTime_, 1468}, {cmdClose_, 1469}, {cmdNext_, 1470},  {cmdPrev_, 1471}};
  // An empty text removes a tooltip, so the same loop serves for on and off.
  for (const auto& t : tips) t.control->setToolTip(on ? Messages::Text(t.message) : QString());
  // The pictures get their tooltips from DrawCalendar, cell by cell, so here they are only
  // cleared.
  if (!on)
    for (QLabel* picture : imgMoon_) picture->setToolTip(QString());
}

// Reads the setting again on each call, so a change made elsewhere takes effect on the controls.
void fmMoonPhases::Activate() { SetToolTips(Param::Int(Param::Display_tooltips_help) == 1); }

// Redraws everything from the settings. Callers store the new month or year first; the labels are
// reused, so each one is reset even when its cell is empty.
void fmMoonPhases::DrawCalendar() {
  lblMonthYear_->setText(cmbMonth_->currentText() + QLatin1Char(' ') + cmbYear_->currentText());
  MoonCalendar::Inputs in;
  in.month = Param::Int(Param::Moon_month);
  in.year = Param::Int(Param::Moon_year);
  in.chartDate = SiteDate::Date();
  in.site = SiteDate::Site();
  in.phaseDates = Param::Int(Param::Moon_phase_dates) == 1;
  in.localTime = Param::Int(Param::Moon_local_time) == 1;
  in.toolTips = Param::Int(Param::Display_tooltips_help) == 1;
  in.increasing = Messages::Text(5110);
  in.decreasing = Messages::Text(5111);
  month_ = MoonCalendar::Build(in);

  for (int i = 0; i < MoonCalendar::kCells; ++i) {
    const MoonCalendar::Cell& cell = month_.cells[static_cast<size_t>(i)];
    QLabel* date = lblMoonDate_[static_cast<size_t>(i)];
    // A day of 0 marks a cell outside the month, which shows no number.
    date->setText(cell.day > 0 ? QString::number(cell.day) : QString());
    QPalette palette = date->palette();
    palette.setColor(QPalette::WindowText, cell.today ? kToday : kDayColour);
    date->setPalette(palette);
    lblMoonPhase_[static_cast<size_t>(i)]->setText(cell.percentText);
    QLabel* picture = imgMoon_[static_cast<size_t>(i)];
    NightVision::ShowLabelPicture(
        picture, cell.picture > 0 ? QPixmap::fromImage(MoonCalendar::PhasePicture(cell.picture)) : QPixmap());
    picture->setToolTip(cell.toolTip);
  }
  for (int j = 0; j < 4; ++j) {
    QLabel* event = lblMoonEvent_[static_cast<size_t>(j)];
    // Hidden before the test below, so a label from the last month does not linger when its phase
    // has no cell or the phase dates are off.
    event->hide();
    // A negative index means that this phase has no cell to be shown in.
    const int i = month_.labelCell[static_cast<size_t>(j)];
    if (!in.phaseDates || i < 0) continue;
    event->setText(MoonCalendar::PhaseLabel(Messages::Text(5102 + j), month_.phases[static_cast<size_t>(j)]));
    const QRect p = imgMoon_[static_cast<size_t>(i)]->geometry();
    // Centres the label on the Moon picture: half of the spare width and height goes on each side.
    event->move(p.left() + (p.width() - event->width()) / 2, p.top() + (p.height() - event->height()) / 2);
    event->show();
    event->raise();
  }
  ++drawings_;
}

// Takes a month from 1 to 12. Each setting is stored before its list moves, so MonthChosen and
// YearChosen find nothing changed and return; otherwise the first list change would draw the new
// month with the old year.
void fmMoonPhases::GoTo(int month, int year) {
  Param::Int(Param::Moon_month) = static_cast<int16_t>(month);
  cmbMonth_->setCurrentIndex(month - 1);
  int found = cmbYear_->findText(QString::number(year));
  // A year missing from the list falls back to the first entry, and the setting then takes that
  // entry's year rather than the one asked for.
  if (found < 0) found = 0;
  if (cmbYear_->count() > 0) {
    Param::Int(Param::Moon_year) = static_cast<int16_t>(cmbYear_->itemText(found).toInt());
    cmbYear_->setCurrentIndex(found);
  }
  DrawCalendar();
}

// January steps back to December of the year before: month 1 of 2000 becomes 0, then 12 of 1999.
// If that year lies before the ephemeris range, it returns with nothing changed.
void fmMoonPhases::cmdPrevClick() {
  int month = Param::Int(Param::Moon_month) - 1, year = Param::Int(Param::Moon_year);
  if (month < 1) {
    if (year - 1 < Solsys::EphemerisRange().firstYear) return;
    month = 12;
    --year;
  }
  GoTo(month, year);
}

// The mirror of cmdPrevClick: month 13 becomes January of the next year, unless that passes the
// last year of the range.
void fmMoonPhases::cmdNextClick() {
  int month = Param::Int(Param::Moon_month) + 1, year = Param::Int(Param::Moon_year);
  if (month > 12) {
    if (year + 1 > Solsys::EphemerisRange().lastYear) return;
    month = 1;
    ++year;
  }
  GoTo(month, year);
}

// Goes to the month of SiteDate's date, the same date DrawCalendar hands over as the chart date.
void fmMoonPhases::cmdCurMonthClick() { GoTo(SiteDate::Date().month, SiteDate::Date().year); }

// Hiding does not set off WA_DeleteOnClose, so the window object stays alive with its state.
void fmMoonPhases::cmdCloseClick() { hide(); }

void fmMoonPhases::MonthChosen(int position) {
  // The position counts from 0 and the month from 1, so position 4 is May. A position of -1 means
  // no selection; an equal month means GoTo has already stored it and will draw.
  if (position < 0 || Param::Int(Param::Moon_month) == position + 1) return;
  Param::Int(Param::Moon_month) = static_cast<int16_t>(position + 1);
  DrawCalendar();
}

void fmMoonPhases::YearChosen(int position) {
  if (position < 0) return;
  // The year is read from the entry's text, as the position alone does not tell which year the
  // list starts with.
  const int year = cmbYear_->itemText(position).toInt();
  if (Param::Int(Param::Moon_year) == year) return;
  Param::Int(Param::Moon_year) = static_cast<int16_t>(year);
  DrawCalendar();
}

void fmMoonPhases::PhaseDatesToggled(bool on) {
  Param::Int(Param::Moon_phase_dates) = on ? 1 : 0;
  // Local time matters just for the phase dates, so its box follows this one; its own setting is
  // kept.
  chkLocalTime_->setEnabled(on);
  if (settingUp_ != -1) DrawCalendar();
}

void fmMoonPhases::LocalTimeToggled(bool on) {
  Param::Int(Param::Moon_local_time) = on ? 1 : 0;
  if (settingUp_ != -1) DrawCalendar();
}

// Shared by keyPressEvent and eventFilter. It returns true for a page key even at the end of the
// range, where no page is turned, so the key is still used up.
bool fmMoonPhases::PagingKey(int key) {
  if (key == Qt::Key_PageUp) {
    cmdPrevClick();
    return true;
  }
  if (key == Qt::Key_PageDown) {
    cmdNextClick();
    return true;
  }
  return false;
}

// Serves keys that reach the window itself, since the event filter is installed on its children.
void fmMoonPhases::keyPressEvent(QKeyEvent* e) {
  if (PagingKey(e->key())) {
    e->accept();
    return;
  }
  KivraDialog::keyPressEvent(e);
}

bool fmMoonPhases::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Returning true keeps the key from the focused control, so a list does not also move its own
    // selection, and from the window, so a press turns one page.
    if (PagingKey(key->key())) return true;
    if (key->key() == Qt::Key_Escape) {
      cmdCloseClick();
      return true;
    }
  }
  return KivraDialog::eventFilter(watched, e);
}
