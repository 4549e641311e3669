/*
 * Keeps a non-owned pointer to the registered host and falls back to a static idle one when null.
 */
#include "settings/SettingsHost.h"

namespace Global {
namespace {

SettingsHost g_idleHost;
SettingsHost* g_host = nullptr;

}  // namespace

SettingsHost* SetSettingsHost(SettingsHost* host) {
  SettingsHost* previous = g_host;
  g_host = host;
  return previous;
}

SettingsHost& Settings() { return g_host ? *g_host : g_idleHost; }

}  // namespace Global
