// The find dialog's closing and its keys: Escape closes it, F3 to F6 run the
// chart's commands whichever control has the focus, Enter runs the search of
// the frame it is pressed in.
#include "objectinfo/fmFind.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "settings/Commands.h"
#include "settings/SettingTables.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"

namespace {
// Hides the dialog and routes its key presses. Controls that use the dialog as their event filter
// hand it each press before they see it themselves: eventFilter tries the chart keys, then Escape,
// then Enter, and leaves the rest to the base class. Enter goes on to EnterPressed, which chooses
// by the control that received it. Hiding comes in two forms that leave opposite launch flags, 0
// from cmdFindCloseClick and 1 from QueryUnload.
bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

// ---- closing and keys --------------------------------------------------------------

void fmFind::cmdFindCloseClick() {
  hide();
  Param::Int(Param::Find_displayed_at_launch) = 0;
}

void fmFind::QueryUnload() {
  loaded_ = 0;
  Global::ToolWindowUnloaded(Global::ToolWindow::Find);
  // The window position is in pixels but is kept in twips, converted for each axis by its own
  // function.
  Param::Sng(Param::Find_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Find_left) = Twips::FromPixelsX(x());
  Param::Int(Param::Find_displayed_at_launch) = 1;
}

void fmFind::closeEvent(QCloseEvent* event) {
  QueryUnload();
  event->accept();
  hide();
}

namespace {
// The main window's chart commands that F3 to F6 run from the dialog.
const char* ChartKeyCommand(int key) {
  switch (key) {
    case Qt::Key_F3: return "ZoomInMenuItem";
    case Qt::Key_F4: return "ZoomOutMenuItem";
    case Qt::Key_F5: return "PreviousFieldMenuItem";
    case Qt::Key_F6: return "NextFieldMenuItem";
    default: return nullptr;
  }
}
}  // namespace

// Reached from Qt and also by a direct call from eventFilter, so both ways run the same command.
void fmFind::keyPressEvent(QKeyEvent* event) {
  if (const char* command = ChartKeyCommand(event->key())) {
    event->accept();
    Commands::Context c;
    c.item = QLatin1String(command);
    Commands::Dispatch(c);
    return;
  }
  KivraDialog::keyPressEvent(event);
}

bool fmFind::EnterPressed(QObject* w) {
  // A press may arrive through the combo box or its inner line edit; either one counts as the
  // list.
  const auto is = [w](QComboBox* c) { return w == c || w == c->lineEdit(); };
  const auto focusAndRun = [](QWidget* button, auto run) {
    button->setFocus(Qt::OtherFocusReason);
    run();
  };
  if (w == txtQuickSearch) {
    QuickSearch();
  } else if (is(cbSolsysName)) {
    focusAndRun(cmdFindSolsys, [this] { cmdFindSolsysClick(); });
  } else if (is(cbStarName) || w == txtStarData) {
    focusAndRun(cmdFindStar, [this] { cmdFindStarClick(); });
  } else if (is(cbConstellationName)) {
    focusAndRun(cmdFindConstellation, [this] { cmdFindConstellationClick(); });
  } else if (is(cbConstellationBayerFlams)) {
    // With no constellation named there is nothing to search in, so Enter leads back to that list.
    if (cbConstellationName->currentText().isEmpty()) {
      cbConstellationName->setFocus(Qt::OtherFocusReason);
    } else {
      focusAndRun(cmdFindConstellation, [this] { cmdFindConstellationClick(); });
    }
  } else if (is(cbTavloName)) {
    // Enter only moves on to the entry control that is enabled, the list before the number box; if
    // neither is, the press is still consumed.
    if (cbFindTavlopredef->isEnabled()) {
      cbFindTavlopredef->setFocus(Qt::OtherFocusReason);
    } else if (txtTavloNumber->isEnabled()) {
      txtTavloNumber->setFocus(Qt::OtherFocusReason);
    }
  } else if (is(cbFindTavlopredef)) {
    // Only the focus moves here; the search waits for the button to be pressed.
    cmdFindTavloatlas->setFocus(Qt::OtherFocusReason);
  } else if (w == txtTavloNumber) {
    focusAndRun(cmdFindTavloatlas, [this] { cmdFindTavloatlasClick(); });
  } else if (w == txtDeepSkyNumber) {
    focusAndRun(cmdFindDeepSky, [this] { cmdFindDeepSkyClick(); });
  } else if (is(cbDeepSkyName)) {
    // Enter in the catalogue list does nothing.
  } else {
    // False passes the press on to the base class, as for Enter in lstFindStar.
    return false;
  }
  return true;
}

bool fmFind::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Key preview: the chart keys act whichever control has the focus.
    if (ChartKeyCommand(key->key())) {
      // Called directly and then swallowed: F3 in txtStarData runs ZoomInMenuItem and the box
      // never receives the key.
      keyPressEvent(key);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      cmdFindCloseClick();
      return true;
    }
    if (IsEnter(event) && EnterPressed(watched)) return true;
  }
  return KivraDialog::eventFilter(watched, event);
}
