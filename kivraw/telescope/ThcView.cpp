// The one place where the hand controller window's interface meets the
// seams of telescope control.
#include "telescope/ThcView.h"

#include <utility>
#include <vector>

#include "telescope/Ascom.h"
#include "telescope/Telescope.h"
#include "telescope/ThcPad.h"

namespace Telescope {
namespace {

HandControllerView* g_attached = nullptr;
HandControllerView* g_view = nullptr;

// With the window loaded the driver's tracking button and emergency stop are
// the pad's, which show on the window.
class WindowPad final : public Ascom::PadHost {
 public:
  void ApplyButtonStates() override { Telescope::ApplyButtonStates(); }
  void EmergencyStop() override { Telescope::EmergencyStop(); }
} g_windowPad;

}  // namespace

namespace {

std::vector<std::function<void()>>& AfterDisconnectList() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void AfterDisconnect(std::function<void()> then) {
  if (!Ascom::DisconnectPending()) return then();
  AfterDisconnectList().push_back(std::move(then));
}

void DisconnectCarriedOut() {
  ForgetCentringOnTelescope();
  if (Ascom::DisconnectPending()) return;
  const auto waiting = std::exchange(AfterDisconnectList(), {});
  for (const auto& then : waiting) then();
}

HandControllerView* WindowView() { return g_view; }

HandControllerView* ExchangeWindowView(HandControllerView* view) { return std::exchange(g_view, view); }

void AttachHandControllerView(HandControllerView& view) {
  g_attached = &view;
  g_view = &view;
  Ascom::SetPadHost(&g_windowPad);
}

void DetachHandControllerView(HandControllerView& view) {
  if (g_attached != &view) return;
  g_attached = nullptr;
  Ascom::SetPadHost(nullptr);
  g_view = nullptr;
}

}  // namespace Telescope
