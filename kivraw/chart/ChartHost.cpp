/*
 * Keeps a borrowed pointer to the registered host and answers with a do-nothing object while that
 * is null.
 */
#include "chart/ChartHost.h"

namespace Global {
namespace {

ChartHost g_idleChartHost;
ChartHost* g_chartHost = nullptr;

}  // namespace

ChartHost* SetChartHost(ChartHost* host) {
  ChartHost* previous = g_chartHost;
  g_chartHost = host;
  return previous;
}

ChartHost& Host() { return g_chartHost ? *g_chartHost : g_idleChartHost; }

}  // namespace Global
