// A telescope mount on a pseudo-terminal for the serial driver's tests.
//
// The test opens the master side; the program opens the slave path like any
// serial device. The mount reads what the program writes (each text ended by
// one carriage return, LX200 texts as "#:XX#"), answers as an LX200, a
// Skysensor 2000 PC (replies after "<ok>") or an AudeCom (LX200 mode after
// "x", native mode otherwise), and keeps its state: each axis moving or not
// and at which rate, slewing, tracking, a position that moves with the
// mount's own clock. Faults are injected by the public switches.
//
// Everything runs on the test's thread: Pump() takes what the program wrote
// and answers it; Advance() moves the mount's clock. The program's writes are
// announced by ExpectBytes (see CountingLink), so that Pump waits for bytes
// on their way through the pseudo-terminal and never for bytes that will not
// come.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "telescope/SerialLink.h"

namespace telescope_test {

enum class MountKind { Lx200, Skysensor, AudeCom };

struct Axis {
  bool moving = false;
  int direction = 0;  // +1 north or east, -1 south or west
  char rate = 'S';    // G guide, C centre, M find, S slew
};

class SimulatedMount {
 public:
  explicit SimulatedMount(MountKind kind);
  ~SimulatedMount();
  SimulatedMount(const SimulatedMount&) = delete;
  SimulatedMount& operator=(const SimulatedMount&) = delete;

  bool Ready() const { return master_ >= 0; }
  const std::string& SlavePath() const { return path_; }

  // Takes the program's texts and answers them; delivers replies that are due.
  void Pump();
  // Moves the mount's clock on by `ms` (motion, slews, late replies).
  void Advance(int64_t ms);
  // The program wrote `n` bytes that are on their way to the master side.
  void ExpectBytes(size_t n) { expected_ += n; }

  // ---- state -----------------------------------------------------------------
  MountKind kind;
  bool longFormat = true;        // LX200 precision, toggled by "#:U#"
  bool lx200Mode = false;        // AudeCom: "x" enters it, "#:Lx#" leaves it
  char rate = 'S';               // the rate the next move takes
  Axis ra, dec;
  bool slewing = false;
  bool tracking = false;
  double raSeconds = 5 * 3600.0;  // right ascension, seconds of time
  double decArcsec = 20 * 3600.0; // declination, seconds of arc
  double targetRaSeconds = 0, targetDecArcsec = 0;
  int64_t slewDurationMs = 2000;
  int32_t focus = 0;
  int focusDirection = 0;  // the focuser: +1 "F+", -1 "F-", 0 at rest
  // Replies of the setup queries by command ("GC", "Gt", ...).
  std::map<std::string, std::string> setupReplies;
  // Every text received, in order, without its carriage return.
  std::vector<std::string> received;

  // ---- faults ----------------------------------------------------------------
  bool silent = false;            // answers nothing
  std::string ackReply = "P";      // the answer to the ACK: the alignment mode
  int64_t replyDelayMs = 0;       // replies arrive this late (mount clock)
  bool partialReplies = false;    // half of each reply now, the rest 450 ms later
  bool garbled = false;           // digits of position replies become letters
  bool refuseCoordinates = false; // "0" to the target coordinates
  char slewAnswer = '0';          // answer to "#:MS#"
  bool refuseSetup = false;       // "0" to every setup write
  std::set<std::string> unanswered;  // commands ("SC", "GR", "A") left without reply
  bool okPrefix = true;           // Skysensor: replies start with "<ok>"

  bool AnyMotion() const { return ra.moving || dec.moving || slewing || focusDirection != 0; }
  // The device goes away (a USB adapter pulled out): both sides of the line
  // close, and the program's reads and writes fail from now on.
  void Disappear();
  int Count(const std::string& text) const;
  // The texts received since the mark, and a mark for later.
  std::vector<std::string> Since(size_t mark) const;
  size_t Mark() const { return received.size(); }

  std::string RightAscensionReply() const;
  std::string DeclinationReply() const;

 private:
  void Handle(const std::string& text);
  void HandleLx200(const std::string& command);
  void HandleNative(const std::string& text);
  void Reply(std::string text, bool position = false);
  void Deliver(const std::string& bytes);

  int master_ = -1;
  int slave_ = -1;  // kept open so the line never hangs up between openings
  std::string path_;
  std::string input_;
  size_t expected_ = 0;
  int64_t now_ = 0;
  int64_t slewEnd_ = 0;
  struct Pending {
    int64_t due;
    std::string bytes;
  };
  std::vector<Pending> pending_;
};

// The program's serial link (platform::serial on the pseudo-terminal)
// announcing each write to the mount.
class CountingLink final : public Telescope::SerialLink {
 public:
  CountingLink(std::unique_ptr<Telescope::SerialLink> inner, SimulatedMount* mount)
      : inner_(std::move(inner)), mount_(mount) {}
  Telescope::SerialOpenResult Open(int index) override { return inner_->Open(index); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  int BytesWaiting() override { return inner_->BytesWaiting(); }
  QByteArray ReadAll() override { return inner_->ReadAll(); }
  void Write(const QByteArray& text) override {
    if (inner_->IsOpen() && mount_) mount_->ExpectBytes(static_cast<size_t>(text.size()));
    inner_->Write(text);
  }
  QString DeviceName() const override { return inner_->DeviceName(); }

 private:
  std::unique_ptr<Telescope::SerialLink> inner_;
  SimulatedMount* mount_;
};

}  // namespace telescope_test
