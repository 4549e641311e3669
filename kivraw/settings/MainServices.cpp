/*
 * Registration swaps one non-owning pointer; while it is null, a static base-class object answers
 * with its do-nothing defaults.
 */
#include "settings/MainServices.h"

namespace Global {
namespace {

MainServices g_idleServices;
MainServices* g_services = nullptr;

}  // namespace

MainServices* SetMainServices(MainServices* services) {
  MainServices* previous = g_services;
  g_services = services;
  return previous;
}

MainServices& MainWindowServices() { return g_services ? *g_services : g_idleServices; }

}  // namespace Global
