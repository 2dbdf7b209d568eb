/*
 * Builds a pass that computes one truss per call: it reads the record and old state, turns the
 * displacement increment into strain, stress and axial force, assembles the result and writes the
 * new state. The state travels from the old unit to the new one, so both exits write it, also for
 * a truss that carries nothing.
 */
#include "tests/support/px_spring_pass.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "runtime/fio/fio.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/runctl/records.h"

namespace gruv::testing {

using namespace solver::px;

ElementPasses::Pass px_spring_pass(SpringPassOptions options) {
  return [o = std::move(options)](GruvPX& s, ElementCall& c) {
    if (o.observe) o.observe(s, c);
    TRUSRC t{};
    read_record(c.record_unit, t);
    float state[50] = {};
    if (c.IPASS != 0) fio::uread(c.old_unit, fio::arr(state, 50));
    std::int32_t words[50];
    std::memcpy(words, state, sizeof state);
    // Words 1 and 2 are integers inside a float record, so they are set through a byte copy;
    // assigning them as floats would store other bits.
    words[0] = t.NELTR;
    words[1] = 1;
    std::memcpy(state, words, sizeof state);
    if (c.KACT == 1 || c.KACT == 3) {
      state[2] = state[3] = 0.0f;
      fio::uwrite(c.new_unit, fio::arr(static_cast<const float*>(state), 50));
      return;
    }
    const SolveSlices& z = *c.slices;
    const auto x = [&](int n) { return static_cast<double>(z.X[static_cast<std::size_t>(t.NODETR[n] - 1)]); };
    const auto y = [&](int n) { return static_cast<double>(z.Y[static_cast<std::size_t>(t.NODETR[n] - 1)]); };
    const double len = std::hypot(x(1) - x(0), y(1) - y(0));
    const double cs = (x(1) - x(0)) / len, sn = (y(1) - y(0)) / len;
    double du[4] = {};
    const bool fresh = c.KACT == 2 && s.iter.ITER == 1;
    // An equation number below 1 has no entry in DU, so that displacement stays zero.
    for (int k = 0; k < 4; ++k)
      if (t.LMTR[k] >= 1 && !fresh) du[k] = z.DU[static_cast<std::size_t>(t.LMTR[k] - 1)];
    const double stretch = (cs * (du[2] - du[0]) + sn * (du[3] - du[1])) / t.ALEN0;
    state[3] -= static_cast<float>(stretch);
    state[2] = t.E * state[3];
    const double N = -static_cast<double>(state[2]) * t.A;  // tension positive
    const double dir[4] = {-cs, -sn, cs, sn};
    // With a factor of 2 on a model of these springs alone, each iteration removes half of the
    // remaining out-of-balance force.
    const double k = o.matrix_factor * t.E * t.A / t.ALEN0;
    double S[16], F[4];
    for (int i = 0; i < 4; ++i) {
      F[i] = -N * dir[i];
      for (int j = 0; j < 4; ++j) S[j * 4 + i] = k * dir[i] * dir[j];
    }
    ASMBL(*c.band, z.RHS.data(), S, F, t.LMTR, 4, s.iter.IREF == 0 ? 1 : 3, 4, 4);
    fio::uwrite(c.new_unit, fio::arr(static_cast<const float*>(state), 50));
  };
}

}  // namespace gruv::testing
