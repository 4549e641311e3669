// The main window as the options dialog's host.
#pragma once

namespace Modules {
// Registers the host and makes the options dialog receive the site list.
void InstallOptions();
}  // namespace Modules
