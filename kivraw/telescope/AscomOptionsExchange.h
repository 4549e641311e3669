// The ASCOM options as the telescope interface options open them: the hand
// controller's Disconnect waited for in the telescope's sequence, the
// options' own connection to the mount made, the options shown, and that
// connection let go of, each in its turn and off the event loop's thread,
// so that the window that opened them answers meanwhile.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

namespace Telescope {

class AscomOptionsExchange : public QObject {
 public:
  struct Hooks {
    // The exchange begins (true) or has ended (false): the opener's
    // controls that would start a second one, or leave before it ends.
    std::function<void(bool underWay)> underWay;
    // The exchange has ended and let go of the mount; `close` when a close
    // asked for meanwhile waited for that.
    std::function<void(bool close)> ended;
  };
  // Owned by `opener`, which the ASCOM options and the boxes are shown over.
  AscomOptionsExchange(QWidget* opener, Hooks hooks);

  // Starts the exchange once the user's questions have been answered (the
  // Disconnect asked for, the interface switched).
  void Begin();
  // From Begin until the ASCOM options have closed and let go of the mount.
  bool UnderWay() const { return underWay_; }
  // A close of the opener during the exchange: true when it may close now
  // (the exchange ended, nothing of it left to send), false when the
  // exchange ends once its own connection has been let go of, and then
  // tells `ended` with close true.
  bool EndForClose();

 private:
  enum class Step { None, AwaitingDisconnect, Connecting, Shown, Releasing };
  void SetUnderWay(bool on);
  void Open();
  void End();
  QWidget* opener_;
  Hooks hooks_;
  bool underWay_ = false;
  Step step_ = Step::None;
  // Counts the exchanges, so that a step still waiting for an exchange the
  // user has ended does nothing when its turn comes.
  uint32_t exchange_ = 0;
  bool closeAfter_ = false;
};

}  // namespace Telescope
