/*
 * Turns the program's numbered telescope commands into the texts of LX200-style controllers on a
 * serial line, for the kinds told apart by Kind(), one of which also has a native mode.
 * ExecuteCommand is the way in: motions, slews, calibration and position reads are built as a
 * Sequence and queued in Lx200TDS, whose timer ticks carry them out later. The setup exchanges and
 * the handshake write and read the port directly and wait for the answer, so the queue and the
 * position requests must be quiet while they run. Connection state is kept in three file-wide
 * flags, which OpenConnection sets and its waits watch.
 */
#include "settings/Util.h"
#include "telescope/LX200.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

#include "helvo/helvo_angles.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/Lx200TDS.h"
#include "telescope/Process.h"
#include "telescope/Telescope.h"
#include "telescope/TelescopeState.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/Timing.h"

namespace LX200 {
namespace {

using Lx200TDS::SequenceKind;
using Lx200TDS::SerialAction;
using Telescope::TelescopeState;
using Telescope::Thc;

// -1 stands for yes and 0 for no. OpenConnection sets this to -1 before it opens the port, and its
// failing ways out put it back to 0, so ExecuteCommand can read it afterwards as the result of the
// attempt.
int16_t serialConnected = 0;
int16_t serialConnecting = 0;
// Raised by CancelConnection while OpenConnection is still waiting somewhere; the attempt looks at
// it between its steps and ends itself.
bool connectionCancelled = false;

// Flags are compared with kOn itself, so a 1 passed as `trace`, `wait` or `flag` counts as off.
// The OnOff of a command follows the other convention, where 1 is on.
constexpr int16_t kOn = -1;
constexpr int16_t kOff = 0;
// A handshake answered, but not as a telescope controller answers.
constexpr int16_t kNotAControllerMessage = 6035;

bool DebugOn() { return Param::Int(Param::Thc_debug_mode) == 1; }
// A debug line; traced lines are written only when the caller asked for it.
void Debug(const QString& text, int16_t trace = kOn) {
  if (DebugOn() && trace == kOn) Telescope::LogDebugLine(QStringLiteral("TELESCOPE ****** ") + text);
}

// 1 is the LX200, 2 the Skysensor and 3 the AudeCom. The setting is read afresh at each call, so a
// changed setting shapes the next text at once, even on a line opened under the old one.
int Kind() { return Param::Int(Param::Lx200_type); }
bool Skysensor() { return Kind() == 2; }
bool AudeCom() { return Kind() == 3; }
bool Native() { return AudeCom() && Param::Int(Param::Audecom_mode) == 1; }
// The setting counts ports from 0 and the user sees them from 1: a stored 0 is shown as "1".
QString PortNumber() { return QString::number(Param::Int(Param::Lx200_com_port) + 1); }

using Util::ZeroPadTwo;
QString Three(int v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }

// A sequence under construction.
struct Sequence {
  // In the order they are to run. Enqueue moves them out, so a Sequence is spent once it has been
  // queued.
  std::vector<SerialAction> actions;
  // An action is untraced unless asked, whereas Send traces by default; the frequent reads switch
  // that off explicitly.
  void Add(int16_t type, const QString& text = {}, int16_t chain = kOff, int16_t trace = kOff) {
    SerialAction a;
    a.type = type;
    a.text = text;
    a.chain = chain;
    a.trace = trace;
    actions.push_back(std::move(a));
  }
  void Send(const QString& text, int16_t chain = kOff, int16_t trace = kOn) { Add(Lx200TDS::kSend, text, chain, trace); }
};

// The frame of every move and stop of an AudeCom in native mode.
void AudeComMoveBracket(Sequence& s, bool before, int16_t requests) {
  // Move calls this with 0 before its texts and with 1 after them, so the position requests stay
  // off across the whole bracket and no position query lands between the two halves.
  if (requests == 0) s.Add(Lx200TDS::kStopPositionRequests, {}, kOn, kOn);
  if (before) {
    s.Send(QStringLiteral("x\r"));
  } else {
    // The native handshake in OpenConnection sends the same two texts. The flush after them drops
    // whatever came back, so it is not taken for the reply to the next position request.
    s.Send(QStringLiteral("#:Lx#"));
    s.Send(QStringLiteral("E\r"));
    s.Add(Lx200TDS::kFlushInput, {}, kOff, kOn);
  }
  if (requests == 1) s.Add(Lx200TDS::kStartPositionRequests, {}, kOn, kOn);
}

// 1 means that the queue took the sequence, not that the controller has received or obeyed it.
int16_t Enqueue(Sequence& s, SequenceKind kind) {
  return Lx200TDS::EnqueueSequence(std::move(s.actions), kind) ? 1 : 0;
}

// Old input is dropped first, so that what is read one tick after the sending belongs to this
// request. `readType` names the action that interprets the reply; the value therefore arrives
// later, and the return only tells whether the query was queued.
int16_t Query(const QString& text, int16_t readType) {
  Sequence s;
  s.Add(Lx200TDS::kFlushInput, {}, kOn);
  s.Send(text, kOff, kOff);
  s.Add(Lx200TDS::kWaitOneTick);
  s.Add(Lx200TDS::kReadReply, {}, kOn);
  s.Add(readType, {}, kOn);
  return Enqueue(s, SequenceKind::Query);
}

// `code` must be 2 to 5, for north, south, east and west: code - 2 indexes both tables without a
// check, and ExecuteCommand passes no other value.
int16_t Move(int16_t code, bool on, int32_t speed) {
  static const char* kMoves[] = {"#:Mn#", "#:Ms#", "#:Me#", "#:Mw#"};
  static const char* kStops[] = {"#:Qn#", "#:Qs#", "#:Qe#", "#:Qw#"};
  Sequence s;
  const bool native = Native();
  if (native) AudeComMoveBracket(s, true, 0);
  if (on) {
    // The rate goes out ahead of the motion so that the motion starts with it. A speed without a
    // rate text, such as 1, leaves the controller at the rate it already has.
    const QString rate = RateText(speed, AudeCom());
    if (!rate.isEmpty()) s.Send(rate);
  }
  s.Send(QLatin1String(on ? kMoves[code - 2] : kStops[code - 2]));
  if (native) AudeComMoveBracket(s, false, 1);
  // A stop is queued under its own kind, so the queue can tell it from the motions.
  return Enqueue(s, on ? SequenceKind::Other : SequenceKind::Stop);
}

int16_t Tracking(bool on) {
  Sequence s;
  if (on) {
    if (Native()) {
      s.Send(QStringLiteral("P"));
    } else if (!AudeCom()) {
      // For these controllers tracking is a west move at guide rate that is left running, which is
      // why switching it off sends the stop of the west move, "#:Qw#". It is also why a running
      // Alpha move has to be spared below.
      s.Send(QStringLiteral("#:RG#"));
      s.Send(QStringLiteral("#:Mw#"));
    }
    return Enqueue(s, SequenceKind::Other);
  }
  // Tracking off would stop a running Alpha move: the move goes on.
  if (TelescopeState().AlphaMoveMask & 0x30) return 1;
  s.Send(Native() ? QStringLiteral("p") : QStringLiteral("#:Qw#"));
  return Enqueue(s, SequenceKind::Stop);
}

// With no focus motion possible, a stop has already been achieved and reports 1, while a start
// reports 0.
int16_t Focus(int16_t code, bool on, int32_t speed) {
  // These controllers have no focus moves: a start is not taken.
  if (Skysensor() || Native()) return on ? 0 : 1;
  Sequence s;
  if (on) {
    // A speed other than 1 or 2 sends no rate, and the focuser moves at the one it was last given.
    if (speed == 1) s.Send(QStringLiteral("#:FS#"));
    if (speed == 2) s.Send(QStringLiteral("#:FF#"));
    s.Send(code == 10 ? QStringLiteral("#:F+#") : QStringLiteral("#:F-#"));
    return Enqueue(s, SequenceKind::Other);
  }
  s.Send(QStringLiteral("#:FQ#"));
  return Enqueue(s, SequenceKind::Stop);
}

// Used for the native focuser's go, stop and position read alike: each is answered, and the answer
// is read as a focus value.
int16_t FocusExchange(const QString& text) {
  Sequence s;
  s.Add(Lx200TDS::kFlushInput, {}, kOn);
  s.Send(text, kOff, kOff);
  s.Add(Lx200TDS::kWaitOneTick);
  s.Add(Lx200TDS::kReadReply, {}, kOn);
  s.Add(Lx200TDS::kReadFocus, {}, kOn);
  return Enqueue(s, SequenceKind::Query);
}

struct Target {
  // `negZero` carries the sign that an integer 0 cannot: a declination of -0 degrees 30 minutes is
  // d = 0, dm = 30, negZero = 1.
  int h, m, s, d, dm, ds, negZero;
};

Target CalibrationTarget() {
  using namespace Param;
  return {Int(Thc_calibr_alpha_h), Int(Thc_calibr_alpha_m), Int(Thc_calibr_alpha_s), Int(Thc_calibr_delta_d),
          Int(Thc_calibr_delta_m), Int(Thc_calibr_delta_s), Int(Thc_calibr_delta_neg_zero)};
}

Target SlewTarget() {
  using namespace Param;
  return {Int(Slew_alpha_h), Int(Slew_alpha_m), Int(Slew_alpha_s), Int(Slew_delta_d), Int(Slew_delta_m),
          Int(Slew_delta_s), Int(Slew_delta_neg_zero)};
}

int16_t Calibrate() {
  const Target t = CalibrationTarget();
  const bool native = Native();
  QString ra, dec;
  if (native) {
    // The native texts have neither separators nor a "#": 5 h 7 m 9 s becomes "w050709" and a
    // carriage return. The letters differ from those of Slew ('a' and 'd'), and they alone tell a
    // calibration from a goto.
    ra = NativeRightAscensionText('w', t.h, t.m, t.s);
    dec = NativeDeclinationText('y', t.d, t.dm, t.ds, t.negZero);
  } else {
    // The LX200 takes the calibration coordinates without the blank.
    const bool blank = Kind() != 1;
    ra = RightAscensionText(t.h, t.m, t.s, blank ? QStringLiteral("#:Sr ") : QStringLiteral("#:Sr"));
    dec = DeclinationText(t.d, t.dm, t.ds, t.negZero, blank ? QStringLiteral("#:Sd ") : QStringLiteral("#:Sd"));
  }
  Sequence s;
  // Position requests are off for the whole exchange, since the replies carry nothing that says
  // which request they answer. Each coordinate is sent, given a tick, read and judged before the
  // next one goes out, so a refused right ascension keeps the declination and "#:CM#" from being
  // sent.
  s.Add(Lx200TDS::kStopPositionRequests, {}, kOn, kOn);
  s.Add(Lx200TDS::kFlushInput);
  s.Send(ra);
  s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
  s.Add(Lx200TDS::kReadReply, {}, kOn, kOn);
  s.Add(Lx200TDS::kCalibrationRaAccepted, {}, kOn, kOn);
  s.Add(Lx200TDS::kFlushInput);
  s.Send(dec);
  s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
  s.Add(Lx200TDS::kReadReply, {}, kOn, kOn);
  s.Add(Lx200TDS::kCalibrationDecAccepted, {}, kOn, kOn);
  if (!native) s.Send(QStringLiteral("#:CM#"));
  s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
  s.Add(Lx200TDS::kFlushInput);
  // A refused coordinate skips to here.
  s.Add(Lx200TDS::kMarker, {}, kOn, kOn);
  // Placed behind the marker so that position requests resume after a refusal as well as after a
  // success.
  s.Add(Lx200TDS::kStartPositionRequests, {}, kOn, kOn);
  return Enqueue(s, SequenceKind::Other);
}

// Only queues the slew or its stop. The coordinates are read from the settings at this moment, so
// later changes to them do not reach a slew that is already queued.
int16_t Slew(bool on) {
  const bool native = Native();
  Sequence s;
  if (!on) {
    s.Send(native ? QStringLiteral("s\r") : QStringLiteral("#:Q#"));
    s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
    return Enqueue(s, SequenceKind::Stop);
  }
  const Target t = SlewTarget();
  const QString ra = native ? NativeRightAscensionText('a', t.h, t.m, t.s)
                            : RightAscensionText(t.h, t.m, t.s, QStringLiteral("#:Sr "));
  // Here the LX200 gets the blank after "#:Sr" and "#:Sd" too, unlike in Calibrate.
  const QString dec = native ? NativeDeclinationText('d', t.d, t.dm, t.ds, t.negZero)
                             : DeclinationText(t.d, t.dm, t.ds, t.negZero, QStringLiteral("#:Sd "));
  s.Add(Lx200TDS::kStopPositionRequests, {}, kOn, kOn);
  s.Add(Lx200TDS::kFlushInput);
  s.Send(ra);
  s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
  s.Add(Lx200TDS::kReadReply, {}, kOn);
  s.Add(Lx200TDS::kSlewRaAccepted, {}, kOn);
  s.Add(Lx200TDS::kFlushInput);
  s.Send(dec);
  s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
  s.Add(Lx200TDS::kReadReply, {}, kOn);
  s.Add(Lx200TDS::kSlewDecAccepted, {}, kOn);
  // In the LX200 protocol this starts the goto and is answered, which is what kSlewAnswer judges.
  // In native mode nothing is sent here, and the answer is read after the declination text.
  if (!native) s.Send(QStringLiteral("#:MS#"));
  s.Add(Lx200TDS::kWaitOneTick, {}, kOff, kOn);
  s.Add(Lx200TDS::kReadReply, {}, kOn);
  s.Add(Lx200TDS::kSlewAnswer, {}, kOn);
  s.Add(Lx200TDS::kMarker, {}, kOn, kOn);
  s.Add(Lx200TDS::kStartPositionRequests, {}, kOn, kOn);
  const int16_t queued = Enqueue(s, SequenceKind::Other);
  // Watched from now on; a refusal in the sequence ends the watch.
  if (queued) Telescope::SlewStarted();
  return queued;
}

// ---- setup exchange ---------------------------------------------------------

bool Digits(const QString& r, int pos, int count, int& value) {
  // Reads a fixed-width number: in "12:34:56#", position 3 and count 2 give 34. `value` can be
  // used only when the result is true, because a non-digit in the middle leaves it partly built.
  if (pos + count > r.size()) return false;
  value = 0;
  for (int i = pos; i < pos + count; ++i) {
    const QChar c = r.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    value = value * 10 + (c.unicode() - '0');
  }
  return true;
}

bool SignAt(const QString& r, int pos, int16_t& sign) {
  if (pos >= r.size()) return false;
  const QChar c = r.at(pos);
  // A blank counts as plus. `sign` is left alone when the result is false.
  if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  sign = c == QLatin1Char('-') ? -1 : 1;
  return true;
}

QString QueryReply(const QString& text) {
  // Goes straight to the port and not through the queue, so a queued exchange running meanwhile
  // would mix its reply with this one. Command 801 with OnOff 0 quiets the line for such reads.
  FlushInput();
  SendCommand(text, kOn, kOn);
  return ReadReply(kOn);
}

bool ParseHms(const QString& r, Telescope::SetupReadingsRecord::Hms& out) {
  int h, m, s;
  // Nine characters, as in "21:05:30#". The separators are not checked, only the digits and their
  // ranges, and `out` is written only once everything has passed, so a bad reply keeps the earlier
  // value.
  if (r.size() != 9 || !Digits(r, 0, 2, h) || !Digits(r, 3, 2, m) || !Digits(r, 6, 2, s)) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  out = {static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
  return true;
}

// A signed number of hours: "+01", "-05.5".
bool ParseZone(const QString& text, float& zone) {
  static const QRegularExpression kForm(QStringLiteral("^[+-]?\\d{1,2}(\\.\\d)?$"));
  if (!kForm.match(text).hasMatch()) return false;
  const double z = text.toDouble();
  // Offsets beyond 14 hours are refused, and `zone` keeps its value.
  if (std::fabs(z) > 14) return false;
  zone = static_cast<float>(z);
  return true;
}

void SetupQuery(int16_t code) {
  // A reply of the wrong length, or with values out of range, leaves the previous reading as it
  // was. Nothing is reported for it, and ExecuteCommand returns 1 all the same.
  auto& r = TelescopeState().SetupReadings;
  switch (code) {
    case 501: {
      const QString reply = QueryReply(QStringLiteral("#:GC#"));
      int mo, d, y;
      // The reply has the month first, as in "11/03/07#", and the year stays at its two digits.
      if (reply.size() == 9 && Digits(reply, 0, 2, mo) && Digits(reply, 3, 2, d) && Digits(reply, 6, 2, y) &&
          mo >= 1 && mo <= 12 && d >= 1 && d <= 31) {
        r.date = {static_cast<int16_t>(d), static_cast<int16_t>(mo), static_cast<int16_t>(y)};
      }
      break;
    }
    case 502: ParseHms(QueryReply(QStringLiteral("#:GL#")), r.localTime); break;
    case 503: ParseHms(QueryReply(QStringLiteral("#:GS#")), r.siderealTime); break;
    case 504: {
      const QString reply = QueryReply(QStringLiteral("#:Gt#"));
      int16_t sign;
      int d, m;
      if (reply.size() == 7 && SignAt(reply, 0, sign) && Digits(reply, 1, 2, d) && Digits(reply, 4, 2, m) &&
          d <= 90 && m <= 59) {
        r.latitude = {sign, static_cast<int16_t>(d), static_cast<int16_t>(m), 0};
      }
      break;
    }
    case 505: {
      const QString reply = QueryReply(QStringLiteral("#:Gg#"));
      int d, m;
      if (AudeCom()) {
        int16_t sign;
        // The AudeCom answers with a signed longitude of up to 180 degrees in eight characters;
        // the others answer with an unsigned one below 360 in seven.
        if (reply.size() == 8 && SignAt(reply, 0, sign) && Digits(reply, 1, 3, d) && Digits(reply, 5, 2, m) &&
            d <= 180 && m <= 59) {
          r.longitude = {sign, static_cast<int16_t>(d), static_cast<int16_t>(m), 0};
        }
      } else if (reply.size() == 7 && Digits(reply, 0, 3, d) && Digits(reply, 4, 2, m) && d < 360 && m <= 59) {
        // Below 180 the value is taken as it is, with sign -1. From 180 on, its complement is
        // stored with sign 1: 350 degrees 30 minutes gives v = 9.5, hence 9 degrees and 30
        // minutes. LongitudeText does the reverse.
        if (d < 180) {
          r.longitude = {-1, static_cast<int16_t>(d), static_cast<int16_t>(m), 0};
        } else {
          // Counted westwards from 180 on.
          const float v = 360.0f - (static_cast<float>(d) + static_cast<float>(m) / 60.0f);
          const int deg = static_cast<int>(v);
          // Rounding can reach 60 minutes, which would not be a valid reading, so it is held at
          // 59.
          const int min = std::min(59, static_cast<int>(NearestInt((v - static_cast<float>(deg)) * 60.0)));
          r.longitude = {1, static_cast<int16_t>(deg), static_cast<int16_t>(min), 0};
        }
      }
      break;
    }
    case 506: {
      const QString reply = QueryReply(QStringLiteral("#:GG#"));
      float z;
      // Four characters are a sign, two digits and "#"; six have a decimal as well, as in
      // "+05.5#". The closing "#" is cut off before parsing, and any other length gives 0 and
      // stores nothing.
      const int n = reply.size() == 4 ? 3 : reply.size() == 6 ? 5 : 0;
      // The Skysensor's sign is turned round here just as TimeZoneText turns it on the way out, so
      // the stored zone means the same for every controller.
      if (n && ParseZone(reply.left(n), z)) r.timeZone = Skysensor() ? -z : z;
      break;
    }
    case 507: {
      const QString reply = QueryReply(QStringLiteral("#:GZ#"));
      int d, m, s = 0;
      // Takes the reply with or without seconds, "123*45#" or "123*45:06#". In the short form `s`
      // keeps its initial 0.
      if ((reply.size() == 7 || (reply.size() == 10 && Digits(reply, 7, 2, s))) && Digits(reply, 0, 3, d) &&
          Digits(reply, 4, 2, m) && d < 360 && m <= 59 && s <= 59) {
        r.azimuth = {1, static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(s)};
      }
      break;
    }
    case 508: {
      const QString reply = QueryReply(QStringLiteral("#:GA#"));
      int16_t sign;
      int d, m, s = 0;
      if ((reply.size() == 7 || (reply.size() == 10 && Digits(reply, 7, 2, s))) && SignAt(reply, 0, sign) &&
          Digits(reply, 1, 2, d) && Digits(reply, 4, 2, m) && d <= 90 && m <= 59 && s <= 59) {
        r.altitude = {sign, static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(s)};
      }
      break;
    }
    default: break;
  }
}

// Sends a setup text and reads the answer.
QString Exchange(const QString& text) {
  // Does not flush first: the caller must have emptied the input, or an older "1" could be taken
  // for the acceptance of this text.
  SendCommand(text, kOn, kOn);
  return ReadReply(kOn);
}

int16_t SetupWrite(int16_t code) {
  // The order matters: no new position requests, then time for the last one to finish, then the
  // queue drained and late bytes dropped. Only then can the next reply be taken as the answer to
  // the setup text. Each case must switch the requests on again; the default does not, and
  // ExecuteCommand passes only 601 to 604.
  SetPositionRequests(0);
  Pause(200, kOn);
  Lx200TDS::DrainActionQueue();
  FlushInput();
  const auto& v = TelescopeState().SetupValues;
  auto accepted = [](const QString& reply) { return reply.startsWith(QLatin1Char('1')); };
  switch (code) {
    case 601: {
      const QString date =
          ZeroPadTwo(v.month) + QLatin1Char('/') + ZeroPadTwo(v.day) + QLatin1Char('/') + ZeroPadTwo(v.year % 100);
      const QString reply = Exchange(DateText(v.day, v.month, v.year));
      // Switched on before the message is shown, so that the position does not stand still while
      // the box is open.
      SetPositionRequests(kOn);
      // No answer is no acceptance.
      if (reply.isEmpty() || reply.startsWith(QLatin1Char('0'))) {
        System::ShowMessageWithText(5359, date, 0);
        return 0;
      }
      return 1;
    }
    case 602: {
      const QString time =
          ZeroPadTwo(v.hours) + QLatin1Char(':') + ZeroPadTwo(v.minutes) + QLatin1Char(':') + ZeroPadTwo(v.seconds);
      const QString reply = Exchange(TimeText(v.hours, v.minutes, v.seconds));
      SetPositionRequests(kOn);
      if (!accepted(reply)) {
        System::ShowMessageWithText(5362, time, 0);
        return 0;
      }
      return 1;
    }
    case 603: {
      // A refused latitude does not keep the longitude from being sent. Each refusal has its own
      // message, and the result is 1 only when both were accepted.
      int16_t result = 1;
      if (!accepted(Exchange(LatitudeText()))) {
        System::ShowMessage(5365, 0);
        result = 0;
      }
      Pause(200, kOn);
      FlushInput();
      const QString reply = Exchange(LongitudeText());
      SetPositionRequests(kOn);
      if (!accepted(reply)) {
        System::ShowMessage(5366, 0);
        result = 0;
      }
      return result;
    }
    case 604: {
      // The zone comes from the site's date settings, not from SetupValues as the date and the
      // time do.
      const QString reply = Exchange(TimeZoneText(SiteDate::Site().timeZone));
      SetPositionRequests(kOn);
      if (!accepted(reply)) {
        System::ShowMessage(5367, 0);
        return 0;
      }
      return 1;
    }
    default: return 1;
  }
}

// Runs what is still queued (the stops of a disconnection) before the port
// closes: at most 3 s, one action or chain per tick period.
void RunQueueToEnd() {
  auto& thc = Thc();
  // Queries still waiting would use up the 3 s, and nobody needs their answers once the line
  // closes.
  Lx200TDS::DropPendingQueries();
  // A timer without an interval falls back to 100 ms, so the loop keeps a real pause between
  // ticks.
  const int period = thc.tmrTDS.Interval() > 0 ? thc.tmrTDS.Interval() : 100;
  // The loop below is now the one that drives the queue; with the timer still on, a tick could
  // come in during a wait and upset the pacing.
  thc.tmrTDS.SetEnabled(false);
  const int64_t start = Telescope::Timing::NowMs();
  while (Lx200TDS::IsActionQueueEmpty() == 0 && thc.Port().IsOpen() &&
         Telescope::Timing::NowMs() - start < 3000) {
    Lx200TDS::RunActionQueueTick();
    // One period after each tick, the last one too: the controller takes
    // the last text before the line closes.
    Telescope::Timing::WaitUntil(period);
  }
}

// The raised priority serves a connection; without one the program runs as
// any other again.
void GiveBackPriority() { Process::SetProcessPriority(0, 0, Process::kNormalPriorityClass); }

// The controller has 3 s for its first answer. The user sees the wait (a line
// of the message list counting its seconds) and can end it with Disconnect;
// the window answers meanwhile. True when the controller answered.
bool AwaitFirstAnswer(Telescope::SerialLink& port) {
  auto& thc = Thc();
  const int64_t start = Telescope::Timing::NowMs();
  int64_t shown = -1;
  thc.AddMessage(Messages::Text(5939));
  const bool answered = Telescope::Timing::WaitUntil(3000, [&] {
    const int64_t seconds = (Telescope::Timing::NowMs() - start) / 1000;
    // The line is rewritten once per full second, not at every check, and the first second shows
    // no count.
    if (seconds != shown && seconds > 0) {
      shown = seconds;
      thc.ReplaceLastMessage(Messages::Text(5939) + QLatin1Char(' ') + QString::number(seconds) + QStringLiteral(" s"));
    }
    // A cancel ends the wait as if something had arrived, so the return below has to look at the
    // flag again to tell the two apart.
    return connectionCancelled || (port.IsOpen() && port.BytesWaiting() > 0);
  });
  return answered && !connectionCancelled;
}

// The user ended the attempt (Disconnect while it ran): no connection, the
// priority given back; the caller lets go of the port.
void EndAttemptByUser() {
  Thc().AddMessage(Messages::Text(5947));
  connectionCancelled = false;
  GiveBackPriority();
  serialConnected = 0;
  serialConnecting = 0;
}

// A controller answers the ACK with its alignment mode (one letter) and the
// declination request in its short or long form (sDD*MM# or sDD*MM:SS#).
// A line answering neither way holds no telescope controller: its bytes do
// not make a connection.
bool ControllerAnswered(QString alignment, const QString& declination) {
  static const QRegularExpression kAlignment(QStringLiteral("^[ALPGD]$"));
  static const QRegularExpression kDeclination(QStringLiteral("^[+-]\\d{2}[*\\x{DF}]\\d{2}([:']\\d{2})?#$"));
  // ReadReply strips the Skysensor's "<ok>", but the alignment is read directly from the port and
  // still has it. One of the two answers in a proper form is enough.
  alignment.remove(QStringLiteral("<ok>"));
  return kAlignment.match(alignment.trimmed()).hasMatch() || kDeclination.match(declination.trimmed()).hasMatch();
}

// The bytes a refused handshake got, shown so that the user can tell what
// answers on the line: printable ones as they are, the others as \xNN.
QString ShownBytes(const QString& text) {
  constexpr int kShown = 40;
  QString out;
  for (const QChar c : text.left(kShown)) {
    // A carriage return is shown as "\x0d" and a letter "A" as itself.
    const ushort u = c.unicode();
    out += u >= 0x20 && u < 0x7F ? QString(c) : QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
  }
  return text.size() > kShown ? out + QStringLiteral("...") : out;
}

// The handshake was answered with something that is not a controller's.
void RefuseHandshake(const QString& answered) {
  System::ShowTwoMessagesWithText(5178, kNotAControllerMessage, QLatin1Char('\'') + ShownBytes(answered) + QLatin1Char('\''),
                                  0);
  Telescope::LogActionMessage(Messages::Text(kNotAControllerMessage));
  GiveBackPriority();
  serialConnected = 0;
  serialConnecting = 0;
}

QString OpenFailureText(Telescope::SerialOpenResult r) {
  switch (r) {
    case Telescope::SerialOpenResult::Missing: return Messages::Text(5932);
    case Telescope::SerialOpenResult::NotATerminal: return Messages::Text(5933);
    case Telescope::SerialOpenResult::Denied: return Messages::Text(5934);
    default: return Messages::Text(5935);
  }
}

}  // namespace

int16_t SerialConnected() { return serialConnected; }
int16_t SerialConnecting() { return serialConnecting; }
void ResetFlags() {
  serialConnected = 0;
  serialConnecting = 0;
  connectionCancelled = false;
}

void CancelConnection() {
  // Only raises the flag; the attempt notices it at its next check and does its own cleaning up.
  // Outside an attempt the call does nothing.
  if (serialConnecting == -1) connectionCancelled = true;
}

void Pause(int32_t ms, int16_t trace) {
  Telescope::Timing::Pause(ms);
  if (trace == kOn) TracePause(ms);
}

void SendCommand(const QString& text, int16_t wait, int16_t trace) {
  auto& port = Thc().Port();
  // On a closed port the text is dropped without a word, so a caller learns of it only from the
  // empty reply.
  if (!port.IsOpen()) return;
  Debug(text, trace);
  // The carriage return is added to every text here, also to those that end in "#".
  port.Write(text.toLatin1() + '\r');
  if (wait == kOn) Telescope::Timing::WaitUntil(50);
}

void FlushInput() {
  auto& port = Thc().Port();
  if (!port.IsOpen()) return;
  // Gives late bytes up to 100 ms to turn up before dropping them; an empty line therefore costs
  // the full 100 ms. The port may close during the wait, hence the second check.
  Telescope::Timing::WaitUntil(100, [&port] { return !port.IsOpen() || port.BytesWaiting() > 0; });
  if (port.IsOpen()) port.ReadAll();
}

QString ReadReply(int16_t trace) {
  auto& port = Thc().Port();
  if (!port.IsOpen()) return {};
  Debug(Messages::Text(5558), trace);
  if (Skysensor()) Telescope::Timing::WaitUntil(150);
  // Waits at most 50 ms for a first byte, then takes what has arrived in a single read. An empty
  // result means no answer or a closed port, and callers treat both as a failed exchange.
  if (!Telescope::Timing::WaitUntil(50, [&port] { return port.IsOpen() && port.BytesWaiting() > 0; })) {
    Debug(Messages::Text(5559), trace);
    return {};
  }
  QString reply = QString::fromLatin1(port.ReadAll());
  Debug(Messages::Text(5560) + QStringLiteral(": ") + reply, trace);
  if (Skysensor()) {
    const int ok = reply.indexOf(QLatin1String("<ok>"));
    // Keeps what follows the acknowledgement: "<ok>+12*34#" becomes "+12*34#", so the parsers can
    // count positions from 0.
    if (ok >= 0) reply = reply.mid(ok + 4);
  }
  return reply;
}

void OpenConnection() {
  auto& port = Thc().Port();
  // An open port is taken as an existing connection: no second handshake, and the flags stay as
  // they are.
  if (port.IsOpen()) return;
  serialConnecting = -1;
  connectionCancelled = false;
  Process::SetProcessPriority(0, 0, Process::kHighPriorityClass);
  Debug(Messages::Text(5561) + PortNumber() + QLatin1Char(':'));
  serialConnected = -1;
  const auto opened = port.Open(Param::Int(Param::Lx200_com_port));
  if (opened != Telescope::SerialOpenResult::Opened) {
    // The device and the cause, so that the user knows what to mend.
    const QString cause = Messages::Text(5931) + QLatin1Char(' ') + port.DeviceName() + QStringLiteral(": ") +
                          OpenFailureText(opened);
    Debug(cause);
    System::ShowMessageWithText(5178, Messages::Text(5180) + PortNumber() + QStringLiteral("\r\n") + cause, 0);
    GiveBackPriority();
    serialConnected = 0;
    serialConnecting = 0;
    return;
  }
  if (Kind() == 1 || Kind() == 2) {
    FlushInput();
    // Character 6 is the ACK, to which an LX200 replies with its alignment mode.
    SendCommand(QString(QChar(6)), kOn, kOn);
    Pause(100, kOn);
    if (!AwaitFirstAnswer(port)) {
      if (connectionCancelled) return EndAttemptByUser();
      System::ShowTwoMessages(5178, 5179, 0);
      Telescope::LogActionMessage(Messages::Text(5179));
      GiveBackPriority();
      serialConnected = 0;
      serialConnecting = 0;
      return;
    }
    // The controller answered; the rest of the handshake still waits on it,
    // and a Disconnect meanwhile ends the attempt as well.
    const QString alignment = QString::fromLatin1(port.ReadAll());
    Debug(Messages::Text(5562) + QStringLiteral(": '") + alignment + QLatin1Char('\''));
    FlushInput();
    // The waits in the handshake let a Disconnect come in, so the flag is checked after them and
    // before the next text is sent.
    if (connectionCancelled) return EndAttemptByUser();
    SendCommand(QStringLiteral("#:GD#"), kOn, kOn);
    const QString first = ReadReply(kOn);
    Debug(Messages::Text(5563) + QStringLiteral(": '") + first + QLatin1Char('\''));
    if (connectionCancelled) return EndAttemptByUser();
    if (!ControllerAnswered(alignment, first)) return RefuseHandshake(alignment + first);
    // The long form, such as "+12*34:56#", has its "#" at index 9; the short "+12*34#" ends at
    // index 6. "#:U#" toggles between them, so sending it to a controller already in the long form
    // would switch it to the short one.
    if (first.size() < 10 || first.at(9) != QLatin1Char('#')) {
      // The short form: toggle the controller to the long one.
      SendCommand(QStringLiteral("#:U#"), kOn, kOn);
      // The second reading serves the debug log only; nothing is decided by it.
      if (DebugOn()) {
        FlushInput();
        SendCommand(QStringLiteral("#:GD#"), kOn, kOn);
        const QString second = ReadReply(kOn);
        Debug(Messages::Text(5564) + QStringLiteral(": '") + second + QLatin1Char('\''));
      }
    }
  } else if (AudeCom()) {
    if (!Native()) {
      SendCommand(QStringLiteral("z"), kOn, kOn);
      Pause(100, kOn);
      SendCommand(QStringLiteral("x"), kOn, kOn);
      Pause(100, kOn);
      FlushInput();
      SendCommand(QStringLiteral("#:GR#"), kOn, kOff);
      const QString reply = ReadReply(kOff);
      // "HH:MM:SS#" has nine characters, so another length calls for the toggle to the long form.
      if (reply.size() != 9) {
        SendCommand(QStringLiteral("#:U#"), kOn, kOn);
        Pause(100, kOn);
      }
    } else {
      // Sent in this order, each followed by a pause and preceded by a check for a cancel. The
      // last one, "p", is the text Tracking uses for off, so a native connection begins with
      // tracking switched off.
      const QStringList texts{QStringLiteral("z"), QStringLiteral("#:Lx#"), QStringLiteral("E"),
                              QStringLiteral("l") + QString::number(Param::Int(Param::Audecom_pulse_width)) +
                                  QLatin1Char('\r'),
                              QStringLiteral("p")};
      for (const QString& t : texts) {
        if (connectionCancelled) return EndAttemptByUser();
        SendCommand(t, kOn, kOn);
        Pause(100, kOn);
      }
      FlushInput();
      Pause(100, kOn);
    }
    if (connectionCancelled) return EndAttemptByUser();
    if (Param::Int(Param::Thc_swing_on) == 1) {
      System::MessageBox box;
      box.title = Messages::Text(5490);
      box.text = Messages::Text(5489);
      box.icon = System::Icon::Warning;
      System::Show(box);
    }
  }
  // Catches a cancel raised since the last check, before the attempt is declared over.
  if (connectionCancelled) return EndAttemptByUser();
  serialConnecting = 0;
}

void ClosePort() {
  auto& port = Thc().Port();
  if (!port.IsOpen()) return;
  Debug(Messages::Text(5565) + PortNumber() + QLatin1Char(':'));
  port.Close();
}

void SwitchPositionRequests(int16_t flag) {
  if (flag == kOn) {
    // The contact watch is resumed only when the requests were really off, so switching them on
    // twice does not restart it.
    if (!Thc().tmrSystemGetPos.Enabled()) Thc().ResumeContactWatch();
    Thc().tmrSystemGetPos.SetEnabled(true);
    return;
  }
  Thc().tmrSystemGetPos.SetEnabled(false);
}

void SetPositionRequests(int16_t flag) {
  SwitchPositionRequests(flag);
  // Leaves time for a request already on its way to be answered before the caller uses the line.
  if (flag != kOn) Pause(kPositionRequestsOffPauseMs, kOn);
}

void TracePause(int32_t ms) {
  Debug(Messages::Text(5557) + QLatin1Char(' ') + QString::number(ms) + QStringLiteral(" ms"), kOn);
}

QString RateText(int32_t speed, bool audeCom) {
  // The same speed can mean different texts: 4 is "#:RC#" for an AudeCom and "#:RM#" for the
  // others. A speed not listed gives an empty text, which Move takes as "send no rate".
  if (audeCom) {
    switch (speed) {
      case 2: return QStringLiteral("#:RG#");
      case 4: return QStringLiteral("#:RC#");
      case 8: return QStringLiteral("#:RS#");
      default: return {};
    }
  }
  switch (speed) {
    case 2: return Param::Int(Param::Control_centering_mini) == 1 ? QStringLiteral("#:RG#") : QStringLiteral("#:RC#");
    case 4: return QStringLiteral("#:RM#");
    case 8: return QStringLiteral("#:RS#");
    default: return {};
  }
}

QString RightAscensionText(int h, int m, int s, const QString& prefix) {
  return prefix + ZeroPadTwo(h) + QLatin1Char(':') + ZeroPadTwo(m) + QLatin1Char(':') + ZeroPadTwo(s) +
         QLatin1Char('#');
}

// The sign is settled apart from the digits, which are written from the absolute value; d = 0 with
// negZero = 1 thus gives "-00".
static QChar DecSign(int d, int negZero) { return d < 0 || negZero == 1 ? QLatin1Char('-') : QLatin1Char('+'); }

QString DeclinationText(int d, int m, int s, int negZero, const QString& prefix) {
  return prefix + DecSign(d, negZero) + ZeroPadTwo(std::abs(d)) + QLatin1Char('*') + ZeroPadTwo(m) + QLatin1Char(':') +
         ZeroPadTwo(s) + QLatin1Char('#');
}

QString NativeRightAscensionText(char letter, int h, int m, int s) {
  return QLatin1Char(letter) + ZeroPadTwo(h) + ZeroPadTwo(m) + ZeroPadTwo(s) + QLatin1Char('\r');
}

// Same sign rule as DeclinationText, without separators: letter 'd' with -5, 3 and 0 gives
// "d-050300" and a carriage return.
QString NativeDeclinationText(char letter, int d, int m, int s, int negZero) {
  return QLatin1Char(letter) + DecSign(d, negZero) + ZeroPadTwo(std::abs(d)) + ZeroPadTwo(m) + ZeroPadTwo(s) +
         QLatin1Char('\r');
}

QString LatitudeText() {
  using namespace Param;
  int d = Int(Latitude_d), m = Int(Latitude_m);
  // The text has no seconds, so they are rounded into the minutes with a carry: 45 degrees 59
  // minutes 40 seconds becomes 46*00. The carry could pass the pole, so the degrees are held at
  // 90.
  if (Dbl(Latitude_s) >= 30) ++m;
  if (m >= 60) {
    m = 0;
    ++d;
  }
  d = std::min(d, 90);
  return QStringLiteral("#:St") + (Int(Latitude_south) == 1 ? QLatin1Char('-') : QLatin1Char('+')) + ZeroPadTwo(d) +
         QLatin1Char('*') + ZeroPadTwo(m) + QLatin1Char('#');
}

QString LongitudeText() {
  using namespace Param;
  if (AudeCom()) {
    int d = Int(Longitude_d), m = Int(Longitude_m);
    if (Dbl(Longitude_s) >= 30) ++m;
    if (m >= 60) {
      m = 0;
      ++d;
    }
    d = std::min(d, 180);
    return QStringLiteral("#:Sg") + (Int(Longitude_east) == 1 ? QLatin1Char('-') : QLatin1Char('+')) + Three(d) +
           QLatin1Char('*') + ZeroPadTwo(m) + QLatin1Char('#');
  }
  // Single precision, as the controller's own arithmetic is judged by it.
  float v = static_cast<float>(Int(Longitude_d)) + static_cast<float>(Int(Longitude_m)) / 60.0f +
            static_cast<float>(Dbl(Longitude_s)) / 3600.0f;
  // East longitudes go out as they are and the others as their complement to 360: 2 degrees 30
  // minutes, not east, gives 357.5 and the text "#:Sg357*30#".
  if (Int(Longitude_east) == 0) v = 360.0f - v;
  const int d = static_cast<int>(v);
  // Unlike the AudeCom branch this one does not carry: 10 degrees 59 minutes 45 seconds east
  // rounds to 60 minutes, is held at 59 and goes out as 010*59.
  const int m = std::min(59, static_cast<int>(NearestInt((v - static_cast<float>(d)) * 60.0)));
  return QStringLiteral("#:Sg") + Three(d) + QLatin1Char('*') + ZeroPadTwo(m) + QLatin1Char('#');
}

QString TimeZoneText(double zone) {
  bool negative = zone < 0;
  if (Skysensor()) negative = !negative;  // the Skysensor counts the zone the other way
  // The number is padded to four places with one decimal, so 5.5 gives "+05.5" and, for a
  // Skysensor, "-05.5".
  return QStringLiteral("#:SG") + (negative ? QLatin1Char('-') : QLatin1Char('+')) +
         QString::asprintf("%04.1f", std::fabs(zone)) + QLatin1Char('#');
}

QString DateText(int day, int month, int year) {
  // Month first, then day and a two-digit year: day 3, month 11, year 2007 gives "#:SC11/03/07#".
  return QStringLiteral("#:SC") + ZeroPadTwo(month) + QLatin1Char('/') + ZeroPadTwo(day) + QLatin1Char('/') +
         ZeroPadTwo(year % 100) + QLatin1Char('#');
}

QString TimeText(int h, int m, int s) {
  return QStringLiteral("#:SL") + ZeroPadTwo(h) + QLatin1Char(':') + ZeroPadTwo(m) + QLatin1Char(':') + ZeroPadTwo(s) +
         QLatin1Char('#');
}

int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args) {
  static const QHash<int, int> kSetupDebug{{501, 5348}, {502, 5351}, {503, 5360}, {504, 5353}, {505, 5354},
                                           {506, 5355}, {507, 5356}, {508, 5357}, {601, 5358}, {602, 5361},
                                           {603, 5363}, {604, 5364}};
  const bool on = args.OnOff == 1;
  const bool needsConnection = (code >= 1 && code <= 5) || code == 10 || code == 11 || (code >= 501 && code <= 508) ||
                               (code >= 601 && code <= 604);
  if (kSetupDebug.contains(code)) Debug(Messages::Text(kSetupDebug.value(code)));
  // Returns 0 before anything is queued or sent, so the caller sees the command as not taken.
  if (needsConnection && serialConnected == 0) return 0;
  const bool native = Native();
  switch (code) {
    case 1: return Tracking(on);
    case 2:
    case 3:
    case 4:
    case 5: return Move(code, on, args.Speed);
    case 10:
    case 11: return Focus(code, on, args.Speed);
    // Codes 12, 13 and 305 concern the native focuser only; in other modes they send nothing and
    // count as done.
    case 12: return native ? FocusExchange(QStringLiteral("f") + QString::number(Param::Lng(Param::Thc_focus_value)) + QLatin1Char('\r')) : 1;
    case 13: return native ? FocusExchange(QStringLiteral("g\r")) : 1;
    case 301: return Query(native ? QStringLiteral("A\r") : QStringLiteral("#:GR#"), Lx200TDS::kReadRightAscension);
    case 302: return Query(native ? QStringLiteral("D\r") : QStringLiteral("#:GD#"), Lx200TDS::kReadDeclination);
    case 305: return native ? FocusExchange(QStringLiteral("F\r")) : 1;
    case 701:
    case 702: {
      if (!native) return 1;
      const int32_t value = Param::Lng(code == 701 ? Param::Thc_tracking_ra : Param::Thc_tracking_de);
      Sequence s;
      // Both signs fill eight places: 1500 becomes "00001500" and -1500 becomes "-0001500". The
      // value is widened before it is negated, because the smallest 32-bit number has no positive
      // counterpart.
      s.Send(QLatin1Char(code == 701 ? 'u' : 'v') +
             (value < 0 ? QStringLiteral("-%1").arg(-static_cast<int64_t>(value), 7, 10, QLatin1Char('0'))
                        : QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'))) +
             QLatin1Char('\r'));
      return Enqueue(s, SequenceKind::Other);
    }
    case 801:
      // Off does more than stop the timer: it also drains the queue and drops late input, which
      // leaves the line free for direct exchanges. An OnOff other than 0 or 1 changes nothing.
      if (args.OnOff == 1) {
        SetPositionRequests(kOn);
      } else if (args.OnOff == 0) {
        SetPositionRequests(kOff);
        Pause(200, kOn);
        Lx200TDS::DrainActionQueue();
        FlushInput();
      }
      return 1;
    case 1001: return Calibrate();
    case 1101: {
      // OpenConnection lets events through while it waits, so a second connect can arrive during
      // the first; it is answered with 1 and starts nothing.
      if (serialConnecting == -1) return 1;
      Debug(Messages::Text(5186));
      Telescope::LogActionMessage(Messages::Text(5352));
      OpenConnection();
      if (serialConnected == 0) return 0;
      // Emptied before the timer starts, so that nothing left from an earlier connection goes out
      // on the new one.
      Lx200TDS::ResetActionQueue();
      Thc().tmrTDS.SetEnabled(true);
      SetPositionRequests(kOn);
      Thc().StartContactWatch();
      return 1;
    }
    case 1102: {
      Debug(Messages::Text(5185));
      Telescope::LogActionMessage(Messages::Text(5290));
      SetPositionRequests(kOff);
      Pause(500, kOn);
      // The stops queued just before the closing still go out.
      RunQueueToEnd();
      // Switched off a second time because the queue just run may have held a sequence that ends
      // by starting the position requests again, as a native stop does.
      Thc().tmrSystemGetPos.SetEnabled(false);
      Thc().tmrTDS.SetEnabled(false);
      ClosePort();
      // The flag keeps its value here; ResetFlags is what clears it after a disconnection.
      return serialConnected == -1 ? 1 : 0;
    }
    case 1401: return Slew(on);
    default: break;
  }
  if (code >= 501 && code <= 508) {
    SetupQuery(code);
    return 1;
  }
  if (code >= 601 && code <= 604) return SetupWrite(code);
  return 1;
}

}  // namespace LX200
