// Stand-ins until the module exists; its owner deletes this file.
#include "settings/ConfigFile.h"

namespace System {
void SaveConfigFile(const QString&) {}
void LoadConfigFile(const QString&) {}
}  // namespace System
