/*
 * Carries a solved displacement increment into the state of the run and judges whether the
 * iteration has converged. UPDISP passes over the node codes, updates each equation found there
 * through update_equation, and then moves the nodes if asked. The order matters, because under
 * Wilson's method the equation update rewrites UI and the coordinates must follow the rewritten
 * values. IOPTDB selects the single or double vectors throughout, and only the selected set is
 * touched.
 */
#include "solver/core/procedure/update.h"

#include <cmath>
#include <vector>

#include "solver/core/runctl/trace.h"

namespace solver::procedure {

namespace {
template <class R>
void update_equation(R* UI, R* U, R* VELO, R* ACCE, R* UIOLD, std::int32_t e, std::int32_t NSYM, float DT,
                     const float* w, bool wilson) {
  const R du = UI[e - 1];
  if (NSYM == 2) {
    const R old = UIOLD[e - 1];
    const R dt = static_cast<R>(DT);
    U[e - 1] += du;
    // Central differences from two successive increments: du = 0.3, old = 0.1 and dt = 0.1 give a
    // velocity of 0.4 / 0.2 = 2 and an acceleration of 0.2 / 0.01 = 20.
    VELO[e - 1] = (du + old) / (R(2) * dt);
    ACCE[e - 1] = (du - old) / (dt * dt);
    // Stored last, since both rates above need the previous increment.
    UIOLD[e - 1] = du;
    return;
  }
  // Copied first because both new rates combine the old velocity and the old acceleration.
  const R v = VELO[e - 1], a = ACCE[e - 1];
  // With Wilson's theta the solution is the increment over the extended
  // step theta DT; words 7-9 turn it into the increment of the real step,
  // which U takes and which UI hands on to the element passes (their
  // stresses), the convergence test and the coordinate update.
  const R dur = wilson ? R(w[6]) * du + R(w[7]) * v + R(w[8]) * a : du;
  U[e - 1] += dur;
  UI[e - 1] = dur;
  // The rates take the solved du, not the converted dur, so UI cannot be reread here after the
  // line above.
  VELO[e - 1] = R(w[9]) * du + R(w[10]) * v + R(w[11]) * a;
  ACCE[e - 1] = R(w[12]) * du + R(w[13]) * v + R(w[14]) * a;
}
}  // namespace

bool wilson_step(const runctl::Gruv3D& s, std::int32_t NSYM) {
  const float* w = s.intcon.C.data();
  // Words 1, 0, 0 would turn du into itself, so the exact comparison just skips a conversion
  // without effect.
  return NSYM != 2 && s.run.IANAL != 1 && !(w[6] == 1.0f && w[7] == 0.0f && w[8] == 0.0f);
}

void UPDISP(runctl::Gruv3D& s, const UpdateVectors& v, std::int32_t NSYM, float DT, std::int32_t IUPCRD, float& VELMON) {
  const std::int32_t numnp = s.run.NUMNP, neq = s.run.NEQ;
  const bool db = s.run.IOPTDB != 0;
  const float* w = s.intcon.C.data();
  const bool wilson = wilson_step(s, NSYM);
  std::vector<std::int16_t> mark(static_cast<std::size_t>(std::max(neq, 0)), 0);
  for (int c = 1; c <= 12; ++c)
    for (int n = 1; n <= numnp; ++n) {
      const std::int32_t e = s.nodcod(n, c);
      // Codes below 1 stand for no equation. The mark keeps an equation shared by several nodes
      // from being added to U more than once.
      if (e < 1 || mark[static_cast<std::size_t>(e - 1)] != 0) continue;
      mark[static_cast<std::size_t>(e - 1)] = 1;
      if (db)
        update_equation<double>(v.UIDB, v.UDB, v.VELODB, v.ACCEDB, v.UIOLDDB, e, NSYM, DT, w, wilson);
      else
        update_equation<float>(v.UI, v.U, v.VELO, v.ACCE, v.UIOLD, e, NSYM, DT, w, wilson);
    }
  runctl::LOADBC& l = s.load;
  const auto mon = static_cast<std::int32_t>(l.ELH_EQN);
  // When the condition fails VELMON keeps the caller's value.
  if (l.IELHPS < 0 && mon > 0 && mon <= neq)
    VELMON = db ? static_cast<float>(v.VELODB[mon - 1]) : v.VELO[mon - 1];
  if (IUPCRD == 1 && numnp >= 1) {
    for (int n = 1; n <= numnp; ++n) {
      double d[3] = {0, 0, 0};
      for (int c = 1; c <= 3; ++c) {
        const std::int32_t e = s.nodcod(n, c);
        // A component without an equation keeps its 0, so the node does not move that way.
        if (e >= 1) d[c - 1] = db ? v.UIDB[e - 1] : v.UI[e - 1];
      }
      if (db) {
        double* xd = &s.NODDBL[static_cast<std::size_t>(s.ptr.XD - 1 + n - 1)];
        double* yd = &s.NODDBL[static_cast<std::size_t>(s.ptr.YD - 1 + n - 1)];
        double* zd = &s.NODDBL[static_cast<std::size_t>(s.ptr.ZD - 1 + n - 1)];
        *xd += d[0], *yd += d[1], *zd += d[2];
        // The single coordinates are rounded afresh from the double ones instead of being
        // incremented, so their rounding errors do not add up over the steps.
        s.x(n) = static_cast<float>(*xd), s.y(n) = static_cast<float>(*yd), s.z(n) = static_cast<float>(*zd);
      } else {
        s.x(n) += static_cast<float>(d[0]), s.y(n) += static_cast<float>(d[1]), s.z(n) += static_cast<float>(d[2]);
      }
    }
  }
}

void EDPLV(const float* S, float* D, const double* SDB, double* DDB, std::int32_t IOPTDB, std::int32_t N) {
  // Only the pair chosen by IOPTDB is read or written, so the other two pointers may be null.
  for (std::int32_t i = 0; i < N; ++i) {
    if (IOPTDB == 0)
      D[i] = S[i];
    else
      DDB[i] = SDB[i];
  }
}

void UI_AVG(float* A, const float* B, double* ADB, const double* BDB, std::int32_t IOPTDB, std::int32_t N) {
  for (std::int32_t i = 0; i < N; ++i) {
    if (IOPTDB == 0)
      A[i] = (A[i] + B[i]) * 0.5f;
    else
      ADB[i] = (ADB[i] + BDB[i]) * 0.5;
  }
}

// Compares the Euclidean norms of the increment and the total, summed in the precision of the run.
// For UI = (3, 4) and U = (300, 400) the ratio is 5 / 500 = 0.01, which passes a TOLER of 0.02.
std::int32_t CONVCK(runctl::TIMDBG& d, std::int32_t IOPTDB, std::int32_t NEQ, const float* UI, const double* UIDB,
                    const float* U, const double* UDB, std::int32_t ITER, std::int32_t ITMAX, float TOLER,
                    std::int32_t ICNVOP, double& ratio) {
  ratio = -1;
  if (ITMAX <= 1) return 0;
  // Under ICNVOP -1 the first two iterations are not tested; their ratio is
  // formed for the notice of a cycle that ends there (ITMAX 2).
  const bool tested = !(ICNVOP == -1 && ITER <= 2);
  const bool db = IOPTDB != 0;
  if (!db) {
    float su = 0, si = 0;
    for (std::int32_t i = 0; i < NEQ; ++i) su += U[i] * U[i], si += UI[i] * UI[i];
    // Guards the division below: with a vanishing U the answer is not converged and the ratio
    // stays -1.
    if (std::sqrt(su) <= 1.0E-20f) return 0;
    const float r = std::sqrt(si) / std::sqrt(su);
    // Set before the untested return so that the caller still gets the ratio.
    ratio = r;
    if (!tested) return 0;
    if (d.DBGCNV == 1 && d.DBGDET == 1) {
      d.LINE = runctl::trace_record(fio::iwrite("(' ITERATION NO. = ',I5,' RATIO (DU/U) = ',E12.5)", ITER, r));
      runctl::DEB_GL(d, 1);
      runctl::trace_put(d, 0, " UI(1) = ", UI[0], " U(1) = ", U[0]);
      runctl::DEB_GL(d, 1);
    }
    return r <= TOLER ? 1 : 0;
  }
  double su = 0, si = 0;
  for (std::int32_t i = 0; i < NEQ; ++i) su += UDB[i] * UDB[i], si += UIDB[i] * UIDB[i];
  if (std::sqrt(su) <= 1.0E-20) return 0;
  ratio = std::sqrt(si) / std::sqrt(su);
  if (!tested) return 0;
  if (d.DBGCNV == 1) {
    d.LINE = runctl::trace_record(fio::iwrite("(' ITERATION NO. = ',I5,' RATIO (DU/U) = ',E12.5)", ITER, ratio));
    runctl::DEB_GL(d, 1);
  }
  // Equality counts as converged, as in single precision.
  return ratio <= static_cast<double>(TOLER) ? 1 : 0;
}

}  // namespace solver::procedure
