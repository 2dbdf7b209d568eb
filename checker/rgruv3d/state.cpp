#include "checker/rgruv3d/state.h"

#include <utility>

namespace checker3d {

State& state() {
  static State s = [] {
    State init;
    init.reset_pass();
    return init;
  }();
  return s;
}

void State::reset_pass() {
  // Keep the run state, rebuild everything else from its initialisers.
  State fresh;
  fresh.run_mode = run_mode;
  fresh.header_name = std::move(header_name);
  fresh.nsprpass = nsprpass;
  fresh.spring_length = spring_length;
  fresh.spring_flag = spring_flag;
  fresh.default_xy_written = default_xy_written;
  fresh.plot2d_flag = plot2d_flag;
  fresh.plotxy_flag = plotxy_flag;
  fresh.units = std::move(units);
  fresh.elkind.assign(TABLE_SIZE + 1, 1);
  fresh.elkf.assign(TABLE_SIZE + 1, 1);
  fresh.ifxn.assign(TABLE_SIZE + 1, 1);
  fresh.ifyn.assign(TABLE_SIZE + 1, 1);
  fresh.ifzn.assign(TABLE_SIZE + 1, 1);
  *this = std::move(fresh);
}

}  // namespace checker3d
