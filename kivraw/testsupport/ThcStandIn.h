// Test support: stands in for the hand controller window where telescope
// control reaches it (Telescope::WindowView): the pad, the position display
// around the position commands, the link's messages and contact, the swing's
// message, what the ASCOM driver and the options dialog change. A test sets the calls it wants to see (a beep counter, the slew
// question's answer, the display work, the contact changes); every other call
// goes to the view behind it (the loaded window) or nowhere.
// SwingStandIn answers the swing's questions in the user's place,
// ThcOptionsStandIn the options dialog's file and sub-dialogs.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "telescope/ThcSwing.h"
#include "telescope/fmThcOptions.h"
#include "telescope/ThcView.h"

namespace testsupport {

class ThcStandIn final : public Telescope::HandControllerView {
 public:
  std::function<void()> beep;
  // The slew question; without it the answer is the view behind's, else No.
  std::function<bool(int16_t title, int16_t text)> askYesNo;
  // The position display's work around the position commands (301, 302, 304).
  std::function<void()> showAlpha, showDelta, refreshPosition;
  // The link's contact with the mount lost (true) or found again.
  std::function<void(bool lost)> showContact;
  // The hourglass the ASCOM driver and the options dialog show while a call
  // waits.
  std::function<void(bool busy)> setBusyPointer;
  // The connection buttons as the options dialog uses them, and the failed
  // connection after its controller reset; without a function and a window
  // behind, the dialog's work without a window.
  std::function<void()> connect, disconnect, connectionLost;
  // The captions the options dialog rewrites.
  std::function<void(const QString& text)> setAlphaFrameCaption, setTimeLabel;
  // The swing's message window (an empty text hides it).
  std::function<void(const QString& text)> showSwingMessage;

  ThcStandIn() = default;
  ThcStandIn(const ThcStandIn&) = delete;
  ThcStandIn& operator=(const ThcStandIn&) = delete;
  // A stand-in that goes leaves the pad without a view rather than with a
  // dangling one.
  ~ThcStandIn() override {
    if (Telescope::WindowView() == this) Telescope::ExchangeWindowView(nullptr);
  }

  // In front of whatever view telescope control reaches now (nullptr: none).
  void Install() { behind_ = Telescope::ExchangeWindowView(this); }
  // No view at all, as without a window.
  static void RemoveAll() { Telescope::ExchangeWindowView(nullptr); }

  void ShowPadButton(int button, bool on) override {
    if (behind_) behind_->ShowPadButton(button, on);
  }
  void EnableControls(int16_t lockFlag, int16_t allFlag) override {
    if (behind_) behind_->EnableControls(lockFlag, allFlag);
  }
  void SetPadBusy(bool busy) override {
    if (behind_) behind_->SetPadBusy(busy);
  }
  void Beep() override {
    if (beep) beep();
    else if (behind_) behind_->Beep();
  }
  void FillCoordinateFields(const std::array<QString, 6>& texts) override {
    if (behind_) behind_->FillCoordinateFields(texts);
  }
  bool AskYesNo(int16_t title, int16_t text) override {
    if (askYesNo) return askYesNo(title, text);
    return behind_ && behind_->AskYesNo(title, text);
  }

  void ShowAlpha() override { Either(showAlpha, &HandControllerView::ShowAlpha); }
  void ShowDelta() override { Either(showDelta, &HandControllerView::ShowDelta); }
  void RefreshPosition() override { Either(refreshPosition, &HandControllerView::RefreshPosition); }
  void ShowFocusPosition() override {
    if (behind_) behind_->ShowFocusPosition();
  }
  void ClockTick() override {
    if (behind_) behind_->ClockTick();
  }
  void UpdateMessages() override {
    if (behind_) behind_->UpdateMessages();
  }
  void ShowContact(bool lost) override {
    if (showContact) showContact(lost);
    else if (behind_) behind_->ShowContact(lost);
  }

  void ShowStopUnconfirmed(bool unconfirmed) override {
    if (behind_) behind_->ShowStopUnconfirmed(unconfirmed);
  }

  void cmdConnectClick() override { Either(connect, &HandControllerView::cmdConnectClick, Telescope::ConnectWithoutWindow); }
  void cmdDisconnectClick() override {
    Either(disconnect, &HandControllerView::cmdDisconnectClick, Telescope::DisconnectWithoutWindow);
  }
  void ConnectionLost() override {
    Either(connectionLost, &HandControllerView::ConnectionLost, Telescope::ConnectionFailedWithoutWindow);
  }
  void SetAlphaFrameCaption(const QString& caption) override {
    Either(setAlphaFrameCaption, &HandControllerView::SetAlphaFrameCaption, caption);
  }
  void SetTimeLabel(const QString& text) override { Either(setTimeLabel, &HandControllerView::SetTimeLabel, text); }
  void SetCalibration(int maxLength, const QString& h, const QString& m, const QString& s, bool fill) override {
    if (behind_) behind_->SetCalibration(maxLength, h, m, s, fill);
  }
  void SetOnTop(bool on) override {
    if (behind_) behind_->SetOnTop(on);
  }
  void ApplyInterfaceLayout(int16_t type, bool audeComNative) override {
    if (behind_) behind_->ApplyInterfaceLayout(type, audeComNative);
  }
  void SetParkStatusColour(const QColor& colour) override {
    if (behind_) behind_->SetParkStatusColour(colour);
  }
  void SetFocusStopEnabled(bool on) override {
    if (behind_) behind_->SetFocusStopEnabled(on);
  }
  void SetBusyPointer(bool busy) override { Either(setBusyPointer, &HandControllerView::SetBusyPointer, busy); }
  void ShowSwingMessage(const QString& text) override {
    Either(showSwingMessage, &HandControllerView::ShowSwingMessage, text);
  }

 private:
  // The test's own function, else the view behind, else `alone` (what the
  // program does without a window; nothing when not given).
  template <typename... A>
  void Either(const std::function<void(A...)>& own, void (HandControllerView::*call)(A...),
              std::type_identity_t<A>... args) {
    if (own) own(args...);
    else if (behind_) (behind_->*call)(args...);
  }
  void Either(const std::function<void()>& own, void (HandControllerView::*call)(), void (*alone)()) {
    if (own) own();
    else if (behind_) (behind_->*call)();
    else alone();
  }

  Telescope::HandControllerView* behind_ = nullptr;
};

// The swing's questions: a test sets the answers it wants; a question without
// one goes to the host behind (the program's own dialog or box).
class SwingStandIn final : public Telescope::SwingHost {
 public:
  // The swing dialog (reads and writes the telescope state as the dialog does).
  std::function<void()> askSwingDialog;
  // The reversal box: true for OK.
  std::function<bool()> confirmReversal;

  SwingStandIn() = default;
  SwingStandIn(const SwingStandIn&) = delete;
  SwingStandIn& operator=(const SwingStandIn&) = delete;
  ~SwingStandIn() override {
    if (&Telescope::Swing() == this) Telescope::SetSwingHost(behind_);
  }

  // In front of the host set now (the program's own when none).
  void Install() { behind_ = Telescope::SetSwingHost(this); }
  // The program's own questions again.
  static void RemoveAll() { Telescope::SetSwingHost(nullptr); }

  void AskSwingDialog() override {
    if (askSwingDialog) askSwingDialog();
    else Behind().AskSwingDialog();
  }
  bool ConfirmReversal() override { return confirmReversal ? confirmReversal() : Behind().ConfirmReversal(); }

 private:
  // The host behind, or the program's own.
  Telescope::SwingHost& Behind() { return behind_ ? *behind_ : own_; }

  Telescope::SwingHost* behind_ = nullptr;
  Telescope::SwingHost own_;
};

// What the options dialog asks besides the hand controller window: a test
// sets the calls it wants to see or answer; every other goes to the host
// behind (the program's own).
class ThcOptionsStandIn final : public Telescope::ThcOptionsHost {
 public:
  std::function<void(bool on)> setManualSwingEnabled;
  std::function<QString(const QString& current)> chooseTraceFile;
  std::function<void()> showAudeComOptions, showAscomOptions;
  std::function<void(int32_t ms)> wait;

  ThcOptionsStandIn() = default;
  ThcOptionsStandIn(const ThcOptionsStandIn&) = delete;
  ThcOptionsStandIn& operator=(const ThcOptionsStandIn&) = delete;
  ~ThcOptionsStandIn() override {
    if (&Telescope::OptionsHost() == this) Telescope::SetOptionsHost(behind_);
  }

  // In front of the host set now (the program's own when none).
  void Install() { behind_ = Telescope::SetOptionsHost(this); }
  // The program's own again.
  static void RemoveAll() { Telescope::SetOptionsHost(nullptr); }

  void SetManualSwingEnabled(bool on) override {
    if (setManualSwingEnabled) setManualSwingEnabled(on);
    else Behind().SetManualSwingEnabled(on);
  }
  QString ChooseTraceFile(QWidget* owner, const QString& current) override {
    return chooseTraceFile ? chooseTraceFile(current) : Behind().ChooseTraceFile(owner, current);
  }
  void ShowAudeComOptions(QWidget* owner) override {
    if (showAudeComOptions) showAudeComOptions();
    else Behind().ShowAudeComOptions(owner);
  }
  void ShowAscomOptions(QWidget* owner) override {
    if (showAscomOptions) showAscomOptions();
    else Behind().ShowAscomOptions(owner);
  }
  void Wait(int32_t ms) override {
    if (wait) wait(ms);
    else Behind().Wait(ms);
  }

 private:
  // The host behind, or the program's own.
  Telescope::ThcOptionsHost& Behind() { return behind_ ? *behind_ : own_; }

  Telescope::ThcOptionsHost* behind_ = nullptr;
  Telescope::ThcOptionsHost own_;
};

}  // namespace testsupport
