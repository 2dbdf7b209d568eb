// State parameter, elastic moduli and matrix, yield function and normal, the
// elastic-plastic tangent, the elastic integrator and the yield-surface
// intersection.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "solver/core/sand/sand_forms.h"
#include "solver/core/sand/sand_model.h"

namespace solver::sand {

using namespace form;

namespace {

// Computes the elastic and yield-surface quantities of the sand model, written once as templates
// over the form traits and exposed as SAND_ and SA2D_ routines that pick Solid or Plane. An
// elastic step goes from the start stress to K and G, then to the 6 x 6 matrix, then to a linear
// stress increment; the intersection search walks along such an increment and tests the yield
// function at trial points. State is shared through SandWork: the moduli read e2p, zcum and Mb and
// write Mcur, so Mb must be set before the full modulus formula runs.
template <class F>
void ksi(const SandWork& w, float DR, float P, float PMIN, float& KSI) {
  const SandMaterial& m = w.mat;
  KSI = m.RCS / (m.QCS - std::log(100.0f * std::max(PMIN, P) / m.PA_SAND)) - DR;
}

// Fsed = Fsed_min + p' (1 - Fsed_min) / (20 (p_sed0 zcum / (zcum + zmax)
// max(0, 1 - Mcur / Md)^(1/4) + 1e-10)), at p' = pc.
float sedimentation_factor(const SandWork& w, float pc) {
  const SandMaterial& m = w.mat;
  const float zf = w.s.zcum / (w.s.zcum + m.ZMAX);
  // At or beyond the dilatancy surface (Mcur >= Md) this is 0, and so is zf at zcum = 0. The 1e-10
  // then keeps the quotient finite but huge, which the caller caps at 1, so G is not reduced.
  const float mf = std::pow(std::max(0.0f, 1.0f - w.s.Mcur / w.s.Md), 0.25f);
  return m.FSEDMIN + pc * (1.0f - m.FSEDMIN) / (20.0f * (m.PSED0 * zf * mf + 1.0e-10f));
}

// Picks G in three ways: constant while e2p is 0 whatever MODE says, pressure-dependent for MODE
// 0, and otherwise also reduced by stress ratio and fabric. K then follows from G and NU. The
// pressure is floored at w.s.Pmin.
template <class F>
void moduli(SandWork& w, int32_t MODE, const float* SIG, float& K, float& G) {
  SandMaterial& m = w.mat;
  const float p = F::mean(SIG);
  const float pc = std::max(w.s.Pmin, p);
  if (w.s.e2p == 0.0f) {
    G = m.G0 * m.PA_SAND;
  } else if (MODE == 0) {
    G = m.G0 * m.PA_SAND * std::sqrt(pc / m.PA_SAND);
  } else {
    float d[6];
    for (int i = 0; i < F::NS; ++i) d[i] = i < F::NN ? SIG[i] - p : SIG[i];
    // Stored in the working state, not a local, because sedimentation_factor reads it below.
    w.s.Mcur = std::sqrt(F::MCUR2 * F::dot(d, d)) / pc;
    const float q = w.s.Mcur / w.s.Mb;
    // C falls from 1 to 0.5 as the stress nears the bounding surface: Mcur / Mb = 0.5 gives 1 -
    // 0.5 * 0.0625 = 0.969, and ratios of 1 or more give 0.5.
    const float C = 1.0f - 0.5f * std::min(q * q * q * q, 1.0f);
    const float zr = w.s.zcum / m.ZMAX;
    G = m.G0 * m.PA_SAND * std::sqrt(pc / m.PA_SAND) * C * (1.0f + zr) / (1.0f + m.CGD * zr);
    // The plane form's sedimentation factor, with its switch (word 58) at 1.
    if constexpr (std::is_same_v<F, Plane>)
      if (m.SEDSW == 1.0f) G *= std::min(1.0f, sedimentation_factor(w, pc));
  }
  // NU = 0.5 would make the divisor of K zero. The cap is written into w.mat, so later steps with
  // this working area see it too.
  if (m.NU >= 0.5f) m.NU = 0.4999f;
  K = G * TWO_THIRDS * (1.0f + m.NU) / (1.0f - 2.0f * m.NU);
}

// Isotropic matrix; shear diagonals are G, not 2G, because strain vectors carry engineering shear.
// Words outside the form's components stay 0.
template <class F>
void stiffness(float K, float G, float* D) {
  SAND_ZERO(D, 36);
  for (int j = 0; j < F::NN; ++j)
    for (int i = 0; i < F::NN; ++i) D[j * 6 + i] = i == j ? K + FOUR_THIRDS * G : K - TWO_THIRDS * G;
  for (int i = F::NN; i < F::NS; ++i) D[i * 6 + i] = G;
}

// Negative inside the yield surface, zero on it, positive outside. The mean stress enters without
// a floor.
template <class F>
void getf(const float* SIG, const float* ALPHA, float& FV, float M) {
  float r[6];
  residual<F>(SIG, ALPHA, r);
  FV = norm<F>(r) - F::C * M * F::mean(SIG);
}

template <class F>
void normal(const float* SIG, const float* ALPHA, float* NRM, int32_t NS) {
  const float p = F::mean(SIG);
  // With almost no mean stress the residual gives no usable direction, so a fixed one along the
  // last shear component is returned.
  if (p < SMALL) {
    for (int i = 0; i < F::NS; ++i) NRM[i] = 0.0f;
    NRM[F::LAST] = 1.0f;
    return;
  }
  residual<F>(SIG, ALPHA, NRM);
  float s = 0.0f;
  for (int i = 0; i < F::NN; ++i) s += NRM[i] * NRM[i];
  // Shear counts twice because a symmetric tensor holds each shear term twice. A plane residual
  // (1, -1, 1) gives 1 + 1 + 2 = 4, so L = 2 and the normal is (0.5, -0.5, 0.5).
  for (int i = F::NN; i < NS; ++i) s += 2.0f * NRM[i] * NRM[i];
  float L = std::sqrt(s);
  // A stress on the axis of ALPHA has no residual; dividing by 1 then leaves a near-zero vector
  // instead of NaN.
  if (L < SMALL) L = 1.0f;
  for (int k = 0; k < NS; ++k) NRM[k] /= L;
}

template <class F>
void tangent(const float* SIG, const float* DEL, const float* R, const float* NRM, float KP, float* DEP,
             float PMIN, int32_t NS) {
  const float p = std::max(PMIN, F::mean(SIG));
  float r[6], A[6], B[6], C[6];
  ratio<F>(SIG, p, r);
  matvec(DEL, R, A, NS);
  // The yield surface opens with pressure, so its gradient has a volumetric part: r:n spread
  // evenly over the normal components.
  const float c = F::dot(r, NRM) / F::TANG_DIV;
  for (int i = 0; i < F::NS; ++i) B[i] = i < F::NN ? NRM[i] - c : 2.0f * NRM[i];
  matvec(DEL, B, C, NS);
  const float H = KP + F::dot(C, R);
  std::copy(DEL, DEL + 36, DEP);
  // Without a clearly positive H the division is skipped and DEP stays the elastic matrix copied
  // above.
  if (H >= SMALL)
    for (int i = 0; i < NS; ++i)
      for (int j = 0; j < NS; ++j) DEP[i * 6 + j] = DEL[i * 6 + j] - A[j] * C[i] / H;
}

template <class F>
void elastic_integrator(SandWork& w, const float* S0, const float* E0T, const float* EE0, const float* E1,
                        float* EE1, float* S1, float* A1, float& VR, float& G, float& K, float* DEL, float* DEP,
                        float E0, float PTHR, int32_t NS) {
  float de[6] = {};
  for (int i = 0; i < NS; ++i) de[i] = E1[i] - E0T[i];
  // Uses the total end strain against the initial void ratio, not the increment. Compression is
  // positive: E0 = 0.7 with a volume strain of 0.01 gives 0.7 - 1.7 * 0.01 = 0.683.
  VR = E0 - (1.0f + E0) * F::trace(E1);
  for (int i = 0; i < NS; ++i) EE1[i] = EE0[i] + de[i];
  // MODE 0 at the start stress: Mb is not needed and Mcur is left alone, and the whole increment
  // uses one constant stiffness.
  GETELASTICMODULI(F{}, w, 0, S0, K, G, NS);
  GETSTIFFNESS(F{}, K, G, DEL);
  for (int j = 0; j < NS; ++j)
    for (int i = 0; i < NS; ++i) DEP[j * 6 + i] = DEL[j * 6 + i];
  float ds[6];
  matvec(DEL, de, ds, NS);
  for (int i = 0; i < NS; ++i) S1[i] = S0[i] + ds[i];
  const float p = F::mean(S1);
  // Centres the back ratio on the new stress, which makes the yield residual zero there. At or
  // below PTHR the division is avoided and A1 keeps what the caller passed.
  if (p > PTHR) ratio<F>(S1, p, A1);
}

// Bisects for the fraction A of the elastic stress increment at which the path meets the yield
// surface. The caller must bracket it, inside at ALOW and outside at AHIGH; both bounds are
// narrowed in place. From 0 and 1 with the crossing at 0.3, the trials run 0.5, 0.25, 0.375 and so
// on, for at most ten passes.
template <class F>
void intersection(const float* S0, const float* E0T, const float* E1, const float* ALPHA, float& ALOW,
                  float& AHIGH, float& A, float TOL, float PMIN, float M, const float* DEL, int32_t NS) {
  float de[6] = {}, s[6] = {}, ds[6] = {};
  for (int i = 0; i < NS; ++i) de[i] = E1[i] - E0T[i];
  matvec(DEL, de, ds, NS);
  for (int pass = 0; pass < 10; ++pass) {
    A = (ALOW + AHIGH) * 0.5f;
    for (int i = 0; i < NS; ++i) s[i] = S0[i] + A * ds[i];
    float f;
    GETF(F{}, s, ALPHA, f, PMIN, M, NS);
    if (std::fabs(f) < TOL) break;
    if (f < 0.0f)
      ALOW = A;
    else
      AHIGH = A;
  }
  if (A > 1.0f) A = 1.0f;
  if (A < 1.0e-10f) A = 0.0f;
}

}  // namespace

// The form-tagged forwarders in sand_forms.h expand to these names, so a routine used over both
// forms needs its SAND_ and SA2D_ versions with matching arguments.
void SAND_GETKSI(const SandWork& w, float DR, float P, float PMIN, float& KSI) { ksi<Solid>(w, DR, P, PMIN, KSI); }
void SA2D_GETKSI(const SandWork& w, float DR, float P, float PMIN, float& KSI) { ksi<Plane>(w, DR, P, PMIN, KSI); }

void SAND_GETELASTICMODULI(SandWork& w, int32_t MODE, const float* SIG, float& K, float& G, int32_t) {
  moduli<Solid>(w, MODE, SIG, K, G);
}
void SA2D_GETELASTICMODULI(SandWork& w, int32_t MODE, const float* SIG, float& K, float& G, int32_t) {
  moduli<Plane>(w, MODE, SIG, K, G);
}

void SAND_GETSTIFFNESS(float K, float G, float* D) { stiffness<Solid>(K, G, D); }
void SA2D_GETSTIFFNESS(float K, float G, float* D) { stiffness<Plane>(K, G, D); }

void SAND_GETF(const float* SIG, const float* ALPHA, float& F, float, float M, int32_t) {
  getf<Solid>(SIG, ALPHA, F, M);
}
void SA2D_GETF(const float* SIG, const float* ALPHA, float& F, float, float M, int32_t) {
  getf<Plane>(SIG, ALPHA, F, M);
}

// NS is passed through to the loops here and must agree with the form: 6 for SAND_, 3 for SA2D_.
void SAND_GETNORMALTOYIELD(const float* SIG, const float* ALPHA, float* NRM, int32_t NS) {
  normal<Solid>(SIG, ALPHA, NRM, NS);
}
void SA2D_GETNORMALTOYIELD(const float* SIG, const float* ALPHA, float* NRM, int32_t NS) {
  normal<Plane>(SIG, ALPHA, NRM, NS);
}

void SAND_GETELASTOPLASTICTANGENT(const float* SIG, const float* DEL, const float* R, const float* NRM, float KP,
                                  float* DEP, float PMIN, int32_t NS) {
  tangent<Solid>(SIG, DEL, R, NRM, KP, DEP, PMIN, NS);
}
void SA2D_GETELASTOPLASTICTANGENT(const float* SIG, const float* DEL, const float* R, const float* NRM, float KP,
                                  float* DEP, float PMIN, int32_t NS) {
  tangent<Plane>(SIG, DEL, R, NRM, KP, DEP, PMIN, NS);
}

void SAND_ELASTIC_INTEGRATOR(SandWork& w, const float* S0, const float* E0T, const float* EE0, const float* E1,
                             float* EE1, float* S1, float* A1, float& VR, float& G, float& K, float* DEL,
                             float* DEP, float E0, float PTHR, int32_t NS) {
  elastic_integrator<Solid>(w, S0, E0T, EE0, E1, EE1, S1, A1, VR, G, K, DEL, DEP, E0, PTHR, NS);
}
void SA2D_ELASTIC_INTEGRATOR(SandWork& w, const float* S0, const float* E0T, const float* EE0, const float* E1,
                             float* EE1, float* S1, float* A1, float& VR, float& G, float& K, float* DEL,
                             float* DEP, float E0, float PTHR, int32_t NS) {
  elastic_integrator<Plane>(w, S0, E0T, EE0, E1, EE1, S1, A1, VR, G, K, DEL, DEP, E0, PTHR, NS);
}

void SAND_INTERSECTIONFACTOR_A(const float* S0, const float* E0T, const float* E1, const float* ALPHA,
                               float& ALOW, float& AHIGH, float& A, float TOL, float PMIN, float M,
                               const float* DEL, int32_t NS) {
  intersection<Solid>(S0, E0T, E1, ALPHA, ALOW, AHIGH, A, TOL, PMIN, M, DEL, NS);
}
void SA2D_INTERSECTIONFACTOR_A(const float* S0, const float* E0T, const float* E1, const float* ALPHA,
                               float& ALOW, float& AHIGH, float& A, float TOL, float PMIN, float M,
                               const float* DEL, int32_t NS) {
  intersection<Plane>(S0, E0T, E1, ALPHA, ALOW, AHIGH, A, TOL, PMIN, M, DEL, NS);
}

}  // namespace solver::sand
