// The command interface, the log with its trace file and the last position.
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "platform/text/FileText.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/ThcView.h"
#include "telescope/Timing.h"

namespace Telescope {
namespace {

int16_t lastDriverResult = -1;
bool lastCommandTaken = true;
uint32_t trackingCommandsGiven = 0;
// The caller's own hearing of the command ExecuteCommand is carrying out,
// taken by the driver call (or, without one, told at the end).
std::function<void(bool)> commandEnded;
// The next tracking-off is the one an Alpha move gives (withMove).
bool trackingOffWithMove = false;
// Move starts (codes 2 to 5 as asked for) handed to the ASCOM driver whose
// end is not yet known, and the stop message each one's stop left to write:
// a start that never went out is not told stopped either.
std::array<int, 6> startsPending{};
std::array<QString, 6> stopLogOwed;
std::unique_ptr<QFile>& TraceFile() {
  static std::unique_ptr<QFile> file;
  return file;
}

QString SpeedText(int16_t code, int32_t speed) {
  if (code >= 2 && code <= 5) {
    switch (speed) {
      case 2: return Messages::Text(5538);
      case 4: return Messages::Text(5539);
      case 8: return Messages::Text(5540);
      default: return {};
    }
  }
  if (code == 10 || code == 11) {
    if (speed == 1) return Messages::Text(5541);
    if (speed == 2) return Messages::Text(5542);
  }
  return {};
}

// Clears the bits of the low byte that `keep` does not hold; bits above the
// low byte stay.
int32_t StopMask(int32_t mask, int32_t keep) { return mask & (keep | ~0xFF); }

// What follows a command once the driver has carried it out: `taken` its
// result, `later` true when that came after the call returned (a command
// the ASCOM driver handed to a device's request sequence, carried out when
// the device answered).
using AfterDriver = std::function<void(bool taken, bool later)>;

void CallDriver(int16_t code, const TelescopeCommandArgs& args, bool serialOnly, const AfterDriver& first = {}) {
  // Taken before the driver runs: a command given from within it is its own.
  const AfterDriver after = [first, ended = std::exchange(commandEnded, {})](bool taken, bool later) {
    if (first) first(taken, later);
    if (ended) ended(taken);
  };
  switch (Param::Int(Param::Telescope_type)) {
    case 1:
      lastDriverResult = LX200::ExecuteCommand(code, args);
      lastCommandTaken = lastDriverResult != 0;
      break;
    case 2:
      if (!serialOnly) {
        // Within the call (nothing asked of the mount), the command's own
        // result stands; otherwise the call's (taken) until the end.
        auto within = std::make_shared<bool>(true);
        auto endedWithin = std::make_shared<bool>(false);
        const int16_t taken = Ascom::Submit(code, args, [after, within, endedWithin](int16_t result) {
          *endedWithin = *within;
          lastDriverResult = result;
          lastCommandTaken = result != 0;
          if (after) after(result != 0, !*within);
        });
        *within = false;
        if (!*endedWithin) {
          lastDriverResult = taken;
          lastCommandTaken = taken != 0;
        }
        return;
      }
      break;
    default: break;
  }
  if (after) after(lastCommandTaken, false);
}

// The whole value of the leading number of `piece`, half to even.
int16_t LeadingWhole(const QString& piece) {
  static const QRegularExpression kNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = kNumber.match(piece);
  if (!m.hasMatch()) return 0;
  const double v = std::nearbyint(m.captured(0).trimmed().toDouble());
  return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

bool LoadGroup(const QString& text, int count, std::initializer_list<int16_t*> fields) {
  QStringList pieces;
  if (Util::SplitString(pieces, text, QStringLiteral(","), 0) != count) return false;
  int i = 1;  // pieces[0] is left empty
  for (int16_t* f : fields) *f = LeadingWhole(pieces.at(i++));
  return true;
}

}  // namespace

int16_t LastDriverResult() { return lastDriverResult; }
bool LastCommandTaken() { return lastCommandTaken; }
void ReadTrackingBack(const std::function<void(int16_t)>& read) {
  // A driver may refuse a change and carry it out, or take it and not.
  const auto keep = [read](int16_t value) {
    auto& t = TelescopeState();
    if (value == 1) t.AlphaMoveMask |= 0x01;
    if (value == 0) t.AlphaMoveMask &= ~0x01;
    if (read) read(value);
  };
  if (Param::Int(Param::Telescope_type) == 2) {
    Ascom::ReadTracking(keep);
  } else {
    keep(-1);
  }
}

uint32_t TrackingCommandsGiven() { return trackingCommandsGiven; }

void ExecuteCommand(int16_t code, int16_t onOff, int32_t speed) { ExecuteCommand(code, onOff, speed, {}); }

void SwitchTrackingOffForMove(std::function<void(bool)> ended) {
  if (Timing::InPause()) {
    Timing::AfterPause([ended] { SwitchTrackingOffForMove(ended); });
    return;
  }
  trackingOffWithMove = true;
  ExecuteCommand(1, 0, 0, std::move(ended));
  trackingOffWithMove = false;
}

namespace {
void Execute(int16_t code, int16_t onOff, int32_t speed);
}  // namespace

void ExecuteCommand(int16_t code, int16_t onOff, int32_t speed, std::function<void(bool)> ended) {
  if (Timing::InPause()) {
    Timing::AfterPause([=] { ExecuteCommand(code, onOff, speed, ended); });
    return;
  }
  // A command given from within this one (the swing's from a refresh) keeps
  // its own hearing; this one's is back once it returns.
  auto outer = std::exchange(commandEnded, std::move(ended));
  Execute(code, onOff, speed);
  // No driver was called: nothing is left to carry out.
  if (auto left = std::exchange(commandEnded, std::move(outer))) left(true);
}

namespace {

void Execute(int16_t code, int16_t onOff, int32_t speed) {
  auto& t = TelescopeState();
  auto& thc = Thc();
  lastCommandTaken = true;
  const QString speedText = SpeedText(code, speed);
  const bool start = onOff == 1, stop = onOff == 0;
  TelescopeCommandArgs args{onOff, speed};
  switch (code) {
    case 1: {
      ++trackingCommandsGiven;
      // The ASCOM driver may never send a move's tracking-off (its move
      // stopped before either went out): told once carried out.
      const bool withMove = std::exchange(trackingOffWithMove, false) && stop;
      const bool logLater = withMove && Param::Int(Param::Telescope_type) == 2;
      if (start) {
        t.AlphaMoveMask |= 0x01;
      } else if (stop) {
        if (!logLater) LogActionMessage(Messages::Text(5292));
        t.AlphaMoveMask &= ~0x01;
      }
      // Told as switched on only when the driver took it; its refusal tells
      // the user the rest.
      TelescopeCommandArgs trackingArgs{onOff, -1};
      trackingArgs.withMove = withMove;
      CallDriver(1, trackingArgs, false, [start, logLater](bool taken, bool) {
        if (start && taken) LogActionMessage(Messages::Text(5291));
        if (start && !taken) TelescopeState().AlphaMoveMask &= ~0x01;
        if (logLater && taken) LogActionMessage(Messages::Text(5292));
      });
      return;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
      const bool delta = code == 2 || code == 3;
      const bool plus = code == 2 || code == 4;
      const QString& caption = delta ? (plus ? thc.lblControlDeltaP : thc.lblControlDeltaM)
                                     : (plus ? thc.lblControlAlphaP : thc.lblControlAlphaM);
      int32_t& mask = delta ? t.DeltaMoveMask : t.AlphaMoveMask;
      const auto slot = static_cast<size_t>(code);
      if (stop) {
        // A start still under way: its stop is told only if it went out.
        if (startsPending[slot] > 0) {
          stopLogOwed[slot] = Messages::Text(5293) + speedText + caption;
        } else {
          LogActionMessage(Messages::Text(5293) + speedText + caption);
        }
        mask = StopMask(mask, plus ? 0xE1 : 0xD1);
      }
      if (start && Param::Int(Param::Telescope_type) == 2) ++startsPending[slot];
      // The mask keeps the direction asked for; the driver gets the reversed one.
      const bool reverse = Param::Int(delta ? Param::Thc_reverse_del : Param::Thc_reverse_alp) == 1;
      const int16_t sent = reverse ? (delta ? (code == 2 ? 3 : 2) : (code == 4 ? 5 : 4)) : code;
      // A start the driver refused is not told as running; one it refuses
      // once the device answers no longer shows its button pressed.
      CallDriver(sent, args, false, [start, code, speed, speedText, caption, delta, plus, slot](bool taken, bool later) {
        if (!start) return;
        if (startsPending[slot] > 0) --startsPending[slot];
        const QString owed = startsPending[slot] == 0 ? std::exchange(stopLogOwed[slot], QString()) : QString();
        if (taken) {
          LogActionMessage(speedText + caption);
          int32_t& moveMask = delta ? TelescopeState().DeltaMoveMask : TelescopeState().AlphaMoveMask;
          moveMask |= speed | (plus ? 0x10 : 0x20);
          // Stopped while it went out: told stopped after it, and at rest.
          if (!owed.isEmpty()) {
            LogActionMessage(owed);
            moveMask = StopMask(moveMask, plus ? 0xE1 : 0xD1);
          }
        } else if (later) {
          StartNotCarriedOut(code);
        }
      });
      return;
    }
    case 10:
    case 11: {
      const QString& caption = code == 10 ? thc.lblFocusIntra : thc.lblFocusExtra;
      if (stop) {
        LogActionMessage(Messages::Text(5537) + caption + speedText);
        t.FocusMoveMask = StopMask(t.FocusMoveMask, code == 10 ? 0xE0 : 0xD0);
      }
      CallDriver(code, args, true);
      // Only what was sent is logged.
      if (start && lastCommandTaken) {
        LogActionMessage(Messages::Text(5536) + caption + speedText);
        t.FocusMoveMask |= speed | (code == 10 ? 0x10 : 0x20);
      }
      return;
    }
    case 12:
    case 13:
    case 801: CallDriver(code, args, false); return;
    case 301:
    case 302:
      // The window's work before the query (display, chart marker, swing).
      if (auto* view = WindowView()) code == 301 ? view->ShowAlpha() : view->ShowDelta();
      // A reply that comes once the tick is over is a sign of life at once.
      // Once the position is no longer asked for, a read given just before
      // (a Disconnect goes ahead of it) may end long after, refused, and
      // says nothing of the mount.
      CallDriver(code, {-1, -1}, false, [](bool, bool later) {
        if (later && Thc().tmrSystemGetPos.Enabled()) Thc().WatchContact();
      });
      return;
    case 304:
      if (auto* view = WindowView()) view->RefreshPosition();
      CentreOnTelescopeIfOwed();
      return;
    case 305:
      CallDriver(code, {-1, -1}, false, [](bool, bool) {
        if (auto* view = WindowView()) view->ShowFocusPosition();
      });
      return;
    case 701:
    case 702: CallDriver(code, args, true); return;
    case 1001:
      LogActionMessage(Messages::Text(5288));
      CallDriver(code, {-1, -1}, false);
      // The pier side is decided again at the next refresh.
      t.PierSideKnown = 0;
      return;
    case 1401:
      if (onOff != 1) LogActionMessage(Messages::Text(5436));
      // The driver that sent a goto starts its watch; a stop the mount did
      // not take leaves the goto running as far as the program knows.
      CallDriver(code, {onOff, -1}, false, [onOff](bool taken, bool) {
        if (!taken) return;
        if (onOff == 1) {
          LogActionMessage(Messages::Text(5435));
        } else {
          SlewEnded();
        }
      });
      return;
    default: return;  // 6, 7 and unknown codes do nothing
  }
}

}  // namespace

void LogDebugLine(const QString& text) {
  if (!Param::Txt(Param::Thc_debug_trace_file).isEmpty() && Param::Int(Param::Thc_debug_trace_in_file) == 1) {
    WriteTraceLine(text);
  }
  Thc().AddMessage(text);
}

void LogActionMessage(const QString& text) {
  if (!Param::Txt(Param::Thc_debug_trace_file).isEmpty() && Param::Int(Param::Thc_debug_trace_in_file) == 1) {
    WriteTraceLine(text);
  }
  if (Param::Int(Param::Thc_msg_gui) == 1) Thc().AddMessage(text);
}

bool MountMoving() {
  const auto& t = TelescopeState();
  return (t.AlphaMoveMask & 0x30) != 0 || (t.DeltaMoveMask & 0x30) != 0 || (t.FocusMoveMask & 0x30) != 0 ||
         t.SwingState == 3 || SlewRunning();
}

void ShowKeepingTheStop(const System::MessageBox& box, bool mayStillMove) {
  auto& thc = Thc();
  if (!thc.visible || !(mayStillMove || MountMoving())) {
    System::Show(box);
    return;
  }
  QString line = box.text;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  thc.AddMessage(line);
  WriteTraceLine(line);
  if (auto* view = WindowView()) view->Beep();
}

void WriteTraceLine(const QString& text) {
  auto& file = TraceFile();
  if (TelescopeState().TraceFileNumber < 0 || !file) return;
  QString line = text;
  if (Param::Int(Param::Thc_debug_trace_ticks) == 1) {
    const double seconds = static_cast<double>(Timing::NowMs() - TelescopeState().TraceStartTicks) / 1000.0;
    line = QLatin1Char('[') + QString::asprintf("%07.3f", seconds) + QStringLiteral("] ") + text;
  }
  const QByteArray bytes = platform::FileTextBytes(line) + "\r\n";
  file->write(bytes);
  file->flush();
}

void OpenTraceFile() {
  TelescopeState().TraceStartTicks = Timing::NowMs();
  // One file at a time: a reopening never leaves the first one open.
  CloseTraceFile();
  const QString path = Param::Txt(Param::Thc_debug_trace_file);
  if (path.isEmpty() || Param::Int(Param::Thc_debug_trace_in_file) != 1) return;
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    System::ShowTwoMessages(5297, 5300, 0);
    TelescopeState().TraceFileNumber = -1;
    return;
  }
  TraceFile() = std::move(file);
  TelescopeState().TraceFileNumber = 1;
}

void CloseTraceFile() {
  if (TraceFile()) TraceFile()->close();
  TraceFile().reset();
  TelescopeState().TraceFileNumber = -1;
}

void SaveLastPosition() {
  const auto& t = TelescopeState();
  auto join = [](std::initializer_list<int> v) {
    QStringList parts;
    for (int x : v) parts << QString::number(x);
    return parts.join(QLatin1Char(','));
  };
  Param::Txt(Param::Thc_alpha_pos) = join({t.HourAngleH, t.HourAngleM, t.HourAngleS});
  Param::Txt(Param::Thc_rightasc_pos) = join({t.RightAscensionH, t.RightAscensionM, t.RightAscensionS});
  Param::Txt(Param::Thc_delta_pos) = join({t.DeclinationNegative, t.DeclinationD, t.DeclinationM, t.DeclinationS});
}

void LoadLastPosition() {
  auto& t = TelescopeState();
  LoadGroup(Param::Txt(Param::Thc_alpha_pos), 3, {&t.HourAngleH, &t.HourAngleM, &t.HourAngleS});
  LoadGroup(Param::Txt(Param::Thc_rightasc_pos), 3, {&t.RightAscensionH, &t.RightAscensionM, &t.RightAscensionS});
  LoadGroup(Param::Txt(Param::Thc_delta_pos), 4,
            {&t.DeclinationNegative, &t.DeclinationD, &t.DeclinationM, &t.DeclinationS});
  t.FocusPosition = Param::Lng(Param::Thc_focus_value);
  t.LastShownPosition.fill(-100);
  t.RightAscensionRad = -1000;
  t.DeclinationRad = -1000;
  t.SwingState = -1;
  t.PierSideKnown = 0;
  t.PierSide = 0;
  t.MarkerCellX = -1000;
  t.MarkerCellY = -1000;
}

}  // namespace Telescope
