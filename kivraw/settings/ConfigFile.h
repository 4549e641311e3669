#pragma once

#include <QString>

// Configuration files (.ccf): every setting that carries the configuration
// flag, one line each, ended by "$", with the background image list beside.
namespace System {

// Writes the configuration file at `path` (extension included); reports its
// own failures to the user.
void SaveConfigFile(const QString& path);

// Reads and applies the configuration file at `path`; reports its own
// failures. On success the main window's start-up has run again before it
// returns.
void LoadConfigFile(const QString& path);

}  // namespace System
