/*
 * Builds the single shared State on the first state() call.
 */
#include "checker/rgruv3d/state.h"

namespace checker3d {

State& state() {
  static State s;
  return s;
}

}  // namespace checker3d
