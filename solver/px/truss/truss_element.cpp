/*
 * Turns one truss's displacements into its share of the equation system for a single pass.
 * Gathered displacements give an axial strain increment, the material law turns it into stress and
 * tangent in the truss's state, and residual and matrix follow in double precision. Four-freedom
 * trusses use closed forms; embedded or slipping ones go through the strain-displacement vector,
 * which reads the direction cosines stored just before. Strain and stress are positive in
 * compression, whereas the axial force N is positive in tension. The result is 0 for nothing to
 * assemble, 1 for residual and matrix, 3 for the residual alone.
 */
#include "solver/px/truss/truss_element.h"

#include <algorithm>
#include <cmath>

#include "solver/px/joint/joint_element.h"

namespace solver::px {

// B gives the tensile strain per unit displacement: slots 0-7 and 8-15 are x and y at end I, 16-31
// the same at end J, 32-35 the slips. An end without a host uses only the first slot of each group
// of eight. BS averages the axial slips of both ends.
void TRUSS_BMATRIX(const TRUSRC& t, double* B, double* BS) {
  std::fill(B, B + 36, 0.0);
  std::fill(BS, BS + 4, 0.0);
  const double c = t.DCTR[0], s = t.DCTR[1], L0 = t.ALEN0;
  if (t.NHSTI > 0) {
    for (int i = 0; i < 8; ++i) B[i] = -t.SFTRI[i] * c / L0, B[8 + i] = -t.SFTRI[i] * s / L0;
  } else {
    B[0] = -c / L0, B[8] = -s / L0;
  }
  if (t.NHSTJ > 0) {
    for (int j = 0; j < 8; ++j) B[16 + j] = t.SFTRJ[j] * c / L0, B[24 + j] = t.SFTRJ[j] * s / L0;
  } else {
    B[16] = c / L0, B[24] = s / L0;
  }
  if (t.KSLPTR != 0) {
    B[32] = -c / L0, B[33] = -s / L0, B[34] = c / L0, B[35] = s / L0;
    BS[0] = c / 2, BS[1] = s / 2, BS[2] = c / 2, BS[3] = s / 2;
  }
}

// B already holds 1 / L0, so the length cancels: N = 100 and c = 0.6 give 60 at end I. R is
// overwritten here, so self-weight must be added afterwards.
void TRUSS_RLV(const TRUSRC& t, const double* B, double N, const double* BS, double tau, double* R, int NUM) {
  for (int i = 0; i < NUM; ++i) R[i] = -static_cast<double>(t.ALEN0) * N * B[i];
  if (t.KSLPTR != 0)
    for (int j = 0; j < 4; ++j) R[32 + j] -= t.ABOND * tau * BS[j];
}

void TRUSS_STIF(const TRUSRC& t, const double* B, double g, const double* BS, double ks, double* K, int NUM) {
  EMMULT(B, TRUSS_LD, NUM, 1, B, 1, NUM, NUM, static_cast<double>(t.A) * t.ALEN0 * g, K);
  if (t.KSLPTR != 0)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) K[(32 + j) * TRUSS_LD + 32 + i] += t.ABOND * ks * BS[i] * BS[j];
}

void TRUSS_GRAVITY(const TRUSRC& t, double* R, int NUM, double fA, double gx, double gy) {
  const double w = fA * t.WL * t.ALEN0 * 0.5;
  const double fx = w * gx, fy = w * gy;
  double G[36] = {};
  const auto end = [&](std::int32_t host, const float* sf, int base) {
    if (host > 0) {
      for (int i = 0; i < 8; ++i) G[base + i] = sf[i] * fx, G[base + 8 + i] = sf[i] * fy;
    } else {
      G[base] = fx, G[base + 8] = fy;
    }
  };
  end(t.NHSTI, t.SFTRI, 0);
  end(t.NHSTJ, t.SFTRJ, 16);
  // The slip freedoms take the whole end force, not spread by host values.
  if (t.KSLPTR != 0) G[32] = fx, G[33] = fy, G[34] = fx, G[35] = fy;
  for (int i = 0; i < NUM; ++i) R[i] += G[i];
}

void VTCOPY(float* S, const double* R, int NUM) {
  for (int i = 0; i < NUM; ++i) S[i] = static_cast<float>(R[i]);
}

int truss_element(TRUSRC& t, TRUSST& s, const TrussRun& run, std::span<const float> U, std::span<const float> X,
                  std::span<const float> Y, TrussWork& w) {
  const int NUM = truss_freedoms(t);
  const bool removed = run.KACT == 1, later = run.ITER >= 2, ramp = run.NRELIT >= 2;
  if (t.NELTR <= 0 || run.KACT == 3 || (removed && later && !ramp)) return 0;
  s.NEL = t.NELTR;
  double* R = w.R;
  // Later iterations of a ramped removal skip the strain and the law, so the state stays as
  // iteration 1 left it.
  if (!(removed && later && ramp)) {
    // Gather; a truss added in this step starts without increment.
    double* D = w.D;
    std::fill(D, D + 36, 0.0);
    if (!(run.KACT == 2 && run.ITER == 1))
      for (int k = 0; k < NUM; ++k) {
        const std::int32_t eq = t.LMTR[k];
        // Equation numbers count from 1; a freedom without one keeps a zero displacement.
        if (eq >= 1) D[k] = U[static_cast<std::size_t>(eq - 1)];
      }
    const auto node = [](std::span<const float> v, std::int32_t n) { return static_cast<double>(v[static_cast<std::size_t>(n - 1)]); };
    const double dx = node(X, t.NODETR[1]) - node(X, t.NODETR[0]), dy = node(Y, t.NODETR[1]) - node(Y, t.NODETR[0]);
    const double Lcur = std::sqrt(dy * dy + dx * dx);
    if (Lcur == 0.0) throw TrussZeroLength(t.NELTR);
    const double c = dx / Lcur, sn = dy / Lcur;
    t.DCTR[0] = static_cast<float>(c), t.DCTR[1] = static_cast<float>(sn);
    double de = 0.0, ds = 0.0, Lref = t.ALEN0;
    if (NUM == 4) {
      if (run.KACT == 2 && run.ITER == 1) s.LREF = static_cast<float>(Lcur / (1.0 + t.EPSI));
      if (run.NMAGE >= 2) {
        Lref = s.LREF;
        // The lengths give the total strain, so the stored strain is subtracted to leave the
        // increment the law expects.
        de = (Lref - Lcur) / Lref - s.EPS;
      } else {
        de = -((D[2] - D[0]) * c + (D[3] - D[1]) * sn) / t.ALEN0;
      }
    } else {
      TRUSS_BMATRIX(t, w.B, w.BS);
      for (int k = 0; k < NUM; ++k) de -= w.B[k] * D[k];
      if (t.KSLPTR != 0) {
        for (int j = 0; j < 4; ++j) ds += w.BS[j] * D[32 + j];
        s.SLIP = static_cast<float>(s.SLIP + ds);
      }
    }
    // The thermal strain of the step before enters once, in the first
    // iteration; every later iteration starts from the strain it left.
    if (run.thermal && run.ITER == 1) de += run.epsT2;
    double Et = 0.0;
    MODLT(t, s, de, Et, run.fEprev, run.NMAGE);
    if (t.KSLPTR != 0) MODLT_SLIP(t, s, ds);
    const double sigu = s.SIG + (run.thermal ? Et * run.epsT1 : 0.0);
    const double N = -static_cast<double>(run.fA) * t.A * sigu;
    if (NUM == 4) {
      R[0] = N * c, R[1] = N * sn, R[2] = -N * c, R[3] = -N * sn;
    } else {
      TRUSS_RLV(t, w.B, N, w.BS, s.TAU, R, NUM);
    }
    // State 5 is the buckled strut: its stiffness uses the reference length and gets no geometric
    // term.
    const double Lk = s.ISTATE < 5 ? Lcur : Lref;
    // Et already contains fEprev, so dividing by it swaps in fE: fA 2, fE 0.5, fEprev 0.25 give 4.
    // A zero fEprev gives no axial stiffness instead of a division by zero.
    const double fK = run.fEprev != 0.0f ? static_cast<double>(run.fA) * run.fE / run.fEprev : 0.0;
    if (NUM == 4) {
      const double k = t.A * fK * Et / Lk;
      const double gn = run.NMAGE >= 2 && s.ISTATE < 5 ? N / Lcur : 0.0;
      const double a = c * c * k + gn, b = c * sn * k, d = sn * sn * k + gn;
      const double rows[4][4] = {{a, b, -a, -b}, {b, d, -b, -d}, {-a, -b, a, b}, {-b, -d, b, d}};
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) w.K[j * TRUSS_LD + i] = rows[i][j];
      const double weight = t.WL * 0.5 * run.fA * Lref;
      R[0] += weight * run.gx, R[2] += weight * run.gx;
      R[1] += weight * run.gy, R[3] += weight * run.gy;
    } else {
      TRUSS_STIF(t, w.B, fK * Et, w.BS, s.KS, w.K, NUM);
      TRUSS_GRAVITY(t, R, NUM, run.fA, run.gx, run.gy);
    }
  }
  if (!removed) return run.IREF == 0 ? 1 : 3;
  if (!ramp) return 0;
  // Released over NRELIT iterations from the residual of the first one.
  if (run.ITER == 1) VTCOPY(s.S, R, NUM);
  // The clamp keeps the force from reversing once ITER passes NRELIT.
  const double f = std::max(0.0, static_cast<double>(run.NRELIT - run.ITER) / run.NRELIT);
  for (int i = 0; i < NUM; ++i) R[i] = s.S[i] * f;
  return 3;
}

}  // namespace solver::px
