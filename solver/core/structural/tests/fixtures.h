// Small global systems and element records for the structural pass tests.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "solver/core/eqsolve/control_blocks.h"
#include "solver/core/structural/element_pass.h"

namespace stest {

// NEQ equations with full columns (every entry of the upper triangle has a
// slot), single precision.
struct Global {
  solver::RUNCTL rc;
  solver::EQNDAT eq;
  std::vector<float> A, R, REL, M, DU, V, AC;
  explicit Global(int neq, int nsym = 0) {
    rc.NEQ = neq, rc.NSYM = nsym, rc.IOPTDB = 0;
    eq.MAXA.resize(neq);
    std::int64_t m = 0;
    for (int j = 1; j <= neq; ++j) m += j, eq.MAXA[j - 1] = m;
    eq.NAD = m;
    A.assign(nsym == 2 ? neq : m * (nsym == 1 ? 2 : 1), 0.0f);
    R.assign(neq, 0.0f), REL.assign(neq, 0.0f), M.assign(neq, 0.0f);
    DU.assign(neq, 0.0f), V.assign(neq, 0.0f), AC.assign(neq, 0.0f);
  }
  // Entry (i, j) of the upper triangle (1-based); the diagonal for NSYM 2.
  float K(int i, int j) const {
    if (rc.NSYM == 2) return i == j ? A[i - 1] : 0.0f;
    if (i > j) std::swap(i, j);
    return A[eq.MAXA[j - 1] - 1 - (j - i)];
  }
};

// One element's pass arguments over a global system: record, two state
// slots of `nstat` words, coordinates by node number.
struct Pass {
  std::vector<std::int32_t> elrec;
  std::vector<float> elstat, X, Y, Z;
  solver::structural::ElementPassArgs a;
  solver::structural::StepValues sv;
  std::vector<float> edamp;

  template <class Rec>
  Pass(Global& g, const Rec& rec, int nstat, std::vector<float> x, std::vector<float> y, std::vector<float> z)
      : elrec(244, 0), elstat(2 * nstat, 0.0f), X(std::move(x)), Y(std::move(y)), Z(std::move(z)) {
    static_assert(sizeof(Rec) <= 244 * 4);
    std::memcpy(elrec.data(), &rec, sizeof rec);
    a.DU = g.DU.data(), a.GA = g.A.data(), a.GR = g.R.data(), a.V = g.V.data(), a.AC = g.AC.data();
    a.REL = g.REL.data();
    a.X = X.data(), a.Y = Y.data(), a.Z = Z.data();
    a.ELREC = elrec.data(), a.recl = 244, a.ELSTAT = elstat.data(), a.nstat = nstat, a.nslot = 1, a.k = 1;
    sv.rc = &g.rc, sv.eq = &g.eq;
  }
  void damping(int nel, float d) {
    edamp.assign(nel, 0.0f);
    edamp[nel - 1] = d;
    sv.EDAMP = edamp.data(), sv.nedamp = nel;
  }
  float* slot(int s) { return elstat.data() + (s - 10) * a.nstat; }
};

}  // namespace stest
