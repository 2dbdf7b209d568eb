/*
 * Holds the run's single State, built on the first state() call.
 */
#include "checker/rgruv2d/state.h"

namespace checker2d {

State& state() {
  static State s;
  return s;
}

}  // namespace checker2d
