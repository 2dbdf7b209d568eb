/*
 * Folds a solved increment into the run's state in one pass over the nodes' equation numbers, in
 * double or single precision by IOPTDB. UPDISP first updates the equation vectors, then copies one
 * velocity out, then moves the coordinates. The order matters because the later steps read the
 * vectors the first has just rewritten, UI included.
 */
#include "solver/plane/procedure/update.h"

#include <vector>

namespace solver::plane {

namespace {

template <class R>
void update_equation(R* UI, R* U, R* V, R* A, R* D, std::int32_t e, std::int32_t NSYM, float DT, const float* w,
                     bool wilson) {
  // Equation numbers count from 1, the arrays from 0.
  const std::size_t k = static_cast<std::size_t>(e - 1);
  const R du = UI[k];
  if (NSYM == 2) {
    const R dt = static_cast<R>(DT);
    // D still holds the previous increment here, so it is overwritten last. With du 0.3, D 0.1 and
    // dt 0.1, V is 0.4 / 0.2 = 2 and A is 0.2 / 0.01 = 20.
    V[k] = (du + D[k]) / (R(2) * dt);
    A[k] = (du - D[k]) / (dt * dt);
    U[k] += du;
    D[k] = du;
    return;
  }
  // Old values are kept because each formula below needs both, after V has been overwritten.
  const R v = V[k], a = A[k];
  // With Wilson's theta the solution is the increment over theta DT; words
  // 7-9 turn it into the real step's increment, which U takes and UI hands
  // on (element passes, convergence test, coordinate update).
  const R dur = wilson ? R(w[6]) * du + R(w[7]) * v + R(w[8]) * a : du;
  U[k] += dur;
  UI[k] = dur;
  // V and A take du as solved, not the converted dur.
  V[k] = R(w[9]) * du + R(w[10]) * v + R(w[11]) * a;
  A[k] = R(w[12]) * du + R(w[13]) * v + R(w[14]) * a;
}

}  // namespace

bool wilson_step(const Gruv2D& s, std::int32_t NSYM) {
  const float* w = s.intcon.C.data();
  // Words 1, 0, 0 would give dur = du, so no conversion is needed.
  return NSYM != 2 && s.run.IANAL == 3 && !(w[6] == 1.0f && w[7] == 0.0f && w[8] == 0.0f);
}

void UPDISP(Gruv2D& s, SolveSlices& z, const procedure::UpdateVectors& v, std::int32_t NSYM, float DT) {
  const std::int32_t numnp = s.run.NUMNP, neq = s.run.NEQ;
  const bool db = s.run.IOPTDB != 0;
  const float* w = s.intcon.C.data();
  const bool wilson = wilson_step(s, NSYM);
  std::vector<char> mark(static_cast<std::size_t>(std::max(neq, 0)), 0);
  for (int n = 1; n <= numnp; ++n)
    for (int c = 1; c <= 7; ++c) {
      const std::int32_t e = s.nodcod(n, c);
      // Numbers outside 1 to NEQ have no entry in the vectors.
      if (e < 1 || e > neq || mark[static_cast<std::size_t>(e - 1)] != 0) continue;
      mark[static_cast<std::size_t>(e - 1)] = 1;
      if (db) update_equation<double>(v.UIDB, v.UDB, v.VELODB, v.ACCEDB, v.UIOLDDB, e, NSYM, DT, w, wilson);
      else update_equation<float>(v.UI, v.U, v.VELO, v.ACCE, v.UIOLD, e, NSYM, DT, w, wilson);
    }
  LOADBC& l = s.load;
  const auto eqn = static_cast<std::int32_t>(l.ELH_EQN);
  if (l.IELHPS < 0 && eqn > 0 && eqn <= neq)
    l.HSPSTATE[2] = db ? static_cast<float>(v.VELODB[eqn - 1]) : v.VELO[eqn - 1];
  if (s.run.IUPDG != 1 || numnp < 1) return;
  for (int n = 1; n <= numnp; ++n) {
    double dx = 0, dy = 0;
    const std::int32_t ex = s.nodcod(n, 1), ey = s.nodcod(n, 2);
    if (ex >= 1) dx = db ? v.UIDB[ex - 1] : v.UI[ex - 1];
    if (ey >= 1) dy = db ? v.UIDB[ey - 1] : v.UI[ey - 1];
    // A node of a skewed side moves along the side by its x increment (the
    // first row that names it).
    for (int row = 1; row <= s.run.NSIDE; ++row) {
      const std::int32_t* r = &z.SKEW_INT[static_cast<std::size_t>(8 * (row - 1))];
      if (r[5] != n && r[6] != n && r[7] != n) continue;
      const float* dir = &z.SKEW_REAL[static_cast<std::size_t>(2 * (row - 1))];
      // dy is formed before dx is scaled: dx 0.5 along (0.6, 0.8) gives dy 0.4, then dx 0.3.
      dy = dx * static_cast<double>(dir[1]);
      dx = dx * static_cast<double>(dir[0]);
      break;
    }
    if (db) {
      s.xd(n) += dx, s.yd(n) += dy;
      // The single-precision copy is rounded from the double sum, so its rounding does not build
      // up over cycles.
      s.x(n) = static_cast<float>(s.xd(n)), s.y(n) = static_cast<float>(s.yd(n));
    } else {
      s.x(n) += static_cast<float>(dx), s.y(n) += static_cast<float>(dy);
    }
  }
}

}  // namespace solver::plane
