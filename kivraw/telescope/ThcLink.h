// What the hand controller window owns of telescope control, without the
// window: the serial port, the three timers (tmrTDS runs the serial action
// queue, tmrSystemGetPos asks for the position, tmrClock keeps the sidereal
// time), the colour of the queue indicator, the message list and the
// captions of the pad labels that the messages quote.
//
// The window fmThc owns this object and shows its parts; telescope control
// runs the same while the window is hidden or not built at all.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "telescope/SerialLink.h"

namespace Telescope {

// A timer whose interval 0 stops its ticks while it stays enabled, so that an
// interval of 0 in the settings never turns into a tick on every pass of the
// event loop.
class ThcTimer {
 public:
  explicit ThcTimer(int intervalMs);
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetInterval(int intervalMs);
  int Interval() const { return interval_; }
  // Enabled with an interval above 0: the timer ticks.
  bool Ticking() const { return enabled_ && interval_ > 0; }
  std::function<void()> onTick;

 private:
  void Apply();
  QTimer timer_;
  bool enabled_ = false;
  int interval_;
};

class ThcLink {
 public:
  ThcLink();
  ThcLink(const ThcLink&) = delete;
  ThcLink& operator=(const ThcLink&) = delete;

  SerialLink& Port() { return *port_; }
  // Replaces the port (the old one is closed and dropped).
  void SetPort(std::unique_ptr<SerialLink> port);

  ThcTimer tmrTDS{100};
  ThcTimer tmrSystemGetPos{500};
  ThcTimer tmrClock{1000};

  // Colours of the status shapes.
  static QColor IdleColour() { return QColor(192, 192, 192); }
  QColor queueColour = IdleColour();  // fill colour of shpQueue
  bool visible = false;               // the window is shown

  // lstMessages: at most kMaxMessages lines, the newest selected.
  static constexpr int kMaxMessages = 64;
  QStringList messages;
  int selectedMessage = -1;
  void AddMessage(const QString& line);
  // Rewrites the newest line (a wait counting its seconds).
  void ReplaceLastMessage(const QString& line);

  // Captions of the labels that the action messages quote.
  QString lblControlAlphaP, lblControlAlphaM, lblControlDeltaP, lblControlDeltaM;
  QString lblFocusIntra = QStringLiteral("Intra"), lblFocusExtra = QStringLiteral("Extra");
  // Takes the direction captions (Thc_label_*) and the intervals of tmrTDS
  // (Thc_timer_value_tds) and tmrSystemGetPos (Thc_timer_value_slow) from
  // the settings, as the window does when it loads.
  void LoadFromSettings();

  int16_t FocusQueryCounter = 0;

  // The tick of tmrSystemGetPos: 301, 302 and 304, and for an AudeCom in
  // native mode or an ASCOM focuser 305 on the first of every three ticks. Does nothing inside
  // a pause or inside itself.
  void PositionTick();
  // Contact with the telescope: lost when no position reply has been taken
  // for kContactLostMs while the position is asked for (the mount silent,
  // its replies unreadable, the device gone, the driver failing); the time
  // an ASCOM call waits, when nothing else can be asked, does not count. A
  // call bounded by its time-out says the same as silence when it runs into
  // it: kTimedOutReadsForLoss position reads in a row that ended at their
  // time-out, with no position taken since the first, lose it too (a mount
  // that takes connections and never answers keeps a read always under
  // way). A slow mount that answers each read within its time-out keeps it.
  // Told once per loss in the message list and to the window (ShowContact);
  // the moves are stopped and the pad released at the loss. Found again
  // with the next reply taken.
  static constexpr int64_t kContactLostMs = 5000;
  static constexpr int kTimedOutReadsForLoss = 2;
  // A connection made: the watch starts from now, contact not lost.
  void StartContactWatch();
  // The position asked for again after a pause (a slew's exchange): the
  // time without replies counts from now.
  void ResumeContactWatch();
  bool ContactLost() const { return contactLost_; }
  // A position read of the driver ended at its time-out, without a reply;
  // judged by the next WatchContact.
  void PositionReadTimedOut();

  // Tells the window that the message list or the indicator changed.
  static void Changed();

  // Tells a loss of contact, or the contact found again, from the time of
  // the last position reply (each position tick, and a reply that came
  // after its tick).
  void WatchContact();

 private:
  void StopMovesOnLoss();
  std::unique_ptr<SerialLink> port_;
  bool positionTickRunning_ = false;
  int64_t contactWatchFromMs_ = 0;
  int64_t contactLostAtMs_ = 0;
  bool contactLost_ = false;
  // The position reads timed out in a row, and the last position reply
  // taken when the first of them was counted.
  int timedOutReads_ = 0;
  int64_t replyBeforeTimeOutsMs_ = 0;
};

// The one link of the program.
ThcLink& Thc();
// A fresh link (tests): timers off, list empty, the system port.
void ResetThc();

}  // namespace Telescope
