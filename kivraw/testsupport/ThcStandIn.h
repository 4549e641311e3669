// Test support: stands in for the hand controller window where telescope
// control reaches it (Telescope::WindowView): the pad, the position display
// around the position commands and the link's messages and contact. A test
// sets the calls it wants to see (a beep counter, the slew question's answer,
// the display work, the contact changes); every other call goes to the view
// behind it (the loaded window) or nowhere.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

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

  // Reached through the other seams, never through this one.
  void cmdConnectClick() override {}
  void cmdDisconnectClick() override {}
  void ConnectionLost() override {}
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
  void Either(const std::function<void()>& own, void (HandControllerView::*call)()) {
    if (own) own();
    else if (behind_) (behind_->*call)();
  }

  Telescope::HandControllerView* behind_ = nullptr;
};

}  // namespace testsupport
