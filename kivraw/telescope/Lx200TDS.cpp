/*
 * Holds actions for the telescope's serial port in a queue and runs them in order from a timer
 * tick, turning replies into position, focus value or refusal messages. The tick copies the front
 * action, executes it, removes it and goes on in the same period as long as the chain value says
 * so. A read action leaves its text in the shared queue state, and the interpreting actions work
 * on that stored text, so the read has to come before them. A refused goto or calibration cuts the
 * queue back to the next marker, which keeps later commands from running on a target the
 * controller did not accept.
 */
#include "telescope/Lx200TDS.h"

#include <limits>

#include "helvo/helvo_angles.h"
#include "settings/Sexagesimal.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/TelescopeState.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/Timing.h"

namespace Lx200TDS {
namespace {

using Telescope::TelescopeState;

struct QueueState {
  std::vector<SerialAction> actions;
  bool overflowReported = false;
  QString lastReply;
  int32_t nextSequence = 1;
  bool tickRunning = false;
};

// One queue for the whole program. The reserve covers the capacity plus the stops' extra room, 320
// actions, so appending within those limits never reallocates.
QueueState& Q() {
  static QueueState q = [] {
    QueueState s;
    s.actions.reserve(kCapacity + kStopReserve);
    return s;
  }();
  return q;
}

bool DebugOn() { return Param::Int(Param::Thc_debug_mode) == 1; }

void Debug(const QString& text) {
  if (DebugOn()) Telescope::LogDebugLine(QStringLiteral("TELESCOPE ****** ") + text);
}

bool AudeComNative() { return Param::Int(Param::Lx200_type) == 3 && Param::Int(Param::Audecom_mode) == 1; }

void Refuse() {
  if (Q().overflowReported) return;
  // Set before the message is shown, so that a further refusal arriving meanwhile stays silent.
  // Only ResetActionQueue clears it.
  Q().overflowReported = true;
  Telescope::ShowKeepingTheStop(System::ComposeMessage(5431, -1));
}

// Two decimal digits at `pos` (0-based) of `s`.
bool TwoDigits(const QString& s, int pos, int& value) {
  if (pos + 1 >= s.size()) return false;
  const QChar a = s.at(pos), b = s.at(pos + 1);
  if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9')) return false;
  value = (a.unicode() - '0') * 10 + (b.unicode() - '0');
  return true;
}

// A reply without the line ends some controllers add.
QString WithoutLineEnds(QString s) {
  while (!s.isEmpty() && (s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char('\n')))) s.chop(1);
  return s;
}

bool AllDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

// Sequences whose first action is still queued and not running now.
bool NotStarted(size_t firstIndex) { return !(firstIndex == 0 && Q().tickRunning); }

// Searches from the back for a query's first action and removes every action with the same
// sequence number. A query already under way has lost its first action, or has it running at the
// front, so it is not matched and can still read its reply.
bool DropNewestPendingQuery() {
  auto& a = Q().actions;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i].first && a[i].kind == SequenceKind::Query && NotStarted(i)) {
      const int32_t seq = a[i].sequence;
      // The number is compared through a copy, because erase_if moves elements while it works.
      std::erase_if(a, [seq](const SerialAction& x) { return x.sequence == seq; });
      return true;
    }
  }
  return false;
}

void Execute(const SerialAction& a) {
  // Message numbers indexed by action type. The zero at 3 stands for a send, which logs its own
  // text, and the one at 14 for the marker, which logs nothing.
  static const int kDebugText[17] = {0, 5543, 5544, 0, 5545, 5547, 5548, 5553, 5554, 5555, 5549, 5550, 5551, 5552, 0, 5556, 5800};
  const bool traced = a.trace == -1 && DebugOn();
  if (traced && a.type >= 1 && a.type <= 16 && a.type != kMarker) {
    Debug(a.type == kSend ? a.text : Messages::Text(kDebugText[a.type]));
  }
  auto& port = Telescope::Thc().Port();
  const bool native = AudeComNative();
  // Refers to the text of the latest kReadReply, which may have run several actions or ticks
  // earlier.
  const QString& reply = Q().lastReply;
  switch (a.type) {
    case kFlushInput:
      port.ReadAll();
      break;
    case kSend:
      port.Write(a.text.toLatin1() + '\r');
      break;
    case kReadReply: {
      // Takes whatever has arrived by now without waiting, so the sequence must leave the
      // controller time before this action. If nothing came, the stored reply becomes empty and
      // the previous one is lost.
      QString text = QString::fromLatin1(port.ReadAll());
      if (traced) Debug(Messages::Text(5546) + text);
      if (Param::Int(Param::Lx200_type) == 2) {
        const int ok = text.indexOf(QLatin1String("<ok>"));
        // Skips the four characters of the mark and all before it: "<ok>12:34:56#" becomes
        // "12:34:56#".
        if (ok >= 0) text = text.mid(ok + 4);
      }
      Q().lastReply = text;
      break;
    }
    case kReadRightAscension:
      TakeRightAscension(reply, native);
      break;
    case kReadDeclination:
      TakeDeclination(reply, native);
      break;
    case kSlewRaAccepted:
    case kSlewDecAccepted:
      // Outside native mode only an exact "1" counts as acceptance, so an empty reply is a refusal
      // too. Native mode skips the check.
      if (!native && reply != QLatin1String("1")) {
        // This goto never started: it is not a motion the box must give way to.
        Telescope::SlewRefused();
        Telescope::ShowKeepingTheStop(System::ComposeTwoMessages(5178, a.type == kSlewRaAccepted ? 5181 : 5182, 0));
        FlushActionsToMarker();
      }
      break;
    case kSlewAnswer:
      if (reply.startsWith(QLatin1Char('1')) || reply.startsWith(QLatin1Char('2'))) Telescope::SlewRefused();
      if (reply.startsWith(QLatin1Char('1'))) {
        Telescope::ShowKeepingTheStop(System::ComposeTwoMessages(5178, 5183, 0));
      } else if (reply.startsWith(QLatin1Char('2'))) {
        Telescope::ShowKeepingTheStop(System::ComposeTwoMessages(5178, 5184, 0));
      }
      break;
    case kCalibrationRaAccepted:
    case kCalibrationDecAccepted:
      // A coordinate refused or not answered ends the calibration here: the
      // synchronisation would take the mount's previous target instead.
      if (!native && reply != QLatin1String("1")) {
        Telescope::ShowKeepingTheStop(System::ComposeMessage(a.type == kCalibrationRaAccepted ? 5333 : 5334, -1));
        FlushActionsToMarker();
      }
      break;
    case kStartPositionRequests:
      LX200::SetPositionRequests(-1);
      break;
    case kStopPositionRequests:
      LX200::SetPositionRequests(0);
      break;
    case kReadFocus:
      if (native) {
        // A whole number that fits 32 bits; anything else is no reading.
        const QString n = WithoutLineEnds(reply).trimmed();
        bool ok = false;
        // Parsed as 64 bits so that an oversized number is recognised: 3000000000 parses but
        // exceeds the 32-bit maximum, and the former focus position stays.
        const qlonglong v = n.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
          TelescopeState().FocusPosition = static_cast<int32_t>(v);
        }
      } else {
        TelescopeState().FocusPosition = 0;
      }
      break;
    default:  // wait one tick, marker, get date: nothing besides the debug line
      break;
  }
}

void Recolour() {
  auto& thc = Telescope::Thc();
  if (!thc.visible) return;
  const QColor c = IndicatorColour(LastIndex());
  if (c != thc.queueColour) {
    thc.queueColour = c;
    Telescope::ThcLink::Changed();
  }
}

}  // namespace

// Leaves tickRunning alone, so a reset from inside a running action does not let a second tick
// start within it.
void ResetActionQueue() {
  Q().actions.clear();
  Q().overflowReported = false;
  auto& thc = Telescope::Thc();
  thc.queueColour = Telescope::ThcLink::IdleColour();
  Telescope::ThcLink::Changed();
}

// The action forms a sequence of its own with the default kind Other, so it is never dropped to
// make room for a stop.
void EnqueueAction(int16_t type, const QString& text, int16_t chain, int16_t trace) {
  if (static_cast<int>(Q().actions.size()) >= kCapacity) {
    Refuse();
    return;
  }
  SerialAction a;
  a.type = type;
  a.text = text;
  a.chain = chain;
  a.trace = trace;
  a.sequence = Q().nextSequence++;
  a.first = true;
  Q().actions.push_back(std::move(a));
}

bool EnqueueSequence(std::vector<SerialAction> actions, SequenceKind kind) {
  if (actions.empty()) return true;
  auto& q = Q().actions;
  const int n = static_cast<int>(actions.size());
  // The whole sequence must fit: with 250 actions queued, 6 more reach the limit of 256 and are
  // taken, 7 are not.
  auto fits = [&](int limit) { return static_cast<int>(q.size()) + n <= limit; };
  if (!fits(kCapacity)) {
    if (kind != SequenceKind::Stop) {
      Refuse();
      return false;
    }
    while (!fits(kCapacity) && DropNewestPendingQuery()) {
    }
    // With no droppable query left, a stop may fill the queue up to 256 + 64 = 320 actions; beyond
    // that it is refused as well.
    if (!fits(kCapacity + kStopReserve)) {
      Refuse();
      return false;
    }
  }
  const int32_t seq = Q().nextSequence++;
  for (int i = 0; i < n; ++i) {
    actions[i].sequence = seq;
    actions[i].kind = kind;
    actions[i].first = i == 0;
    q.push_back(std::move(actions[i]));
  }
  return true;
}

void DequeueAction() {
  if (!Q().actions.empty()) Q().actions.erase(Q().actions.begin());
}

int16_t IsActionQueueEmpty() { return Q().actions.empty() ? -1 : 0; }

// Removes the running action too, but keeps the marker itself at the front. Without a marker the
// whole queue is emptied, later sequences included.
void FlushActionsToMarker() {
  auto& q = Q().actions;
  while (!q.empty() && q.front().type != kMarker) q.erase(q.begin());
}

void DropPendingQueries() {
  while (DropNewestPendingQuery()) {
  }
}

bool DrainActionQueue() {
  auto& thc = Telescope::Thc();
  if (!thc.tmrTDS.Enabled()) return Q().actions.empty();
  const int64_t start = Telescope::Timing::NowMs();
  while (!Q().actions.empty()) {
    if (!thc.Port().IsOpen() || !thc.tmrTDS.Ticking()) break;
    if (Telescope::Timing::NowMs() - start >= 5000) break;
    // The actions are run by the timer tick that these events deliver. Called from inside a
    // running action, the loop would execute nothing, since the tick does not nest.
    Telescope::Timing::ProcessEvents();
  }
  if (!Q().actions.empty()) {
    Debug(Messages::Text(5930) + QString::number(Q().actions.size()));
    return false;
  }
  return true;
}

void RunActionQueueTick() {
  if (Q().tickRunning || Telescope::Timing::InPause()) return;
  Q().tickRunning = true;
  auto& q = Q().actions;
  while (true) {
    Recolour();
    if (q.empty()) break;
    if (!Telescope::Thc().Port().IsOpen()) {
      // With the port closed, actions are discarded unexecuted, one per period.
      q.erase(q.begin());
      break;
    }
    // A copy, since executing may flush the queue and destroy the element at the front.
    const SerialAction head = q.front();
    Execute(head);
    if (q.empty()) break;
    // Read after the execution: following a flush the front is the marker, and its chain value
    // decides. With chain values -1, -1, 0, 0 one tick runs three actions and the next tick the
    // fourth.
    const int16_t chain = q.front().chain;
    q.erase(q.begin());
    if (chain != -1) break;
  }
  Q().tickRunning = false;
}

const std::vector<SerialAction>& Actions() { return Q().actions; }
int LastIndex() { return static_cast<int>(Q().actions.size()) - 1; }
const QString& LastSerialReply() { return Q().lastReply; }

// The argument is the count less one: green covers an empty queue and up to 16 actions, yellow 17
// to 26, orange 27 to 51, red 52 and more.
QColor IndicatorColour(int lastIndex) {
  if (lastIndex <= 15) return QColor(0, 255, 0);
  if (lastIndex <= 25) return QColor(255, 255, 0);
  if (lastIndex <= 50) return QColor(255, 128, 0);
  return QColor(255, 0, 0);
}

bool TakeRightAscension(const QString& reply, bool audeComNative) {
  int h = 0, m = 0, s = 0;
  if (audeComNative) {
    const QString r = WithoutLineEnds(reply);
    // Six digits "HHMMSS" are established here, which is why the results of the TwoDigits calls
    // below need no check.
    if (r.size() != 6 || !AllDigits(r)) return false;
    TwoDigits(r, 0, h);
    TwoDigits(r, 2, m);
    TwoDigits(r, 4, s);
  } else if (reply.size() >= 9 && reply.at(8) == QLatin1Char('#')) {
    if (!TwoDigits(reply, 0, h) || !TwoDigits(reply, 3, m) || !TwoDigits(reply, 6, s)) return false;
  } else {
    // The short form "HH:MM.T#" (tenths of a minute), which a controller
    // gives when it has fallen back to its low precision.
    if (reply.size() < 8 || reply.at(7) != QLatin1Char('#') || reply.at(5) != QLatin1Char('.')) return false;
    const QChar tenth = reply.at(6);
    if (!TwoDigits(reply, 0, h) || !TwoDigits(reply, 3, m) || tenth < QLatin1Char('0') || tenth > QLatin1Char('9')) {
      return false;
    }
    // One tenth of a minute is 6 seconds: "12:34.5#" gives 12 h 34 m 30 s.
    s = (tenth.unicode() - '0') * 6;
  }
  // All checks come before the first write, so a bad reply leaves the previous position whole.
  if (h > 23 || m > 59 || s > 59) return false;
  auto& t = TelescopeState();
  t.RightAscensionH = static_cast<int16_t>(h);
  t.RightAscensionM = static_cast<int16_t>(m);
  t.RightAscensionS = static_cast<int16_t>(s);
  t.RightAscensionRad = Hms2R(t.RightAscensionH, t.RightAscensionM, t.RightAscensionS);
  t.PositionSiderealTime = t.LocalSiderealTime;
  t.PositionReplyMs = Telescope::Timing::NowMs();
  // Uses the declination stored by an earlier reply, or 0 when the stored value is -1000 or less.
  const double a = Telescope::HourAngleOf(Hms2R(t.RightAscensionH, t.RightAscensionM, s),
                                         t.DeclinationRad > -1000 ? t.DeclinationRad : 0.0);
  int16_t ah = 0, am = 0;
  double as = 0;
  R2Hms(a, &ah, &am, &as);
  // Rounding can turn 59.7 into 60 seconds, hence the carry before the parts are stored.
  const Sexagesimal::Parts hourAngle = Sexagesimal::Carry({ah, am, static_cast<int>(NearestInt(as))}, 24);
  t.HourAngleH = static_cast<int16_t>(hourAngle.units);
  t.HourAngleM = static_cast<int16_t>(hourAngle.minutes);
  t.HourAngleS = static_cast<int16_t>(hourAngle.seconds);
  return true;
}

void TakeDeclination(const QString& reply, bool audeComNative) {
  int minus = 0, d = 0, m = 0, s = 0;
  if (audeComNative) {
    const QString r = WithoutLineEnds(reply);
    minus = r.startsWith(QLatin1Char('-')) ? 1 : 0;
    // The flag doubles as the number of characters to skip, 1 for a minus sign and 0 otherwise.
    const QString digits = r.mid(minus);
    if (digits.size() != 6 || !AllDigits(digits)) return;
    TwoDigits(digits, 0, d);
    TwoDigits(digits, 2, m);
    TwoDigits(digits, 4, s);
  } else {
    // The long form "sDD*MM:SS#", or the short one "sDD*MM#".
    const bool longForm = reply.size() >= 10 && reply.at(9) == QLatin1Char('#');
    if (!longForm && (reply.size() < 7 || reply.at(6) != QLatin1Char('#'))) return;
    const QChar sign = reply.at(0);
    if (sign != QLatin1Char('+') && sign != QLatin1Char('-') && sign != QLatin1Char(' ')) return;
    minus = sign == QLatin1Char('-') ? 1 : 0;
    // In the short form the seconds stay 0: "-05*30#" gives minus 5 degrees 30 minutes. The
    // separators are not compared.
    if (!TwoDigits(reply, 1, d) || !TwoDigits(reply, 4, m) || (longForm && !TwoDigits(reply, 7, s))) return;
  }
  if (d > 90 || m > 59 || s > 59 || (d == 90 && (m > 0 || s > 0))) return;
  auto& t = TelescopeState();
  // The sign is kept apart because zero degrees cannot carry it, as in "-00*30#".
  t.DeclinationNegative = static_cast<int16_t>(minus);
  t.DeclinationD = static_cast<int16_t>(d);
  t.DeclinationM = static_cast<int16_t>(m);
  t.DeclinationS = static_cast<int16_t>(s);
  t.DeclinationRad = Dms2R(t.DeclinationNegative, t.DeclinationD, t.DeclinationM, t.DeclinationS);
}

}  // namespace Lx200TDS
