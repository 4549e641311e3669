/*
 * Lets the user edit a date and time held in the shared DateTimePickerData record. Each showing
 * first marks the record as not confirmed, Activate loads it into the calendar and the lists, and
 * OK writes the choice back with its Julian date. The calendar holds the date being edited: the
 * month and year lists push the user's choices into it, and OK reads the day, month and year from
 * it and not from the lists. The time lists hold the time themselves, each row number being the
 * value it shows.
 */
#include "mainwindow/fmDateTime.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "helvo.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/stCalendar.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

namespace {
// The library takes the date fields as one ChartDate record.
ChartDate AsChartDate(const DateTimePickerRecord& r) {
  // Zeroed first, so a field that is not copied here reaches the library as zero and not as a
  // random value.
  ChartDate d{};
  d.day = r.Day;
  d.month = r.Month;
  d.year = r.Year;
  d.hour = r.Hour;
  d.minute = r.Minute;
  d.seconds = r.Seconds;
  return d;
}
}  // namespace

fmDateTime::fmDateTime(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName("fmDateTime");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  auto* layout = new QHBoxLayout(this);
  fraDate = new QGroupBox(QStringLiteral("Date"), this);
  fraDate->setObjectName("fraDate");
  auto* dateLayout = new QVBoxLayout(fraDate);
  auto* lists = new QHBoxLayout;
  cmbMonth = new QComboBox(fraDate);
  cmbMonth->setObjectName("cmbMonth");
  cmbYear = new QComboBox(fraDate);
  cmbYear->setObjectName("cmbYear");
  cmbYear->setMaxVisibleItems(12);
  lists->addWidget(cmbMonth);
  lists->addWidget(cmbYear);
  dateLayout->addLayout(lists);
  stCal = new stCalendar(fraDate);
  // At 15 twips to the pixel, 3495 / 15 = 233 and 2175 / 15 = 145.
  stCal->setFixedSize(233, 145);  // 3495 x 2175 twips
  dateLayout->addWidget(stCal);
  layout->addWidget(fraDate);

  auto* right = new QVBoxLayout;
  fraTime = new QGroupBox(this);
  fraTime->setObjectName("fraTime");
  auto* timeLayout = new QGridLayout(fraTime);
  const char* units[3] = {"h", "m", "s"};
  const char* zeroNames[3] = {"imgZeroH", "imgZeroM", "imgZeroS"};
  // Unit i takes two grid columns, 2 * i for the zero button and the list and 2 * i + 1 for the
  // unit letter: minutes (i = 1) use columns 2 and 3.
  for (int i = 0; i < 3; ++i) {
    auto* zero = new QToolButton(fraTime);
    zero->setObjectName(zeroNames[i]);
    zero->setText(QStringLiteral("0"));
    imgZero[static_cast<size_t>(i)] = zero;
    auto* list = new QComboBox(fraTime);
    list->setObjectName(QStringLiteral("cmbTime(%1)").arg(i));
    list->setMaxVisibleItems(12);
    // Row v must hold the value v, since the rest of the window sets and reads these lists by row
    // number. Hours run 0..23 without padding, minutes and seconds 00..59 with two digits.
    for (int v = 0; v < (i == 0 ? 24 : 60); ++v)
      list->addItem(i == 0 ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')));
    cmbTime[static_cast<size_t>(i)] = list;
    timeLayout->addWidget(zero, 0, 2 * i, Qt::AlignHCenter);
    timeLayout->addWidget(list, 1, 2 * i);
    timeLayout->addWidget(new QLabel(QString::fromLatin1(units[i]), fraTime), 1, 2 * i + 1);
    connect(zero, &QToolButton::clicked, this, [list] { list->setCurrentIndex(0); });
  }
  right->addWidget(fraTime);
  cmdNow = new QPushButton(QStringLiteral("!"), this);
  cmdNow->setObjectName("cmdNow");
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton(this);
  cmdCancel->setObjectName("cmdCancel");
  right->addWidget(cmdNow);
  right->addStretch();
  right->addWidget(cmdOk);
  right->addWidget(cmdCancel);
  layout->addLayout(right);
  connect(cmdNow, &QPushButton::clicked, this, &fmDateTime::cmdNowClick);
  connect(cmdOk, &QPushButton::clicked, this, &fmDateTime::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmDateTime::cmdCancelClick);
  // The user's choices in the lists move the calendar.
  connect(cmbMonth, &QComboBox::activated, this, [this](int index) { stCal->SetcMonth(static_cast<int16_t>(index + 1)); });
  // Row 0 is the year 1900, so row 106 gives 2006. The activated signal comes from the user's
  // choice and not from setCurrentIndex, so ShowDate can set both lists without these handlers
  // running.
  connect(cmbYear, &QComboBox::activated, this, [this](int index) { stCal->SetcYear(static_cast<int16_t>(1900 + index)); });

  // Load.
  setWindowTitle(Messages::Text(486));
  fraTime->setTitle(Messages::Text(487));
  cmdCancel->setText(Messages::Text(488));
  stCal->SetViewHeaderLang(2);
  // The first year and the step of one must agree with the 1900 + index above and with the range
  // test in ShowDate.
  for (int y = 1900; y <= 2100; ++y) cmbYear->addItem(QString::number(y));
  // Twelve messages in calendar order: 5083 lands in row 0 and stands for month 1, 5094 in row 11
  // for month 12.
  for (int m = 5083; m <= 5094; ++m) cmbMonth->addItem(Messages::Text(m));
  NoAutoDefault();
}

fmDateTime& fmDateTime::Instance() {
  QPointer<fmDateTime>& p = WindowRegistry::Slot<fmDateTime>();
  if (!p) p = new fmDateTime(Dialogs::MainWindowWidget());
  return *p;
}

void fmDateTime::showEvent(QShowEvent* event) {
  // Every showing starts as not confirmed, also when the title bar closes it.
  DateTimePickerData().Result = -1;
  KivraDialog::showEvent(event);
}

void fmDateTime::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) != 0;
  const auto tip = [tips](QWidget* w, int m) { w->setToolTip(tips ? Messages::Text(m) : QString()); };
  tip(stCal, 1185);
  tip(cmbYear, 1750);
  tip(cmbMonth, 1751);
  tip(cmbTime[0], 1186);
  tip(cmbTime[1], 1187);
  tip(cmbTime[2], 1188);
  tip(cmdNow, 1189);
  tip(cmdOk, 1190);
  tip(cmdCancel, 1191);
  DateTimePickerRecord& d = DateTimePickerData();
  // With this flag at -1 the Julian date is the input and the separate fields are overwritten from
  // it, in the record itself, so they stay changed even after Cancel. With any other value the
  // fields are taken as the caller gave them.
  if (d.StartFromJulianDate == -1) {
    ChartDate c{};
    JulianDay2Date(d.JulianDate, 1, &c);
    d.Day = c.day;
    d.Month = c.month;
    d.Year = c.year;
    d.Hour = c.hour;
    d.Minute = c.minute;
    d.Seconds = c.seconds;
  }
  ShowDate(d.Day, d.Month, d.Year);
  // The clamp keeps a value out of range on a real row: an hour of 24 selects 23, and a negative
  // one selects 0.
  cmbTime[0]->setCurrentIndex(std::clamp<int>(d.Hour, 0, 23));
  cmbTime[1]->setCurrentIndex(std::clamp<int>(d.Minute, 0, 59));
  cmbTime[2]->setCurrentIndex(DialogLogic::PickerSecondsEntry(d.Seconds));
}

// Shows one date in the calendar and in both lists; 15 October 2006 selects month row 9 and year
// row 106. The clamp on the month is for the list alone, the calendar gets the value as given. A
// year outside 1900..2100 has no row, so the year list then stays where it was.
void fmDateTime::ShowDate(int16_t day, int16_t month, int16_t year) {
  stCal->SetcMonth(month);
  cmbMonth->setCurrentIndex(std::clamp<int>(month, 1, 12) - 1);
  stCal->SetcYear(year);
  if (year >= 1900 && year <= 2100) cmbYear->setCurrentIndex(year - 1900);
  // Last: setting the month moves a day past the 28th back to the 1st.
  stCal->SetcDay(day);
}

void fmDateTime::cmdNowClick() {
  // The chart's own "now", in the form of the fields the caller gave.
  const SiteDate::Now now = SiteDate::ClockNow();
  // A SiteLegalTime of -1 picks the legal time, any other value the universal one. The reference
  // points into the local `now`, which has to live as long as it is used.
  const ChartDate& shown = DateTimePickerData().SiteLegalTime == -1 ? now.legal : now.universal;
  ShowDate(shown.day, shown.month, shown.year);
  cmbTime[0]->setCurrentIndex(std::clamp<int>(shown.hour, 0, 23));
  cmbTime[1]->setCurrentIndex(std::clamp<int>(shown.minute, 0, 59));
  // The cast drops the fraction of a second, so 12.7 selects row 12. Nothing is written to the
  // record here; that waits for OK.
  cmbTime[2]->setCurrentIndex(std::clamp(static_cast<int>(shown.seconds), 0, 59));
}

void fmDateTime::cmdOkClick() {
  DateTimePickerRecord& d = DateTimePickerData();
  // The fields go into the record first because the Julian date below is computed from them, which
  // keeps both forms of the date in step.
  d.Day = stCal->cDay();
  d.Month = stCal->cMonth();
  d.Year = stCal->cYear();
  d.Hour = static_cast<int16_t>(cmbTime[0]->currentIndex());
  d.Minute = static_cast<int16_t>(cmbTime[1]->currentIndex());
  d.Seconds = cmbTime[2]->currentIndex();
  const ChartDate c = AsChartDate(d);
  d.JulianDate = Date2JulianDay(&c);
  // Set before the window is hidden, so a caller waiting for it to close finds the confirmed
  // result.
  d.Result = 0;
  hide();
}

// Esc and the title bar close end here as well. The edited date and time are dropped, since only
// cmdOkClick copies them to the record.
void fmDateTime::cmdCancelClick() {
  hide();
  DateTimePickerData().Result = -1;
}
