// What telescope control asks of the hand controller window, as one
// interface: the pad's pictures and controls, the position display, the
// message list, the connection buttons, what the ASCOM driver and the
// options dialog change, and the swing's message. The window implements it
// and is attached while it is loaded. The pad, the position commands, the
// link, the swing and the ASCOM driver reach it through WindowView(); the
// options dialog through its record (OptionsHost), which the attachment wires
// to the view in one place, as it sets the pad as the driver's
// (Ascom::SetPadHost). Without a window WindowView() is nullptr and the
// record and the driver's pad are their defaults.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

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

  // The position display, the clock and the message list.
  virtual void ShowAlpha() = 0;
  virtual void ShowDelta() = 0;
  virtual void RefreshPosition() = 0;
  virtual void ShowFocusPosition() = 0;
  virtual void ClockTick() = 0;
  virtual void UpdateMessages() = 0;
  virtual void ShowContact(bool lost) = 0;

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
};

// The view the procedures reach (the pad, the slew's question and fields,
// the command log's beep, the position display around 301/302/304/305, the
// link's messages, clock and contact): the attached window's, nullptr without
// one.
HandControllerView* WindowView();
// Puts `view` (nullptr for none) where the procedures reach it, leaving the
// records as they are, and returns the one there before; test support stands
// in for the window this way (testsupport/ThcStandIn.h).
HandControllerView* ExchangeWindowView(HandControllerView* view);

// Wires every seam to `view`; the swing's dialog is the program's own
// unless one was installed already.
void AttachHandControllerView(HandControllerView& view);
// The seams back to their defaults; nothing when `view` is not the one
// attached.
void DetachHandControllerView(HandControllerView& view);

}  // namespace Telescope
