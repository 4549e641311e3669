// The main window as the options dialog's host.
#pragma once

namespace Modules {
// Registers the host.
void InstallOptions();
}  // namespace Modules
