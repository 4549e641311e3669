/*
 * Plays a telescope mount on the master side of a pseudo-terminal, so that a program can talk to
 * it as to a serial port. Pump reads what came in, cuts it at carriage returns and passes each
 * command to Handle, which records it and sends it to the LX200 or the native interpreter. Their
 * answers go through Reply, which applies the fault switches, and reach the line through Deliver,
 * at once or from a queue. Time is the mount's own: motions, slews and queued answers progress
 * only when Advance moves its clock, apart from short real waits for bytes on the line.
 */
#include "SimulatedMount.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace telescope_test {
namespace {

// Speeds of the rates, seconds of arc per second.
double RateSpeed(char rate) {
  switch (rate) {
    case 'G': return 15;
    case 'C': return 120;
    case 'M': return 900;
    default: return 3600;
  }
}

// Reads a fixed-width field of digits: Num("12:34:56", 3, 2) is 34. A field too short or holding
// another character gives -1, which no valid field can give, so callers test for >= 0 before they
// store anything.
int Num(const std::string& s, size_t pos, size_t count) {
  if (pos + count > s.size()) return -1;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

std::string Two(long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%02ld", v);
  return b;
}

}  // namespace

SimulatedMount::SimulatedMount(MountKind k) : kind(k) {
  setupReplies = {{"GC", "12/13/26#"},  {"GL", "21:05:09#"}, {"GS", "03:10:11#"}, {"Gt", "+48*50#"},
                  {"Gg", "357*37#"},    {"GG", "-01.0#"},    {"GZ", "180*30:15#"}, {"GA", "+45*10:20#"}};
  // The same angle written with a sign: 360° less 357°37' is 2°23'.
  if (kind == MountKind::AudeCom) setupReplies["Gg"] = "-002*23#";
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  path_ = ::ptsname(master_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // The mount keeps the program's side open too: Deliver polls it to learn when its bytes have
  // arrived.
  slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios tio{};
  // Raw mode matters: with echo on, the mount would read its own replies back as commands, and
  // with line buffering a reply without a newline would not become readable.
  if (slave_ >= 0 && ::tcgetattr(slave_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
  }
}

SimulatedMount::~SimulatedMount() { Disappear(); }

// Setting both descriptors to -1 makes a second call harmless, such as the destructor's, and turns
// Pump and Deliver into no-ops.
void SimulatedMount::Disappear() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

void SimulatedMount::Pump() {
  if (master_ < 0) return;
  char buffer[256];
  while (true) {
    // Wait for bytes known to be on their way; never for others.
    pollfd p{master_, POLLIN, 0};
    // Real milliseconds, and only while announced bytes are outstanding. When the wait runs out
    // the expectation is dropped, so that the next Pump does not wait for them again.
    const int ready = ::poll(&p, 1, expected_ > 0 ? 200 : 0);
    if (ready <= 0) {
      expected_ = 0;
      break;
    }
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    input_.append(buffer, static_cast<size_t>(n));
    // The count is unsigned: more bytes than announced must stop it at 0, not wrap it round.
    expected_ = expected_ > static_cast<size_t>(n) ? expected_ - static_cast<size_t>(n) : 0;
    if (expected_ == 0) {
      // Take what else is there at once, then stop.
      continue;
    }
  }
  // A command without its carriage return stays in input_ until a later Pump brings the rest.
  size_t cr;
  while ((cr = input_.find('\r')) != std::string::npos) {
    const std::string text = input_.substr(0, cr);
    input_.erase(0, cr + 1);
    if (!text.empty()) Handle(text);
  }
  // Moves no time, but completes what is already due, such as a slew of zero duration just
  // started.
  Advance(0);
}

void SimulatedMount::Advance(int64_t ms) {
  now_ += ms;
  const double seconds = static_cast<double>(ms) / 1000.0;
  // 15 seconds of arc make one second of right ascension: two seconds at rate C give 120 * 2 / 15
  // = 16. Declination stays in seconds of arc, held within 90 degrees (324000).
  if (ra.moving) raSeconds += ra.direction * RateSpeed(ra.rate) * seconds / 15.0;
  if (dec.moving) decArcsec = std::clamp(decArcsec + dec.direction * RateSpeed(dec.rate) * seconds, -324000.0, 324000.0);
  // The added day wraps a westward move through zero: -5 becomes 86395.
  raSeconds = std::fmod(raSeconds + 86400.0, 86400.0);
  // Until its end a slew leaves the position unchanged, then jumps to the target as it stands at
  // that moment.
  if (slewing && now_ >= slewEnd_) {
    slewing = false;
    raSeconds = targetRaSeconds;
    decArcsec = targetDecArcsec;
  }
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now_) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& p : due) Deliver(p.bytes);
}

int SimulatedMount::Count(const std::string& text) const {
  return static_cast<int>(std::count(received.begin(), received.end(), text));
}

std::vector<std::string> SimulatedMount::Since(size_t mark) const {
  // A mark beyond the end, as after the record was cleared, gives an empty list instead of an
  // invalid range.
  return std::vector<std::string>(received.begin() + static_cast<long>(std::min(mark, received.size())), received.end());
}

std::string SimulatedMount::RightAscensionReply() const {
  // The remainder follows the rounding, so 86399.7 reads as 0 hours, not 24. For example, 45296
  // gives 123456 in AudeCom's native form, 12:34.9# in the short one (tenths of a minute, 56 / 6)
  // and 12:34:56# in the long one.
  const long s = std::lround(raSeconds) % 86400;
  if (kind == MountKind::AudeCom && !lx200Mode) return Two(s / 3600) + Two(s / 60 % 60) + Two(s % 60);
  if (!longFormat) return Two(s / 3600) + ":" + Two(s / 60 % 60) + "." + std::to_string(s % 60 / 6) + "#";
  return Two(s / 3600) + ":" + Two(s / 60 % 60) + ":" + Two(s % 60) + "#";
}

std::string SimulatedMount::DeclinationReply() const {
  const long a = std::lround(std::fabs(decArcsec));
  // The sign is kept apart from the magnitude, or a declination between 0 and -1 degree would lose
  // it. -36930 gives -10*15:30# in the long form.
  const bool negative = decArcsec < 0;
  if (kind == MountKind::AudeCom && !lx200Mode) {
    return std::string(negative ? "-" : "") + Two(a / 3600) + Two(a / 60 % 60) + Two(a % 60);
  }
  const std::string sign = negative ? "-" : "+";
  if (!longFormat) return sign + Two(a / 3600) + "*" + Two(a / 60 % 60) + "#";
  return sign + Two(a / 3600) + "*" + Two(a / 60 % 60) + ":" + Two(a % 60) + "#";
}

void SimulatedMount::Handle(const std::string& text) {
  // Recorded before any switch is looked at, so commands left unanswered count too.
  received.push_back(text);
  if (text == "\x06") {
    Reply(ackReply);
    return;
  }
  const size_t colon = text.find(':');
  if (!text.empty() && (text[0] == '#' || text[0] == ':') && colon != std::string::npos && text.back() == '#') {
    // Strips the frame: both :GR# and #:GR# become GR. The first colon is the one that counts, as
    // coordinates contain others.
    HandleLx200(text.substr(colon + 1, text.size() - colon - 2));
    return;
  }
  HandleNative(text);
}

void SimulatedMount::HandleLx200(const std::string& c) {
  // The command is dropped before it has any effect: an unanswered MS starts no slew either.
  if (unanswered.count(c.substr(0, 2))) return;
  auto setAxis = [this](Axis& axis, bool moving, int direction) {
    axis.moving = moving;
    axis.direction = direction;
    // The rate is copied at the start of the move, so a later rate command leaves a moving axis at
    // its old speed.
    axis.rate = rate;
  };
  if (c == "GR") return Reply(RightAscensionReply(), true);
  if (c == "GD") return Reply(DeclinationReply(), true);
  if (c == "U") {
    longFormat = !longFormat;
    return;
  }
  if (c == "Lx") {
    lx200Mode = false;
    return;
  }
  if (c.size() == 2 && c[0] == 'R') {
    rate = c[1];
    return;
  }
  if (c == "Mn") return setAxis(dec, true, 1);
  if (c == "Ms") return setAxis(dec, true, -1);
  if (c == "Me") return setAxis(ra, true, 1);
  if (c == "Mw") {
    // Tracking is a move west at the guide rate.
    if (rate == 'G' && !ra.moving) tracking = true;
    return setAxis(ra, true, -1);
  }
  if (c == "Qn" || c == "Qs") {
    dec.moving = false;
    return;
  }
  if (c == "Qe" || c == "Qw") {
    ra.moving = false;
    if (c == "Qw") tracking = false;
    return;
  }
  if (c == "Q") {
    // A slew stopped here leaves the mount at its starting position, since only its end moves it.
    // Tracking is untouched.
    ra.moving = dec.moving = slewing = false;
    return;
  }
  if (c.rfind("Sr", 0) == 0 || c.rfind("Sd", 0) == 0) {
    const std::string v = c.substr(c.size() > 2 && c[2] == ' ' ? 3 : 2);
    if (c[1] == 'r') {
      const int h = Num(v, 0, 2), m = Num(v, 3, 2), s = Num(v, 6, 2);
      // One bad field leaves the old target whole. The separators themselves are not checked.
      if (h >= 0 && m >= 0 && s >= 0) targetRaSeconds = h * 3600 + m * 60 + s;
    } else if (!v.empty()) {
      const int d = Num(v, 1, 2), m = Num(v, 4, 2), s = Num(v, 7, 2);
      // The sign applies to the whole sum: -10*15:30 becomes -(36000 + 900 + 30) = -36930.
      if (d >= 0 && m >= 0 && s >= 0) targetDecArcsec = (v[0] == '-' ? -1 : 1) * (d * 3600 + m * 60 + s);
    }
    return Reply(refuseCoordinates ? "0" : "1");
  }
  if (c == "MS") {
    // Only '0' accepts the slew; another answer is sent back with the mount left where it is.
    if (slewAnswer == '0') {
      slewing = true;
      slewEnd_ = now_ + slewDurationMs;
    }
    return Reply(std::string(1, slewAnswer));
  }
  if (c == "CM") {
    raSeconds = targetRaSeconds;
    decArcsec = targetDecArcsec;
    return Reply("M31 EX GAL MAG 3.5 SZ178.0'#");
  }
  if (c == "F+" || c == "F-" || c == "FQ") {
    focusDirection = c == "F+" ? 1 : c == "F-" ? -1 : 0;
    return;
  }
  if (c == "FS" || c == "FF") return;
  // GR and GD were answered above, so they never reach this table. A query without an entry gets
  // no answer.
  if (c.size() == 2 && c[0] == 'G') {
    auto it = setupReplies.find(c);
    if (it != setupReplies.end()) Reply(it->second);
    return;
  }
  if (c.rfind("SC", 0) == 0) return Reply(refuseSetup ? "0" : "1Updating Planetary Data#                #");
  if (c.rfind("SL", 0) == 0 || c.rfind("St", 0) == 0 || c.rfind("Sg", 0) == 0 || c.rfind("SG", 0) == 0) {
    return Reply(refuseSetup ? "0" : "1");
  }
}

void SimulatedMount::HandleNative(const std::string& text) {
  // Needs a non-empty text, which Pump ensures by skipping empty ones.
  const char c = text[0];
  if (unanswered.count(std::string(1, c))) return;
  switch (c) {
    case 'z': lx200Mode = false; break;
    case 'x': lx200Mode = true; break;
    case 'P': tracking = true; break;
    case 'p': tracking = false; break;
    case 'A': Reply(RightAscensionReply(), true); break;
    case 'D': Reply(DeclinationReply(), true); break;
    case 'F': Reply(std::to_string(focus)); break;
    case 'f':
      focus = std::atoi(text.c_str() + 1);
      Reply(std::to_string(focus));
      break;
    case 'g':
      focus = 0;
      Reply("0");
      break;
    case 's': slewing = false; break;
    case 'a':
    case 'w': {
      // Six digits without separators follow the letter: a123456 sets 12h 34m 56s. The right
      // ascension must come before d or y, which act on both targets.
      const int h = Num(text, 1, 2), m = Num(text, 3, 2), s = Num(text, 5, 2);
      if (h >= 0 && m >= 0 && s >= 0) targetRaSeconds = h * 3600 + m * 60 + s;
      break;
    }
    case 'd':
    case 'y': {
      const int d = Num(text, 2, 2), m = Num(text, 4, 2), s = Num(text, 6, 2);
      if (d >= 0 && m >= 0 && s >= 0) targetDecArcsec = (text[1] == '-' ? -1 : 1) * (d * 3600 + m * 60 + s);
      if (c == 'd') {
        // The coordinates alone start the slew.
        slewing = true;
        slewEnd_ = now_ + slewDurationMs;
      } else {
        raSeconds = targetRaSeconds;
        decArcsec = targetDecArcsec;
      }
      break;
    }
    default: break;  // E, l, u, v: taken without an answer
  }
}

void SimulatedMount::Reply(std::string text, bool position) {
  if (silent) return;
  if (garbled && position) {
    for (char& ch : text) {
      // Digits become letters one for one, keeping the length and the end mark: 12:34.9# becomes
      // bc:de.j#.
      if (ch >= '0' && ch <= '9') ch = static_cast<char>('a' + (ch - '0'));
    }
  }
  if (kind == MountKind::Skysensor && okPrefix) text = "<ok>" + text;
  if (partialReplies && text.size() > 1) {
    const size_t half = text.size() / 2;
    // The second half waits on the mount's clock: of 12:34:56#, 12:3 goes first and 4:56# is due
    // 450 ms after it.
    pending_.push_back({now_ + replyDelayMs + 450, text.substr(half)});
    text = text.substr(0, half);
  }
  if (replyDelayMs > 0) {
    pending_.push_back({now_ + replyDelayMs, text});
    return;
  }
  Deliver(text);
}

void SimulatedMount::Deliver(const std::string& bytes) {
  // Advance still hands over queued replies after Disappear, so the closed line is caught here.
  if (master_ < 0 || bytes.empty()) return;
  if (::write(master_, bytes.data(), bytes.size()) < 0) return;
  // Until the bytes can be read on the program's side.
  pollfd p{slave_, POLLIN, 0};
  ::poll(&p, 1, 200);
}

}  // namespace telescope_test
