#include "chart/ChartHost.h"

namespace Global {
namespace {

ChartHost g_idleHost;
ChartHost* g_host = nullptr;

}  // namespace

ChartHost* SetChartHost(ChartHost* host) {
  ChartHost* previous = g_host;
  g_host = host;
  return previous;
}

ChartHost& Host() { return g_host ? *g_host : g_idleHost; }

}  // namespace Global
