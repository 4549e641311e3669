// What telescope control asks of the hand controller window, as one
// interface: the pad's pictures and controls, the position display, the
// message list, the connection buttons, what the ASCOM driver and the
// options dialog change, and the swing's message. The window implements it
// and is attached while it is loaded; the pad, the position commands, the
// link, the swing, the ASCOM driver and the options dialog reach it through
// WindowView(). Attached, the window's pad is also the ASCOM driver's
// (Ascom::SetPadHost). Without a window WindowView() is nullptr and each
// caller does its work without it.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QEvent;
class QObject;

namespace Telescope {

class HandControllerView {
 public:
  virtual ~HandControllerView() = default;

  // The pad.
  virtual void ShowPadButton(int button, bool on) = 0;
  virtual void EnableControls(int16_t lockFlag, int16_t allFlag) = 0;
  virtual void SetPadBusy(bool busy) = 0;
  virtual void Beep() = 0;
  virtual void FillCoordinateFields(const std::array<QString, 6>& texts) = 0;
  // A Yes/No question (message numbers); true for Yes.
  virtual bool AskYesNo(int16_t title, int16_t text) = 0;

  // The connection.
  virtual void cmdConnectClick() = 0;
  virtual void cmdDisconnectClick() = 0;
  // The connection gone without Disconnect.
  virtual void ConnectionLost() = 0;
  // A Disconnect the driver carried out only once a call had ended
  // (Ascom::DisconnectPending): the window shows itself disconnected now.
  virtual void DisconnectEnded() {}

  // The position display, the clock and the message list.
  virtual void ShowAlpha() = 0;
  virtual void ShowDelta() = 0;
  virtual void RefreshPosition() = 0;
  virtual void ShowFocusPosition() = 0;
  virtual void ClockTick() = 0;
  virtual void UpdateMessages() = 0;
  virtual void ShowContact(bool lost) = 0;
  // A stop the mount did not confirm stands (the status light in the fault
  // colour), or every such stop has gone through since.
  virtual void ShowStopUnconfirmed(bool unconfirmed) = 0;

  // What the ASCOM driver and the options dialog change.
  virtual void SetParkStatusColour(const QColor& colour) = 0;
  virtual void SetFocusStopEnabled(bool on) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
  virtual void SetAlphaFrameCaption(const QString& caption) = 0;
  virtual void SetTimeLabel(const QString& text) = 0;
  // The first calibration box's length and, when `fill`, the three texts.
  virtual void SetCalibration(int maxLength, const QString& h, const QString& m, const QString& s, bool fill) = 0;
  virtual void SetOnTop(bool on) = 0;
  virtual void ApplyInterfaceLayout(int16_t type, bool audeComNative) = 0;

  // The swing's message window (hidden with an empty text).
  virtual void ShowSwingMessage(const QString& text) = 0;

  // While the program's end waits for a park, only the window's red stop
  // takes the user's input (its click, or "s" typed): whether the window
  // lets the user's `event` reach `watched`. Nothing else of the program
  // takes any.
  virtual bool TakesWhileTheEndWaits(QObject* /*watched*/, QEvent* /*event*/) { return false; }
};

// The view the procedures reach (the pad, the slew's question and fields,
// the command log's beep, the position display around 301/302/304/305, the
// link's messages, clock and contact, the swing's message, what the driver
// and the options dialog change): the attached window's, nullptr without one.
HandControllerView* WindowView();
// Puts `view` (nullptr for none) where the procedures reach it, leaving the
// driver's pad as it is, and returns the one there before; test support
// stands in for the window this way (testsupport/ThcStandIn.h).
HandControllerView* ExchangeWindowView(HandControllerView* view);

// Runs `then` once no Disconnect of the driver waits any more: at once when
// none does, else when the one waiting has been carried out.
void AfterDisconnect(std::function<void()> then);
// The program let go of the mount (the hand controller's Disconnect, or the
// options' without it): what waited for it goes on.
void DisconnectCarriedOut();

// Makes `view` the one the procedures reach and its pad the driver's.
void AttachHandControllerView(HandControllerView& view);
// No view and the driver's own pad again; nothing when `view` is not the one
// attached.
void DetachHandControllerView(HandControllerView& view);

}  // namespace Telescope
