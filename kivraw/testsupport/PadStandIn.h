// Test support: stands in for the hand controller window where the pad's
// procedures reach it (Telescope::PadView). A test sets the calls it wants to
// see (a beep counter, the slew question's answer); every other pad call goes
// to the view behind it (the loaded window) or nowhere.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "telescope/ThcView.h"

namespace testsupport {

class PadStandIn final : public Telescope::HandControllerView {
 public:
  std::function<void()> beep;
  // The slew question; without it the answer is the view behind's, else No.
  std::function<bool(int16_t title, int16_t text)> askYesNo;

  PadStandIn() = default;
  PadStandIn(const PadStandIn&) = delete;
  PadStandIn& operator=(const PadStandIn&) = delete;
  // A stand-in that goes leaves the pad without a view rather than with a
  // dangling one.
  ~PadStandIn() override {
    if (Telescope::PadView() == this) Telescope::ExchangePadView(nullptr);
  }

  // In front of whatever view the pad reaches now (nullptr: none).
  void Install() { behind_ = Telescope::ExchangePadView(this); }
  // No view at all for the pad, as without a window.
  static void RemoveAll() { Telescope::ExchangePadView(nullptr); }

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

  // Reached through the other seams, never through the pad's.
  void cmdConnectClick() override {}
  void cmdDisconnectClick() override {}
  void ConnectionLost() override {}
  void ShowAlpha() override {}
  void ShowDelta() override {}
  void RefreshPosition() override {}
  void ShowFocusPosition() override {}
  void ClockTick() override {}
  void UpdateMessages() override {}
  void ShowContact(bool) override {}
  void SetParkStatusColour(const QColor&) override {}
  void SetFocusStopEnabled(bool) override {}
  void SetBusyPointer(bool) override {}
  void SetAlphaFrameCaption(const QString&) override {}
  void SetTimeLabel(const QString&) override {}
  void SetCalibration(int, const QString&, const QString&, const QString&, bool) override {}
  void SetOnTop(bool) override {}
  void ApplyInterfaceLayout(int16_t, bool) override {}
  void ShowSwingMessage(const QString&) override {}

 private:
  Telescope::HandControllerView* behind_ = nullptr;
};

}  // namespace testsupport
