/*
 * Holds the one State, built on the first state() call.
 */
#include "checker/rgruvpx/state.h"

namespace checkerpx {

State& state() {
  static State s;
  return s;
}

}  // namespace checkerpx
