/*
 * Carries the steps of one equilibrium iteration on the global system in the precision IOPTDB
 * selects. A re-formed matrix is cleared, assembled, given its dashpot diagonals, guarded against
 * empty diagonals and factorised in place; each pass then solves for the increment and checks the
 * updated motion. The order matters: a dashpot added after the guard would land on a diagonal
 * already set to 1, and one added after the factorisation would corrupt the factors.
 */
#include "solver/core/procedure/pass_steps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/active_column.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/core/procedure/run_checks.h"
#include "solver/core/procedure/update.h"
#include "solver/core/runctl/finite_checks.h"

namespace solver::procedure {

// With NAD 100 and NEQ 10 this gives 100, 200 or 10 words for NSYM 0, 1 or 2.
std::int64_t matrix_words(const GlobalSystem& g) { return g.NSYM == 0 ? g.NAD : g.NSYM == 1 ? 2 * g.NAD : g.NEQ; }

void zero_matrix(const GlobalSystem& g) {
  const std::int64_t n = matrix_words(g);
  // On the kernels' threads, one stretch each: the first zeroing is the
  // first touch of the storage's fresh pages.
  const int threads = n < (std::int64_t{1} << 18) ? 1 : solver::kernel_threads();
  // Neighbouring parts share their bound, so no word is missed or cleared twice: 10 words on 4
  // threads split at 0, 2, 5, 7 and 10.
  auto part = [&](int t) {
    const std::int64_t lo = n * t / threads, hi = n * (t + 1) / threads;
    if (g.IOPTDB != 0) std::fill(g.GKDB + lo, g.GKDB + hi, 0.0);
    else std::fill(g.GK + lo, g.GK + hi, 0.0f);
  };
  solver::parallel_run(threads, part);
}

namespace {

[[noreturn]] void refuse_underflow(int eq, double diagonal) {
  refuse(fio::iwrite("(' THE STIFFNESS OF EQUATION ',I8,' IS PAST THE RANGE',/,' OF REAL: ITS DIAGONAL IS ',ES12.5,/,"
                     "' (A MODULUS OR A SIZE SO SMALL THAT ITS PRODUCTS UNDERFLOW)')",
                     eq, diagonal));
}

}  // namespace

void guard_diagonals(const GlobalSystem& g, bool zero_load) {
  for (int i = 1; i <= g.NEQ; ++i) {
    const std::int64_t a = g.MAXA[static_cast<std::size_t>(i - 1)] - 1;
    // An exact 0 is no underflow: 0 is set to 1 below, 1.0E-35 ends the run, and 1.0E-20 is left
    // as it is.
    const bool underflow = g.IOPTDB != 0 ? g.GKDB[a] != 0.0 && std::fabs(g.GKDB[a]) <= 1.0E-30
                                         : g.GK[a] != 0.0f && std::fabs(g.GK[a]) <= 1.0E-30f;
    if (underflow) refuse_underflow(i, g.IOPTDB != 0 ? g.GKDB[a] : static_cast<double>(g.GK[a]));
    if (g.IOPTDB != 0) {
      // Only an exact 0 still gets here, and as a pivot it would be a division by zero.
      if (std::fabs(g.GKDB[a]) <= 1.0E-30) {
        g.GKDB[a] = 1.0;
        if (zero_load) g.RLVDB[i - 1] = 0.0;
      }
    } else if (std::fabs(g.GK[a]) <= 1.0E-30f) {
      g.GK[a] = 1.0f;
      if (zero_load) g.RLV[i - 1] = 0.0f;
    }
  }
}

void dashpot_diagonals(const GlobalSystem& g, const Dashpots& d, const runctl::INTCON& ic) {
  // Records on the same equation add up. The factor is the one dashpot_loads uses for its
  // right-hand side, and both must come from the same INTCON.
  for (std::size_t i = 0; i < d.EQ.size(); ++i) {
    const std::int32_t eq = d.EQ[i];
    if (eq < 1) continue;
    const std::int64_t a = g.MAXA[static_cast<std::size_t>(eq - 1)] - 1;
    const float c = d.C[i] * ic.C[3];
    if (g.IOPTDB != 0) g.GKDB[a] += c;
    else g.GK[a] += c;
  }
}

void dashpot_loads(const GlobalSystem& g, const Dashpots& d, const runctl::INTCON& ic, float DT, const MotionState& m,
                   bool reformed) {
  const bool db = g.IOPTDB != 0;
  for (std::size_t i = 0; i < d.EQ.size(); ++i) {
    const std::int32_t eq = d.EQ[i];
    if (eq < 1) continue;
    const float c = d.C[i];
    const std::size_t e = static_cast<std::size_t>(eq - 1);
    if (g.NSYM != 2) {
      // The dashpot force is C w4 (d - w5 V - w6 A). Its part in d is on the diagonal, and the
      // known part goes to the load with its sign turned.
      const float* w = ic.C.data();
      if (db) g.RLVDB[e] += c * w[3] * (w[4] * m.VDB[e] + w[5] * m.ADB[e]);
      else g.RLV[e] += c * w[3] * (w[4] * m.V[e] + w[5] * m.A[e]);
    } else {
      // DT must not be 0. C 4 and DT 0.5 give f = 4, so a previous increment of 0.1 takes 0.4 off
      // the load.
      const float f = c / (2.0f * DT);
      if (db) g.RLVDB[e] -= f * m.DDB[e];
      else g.RLV[e] -= f * m.D[e];
      // A matrix that was not re-formed still contains f, and adding it again would count the
      // dashpot twice.
      if (reformed) {
        if (db) g.GKDB[e] += f;
        else g.GK[e] += f;
      }
    }
  }
}

void factorise(const GlobalSystem& g) {
  // The factors replace the matrix words, so a second call without a re-formation would factorise
  // the factors.
  if (g.IOPTDB != 0) DBMATTRI(g.GKDB, g.MAXA, g.NEQ, g.NAD, g.NSYM);
  else MATTRI(g.GK, g.MAXA, g.NEQ, g.NAD, g.NSYM);
}

void solve_increment(const GlobalSystem& g, const Increment& v, bool average, float RELAXF, std::int32_t ITER,
                     std::int32_t NCL) {
  const bool db = g.IOPTDB != 0;
  // Has to come before the solution, which writes over the UI it saves.
  if (average) EDPLV(v.UI, v.UIPRV, v.UIDB, v.UIPRVDB, g.IOPTDB, g.NEQ);
  if (db) DBMATSOL(g.GKDB, g.RLVDB, v.UIDB, g.MAXA, g.NEQ, g.NAD, g.NSYM);
  else MATSOL(g.GK, g.RLV, v.UI, g.MAXA, g.NEQ, g.NAD, g.NSYM);
  // Relaxation precedes the averaging: with RELAXF 0.5 a solved 0.8 becomes 0.4, and a previous
  // 0.6 then gives a mean of 0.5.
  if (RELAXF != 1.0f && ITER >= 2) {
    for (int i = 0; i < g.NEQ; ++i) {
      if (db) v.UIDB[i] *= RELAXF;
      else v.UI[i] *= RELAXF;
    }
  }
  if (average) UI_AVG(v.UI, v.UIPRV, v.UIDB, v.UIPRVDB, g.IOPTDB, g.NEQ);
  // A solution that is not finite (a NaN or infinite load or matrix word)
  // would run on and print meaningless results: the run ends here.
  for (int i = 0; i < g.NEQ; ++i) {
    // Tested after relaxation and averaging, so the words checked are those the update will use.
    const bool finite = db ? std::isfinite(v.UIDB[i]) : std::isfinite(v.UI[i]);
    if (!finite)
      refuse(fio::iwrite("(' THE DISPLACEMENT SOLUTION IS NOT FINITE',/,' IN CYCLE ',I8,' ITERATION ',I5,"
                         "' EQUATION ',I8)",
                         NCL, ITER, i + 1));
  }
}

void check_finite_motion(const UpdateVectors& v, std::int32_t IOPTDB, std::int32_t NEQ, const CodeTable& codes,
                         std::int32_t NCL, std::int32_t ITER) {
  const bool db = IOPTDB != 0;
  const std::pair<const char*, std::pair<const float*, const double*>> words[] = {
      {"DISPLACEMENT", {v.U, v.UDB}}, {"VELOCITY", {v.VELO, v.VELODB}}, {"ACCELERATION", {v.ACCE, v.ACCEDB}}};
  // The first bad word ends the run, displacements before velocities before accelerations; a null
  // vector is passed over.
  for (const auto& [what, w] : words) {
    const long long k = db ? (w.second != nullptr ? runctl::first_non_finite(w.second, NEQ) : -1)
                           : (w.first != nullptr ? runctl::first_non_finite(w.first, NEQ) : -1);
    if (k < 0) continue;
    const auto eq = static_cast<std::int32_t>(k + 1);
    const runctl::NodeFreedom at = runctl::node_of_equation(codes.NODCOD, codes.NUMNP, codes.NCOL, eq);
    refuse(runctl::non_finite_motion(what, at.node, at.freedom, eq, runctl::in_cycle(NCL, ITER)));
  }
}

}  // namespace solver::procedure
