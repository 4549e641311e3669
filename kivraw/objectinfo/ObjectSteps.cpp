/*
 * Holds the single set of steps that other modules fill in.
 */
#include "objectinfo/ObjectSteps.h"

namespace Info {

// The function-local static is built on the first call, so a module may install its steps during
// start-up whatever the initialisation order. Callers share one object by reference; a member
// nobody assigned is an empty std::function and must be tested before it is called.
ObjectStepSet& ObjectSteps() {
  static ObjectStepSet steps;
  return steps;
}

}  // namespace Info
