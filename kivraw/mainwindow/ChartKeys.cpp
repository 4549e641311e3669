// The chart under the keyboard: typed characters, the arrow, page and
// function keys, the wheel's key steps, the field view's controls, leaving
// the computer's clock, and the legend's field and rotation boxes.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"
#include "settings/Entries.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTextEdit>

using namespace MainInteractionParts;

namespace {
// Decides by widget class whether typed characters belong to the widget itself. HandleKey asks it
// before any chart key is looked at, so a new kind of text entry has to be added here or its
// digits and letters would also act on the chart.
bool TakesTypedText(QObject* watched) {
  if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched) ||
      qobject_cast<QTextEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched)) {
    return true;
  }
  auto* combo = qobject_cast<QComboBox*>(watched);
  // A combo box that can only be picked from has no text to type into, so keys pressed on it still
  // reach the chart.
  return combo && combo->isEditable();
}
}  // namespace

// Sorts a key press in a fixed order: the two legend boxes, F1, the guard for text entry, key
// codes, then characters. True ends the event here; false lets it go on to the widget, even when
// the chart has already acted on it.
bool MainInteraction::HandleKey(QObject* watched, QKeyEvent* e) {
  const int16_t shift = ChartInput::ShiftMask(e->modifiers());
  // The boxes' own keys first: Enter and Esc go no further.
  if (watched == txtFieldVal_ || watched == txtRot_) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (watched == txtFieldVal_) {
        FieldValueEnter();
      } else {
        RotationEnter();
      }
      return true;
    }
    if (e->key() == Qt::Key_Escape) {
      // Esc discards what was typed without applying it. The focus target is set by hand as well,
      // so it is right even if the focus event comes later.
      static_cast<QLineEdit*>(watched)->clear();
      w_->picMap->setFocus();
      MainWindow::FocusTarget() = 1;
      return true;
    }
  }
  // The main window's help context, as every window of the program has
  // one; Shift and Ctrl + F1 are menu shortcuts.
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    Help::ShowContext(Help::kMainScreen, w_);
    return true;
  }
  // A key typed into a box belongs to that box alone: "+12" typed into a
  // coordinate box must not step the chart's date, nor an arrow or Space
  // there move the chart or copy the cursor position. F2, which no box
  // uses, still finds.
  if (TakesTypedText(watched) && e->key() != Qt::Key_F2) return false;
  // 0 means that the key has no code of its own. The other values are those KeyDown tests, and
  // MouseWheelMain passes the arrow codes 37 to 40 as well.
  int code = 0;
  switch (e->key()) {
    case Qt::Key_Right: code = 39; break;
    case Qt::Key_Left: code = 37; break;
    case Qt::Key_Up: code = 38; break;
    case Qt::Key_Down: code = 40; break;
    case Qt::Key_Space: code = 32; break;
    case Qt::Key_F2: code = 113; break;
    case Qt::Key_E: code = 69; break;
    case Qt::Key_PageUp: code = 33; break;
    case Qt::Key_PageDown: code = 34; break;
    // Only the keypad's signs get a code. Keypad "+" alone gives 107, which KeyDown ignores
    // without Ctrl, and then steps the date as a character; with Ctrl it turns the field marker,
    // and the mask test below keeps the character away.
    case Qt::Key_Plus: code = (e->modifiers() & Qt::KeypadModifier) ? 107 : 0; break;
    case Qt::Key_Minus: code = (e->modifiers() & Qt::KeypadModifier) ? 109 : 0; break;
    default: break;
  }
  // Key codes act whatever has the focus and let the key go on.
  if (code != 0) KeyDown(code, shift);
  // Characters only without Ctrl and Alt (Qt gives text to Ctrl + keypad
  // "+" and to Alt + letters).
  if ((shift & 6) == 0 && !e->text().isEmpty() && MainWindow::FocusTarget() == 1) {
    const QChar c = e->text().at(0);
    if (c.isPrint()) {
      const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
      KeyPress(c);
      // The digit is already in the field box, where KeyPress put it, so the event ends here. If
      // the box was not available the target is still 1 and the event goes on.
      if (digit && MainWindow::FocusTarget() == 2) return true;
    }
  }
  return false;
}

// Records which kind of view is on and brings the controls that only make sense in the field view
// into line. It neither recomputes nor redraws, which is left to the caller, and it overwrites
// Map_field, so a caller that needs the former kind must read it first.
void MainInteraction::FieldViewControls(bool fieldView) {
  I(Param::Map_field) = fieldView ? 1 : 0;
  for (const char* k : {"hSym", "vSym"}) {
    if (QAction* a = Secondary(k)) a->setEnabled(fieldView);
  }
  if (txtRot_) {
    txtRot_->setEnabled(fieldView);
    // Emptying the box leaves the stored rotation alone; the next change to the field view shows
    // it again.
    txtRot_->setText(fieldView ? QString::number(Param::Sng(Param::Map_field_rotation)) : QString());
    QPalette p = txtRot_->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(fieldView ? QPalette::Base : QPalette::Button));
    txtRot_->setPalette(p);
  }
}

// Brings the chart to a changed date. The order matters: the horizon view holds azimuth and
// altitude fixed while the sky turns, so its centre has to be worked out again after the date is
// updated and before the objects are computed. The field view keeps its centre.
void MainInteraction::DateRefresh() {
  SiteDate::UpdateChartDate();
  if (I(Param::Map_field) == 0) View::CenterOnHorizontal(Param::Dbl(Param::Az), Param::Dbl(Param::Alt));
  Global::ComputeChartObjects();
  Redraw();
}

void MainInteraction::KeyPress(QChar key) {
  // MouseWheelMain calls this method too, without looking at the focus, so the test is needed here
  // as well as in HandleKey.
  if (MainWindow::FocusTarget() != 1) return;
  const QChar c = key.toLower();
  // Read before FieldViewControls overwrites the flag.
  const bool wasField = I(Param::Map_field) != 0;
  const auto horizon = [&](int16_t direction) {
    // The field history is dropped when the field view is left or when direction 4 is newly
    // chosen. Going from south to east, or from 4 back to one of the others, keeps it.
    if (wasField || (direction == 4 && View::HorizonDirection() != 4)) Global::ResetFieldHistory();
    FieldViewControls(false);
    View::HorizonDirection() = direction;
    View::ShowHorizonView();
  };
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
    SiteDate::LeaveClockMode();
    SiteDate::StepDateSettings(c == QLatin1Char('+'));
    DateRefresh();
  } else if (c == QLatin1Char('=')) {
    // When the clock is already followed nothing is recomputed.
    if (I(Param::Date_PC_time) == 0) {
      I(Param::Date_PC_time) = 1;
      DateRefresh();
    }
  } else if (c == QLatin1Char('s')) {
    // Directions 0 to 3 are south, east, north and west; 4 takes its direction from
    // Map_horizon_azimut. DblClick uses the same numbers for the cardinal points.
    horizon(0);
  } else if (c == QLatin1Char('e')) {
    horizon(1);
  } else if (c == QLatin1Char('n')) {
    horizon(2);
  } else if (c == QLatin1Char('w')) {
    horizon(3);
  } else if (c == QLatin1Char('a')) {
    horizon(4);
  } else if (c == QLatin1Char('h')) {
    if (wasField) Global::ResetFieldHistory();
    FieldViewControls(false);
    // -1 stands for none of the directions 0 to 4.
    View::HorizonDirection() = -1;
    View::ApplyViewSettings();
    Global::ComputeChartObjects();
    Redraw();
  } else if (c == QLatin1Char('f') || c == QLatin1Char('z') || c == QLatin1Char('g')) {
    // Remembered because FieldViewControls sets the flag to 1 just below; the "g" case needs to
    // know whether the view really changed kind.
    const bool kindChanged = I(Param::Map_field) != 1;
    if (kindChanged) Global::ResetFieldHistory();
    FieldViewControls(true);
    View::HorizonDirection() = -1;
    if (c == QLatin1Char('f')) {
      View::ApplyViewSettings();
      Global::ComputeChartObjects();
      Redraw();
    } else if (c == QLatin1Char('z')) {
      View::ShowZenithView();
    } else {
      const float g = Param::Sng(Param::Global_field_value);
      const auto& v = Global::ViewState();
      // The tolerance is in radians, about 10 seconds of arc. Pressing "g" again at the global
      // field therefore does nothing, but after a change from the horizon view the chart is set
      // anew even if the size already fits.
      if (kindChanged || std::fabs(v.FieldWidth - g) > 0.00005f || std::fabs(v.FieldHeight - g) > 0.00005f) {
        View::SetView(v.CentreRA, v.CentreDec, g, g);
      }
    }
  } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
    if (I(Param::Toolbar_display_secondary) != 1 || !txtFieldVal_) return;
    // Must come before setFocus: LegendBoxFocused compares the target and would otherwise select
    // the text a moment later, so that typing 1 and then 5 would leave "5" instead of "15".
    MainWindow::FocusTarget() = 2;
    txtFieldVal_->setFocus(Qt::OtherFocusReason);
    txtFieldVal_->setText(QString(c));
    txtFieldVal_->deselect();
    txtFieldVal_->setCursorPosition(1);
  }
}

// Carries out the key codes, for the keyboard and for the wheel. Arrows move the centre by a
// fraction of the present field, so a step looks alike at each zoom: a field 0.4 wide with a
// translation factor of 0.25 and a key factor of 1 moves by 0.1 radians.
void MainInteraction::KeyDown(int code, int16_t shift) {
  auto& v = Global::ViewState();
  const float factor = ChartInput::KeyFactor(shift);
  const float tf = Param::Sng(Param::Translation_factor);
  const float hStep = v.FieldWidth * tf * factor;
  const float vStep = v.FieldHeight * tf * factor;
  const bool field = I(Param::Map_field) != 0;
  const float twoPi = static_cast<float>(2 * kProgramPi);
  const float halfPi = static_cast<float>(kProgramPi / 2);
  if (code >= 37 && code <= 40) {
    float ra = v.CentreRA, dec = v.CentreDec;
    if (field) {
      if (code == 39) {
        // The signs are the reverse of those for azimuth below, because right ascension grows to
        // the left on a chart with north up. A result below zero gets a full turn: 0.1 - 0.3
        // becomes about 6.08.
        ra -= hStep;
        if (ra < 0) ra += twoPi;
      } else if (code == 37) {
        ra += hStep;
        if (ra > twoPi) ra -= twoPi;
      } else if (code == 38) {
        dec += vStep;
        // The centre stops at the pole instead of going over it.
        if (dec > halfPi) dec = halfPi;
      } else {
        dec -= vStep;
        if (dec < -halfPi) dec = -halfPi;
      }
    } else {
      double az = Param::Dbl(Param::Az), alt = Param::Dbl(Param::Alt);
      if (code == 39) {
        az += hStep;
        if (az >= 2 * kProgramPi) az -= 2 * kProgramPi;
      } else if (code == 37) {
        az -= hStep;
        if (az < 0) az += 2 * kProgramPi;
      } else if (code == 38) {
        alt += vStep;
        // Stepping beyond the zenith ends a tenth of a degree short of it, where azimuth still has
        // a meaning: 85 + 10 degrees gives 89.9, not 95.
        if (alt > kProgramPi / 2) alt = kProgramPi / 2 - D2R(0.1);
      } else {
        alt -= vStep;
        if (alt < -kProgramPi / 2) alt = D2R(0.1) - kProgramPi / 2;
      }
      // Converts to right ascension and declination and stores them in the view state. Since v is
      // a reference, the new centre can be read from it straight afterwards; reading it earlier
      // would give the old one.
      View::CenterOnHorizontal(az, alt);
      ra = v.CentreRA;
      dec = v.CentreDec;
    }
    View::SetView(ra, dec, v.FieldWidth, v.FieldHeight);
    return;
  }
  if (code == 32) {
    if (auto* pos = qobject_cast<QLineEdit*>(Legend("txtLgdPos"))) Info::AppendToTextBuffer(pos->text());
  } else if (code == 113) {
    if ((shift & 2) == 0) Command(QStringLiteral("FindMenuItem"), false);
  } else if (code == 69) {
    // 7 is Shift, Ctrl and Alt together. A plain "e" passes here without effect and acts in
    // KeyPress.
    if (shift == 7) Commands::Enter(Entries::ShowToolACUpdate);
  } else if ((code == 33 || code == 107 || code == 34 || code == 109) && (shift & 2) != 0) {
    const auto& m = Tables::FieldMarkers();
    // Without a size for the first field marker there is nothing to turn.
    if (!(m.SizeX[0] > 0 && m.SizeY[0] > 0)) return;
    // A reference, so the changes below go straight into the stored parameter.
    float& rot = Param::Sng(Param::Fm_ccd_rot);
    const float step = (shift & 1) ? 5.0f : 1.0f;
    // The rotation wraps round the circle and keeps its fraction.
    rot = std::fmod(rot + ((code == 33 || code == 107) ? step : -step), 360.0f);
    // fmod keeps the sign of its first argument: 2 - 5 gives -3, which becomes 357 here, while 358
    // + 5 has already become 3.
    if (rot < 0) rot += 360.0f;
    Redraw();
  }
}

// Turns one wheel step into the matching key action. The states are those of
// ChartInput::WheelKeyState, so 12 is Shift with Ctrl, and a held mouse button gives a sum that no
// case matches. Only the sign of delta counts.
void MainInteraction::MouseWheelMain(int16_t keyState, int delta) {
  if (delta == 0) return;
  switch (keyState) {
    case 0:
      View::Zoom(delta > 0 ? 0 : -1);
      break;
    case 4:
      // The mask is fixed at 1 for both directions, so that Shift and Ctrl wheels move by the same
      // factor.
      KeyDown(delta > 0 ? 39 : 37, 1);
      break;
    case 8:
      KeyDown(delta > 0 ? 40 : 38, 1);
      break;
    case 12:
      // Going through KeyPress means that the wheel also leaves the clock mode, and does nothing
      // while a legend box has the focus.
      KeyPress(delta > 0 ? QLatin1Char('-') : QLatin1Char('+'));
      break;
    default:
      break;
  }
}

// Reads the field in degrees, or in minutes of arc when the text ends in an apostrophe: 30' is 30
// / 60 = 0.5 degrees, about 0.0087 radians. Whether the text is good or not, the focus returns to
// the chart.
void MainInteraction::FieldValueEnter() {
  QString text = txtFieldVal_->text().trimmed();
  double divisor = 1;
  if (text.endsWith(QChar(0x00B0))) {
    text.chop(1);
  } else if (text.endsWith(QLatin1Char('\''))) {
    text.chop(1);
    divisor = 60;
  }
  // "." and "," both read as the decimal separator, as in every other box.
  const std::optional<double> value = Param::ParseNumber(text.trimmed().toStdString());
  if (value && std::isfinite(*value)) {
    View::SetSquareField(static_cast<float>(D2R(*value / divisor)));
  } else {
    w_->Beep();
  }
  w_->picMap->setFocus();
  MainWindow::FocusTarget() = 1;
}

void MainInteraction::RotationEnter() {
  const QString text = txtRot_->text();
  // -1 means that the text was accepted. Otherwise the rotation and the chart stay as they were.
  if (Util::ValidateSingleText(text, 5237, 5238, 5239, -359.999f, 359.999f) == -1) {
    Param::Sng(Param::Map_field_rotation) = Util::TextToSingle(text);
    View::ApplyViewSettings();
    Recompute();
    Global::ResetFieldHistory();
  }
  // Unlike the field box, this one keeps the focus after Enter, with its text selected so that the
  // next number typed replaces it.
  txtRot_->setFocus();
  MainWindow::FocusTarget() = 3;
  txtRot_->selectAll();
}
