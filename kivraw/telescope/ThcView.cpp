// The one place where the hand controller window's interface meets the
// seams of telescope control.
#include "telescope/ThcView.h"

#include <QAction>
#include <QWidget>
#include <utility>

#include "settings/CommonDialogs.h"
#include "telescope/Ascom.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/ThcPad.h"
#include "telescope/fmThcOptions.h"

namespace Telescope {
namespace {

HandControllerView* g_attached = nullptr;
HandControllerView* g_view = nullptr;

// The main window's menu item of the manual swing (not the hand controller's).
void SetManualSwingEnabled(bool on) {
  QWidget* main = CommonDialogs::MainWindowWidget();
  if (!main) return;
  if (auto* item = main->findChild<QAction*>(QStringLiteral("ManualSwingTelescopeMenuItem"))) item->setEnabled(on);
}

// With the window loaded the driver's tracking button and emergency stop are
// the pad's, which show on the window.
class WindowPad final : public Ascom::PadHost {
 public:
  void ApplyButtonStates() override { Telescope::ApplyButtonStates(); }
  void EmergencyStop() override { Telescope::EmergencyStop(); }
} g_windowPad;

}  // namespace

HandControllerView* WindowView() { return g_view; }

HandControllerView* ExchangeWindowView(HandControllerView* view) { return std::exchange(g_view, view); }

void AttachHandControllerView(HandControllerView& view) {
  g_attached = &view;
  HandControllerView* v = &view;

  g_view = v;

  Ascom::SetPadHost(&g_windowPad);

  auto& host = OptionsHost();
  host.connect = [v] { v->cmdConnectClick(); };
  host.disconnect = [v] { v->cmdDisconnectClick(); };
  host.connectionFailed = [v] { v->ConnectionLost(); };
  host.setAlphaFrameCaption = [v](const QString& caption) { v->SetAlphaFrameCaption(caption); };
  host.setTimeLabel = [v](const QString& text) { v->SetTimeLabel(text); };
  host.setCalibration = [v](int maxLength, const QString& h, const QString& m, const QString& s, bool fill) {
    v->SetCalibration(maxLength, h, m, s, fill);
  };
  host.setOnTop = [v](bool on) { v->SetOnTop(on); };
  host.setManualSwingEnabled = SetManualSwingEnabled;
  host.layoutForInterface = [v](int16_t type, bool native) { v->ApplyInterfaceLayout(type, native); };
  host.setBusyPointer = [v](bool busy) { v->SetBusyPointer(busy); };
}

void DetachHandControllerView(HandControllerView& view) {
  if (g_attached != &view) return;
  g_attached = nullptr;
  Ascom::SetPadHost(nullptr);
  ResetOptionsHost();
  g_view = nullptr;
}

}  // namespace Telescope
