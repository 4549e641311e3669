/*
 * Holds the one shared TargetSet, whose entries start out empty.
 */
#include "settings/CommandLineTargets.h"

namespace CommandLine {

TargetSet& Targets() {
  static TargetSet targets;
  return targets;
}

}  // namespace CommandLine
