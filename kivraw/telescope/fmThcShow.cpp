// The hand controller window: what it shows (the position display with
// the chart marker, the clock, the message list, the swing's message).
#include "telescope/fmThc.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo/helvo_angles.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_time.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/Util.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcMessage.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcSwing.h"

using Telescope::TelescopeState;

namespace {

using Util::ZeroPadTwo;

// Skips the repaint of a label whose text stays the same, since the position is shown again and
// again.
void SetTextIfChanged(QLabel* l, const QString& text) {
  if (l->text() != text) l->setText(text);
}

}  // namespace

namespace ThcDisplay {

// Builds the hour angle and right ascension texts, and in `big` the one of the two that
// Thc_display_hangle selects for the large digits.
AlphaTexts Alpha() {
  const auto& t = TelescopeState();
  const bool twelve = Param::Int(Param::Thc_alpha_12) == 1;
  int16_t h = t.HourAngleH, m = t.HourAngleM, s = t.HourAngleS;
  bool negative = false;
  // In 12-hour form an angle beyond 12h is counted back from 24h: 18h30m00s becomes 24 - 18.5 =
  // 5.5, shown as -05h30m00s. Exactly 12h00m00s stays positive.
  if (twelve && (h > 12 || (h == 12 && (m > 0 || s > 0)))) {
    Util::DecimalToDms(24.0 - Util::DmsToDecimal(h, m, s), h, m, s);
    negative = true;
  }
  // A plus goes into the hours text, but a minus does not: the line text gets it in front, and the
  // large digits report it through a.minus, for which ShowAlpha shows a separate shape.
  const QString hours = (twelve && !negative ? QStringLiteral("+") : QString()) + ZeroPadTwo(h);
  AlphaTexts a;
  a.hourAngle = (negative ? QStringLiteral("-") : QString()) + hours + QStringLiteral("h") + ZeroPadTwo(m) +
                QStringLiteral("m") + ZeroPadTwo(s) + QStringLiteral("s");
  a.rightAscension = ZeroPadTwo(t.RightAscensionH) + QStringLiteral("h") + ZeroPadTwo(t.RightAscensionM) +
                     QStringLiteral("m") + ZeroPadTwo(t.RightAscensionS) + QStringLiteral("s");
  if (Param::Int(Param::Thc_display_hangle) == 1) {
    a.big = {hours, ZeroPadTwo(m), ZeroPadTwo(s)};
    a.minus = negative;
  } else {
    a.big = {ZeroPadTwo(t.RightAscensionH), ZeroPadTwo(t.RightAscensionM), ZeroPadTwo(t.RightAscensionS)};
  }
  return a;
}

// Also stores the azimuth and altitude it derives in TelescopeState, so it is more than a
// formatter. The large digits are filled before the early returns, which leave the remaining texts
// empty.
DeltaTexts Delta() {
  auto& t = TelescopeState();
  DeltaTexts d;
  // The sign is held apart from the degrees, so a declination of -0°30' still shows as "-00".
  d.minus = t.DeclinationNegative != 0;
  // The sign written as a character of the display's own font: a minus
  // drawn apart was far smaller than the plus.
  const QString degrees = (d.minus ? QStringLiteral("-") : QStringLiteral("+")) + ZeroPadTwo(t.DeclinationD);
  d.big = {degrees, ZeroPadTwo(t.DeclinationM), ZeroPadTwo(t.DeclinationS)};
  // Before the first replies nothing is known but the stored position.
  if (t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) return d;
  d.declination = degrees + QStringLiteral("°") +
                  ZeroPadTwo(t.DeclinationM) + QStringLiteral("'") + ZeroPadTwo(t.DeclinationS) + QStringLiteral("\"");
  // A place no longer read is not the telescope's: nothing is derived from it.
  if (Telescope::Thc().ContactLost()) return d;
  // Uses the sidereal time that belongs to the position, not that of the present moment, so place
  // and time match.
  Telescope::HorizontalOf(t.RightAscensionRad, t.DeclinationRad, t.PositionSiderealTime, t.AzimuthRad, t.AltitudeRad);
  auto dms = [](double rad, int16_t normalise) {
    int16_t deg = 0, min = 0;
    double sec = 0;
    // The minus is added here because a degree count of 0 cannot carry one.
    const int16_t negZero = R2Dms(rad, normalise, &deg, &min, &sec);
    return (negZero == 1 ? QStringLiteral("-") : QString()) + ZeroPadTwo(deg) + QStringLiteral("°") + ZeroPadTwo(min) +
           QStringLiteral("'") + ZeroPadTwo(static_cast<int>(sec)) + QStringLiteral("\"");
  };
  d.azimuth = dms(t.AzimuthRad, 1);
  d.altitude = dms(t.AltitudeRad, 0);
  // Air mass is 1 / cos of the zenith distance. An altitude of 30° is 60° from the zenith and
  // gives 2.000. At or below the horizon the text stays empty, as the formula would give huge or
  // negative values.
  if (t.AltitudeRad > 1e-6) d.airMass = QString::asprintf("%.3f", 1.0 / std::cos(1.570796326795 - t.AltitudeRad));
  return d;
}

QString SiderealText(double lst) {
  const Telescope::RoundedHms r = Telescope::RoundRightAscension(lst);
  return ZeroPadTwo(r.h) + QLatin1Char(':') + ZeroPadTwo(r.m) + QLatin1Char(':') + ZeroPadTwo(r.s);
}

}  // namespace ThcDisplay

void fmThc::ShowSwingMessage(const QString& text) {
  KeepStopReachable();
  if (!SwingMessageWindow) {
    // Without a message window, an empty text has nothing to clear, so none is created.
    if (text.isEmpty()) return;
    SwingMessageWindow = new fmThcMessage(this);
  }
  SwingMessageWindow->ShowText(text);
  if (QWidget* main = CommonDialogs::MainWindowWidget()) main->update();
}

void fmThc::KeepStopReachable() {
  const bool swinging = TelescopeState().SwingState == 3;
  // Acts on a change of state alone. ClockTick calls this at every tick, and without the test the
  // window would be raised each time during a swing.
  if (swinging == onTopForSwing_) return;
  onTopForSwing_ = swinging;
  // While the axes of a swing run, the stop button stays in sight above the
  // main window; afterwards the window keeps the user's choice.
  System::SetWindowOnTop(this, swinging || Param::Int(Param::Thc_on_top) == 1);
  if (swinging) {
    show();
    raise();
  }
}

void fmThc::UpdateMessages() {
  const auto& thc = Telescope::Thc();
  // Clearing the list and setting the row would otherwise emit selection signals, as if the user
  // had picked a message.
  lstMessages->blockSignals(true);
  lstMessages->clear();
  lstMessages->addItems(thc.messages);
  lstMessages->setCurrentRow(thc.selectedMessage);
  lstMessages->blockSignals(false);
  SetStatusColour(shpQueue, thc.queueColour);
}

void fmThc::ShowPositionUnread(bool unread) {
  // While this is set, ShowAlpha and ShowDelta return at once, so the cleared labels stay empty
  // until RefreshPosition has a position again.
  positionUnread_ = unread;
  for (QWidget* w : {static_cast<QWidget*>(fraDisplayAlpha), static_cast<QWidget*>(fraDisplayDelta),
                     static_cast<QWidget*>(fraDisplayAzimut), static_cast<QWidget*>(lblTrkHa),
                     static_cast<QWidget*>(lblTrkRa), static_cast<QWidget*>(lblTrkDe)}) {
    // Both conditions must hold: a position that has been read does not enable the display while
    // contact is lost.
    w->setEnabled(!unread && !Telescope::Thc().ContactLost());
  }
  if (!unread) return;
  for (QLabel* l : {lblDisplayAlphaH, lblDisplayAlphaM, lblDisplayAlphaS, lblDisplayDeltaD, lblDisplayDeltaM,
                    lblDisplayDeltaS, lblTrkHa, lblTrkRa, lblTrkDe, lblTrkAz, lblTrkHe, lblTrkAm, lblAzimutTelescope}) {
    l->clear();
  }
  shpAlphaMinus->hide();
  shpDeltaMinus->hide();
  // No hour, degree, minute or second is -100, so the next comparison in RefreshPosition finds a
  // change and shows the position.
  TelescopeState().LastShownPosition.fill(-100);
}

void fmThc::ClockTick() {
  auto& t = TelescopeState();
  const SiteDate::ClockReading c = SiteDate::ReadClock();
  // The sidereal time of now, not the chart's: the chart may show another date.
  ChartDate ut{static_cast<int16_t>(c.utcDay),  static_cast<int16_t>(c.utcMonth),
               static_cast<int16_t>(c.utcYear), static_cast<int16_t>(c.utcHour),
               static_cast<int16_t>(c.utcMinute), 0, static_cast<double>(c.utcSecond)};
  const double lst = SideralTime(&ut, &SiteDate::Site());
  t.LocalSiderealTime = lst;
  lblTimeST->setText(ThcDisplay::SiderealText(lst));
  if (Param::Int(Param::Thc_display_TU) == 1) {
    lblTimeUT->setText(ZeroPadTwo(c.utcHour) + QLatin1Char(':') + ZeroPadTwo(c.utcMinute) + QLatin1Char(':') +
                       ZeroPadTwo(c.utcSecond));
  } else {
    lblTimeUT->setText(ZeroPadTwo(c.hour) + QLatin1Char(':') + ZeroPadTwo(c.minute) + QLatin1Char(':') +
                       ZeroPadTwo(c.second));
  }
  // The date is the local one even when the clock shows UT, so around midnight the two can belong
  // to different days.
  lblTrkDate->setText(QLocale().toString(QDate(c.year, c.month, c.day), QLocale::ShortFormat));
  Telescope::SwingWatchdog();
  // Comes after the watchdog, so it judges the swing state as that leaves it.
  KeepStopReachable();
}

void fmThc::ShowAlpha() {
  if (positionUnread_) return;
  const ThcDisplay::AlphaTexts a = ThcDisplay::Alpha();
  lblTrkHa->setText(a.hourAngle);
  lblTrkRa->setText(a.rightAscension);
  SetTextIfChanged(lblDisplayAlphaH, a.big[0]);
  SetTextIfChanged(lblDisplayAlphaM, a.big[1]);
  SetTextIfChanged(lblDisplayAlphaS, a.big[2]);
  // isVisibleTo asks whether the shape would show if the window did. isVisible would be false in a
  // hidden window, whatever the shape's own state.
  if (shpAlphaMinus->isVisibleTo(this) != a.minus) shpAlphaMinus->setVisible(a.minus);
}

void fmThc::ShowDelta() {
  if (positionUnread_) return;
  const ThcDisplay::DeltaTexts d = ThcDisplay::Delta();
  SetTextIfChanged(lblDisplayDeltaD, d.big[0]);
  SetTextIfChanged(lblDisplayDeltaM, d.big[1]);
  SetTextIfChanged(lblDisplayDeltaS, d.big[2]);
  // The minus is already part of the degrees text, so the separate shape would show it twice.
  shpDeltaMinus->hide();
  lblTrkDe->setText(d.declination);
  lblTrkAz->setText(d.azimuth);
  lblTrkHe->setText(d.altitude);
  lblTrkAm->setText(d.airMass);
}

// Brings the azimuth and the chart marker up to date when the position or the chart has changed,
// and passes the hour angle to the swing supervision.
void fmThc::RefreshPosition() {
  auto& t = TelescopeState();
  const std::array<int16_t, 7> now{t.RightAscensionH, t.RightAscensionM, t.RightAscensionS, t.DeclinationNegative,
                                   t.DeclinationD,     t.DeclinationM,    t.DeclinationS};
  const double hourAngle = Util::HoursToRadians(Util::DmsToDecimal(t.HourAngleH, t.HourAngleM, t.HourAngleS));
  const bool swing = Param::Int(Param::Thc_swing_on) == 1;
  if (Telescope::Thc().ContactLost()) return;
  if (positionUnread_) {
    if (t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) return;
    // The flag has to be cleared first, or the two calls below would return without showing
    // anything.
    ShowPositionUnread(false);
    ShowAlpha();
    ShowDelta();
  }
  // An unchanged position is still handled if the chart was drawn after the marker, because the
  // marker must then be placed on the new picture.
  if (now == t.LastShownPosition && Draw::ChartDrawTime() <= t.MarkerDrawTime) {
    // A swing under way is watched at every refresh: its axes must be
    // stopped even while the display has nothing new to show.
    if (swing && t.SwingState == 3) Telescope::SwingSupervision(hourAngle);
    return;
  }
  t.LastShownPosition = now;
  double dec = D2R(Util::SignedDmsToDecimal(t.DeclinationD, t.DeclinationM, t.DeclinationS));
  // The sign is applied after the conversion: 0 degrees 30 minutes with the flag set becomes
  // -0.5°, which the degrees alone could not express.
  if (t.DeclinationNegative == 1) dec = -dec;
  double azimuth = 0;
  // At the pole the tangent has no finite value, so the azimuth stays 0 there.
  if (std::fabs(dec) < 1.570796326795) {
    const double lat = SiteDate::Site().latitude;
    // This angle counts from south, and adding pi makes it count from north. At latitude 45°,
    // declination 0 and hour angle 0 it is atan2(0, 0.707) = 0, giving 180°, due south; hour angle
    // 90° gives 270°, west.
    const double den = std::cos(hourAngle) * std::sin(lat) - std::tan(dec) * std::cos(lat);
    // atan2 keeps the quadrant and gives 0, not NaN, for a telescope at the
    // zenith (both terms 0).
    azimuth = Util::NormalizeAngle2Pi(std::atan2(std::sin(hourAngle), den) + M_PI);
  }
  t.AzimuthDegrees = static_cast<int16_t>(std::nearbyint(R2D(azimuth)));
  SetTextIfChanged(lblAzimutTelescope, QString::number(t.AzimuthDegrees) + QStringLiteral("°"));
  if (t.RightAscensionRad > -1000 && t.DeclinationRad > -1000) {
    const auto& v = Global::ViewState();
    double px = 0, py = 0;
    Equa2XY(t.RightAscensionRad, t.DeclinationRad, v.CentreRA, v.CentreDec, v.FieldLarger, v.Rotation, v.Mirror, &px,
            &py);
    const float x = Global::PictureX(px), y = Global::PictureY(py);
    auto& host = Global::Host();
    QSizeF size = host.ChartSizeTwips();
    const bool outside = x < 0 || y < 0 || x > size.width() || y > size.height();
    if (outside && Param::Int(Param::Thc_auto_tracking) == 1) {
      // Recentres the chart on the telescope and keeps the size of the field.
      View::SetView(static_cast<float>(t.RightAscensionRad), static_cast<float>(t.DeclinationRad), v.FieldWidth,
                    v.FieldHeight);
    }
    // A place far off the chart (or behind it) projects to huge or infinite
    // coordinates: its cell is kept within the integer range.
    const auto cell = [](double v) {
      // Converting a double outside the range of int32_t is undefined. The limit of 1e9 fits, and
      // INT32_MIN cannot result from the clamp, so it marks non-finite input alone.
      return std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9)) : INT32_MIN;
    };
    const int32_t cx = cell(x / host.TwipsPerPixelX());
    const int32_t cy = cell(y / host.TwipsPerPixelY());
    // Cells are whole pixels: at 15 twips per pixel, x = 3000 is cell 200. A move within one pixel
    // draws nothing unless the chart has been redrawn.
    if (!(cx == t.MarkerCellX && cy == t.MarkerCellY && Draw::ChartDrawTime() <= t.MarkerDrawTime)) {
      t.MarkerDrawTime = Draw::SteadyClockNow();
      size = host.ChartSizeTwips();
      const bool out = x < 0 || y < 0 || x > size.width() || y > size.height();
      if (!out) {
        Global::DrawTargetMarker(0, x, y);
      } else if (Global::TargetMarker().Shown == -1) {
        Global::DrawTargetMarker(-1, x, y);
      }
      // Stored for a place off the chart as well, so one that stays in its cell is not handled at
      // every refresh.
      t.MarkerCellX = cx;
      t.MarkerCellY = cy;
    }
  }
  if (swing) Telescope::SwingSupervision(hourAngle);
}
