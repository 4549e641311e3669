// The hand controller window: what its controls send (the speed options,
// the lock, the focus entry, the emergency stop, the coordinate fields and
// the pad's buttons as the window system delivers their input).
#include "telescope/fmThc.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <array>
#include <cmath>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "settings/WindowOwner.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcPictures.h"
#include "telescope/ThcSwing.h"
#include "telescope/fmThcOptions.h"

using Telescope::TelescopeState;

namespace {

using Messages::Text;

// The numeric value of a field: the number its text begins with, else 0.
double LeadingValue(const QString& text) {
  // Compiled once and shared by all calls. It accepts "12", "-5.5", "7." and ".5" and ignores what
  // follows, so "12h" gives 12, while an empty field gives 0 and passes as a zero.
  static const QRegularExpression kNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = kNumber.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// The pad's buttons that latch a move on their release.
bool IsLatch(int button) {
  // eventFilter ignores the press of these buttons and calls ClickLock on release. The numbers
  // must keep in step with the button constants used for the pad.
  return button == 4 || button == 6 || button == 8 || button == 10 || button == 12 || button == 14;
}

}  // namespace

// Stores the speed, marks its option and sends it. Any value other than 2 or 4 selects the moving
// option.
void fmThc::AlphaSpeedClick(int32_t speed) {
  Param::Lng(Param::Control_mode_alpha) = speed;
  QRadioButton* o = speed == 2 ? optControlCenteringAlpha : speed == 4 ? optControlPointingAlpha : optControlMovingAlpha;
  o->setChecked(true);
  // While ungeared the speed is only remembered; UnGearMouseUp sends the stored value when the
  // gear is engaged again.
  if (Param::Int(Param::Ungear) == 0) {
    Telescope::ReleaseAlphaButtons(0);
    Telescope::ExecuteCommand(6, 0, speed);
    Telescope::LogActionMessage(Text(speed == 2 ? 5603 : speed == 4 ? 5607 : 5605));
  }
}

void fmThc::DeltaSpeedClick(int32_t speed) {
  Param::Lng(Param::Control_mode_delta) = speed;
  QRadioButton* o = speed == 2 ? optControlCenteringDelta : speed == 4 ? optControlPointingDelta : optControlMovingDelta;
  o->setChecked(true);
  if (Param::Int(Param::Ungear) == 0) {
    Telescope::ReleaseDeltaButtons();
    Telescope::ExecuteCommand(7, 0, speed);
    Telescope::LogActionMessage(Text(speed == 2 ? 5604 : speed == 4 ? 5608 : 5606));
  }
  // With the speeds linked, Alpha follows Delta. The check avoids sending the same speed again
  // when Alpha already has it.
  if (Param::Int(Param::Control_speed_link) == 1) {
    QRadioButton* a = speed == 2 ? optControlCenteringAlpha : speed == 4 ? optControlPointingAlpha : optControlMovingAlpha;
    if (!a->isChecked()) AlphaSpeedClick(speed);
  }
}

void fmThc::SpeedLinkClick() {
  const bool link = chkSpeedLink->isChecked();
  Param::Int(Param::Control_speed_link) = link ? 1 : 0;
  for (QWidget* w : {static_cast<QWidget*>(fraModeAlpha), static_cast<QWidget*>(optControlCenteringAlpha),
                     static_cast<QWidget*>(optControlPointingAlpha), static_cast<QWidget*>(optControlMovingAlpha)}) {
    // Linked speeds are chosen through the Delta options alone, so the Alpha ones are disabled.
    w->setEnabled(!link);
  }
  if (link) {
    fraModeAlpha->setTitle(QString());
    fraModeDelta->setTitle(Text(5505));
    const std::pair<QRadioButton*, QRadioButton*> pairs[] = {{optControlCenteringDelta, optControlCenteringAlpha},
                                                             {optControlPointingDelta, optControlPointingAlpha},
                                                             {optControlMovingDelta, optControlMovingAlpha}};
    const int32_t speeds[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) {
      // Brings Alpha to Delta's speed at the moment of linking: with Delta on pointing and Alpha
      // on centering, AlphaSpeedClick(4) runs. Only one Delta option can be checked, so the search
      // ends there.
      if (pairs[i].first->isChecked() && !pairs[i].second->isChecked()) {
        AlphaSpeedClick(speeds[i]);
        break;
      }
    }
  } else {
    fraModeAlpha->setTitle(Text(5506));
    fraModeDelta->setTitle(Text(5504));
  }
}

// Toggles Ungear and makes the check mark follow it. It is called from eventFilter, which keeps
// the mouse events from the check box.
void fmThc::UnGearMouseUp() {
  if (Param::Int(Param::Ungear) == 1) {
    Telescope::EnableHandController(0, 0);
    Param::Int(Param::Ungear) = 0;
    chkControlUnGear->setChecked(false);
    const int32_t a = Param::Lng(Param::Control_mode_alpha), d = Param::Lng(Param::Control_mode_delta);
    // The speeds may have changed while ungeared, so both are sent again. Stored values other than
    // 2, 4 and 8 are not sent.
    if (a == 2 || a == 4 || a == 8) Telescope::ExecuteCommand(6, 0, a);
    if (d == 2 || d == 4 || d == 8) Telescope::ExecuteCommand(7, 0, d);
  } else {
    Telescope::EnableHandController(-1, 0);
    Param::Int(Param::Ungear) = 1;
    chkControlUnGear->setChecked(true);
    Telescope::ReleaseMoveButtons(-1);
  }
}

void fmThc::FocusGotoClick() {
  const QString text = txtFocusSet->text();
  // Each refusal shows its own message and returns before the setting or the focuser is touched.
  if (text.isEmpty()) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5806, 0));
    return;
  }
  if (Util::IsIntegerText(text) == 0) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5805, 0));
    return;
  }
  // A value beyond 32 bits would become 0 and drive the focuser there.
  bool fits = false;
  const int32_t value = text.trimmed().toInt(&fits);
  if (!fits) {
    Telescope::ShowKeepingTheStop(System::ComposeMessage(5946, 0));
    return;
  }
  // Stored before the command, since the call itself does not carry the target value.
  Param::Lng(Param::Thc_focus_value) = value;
  Telescope::ExecuteCommand(12, -1, 0);
}

void fmThc::EmergencyStopClick() {
  // During swing state 3 the stop goes through AbortSwing instead of the general stop.
  if (TelescopeState().SwingState == 3) {
    Telescope::AbortSwing();
  } else {
    Telescope::EmergencyStop();
  }
}

// Checks right ascension, then declination, and calls the telescope only if both pass. Each triple
// is saved as soon as it is accepted, so a bad declination still leaves the new right ascension
// stored.
void fmThc::ValidateCoordinateFields(int mode) {
  std::array<QString, 6> x;
  for (size_t i = 0; i < 6; ++i) x[i] = txtCalibr[i]->text();
  // Puts back the last accepted texts of the whole triple, not just of the field that failed.
  auto restore = [this](size_t first, int16_t message) {
    System::ShowMessage(message, 0);
    for (size_t i = first; i < first + 3; ++i) txtCalibr[i]->setText(PreviousCalibrationTexts[i]);
  };
  const bool twelve = Param::Int(Param::Thc_calibr_alpha_ra) == 0 && Param::Int(Param::Thc_alpha_12) == 1;
  const double h = LeadingValue(x[0]), m = LeadingValue(x[1]), s = LeadingValue(x[2]);
  // Twelve-hour entry allows -12 to 12, otherwise 0 to 23. The values are not rounded here, unlike
  // the declination below.
  if (twelve ? (h < -12 || h > 12) : (h < 0 || h > 23)) return restore(0, 5326);
  if (m < 0 || m > 59) return restore(0, 5327);
  if (s < 0 || s > 59) return restore(0, 5328);
  // Twelve is the limit itself, so 12 0 0 passes and -12 30 0 is refused.
  if (twelve && std::fabs(h) == 12 && (m != 0 || s != 0)) return restore(0, 5326);
  const Param::TextSetting alphaTexts[3] = {Param::Thc_calibr_alpha_text_h, Param::Thc_calibr_alpha_text_m,
                                            Param::Thc_calibr_alpha_text_s};
  for (size_t i = 0; i < 3; ++i) {
    Param::Txt(alphaTexts[i]) = x[i];
    PreviousCalibrationTexts[i] = x[i];
  }
  QString degrees = Util::DropLeadingSpace(x[3]);
  // The degrees are passed on as text, which keeps the minus of a declination between 0 and -1
  // degree.
  if (degrees == QStringLiteral("-00")) degrees = QStringLiteral("-0");
  // Rounded to a whole number before the range test; with the default rounding mode halves go to
  // the even neighbour, so "4.5" counts as 4.
  const double d = std::nearbyint(LeadingValue(degrees));
  const double dm = std::nearbyint(LeadingValue(x[4])), ds = std::nearbyint(LeadingValue(x[5]));
  if (d < -90 || d > 90) return restore(3, 5329);
  if (dm < 0 || dm > 59) return restore(3, 5330);
  if (ds < 0 || ds > 59) return restore(3, 5331);
  // At the poles minutes and seconds must be zero, or the position would lie beyond 90 degrees.
  if (std::fabs(d) == 90 && (dm != 0 || ds != 0)) return restore(3, 5332);
  const Param::TextSetting deltaTexts[3] = {Param::Thc_calibr_delta_text_d, Param::Thc_calibr_delta_text_m,
                                            Param::Thc_calibr_delta_text_s};
  for (size_t i = 0; i < 3; ++i) {
    Param::Txt(deltaTexts[i]) = x[i + 3];
    PreviousCalibrationTexts[i + 3] = x[i + 3];
  }
  if (mode == 1) {
    Telescope::CalibrateFromFields(x[0], x[1], x[2], degrees, x[4], x[5]);
  } else {
    Telescope::SlewFromFields(x[0], x[1], x[2], degrees, x[4], x[5]);
  }
}

void fmThc::Close() { hide(); }

// Sees the events of the window's controls before they do; true means the control does not get the
// event. The test for an open box comes first, so that the normal handling below runs only for
// what TakenUnderABox lets through.
bool fmThc::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (WindowOwner::UnderBox() && TakenUnderABox(watched, event)) return true;
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == QStringLiteral("s") || key->text() == QStringLiteral("S")) {
      // A held key repeats, but the stop is sent once per press.
      if (!key->isAutoRepeat()) EmergencyStopClick();
      // A box that is typed in keeps the letter; any other control would
      // pass the key on to its parents, each of which would stop once more.
      auto* box = qobject_cast<QLineEdit*>(watched);
      return !(box && !box->isReadOnly());
    }
    if (watched == txtFocusSet && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      FocusGotoClick();
      txtFocusSet->selectAll();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusIn) {
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && e != txtFocusGet) {
      // Queued so that the selection is made after the field has handled the focus change and the
      // click that caused it, which would otherwise clear it.
      QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return false;
  }
  if (watched == chkControlUnGear && type == QEvent::MouseButtonRelease) {
    UnGearMouseUp();
    return true;  // the check mark follows Ungear, not the click
  }
  // The press is swallowed as well, so the box never starts a click of its own.
  if (watched == chkControlUnGear && type == QEvent::MouseButtonPress) return true;
  const auto it = padOf_.find(qobject_cast<QWidget*>(watched));
  // Anything that is not an enabled pad button gets the default handling. A watched object that is
  // no widget casts to null, which is not in the map.
  if (it == padOf_.end() || !it->first->isEnabled()) return QDialog::eventFilter(watched, event);
  const int b = it->second;
  const bool lock = IsLatch(b);
  // Directions move while held: the press starts and the release ends the move. Tracking and Stop
  // act on the press, the locks on the release.
  if (type == QEvent::MouseButtonPress) {
    if (b == Telescope::kTracking) {
      Telescope::PressTracking();
    } else if (b == Telescope::kStop) {
      Telescope::PressStop();
    } else if (!lock) {
      Telescope::PressDirection(b);
    }
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    if (b == Telescope::kStop) {
      // The stop was sent on the press; the release only resets the picture.
      Telescope::SetButtonPicture(Telescope::kStop, 0);
    } else if (lock) {
      Telescope::ClickLock(b);
    } else if (b != Telescope::kTracking) {
      Telescope::ReleaseDirection(b);
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Decides what the window may still do while a box is open: true swallows the event, false lets
// eventFilter continue with it.
bool fmThc::TakenUnderABox(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->text() == QStringLiteral("s") || key->text() == QStringLiteral("S")) {
        if (!key->isAutoRepeat()) EmergencyStopClick();
        return true;
      }
      // Typed for the box, which the window manager may not have given
      // the keyboard back yet.
      WindowOwner::PassKeyToBox(key);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Only the emergency stop button can still be pressed.
      return watched != cmdEmergencyStop;
    case QEvent::MouseButtonRelease: {
      if (watched == cmdEmergencyStop) return false;
      // A direction held since before the box is let go of: its move stops.
      const auto it = padOf_.find(qobject_cast<QWidget*>(watched));
      const int b = it == padOf_.end() ? -1 : it->second;
      // Swallows the release of everything except a direction button, so that ReleaseDirection can
      // still run for that one.
      return b < 0 || b == Telescope::kTracking || b == Telescope::kStop || IsLatch(b);
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // The press of "s" was not passed to the box, so its release is held back too.
      if (key->text() != QStringLiteral("s") && key->text() != QStringLiteral("S")) WindowOwner::PassKeyToBox(key);
      return true;
    }
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Drop:
      return true;
    // Painting, timers, focus and the like must go on, or the window would freeze behind the box.
    default:
      return false;
  }
}

void fmThc::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window itself follow the same rules under a box, so Escape does not close
  // it then.
  if (WindowOwner::UnderBox()) {
    TakenUnderABox(this, event);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  if (event->key() == Qt::Key_F2 && (event->modifiers() & Qt::ShiftModifier)) {
    TelescopeState().OptionsInitialised = 0;
    Telescope::ShowTelescopeOptions(this);
    return;
  }
  QDialog::keyPressEvent(event);
}
