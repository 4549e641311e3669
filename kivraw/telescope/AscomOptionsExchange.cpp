#include "telescope/AscomOptionsExchange.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>

#include "settings/SettingTables.h"
#include "settings/System.h"
#include "telescope/Ascom.h"
#include "telescope/OffTheEventLoop.h"
#include "telescope/ThcView.h"
#include "telescope/fmThcOptions.h"

namespace Telescope {
namespace {

bool WriteOptionsConnected(Ascom::Device device, bool on) {
  try {
    device.PutBool(QStringLiteral("connected"), QStringLiteral("Connected"), on);
    return true;
  } catch (const platform::ascom::AlpacaError&) {
    return false;
  }
}

}  // namespace

AscomOptionsExchange::AscomOptionsExchange(QWidget* opener, Hooks hooks)
    : QObject(opener), opener_(opener), hooks_(std::move(hooks)) {}

void AscomOptionsExchange::SetUnderWay(bool on) {
  underWay_ = on;
  if (!on) {
    step_ = Step::None;
    closeAfter_ = false;
  }
  if (hooks_.underWay) hooks_.underWay(on);
}

bool AscomOptionsExchange::EndForClose() {
  if (!underWay_) return true;
  if (step_ == Step::None || step_ == Step::AwaitingDisconnect) {
    // Nothing of the exchange has gone out yet: it ends here, and its turn
    // after the Disconnect finds it ended.
    ++exchange_;
    SetUnderWay(false);
    return true;
  }
  // The options' own Connected=True is on its way or holds the mount. The
  // opener stays, and with it the modality that keeps the hand controller's
  // Connect waiting, until that connection has been let go of: its
  // Connected=False must never reach a connection the user makes next.
  closeAfter_ = true;
  return false;
}

void AscomOptionsExchange::Begin() {
  if (underWay_) return;
  SetUnderWay(true);
  // The hand controller's Disconnect waits its turn in the telescope's
  // sequence: the options' own connection must not reach the mount before
  // its Connected=False does. Each of its requests has its time-out.
  step_ = Step::AwaitingDisconnect;
  AfterDisconnect([exchange = QPointer<AscomOptionsExchange>(this), count = exchange_] {
    if (exchange && exchange->exchange_ == count) exchange->Open();
  });
}

void AscomOptionsExchange::Open() {
  auto& state = Ascom::State();
  state.AscomOptionsTelescope.reset();
  const auto id = platform::ascom::ParseDeviceId(Param::Txt(Param::Ascom_scope_driver_id));
  if (!id) {
    step_ = Step::Shown;
    System::ShowMessage(5731, 0);
    OptionsHost().ShowAscomOptions(opener_);
    End();
    return;
  }
  const Ascom::Device device(*id, QStringLiteral("telescope"));
  step_ = Step::Connecting;
  OffTheEventLoop<bool>(this, [device] { return WriteOptionsConnected(device, true); }, [this, device](bool connected) {
    Ascom::State().AscomOptionsTelescope = std::make_unique<Ascom::Device>(device);
    // Closed meanwhile: what the connection took is let go of at once.
    if (!closeAfter_) {
      step_ = Step::Shown;
      if (!connected) System::ShowMessage(5731, 0);
      OptionsHost().ShowAscomOptions(opener_);
    }
    End();
  });
}

void AscomOptionsExchange::End() {
  const auto ended = [this] {
    const bool close = closeAfter_;
    SetUnderWay(false);
    if (hooks_.ended) hooks_.ended(close);
  };
  auto& state = Ascom::State();
  if (!state.AscomOptionsTelescope) {
    ended();
    return;
  }
  // Whatever the disconnection does, the object goes.
  const Ascom::Device device = *state.AscomOptionsTelescope;
  state.AscomOptionsTelescope.reset();
  step_ = Step::Releasing;
  OffTheEventLoop<bool>(this, [device] { return WriteOptionsConnected(device, false); }, [ended](bool) { ended(); });
}

}  // namespace Telescope
