/*
 * Holds the one ModuleLayerSet, built empty on the first call.
 */
#include "chart/ModuleLayers.h"

namespace Draw {

ModuleLayerSet& ModuleLayers() {
  static ModuleLayerSet layers;
  return layers;
}

}  // namespace Draw
