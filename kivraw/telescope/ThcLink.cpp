#include "telescope/ThcLink.h"

#include <algorithm>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "telescope/Ascom.h"
#include "telescope/AscomPark.h"
#include "telescope/Lx200TDS.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"
#include "telescope/Timing.h"

namespace Telescope {

ThcTimer::ThcTimer(int intervalMs) : interval_(intervalMs) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTick) onTick();
  });
}

void ThcTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void ThcTimer::SetInterval(int intervalMs) {
  interval_ = intervalMs < 0 ? 0 : intervalMs;
  Apply();
}

void ThcTimer::Apply() {
  if (Ticking()) {
    if (timer_.interval() != interval_) timer_.setInterval(interval_);
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
}

ThcLink::ThcLink() : port_(MakeSystemSerialLink()) {
  tmrTDS.onTick = [] { Lx200TDS::RunActionQueueTick(); };
  tmrSystemGetPos.onTick = [this] { PositionTick(); };
  tmrClock.onTick = [] {
    if (auto* view = WindowView()) view->ClockTick();
  };
  LoadFromSettings();
}

void ThcLink::Changed() {
  if (auto* view = WindowView()) view->UpdateMessages();
}

void ThcLink::SetPort(std::unique_ptr<SerialLink> port) {
  if (port_) port_->Close();
  port_ = std::move(port);
}

void ThcLink::AddMessage(const QString& line) {
  if (messages.size() >= kMaxMessages) messages.removeFirst();
  messages.append(line);
  selectedMessage = static_cast<int>(messages.size()) - 1;
  Changed();
}

void ThcLink::ReplaceLastMessage(const QString& line) {
  if (messages.isEmpty()) return AddMessage(line);
  messages.last() = line;
  Changed();
}

void ThcLink::LoadFromSettings() {
  lblControlAlphaP = Param::Txt(Param::Thc_label_alpha_plus);
  lblControlAlphaM = Param::Txt(Param::Thc_label_alpha_minus);
  lblControlDeltaP = Param::Txt(Param::Thc_label_delta_plus);
  lblControlDeltaM = Param::Txt(Param::Thc_label_delta_minus);
  tmrTDS.SetInterval(Param::Int(Param::Thc_timer_value_tds));
  tmrSystemGetPos.SetInterval(Param::Int(Param::Thc_timer_value_slow));
}

void ThcLink::PositionTick() {
  if (positionTickRunning_ || Timing::InPause()) return;
  // While the ASCOM telescope has commands under way or queued the position
  // is not asked for: the mount is busy answering the program, not silent,
  // so the time without replies counts from when it can be asked again. On
  // a mount that takes connections and never answers a position read is
  // always under way: the reads that run into their time-out tell it
  // (PositionReadTimedOut).
  if (Param::Int(Param::Telescope_type) == 2 && Ascom::Busy()) {
    // A park's watch reads the place between the ticks and keeps the
    // sequence busy: where its reads of the place fail, the mount is as
    // silent as to a position read (another client aborted the park, the
    // driver fails), and the silence counts on.
    if (Ascom::ParkPlaceUnread()) {
      WatchContact();
    } else {
      ResumeContactWatch();
    }
    return;
  }
  // No ASCOM telescope held (the program let go of it): nothing to ask, and
  // no silence to count.
  if (Param::Int(Param::Telescope_type) == 2 && !Ascom::State().AscomTelescope && !Ascom::Connecting()) {
    tmrSystemGetPos.SetEnabled(false);
    return;
  }
  positionTickRunning_ = true;
  ExecuteCommand(301, 0, 0);
  ExecuteCommand(302, 0, 0);
  ExecuteCommand(304, 0, 0);
  // The focusers that can tell their position: an AudeCom in native mode and
  // an ASCOM focuser.
  const bool ascomFocuser = Param::Int(Param::Telescope_type) == 2 && Param::Int(Param::Ascom_use_focuser) == 1;
  if ((Param::Int(Param::Lx200_type) == 3 && Param::Int(Param::Audecom_mode) == 1) || ascomFocuser) {
    if (FocusQueryCounter == 0) {
      ExecuteCommand(305, 0, 0);
      FocusQueryCounter = 1;
    } else if (++FocusQueryCounter > 2) {
      FocusQueryCounter = 0;
    }
  }
  WatchContact();
  positionTickRunning_ = false;
}

void ThcLink::StartContactWatch() {
  contactWatchFromMs_ = Timing::NowMs();
  timedOutReads_ = 0;
  if (contactLost_) {
    contactLost_ = false;
    if (auto* view = WindowView()) view->ShowContact(false);
  }
}

void ThcLink::ResumeContactWatch() { contactWatchFromMs_ = Timing::NowMs(); }

void ThcLink::PositionReadTimedOut() {
  const int64_t reply = TelescopeState().PositionReplyMs;
  // A position taken since the count began: the mount answered in between.
  if (timedOutReads_ > 0 && reply != replyBeforeTimeOutsMs_) timedOutReads_ = 0;
  if (timedOutReads_ == 0) replyBeforeTimeOutsMs_ = reply;
  ++timedOutReads_;
}

void ThcLink::StopMovesOnLoss() {
  // A move left running on a mount that no longer answers would run on
  // unseen: its stops go out all the same (the mount may still hear them)
  // and the pad shows nothing running.
  ReleaseMoveButtons(0);
  ReleaseFocusButtons();
  if (SlewRunning()) StopSlew();
}

void ThcLink::WatchContact() {
  const int64_t now = Timing::NowMs();
  const int64_t reply = TelescopeState().PositionReplyMs;
  if (contactLost_) {
    // Found again only by a reply taken since the loss.
    if (reply <= contactLostAtMs_) return;
    contactLost_ = false;
  } else {
    const bool silent = now - std::max(reply, contactWatchFromMs_) > kContactLostMs;
    const bool timedOut = timedOutReads_ >= kTimedOutReadsForLoss && reply == replyBeforeTimeOutsMs_;
    if (!silent && !timedOut) return;
    timedOutReads_ = 0;
    contactLost_ = true;
    contactLostAtMs_ = now;
    AddMessage(Messages::Text(5945));
    if (auto* view = WindowView()) view->ShowContact(true);
    StopMovesOnLoss();
    return;
  }
  if (auto* view = WindowView()) view->ShowContact(contactLost_);
}

namespace {
std::unique_ptr<ThcLink>& TheLink() {
  static std::unique_ptr<ThcLink> link;
  return link;
}
}  // namespace

ThcLink& Thc() {
  if (!TheLink()) TheLink() = std::make_unique<ThcLink>();
  return *TheLink();
}

void ResetThc() { TheLink() = std::make_unique<ThcLink>(); }

}  // namespace Telescope
