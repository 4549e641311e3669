// The hand controller window at the program's end with a telescope: the
// stops, a park under way and the Disconnect waited for while the window
// stays in sight with its red stop, and what the end tells afterwards.
#include "telescope/fmThc.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QWindow>

#include "chart/ChartTables.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/WindowOwner.h"
#include "telescope/Ascom.h"
#include "telescope/AscomMessages.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"

using Telescope::TelescopeState;

void fmThc::FormUnload() {
  unloading = true;
  // A telescope left moving when the program ends would go on moving: its
  // stops and the Disconnect are carried out before the program ends, and a
  // stop the mount did not confirm is told while the user can still act.
  const bool connected = TelescopeState().Connected != 0;
  if (Param::Int(Param::Telescope_type) == 2 && (connected || Ascom::DisconnectPending() || !Ascom::Idle() ||
                                                  Ascom::StartsAwaitingTheirReply())) {
    // While the end waits on the telescope the window stays in sight: it
    // says what the end waits for, and its red stop is the one control left.
    endWaits_ = true;
    const Ascom::ExitStops stops = Ascom::FinishBeforeExit(
        [this, connected](bool stopMotions) {
          if (!connected) return;
          if (stopMotions) Telescope::EmergencyStop();
          cmdDisconnectClick();
        },
        [this](int16_t message) {
          Telescope::Thc().AddMessage(Messages::Text(message));
          BackInSight();
        });
    endWaits_ = false;
    // Says whether the park was sent: one that went out may still finish.
    if (stops.notParked) System::ShowMessage(Ascom::kNotParkedAtEndMessage, 0);
    if (stops.parkNotSent) System::ShowMessage(Ascom::kParkNotSentMessage, 0);
    if (stops.parkCancelled) System::ShowMessage(Ascom::kParkCancelledMessage, 0);
    if (!stops.confirmed) System::ShowMessage(Ascom::kStopNotConfirmedMessage, 0);
    if (stops.startsUnansweredAtRelease) System::ShowMessage(Ascom::kCarriedOutAfterLetGoMessage, 0);
  } else if (connected) {
    Telescope::EmergencyStop();
    cmdDisconnectClick();
  }
  Global::ToolWindowLoadedFlags()[static_cast<size_t>(Global::ToolWindow::Thc)] = 0;
  Param::Sng(Param::Thc_left) = static_cast<float>(x()) * Tables::TwipsPerPixel.x;
  Param::Sng(Param::Thc_top) = static_cast<float>(y()) * Tables::TwipsPerPixel.y;
  Telescope::SaveLastPosition();
}

bool fmThc::TakesWhileTheEndWaits(QObject* watched, QEvent* event) {
  // The window system's window hands the input on to the controls.
  if (watched == windowHandle()) return true;
  auto* w = qobject_cast<QWidget*>(watched);
  return w && w->window() == this && !TakenUnderABox(watched, event);
}

void fmThc::BackInSight() {
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
}

void fmThc::closeEvent(QCloseEvent* event) {
  // The end waits on the telescope: the window says so, and holds the one
  // control left (the red stop); the window system's close (its title bar,
  // Alt+F4) is refused.
  if (endWaits_) {
    event->ignore();
    return;
  }
  if (unloading) {
    event->accept();
    return;
  }
  event->ignore();
  // Under a box the window stays: the box blocks the main window, whose
  // menu would bring it back, and its red stop is the only one left.
  if (WindowOwner::UnderBox()) return;
  hide();
}
