/*
 * Shows what the telescope controller reports about date, time, site and pointing, and sends it
 * the computer's date, time, site and time zone. The Refresh and Set handlers first claim the line
 * with BeginExchange, put any values to send into the shared TelescopeState, and pass a numeric
 * code to CallDriver, which picks the serial or the ASCOM route by Telescope_type. A result
 * arrives through a callback, at once or later, so work that depends on it sits in that callback.
 * Refresh turns SetupReadings into label text this way, and EndExchange must close each exchange
 * that was begun.
 */
#include "telescope/fmThcSetup.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "chart/ChartTables.h"
#include "helvo/helvo_time.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"

using Telescope::SetupReadingsRecord;
using Telescope::TelescopeState;

namespace {

constexpr int kThcSetupHelpContext = 0;

// At least two digits; more digits are shown whole.
QString SignedTwoDigits(int v) {
  // The sign is split off before padding because a field width of two would count the minus: -5
  // gives "-05", where padding -5 itself would leave "-5".
  return v < 0 ? QStringLiteral("-") + QStringLiteral("%1").arg(-v, 2, 10, QLatin1Char('0'))
               : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

const QChar kSetupDegreeSign(0x00B0);

}  // namespace

namespace ThcSetupText {

// The month comes first: day 7, month 3, year 2024 gives "03/07/2024".
QString Date(const SetupReadingsRecord::Date& d) {
  return SignedTwoDigits(d.month) + QLatin1Char('/') + SignedTwoDigits(d.day) + QLatin1Char('/') +
         SignedTwoDigits(d.year);
}
QString Hms(const SetupReadingsRecord::Hms& t) {
  return SignedTwoDigits(t.hours) + QLatin1Char(':') + SignedTwoDigits(t.minutes) + QLatin1Char(':') +
         SignedTwoDigits(t.seconds);
}
// The sign is a field of its own, so a place at 0°30' south still reads as S. Zero counts as S,
// too: only a sign above 0 gives N.
QString Latitude(const SetupReadingsRecord::Angle& a) {
  return SignedTwoDigits(a.degrees) + kSetupDegreeSign + SignedTwoDigits(a.minutes) + QLatin1Char('\'') +
         (a.sign > 0 ? QStringLiteral(" N") : QStringLiteral(" S"));
}
// Longitude counts positive on the side opposite to E. That side's letter comes from the string
// table, while E is fixed.
QString Longitude(const SetupReadingsRecord::Angle& a) {
  return SignedTwoDigits(a.degrees) + kSetupDegreeSign + SignedTwoDigits(a.minutes) + QLatin1Char('\'') +
         (a.sign > 0 ? QLatin1Char(' ') + Messages::Text(5507) : QStringLiteral(" E"));
}
// Writes the fewest digits that read back as the same number. 5.5 gives "+5.5", -3 keeps its own
// minus, and 0 stays "0" without a sign.
QString TimeZone(float hours) {
  const QString text = QString::number(hours, 'g', QLocale::FloatingPointShortest);
  return hours > 0 ? QLatin1Char('+') + text : text;
}
QString Elevation(double metres) { return QString::number(metres, 'g', QLocale::FloatingPointShortest); }
// Leaves a.sign out; Altitude relies on that to put its own sign in front.
QString Azimuth(const SetupReadingsRecord::Angle& a) {
  return SignedTwoDigits(a.degrees) + kSetupDegreeSign + SignedTwoDigits(a.minutes) + QLatin1Char('\'') +
         SignedTwoDigits(a.seconds) + QLatin1Char('"');
}
// With sign 1, 45 degrees, 3 minutes and 9 seconds the text is +45°03'09". The degrees are
// expected without a sign of their own.
QString Altitude(const SetupReadingsRecord::Angle& a) {
  return (a.sign > 0 ? QLatin1Char('+') : QLatin1Char('-')) + Azimuth(a);
}

}  // namespace ThcSetupText

// One function object for the whole program, created empty at the first call. While it is empty,
// CallDriver goes on to the real drivers; the returned reference lets a caller assign a
// replacement.
fmThcSetup::Driver& fmThcSetup::DriverCall() {
  static Driver driver;
  return driver;
}

fmThcSetup::PositionRequests& fmThcSetup::PositionRequestsCall() {
  static PositionRequests call;
  return call;
}

fmThcSetup::fmThcSetup(QWidget* parent) : KivraDialog(parent, kThcSetupHelpContext) {
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
  BuildControls();
  // The size is fixed because the controls sit at absolute twip positions and no layout would move
  // them.
  setFixedSize(Twips::ToPixelsX(5100), Twips::ToPixelsY(3180));
  setWindowTitle(Messages::Text(5335));
}

void fmThcSetup::BuildControls() {
  const QColor green(0, 128, 0), darkRed(192, 0, 0), black(0, 0, 0);
  auto frame = [this](int message, double top, double height) {
    auto* f = new QGroupBox(Messages::Text(message), this);
    Twips::Place(f, 120, top, 3300, height);
    return f;
  };
  fraThcSetupTime_ = frame(5343, 60, 1080);
  fraThcSetupGeographicCoordinates_ = frame(5344, 1170, 1080);
  fraThcSetupLocalCoordinates_ = frame(5345, 2280, 780);
  // Rows start 240 twips below the frame's top and are 270 apart. Index 2 begins at 780 and ends
  // at 1035, inside a frame 1080 high; index 1 ends at 765, inside the one of 780. A fourth row
  // would need a higher frame. captionOut is passed only for captions whose label is kept in a
  // member.
  auto row = [](QGroupBox* f, int index, const QString& caption, const QColor& colour, QLabel** captionOut) {
    auto* l = new QLabel(caption, f);
    Twips::Place(l, 120, 240 + 270 * index, 900, 255);
    if (captionOut) *captionOut = l;
    auto* v = new QLabel(f);
    QFont bold = v->font();
    bold.setBold(true);
    v->setFont(bold);
    QPalette p = v->palette();
    p.setColor(QPalette::WindowText, colour);
    v->setPalette(p);
    Twips::Place(v, 1080, 240 + 270 * index, 2100, 255);
    return v;
  };
  // The indexes are a contract with Refresh and ValueText, which address the labels by number.
  // Slot 5 is shared by the time zone and the elevation.
  values_[0] = row(fraThcSetupTime_, 0, QStringLiteral("Date"), green, nullptr);
  values_[1] = row(fraThcSetupTime_, 1, Messages::Text(5346), green, &lblThcSetupTimeL_);
  values_[2] = row(fraThcSetupTime_, 2, QStringLiteral("TS"), green, nullptr);
  values_[3] = row(fraThcSetupGeographicCoordinates_, 0, QStringLiteral("Lat"), darkRed, nullptr);
  values_[4] = row(fraThcSetupGeographicCoordinates_, 1, QStringLiteral("Lon"), darkRed, nullptr);
  values_[5] = row(fraThcSetupGeographicCoordinates_, 2, Messages::Text(5347), darkRed, &lblThcSetupTZLorElevation_);
  values_[6] = row(fraThcSetupLocalCoordinates_, 0, QStringLiteral("Az"), black, nullptr);
  values_[7] = row(fraThcSetupLocalCoordinates_, 1, QStringLiteral("Alt"), black, nullptr);
  // Runs parallel to values_: the loop reads one name per entry, so a label added to the array
  // needs a name here as well.
  const char* names[] = {"lblThcSetupDate", "lblThcSetupTime", "lblThcSetupST", "lblThcSetupLat",
                         "lblThcSetupLon",  "lblThcSetupTZ",   "lblThcSetupAz", "lblThcSetupAlt"};
  for (size_t i = 0; i < values_.size(); ++i) values_[i]->setObjectName(QLatin1String(names[i]));

  auto button = [this](int message, double top) {
    auto* b = new QPushButton(Messages::Text(message), this);
    Twips::Place(b, 3600, top, 1335, 375);
    return b;
  };
  cmdSetDate_ = button(5336, 120);
  cmdSetTime_ = button(5337, 600);
  cmdSetLatLon_ = button(5338, 1080);
  cmdSetTZ_ = button(5339, 1560);
  cmdRefresh_ = button(5342, 2040);
  cmdClose_ = button(5341, 2640);
  connect(cmdSetDate_, &QPushButton::clicked, this, &fmThcSetup::cmdSetDateClick);
  connect(cmdSetTime_, &QPushButton::clicked, this, &fmThcSetup::cmdSetTimeClick);
  connect(cmdSetLatLon_, &QPushButton::clicked, this, &fmThcSetup::cmdSetLatLonClick);
  connect(cmdSetTZ_, &QPushButton::clicked, this, &fmThcSetup::cmdSetTZClick);
  connect(cmdRefresh_, &QPushButton::clicked, this, &fmThcSetup::cmdRefreshClick);
  connect(cmdClose_, &QPushButton::clicked, this, &fmThcSetup::cmdCloseClick);
  NoAutoDefault();
}

// Fits the shared controls to the driver type. Type 2 has no time zone write, and its slot 5 holds
// the elevation. Any other type leaves the controls as they were.
void fmThcSetup::Activate() {
  const int16_t type = Param::Int(Param::Telescope_type);
  if (type == 1) {
    cmdSetTZ_->show();
    fraThcSetupTime_->setTitle(Messages::Text(5343));
    lblThcSetupTZLorElevation_->setText(Messages::Text(5347));
  } else if (type == 2) {
    cmdSetTZ_->hide();
    fraThcSetupTime_->setTitle(Messages::Text(5736));
    lblThcSetupTZLorElevation_->setText(QStringLiteral("Elev."));
  }
}

void fmThcSetup::CallDriver(int16_t code, const std::function<void(int16_t)>& then) {
  const int16_t type = Param::Int(Param::Telescope_type);
  // A replaced driver goes before every type check, so it also receives types that have no real
  // driver.
  if (DriverCall()) return then(DriverCall()(type, code));
  const Telescope::TelescopeCommandArgs args{0, 0};
  // The serial command returns its result directly, so `then` has run before CallDriver returns.
  // cmdSetTZClick depends on this.
  if (type == 1) return then(LX200::ExecuteCommand(code, args));
  // An unknown type still answers, with 0, so that the EndExchange waiting in a callback runs and
  // the buttons do not stay off.
  if (type != 2) return then(0);
  // The ASCOM telescope answers from its request sequence; a window closed
  // meanwhile hears nothing.
  Ascom::Submit(code, args, [window = QPointer<fmThcSetup>(this), then](int16_t result) {
    // The QPointer becomes null when the window is destroyed, which keeps `then` from using a dead
    // `this`. A window that is merely hidden still exists, so its exchange runs to the end.
    if (window) then(result);
  });
}

bool fmThcSetup::BeginExchange() {
  // The flag is the real guard: disabled buttons do not stop direct calls of the click methods,
  // such as the one in ShowTelescopeSetup.
  if (exchanging_) {
    QApplication::beep();
    return false;
  }
  exchanging_ = true;
  // Close is left out, so the window can be hidden during an exchange.
  for (QPushButton* b : {cmdSetDate_, cmdSetTime_, cmdSetLatLon_, cmdSetTZ_, cmdRefresh_}) b->setEnabled(false);
  return true;
}

void fmThcSetup::EndExchange() {
  for (QPushButton* b : {cmdSetDate_, cmdSetTime_, cmdSetLatLon_, cmdSetTZ_, cmdRefresh_}) b->setEnabled(true);
  exchanging_ = false;
}

void fmThcSetup::cmdRefreshClick() {
  if (!BeginExchange()) return;
  // Refresh may return before the readings are in, so the exchange is ended by its callback and
  // not on the next line.
  Refresh([this] { EndExchange(); });
}

void fmThcSetup::Refresh(const std::function<void()>& done) {
  auto positionRequests = [](int16_t onOff) {
    if (PositionRequestsCall()) {
      PositionRequestsCall()(onOff);
    } else {
      Telescope::ExecuteCommand(801, onOff, 0);
    }
  };
  // Position requests stop before the first reading and resume in the callback of the last one.
  positionRequests(0);
  for (QLabel* v : values_) v->clear();
  // Override cursors form a stack. This one is taken off by the single restore in the last
  // callback, so that callback must run once per Refresh.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int16_t type = Param::Int(Param::Telescope_type);
  // `text` is called inside the callback, after the result is known. Building the string here
  // would show old values whenever the answer comes later. A result below 1 leaves the label
  // empty.
  auto query = [this](int16_t code, int index, const std::function<QString()>& text,
                      const std::function<void()>& then = {}) {
    CallDriver(code, [this, index, text, then](int16_t result) {
      values_[static_cast<size_t>(index)]->setText(result >= 1 ? text() : QString());
      if (then) then();
    });
  };
  query(501, 0, [] { return ThcSetupText::Date(TelescopeState().SetupReadings.date); });
  query(502, 1, [] { return ThcSetupText::Hms(TelescopeState().SetupReadings.localTime); });
  query(503, 2, [] { return ThcSetupText::Hms(TelescopeState().SetupReadings.siderealTime); });
  query(504, 3, [] { return ThcSetupText::Latitude(TelescopeState().SetupReadings.latitude); });
  query(505, 4, [] { return ThcSetupText::Longitude(TelescopeState().SetupReadings.longitude); });
  if (type == 2) query(509, 5, [] { return ThcSetupText::Elevation(TelescopeState().SetupReadings.elevation); });
  if (type == 1) query(506, 5, [] { return ThcSetupText::TimeZone(TelescopeState().SetupReadings.timeZone); });
  query(507, 6, [] { return ThcSetupText::Azimuth(TelescopeState().SetupReadings.azimuth); });
  // After the last reading (the readings end in the order given).
  query(508, 7, [] { return ThcSetupText::Altitude(TelescopeState().SetupReadings.altitude); }, [positionRequests, done] {
    // A Disconnect given while the ASCOM readings waited has stopped the
    // position requests for good: a mount let go of is not asked again.
    const bool letGo = Param::Int(Param::Telescope_type) == 2 &&
                       (!Ascom::State().AscomTelescope || Ascom::DisconnectPending());
    if (!letGo) positionRequests(1);
    QApplication::restoreOverrideCursor();
    // `done` is empty when Refresh is called with its default argument.
    if (done) done();
  });
}

void fmThcSetup::ReadClock(ChartDate& legal, ChartDate& ut) const {
  // Both times come from one reading, so they describe the same instant; two readings could fall
  // on either side of midnight.
  const SiteDate::Now now = SiteDate::ClockNow();
  legal = now.legal;
  ut = now.universal;
}

void fmThcSetup::TakeClock(int16_t type) {
  ChartDate legal{}, ut{};
  ReadClock(legal, ut);
  auto& v = TelescopeState().SetupValues;
  if (type == 2) {
    // The values are assigned by position, so their order must match the fields of the record.
    // Seconds are cut, not rounded: 59.7 becomes 59 and never 60.
    v = {ut.day, ut.month, ut.year, ut.hour, ut.minute, static_cast<int16_t>(std::floor(ut.seconds))};
  }
}

void fmThcSetup::cmdSetDateClick() {
  if (!BeginExchange()) return;
  ChartDate legal{}, ut{};
  ReadClock(legal, ut);
  const int16_t type = Param::Int(Param::Telescope_type);
  auto& v = TelescopeState().SetupValues;
  // Type 1 gets the legal date and keeps the time fields as they are; type 2 gets date and time
  // together, in UT.
  if (type == 1) {
    v.day = legal.day;
    v.month = legal.month;
    v.year = legal.year;
  } else if (type == 2) {
    TakeClock(type);
  }
  CallDriver(601, [this, type](int16_t result) {
    // The exchange ends before a message appears, so the buttons are back on by then. No refresh
    // follows: the date label keeps its last reading.
    EndExchange();
    // Only a date the driver took may be announced; a refused write has
    // shown the driver's own message.
    if (result == 1) {
      System::MessageBox box = System::ComposeInformation(5368);
      box.title = Messages::Text(5369);
      System::Show(box);
    } else if (!(type == 1 ? LX200::SerialConnected() != 0 : TelescopeState().Connected != 0)) {
      System::ShowMessage(5792, 1);
    }
  });
}

void fmThcSetup::cmdSetTimeClick() {
  if (!BeginExchange()) return;
  ChartDate legal{}, ut{};
  ReadClock(legal, ut);
  const int16_t type = Param::Int(Param::Telescope_type);
  auto& v = TelescopeState().SetupValues;
  if (type == 1) {
    v.hours = legal.hour;
    v.minutes = legal.minute;
    v.seconds = static_cast<int16_t>(std::floor(legal.seconds));
  } else if (type == 2) {
    TakeClock(type);
  }
  // The refresh follows whatever the result, so the labels show what the controller now holds. It
  // calls Refresh and not cmdRefreshClick, which would be refused because this exchange is still
  // open.
  CallDriver(602, [this](int16_t) { Refresh([this] { EndExchange(); }); });
}

void fmThcSetup::cmdSetLatLonClick() {
  if (!BeginExchange()) return;
  CallDriver(603, [this](int16_t) { Refresh([this] { EndExchange(); }); });
}

void fmThcSetup::cmdSetTZClick() {
  if (!BeginExchange()) return;
  // The empty callback is enough because type 1 finishes the write before the call returns; the
  // refresh below then reads the new zone.
  if (Param::Int(Param::Telescope_type) == 1) CallDriver(604, [](int16_t) {});
  Refresh([this] { EndExchange(); });
}

void fmThcSetup::cmdCloseClick() { hide(); }

QString fmThcSetup::ValueText(int index) const { return values_[static_cast<size_t>(index)]->text(); }
QString fmThcSetup::TimeFrameTitle() const { return fraThcSetupTime_->title(); }
QString fmThcSetup::ZoneLabelText() const { return lblThcSetupTZLorElevation_->text(); }
// isHidden tells the button's own state. isVisible would also be false while the whole window is
// hidden.
bool fmThcSetup::SetTZVisible() const { return !cmdSetTZ_->isHidden(); }

namespace Telescope {
namespace {
QPointer<fmThcSetup>& SetupInstance() { return WindowRegistry::Slot<fmThcSetup>(); }
}  // namespace

fmThcSetup* TelescopeSetupWindow() { return SetupInstance(); }

void ShowTelescopeSetup() {
  // Noted before the window is created, since the test would give false afterwards.
  const bool first = !SetupInstance();
  if (first) {
    QWidget* owner = CommonDialogs::MainWindowWidget();
    if (!owner) owner = QApplication::activeWindow();
    SetupInstance() = new fmThcSetup(nullptr);
    fmThcSetup* w = SetupInstance();
    QRect around = owner ? owner->frameGeometry() : QRect();
    if (around.isEmpty())
      if (QScreen* screen = QApplication::primaryScreen()) around = screen->availableGeometry();
    // With an owner frame at (100,100) of 800 by 600 the centre is (499,399); a window of 340 by
    // 212 then goes to (329,293).
    if (!around.isEmpty()) w->move(around.center() - QPoint(w->width() / 2, w->height() / 2));
  }
  fmThcSetup* w = SetupInstance();
  w->show();
  w->raise();
  w->activateWindow();
  // The controller is read by itself only when the window loads.
  if (first) {
    // Draws the window at once, because serial readings would hold up the event loop before its
    // first paint.
    w->repaint();
    w->cmdRefreshClick();
  }
}

}  // namespace Telescope
